#pragma once
// Small helpers the game's UI code shares: set a label's text or font, an image's fill, sprite or colour,
// open and close a dialog through its animator ("TriOpen" / "TriClose"), and the UI hooks of the global
// state (Modules.hooks.setText ...) bound to the engine's UI components. Every helper accepts a missing
// object or component and then does nothing. Main thread only.
#include <string>

#include <glm/glm.hpp>

class Texts;

namespace zv {
class GameObject;
}

/// UI glue of the game.
struct UiHooks {
    /// Binds Modules.hooks' UI and particle hooks to the engine's Label, Image, ParticleSystem components.
    static void Install();
    /// The label's text ("" when the object or its label is missing).
    static std::string Text(const zv::GameObject* object);
    /// Sets the text of the label on the object.
    static void SetText(zv::GameObject* object, const std::string& text);
    /// Sets the font of the label on the object.
    static void SetFont(zv::GameObject* object, const std::string& fontId);
    /// Sets the label's text and font from the string table entry in the current language.
    static void SetLocalised(zv::GameObject* object, const Texts& texts, bool fontListB = false);
    /// Sets only the label's font from font list A (or B) of the current language.
    static void SetLanguageFont(zv::GameObject* object, bool fontListB = false);
    /// Sets an image's fill amount (0..1).
    static void SetFill(zv::GameObject* object, float fill);
    /// An image's fill amount (0 when missing).
    static float Fill(const zv::GameObject* object);
    /// Sets an image's sprite.
    static void SetSprite(zv::GameObject* object, const std::string& spriteId);
    /// Enables or disables the image on the object.
    static void SetImageEnabled(zv::GameObject* object, bool enabled);
    /// Shows the object and sets its animator's "TriOpen" trigger.
    static void Open(zv::GameObject* object);
    /// Sets the "TriClose" trigger; the dialog hides itself at the end of its closing animation (at once
    /// when it has no animator with a closing state).
    static void Close(zv::GameObject* object);
    /// Sets a trigger on the object's animator (nothing without one).
    static void Trigger(zv::GameObject* object, const std::string& trigger);
    /// Clicks the button on an object or its first descendant with one; false when there is none or the
    /// object is hidden.
    static bool Click(zv::GameObject* object);
    /// True when the object exists and is active in the hierarchy.
    static bool Shown(const zv::GameObject* object);
    /// Shows or hides the object when it exists.
    static void Show(zv::GameObject* object, bool shown);
};
