#pragma once
// The game's side of run videos: start, pause, resume and stop the recording, take a thumbnail, and hand
// the last recording to the share panel, which saves it to the videos folder as
// Zorvane/run-DATE-SCORE.mp4 or opens that folder. Every operation answers false while the recorder is
// not ready (missing recorder, headless run). The record button's three states live here too.
// Main thread only.
#include <string>

namespace zv {
class VideoRecorder;
struct LocalDateTime;
}  // namespace zv

/// Run video recording over the program's recorder (Modules.recorder).
class Recorder {
  public:
    bool isEnable = false;          ///< the recorder can record on this machine
    bool isAvailableVideo = false;  ///< a recording was started since the last one was shared
    int statusRecord = 0;           ///< record button: 0 not recording, 1 recording, 2 paused
    std::string workFile;           ///< where the recording in progress is written

    /// Reads readiness from recorder (none = never ready); recordings go to workFile.
    void Attach(zv::VideoRecorder* recorder, std::string file);
    bool StartRecord();    ///< starts recording; sets isAvailableVideo
    bool StopRecord();     ///< stops when recording or paused
    bool PauseRecord();    ///< pauses when recording
    bool ResumeRecord();   ///< resumes when paused
    bool TakeThumbnail();  ///< a thumbnail of the next frame
    /// Copies the last recording to folder/Zorvane/run-DATE-SCORE.mp4; the path, "" on failure (logged).
    std::string SaveRecord(const std::string& folder, const zv::LocalDateTime& date, long long score);
    /// Plays the last recording in the desktop's video player (xdg-open, argument vector).
    bool PlayRecord() const;
    /// Opens folder/Zorvane in the file manager (xdg-open, argument vector).
    bool OpenFolder(const std::string& folder) const;
    /// The share panel was used: the recording counts as shared.
    void ShareDone() { isAvailableVideo = false; }

    /// Record button: start, pause or resume by statusRecord.
    void ButtonRecord();
    /// Stop button (also at run reset, run start, save-me and game stop).
    void ButtonStopRecord();
    /// Upload button: true when the share panel should open; false switches the button off.
    bool ButtonUploadVideo();

  private:
    zv::VideoRecorder* recorder_ = nullptr;
};
