/*
 * Fills in the layer names the hero's rays rely on and builds the ray mask from them. A name
 * already defined keeps its index, wherever that is.
 */
#include "hero/HeroLayers.h"

#include "engine/core/Engine.h"
#include "engine/util/Log.h"

namespace {
void DefineOne(zv::Engine& e, const char* name, int index) {
    if (e.layers.NameToLayer(name) >= 0) return;
    if (!e.layers.LayerToName(index).empty()) {
        ZV_WARN("hero", "layer %d is \"%s\": layer \"%s\" stays unnamed", index,
                e.layers.LayerToName(index).c_str(), name);
        return;
    }
    e.layers.Define(index, name);
}
}  // namespace

void HeroLayers::Define(zv::Engine& engine) {
    DefineOne(engine, kGround, kGroundIndex);
    DefineOne(engine, kBarrier, kBarrierIndex);
    DefineOne(engine, kHero, kHeroIndex);
}

uint32_t HeroLayers::WorldMask(const zv::Engine& engine) {
    const int hero = engine.layers.NameToLayer(kHero);
    // With the hero on index 11 the mask is 0xFFFFF7FF; with no such name nothing is excluded.
    return hero < 0 ? zv::kAllLayers : ~(1u << hero);
}
