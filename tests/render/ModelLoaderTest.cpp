// Models as data: valid files build the right tree, every shipped model loads, and bad files name the
// file and the part at fault and build nothing.
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/Engine.h"
#include "engine/gfx/MeshRenderer.h"
#include "engine/gfx/ModelLoader.h"
#include "engine/util/Log.h"

namespace {

using namespace zv;

// Feeds model JSON to the loader, as inline strings and as the shipped content files, and checks
// what comes out on both sides of the boundary. Good input is followed from the parsed model into
// the object tree that Build makes in an Engine, down to materials, pivots and bones. Refused
// input has to give an empty result, and the table of bad files also checks the wording of the
// log. LogCapture stands in as the global log sink for as long as it lives, so it has to be
// created before the call whose messages are counted.
struct LogCapture {
    std::vector<std::string> lines;
    LogCapture() {
        // The sink keeps this object's address, so a capture must stay where it was constructed
        // until its destructor runs.
        Log::SetSink([this](LogLevel, const std::string& l) { lines.push_back(l); });
    }
    // Clears the sink instead of restoring an earlier one, so two captures must not overlap: the
    // end of the inner one would also cut off the outer.
    ~LogCapture() { Log::SetSink(nullptr); }
};

TEST(ModelLoader, BuildsPartsMeshesAndBones) {
    const char* text = R"({
      "name": "Thing",
      "parts": [
        { "name": "Base", "shape": "box", "position": [1, 2, 3], "rotation": [0, 90, 0], "scale": [2, 1, 1],
          "color": "#ff8000", "emissive": [0.1, 0.2, 0.3], "unlit": true,
          "parts": [ { "name": "Pivot", "parts": [ { "name": "Ball", "shape": "sphere", "transparent": true,
                                                      "color": [0, 0, 1, 0.5] } ] } ],
          "bones": [ { "name": "Hand", "position": [0, 1, 0] } ] }
      ] })";
    auto model = ModelLoader::Parse(text, "thing.json");
    ASSERT_TRUE(model.has_value());
    // Three parts give two meshes: Base and Ball have a shape, Pivot has none.
    EXPECT_EQ(model->MeshCount(), 2);
    Engine e;
    GameObject* root = ModelLoader::Build(e, *model);
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(root->name, "Thing");
    GameObject* base = root->FindChild("Base");
    ASSERT_NE(base, nullptr);
    auto* mr = base->GetComponent<MeshRenderer>();
    ASSERT_NE(mr, nullptr);
    EXPECT_EQ(mr->shape, MeshShape::Box);
    // Green is the hex pair 80, which is 128 of 255, or about 0.502 as a float.
    EXPECT_NEAR(mr->material.color.y, 128 / 255.0f, 1e-4f);
    EXPECT_TRUE(mr->material.unlit);
    EXPECT_NEAR(mr->material.emissive.z, 0.3f, 1e-5f);
    EXPECT_EQ(base->transform.LocalPosition(), glm::vec3(1, 2, 3));
    EXPECT_EQ(base->FindChild("Pivot")->GetComponent<MeshRenderer>(), nullptr);  // a pivot draws nothing
    GameObject* ball = root->FindDeep("Ball");
    ASSERT_NE(ball, nullptr);
    EXPECT_TRUE(ball->GetComponent<MeshRenderer>()->material.transparent);
    GameObject* hand = root->FindDeep("Hand");
    ASSERT_NE(hand, nullptr);
    EXPECT_EQ(hand->Parent(), base);
    // The bone sits one unit up in the part's space, which is turned and scaled with the part.
    glm::vec3 hp = hand->transform.Position();
    // Height is the part's 2 plus the bone's 1 times the y scale of 1. The quarter turn about y
    // and the doubled x scale leave it alone.
    EXPECT_NEAR(hp.y, 3.0f, 1e-4f);
}

TEST(ModelLoader, EveryShippedModelLoads) {
    int files = 0;
    for (const auto& entry : std::filesystem::directory_iterator(std::string(ZV_CONTENT_DIR) + "/models")) {
        if (entry.path().extension() != ".json") continue;
        ++files;
        auto model = ModelLoader::LoadFile(entry.path().string());
        ASSERT_TRUE(model.has_value()) << entry.path();
        EXPECT_GT(model->MeshCount(), 0) << entry.path();
    }
    // Without a minimum, an empty folder would pass, since the loop would then check nothing.
    EXPECT_GE(files, 4);
    Engine e;
    GameObject* hero = ModelLoader::Load(e, std::string(ZV_CONTENT_DIR) + "/models/hero.json");
    ASSERT_NE(hero, nullptr);
    for (const char* part : {"Head", "Torso", "ArmL", "ArmR", "LegL", "LegR", "HandR", "Back", "Feet"})
        EXPECT_NE(hero->FindDeep(part), nullptr) << part;
}

