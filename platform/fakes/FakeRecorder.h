#pragma once
// A recorder for tests: answers from public fields and counts the calls. Main thread only.
#include "recorder.h"

namespace zv {

/// Records calls; ready when the test says so.
class FakeRecorder : public VideoRecorder {
  public:
    bool ready = true;                      ///< answer of Ready
    RecordState state = RecordState::idle;  ///< current state
    std::string file;                       ///< file of the recording in progress
    std::string lastFile;                   ///< answer of LastFile
    int frames = 0;                         ///< frames pushed while recording
    int thumbnails = 0;                     ///< TakeThumbnail calls

    bool Ready() const override { return ready; }
    bool Start(const std::string& f) override {
        if (!ready || state != RecordState::idle) return false;
        state = RecordState::recording, file = f;
        return true;
    }
    bool Stop() override {
        if (state == RecordState::idle) return false;
        state = RecordState::idle, lastFile = file;
        return true;
    }
    bool Pause() override { return state == RecordState::recording && (state = RecordState::paused, true); }
    bool Resume() override { return state == RecordState::paused && (state = RecordState::recording, true); }
    RecordState State() const override { return state; }
    bool WantsFrame(double) const override { return state == RecordState::recording; }
    bool BookFrame(double) override { return state == RecordState::recording; }
    void PushFrame(const uint8_t*, int, int, double) override { frames += state == RecordState::recording; }
    void PushReadFrame(const uint8_t*, int, int, double, std::function<void()> release) override {
        frames += state == RecordState::recording;
        if (release) release();
    }
    void TakeThumbnail() override { ++thumbnails; }
    Picture Thumbnail() const override { return {}; }
    std::string LastFile() const override { return lastFile; }
};

}  // namespace zv
