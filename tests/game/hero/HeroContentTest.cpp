// The seven characters and the attachable models we ship: they load, carry every bone and clip part,
// differ from each other, and every attachment finds its bone on every body.
#include <gtest/gtest.h>

#include <set>

#include "engine/core/Engine.h"
#include "engine/gfx/MeshRenderer.h"
#include "hero/HeroAttach.h"
#include "hero/HeroContent.h"

namespace {

// The shipped files are loaded from ZV_CONTENT_DIR, built into objects and searched by node name,
// first the characters alone and then each attachment on each body. These checks need the content
// folder, and a renamed node in a model file breaks them. The last test mostly feeds short JSON
// texts to the parsers, to fix which fields are required and which have defaults.
const char* const kAttachments[] = {"shoe_left", "shoe_right", "magnet",    "rocket",
                                    "cable",     "board_001",  "board_002", "board_003"};
const char* const kParts[] = {"Model",    "hips", "torso", "head",  "armL",  "armR",  "forearmL",
                              "forearmR", "legL", "legR",  "shinL", "shinR", "footL", "footR"};

TEST(HeroContent, CharactersLoadWithEveryPartAndBone) {
    // Filled over all characters and counted after the loop: duplicates collapse, so a shared body
    // code would make the size smaller than 7.
    std::set<std::string> bodies, tops;
    std::set<float> heights;
    for (const auto& code : HeroContent::HeroCodes()) {
        zv::Engine engine;
        auto file = HeroContent::LoadHero(ZV_CONTENT_DIR, code);
        // Has to be an ASSERT because file is dereferenced right after it.
        ASSERT_TRUE(file) << code;
        EXPECT_EQ(file->info.idHero, code);
        bodies.insert(file->info.codeBody);
        heights.insert(file->info.height);
        zv::GameObject* root = zv::ModelLoader::Build(engine, file->model);
        for (const char* part : kParts)
            EXPECT_NE(HeroAttach::GetChildGameObject(*root, part), nullptr) << code << " " << part;
        for (const char* bone :
             {"boneShoeL", "boneShoeR", "boneMagnet", "boneJetpack", "boneHoverbike", "boneBoard"})
            EXPECT_NE(HeroAttach::GetChildGameObject(*root, bone), nullptr) << code << " " << bone;
        zv::GameObject* torso = HeroAttach::GetChildGameObject(*root, "torsoMesh");
        ASSERT_NE(torso, nullptr);
        const glm::vec4 c = torso->GetComponent<zv::MeshRenderer>()->material.color;
        // Colours are compared as whole steps of 255, cut off and without alpha: 0.5 and 0.501
        // both become 127 and count as the same.
        tops.insert(std::to_string(int(c.x * 255)) + "," + std::to_string(int(c.y * 255)) + "," +
                    std::to_string(int(c.z * 255)));
    }
    EXPECT_EQ(bodies.size(), 7u) << "each character has its own body code";
    EXPECT_EQ(tops.size(), 7u) << "each character has its own colours";
    // Of the seven heights, two may be equal, unlike body codes and colours.
    EXPECT_GE(heights.size(), 6u) << "proportions differ";
}

TEST(HeroContent, EveryAttachmentSitsOnItsBoneOnEveryBody) {
    for (const auto& code : HeroContent::HeroCodes()) {
        zv::Engine engine;
        auto hero = HeroContent::LoadHero(ZV_CONTENT_DIR, code);
        ASSERT_TRUE(hero);
        zv::GameObject* root = zv::ModelLoader::Build(engine, hero->model);
        for (const char* name : kAttachments) {
            zv::GameObject* tpl = HeroContent::BuildAttachTemplate(engine, ZV_CONTENT_DIR, name);
            ASSERT_NE(tpl, nullptr) << name;
            // The body code is passed along because the attach table of an item has entries per
            // codeBody.
            zv::GameObject* item = HeroAttach::SetModelUseItem(*root, hero->info.codeBody, *tpl, name, true);
            ASSERT_NE(item, nullptr) << code << " " << name;
            // rfind with position 0 tests only the start of the name: boneBoard gives 0, hips
            // gives npos.
            EXPECT_EQ(item->Parent()->name.rfind("bone", 0), 0u)
                << code << " " << name << " on " << item->Parent()->name;
        }
    }
}

TEST(HeroContent, BadFilesLoadNothing) {
    // Valid model fields without the outer braces, so each case adds its own ending and a
    // rejection comes from that ending.
    const std::string model = R"("name": "x", "parts": [{"name": "p", "shape": "box"}])";
    EXPECT_FALSE(HeroContent::ParseHero("{" + model + "}", "no_hero.json"));
    EXPECT_FALSE(HeroContent::ParseHero("{" + model + R"(, "hero": {"idHero": "001"}})", "no_body.json"));
    // The accepted case: it differs from the one above only by codeBody, which shows that this
    // field is required.
    EXPECT_TRUE(HeroContent::ParseHero("{" + model + R"(, "hero": {"idHero": "001", "codeBody": "N01"}})",
                                       "ok.json"));
    EXPECT_FALSE(HeroContent::ParseAttach("{" + model + "}", "no_table.json"));
    EXPECT_FALSE(
        HeroContent::ParseAttach("{" + model + R"(, "attach": [{"codeBody": "N01"}]})", "no_bone.json"));
    // One wrong element rejects the whole file; the vector does not fall back to a default.
    EXPECT_FALSE(HeroContent::ParseAttach(
        "{" + model + R"(, "attach": [{"codeBody": "N01", "nameBoneAdd": "b", "localPoint": [1, "a", 2]}]})",
        "bad_vec.json"));
    EXPECT_FALSE(HeroContent::ParseAttach("not json", "broken.json"));
    auto ok = HeroContent::ParseAttach(
        "{" + model + R"(, "attach": [{"codeBody": "N01", "nameBoneAdd": "b"}]})", "ok.json");
    ASSERT_TRUE(ok);
    // A missing localScale means 1, not 0, so an entry without it keeps the model's size.
    EXPECT_EQ(ok->table[0].localScale, glm::vec3(1.0f));
    EXPECT_FALSE(HeroContent::LoadHero(ZV_CONTENT_DIR, "999"));
}

}  // namespace
