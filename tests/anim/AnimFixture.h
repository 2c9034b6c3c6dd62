#pragma once
// Helpers for the animation tests: a model with two parts and clips built in code.
#include <gtest/gtest.h>

#include <memory>

#include "engine/anim/AnimSystem.h"
#include "engine/anim/AnimationClip.h"
#include "engine/core/Engine.h"

namespace zv::test {

/// A clip moving part "arm" along x from 0 to `to` over `length` seconds, with events at the given times.
inline std::shared_ptr<AnimationClip> MoveClip(const std::string& name, float length, float to,
                                               std::vector<float> eventTimes = {},
                                               WrapMode wrap = WrapMode::Once) {
    auto c = std::make_shared<AnimationClip>();
    c->name = name;
    c->length = length;
    c->wrapMode = wrap;
    PartTrack t;
    t.path = "arm";
    t.position = {{0.0f, {0, 0, 0}}, {length, {to, 0, 0}}};
    c->tracks.push_back(t);
    for (float e : eventTimes) c->events.push_back(AnimationEvent{e, "Hit", name, e, 0});
    return c;
}

struct AnimFixture : ::testing::Test {
    Engine engine;
    GameObject* model = nullptr;
    GameObject* arm = nullptr;
    void SetUp() override {
        model = engine.CreateObject("hero");
        GameObject* body = engine.CreateObject("body", model);
        arm = engine.CreateObject("arm", body);
    }
    /// Runs frames of dt seconds.
    void Run(int frames, float dt = 0.1f) {
        for (int i = 0; i < frames; ++i) engine.Step(dt);
    }
    float ArmX() const { return arm->transform.LocalPosition().x; }
};

}  // namespace zv::test
