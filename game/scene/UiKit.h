#pragma once
// Building blocks of the game's screens, laid out for the 480×800 portrait reference: rectangles, panels,
// labels, icons, buttons, full-screen layers, and the open/close animation of dialogs. One palette for
// the whole game. Main thread only.
#include <functional>
#include <string>

#include <glm/glm.hpp>

namespace zv {
class Engine;
class GameObject;
class Label;
class Image;
class Button;
enum class TextAlign;
}  // namespace zv

/// The game's colours.
struct Palette {
    static constexpr glm::vec4 panel{0.09f, 0.11f, 0.24f, 0.90f};  ///< dialog and HUD panels (deep navy)
    static constexpr glm::vec4 window{0.09f, 0.11f, 0.24f,
                                      1.0f};  ///< dialog windows and advert cards (opaque)
    static constexpr glm::vec4 panelLight{0.17f, 0.21f, 0.42f, 0.95f};  ///< inner boxes
    static constexpr glm::vec4 dim{0.02f, 0.03f, 0.08f, 0.62f};         ///< behind dialogs
    static constexpr glm::vec4 accent{1.0f, 0.62f, 0.11f, 1.0f};        ///< main buttons (orange)
    static constexpr glm::vec4 accentAlt{0.18f, 0.77f, 0.71f, 1.0f};    ///< second buttons (teal)
    static constexpr glm::vec4 danger{0.91f, 0.28f, 0.33f, 1.0f};       ///< cancel / home (coral)
    static constexpr glm::vec4 gold{1.0f, 0.84f, 0.29f, 1.0f};          ///< coins, scores
    static constexpr glm::vec4 text{1.0f, 1.0f, 1.0f, 1.0f};            ///< text
    static constexpr glm::vec4 textSoft{0.80f, 0.85f, 1.0f, 1.0f};      ///< secondary text
    static constexpr glm::vec4 page{0.10f, 0.14f, 0.30f, 1.0f};         ///< page backgrounds
};

/// UI construction helpers.
struct UiKit {
    /// An object with a rectangle anchored at anchor (pivot there too), at pos, of size.
    static zv::GameObject* Rect(zv::Engine& e, zv::GameObject* parent, const std::string& name,
                                glm::vec2 anchor, glm::vec2 pos, glm::vec2 size);
    /// A rectangle stretched over its parent with insets.
    static zv::GameObject* Fill(zv::Engine& e, zv::GameObject* parent, const std::string& name,
                                float inset = 0.0f);
    /// A rounded panel of a colour.
    static zv::GameObject* Panel(zv::Engine& e, zv::GameObject* parent, const std::string& name,
                                 glm::vec2 anchor, glm::vec2 pos, glm::vec2 size, glm::vec4 colour,
                                 int radius = 16);
    /// A label.
    static zv::Label* Text(zv::Engine& e, zv::GameObject* parent, const std::string& name, glm::vec2 anchor,
                           glm::vec2 pos, glm::vec2 size, const std::string& text, float fontSize,
                           zv::TextAlign align, glm::vec4 colour = Palette::text, bool bold = true);
    /// An image of a sprite.
    static zv::Image* Icon(zv::Engine& e, zv::GameObject* parent, const std::string& name, glm::vec2 anchor,
                           glm::vec2 pos, glm::vec2 size, const std::string& sprite,
                           glm::vec4 colour = glm::vec4(1.0f));
    /// A rounded button with an optional icon and a label child named labelName; onClick runs on a click.
    static zv::GameObject* Button(zv::Engine& e, zv::GameObject* parent, const std::string& name,
                                  glm::vec2 anchor, glm::vec2 pos, glm::vec2 size, glm::vec4 colour,
                                  const std::string& label, const std::string& labelName,
                                  std::function<void()> onClick, const std::string& icon = "",
                                  float fontSize = 24.0f);
    /// A dialog: a full-screen dimmed layer (closing it is onOutside, may be empty) with a centred window
    /// named "Window" of size and a title label "TextTitle"; hidden, with "TriOpen"/"TriClose" animation.
    static zv::GameObject* Dialog(zv::Engine& e, zv::GameObject* parent, const std::string& name,
                                  glm::vec2 size, const std::string& title,
                                  std::function<void()> onOutside = {});
    /// Adds the open/close animator to a panel: it pops in on "TriOpen" and shrinks out and hides itself on
    /// "TriClose" (real time, so it runs while the game is paused). scaleTarget is the part that scales.
    static void AddOpenClose(zv::GameObject& panel, zv::GameObject* scaleTarget);
    /// Font id of a language for the renderer (its code, "-bold" for the bold font).
    static std::string FontFor(int language, bool bold);
};
