// Loading and checking the track content: the good fixture, every broken fixture (each error names the
// file and the entry), and the content we ship.
#include <gtest/gtest.h>

#include <functional>
#include <set>

#include "engine/core/Engine.h"
#include "engine/gfx/MeshRenderer.h"
#include "engine/gfx/ModelLoader.h"
#include "engine/util/Log.h"
#include "world/CreatePoolTerrains.h"
#include "world/SegmentFactory.h"
#include "world/TerrainInformation.h"
#include "world/TrackContentLoader.h"

namespace {

// Loads track content from fixture folders and from the shipped folder, and checks both the parsed
// result and the error texts. Broken input is made in two ways: as a folder on disk passed to
// Load, or as a copy of the built-in track with one property spoiled and passed to Validate. Later
// tests go past parsing and build segments, models and a terrain pool from the shipped content, so
// a name that parses but cannot be built also fails. The helpers here give the fixture path,
// search the error list and print it on failure.
std::string Fixture(const std::string& name) {
    return std::string(ZV_TEST_DATA_DIR) + "/" + name;
}

// Both texts must be in the same message. An error naming the right file and a different one
// naming the right entry do not count as a match.
bool AnyContains(const std::vector<std::string>& errors, const std::string& a, const std::string& b) {
    for (const auto& e : errors)
        if (e.find(a) != std::string::npos && e.find(b) != std::string::npos) return true;
    return false;
}

std::string Joined(const std::vector<std::string>& errors) {
    std::string s;
    for (const auto& e : errors) s += e + "\n";
    return s;
}

}  // namespace

TEST(TrackContentLoader, ReadsTheGoodFixture) {
    TrackContent c;
    std::vector<std::string> errors;
    ASSERT_TRUE(TrackContentLoader::Load(Fixture("good"), c, errors)) << Joined(errors);
    ASSERT_EQ(c.templates.size(), 3u);
    ASSERT_EQ(c.scenes.size(), 3u);
    // NormalScenes and BonusScenes return indices into c.scenes, not scenes. The extra parentheses
    // keep the macro from splitting the braced list at its comma.
    EXPECT_EQ(c.NormalScenes(), (std::vector<int>{0, 1}));
    EXPECT_EQ(c.BonusScenes(), (std::vector<int>{2}));
    EXPECT_EQ(c.TotalEntries(), 19);
    const SegmentTemplate* b = c.FindTemplate("B");
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(b->alternatives, std::vector<std::string>{"C"});
    EXPECT_EQ(b->percentRan, 50);
    const SegmentTemplate* a = c.FindTemplate("A");
    // The count is asserted before indexing, and `other` before it is followed, so a wrong fixture
    // ends the test instead of reading something that is not there.
    ASSERT_EQ(a->placements.size(), 1u);
    EXPECT_EQ(a->placements[0].position, glm::vec3(-5.0f, 0.0f, 5.0f));
    ASSERT_TRUE(a->placements[0].other);
    EXPECT_EQ(a->placements[0].other->kind, PlacementSpec::Kind::coins);
    EXPECT_EQ(a->placements[0].other->count, 3);
    EXPECT_FALSE(c.FindTemplate("C")->supportMenu);
    EXPECT_FLOAT_EQ(c.FindObstacle("train")->speedMove, -0.5f);
    EXPECT_EQ(c.FindObstacle("train")->colliders[0].typeFalling, 0);
}

