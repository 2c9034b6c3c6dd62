#pragma once
// The record on each hoverboard template: its code, price, description and shop icon.
#include <string>

#include "engine/scene/Component.h"

/// Hoverboard template record.
struct SkisController : zv::ComponentT<SkisController> {
    std::string idSkis = "001";  ///< hoverboard code, matched against Modules.codeSkisUse
    float costSkis = 10000.0f;   ///< price in coins
    int noteSkis = 0;            ///< index of the description in AllLanguages::heroInfoHoverboard
    std::string iconSale;        ///< sprite id of the icon on the characters page ("" none)
};
