/*
 * Keeps the record button's state in step with a video recorder it does not own, and copies the
 * finished file under a dated name. Attach must come first: it sets isEnable, which is true only
 * with a non-null recorder, so the methods that use the pointer test that flag alone.
 */
#include "video/Recorder.h"

#include <cstdio>
#include <filesystem>

#include "device.h"
#include "engine/util/Log.h"
#include "process.h"
#include "recorder.h"

namespace fs = std::filesystem;

void Recorder::Attach(zv::VideoRecorder* recorder, std::string file) {
    recorder_ = recorder;
    workFile = std::move(file);
    isEnable = recorder_ && recorder_->Ready();
}

bool Recorder::StartRecord() {
    if (!isEnable || !recorder_->Start(workFile)) return false;
    isAvailableVideo = true;
    return true;
}

bool Recorder::StopRecord() {
    return isEnable && recorder_->Stop();
}
bool Recorder::PauseRecord() {
    return isEnable && recorder_->Pause();
}
bool Recorder::ResumeRecord() {
    return isEnable && recorder_->Resume();
}

bool Recorder::TakeThumbnail() {
    if (!isEnable) return false;
    recorder_->TakeThumbnail();
    return true;
}

std::string Recorder::SaveRecord(const std::string& folder, const zv::LocalDateTime& d, long long score) {
    if (!isEnable || recorder_->LastFile().empty()) return {};
    char name[96];
    // A run scored 1250 at 14:07:09 gets a name ending in -140709-1250.mp4; a negative score is
    // written as 0.
    std::snprintf(name, sizeof name, "run-%04d%02d%02d-%02d%02d%02d-%lld.mp4", d.year, d.month, d.day, d.hour,
                  d.minute, d.second, score < 0 ? 0 : score);
    const fs::path target = fs::path(folder) / "Zorvane" / name;
    std::error_code ec;
    fs::create_directories(target.parent_path(), ec);
    // This call sets ec anew and fails if the folder is missing, so the result of
    // create_directories needs no check of its own.
    fs::copy_file(recorder_->LastFile(), target, fs::copy_options::overwrite_existing, ec);
    if (ec) {
        ZV_WARN("Recorder", "could not save the video to %s", target.c_str());
        return {};
    }
    return target.string();
}

bool Recorder::PlayRecord() const {
    if (!isEnable || recorder_->LastFile().empty()) return false;
    return zv::SpawnDetached({"xdg-open", recorder_->LastFile()});
}

bool Recorder::OpenFolder(const std::string& folder) const {
    return zv::SpawnDetached({"xdg-open", (fs::path(folder) / "Zorvane").string()});
}

void Recorder::ButtonRecord() {
    // The state moves only when the recorder accepts the call, and the else chain allows one move
    // per press: 0 to 1, 1 to 2, 2 back to 1.
    if (statusRecord == 0 && StartRecord())
        statusRecord = 1;
    else if (statusRecord == 1 && PauseRecord())
        statusRecord = 2;
    else if (statusRecord == 2 && ResumeRecord())
        statusRecord = 1;
}

void Recorder::ButtonStopRecord() {
    if (StopRecord()) statusRecord = 0;
}

bool Recorder::ButtonUploadVideo() {
    if (!isAvailableVideo) return false;
    ButtonStopRecord();
    // ButtonStopRecord leaves the state alone when the recorder refuses to stop; here it becomes 0
    // regardless.
    statusRecord = 0;
    return true;
}
