#include "recorder.h"

#include <algorithm>
#include <cstdlib>
#include <fstream>

#ifndef __EMSCRIPTEN__  // the browser build records nothing
#include <dlfcn.h>
#include <sys/stat.h>

#include <chrono>
#include <condition_variable>
#include <cstring>
#include <deque>
#include <filesystem>
#include <mutex>
#include <thread>

#include "process.h"
#include "recorder_module.h"
#endif

#include "engine/util/Log.h"

namespace zv {

void VideoSizeFor(int width, int height, int& outWidth, int& outHeight) {
    if (width <= 0 || height <= 0) {
        outWidth = outHeight = 0;
        return;
    }
    double scale = height > FfmpegRecorder::kMaxHeight ? double(FfmpegRecorder::kMaxHeight) / height : 1.0;
    outWidth = std::max(2, static_cast<int>(width * scale) & ~1);
    outHeight = std::max(2, static_cast<int>(height * scale) & ~1);
}

std::string VideosFolder() {
    std::string home = std::getenv("HOME") ? std::getenv("HOME") : ".";
    auto expand = [&](std::string v) {
        if (v.size() >= 2 && v.front() == '"' && v.back() == '"') v = v.substr(1, v.size() - 2);
        if (v.rfind("$HOME", 0) == 0) v = home + v.substr(5);
        return v;
    };
    if (const char* env = std::getenv("XDG_VIDEOS_DIR"); env && *env == '/') return env;
    const char* xdg = std::getenv("XDG_CONFIG_HOME");
    std::ifstream dirs(std::string(xdg && *xdg == '/' ? xdg : home + "/.config") + "/user-dirs.dirs");
    std::string line;
    while (std::getline(dirs, line))
        if (line.rfind("XDG_VIDEOS_DIR=", 0) == 0) {
            std::string v = expand(line.substr(15));
            if (!v.empty() && v.front() == '/' && v.find("..") == std::string::npos) return v;
        }
    return home + "/Videos";
}

#ifndef __EMSCRIPTEN__

namespace {

// A module file fit to load: a regular file that only its owner may change (and the owner is root or the
// user running the game), so nobody else can slip code into the game through it.
bool TrustedFile(const std::string& path) {
    struct stat st {};
    if (stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return false;
    if (st.st_mode & (S_IWGRP | S_IWOTH)) return false;
    return st.st_uid == 0 || st.st_uid == geteuid();
}

// The encoder module loaded once for the whole program (it stays mapped: a worker may still use it).
struct LoadedModule {
    std::mutex mutex;
    std::string path;  // the file loaded, "" until one is
    const ZvRecorderModule* api = nullptr;
};

LoadedModule& Loaded() {
    static LoadedModule loaded;
    return loaded;
}

struct Frame {
    std::vector<uint8_t> rgba;      // a copy handed in, or empty when lent in place
    const uint8_t* lent = nullptr;  // pixels lent in place, valid until release
    std::function<void()> release;  // gives lent pixels back
    int width = 0, height = 0;
    bool thumbnail = false;
    const uint8_t* Pixels() const { return lent ? lent : rgba.data(); }
    void Release() {
        if (release) release();
        release = nullptr;
        lent = nullptr;
    }
};

}  // namespace

struct FfmpegRecorder::Impl {
    std::vector<std::string> places;  // where the module may be, in order
    std::string module;               // the first of them that holds it, "" when none does
    const ZvRecorderModule* api = nullptr;
    bool loadFailed = false;
    RecordState state = RecordState::idle;
    double nextFrame = 0.0;
    double sessionStart = -1.0;  // time of the first frame booked since Start: older frames are stale
    bool wantThumbnail = false;
    std::string file, lastFile;

    // Shared with the worker.
    std::mutex mutex;
    std::condition_variable wake;
    std::deque<Frame> queue;
    std::vector<std::vector<uint8_t>> spare;
    bool finishing = false;
    long dropped = 0;
    Picture thumbnail;
    std::thread worker;

    // Worker only.
    ZvRecorderEncoder* encoder = nullptr;
    int srcW = 0, srcH = 0, dstW = 0, dstH = 0;
    bool failed = false;

