#pragma once
// Builds the race parts of the play screen into the game scene: the opponent-view panel's contents and
// component, the result dialog's OKAY button and component, the reward line of the result banner and
// the result backdrop, and wires them to the room manager (result, panel reset, live picture). Main
// thread only.
namespace zv {
class Engine;
class GameObject;
}  // namespace zv
class NetworkMagnager;
class PageMainGame;

/// What the builder made.
struct RaceParts {
    zv::GameObject* panel = nullptr;   ///< the opponent-view panel (RunEffectViewEnemy)
    zv::GameObject* result = nullptr;  ///< the result dialog (MessageResultOnline)
};

/// Builder of the race parts.
struct RaceUiBuilder {
    RaceUiBuilder() = delete;
    /// Fills panel and result dialog (both made by the caller) and wires them to the manager;
    /// containUIPlay is hidden by the result (may be null).
    static RaceParts BuildParts(zv::Engine& e, NetworkMagnager& manager, zv::GameObject* panel,
                                zv::GameObject* resultBox, zv::GameObject* containUIPlay);
    /// The same on the main game page's own objects; the result's OKAY resets the page.
    static void Build(zv::Engine& e, PageMainGame& page);
};
