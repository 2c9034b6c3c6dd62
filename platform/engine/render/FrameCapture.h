#pragma once
// Reading drawn frames back for the run video without stalling the frame. A frame asked for is copied
// on the GPU side into a texture of our own, scaled there to the size the frames are wanted at (the video's,
// so the buffers below hold no more than the encoder uses); on the next frame that copy is read into one of a
// ring of pixel-pack buffers (reading our texture is far cheaper than reading the window, and the two halves
// of the work fall on different frames); a buffer filled kLag frames ago is mapped and lent, in place, to the
// caller (the video recorder's worker scales it from there), which gives it back from any thread once it has
// been read. Nothing on the main thread copies the picture. When every buffer is still filled or lent the
// frame is skipped (counted in Dropped) rather than waited for. Without the texture (a driver that refuses
// it) the window is read into the buffers directly. Main thread (GL context) only, except the release calls.
// The buffers are only made when the first frame is taken, and given up again by Free.
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>

namespace zv {

/// Ring of pixel-pack buffers for frame read-back.
class FrameCapture {
  public:
    /// Buffers in the ring.
    static constexpr int kBuffers = 3;
    /// Frames between reading a buffer and lending it out (the read has finished by then).
    static constexpr long kLag = 2;
    /// Gives a read frame back; callable once, from any thread.
    using Release = std::function<void()>;
    /// Receives a frame read earlier (RGBA, bottom row first, readAt = the time it was taken); the pixels
    /// stay valid until release runs, which the receiver must call exactly once.
    using Use =
        std::function<void(const uint8_t* rgba, int width, int height, double readAt, Release release)>;
    /// The size frames of a width × height window are handed out at (written to outWidth, outHeight).
    using Fit = void (*)(int width, int height, int& outWidth, int& outHeight);

    FrameCapture() = default;
    ~FrameCapture();
    FrameCapture(const FrameCapture&) = delete;
    FrameCapture& operator=(const FrameCapture&) = delete;
    /// Once per drawn frame (width × height of the default framebuffer): unmaps the buffers given back,
    /// lends out the frames read kLag frames ago, reads the copy taken last frame, and when take is set
    /// takes this frame at time now. True when it did any GL work this frame.
    bool Step(int width, int height, bool take, double now, const Use& use);
    /// Frames are scaled on the GPU to the size fit gives for the window (default: the window's own);
    /// without a copy target (or from a multisampled window) they come at the window's size.
    void ScaleWith(Fit fit) { fit_ = fit; }
    /// Copies and reads a small picture of this window once, so the driver's first-use work (compiling
    /// its scaled copy and read) happens now, e.g. while the game loads, and not on the first frame of a
    /// recording; the buffers themselves are made at the first take. Nothing is handed out.
    void Prepare(int width, int height);
    /// Gives up the buffers and the copy target when nothing is in flight (they are made again at the
    /// next take); false when some are still busy.
    bool Free();
    /// True while the buffers exist.
    bool Allocated() const { return pbo_[0] != 0; }
    /// True while a frame is copied, read, waiting or lent (Step still has work to do).
    bool Busy() const;
    /// Frames asked for but skipped because no buffer was free.
    long Dropped() const { return dropped_; }

  private:
    struct Slot {
        enum class State { free, filled, lent } state = State::free;
        long frame = 0;
        double readAt = 0.0;
        std::shared_ptr<std::atomic<bool>> returned = std::make_shared<std::atomic<bool>>(false);
    };
    bool Resize(int width, int height);
    void Delete();
    bool MakeTarget(int width, int height);
    void Copy();
    int FreeSlot() const;
    void ReadInto(int slot, unsigned framebuffer, double takenAt);
    unsigned pbo_[kBuffers] = {};
    Slot slots_[kBuffers];
    unsigned fbo_ = 0, texture_ = 0;  // the copy of the last frame taken (0: read the window directly)
    bool copyPending_ = false;
    double copyAt_ = 0.0;
    long copyFrame_ = 0;
    int width_ = 0, height_ = 0;  // the window the buffers are for
    int outW_ = 0, outH_ = 0;     // the size of the copy and of each buffer
    Fit fit_ = nullptr;
    bool prepared_ = false;
    long frame_ = 0;
    long dropped_ = 0;
};

}  // namespace zv
