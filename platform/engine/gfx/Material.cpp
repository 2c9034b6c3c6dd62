/*
 * Hashes a material's fields so equal materials can be grouped, and turns pattern names into enum
 * values.
 */
#include "engine/gfx/Material.h"

#include <cstring>

namespace zv {

uint64_t Material::Hash() const {
    // FNV-1a over the field bytes; floats are quantised so -0 and 0 hash alike.
    uint64_t h = 1469598103934665603ull;
    auto mix = [&h](uint32_t v) {
        for (int i = 0; i < 4; ++i) {
            h ^= (v >> (i * 8)) & 0xffu;
            h *= 1099511628211ull;
        }
    };
    // Keeps steps of 1/4096, so 0.5 becomes 2048. Closer values can share a hash; only operator==
    // settles equality.
    auto q = [](float f) { return static_cast<uint32_t>(static_cast<int32_t>(f * 4096.0f)); };
    for (int i = 0; i < 4; ++i) mix(q(color[i]));
    for (int i = 0; i < 3; ++i) mix(q(emissive[i]));
    // Pattern starts at bit 2 and must stay below 64, or it would run into the highlight bit.
    mix((unlit ? 1u : 0u) | (transparent ? 2u : 0u) | (static_cast<uint32_t>(pattern) << 2) |
        (highlight ? 256u : 0u));
    return h;
}

bool ParseSurfacePattern(const std::string& name, SurfacePattern& out) {
    // Must follow the order of SurfacePattern, as the index is cast to it.
    static const char* const names[] = {"none", "brick", "windows", "gravel", "sleepers", "planks"};
    for (int i = 0; i < 6; ++i)
        if (name == names[i]) {
            out = static_cast<SurfacePattern>(i);
            return true;
        }
    return false;
}

}  // namespace zv
