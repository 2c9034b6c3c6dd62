#pragma once
// Reading drawn frames back for the run video without waiting for the GPU: each frame is read into one
// of two pixel-pack buffers and the previous frame's buffer is mapped, so the copy the caller gets is
// one frame old and the read never waits for drawing to finish. Main thread (GL context) only.
#include <cstdint>
#include <functional>

namespace zv {

/// Double-buffered frame read-back.
class FrameCapture {
  public:
    FrameCapture() = default;
    ~FrameCapture();
    FrameCapture(const FrameCapture&) = delete;
    FrameCapture& operator=(const FrameCapture&) = delete;
    /// Starts reading the frame just drawn (width × height of the default framebuffer) and hands the
    /// previous read's pixels (RGBA, bottom row first) to use, when there is one of the same size.
    void Capture(int width, int height, const std::function<void(const uint8_t*, int, int)>& use);

  private:
    unsigned pbo_[2] = {0, 0};
    int width_ = 0, height_ = 0;
    int next_ = 0;
    bool filled_[2] = {false, false};
};

}  // namespace zv
