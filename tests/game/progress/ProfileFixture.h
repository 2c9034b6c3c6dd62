#pragma once
// A fresh game record on an engine with an in-memory (or file) settings store and a fake device, for
// the game's state, profile and country tests.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "core/Modules.h"
#include "engine/core/Engine.h"
#include "engine/prefs/Prefs.h"
#include "fakes/FakeDevice.h"
#include "fakes/FakeHttp.h"
#include "progress/SaveLoadData.h"

/// Engine + record + fake device and web client; every test starts from an empty store.
struct ProfileFixture : ::testing::Test {
    std::unique_ptr<zv::Engine> engine = MakeEngine("");
    zv::FakeDevice device;
    zv::FakeHttp http;

    static std::unique_ptr<zv::Engine> MakeEngine(const std::string& prefsPath) {
        auto e = std::make_unique<zv::Engine>();
        e->SetPrefsPath(prefsPath);
        return e;
    }

    void SetUp() override { Wire(); }
    void TearDown() override {
        Modules = {};
        SaveLoadData::SetStore(nullptr);
        SaveLoadData::ResetKey();
    }

    /// Resets the record as a new process would and points it at this fixture's services.
    void Wire() {
        Modules = {};
        Modules.engine = engine.get();
        Modules.device = &device;
        Modules.http = &http;
        SaveLoadData::SetStore(nullptr);
        SaveLoadData::ResetKey();
    }

    /// The settings store.
    zv::Prefs& store() { return engine->prefs(); }
    /// A stored plain entry ("" when missing).
    std::string Plain(const std::string& key) { return store().GetString(key, ""); }
    /// A scrambled entry as the game reads it.
    std::string Read(const std::string& key) { return SaveLoadData::LoadData(key, true); }
};
