#pragma once
// How code without GL asks for a picture of one camera: the windowed app sets the hook to its offscreen
// capture (engine/render/CameraCapture) while its GL context lives; without a window it stays empty.
#include <cstdint>
#include <functional>
#include <vector>

namespace zv {

class Engine;
struct Camera;

/// The offscreen camera capture, when there is one.
struct CameraCaptureHook {
    CameraCaptureHook() = delete;
    /// Renders camera alone into width x height and reads RGBA8 rows, top row first; false on failure.
    using Capture = std::function<bool(Engine&, Camera&, int width, int height, std::vector<uint8_t>& rgba)>;
    /// The capture of the open window (empty = none: headless, or before the window opened).
    static Capture capture;
};

}  // namespace zv
