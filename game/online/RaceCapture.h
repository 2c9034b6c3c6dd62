#pragma once
// Where the race's live view is filmed from. In a window, the race camera follows the hero and renders
// alone into a small offscreen picture; without GL (headless), a small synthetic picture drawn from the
// run's state (the road, its stripes passing by, the hero in its lane) stands in for it. Main thread.
namespace zv {
class Engine;
struct Picture;
}  // namespace zv

/// The capture source of the live view.
struct RaceCapture {
    RaceCapture() = delete;
    /// Makes the race camera and sets SendViewEnemyNew's capture source for this engine's game.
    static void Install(zv::Engine& engine);
    /// The synthetic picture of the run: width x height, heroX in world units, runZ the distance run.
    static void Synthetic(int width, int height, float heroX, float runZ, zv::Picture& out);
};