TEST(TrackContentLoader, BrokenFixturesNameFileAndEntry) {
    struct Case {
        const char* dir;
        const char* file;
        const char* entry;
    } cases[] = {
        {"missing_template", "scenes.json", "scene south: entry 2 \"Z9\" has no template"},
        {"empty_sequence", "scenes.json", "scene north: the sequence is empty"},
        {"no_controller", "segments_a.json", "segment B content[1]: unknown obstacle kind \"spaceship\""},
        {"no_kind", "segments_a.json", "segment C content[2]: needs exactly one of"},
        {"cycle", "segments_a.json", "alternatives form a cycle"},
        {"single_normal", "scenes", "at least two normal scenes"},
        {"short_bonus", "scenes.json", "scene road: a bonus sequence needs at least 5 entries, it has 3"},
        {"bad_json", "segments_a.json", "not a JSON object"},
        {"wrong_type", "segments_a.json", "segment A: \"length\" must be a number"},
        {"does_not_exist", "kinds.json", "cannot be read"},
        {"no_lane_bounds", "kinds.json", "laneBounds: missing"},
    };
    // Content and error list are new for each folder, so a message from one fixture cannot satisfy
    // the next. The checks are EXPECT, so one failing fixture does not hide the rest.
    for (const auto& k : cases) {
        TrackContent c;
        std::vector<std::string> errors;
        EXPECT_FALSE(TrackContentLoader::Load(Fixture(k.dir), c, errors)) << k.dir;
        EXPECT_TRUE(AnyContains(errors, k.file, k.entry)) << k.dir << ":\n" << Joined(errors);
    }
}

TEST(TrackContentLoader, LaneBoundsMustStopASwipeOutOfAnOuterLane) {
    struct Case {
        const char* what;
        // Changes one property of a valid track. The error must then name the side given in the
        // last field.
        std::function<void(TrackContent&)> spoil;
        const char* side;
    } cases[] = {
        {"unknown kind", [](TrackContent& c) { c.laneBounds.left = "nothing"; }, "laneBounds.left"},
        {"too close to the lane", [](TrackContent& c) { c.laneBounds.rightX = 5.8f; }, "laneBounds.right"},
        {"beyond the world's edge", [](TrackContent& c) { c.laneBounds.leftX = -11.0f; }, "laneBounds.left"},
        {"low enough to jump over",
         [](TrackContent& c) {
             // FindObstacle returns a const pointer, but c itself is a mutable copy, so casting
             // const away to edit it is allowed. Centre 2.5 with height 5 makes the wall span 0 to
             // 5, which counts as low enough to jump over.
             ColliderSpec& s = const_cast<ObstacleKind*>(c.FindObstacle("edgeLeft"))->colliders[0];
             s.center.y = 2.5f, s.size.y = 5.0f;
         },
         "laneBounds.left"},
        {"cleared at save-me",
         [](TrackContent& c) {
             const_cast<ObstacleKind*>(c.FindObstacle("edgeRight"))->colliders[0].neverDestroy = false;
         },
         "laneBounds.right"},
        {"not a wall on its side", [](TrackContent& c) { c.laneBounds.left = "edgeRight"; },
         "laneBounds.left"},
        {"moving",
         [](TrackContent& c) { const_cast<ObstacleKind*>(c.FindObstacle("edgeLeft"))->speedMove = 0.5f; },
         "laneBounds.left"},
    };
    std::vector<std::string> errors;
    // The unspoiled track has to pass first; otherwise the failures below could come from
    // something other than the spoiled property.
    ASSERT_TRUE(TrackContentLoader::Validate(TrackContent::Fallback(), errors)) << Joined(errors);
    for (const Case& k : cases) {
        // A new copy per case keeps the spoilings from adding up.
        TrackContent c = TrackContent::Fallback();
        k.spoil(c);
        errors.clear();
        EXPECT_FALSE(TrackContentLoader::Validate(c, errors)) << k.what;
        // The content never came from a file here, yet Validate still reports lane bound problems
        // under kinds.json.
        EXPECT_TRUE(AnyContains(errors, "kinds.json", k.side)) << k.what << ":\n" << Joined(errors);
    }
}

