// The pilot's reading of a segment: every box it hands out is the collider's bounds as they are now,
// however the collider got near the pilot's window (the segment sliding, the obstacle moving or growing
// on its segment, the segment turning), and a collider far away is not read from the scene every frame,
// nor a near one whose placement on its sliding segment stays put.
#include <gtest/gtest.h>

#include <cstring>

#include "autopilot/TrackScan.h"
#include "engine/core/Engine.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/RampCollider.h"
#include "world/BarrierInformation.h"
#include "world/ItemInformation.h"

namespace {

// A segment with one obstacle under a holder part, far beyond the pilot's window.
struct Track {
    zv::Engine engine;
    zv::GameObject* segment = nullptr;
    zv::GameObject* holder = nullptr;  // a part of the segment the obstacle hangs under
    zv::GameObject* obstacle = nullptr;
    zv::BoxCollider* box = nullptr;
    TrackScan scan;
    std::vector<TrackBox> boxes;
    std::vector<glm::vec3> items;

    Track() {
        segment = engine.CreateObject("Segment");
        holder = engine.CreateObject("Obstacles", segment);
        obstacle = engine.CreateObject("Barrier", holder);
        obstacle->AddComponent<BarrierInformation>();
        box = obstacle->AddComponent<zv::BoxCollider>();
        obstacle->transform.SetLocalPosition({0.0f, 0.5f, 150.0f});  // far beyond the window
        engine.Step(0.02f);
    }
    // Reads the segment; true when the obstacle is handed out, with exactly its bounds now.
    bool Seen() {
        boxes.clear();
        items.clear();
        scan.ReadBoxes(*segment, boxes);
        scan.ReadItems(*segment, items);
        const zv::Bounds b = box->bounds();
        for (const TrackBox& t : boxes)  // to the bit, the sign of a zero too
            if (!std::memcmp(&t.min, &b.min, sizeof b.min) && !std::memcmp(&t.max, &b.max, sizeof b.max) &&
                !t.ramp)
                return true;
        return false;
    }
    // Reads a few frames far away, so the obstacle's place is remembered.
    void Settle() {
        for (int i = 0; i < 3; ++i) EXPECT_FALSE(Seen());
    }
};

TEST(TrackScan, AFarObstacleIsNotReadEveryFrameAndShowsOnceTheSegmentSlidesIn) {
    Track t;
    t.Settle();
    const long read = t.scan.BoundsRead();
    for (int i = 0; i < 20; ++i) EXPECT_FALSE(t.Seen());
    EXPECT_EQ(t.scan.BoundsRead(), read);  // known to lie far ahead
    // The segment slides towards the hero a frame at a time, as the track moves it.
    int frames = 0;
    while (!t.Seen() && frames < 400) {
        glm::vec3 p = t.segment->transform.Position();
        p.z -= 0.37f;
        t.segment->transform.SetPosition(p);
        ++frames;
    }
    EXPECT_NEAR(t.box->bounds().min.z, 90.0f, 0.4f);  // seen the frame it reached the window
    // And it leaves the window behind the hero.
    while (t.Seen())
        t.segment->transform.SetPosition(t.segment->transform.Position() - glm::vec3(0, 0, 0.37f));
    EXPECT_NEAR(t.box->bounds().max.z, -3.0f, 0.4f);
}

TEST(TrackScan, AnObstacleMovedResizedOrTurnedOnItsStillSegmentIsSeenAtOnce) {
    struct Case {
        const char* what;
        void (*change)(Track&);
    };
    const Case cases[] = {
        {"moved on the segment",
         [](Track& s) {
             s.obstacle->transform.SetLocalPosition({0, 0.5f, 20});
         }},
        {"its holder moved",
         [](Track& s) {
             s.holder->transform.SetLocalPosition({0, 0, -130});
         }},
        {"grown",
         [](Track& s) {
             s.box->SetSize({1, 1, 150});
         }},
        {"shifted shape",
         [](Track& s) {
             s.box->SetCenter({0, 0, -120});
         }},
        {"segment turned",
         [](Track& s) {
             s.segment->transform.SetLocalEulerAngles({0, 90, 0});
         }},
        {"segment scaled down",
         [](Track& s) {
             s.segment->transform.SetLocalScale({1, 1, 0.2f});
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Track fresh;
        fresh.Settle();
        c.change(fresh);
        EXPECT_TRUE(fresh.Seen());
    }
}

TEST(TrackScan, ANearObstacleOnASlidingSegmentIsItsBoundsEveryFrameAndSeenAtOnceWhenMovedOnIt) {
    struct Case {
        const char* what;
        void (*change)(Track&);
    };
    const Case cases[] = {
        {"nothing changed", [](Track&) {}},
        {"moved on the segment",
         [](Track& s) {
             s.obstacle->transform.SetLocalPosition({1.5f, 0.5f, 24});
         }},
        {"its holder moved",
         [](Track& s) {
             s.holder->transform.SetLocalPosition({0.3f, 0, -4});
         }},
        {"its holder turned",
         [](Track& s) {
             s.holder->transform.SetLocalEulerAngles({0, 10, 0});
         }},
        {"its holder scaled",
         [](Track& s) {
             s.holder->transform.SetLocalScale({1, 1, 0.8f});
         }},
        {"grown",
         [](Track& s) {
             s.box->SetSize({2, 1, 3});
         }},
        {"shifted shape",
         [](Track& s) {
             s.box->SetCenter({0.5f, 0, 2});
         }},
        {"hung one part lower",
         [](Track& s) {
             zv::GameObject* lower = s.engine.CreateObject("Lower", s.holder);
             lower->transform.SetLocalPosition({0, 0, 3});
             s.obstacle->SetParent(lower, false);
         }},
        {"hung straight on the segment", [](Track& s) { s.obstacle->SetParent(s.segment, false); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Track t;
        // A turned, stretched and mirrored holder under a segment that lies under the track's root.
        zv::GameObject* root = t.engine.CreateObject("Track");
        root->transform.SetLocalPosition({0.25f, -0.1f, 3.3f});
        t.segment->SetParent(root, false);
        t.segment->transform.SetLocalPosition({0.0f, 0.0f, 2.0f});
        t.holder->transform.SetLocalEulerAngles({0, 30, 0});
        t.holder->transform.SetLocalScale({-1.2f, 1, 1.5f});
        t.obstacle->transform.SetLocalPosition({1, 0.5f, 20});
        t.engine.Step(0.02f);
        const long before = t.scan.BoundsRead();
        // The segment slides towards the hero past the world's origin; the obstacle stays in the window.
        for (int frame = 0; frame < 40; ++frame) {
            if (frame == 20) c.change(t);
            t.segment->transform.SetLocalPosition(t.segment->transform.LocalPosition() -
                                                  glm::vec3(0.01f, 0, 0.37f));
            ASSERT_TRUE(t.Seen()) << "frame " << frame;
        }
        // Read from the scene when first met, when its signs turned and once it was moved on the segment.
        EXPECT_LE(t.scan.BoundsRead() - before, 6);
    }
}

TEST(TrackScan, AnObstacleBesideTheLanesLookedAtIsLeftOutUntilTheyReachIt) {
    Track t;
    t.scan.xReach = 8.0f;
    t.obstacle->transform.SetLocalPosition({30, 0.5f, 20});
    t.Settle();
    const long read = t.scan.BoundsRead();
    EXPECT_FALSE(t.Seen());
    EXPECT_EQ(t.scan.BoundsRead(), read);
    t.scan.xReach = 30.0f;  // a pick-up out there widens the look
    EXPECT_TRUE(t.Seen());
    t.scan.xReach = 8.0f;
    t.Settle();
    t.obstacle->transform.SetLocalPosition({5, 0.5f, 20});  // into a lane
    EXPECT_TRUE(t.Seen());
}

TEST(TrackScan, OnlyActiveObstaclesRampsAndPickUpsAreHandedOut) {
    Track t;
    t.obstacle->transform.SetLocalPosition({0, 0.5f, 30});
    zv::GameObject* ramp = t.engine.CreateObject("Ramp", t.segment);
    ramp->AddComponent<zv::RampCollider>();
    ramp->transform.SetLocalPosition({2, 0, 40});
    t.engine.CreateObject("Scenery", t.segment)->AddComponent<zv::BoxCollider>();  // no barrier: left out
    zv::GameObject* magnet = t.engine.CreateObject("Magnet", t.segment);
    magnet->AddComponent<ItemInformation>()->typeItem = TypeItems::magnet;
    magnet->transform.SetLocalPosition({1, 1, 10});
    zv::GameObject* coin = t.engine.CreateObject("Coin", t.segment);
    coin->AddComponent<ItemInformation>()->typeItem = TypeItems::coin;
    coin->transform.SetLocalPosition({0, 1, 10});
    t.engine.Step(0.02f);
    EXPECT_TRUE(t.Seen());
    ASSERT_EQ(t.boxes.size(), 2u);
    EXPECT_TRUE(t.boxes[1].ramp);
    ASSERT_EQ(t.items.size(), 1u);
    EXPECT_EQ(t.items[0], glm::vec3(1, 1, 10));
    // Switched off, the obstacle is passed over; back on, it is seen again.
    t.obstacle->SetActive(false);
    EXPECT_FALSE(t.Seen());
    EXPECT_EQ(t.boxes.size(), 1u);
    t.obstacle->SetActive(true);
    EXPECT_TRUE(t.Seen());
    // Moved on the segment while switched off (and looked over meanwhile): seen at its new place.
    t.obstacle->SetActive(false);
    EXPECT_FALSE(t.Seen());
    t.obstacle->transform.SetLocalPosition({0, 0.5f, 25});
    EXPECT_FALSE(t.Seen());
    EXPECT_FALSE(t.Seen());
    t.obstacle->SetActive(true);
    EXPECT_TRUE(t.Seen());
}

TEST(TrackScan, ASegmentGoneFromTheSceneMakesRoomForTheOthers) {
    Track t;
    t.obstacle->transform.SetLocalPosition({0, 0.5f, 30});
    EXPECT_TRUE(t.Seen());
    // Two more segments, each with a wall; the first one goes while the second is known.
    auto segmentWithWall = [&t](const char* name, float z) {
        zv::GameObject* s = t.engine.CreateObject(name);
        zv::GameObject* wall = t.engine.CreateObject("Wall", s);
        wall->AddComponent<BarrierInformation>();
        wall->AddComponent<zv::BoxCollider>()->SetSize({3, 3, 3});
        wall->transform.SetLocalPosition({0, 0, z});
        return s;
    };
    zv::GameObject* second = segmentWithWall("Second", 12);
    t.engine.Step(0.02f);
    auto wallsOf = [&t](zv::GameObject* s) {
        t.boxes.clear();
        t.scan.ReadBoxes(*s, t.boxes);
        return t.boxes;
    };
    ASSERT_EQ(wallsOf(second).size(), 1u);
    t.engine.Destroy(t.segment);
    zv::GameObject* third = segmentWithWall("Third", 40);
    t.engine.Step(0.02f);
    const std::vector<TrackBox> walls3 = wallsOf(third);
    ASSERT_EQ(walls3.size(), 1u);
    EXPECT_EQ(walls3[0].min.z, 38.5f);
    const std::vector<TrackBox> walls2 = wallsOf(second);
    ASSERT_EQ(walls2.size(), 1u);
    EXPECT_EQ(walls2[0].min.z, 10.5f);
}

}  // namespace
