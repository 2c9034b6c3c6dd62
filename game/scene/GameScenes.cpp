/*
 * Registers the two scene builders with the engine and starts the loading scene. The content
 * folder is chosen before registration, so the builders find it set when the engine runs them.
 * ShareLayers then reconciles the layer names of the track and the hero, and can be called again
 * because names already defined are left alone.
 */
#include "scene/GameScenes.h"

#include "engine/core/Engine.h"
#include "hero/HeroLayers.h"
#include "scene/GameContent.h"
#include "world/SegmentFactory.h"

void RegisterGameScenes(zv::Engine& engine, const std::string& contentDir) {
    GameContent::SetDir(contentDir);
    engine.RegisterScene(GameScenes::kLoading, [](zv::Engine& e) { GameScenes::BuildLoading(e); });
    engine.RegisterScene(GameScenes::kMainGame, [](zv::Engine& e) { GameScenes::BuildMainGame(e); });
}

void StartGame(zv::Engine& engine, const std::string& contentDir) {
    RegisterGameScenes(engine, contentDir);
    engine.LoadScene(GameScenes::kLoading);
}

void GameScenes::ShareLayers(zv::Engine& engine) {
    // The track names its layers when it builds its templates; the hero looks its own names up at run time.
    const int obstacle = engine.layers.NameToLayer(SegmentFactory::kObstacleLayer);
    // A negative index means the name is not defined. Before the track has named its obstacle
    // layer there is no index to share, so this step is skipped.
    if (obstacle >= 0 && engine.layers.NameToLayer(HeroLayers::kBarrier) < 0)
        engine.layers.Define(obstacle, HeroLayers::kBarrier);
    if (engine.layers.NameToLayer(HeroLayers::kHero) < 0) {
        const int item = engine.layers.NameToLayer(SegmentFactory::kItemLayer);
        // If the pick-ups already occupy the hero's preferred index the hero moves to 11, which
        // keeps the two on different layers.
        engine.layers.Define(item == HeroLayers::kHeroIndex ? 11 : HeroLayers::kHeroIndex, HeroLayers::kHero);
    }
}
