#include "recorder.h"

#include <algorithm>
#include <cstdlib>
#include <fstream>

#ifndef __EMSCRIPTEN__  // the browser build has no FFmpeg
extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/imgutils.h>
#include <libavutil/opt.h>
#include <libswscale/swscale.h>
}

#include <condition_variable>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <fstream>
#include <mutex>
#include <thread>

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

// The H.264 encoder to use: libx264 when FFmpeg has it, else any other H.264 encoder it offers.
const AVCodec* FindH264() {
    if (const AVCodec* c = avcodec_find_encoder_by_name("libx264")) return c;
    return avcodec_find_encoder(AV_CODEC_ID_H264);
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
    const AVCodec* codec = FindH264();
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
    AVFormatContext* format = nullptr;
    AVCodecContext* encoder = nullptr;
    AVStream* stream = nullptr;
    SwsContext* scaler = nullptr;
    AVFrame* yuv = nullptr;
    AVPacket* packet = nullptr;
    int64_t pts = 0;
    int srcW = 0, srcH = 0;
    bool failed = false;

    bool Open(int width, int height);
    bool Scale(const Frame& f);
    bool Enqueue(Frame&& f);
    void Drain(AVFrame* frame);
    void Close();
    void Run();
};

bool FfmpegRecorder::Impl::Open(int width, int height) {
    int w = 0, h = 0;
    VideoSizeFor(width, height, w, h);
    if (avformat_alloc_output_context2(&format, nullptr, "mp4", file.c_str()) < 0 || !format) return false;
    encoder = avcodec_alloc_context3(codec);
    encoder->width = w;
    encoder->height = h;
    encoder->pix_fmt = AV_PIX_FMT_YUV420P;
    encoder->time_base = {1, kFps};
    encoder->framerate = {kFps, 1};
    encoder->gop_size = kFps * 2;
    encoder->max_b_frames = 0;
    encoder->bit_rate = 2500000;
    if (format->oformat->flags & AVFMT_GLOBALHEADER) encoder->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
    AVDictionary* opts = nullptr;
    if (std::strcmp(codec->name, "libx264") == 0) {
        av_dict_set(&opts, "preset", "veryfast", 0);
        av_dict_set(&opts, "tune", "zerolatency", 0);
        av_dict_set(&opts, "crf", "23", 0);
        encoder->bit_rate = 0;
    }
    encoder->thread_count = 2;
    const int rc = avcodec_open2(encoder, codec, &opts);
    av_dict_free(&opts);
    if (rc < 0) return false;
    stream = avformat_new_stream(format, nullptr);
    stream->time_base = encoder->time_base;
    avcodec_parameters_from_context(stream->codecpar, encoder);
    if (avio_open(&format->pb, file.c_str(), AVIO_FLAG_WRITE) < 0) return false;
    if (avformat_write_header(format, nullptr) < 0) return false;
    scaler = sws_getContext(width, height, AV_PIX_FMT_RGBA, w, h, AV_PIX_FMT_YUV420P, SWS_BILINEAR, nullptr,
                            nullptr, nullptr);
    yuv = av_frame_alloc();
    yuv->format = AV_PIX_FMT_YUV420P;
    yuv->width = w;
    yuv->height = h;
    packet = av_packet_alloc();
    srcW = width, srcH = height;
    return scaler && av_frame_get_buffer(yuv, 0) >= 0 && packet;
}

void FfmpegRecorder::Impl::Drain(AVFrame* frame) {
    if (avcodec_send_frame(encoder, frame) < 0) return;
    while (avcodec_receive_packet(encoder, packet) == 0) {
        av_packet_rescale_ts(packet, encoder->time_base, stream->time_base);
        packet->stream_index = stream->index;
        av_interleaved_write_frame(format, packet);
    }
}

// Turns one frame into the encoder's picture (and the thumbnail when asked); false when it is not used.
bool FfmpegRecorder::Impl::Scale(const Frame& f) {
    if (failed) return false;
    if (!format && !Open(f.width, f.height)) {
        ZV_WARN("Recorder", "could not start the video file %s", file.c_str());
        failed = true;
        return false;
    }
    if (f.width != srcW || f.height != srcH) return false;  // the window changed size: keep the first shape
    const uint8_t* pixels = f.Pixels();
    // GL rows come bottom first: start at the last row and step backwards.
    const uint8_t* src[1] = {pixels + static_cast<size_t>(f.width) * 4 * (f.height - 1)};
    const int stride[1] = {-f.width * 4};
    av_frame_make_writable(yuv);
    sws_scale(scaler, src, stride, 0, f.height, yuv->data, yuv->linesize);
    if (f.thumbnail) {
        Picture p;
        p.width = encoder->width;
        p.height = encoder->height;
        p.rgba.resize(static_cast<size_t>(p.width) * p.height * 4);
        // Rows turned top first by hand: packed-to-packed scaling does not take a negative stride.
        const size_t row = static_cast<size_t>(f.width) * 4;
        std::vector<uint8_t> upright(row * f.height);
        for (int y = 0; y < f.height; ++y)
            std::memcpy(upright.data() + row * y, pixels + row * (f.height - 1 - y), row);
        SwsContext* down = sws_getContext(f.width, f.height, AV_PIX_FMT_RGBA, p.width, p.height,
                                          AV_PIX_FMT_RGBA, SWS_BILINEAR, nullptr, nullptr, nullptr);
        const uint8_t* upSrc[1] = {upright.data()};
        const int upStride[1] = {static_cast<int>(row)};
        uint8_t* dst[1] = {p.rgba.data()};
        const int dstStride[1] = {p.width * 4};
        if (down) sws_scale(down, upSrc, upStride, 0, f.height, dst, dstStride);
        sws_freeContext(down);
        std::lock_guard lock(mutex);
        thumbnail = std::move(p);
    }
    return true;
}

void FfmpegRecorder::Impl::Close() {
    if (format && encoder) {
        Drain(nullptr);
        av_write_trailer(format);
    }
    if (format && format->pb) avio_closep(&format->pb);
    avformat_free_context(format);
    avcodec_free_context(&encoder);
    sws_freeContext(scaler);
    av_frame_free(&yuv);
    av_packet_free(&packet);
    format = nullptr, stream = nullptr, scaler = nullptr, pts = 0, failed = false;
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
        if (scaled) {
            yuv->pts = pts++;
            Drain(yuv);
        }
        std::lock_guard lock(mutex);
        if (!f.rgba.empty()) spare.push_back(std::move(f.rgba));
    }
    Close();
}

FfmpegRecorder::FfmpegRecorder() : impl_(std::make_unique<Impl>()) {
    if (!impl_->codec) ZV_WARN("Recorder", "FFmpeg offers no H.264 encoder here: recording is off");
}

FfmpegRecorder::~FfmpegRecorder() {
    Stop();
    WaitFinished();
}

bool FfmpegRecorder::Ready() const {
    return impl_->codec != nullptr;
}
RecordState FfmpegRecorder::State() const {
    return impl_->state;
}
std::string FfmpegRecorder::EncoderName() const {
    return impl_->codec ? impl_->codec->name : "";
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
    if (!Ready() || m.state != RecordState::idle || file.empty()) return false;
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
