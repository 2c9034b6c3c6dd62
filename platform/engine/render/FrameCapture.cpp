/*
 * Moves each pixel-pack buffer from free to filled to lent and back, with Step driving the changes
 * once per frame. A call first takes back released buffers, then lends out frames that are old
 * enough, then reads the waiting copy, and only then copies a new frame, so a buffer given back
 * can be filled again in the same call. Resize sets the sizes that copying, reading and mapping
 * share. Framebuffer and texture bindings are put back after use, while the pixel-pack binding is
 * left at 0.
 */
#include "engine/render/FrameCapture.h"

#include <GLES3/gl3.h>

#include <algorithm>

namespace zv {

FrameCapture::~FrameCapture() {
    Delete();
}

void FrameCapture::Delete() {
    // The first buffer stands for the whole set. Prepare makes only that one, and glDeleteBuffers
    // ignores the zeros in the other places. Pixels still lent out become invalid here, so
    // receivers must be done with them before the object is destroyed.
    if (pbo_[0]) {
        for (int i = 0; i < kBuffers; ++i)
            if (slots_[i].state == Slot::State::lent) {
                glBindBuffer(GL_PIXEL_PACK_BUFFER, pbo_[i]);
                glUnmapBuffer(GL_PIXEL_PACK_BUFFER);
            }
        glBindBuffer(GL_PIXEL_PACK_BUFFER, 0);
        glDeleteBuffers(kBuffers, pbo_);
    }
    if (fbo_) glDeleteFramebuffers(1, &fbo_);
    if (texture_) glDeleteTextures(1, &texture_);
    for (int i = 0; i < kBuffers; ++i) {
        pbo_[i] = 0;
        slots_[i].state = Slot::State::free;
    }
    fbo_ = texture_ = 0;
    width_ = height_ = outW_ = outH_ = 0;
    copyPending_ = false;
}

bool FrameCapture::Free() {
    // Deleting while a buffer is lent would pull the mapped memory from under its reader.
    if (Busy()) return false;
    Delete();
    return true;
}

bool FrameCapture::Busy() const {
    if (copyPending_) return true;
    for (const Slot& s : slots_)
        if (s.state != Slot::State::free) return true;
    return false;
}

int FrameCapture::FreeSlot() const {
    for (int i = 0; i < kBuffers; ++i)
        if (slots_[i].state == Slot::State::free) return i;
    return -1;
}

bool FrameCapture::MakeTarget(int width, int height) {
    if (fbo_) glDeleteFramebuffers(1, &fbo_);
    if (texture_) glDeleteTextures(1, &texture_);
    fbo_ = texture_ = 0;
    // Read after the deletes, which reset the binding of a bound object to 0, so the values put
    // back below cannot name the objects just deleted.
    GLint boundTexture = 0, boundFbo = 0;
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &boundTexture);
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &boundFbo);
    glGenTextures(1, &texture_);
    glBindTexture(GL_TEXTURE_2D, texture_);
    glTexStorage2D(GL_TEXTURE_2D, 1, GL_RGBA8, width, height);  // storage is fixed: a new one per size
    glGenFramebuffers(1, &fbo_);
    glBindFramebuffer(GL_FRAMEBUFFER, fbo_);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, texture_, 0);
    const bool complete = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(boundFbo));
    glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(boundTexture));
    if (!complete) {
        glDeleteFramebuffers(1, &fbo_);
        glDeleteTextures(1, &texture_);
        // A zero fbo_ is what tells Step to read the window directly.
        fbo_ = texture_ = 0;
    }
    return complete;
}

namespace {
// Whether the window is multisampled: such a picture may only be copied at its own size.
bool WindowMultisampled() {
    GLint boundDraw = 0, samples = 0;
    glGetIntegerv(GL_DRAW_FRAMEBUFFER_BINDING, &boundDraw);
    // GL_SAMPLE_BUFFERS describes the framebuffer bound for drawing, so the window has to be bound
    // for the question.
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
    glGetIntegerv(GL_SAMPLE_BUFFERS, &samples);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, static_cast<GLuint>(boundDraw));
    return samples > 0;
}
}  // namespace

