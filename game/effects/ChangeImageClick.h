#pragma once
// A selectable button that holds a model: its first child is the model (drawn in the lit layer "Default"
// while selected, in the dim "KLV-Night" otherwise) and its second child may carry a RotateZModels that
// turns while it is selected. A click runs the page routine the button stands for with its code, then
// shows the selected look; the page puts the other buttons of its list back with CloseImageFront.
#include <functional>
#include <string>

#include <glm/glm.hpp>

#include "engine/scene/Component.h"

/// Selected and normal look of a model button.
struct ChangeImageClick : zv::ComponentT<ChangeImageClick> {
    std::string codeObject;                             ///< code handed to the page routine
    std::string spriteFrontButton, spriteOriginButton;  ///< button picture selected / normal ("" keeps it)
    glm::vec4 colorFontButton{1.0f}, colorOriginButton{1.0f};  ///< button colour selected / normal
    /// The page routine the click stands for, given codeObject (the message sent to the page controllers).
    std::function<void(const std::string& code)> onClick;
    static constexpr const char* kLitLayer = "Default";      ///< layer of the selected model
    static constexpr const char* kNightLayer = "KLV-Night";  ///< layer of the others

    /// Runs the page routine with codeObject, then shows the selected look.
    void ButtonClick();
    /// The selected look: front picture and colour, the model lit, the second child turning.
    void OpenImageFront();
    /// The normal look: origin picture and colour, the model dim, the second child back at its angle.
    void CloseImageFront();
    /// True while the selected look shows.
    bool front = false;

  private:
    void Look(const std::string& sprite, const glm::vec4& colour, const char* layer);
};
