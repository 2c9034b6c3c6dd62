#pragma once
// One camera of the scene rendered alone into a small offscreen picture and read back, for pictures
// the game sends or keeps (a race's live view). It has its own scene renderer and target, made on the
// first capture, so the frame on screen is left as it was. Needs a current GLES 3.0 context. The header
// names no GL, so game code may hold one.
#include <cstdint>
#include <memory>
#include <vector>

namespace zv {

class Engine;
class SceneRenderer;
struct Camera;

/// Offscreen capture of one camera.
class CameraCapture {
  public:
    CameraCapture();
    ~CameraCapture();
    CameraCapture(const CameraCapture&) = delete;
    CameraCapture& operator=(const CameraCapture&) = delete;
    /// Renders camera alone (whether it is enabled or not; the others are skipped) into width x height
    /// and reads the pixels into rgba (RGBA8, top row first); false (logged once) when GL cannot.
    bool Capture(Engine& engine, Camera& camera, int width, int height, std::vector<uint8_t>& rgba);

  private:
    bool Ensure(int width, int height);
    std::unique_ptr<SceneRenderer> scene_;
    bool ready_ = false, failed_ = false;
    unsigned fbo_ = 0, color_ = 0, depth_ = 0;
    int width_ = 0, height_ = 0;
    std::vector<uint8_t> rows_;
};

}  // namespace zv