bool FrameCapture::Resize(int width, int height) {
    // New storage for a mapped buffer would end the mapping a receiver is still reading. Buffers
    // that are filled but not yet lent do not stop the resize; their frames are discarded.
    for (const Slot& s : slots_)
        if (s.state == Slot::State::lent) return false;  // made again once every buffer is back
    int outW = width, outH = height;
    if (fit_) fit_(width, height, outW, outH);
    // A fit without a usable size falls back to the window's own, and so does a multisampled
    // window, since GL does not scale while resolving samples.
    if (outW <= 0 || outH <= 0 || WindowMultisampled()) outW = width, outH = height;
    // The copy target at the size frames are handed out at; without one the window is read directly.
    if (!MakeTarget(outW, outH)) outW = width, outH = height;
    if (!pbo_[0]) glGenBuffers(kBuffers, pbo_);
    for (int i = 0; i < kBuffers; ++i) {
        glBindBuffer(GL_PIXEL_PACK_BUFFER, pbo_[i]);
        // Four bytes per pixel: 1280 x 720 needs 3,686,400 bytes in each buffer.
        glBufferData(GL_PIXEL_PACK_BUFFER, static_cast<GLsizeiptr>(outW) * outH * 4, nullptr, GL_STREAM_READ);
        slots_[i].state = Slot::State::free;
    }
    glBindBuffer(GL_PIXEL_PACK_BUFFER, 0);
    width_ = width, height_ = height;
    outW_ = outW, outH_ = outH;
    copyPending_ = false;
    return true;
}

void FrameCapture::ReadInto(int slot, unsigned framebuffer, double takenAt) {
    GLint boundRead = 0;
    glGetIntegerv(GL_READ_FRAMEBUFFER_BINDING, &boundRead);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, framebuffer);
    glBindBuffer(GL_PIXEL_PACK_BUFFER, pbo_[slot]);
    glPixelStorei(GL_PACK_ALIGNMENT, 4);
    // With a pack buffer bound, the last argument is an offset into it, here 0, and the call can
    // return before the pixels have arrived.
    glReadPixels(0, 0, outW_, outH_, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    glBindBuffer(GL_PIXEL_PACK_BUFFER, 0);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, static_cast<GLuint>(boundRead));
    slots_[slot].state = Slot::State::filled;
    // The lag counts from this read, while readAt keeps the time the picture was taken, which may
    // be a frame earlier.
    slots_[slot].frame = frame_;
    slots_[slot].readAt = takenAt;
}

void FrameCapture::Copy() {
    GLint boundRead = 0, boundDraw = 0;
    glGetIntegerv(GL_READ_FRAMEBUFFER_BINDING, &boundRead);
    glGetIntegerv(GL_DRAW_FRAMEBUFFER_BINDING, &boundDraw);
    // The scissor test also clips what a blit writes, so a rectangle left on by the renderer would
    // cut the copy.
    const bool scissor = glIsEnabled(GL_SCISSOR_TEST);
    if (scissor) glDisable(GL_SCISSOR_TEST);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, fbo_);
    const bool scaled = outW_ != width_ || outH_ != height_;
    glBlitFramebuffer(0, 0, width_, height_, 0, 0, outW_, outH_, GL_COLOR_BUFFER_BIT,
                      scaled ? GL_LINEAR : GL_NEAREST);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, static_cast<GLuint>(boundRead));
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, static_cast<GLuint>(boundDraw));
    if (scissor) glEnable(GL_SCISSOR_TEST);
}

