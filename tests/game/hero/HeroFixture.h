#pragma once
// A hero of character "001" standing on a flat ground in the middle lane, run in play, with a world that
// tests add boxes to. Steps one fixed step per frame.
#include <gtest/gtest.h>

#include <functional>

#include "core/Modules.h"
#include "engine/anim/ClipLibrary.h"
#include "engine/core/Engine.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/PhysicsWorld.h"
#include "hero/HeroController.h"
#include "hero/HeroFactory.h"
#include "hero/HeroLayers.h"
#include "world/BarrierInformation.h"

struct HeroFixture : ::testing::Test {
    zv::Engine engine;
    HeroController* hero = nullptr;
    zv::GameObject* heroObject = nullptr;
    int saveMeOffers = 0;

    void SetUp() override {
        Modules = {};
        Modules.gameGuide = "NO";
        engine.SetPrefsPath("");
        HeroFactory::SetupWorld(engine);
        zv::GameObject* ground = engine.CreateObject("Ground");
        ground->layer = engine.layers.NameToLayer(HeroLayers::kGround);
        ground->transform.SetPosition({0, -0.5f, 0});
        ground->transform.SetLocalScale({40, 1, 400});
        ground->AddComponent<zv::BoxCollider>();
        static std::shared_ptr<zv::ClipLibrary> clips = HeroFactory::LoadClips(ZV_CONTENT_DIR);
        heroObject = HeroFactory::Build(engine, ZV_CONTENT_DIR, "001", *clips);
        ASSERT_NE(heroObject, nullptr);
        hero = heroObject->GetComponent<HeroController>();
        hero->links.OpenSaveMe = [this] { ++saveMeOffers; };
        Modules.mainCharacter = heroObject;
        Modules.statusGame = StatusGame::play;
        Modules.distanceEnemy = 2;
        engine.Step(0.02f);
        hero->ReStart();
        Steps(5);
    }
    void TearDown() override { Modules = {}; }

    void Steps(int n) {
        for (int i = 0; i < n; ++i) engine.Step(0.02f);
    }
    bool StepUntil(const std::function<bool()>& done, int max = 500) {
        for (int i = 0; i < max && !done(); ++i) engine.Step(0.02f);
        return done();
    }
    glm::vec3 Pos() const { return hero->transform().Position(); }

    /// A static obstacle box (unit box scaled to size) with an obstacle record.
    BarrierInformation* Obstacle(glm::vec3 center, glm::vec3 size) {
        zv::GameObject* o = engine.CreateObject("Obstacle");
        o->layer = engine.layers.NameToLayer(HeroLayers::kBarrier);
        o->transform.SetPosition(center);
        o->transform.SetLocalScale(size);
        o->AddComponent<zv::BoxCollider>();
        return o->AddComponent<BarrierInformation>();
    }
    /// A contact as the physics reports it, from a world point on the hero's body.
    zv::Collision ContactAt(zv::GameObject& other, glm::vec3 worldPoint) const {
        zv::Collision c;
        c.gameObject = &other;
        c.contacts.push_back({worldPoint, {0, 0, -1}});
        return c;
    }
};
