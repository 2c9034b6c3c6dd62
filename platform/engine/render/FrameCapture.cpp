#include "engine/render/FrameCapture.h"

#include <GLES3/gl3.h>

namespace zv {

FrameCapture::~FrameCapture() {
    if (pbo_[0]) glDeleteBuffers(2, pbo_);
}

void FrameCapture::Capture(int width, int height, const std::function<void(const uint8_t*, int, int)>& use) {
    if (width <= 0 || height <= 0) return;
    const GLsizeiptr bytes = static_cast<GLsizeiptr>(width) * height * 4;
    if (!pbo_[0]) glGenBuffers(2, pbo_);
    if (width != width_ || height != height_) {
        for (unsigned b : pbo_) {
            glBindBuffer(GL_PIXEL_PACK_BUFFER, b);
            glBufferData(GL_PIXEL_PACK_BUFFER, bytes, nullptr, GL_STREAM_READ);
        }
        width_ = width, height_ = height;
        filled_[0] = filled_[1] = false;
    }
    const int now = next_, previous = 1 - next_;
    glBindBuffer(GL_PIXEL_PACK_BUFFER, pbo_[now]);
    glPixelStorei(GL_PACK_ALIGNMENT, 4);
    glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    filled_[now] = true;
    if (filled_[previous]) {
        glBindBuffer(GL_PIXEL_PACK_BUFFER, pbo_[previous]);
        if (const void* data = glMapBufferRange(GL_PIXEL_PACK_BUFFER, 0, bytes, GL_MAP_READ_BIT)) {
            use(static_cast<const uint8_t*>(data), width, height);
            glUnmapBuffer(GL_PIXEL_PACK_BUFFER);
        }
        filled_[previous] = false;
    }
    glBindBuffer(GL_PIXEL_PACK_BUFFER, 0);
    next_ = previous;
}

}  // namespace zv