TEST(ModelLoader, BadFilesNameTheFileAndPartAndBuildNothing) {
    struct Case {
        const char* text;
        // Text the log line has to contain: a part's name, a parent/child path such as Body/Leg,
        // or a phrase of the message.
        const char* mustMention;
    };
    const Case cases[] = {
        {"not json at all", "not valid JSON"},
        {"[1, 2]", "JSON object"},
        {R"({"parts": [{"name": "a"}]})", "name"},
        {R"({"name": "m", "parts": []})", "parts"},
        {R"({"name": "m", "parts": [{"name": "Wheel", "shape": "donut"}]})", "Wheel"},
        {R"({"name": "m", "parts": [{"name": "Arm", "position": [1, 2]}]})", "Arm"},
        {R"({"name": "m", "parts": [{"name": "Arm", "scale": [1, "x", 1]}]})", "Arm"},
        {R"({"name": "m", "parts": [{"name": "Arm", "position": [1e30, 0, 0]}]})", "out of range"},
        {R"({"name": "m", "parts": [{"name": "Skin", "color": "#12"}]})", "Skin"},
        {R"({"name": "m", "parts": [{"name": "Skin", "color": [2, 0, 0]}]})", "0..1"},
        {R"({"name": "m", "parts": [{"name": "Lamp", "unlit": "yes"}]})", "Lamp"},
        {R"({"name": "m", "parts": [{"name": "Body", "parts": [{"name": "Leg", "shape": 3}]}]})", "Body/Leg"},
        {R"({"name": "m", "parts": [{"name": "A", "bones": [{"name": "H"}]}, {"name": "B", "bones": [{"name": "H"}]}]})",
         "defined twice"},
        {R"({"name": "m", "parts": [{"name": "a/b"}]})", "'/'"},
        {R"({"name": "m", "parts": [{"name": "Wall", "pattern": "tartan"}]})", "Wall"},
        {R"({"name": "m", "highlight": "yes", "parts": [{"name": "Body"}]})", "highlight"},
    };
    for (const Case& c : cases) {
        // A fresh capture for each case, gone at the end of the pass, so the count below covers
        // one parse only.
        LogCapture log;
        EXPECT_FALSE(ModelLoader::Parse(c.text, "broken.json").has_value()) << c.text;
        // Exactly one line per bad file. This has to be an ASSERT, because the checks after it
        // read lines[0].
        ASSERT_EQ(log.lines.size(), 1u) << c.text;
        EXPECT_NE(log.lines[0].find("broken.json"), std::string::npos) << log.lines[0];
        EXPECT_NE(log.lines[0].find(c.mustMention), std::string::npos) << log.lines[0];
    }
    LogCapture log;
    Engine e;
    EXPECT_EQ(ModelLoader::Load(e, "/nonexistent/model.json"), nullptr);
    EXPECT_EQ(log.lines.size(), 1u);
}

TEST(ModelLoader, PatternsAndHighlightReachTheMaterials) {
    auto model = ModelLoader::Parse(
        R"({"name": "m", "highlight": true, "parts": [{"name": "Wall", "shape": "box", "pattern": "brick",
             "parts": [{"name": "Glass", "shape": "box", "pattern": "windows"}]}]})",
        "patterned.json");
    ASSERT_TRUE(model.has_value());
    const ModelPart& wall = model->parts[0];
    EXPECT_EQ(wall.material.pattern, SurfacePattern::Brick);
    EXPECT_EQ(wall.parts[0].material.pattern, SurfacePattern::Windows);
    EXPECT_TRUE(wall.material.highlight);
    EXPECT_TRUE(wall.parts[0].material.highlight);  // the whole model
    // Two copies that differ in nothing but the pattern, so unequal hashes can only come from it.
    Material plain = wall.material, bricks = wall.material;
    plain.pattern = SurfacePattern::None;
    EXPECT_NE(plain.Hash(), bricks.Hash());  // a pattern is part of the look
}

TEST(ModelLoader, DeepNestingIsRefused) {
    std::string text = R"({"name": "m", "parts": [)";
    // Each pass opens an object and its parts array, and the second loop closes them in the same
    // number. The text is therefore well-formed JSON, and a syntax error cannot be what refuses
    // it.
    for (int i = 0; i < 40; ++i) text += R"({"name": "p", "parts": [)";
    text += R"({"name": "leaf"})";
    for (int i = 0; i < 40; ++i) text += "]}";
    text += "]}";
    LogCapture log;
    EXPECT_FALSE(ModelLoader::Parse(text, "deep.json").has_value());
}

}  // namespace
