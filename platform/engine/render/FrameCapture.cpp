#include "engine/render/FrameCapture.h"

#include <GLES3/gl3.h>

namespace zv {

FrameCapture::~FrameCapture() {
    if (!pbo_[0]) return;
    for (int i = 0; i < kBuffers; ++i)
        if (slots_[i].state == Slot::State::lent) {
            glBindBuffer(GL_PIXEL_PACK_BUFFER, pbo_[i]);
            glUnmapBuffer(GL_PIXEL_PACK_BUFFER);
        }
    glBindBuffer(GL_PIXEL_PACK_BUFFER, 0);
    glDeleteBuffers(kBuffers, pbo_);
}

bool FrameCapture::Busy() const {
    for (const Slot& s : slots_)
        if (s.state != Slot::State::free) return true;
    return false;
}

bool FrameCapture::Step(int width, int height, bool read, double now, const Use& use) {
    ++frame_;
    if (!read && !Busy()) return false;
    bool worked = false;
    // Buffers given back: unmapped here, on the GL thread.
    for (int i = 0; i < kBuffers; ++i) {
        Slot& s = slots_[i];
        if (s.state != Slot::State::lent || !s.returned->load(std::memory_order_acquire)) continue;
        glBindBuffer(GL_PIXEL_PACK_BUFFER, pbo_[i]);
        glUnmapBuffer(GL_PIXEL_PACK_BUFFER);
        s.state = Slot::State::free;
        worked = true;
    }
    const GLsizeiptr bytes = static_cast<GLsizeiptr>(width_) * height_ * 4;
    // Frames read long enough ago are lent out, oldest first.
    for (;;) {
        int oldest = -1;
        for (int i = 0; i < kBuffers; ++i)
            if (slots_[i].state == Slot::State::filled && frame_ - slots_[i].frame >= kLag &&
                (oldest < 0 || slots_[i].frame < slots_[oldest].frame))
                oldest = i;
        if (oldest < 0) break;
        Slot& s = slots_[oldest];
        worked = true;
        glBindBuffer(GL_PIXEL_PACK_BUFFER, pbo_[oldest]);
        const void* data = glMapBufferRange(GL_PIXEL_PACK_BUFFER, 0, bytes, GL_MAP_READ_BIT);
        if (!data) {
            s.state = Slot::State::free;
            continue;
        }
        s.state = Slot::State::lent;
        s.returned->store(false, std::memory_order_relaxed);
        auto returned = s.returned;  // outlives this object if the receiver keeps the release
        use(static_cast<const uint8_t*>(data), width_, height_, s.readAt,
            [returned] { returned->store(true, std::memory_order_release); });
    }
    if (read && width > 0 && height > 0) {
        worked = true;
        if (width != width_ || height != height_) {
            // New window size: the buffers are made again once none is lent; until then frames are skipped.
            bool lent = false;
            for (Slot& s : slots_) lent = lent || s.state == Slot::State::lent;
            if (lent) {
                ++dropped_;
                glBindBuffer(GL_PIXEL_PACK_BUFFER, 0);
                return worked;
            }
            if (!pbo_[0]) glGenBuffers(kBuffers, pbo_);
            for (int i = 0; i < kBuffers; ++i) {
                glBindBuffer(GL_PIXEL_PACK_BUFFER, pbo_[i]);
                glBufferData(GL_PIXEL_PACK_BUFFER, static_cast<GLsizeiptr>(width) * height * 4, nullptr,
                             GL_STREAM_READ);
                slots_[i].state = Slot::State::free;
            }
            width_ = width, height_ = height;
        }
        int slot = -1;
        for (int i = 0; i < kBuffers && slot < 0; ++i)
            if (slots_[i].state == Slot::State::free) slot = i;
        if (slot < 0) {
            ++dropped_;  // every buffer is still in use: skip this frame rather than wait
        } else {
            glBindBuffer(GL_PIXEL_PACK_BUFFER, pbo_[slot]);
            glPixelStorei(GL_PACK_ALIGNMENT, 4);
            glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
            slots_[slot].state = Slot::State::filled;
            slots_[slot].frame = frame_;
            slots_[slot].readAt = now;
        }
    }
    glBindBuffer(GL_PIXEL_PACK_BUFFER, 0);
    return worked;
}

}  // namespace zv
