#pragma once
// Builds every screen of the game scene: the main page's menu and play layers (HUD), its panels and
// templates, the in-run and menu dialogs, and the other pages as containers with a way back to the menu.
// It fills the page's fields with what it builds and wires every button. Needs no content files, so the
// HUD tests build the same screens as the game.
namespace zv {
class Engine;
class GameObject;
}  // namespace zv
class PageMainGame;

/// Screen builder of the game scene.
struct GameUiBuilder {
    /// Builds the screens for page (on the main camera) and fills its fields.
    static void Build(zv::Engine& engine, PageMainGame& page);
};
