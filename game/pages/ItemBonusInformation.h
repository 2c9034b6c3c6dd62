#pragma once
// The record on each mystery-box reward template: its kind, the index of its name and description in the
// string table, and the range its amount is drawn from.
#include <glm/glm.hpp>

#include "engine/scene/Component.h"

/// Reward template record.
struct ItemBonusInformation : zv::ComponentT<ItemBonusInformation> {
    int codeItem = 0;                 ///< reward kind 0 coins ... 4 score boosters
    int indexInfo = 0;                ///< entry of otherNameItemBonus / otherInfoItemBonus
    glm::vec2 valueItem{1.0f, 1.0f};  ///< amount range (min, max), both included
};
