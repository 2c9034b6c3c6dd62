// Triggers: enter and exit once each, on both objects, even when a pick-up crosses the hero in one step.
#include <gtest/gtest.h>

#include "PhysicsFixture.h"

using namespace zv;
using namespace zv::test;

namespace {

int Count(const std::vector<PhysicsEvent>& log, const std::string& kind, const std::string& other) {
    int n = 0;
    for (const auto& e : log)
        if (e.kind == kind && e.other == other) ++n;
    return n;
}

}  // namespace

TEST(Triggers, PickUpCrossingTheHeroInOneStepEntersAndExitsOnceOnBoth) {
    // Speeds from a slow pass (several steps inside) to the fastest track (crossed within one step).
    for (float speed : {0.3f, 2.0f, 12.0f}) {
        SCOPED_TRACE(speed);
        PhysicsScene s;
        GameObject* piece = s.AddPiece("coin", {0, 1, 0}, {0.5f, 0.5f, 0.5f}, 20.0f, true);
        std::vector<PhysicsEvent> coinLog;
        auto* coinRec = piece->FindChild("coin")->AddComponent<EventRecorder>();
        coinRec->log = &coinLog;
        for (int i = 0; i < static_cast<int>(60.0f / speed) + 2; ++i) s.Frame({{piece, {0, 0, -speed}}});
        EXPECT_EQ(Count(s.events, "tenter", "coin"), 1);
        EXPECT_EQ(Count(s.events, "texit", "coin"), 1);
        EXPECT_EQ(Count(coinLog, "tenter", "heroCollider"), 1);
        EXPECT_EQ(Count(coinLog, "texit", "heroCollider"), 1);
        EXPECT_EQ(Count(s.events, "enter", "coin"), 0) << "a trigger never pushes";
        EXPECT_NEAR(s.hero->transform.Position().z, 0.0f, 1e-6f);
    }
}

TEST(Triggers, CollectedPickUpHiddenInItsCallbackDoesNotComeBack) {
    struct HideOnTouch : ComponentT<HideOnTouch> {
        void OnTriggerEnter(Collider&) override { gameObject().SetActive(false); }
    };
    PhysicsScene s;
    GameObject* piece = s.AddPiece("coin", {0, 1, 0}, {0.5f, 0.5f, 0.5f}, 3.0f, true);
    piece->FindChild("coin")->AddComponent<HideOnTouch>();
    for (int i = 0; i < 10; ++i) s.Frame({{piece, {0, 0, -1.0f}}});
    EXPECT_EQ(Count(s.events, "tenter", "coin"), 1);
    EXPECT_EQ(Count(s.events, "texit", "coin"), 1) << "the hidden pick-up leaves the hero once";
    EXPECT_FALSE(piece->FindChild("coin")->activeInHierarchy());
}

TEST(Triggers, KinematicHeroStillCollectsButTrackPiecesDoNotTriggerEachOther) {
    PhysicsScene s;
    s.Frame();  // dynamic once: it keeps seeing triggers while a script lifts it
    s.body->SetKinematic(true);
    GameObject* coin = s.AddPiece("coin", {0, 1, 0}, {0.5f, 0.5f, 0.5f}, 6.0f, true);
    GameObject* other = s.AddPiece("block", {0, 1, 0}, {3, 3, 3}, 6.0f);  // overlaps the coin: both kinematic
    std::vector<PhysicsEvent> coinLog;
    coin->FindChild("coin")->AddComponent<EventRecorder>()->log = &coinLog;
    for (int i = 0; i < 4; ++i) s.Frame({{coin, {0, 0, -3.0f}}});
    EXPECT_EQ(Count(s.events, "tenter", "coin"), 1);
    EXPECT_EQ(Count(coinLog, "tenter", "block"), 0);
    (void)other;
}

TEST(Triggers, HeroTriggerFieldSeesStaticColliders) {
    // A trigger on the body (a pick-up field) reports the colliders it sweeps over; solid touches stay apart.
    PhysicsScene s;
    GameObject* field = s.engine.CreateObject("field", s.hero);
    auto* box = field->AddComponent<BoxCollider>();
    box->SetSize({3, 1, 3});
    box->SetCenter({0, 3, 0});
    box->isTrigger = true;
    GameObject* piece = s.AddPiece("crate", {0, 3, 0}, {1, 1, 1}, 10.0f);
    for (int i = 0; i < 10; ++i) s.Frame({{piece, {0, 0, -2.0f}}});
    EXPECT_EQ(Count(s.events, "tenter", "crate"), 1);
    EXPECT_EQ(Count(s.events, "texit", "crate"), 1);
    EXPECT_EQ(Count(s.events, "enter", "crate"), 0);
}
