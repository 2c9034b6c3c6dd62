#pragma once
// Recording a run to an MP4 file: the program books a frame 30 times a second and hands it in once read
// (RGBA, bottom row first, as GL reads it), either lent in place until the recorder releases it or as a
// copy; the recorder scales it to at most 720 pixels high and encodes H.264 on a thread of its own, so
// the game's frame never waits for either. FfmpegRecorder is the real one (FFmpeg's libraries, in a
// module of their own loaded the first time a run is recorded),
// NullRecorder the never-ready one of headless runs, fakes/FakeRecorder.h serves tests.
// Start/Stop/Pause/Resume, BookFrame and the pushes are main-thread calls; the releases come from the
// recorder's worker.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "device.h"

namespace zv {

/// What the recorder is doing.
enum class RecordState { idle, recording, paused };

/// The run video recorder.
class VideoRecorder {
  public:
    virtual ~VideoRecorder() = default;
    /// True when this device can record (an H.264 encoder and a picture source exist).
    virtual bool Ready() const = 0;
    /// Starts recording into file (MP4); false when not ready or the file cannot be made.
    virtual bool Start(const std::string& file) = 0;
    /// Ends the recording (the file is finished in the background); false when nothing was recorded.
    virtual bool Stop() = 0;
    /// Waits until the file of the last recording is complete (and nothing of it is read any more).
    virtual void WaitFinished() {}
    /// Pauses (frames are skipped and the video does not show the gap); false unless recording.
    virtual bool Pause() = 0;
    /// Resumes; false unless paused.
    virtual bool Resume() = 0;
    /// Current state.
    virtual RecordState State() const = 0;
    /// True when a frame at game time t (seconds) is due for the 30 frames a second.
    virtual bool WantsFrame(double t) const = 0;
    /// Books the frame due at time t for reading; false when none is due (or not recording).
    virtual bool BookFrame(double t) = 0;
    /// Hands in a copy of one drawn frame (rgba rows, bottom row first) taken at time t, booking it.
    virtual void PushFrame(const uint8_t* rgba, int width, int height, double t) = 0;
    /// Hands in a frame booked and read at time readAt, lent in place: rgba stays valid until release,
    /// which the recorder calls exactly once (at once when it does not take the frame, else from its
    /// worker as soon as the frame is scaled).
    virtual void PushReadFrame(const uint8_t* rgba, int width, int height, double readAt,
                               std::function<void()> release) = 0;
    /// Asks for a thumbnail of the next frame pushed.
    virtual void TakeThumbnail() = 0;
    /// The last thumbnail taken (top row first); empty picture when none.
    virtual Picture Thumbnail() const = 0;
    /// The file of the last recording finished (waiting for it to be complete), "" when none.
    virtual std::string LastFile() const = 0;
};

/// Never ready: every call answers false (headless runs, machines without an encoder).
class NullRecorder : public VideoRecorder {
  public:
    bool Ready() const override { return false; }
    bool Start(const std::string&) override { return false; }
    bool Stop() override { return false; }
    bool Pause() override { return false; }
    bool Resume() override { return false; }
    RecordState State() const override { return RecordState::idle; }
    bool WantsFrame(double) const override { return false; }
    bool BookFrame(double) override { return false; }
    void PushFrame(const uint8_t*, int, int, double) override {}
    void PushReadFrame(const uint8_t*, int, int, double, std::function<void()> release) override {
        if (release) release();
    }
    void TakeThumbnail() override {}
    Picture Thumbnail() const override { return {}; }
    std::string LastFile() const override { return {}; }
};

/// H.264 in MP4 through libavcodec/libavformat/libswscale, encoded on a worker thread. FFmpeg lives in
/// the module zorvane-recorder.so, loaded (once for the program) when the first recording starts; without
/// it the recorder is never ready.
class FfmpegRecorder : public VideoRecorder {
  public:
    /// Frames a second of the video.
    static constexpr int kFps = 30;
    /// Highest video height (pixels).
    static constexpr int kMaxHeight = 720;
    /// The only places the module is loaded from: beside the program, then the package's library folder
    /// (../lib/games/zorvane from /usr/games). Never the working folder or a path from the environment.
    static std::vector<std::string> ModulePlaces();
    /// A recorder using the module from ModulePlaces().
    FfmpegRecorder();
    /// A recorder using the module from the first of places (absolute paths) that holds it.
    explicit FfmpegRecorder(std::vector<std::string> places);
    ~FfmpegRecorder() override;
    bool Ready() const override;
    bool Start(const std::string& file) override;
    bool Stop() override;
    void WaitFinished() override;
    bool Pause() override;
    bool Resume() override;
    RecordState State() const override;
    bool WantsFrame(double t) const override;
    bool BookFrame(double t) override;
    void PushFrame(const uint8_t* rgba, int width, int height, double t) override;
    void PushReadFrame(const uint8_t* rgba, int width, int height, double readAt,
                       std::function<void()> release) override;
    void TakeThumbnail() override;
    Picture Thumbnail() const override;
    std::string LastFile() const override;
    /// Name of the H.264 encoder in use ("libx264", ...), "" when none or before the module is loaded.
    std::string EncoderName() const;
    /// Frames dropped because the encoder fell behind (since Start).
    long DroppedFrames() const;

  private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

/// Video size for a window: the same shape at most kMaxHeight high, even sides.
void VideoSizeFor(int width, int height, int& outWidth, int& outHeight);
/// The videos folder: XDG_VIDEOS_DIR from the environment or user-dirs.dirs, else ~/Videos.
std::string VideosFolder();

}  // namespace zv