TEST(TrackContentLoader, EverySegmentCarriesTheLaneBoundsOverItsWholeLength) {
    TrackContent c;
    std::vector<std::string> errors;
    ASSERT_TRUE(TrackContentLoader::Load(TrackContentLoader::DefaultDir(), c, errors)) << Joined(errors);
    zv::Engine engine;
    SegmentFactory factory(engine, c);
    zv::GameObject* parent = engine.CreateObject("Templates");
    for (const SegmentTemplate& t : c.templates) {
        zv::GameObject* seg = factory.BuildTemplate(t, *parent);
        for (const char* name : {"edgeLeft", "edgeRight"}) {
            const zv::GameObject* wall = seg->FindChild(name);
            ASSERT_NE(wall, nullptr) << t.code << " " << name;
            // The wall kind has one fixed length and is stretched along z to fit. A kind 10 long
            // on a segment 30 long, for example, needs a z scale of 3. Position zero then keeps
            // the wall on the segment's origin.
            const float length = c.FindObstacle(name)->length * wall->transform.LocalScale().z;
            EXPECT_FLOAT_EQ(length, t.length) << t.code << " " << name;
            EXPECT_FLOAT_EQ(wall->transform.LocalPosition().z, 0.0f) << t.code;
        }
    }
}

TEST(TrackContentLoader, BrokenContentFallsBackToThePlainTrackWithALogLine) {
    std::vector<std::string> lines;
    zv::Log::SetSink([&](zv::LogLevel, const std::string& l) { lines.push_back(l); });
    TrackContent c = TrackContentLoader::LoadOrFallback(Fixture("cycle"));
    // The sink holds a reference to the local `lines`, so it is removed before that vector goes
    // out of scope.
    zv::Log::SetSink(nullptr);
    std::vector<std::string> errors;
    // What comes back must itself pass validation: the fallback replaces the broken content as a
    // whole.
    EXPECT_TRUE(TrackContentLoader::Validate(c, errors)) << Joined(errors);
    EXPECT_EQ(c.NormalScenes().size(), 2u);
    EXPECT_TRUE(AnyContains(lines, "segments_a.json", "cycle"));
    EXPECT_TRUE(AnyContains(lines, "broken", "built-in"));
}

TEST(TrackContentLoader, ShippedTrackIsCompleteAndAsksForEveryMove) {
    TrackContent c;
    std::vector<std::string> errors;
    ASSERT_TRUE(TrackContentLoader::Load(TrackContentLoader::DefaultDir(), c, errors)) << Joined(errors);
    EXPECT_GE(c.NormalScenes().size(), 3u);
    EXPECT_GE(c.BonusScenes().size(), 1u);
    EXPECT_GE(c.templates.size(), 30u);
    for (const auto& t : c.templates) EXPECT_GE(t.length, 30.0f) << t.code;
    for (const auto& s : c.scenes) {
        EXPECT_GE(s.sequence.size(), 20u) << s.name;
        // Four shown segments reach past 100 units ahead wherever the window starts.
        const size_t n = s.sequence.size();
        // The sequence is treated as a ring: with 20 entries, a window starting at 18 takes 18,
        // 19, 0 and 1. Four segments of the minimum length 30 give 120, just above the 115 asked
        // for, so shortening segments or showing fewer of them can break this.
        for (size_t i = 0; i < n; ++i) {
            float len = 0;
            for (size_t k = 0; k < 4; ++k) len += c.FindTemplate(s.sequence[(i + k) % n])->length;
            EXPECT_GT(len, 100.0f + 15.0f) << s.name << " at " << i;
        }
        if (!s.bonus) {
            // The first segment of a scene that is not a bonus scene must be usable behind the
            // menu.
            EXPECT_TRUE(c.FindTemplate(s.sequence[0])->supportMenu) << s.name;
        }
    }
    // Every move is asked for somewhere: jump, roll, lane change, roofs by ramps, tunnels, walls, slow-downs.
    std::set<int> barrierTypes;
    // Gathered over all obstacle kinds, so these flags show that a suitable kind is defined.
    // Whether pieces are really placed is checked further down through `used`.
    bool ramp = false, wall = false, roll = false, moving = false;
    for (const auto& k : c.obstacleKinds) {
        if (k.speedMove < 0) moving = true;
        for (const auto& col : k.colliders) {
            barrierTypes.insert(col.typeBarrier);
            ramp |= col.ramp;
            wall |= col.supportSkis && (col.isWallLeft || col.isWallRight);
            // A collider asks for a roll when its underside is above 1.5. With centre 2.5 and
            // height 1 the underside is at 2.0 and counts; with height 3 it is at 1.0 and does
            // not.
            roll |= col.center.y - 0.5f * col.size.y > 1.5f;
        }
    }
    EXPECT_TRUE(ramp && wall && roll && moving);
    EXPECT_TRUE(barrierTypes.count(3)) << "a slow-down obstacle";
    std::set<std::string> used;
    bool alternatives = false;
    // A std::function rather than a plain lambda because it calls itself: a placement can hold
    // another in `other`, and names found down that chain count as used too.
    std::function<void(const PlacementSpec&)> note = [&](const PlacementSpec& p) {
        used.insert(p.name);
        if (p.other) note(*p.other);
    };
    for (const auto& t : c.templates) {
        for (const auto& p : t.placements) note(p);
        // Alternatives with a percentage of zero are not counted, since chance would not pick
        // them.
        alternatives |= !t.alternatives.empty() && t.percentRan > 0;
    }
    EXPECT_TRUE(alternatives);
    for (const char* k : {"barrierLow", "barHigh", "block", "train", "trainRamp", "wagonMoving", "tunnel",
                          "sideWallLeft", "slowBump", "coin", "key", "mysteryBox", "startTunner", "endTunner",
                          "magnet", "jetpack", "sneaker"})
        EXPECT_TRUE(used.count(k)) << k;
}

