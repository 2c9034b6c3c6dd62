#pragma once
// The game scene's screens without its 3D content: a main page on a camera object with every panel,
// template and dialog the game builds, an in-memory profile, one fixed step per frame.
#include <gtest/gtest.h>

#include <functional>

#include "core/Modules.h"
#include "core/PageMainGame.h"
#include "core/UiHooks.h"
#include "engine/core/Engine.h"
#include "engine/prefs/Prefs.h"
#include "progress/SaveLoadData.h"
#include "scene/GameUiBuilder.h"

struct HudFixture : ::testing::Test {
    zv::Engine engine;
    PageMainGame* page = nullptr;

    void SetUp() override {
        Modules = {};
        Modules.gameGuide = "NO";
        engine.SetPrefsPath("");
        SaveLoadData::SetStore(&engine.prefs());
        Modules.engine = &engine;
        zv::GameObject* cam = engine.CreateObject("Main Camera");
        cam->SetActive(false);
        page = cam->AddComponent<PageMainGame>();
        GameUiBuilder::Build(engine, *page);
        cam->SetActive(true);
        Step();
    }
    void TearDown() override {
        SaveLoadData::SetStore(nullptr);
        Modules = {};
    }
    /// Frames of one fixed step each.
    void Step(int frames = 1) {
        for (int i = 0; i < frames; ++i) engine.Step(0.02f);
    }
    /// Runs frames until done (at most max).
    bool StepUntil(const std::function<bool()>& done, int max = 1000) {
        for (int i = 0; i < max && !done(); ++i) Step();
        return done();
    }
    /// Starts a run (no start clip: the start scene ends on the next frame).
    void StartRun() {
        page->ClickPlayGame(false);
        ASSERT_TRUE(StepUntil([] { return Modules.statusGame == StatusGame::play; }, 10));
    }
    /// The label text of an object.
    static std::string Text(const zv::Ref<zv::GameObject>& o) { return UiHooks::Text(o.Get()); }
    /// The label text of a descendant.
    static std::string TextOf(zv::GameObject* root, const std::string& name) {
        return UiHooks::Text(root ? root->FindDeep(name) : nullptr);
    }
};
