#pragma once
// Where an attachable model (shoes, magnet, jetpack, hoverbike, board) sits on each character body.
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "engine/scene/Component.h"

/// One line of an attachment table: the bone of one body and the placement on it.
struct SetupItemBody {
    std::string codeBody;        ///< body code of the character (HeroController::codeBody)
    std::string nameBoneAdd;     ///< bone (or any descendant) to attach to
    glm::vec3 localPoint{0.0f};  ///< position relative to the bone
    glm::vec3 localAngle{0.0f};  ///< rotation relative to the bone, Euler degrees
    glm::vec3 localScale{1.0f};  ///< scale factors applied when scaled to fit
};

/// The attachment table of an attachable model template.
struct ItemAddHero : zv::ComponentT<ItemAddHero> {
    /// One line per body code.
    std::vector<SetupItemBody> setupItem;
};