void FrameCapture::Prepare(int width, int height) {
    // Runs once, and not while buffers exist, because it borrows the same members as real frames
    // and ends by deleting everything.
    if (prepared_ || width <= 0 || height <= 0 || Allocated()) return;
    prepared_ = true;
    // A small picture copied the way real frames will be (scaled or not, so the same filter) and read
    // into a small buffer: the driver's first-use work is done, hardly any memory stays.
    int outW = width, outH = height;
    if (fit_) fit_(width, height, outW, outH);
    const bool scaled = outW > 0 && outH > 0 && (outW != width || outH != height) && !WindowMultisampled();
    const int smallW = std::max(2, std::min(width, 64)), smallH = std::max(2, std::min(height, 64));
    // The source stays at full size only if real frames are scaled. A 1280 x 720 window fitted to
    // 640 x 360 is copied from 1280 x 720 to 64 x 64 with the linear filter; unfitted, it is
    // copied from 64 x 64 to 64 x 64 with the nearest one.
    width_ = scaled ? width : smallW, height_ = scaled ? height : smallH;
    outW_ = smallW, outH_ = smallH;
    if (!MakeTarget(smallW, smallH)) {
        Delete();
        return;
    }
    glGenBuffers(1, &pbo_[0]);
    glBindBuffer(GL_PIXEL_PACK_BUFFER, pbo_[0]);
    glBufferData(GL_PIXEL_PACK_BUFFER, static_cast<GLsizeiptr>(smallW) * smallH * 4, nullptr, GL_STREAM_READ);
    glBindBuffer(GL_PIXEL_PACK_BUFFER, 0);
    Copy();
    ReadInto(0, fbo_, 0.0);
    glBindBuffer(GL_PIXEL_PACK_BUFFER, pbo_[0]);
    if (glMapBufferRange(GL_PIXEL_PACK_BUFFER, 0, static_cast<GLsizeiptr>(smallW) * smallH * 4,
                         GL_MAP_READ_BIT))
        glUnmapBuffer(GL_PIXEL_PACK_BUFFER);
    glBindBuffer(GL_PIXEL_PACK_BUFFER, 0);
    // Also frees the slot ReadInto marked as filled and clears the sizes, so the first real take
    // goes through Resize.
    Delete();
}

bool FrameCapture::Step(int width, int height, bool take, double now, const Use& use) {
    // Counts calls, idle ones included, so kLag is measured in calls to Step.
    ++frame_;
    if (!take && !Busy()) return false;
    bool worked = false;
    // Buffers given back: unmapped here, on the GL thread.
    for (int i = 0; i < kBuffers; ++i) {
        Slot& s = slots_[i];
        // The acquire pairs with the release in the callback below, so the receiver's reads are
        // over before the buffer is unmapped.
        if (s.state != Slot::State::lent || !s.returned->load(std::memory_order_acquire)) continue;
        glBindBuffer(GL_PIXEL_PACK_BUFFER, pbo_[i]);
        glUnmapBuffer(GL_PIXEL_PACK_BUFFER);
        glBindBuffer(GL_PIXEL_PACK_BUFFER, 0);
        s.state = Slot::State::free;
        worked = true;
    }
    // Frames read long enough ago are lent out, oldest first.
    const GLsizeiptr bytes = static_cast<GLsizeiptr>(outW_) * outH_ * 4;
    for (;;) {
        // A frame copied in call 10 is read in call 11 and lent in call 13, when 13 - 11 reaches
        // kLag.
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
        // Unbinding does not unmap: data stays valid until glUnmapBuffer.
        glBindBuffer(GL_PIXEL_PACK_BUFFER, 0);
        if (!data) {
            s.state = Slot::State::free;
            continue;
        }
        // State and flag are set before use runs, because the receiver may release at once, and
        // clearing the flag afterwards would lose that release.
        s.state = Slot::State::lent;
        s.returned->store(false, std::memory_order_relaxed);
        auto returned = s.returned;  // outlives this object if the receiver keeps the release
        use(static_cast<const uint8_t*>(data), outW_, outH_, s.readAt,
            [returned] { returned->store(true, std::memory_order_release); });
    }
    // The copy taken last frame (or earlier) goes into a buffer; a new take first empties the texture.
    if (copyPending_ && (frame_ > copyFrame_ || take)) {
        worked = true;
        copyPending_ = false;
        if (const int slot = FreeSlot(); slot >= 0)
            ReadInto(slot, fbo_, copyAt_);
        else
            ++dropped_;  // every buffer is still in use: skip this frame rather than wait
    }
    if (!take || width <= 0 || height <= 0) return worked;
    worked = true;
    // Resize refuses while a buffer is lent, so after a change of window size frames are dropped
    // until the receivers have given theirs back.
    if ((width != width_ || height != height_ || !Allocated()) && !Resize(width, height)) {
        ++dropped_;
        return worked;
    }
    // Without the copy step the buffer is filled in the same call, so a frame taken in call 10 is
    // lent in call 12.
    if (!fbo_) {  // no copy target: the window itself is read
        if (const int slot = FreeSlot(); slot >= 0)
            ReadInto(slot, 0, now);
        else
            ++dropped_;
        return worked;
    }
    Copy();
    copyPending_ = true;
    copyFrame_ = frame_;
    copyAt_ = now;
    return worked;
}

}  // namespace zv
