/*
 * Keeps a table of 32 layer names and turns names into indices and bit masks, scanning in index
 * order so that the lowest index wins when a name is repeated.
 */
#include "engine/scene/Layers.h"

#include "engine/util/Log.h"

namespace zv {

Layers::Layers() {
    names_[0] = "Default";
    names_[1] = "TransparentFX";
    names_[2] = "Ignore Raycast";
    names_[4] = "Water";
    names_[5] = "UI";
}

void Layers::Define(int index, std::string name) {
    if (index < 0 || index >= 32) {
        ZV_ERROR("layers", "layer index %d out of range for \"%s\"", index, name.c_str());
        return;
    }
    names_[index] = std::move(name);
}

int Layers::NameToLayer(std::string_view name) const {
    // Unnamed slots hold empty strings, so an empty name would otherwise match the first of them.
    if (name.empty()) return -1;
    for (int i = 0; i < 32; ++i)
        if (names_[i] == name) return i;
    return -1;
}

const std::string& Layers::LayerToName(int index) const {
    static const std::string empty;
    return index >= 0 && index < 32 ? names_[index] : empty;
}

uint32_t Layers::GetMask(std::initializer_list<std::string_view> names) const {
    uint32_t mask = 0;
    for (auto n : names) {
        int i = NameToLayer(n);
        // "Default" (0) and "UI" (5) give 1 | 32 = 33.
        if (i >= 0) mask |= 1u << i;
    }
    return mask;
}

}  // namespace zv
