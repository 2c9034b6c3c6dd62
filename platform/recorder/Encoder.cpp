// The video encoder module: H.264 in MP4 through libavcodec/libavformat/libswscale. The game loads it
// (zorvane-recorder.so) the first time a run is recorded and calls it from its recorder's worker thread.
extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/imgutils.h>
#include <libavutil/opt.h>
#include <libswscale/swscale.h>
}

#include <cstring>
#include <vector>

#include "recorder_module.h"

// Open creates this, Scale and Encode work on it, and Free releases it. The pointers start out
// null so that Free can also take one that Open has filled only partly.
struct ZvRecorderEncoder {
    const AVCodec* codec = nullptr;
    AVFormatContext* format = nullptr;
    AVCodecContext* encoder = nullptr;
    AVStream* stream = nullptr;
    SwsContext* scaler = nullptr;
    AVFrame* yuv = nullptr;
    AVPacket* packet = nullptr;
    // Counts encoded frames, not elapsed time: at 30 fps the frame with pts 60 is shown at second
    // 2, however long the game took to reach it.
    int64_t pts = 0;
    int srcW = 0, srcH = 0;
    std::vector<uint8_t> upright;  // the thumbnail's source turned top row first
};

namespace {

// The H.264 encoder to use: libx264 when FFmpeg has it, else any other H.264 encoder it offers.
const AVCodec* FindH264() {
    if (const AVCodec* c = avcodec_find_encoder_by_name("libx264")) return c;
    return avcodec_find_encoder(AV_CODEC_ID_H264);
}

const char* EncoderName() {
    const AVCodec* c = FindH264();
    return c ? c->name : "";
}

// Hands one picture to the encoder (null tells it that no more will come) and writes out the
// packets it has ready, which may be none. A failed write is remembered but does not end the loop,
// so the encoder is still emptied.
bool Drain(ZvRecorderEncoder& e, AVFrame* frame) {
    if (avcodec_send_frame(e.encoder, frame) < 0) return false;
    bool ok = true;
    while (avcodec_receive_packet(e.encoder, e.packet) == 0) {
        // The encoder counts in units of 1/fps, while the muxer may have picked a finer unit when
        // the header was written: with a stream base of 1/15360, pts 3 at 30 fps becomes 3 * 512 =
        // 1536.
        av_packet_rescale_ts(e.packet, e.encoder->time_base, e.stream->time_base);
        e.packet->stream_index = e.stream->index;
        if (av_interleaved_write_frame(e.format, e.packet) < 0) ok = false;
    }
    return ok;
}

// Takes a half-built encoder too, as the FFmpeg calls here accept null. The file is closed first
// because its handle sits inside the format context. No trailer is written here; Close does that
// before.
void Free(ZvRecorderEncoder* e) {
    if (e->format && e->format->pb) avio_closep(&e->format->pb);
    avformat_free_context(e->format);
    avcodec_free_context(&e->encoder);
    sws_freeContext(e->scaler);
    av_frame_free(&e->yuv);
    av_packet_free(&e->packet);
    delete e;
}

ZvRecorderEncoder* Open(const char* file, int srcW, int srcH, int w, int h, int fps) {
    if (!file || srcW <= 0 || srcH <= 0 || w <= 0 || h <= 0 || fps <= 0) return nullptr;
    auto* e = new ZvRecorderEncoder;
    e->codec = FindH264();
    if (!e->codec || avformat_alloc_output_context2(&e->format, nullptr, "mp4", file) < 0 || !e->format) {
        Free(e);
        return nullptr;
    }
    e->encoder = avcodec_alloc_context3(e->codec);
    if (!e->encoder) {
        Free(e);
        return nullptr;
    }
    e->encoder->width = w;
    e->encoder->height = h;
    e->encoder->pix_fmt = AV_PIX_FMT_YUV420P;
    e->encoder->time_base = {1, fps};
    e->encoder->framerate = {fps, 1};
    e->encoder->gop_size = fps * 2;
    e->encoder->max_b_frames = 0;
    e->encoder->bit_rate = 2500000;
    // Must be set before avcodec_open2: MP4 keeps the H.264 parameter sets in the file's header,
    // not in the stream.
    if (e->format->oformat->flags & AVFMT_GLOBALHEADER) e->encoder->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
    AVDictionary* opts = nullptr;
    if (std::strcmp(e->codec->name, "libx264") == 0) {
        av_dict_set(&opts, "preset", "veryfast", 0);
        av_dict_set(&opts, "tune", "zerolatency", 0);
        av_dict_set(&opts, "crf", "23", 0);
        // libx264 is steered by its quality setting (crf), so the fixed bit rate is cleared; it
        // stays in force for other encoders.
        e->encoder->bit_rate = 0;
    }
    e->encoder->thread_count = 2;
    const int rc = avcodec_open2(e->encoder, e->codec, &opts);
    av_dict_free(&opts);
    if (rc < 0 || !(e->stream = avformat_new_stream(e->format, nullptr))) {
        Free(e);
        return nullptr;
    }
    e->stream->time_base = e->encoder->time_base;
    // Copied only once the encoder is open, as its header data does not exist earlier, and before
    // avformat_write_header, which needs it.
    avcodec_parameters_from_context(e->stream->codecpar, e->encoder);
    if (avio_open(&e->format->pb, file, AVIO_FLAG_WRITE) < 0 ||
        avformat_write_header(e->format, nullptr) < 0) {
        Free(e);
        return nullptr;
    }
    e->scaler = sws_getContext(srcW, srcH, AV_PIX_FMT_RGBA, w, h, AV_PIX_FMT_YUV420P, SWS_BILINEAR, nullptr,
                               nullptr, nullptr);
    e->yuv = av_frame_alloc();
    e->packet = av_packet_alloc();
    if (!e->scaler || !e->yuv || !e->packet) {
        Free(e);
        return nullptr;
    }
    e->yuv->format = AV_PIX_FMT_YUV420P;
    e->yuv->width = w;
    e->yuv->height = h;
    if (av_frame_get_buffer(e->yuv, 0) < 0) {
        Free(e);
        return nullptr;
    }
    e->srcW = srcW, e->srcH = srcH;
    return e;
}

int Scale(ZvRecorderEncoder* e, const uint8_t* pixels, uint8_t* thumbnail) {
    if (!e || !pixels) return -1;
    // GL rows come bottom first: start at the last row and step backwards.
    const uint8_t* src[1] = {pixels + static_cast<size_t>(e->srcW) * 4 * (e->srcH - 1)};
    // For a 4x3 picture a row is 16 bytes: reading starts at byte 32 and goes on at 16 and 0,
    // which turns the picture upright.
    const int stride[1] = {-e->srcW * 4};
    // The encoder may still hold the buffer of the previous frame; this swaps in a fresh one in
    // that case, so that scaling does not overwrite it.
    if (av_frame_make_writable(e->yuv) < 0) return -1;
    sws_scale(e->scaler, src, stride, 0, e->srcH, e->yuv->data, e->yuv->linesize);
    if (thumbnail) {
        // Rows turned top first by hand: packed-to-packed scaling does not take a negative stride.
        const size_t row = static_cast<size_t>(e->srcW) * 4;
        e->upright.resize(row * e->srcH);
        for (int y = 0; y < e->srcH; ++y)
            std::memcpy(e->upright.data() + row * y, pixels + row * (e->srcH - 1 - y), row);
        const int w = e->encoder->width, h = e->encoder->height;
        SwsContext* down = sws_getContext(e->srcW, e->srcH, AV_PIX_FMT_RGBA, w, h, AV_PIX_FMT_RGBA,
                                          SWS_BILINEAR, nullptr, nullptr, nullptr);
        const uint8_t* upSrc[1] = {e->upright.data()};
        const int upStride[1] = {static_cast<int>(row)};
        uint8_t* dst[1] = {thumbnail};
        const int dstStride[1] = {w * 4};
        if (down) sws_scale(down, upSrc, upStride, 0, e->srcH, dst, dstStride);
        sws_freeContext(down);
    }
    return 0;
}

int Encode(ZvRecorderEncoder* e) {
    if (!e) return -1;
    e->yuv->pts = e->pts++;
    return Drain(*e, e->yuv) ? 0 : -1;
}

// Order matters: the encoder is emptied, then the trailer with MP4's index is written, then all is
// freed. The encoder is gone afterwards even when -1 is returned.
int Close(ZvRecorderEncoder* e) {
    if (!e) return -1;
    const bool drained = Drain(*e, nullptr);
    const bool trailer = av_write_trailer(e->format) == 0;
    Free(e);
    return drained && trailer ? 0 : -1;
}

const ZvRecorderModule kModule = {
    ZV_RECORDER_MODULE_VERSION, sizeof(ZvRecorderModule), EncoderName, Open, Scale, Encode, Close};

}  // namespace

// C linkage and default visibility keep the name findable at run time under
// ZV_RECORDER_MODULE_ENTRY.
extern "C" __attribute__((visibility("default"))) const ZvRecorderModule* zv_recorder_module(void) {
    return &kModule;
}
