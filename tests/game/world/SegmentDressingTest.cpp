// A district's dressing on its segments: copies every so many units over the whole length (none beyond
// it), single pieces where they are put, stretched pieces scaled to the segment's length, turned ones
// turned; segments of another district carry none of it. The pieces are worn only while a segment is
// shown: a segment placed again takes back those of segments gone from the track. The pieces are made at
// loading.
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/Engine.h"
#include "engine/scene/GameObject.h"
#include "world/CreatePoolTerrains.h"
#include "world/DressingPool.h"
#include "world/SegmentFactory.h"
#include "world/TerrainInformation.h"

namespace {

std::vector<const zv::GameObject*> Pieces(const zv::GameObject& segment, const std::string& model) {
    std::vector<const zv::GameObject*> out;
    if (const zv::GameObject* side = segment.FindChild("TwoSide"))
        for (size_t i = 0; i < side->ChildCount(); ++i)
            if (side->Child(i)->name == model) out.push_back(side->Child(i));
    return out;
}

TEST(SegmentDressing, CopiesCoverEachSegmentOfItsDistrictOnly) {
    TrackContent c = TrackContent::Fallback();
    ASSERT_GE(c.templates.size(), 1u);
    c.templates.resize(1);
    c.templates[0].length = 40.0f;
    c.templates.push_back(c.templates[0]);
    c.templates[1].code = "LONG";
    c.templates[1].length = 50.0f;
    c.templates.push_back(c.templates[0]);
    c.templates[2].code = "NONE";
    SceneSequence& district = c.scenes[0];
    district.sequence = {c.templates[0].code, c.templates[1].code};
    for (size_t i = 1; i < c.scenes.size(); ++i) c.scenes[i].sequence.clear();
    district.dressing = {{"lamp", {-9.0f, 0.5f, -10.0f}, 0.0f, 20.0f, 0.0f},
                         {"platform", {9.0f, 0.0f, 0.0f}, 180.0f, 0.0f, 40.0f},
                         {"shed", {-40.0f, 0.0f, 3.0f}, 0.0f, 0.0f, 0.0f}};
    zv::Engine engine;
    SegmentFactory factory(engine, c);
    zv::GameObject* pool = engine.CreateObject("Pool");
    auto* p = pool->AddComponent<CreatePoolTerrains>();
    factory.FillPool(*p, *engine.CreateObject("Templates", pool));
    p->BuildAll();
    ASSERT_EQ(p->listUseTerrain[0].listTerrain.size(), 2u);
    // The segments as the track places them: shown, then re-armed.
    auto place = [](zv::GameObject& seg) {
        seg.SetActive(true);
        seg.GetComponent<TerrainInformation>()->Restart(false);
    };
    // The pieces both segments wear when shown together are made at loading, none during a run.
    ASSERT_NE(pool->GetComponent<DressingPool>(), nullptr);
    EXPECT_EQ(pool->GetComponent<DressingPool>()->Made(), 10);
    for (auto& seg : p->listUseTerrain[0].listTerrain) {
        EXPECT_TRUE(Pieces(*seg, "lamp").empty()) << "dressed before it is shown";
        place(*seg);
    }
    struct Case {
        size_t segment;
        std::vector<float> lampZ;
        float platformScale;
    } cases[] = {{0, {-10.0f, 10.0f}, 1.0f}, {1, {-10.0f, 10.0f}, 1.25f}};
    for (const Case& k : cases) {
        const zv::GameObject& seg = *p->listUseTerrain[0].listTerrain[k.segment].Get();
        const auto lamps = Pieces(seg, "lamp");
        ASSERT_EQ(lamps.size(), k.lampZ.size()) << k.segment;
        for (size_t i = 0; i < lamps.size(); ++i) {
            EXPECT_FLOAT_EQ(lamps[i]->transform.LocalPosition().z, k.lampZ[i]);
            EXPECT_FLOAT_EQ(lamps[i]->transform.LocalPosition().y, 0.5f);
        }
        const auto platform = Pieces(seg, "platform");
        ASSERT_EQ(platform.size(), 1u);
        EXPECT_FLOAT_EQ(platform[0]->transform.LocalScale().z, k.platformScale);
        EXPECT_NEAR(std::abs(platform[0]->transform.LocalEulerAngles().y), 180.0f, 0.01f);
        const auto shed = Pieces(seg, "shed");
        ASSERT_EQ(shed.size(), 1u);
        EXPECT_FLOAT_EQ(shed[0]->transform.LocalPosition().z, 3.0f);
    }
    // A segment no district uses is not dressed.
    for (size_t i = 2; i < p->listTypeTerrain.size(); ++i)
        EXPECT_TRUE(Pieces(*p->listTypeTerrain[i].Get(), "lamp").empty()) << i;

    // Both shown: 2 x (a ground model, 2 lamps, a platform, a shed). The first leaves the track; placing
    // it again (a loop of the scene) takes its pieces back and puts them on again without building new
    // ones.
    auto* dressing = pool->GetComponent<DressingPool>();
    ASSERT_NE(dressing, nullptr);
    EXPECT_EQ(dressing->Made(), 10);
    zv::GameObject& first = *p->listUseTerrain[0].listTerrain[0].Get();
    zv::GameObject& second = *p->listUseTerrain[0].listTerrain[1].Get();
    first.SetActive(false);
    second.SetActive(false);
    place(second);
    EXPECT_TRUE(Pieces(first, "lamp").empty()) << "a hidden segment gave its pieces back";
    EXPECT_EQ(Pieces(second, "lamp").size(), 2u);
    place(first);
    EXPECT_EQ(Pieces(first, "lamp").size(), 2u);
    EXPECT_EQ(Pieces(first, "platform").size(), 1u);
    EXPECT_FLOAT_EQ(Pieces(first, "platform")[0]->transform.LocalScale().z, 1.0f);
    const zv::GameObject* ground = first.FindChild("Ground/GroundModel");
    ASSERT_NE(ground, nullptr);
    EXPECT_FLOAT_EQ(ground->transform.LocalScale().z, 40.0f / 30.0f);
    EXPECT_EQ(dressing->Made(), 10);

    // With nothing ever drawn a segment placed anew wears nothing, and pieces still come back.
    engine.viewless = true;
    first.SetActive(false);
    place(second);
    place(first);
    EXPECT_TRUE(Pieces(first, "lamp").empty()) << "dressed with no picture to show it";
    EXPECT_EQ(Pieces(second, "lamp").size(), 2u) << "a shown segment keeps what it wears";
    engine.viewless = false;
    first.SetActive(false);
    place(first);
    EXPECT_EQ(Pieces(first, "lamp").size(), 2u);
    EXPECT_EQ(dressing->Made(), 10);
}

}  // namespace