TEST(TrackContentLoader, EveryModelTheTrackUsesLoadsAndBuilds) {
    TrackContent c;
    std::vector<std::string> errors;
    ASSERT_TRUE(TrackContentLoader::Load(TrackContentLoader::DefaultDir(), c, errors));
    const std::string dir = std::string(ZV_CONTENT_DIR) + "/models";
    zv::Engine engine;
    auto hook = SegmentFactory::ContentModels(engine, dir);
    zv::GameObject* parent = engine.CreateObject("Parent");
    const auto names = SegmentFactory::ModelNames(c);
    EXPECT_GE(names.size(), 30u);
    for (const auto& n : names) {
        // The file is loaded directly first, so a missing or unreadable model is told apart from a
        // failure of the hook that builds it under the parent.
        auto model = zv::ModelLoader::LoadFile(dir + "/" + n + ".json");
        ASSERT_TRUE(model.has_value()) << n;
        EXPECT_GE(model->MeshCount(), 2) << n << " is more than one box";
        EXPECT_NE(hook(n, *parent), nullptr) << n;
    }
}

TEST(TrackContentLoader, DistrictsTintTheirGround) {
    TrackContent c = TrackContentLoader::LoadOrFallback(TrackContentLoader::DefaultDir());
    zv::Engine engine;
    SegmentFactory factory(engine, c,
                           SegmentFactory::ContentModels(engine, std::string(ZV_CONTENT_DIR) + "/models"));
    zv::GameObject* root = engine.CreateObject("Pool");
    auto* pool = root->AddComponent<CreatePoolTerrains>();
    factory.FillPool(*pool, *root);
    pool->BuildAll();
    // The number picks both the pool's terrain list and the scene in the content, so the two must
    // be in the same order.
    for (const auto& [code, scene] : {std::pair<const char*, int>{"RY01", 0}, {"HB01", 1}, {"CC01", 2}}) {
        // The ground model a segment of the district wears once the track shows it.
        zv::GameObject* seg = nullptr;
        // Empty handles are skipped before their component is read. If the code occurs more than
        // once, the last instance found is the one tested.
        for (auto& s : pool->listUseTerrain[static_cast<size_t>(scene)].listTerrain)
            if (s && s->GetComponent<TerrainInformation>()->codeTerrain == code) seg = s.Get();
        ASSERT_NE(seg, nullptr) << code;
        seg->SetActive(true);
        // The tint is checked after the segment has been activated and restarted, as when the
        // track shows it, not straight after the pool is built.
        seg->GetComponent<TerrainInformation>()->Restart(false);
        zv::GameObject* base = seg->FindDeep("Base");
        ASSERT_NE(base, nullptr) << code;
        EXPECT_EQ(base->GetComponent<zv::MeshRenderer>()->material.color, c.scenes[scene].groundColour)
            << code;
    }
}
