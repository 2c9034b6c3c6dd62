/*
 * Turns hero content files into scene objects: a root with a physics body and controller, and
 * below it the model with its clip player, a collider, a ray point and a shadow. BuildTemplates
 * calls Build for each code and collects the resulting templates in Modules.listHeroUse. Build
 * takes a clip library, so LoadClips comes first. SetupWorld sets the world's gravity, which Build
 * leaves alone.
 */
#include "hero/HeroFactory.h"

#include <nlohmann/json.hpp>

#include "core/Modules.h"
#include "effects/ShadowFixed.h"
#include "engine/anim/ClipLibrary.h"
#include "engine/anim/ClipPlayer.h"
#include "engine/core/Engine.h"
#include "engine/gfx/BlobShadow.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/util/Log.h"
#include "hero/HeroContent.h"
#include "hero/HeroController.h"
#include "hero/HeroLayers.h"

namespace {

// Tuning of our hero models: lane change in about a fifth of a second, a quick rise, a short hang.
void ApplyTuning(HeroController& h) {
    h.speedMoveLeftRight = 12.0f;
    h.speedMoveBack = 8.0f;
    h.speedJumpNormal = 9.0f;
    h.speedJumpPower = 10.0f;
    h.speedJumpRocket = 6.0f;
    h.speedJumpJumper = 8.0f;
    h.speedJumpCable = 6.0f;
    h.speedJumpBonus = 8.0f;
    h.speedBalloonFly = 10.0f;
}

}  // namespace

void HeroFactory::SetupWorld(zv::Engine& engine) {
    HeroLayers::Define(engine);
    engine.System<zv::PhysicsWorld>().gravity = kGravity;
}

std::shared_ptr<zv::ClipLibrary> HeroFactory::LoadClips(const std::string& contentDir) {
    auto lib = std::make_shared<zv::ClipLibrary>();
    lib->LoadDirectory(contentDir + "/clips");
    return lib;
}

zv::GameObject* HeroFactory::Build(zv::Engine& engine, const std::string& contentDir, const std::string& code,
                                   const zv::ClipLibrary& clips, zv::GameObject* parent) {
    // Read before an object is created, so a bad file leaves nothing behind in the scene.
    auto file = HeroContent::LoadHero(contentDir, code);
    if (!file) return nullptr;
    HeroLayers::Define(engine);
    const int heroLayer = engine.layers.NameToLayer(HeroLayers::kHero);

    zv::GameObject* hero = engine.CreateObject("Hero" + code, parent);
    hero->layer = heroLayer < 0 ? 0 : heroLayer;
    zv::GameObject* model = zv::ModelLoader::Build(engine, file->model, hero);
    auto* player = model->AddComponent<zv::ClipPlayer>();
    player->playAutomatically = false;
    // One set of names serves both sides: it keys the player's clips here and is copied into the
    // controller below. A clip the library lacks is counted and skipped, and the build goes on.
    HeroClips slots = HeroClips::Conventional("hero_");
    int missing = 0;
    for (const auto& name : slots.AllNames()) {
        if (auto clip = clips.Find(name))
            player->AddClip(clip, name);
        else
            ++missing;
    }
    if (missing > 0)
        ZV_WARN("hero", "hero %s: %d clips missing; those actions play no clip", code.c_str(), missing);

    const float h = file->info.height;
    zv::GameObject* col = engine.CreateObject("BodyCollider", hero);
    col->layer = hero->layer;
    // Height 0.9 h centred at 0.45 h puts the bottom of a unit box at the hero's origin: for h = 2
    // it is 1.8 tall, centred at 0.9, and reaches from 0 to 1.8.
    col->transform.SetLocalScale({1.0f, h * 0.9f, 0.8f});
    col->transform.SetLocalPosition({0.0f, h * 0.45f, 0.0f});
    col->AddComponent<zv::BoxCollider>();
    zv::GameObject* ray = engine.CreateObject("PointCheckRay", hero);
    ray->layer = hero->layer;
    ray->transform.SetLocalPosition({0.0f, 1.0f, 0.0f});
    zv::GameObject* shadow = engine.CreateObject("Shadow", hero);
    auto* blob = shadow->AddComponent<zv::BlobShadow>();
    blob->radius = 0.8f;
    auto* follow = shadow->AddComponent<ShadowFixed>();
    follow->pointRaycast = ray;
    // Ground and obstacle tops, by name, or by their usual places while the track has not named them yet.
    const int groundLayer = engine.layers.NameToLayer(HeroLayers::kGround);
    const int barrierLayer = engine.layers.NameToLayer(HeroLayers::kBarrier);
    // Each layer index becomes one bit of the mask. An unknown name gives a negative index, and a
    // shift by that is undefined, hence the fixed fallback.
    follow->colliderAllow = (1u << (groundLayer >= 0 ? groundLayer : HeroLayers::kGroundIndex)) |
                            (1u << (barrierLayer >= 0 ? barrierLayer : HeroLayers::kBarrierIndex));

    auto* body = hero->AddComponent<zv::Rigidbody>();
    body->useGravity = true;
    body->interpolation = true;

    auto* c = hero->AddComponent<HeroController>();
    static_cast<HeroClips&>(*c) = slots;
    ApplyTuning(*c);
    c->idHero = file->info.idHero;
    c->codeBody = file->info.codeBody;
    c->noteHero = "noteHero" + code;
    c->iconSale = "iconHero" + code;
    c->myCollider = col;
    c->pointCheckRay = ray;
    c->aniHero = player;
    return hero;
}

int HeroFactory::BuildTemplates(zv::Engine& engine, const std::string& contentDir,
                                const zv::ClipLibrary& clips) {
    Modules.listHeroUse.clear();
    for (const auto& code : HeroContent::HeroCodes()) {
        zv::GameObject* hero = Build(engine, contentDir, code, clips);
        // A code that fails leaves no gap, so positions in the list can differ from those in
        // HeroCodes().
        if (!hero) continue;
        hero->MakeTemplate();
        Modules.listHeroUse.push_back(hero);
    }
    return static_cast<int>(Modules.listHeroUse.size());
}