    bool Load();
    bool Scale(const Frame& f);
    bool Enqueue(Frame&& f);
    void Close();
    void Run();
};

// Loads the module on first use; false (with one log line) when it cannot be used.
bool FfmpegRecorder::Impl::Load() {
    if (api) return true;
    if (loadFailed || module.empty()) return false;
    LoadedModule& loaded = Loaded();
    std::lock_guard lock(loaded.mutex);
    if (loaded.api && loaded.path == module) {
        api = loaded.api;
        return true;
    }
    loadFailed = true;  // until it is loaded and checked
    if (!TrustedFile(module)) {
        ZV_WARN("Recorder", "recording is off: %s may be changed by others, it is not loaded",
                module.c_str());
        return false;
    }
    const auto at = std::chrono::steady_clock::now();
    void* handle = dlopen(module.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!handle) {
        ZV_WARN("Recorder", "recording is off: the video module could not be loaded (%s)", dlerror());
        return false;
    }
    auto entry = reinterpret_cast<ZvRecorderModuleEntry>(dlsym(handle, ZV_RECORDER_MODULE_ENTRY));
    const ZvRecorderModule* table = entry ? entry() : nullptr;
    if (!table || table->version != ZV_RECORDER_MODULE_VERSION ||
        table->size < static_cast<int>(sizeof(ZvRecorderModule)) || !table->encoderName || !table->open ||
        !table->scale || !table->encode || !table->close) {
        ZV_WARN("Recorder", "recording is off: %s is not a video module of this game (version %d, wanted %d)",
                module.c_str(), table ? table->version : -1, ZV_RECORDER_MODULE_VERSION);
        dlclose(handle);
        return false;
    }
    const char* name = table->encoderName();
    if (!name || !*name) {
        ZV_WARN("Recorder", "recording is off: FFmpeg offers no H.264 encoder here");
        dlclose(handle);
        return false;
    }
    ZV_LOG("Recorder", "video module %s loaded in %.1f ms (encoder %s)", module.c_str(),
           std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - at).count(), name);
    loaded.path = module;
    loaded.api = api = table;
    loadFailed = false;
    return true;
}

// Turns one frame into the encoder's picture (and the thumbnail when asked); false when it is not used.
bool FfmpegRecorder::Impl::Scale(const Frame& f) {
    if (failed) return false;
    if (!encoder) {
        VideoSizeFor(f.width, f.height, dstW, dstH);
        encoder = api->open(file.c_str(), f.width, f.height, dstW, dstH, kFps);
        if (!encoder) {
            ZV_WARN("Recorder", "could not start the video file %s", file.c_str());
            failed = true;
            return false;
        }
        srcW = f.width, srcH = f.height;
    }
    if (f.width != srcW || f.height != srcH) return false;  // the window changed size: keep the first shape
    Picture p;
    if (f.thumbnail) {
        p.width = dstW;
        p.height = dstH;
        p.rgba.resize(static_cast<size_t>(p.width) * p.height * 4);
    }
    const bool ok = api->scale(encoder, f.Pixels(), f.thumbnail ? p.rgba.data() : nullptr) == 0;
    if (f.thumbnail) {
        std::lock_guard lock(mutex);
        thumbnail = std::move(p);
    }
    return ok;
}

void FfmpegRecorder::Impl::Close() {
    if (encoder && api->close(encoder) != 0)
        ZV_WARN("Recorder", "the video file %s is not complete", file.c_str());
    encoder = nullptr, failed = false;
}

void FfmpegRecorder::Impl::Run() {
    for (;;) {
        Frame f;
        {
            std::unique_lock lock(mutex);
            wake.wait(lock, [&] { return finishing || !queue.empty(); });
            if (queue.empty()) break;
            f = std::move(queue.front());
            queue.pop_front();
        }
        const bool scaled = Scale(f);
        f.Release();  // lent pixels go back before the slower encoding
        if (scaled && api->encode(encoder) != 0 && !failed) {
            ZV_WARN("Recorder", "a frame could not be written to %s", file.c_str());
            failed = true;
        }
        std::lock_guard lock(mutex);
        if (!f.rgba.empty()) spare.push_back(std::move(f.rgba));
    }
    Close();
}

std::vector<std::string> FfmpegRecorder::ModulePlaces() {
    const std::filesystem::path exe = ExecutablePath();
    if (exe.empty()) return {};
    const std::filesystem::path dir = exe.parent_path();
    // Beside the program (a build tree), then the package's library folder beside /usr/games.
    return {(dir / ZV_RECORDER_MODULE_FILE).lexically_normal().string(),
            (dir / ".." / "lib" / "games" / "zorvane" / ZV_RECORDER_MODULE_FILE).lexically_normal().string()};
}

FfmpegRecorder::FfmpegRecorder() : FfmpegRecorder(ModulePlaces()) {}

FfmpegRecorder::FfmpegRecorder(std::vector<std::string> places) : impl_(std::make_unique<Impl>()) {
    impl_->places = std::move(places);
    std::error_code ec;
    for (const std::string& p : impl_->places)
        if (!p.empty() && p.front() == '/' && std::filesystem::is_regular_file(p, ec)) {
            impl_->module = p;
            break;
        }
    if (impl_->module.empty()) {
        std::string where;
        for (const std::string& p : impl_->places) where += (where.empty() ? "" : ", ") + p;
        ZV_WARN("Recorder", "recording is off: no video module (%s) in %s", ZV_RECORDER_MODULE_FILE,
                where.empty() ? "(no place)" : where.c_str());
    }
}

FfmpegRecorder::~FfmpegRecorder() {
    Stop();
    WaitFinished();
}

bool FfmpegRecorder::Ready() const {
    // Before the first recording the module is only looked for; loading it waits for Start.
    return impl_->api || (!impl_->module.empty() && !impl_->loadFailed);
}
RecordState FfmpegRecorder::State() const {
    return impl_->state;
}
std::string FfmpegRecorder::EncoderName() const {
    return impl_->api ? impl_->api->encoderName() : "";
}
std::string FfmpegRecorder::LastFile() const {
    // Only a complete file is handed out: wait for the worker still closing it (it has had the time
    // since Stop, so this is rarely a wait at all).
    if (impl_->state == RecordState::idle && impl_->worker.joinable()) impl_->worker.join();
    return impl_->lastFile;
}

long FfmpegRecorder::DroppedFrames() const {
    std::lock_guard lock(impl_->mutex);
    return impl_->dropped;
}

bool FfmpegRecorder::Start(const std::string& file) {
    Impl& m = *impl_;
    if (!Ready() || m.state != RecordState::idle || file.empty() || !m.Load()) return false;
    WaitFinished();  // the last recording's file is complete before a new one may take its place
    {
        std::ofstream probe(file, std::ios::binary | std::ios::trunc);
        if (!probe) {
            ZV_WARN("Recorder", "cannot write the video file %s", file.c_str());
            return false;
        }
    }
    m.file = file;
    m.finishing = false;
    m.dropped = 0;
    m.nextFrame = -1.0;
    m.sessionStart = -1.0;
    m.state = RecordState::recording;
    m.worker = std::thread([&m] { m.Run(); });
    return true;
}

bool FfmpegRecorder::Stop() {
    Impl& m = *impl_;
    if (m.state == RecordState::idle) return false;
    {
        std::lock_guard lock(m.mutex);
        m.finishing = true;
    }
    m.wake.notify_one();
    // The worker encodes what is queued and closes the file on its own; LastFile waits for it.
    m.state = RecordState::idle;
    m.lastFile = m.file;
    return true;
}

void FfmpegRecorder::WaitFinished() {
    if (impl_->worker.joinable()) impl_->worker.join();
}

bool FfmpegRecorder::Pause() {
    if (impl_->state != RecordState::recording) return false;
    impl_->state = RecordState::paused;
    return true;
}

bool FfmpegRecorder::Resume() {
    if (impl_->state != RecordState::paused) return false;
    impl_->state = RecordState::recording;
    impl_->nextFrame = -1.0;
    return true;
}

bool FfmpegRecorder::WantsFrame(double t) const {
    return impl_->state == RecordState::recording && (impl_->nextFrame < 0.0 || t + 1e-6 >= impl_->nextFrame);
}

bool FfmpegRecorder::BookFrame(double t) {
    Impl& m = *impl_;
    if (!WantsFrame(t)) return false;
    const double step = 1.0 / kFps;
    m.nextFrame = (m.nextFrame < 0.0 || t - m.nextFrame > step) ? t + step : m.nextFrame + step;
    if (m.sessionStart < 0.0) m.sessionStart = t;
    return true;
}

bool FfmpegRecorder::Impl::Enqueue(Frame&& f) {
    {
        std::lock_guard lock(mutex);
        if (queue.size() >= 4) {  // the encoder is behind: skip this frame rather than stall the game
            ++dropped;
            return false;
        }
        f.thumbnail = wantThumbnail;
        wantThumbnail = false;
        queue.push_back(std::move(f));
    }
    wake.notify_one();
    return true;
}

void FfmpegRecorder::PushFrame(const uint8_t* rgba, int width, int height, double t) {
    Impl& m = *impl_;
    if (!rgba || width <= 0 || height <= 0 || !BookFrame(t)) return;
    const size_t bytes = static_cast<size_t>(width) * height * 4;
    Frame f;
    f.width = width, f.height = height;
    {
        std::lock_guard lock(m.mutex);
        if (!m.spare.empty()) {
            f.rgba = std::move(m.spare.back());
            m.spare.pop_back();
        }
    }
    f.rgba.resize(bytes);
    std::memcpy(f.rgba.data(), rgba, bytes);
    m.Enqueue(std::move(f));
}

void FfmpegRecorder::PushReadFrame(const uint8_t* rgba, int width, int height, double readAt,
                                   std::function<void()> release) {
    Impl& m = *impl_;
    Frame f;
    f.lent = rgba, f.release = std::move(release), f.width = width, f.height = height;
    // Only frames of this recording while it records; one read before a pause or a previous recording
    // is stale.
    if (!rgba || width <= 0 || height <= 0 || m.state != RecordState::recording || m.sessionStart < 0.0 ||
        readAt < m.sessionStart || !m.Enqueue(std::move(f)))
        f.Release();
}

void FfmpegRecorder::TakeThumbnail() {
    impl_->wantThumbnail = true;
}

Picture FfmpegRecorder::Thumbnail() const {
    std::lock_guard lock(impl_->mutex);
    return impl_->thumbnail;
}

#endif  // !__EMSCRIPTEN__

}  // namespace zv
