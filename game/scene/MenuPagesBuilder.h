#pragma once
// Fills the menu pages that the screen builder makes as empty containers: the shop (items and upgrades),
// the mystery box, the characters and hoverboards page, and the settings and language dialogs. Each
// builder adds its controller to the page root and wires every button. Needs no content files.
namespace zv {
class Engine;
class GameObject;
}  // namespace zv
class PageMainGame;

/// Builders of the menu pages.
struct MenuPagesBuilder {
    /// The shop page's content, under the page root made by the screen builder.
    static void BuildShop(zv::Engine& e, PageMainGame& page, zv::GameObject* root);
    /// The mystery-box page's content.
    static void BuildOpenBox(zv::Engine& e, PageMainGame& page, zv::GameObject* root);
    /// The characters and hoverboards page's content.
    static void BuildHero(zv::Engine& e, PageMainGame& page, zv::GameObject* root);
    /// The settings dialog and the language list (replacing the plain dialogs of the same names).
    static void BuildSettings(zv::Engine& e, PageMainGame& page, zv::GameObject* dialogLayer);
};
