#pragma once
// The engine's clock for one frame. Read through Engine::time.
namespace zv {

/// Frame timing. Scaled values stop when timeScale is 0; unscaled ones never do.
struct Time {
    /// Scaled seconds of this frame (inside FixedUpdate: the fixed step).
    float deltaTime = 0.0f;
    /// Real seconds of this frame, clamped like deltaTime but not scaled.
    float unscaledDeltaTime = 0.0f;
    /// The fixed physics step, in seconds (held as a float like the game's timers).
    float fixedDeltaTime = 0.02f;
    /// Multiplier of scaled time (0 pauses fixed steps, scaled timers and routines waiting on them).
    float timeScale = 1.0f;
    /// Largest real frame time taken into account, in seconds (caps the fixed-step catch-up).
    float maximumDeltaTime = 1.0f / 3.0f;
    /// Scaled seconds since start.
    double time = 0.0;
    /// Real seconds since start.
    double unscaledTime = 0.0;
    /// Scaled time at the current fixed step.
    double fixedTime = 0.0;
    /// Frames run so far.
    long frameCount = 0;
    /// Fixed steps run so far.
    long fixedStepCount = 0;
    /// True while the fixed steps of a frame run.
    bool inFixedTimeStep = false;
    /// Frames per second the windowed loop holds to (0 or less = as fast as it can).
    int targetFrameRate = 60;
};

}  // namespace zv
