// Attaching power-up models to the bones of a character by its body code.
#include <gtest/gtest.h>

#include "engine/core/Engine.h"
#include "hero/HeroAttach.h"
#include "hero/ItemAddHero.h"

namespace {

// Builds a small skeleton and an item template whose table gives a bone and an offset for each
// body code, then checks that HeroAttach hangs a copy on the right bone and can find, hide, remove
// and relayer objects by name. The later tests cover components that act by themselves: a board
// look applied when its object is shown, an add-on created at start, and a menu animation
// triggered by a timer. Those that use the global Modules reset it by hand, since they have no
// fixture to do it.
struct AttachFixture : ::testing::Test {
    zv::Engine engine;
    zv::GameObject* hero = nullptr;
    zv::GameObject* footL = nullptr;
    zv::GameObject* item = nullptr;

    void SetUp() override {
        hero = engine.CreateObject("Hero");
        zv::GameObject* hips = engine.CreateObject("hips", hero);
        hips->transform.SetLocalPosition({0, 1, 0});
        zv::GameObject* legL = engine.CreateObject("legL", hips);
        footL = engine.CreateObject("footL", legL);
        footL->transform.SetLocalPosition({-0.3f, -0.9f, 0});
        engine.CreateObject("back", hips);
        item = engine.CreateObject("ShoeTemplate");
        item->transform.SetLocalScale({2, 2, 2});
        auto* table = item->AddComponent<ItemAddHero>();
        // Body code, bone, position, angles and scale. The scale multiplies the template's own 2,
        // so x becomes 3 and z becomes 1, but only when autoScale is asked for.
        table->setupItem.push_back({"N01", "footL", {0, -0.1f, 0.05f}, {0, 90, 0}, {1.5f, 1, 0.5f}});
        // Names a bone the skeleton lacks, for the case where the line is found and its bone is
        // not.
        table->setupItem.push_back({"N02", "noSuchBone", {0, 0, 0}, {0, 0, 0}, {1, 1, 1}});
        // Comes last, when the scale and the table that the copies rely on are in place.
        item->MakeTemplate();
    }
};

TEST_F(AttachFixture, AttachesOnTheBoneOfTheBody) {
    zv::GameObject* shoe = HeroAttach::SetModelUseItem(*hero, "N01", *item, "ShoeLeft", true);
    ASSERT_NE(shoe, nullptr);
    EXPECT_EQ(shoe->name, "ShoeLeft");
    EXPECT_EQ(shoe->Parent(), footL);
    EXPECT_TRUE(shoe->activeInHierarchy());
    EXPECT_NEAR(shoe->transform.LocalPosition().y, -0.1f, 1e-5f);
    EXPECT_NEAR(shoe->transform.LocalPosition().z, 0.05f, 1e-5f);
    EXPECT_NEAR(shoe->transform.LocalEulerAngles().y, 90.0f, 1e-3f);
    EXPECT_NEAR(shoe->transform.LocalScale().x, 3.0f, 1e-5f);  // template scale 2 × 1.5
    EXPECT_NEAR(shoe->transform.LocalScale().z, 1.0f, 1e-5f);
    // Without autoScale the template's own scale stays.
    zv::GameObject* plain = HeroAttach::SetModelUseItem(*hero, "N01", *item, "ShoeLeft2", false);
    EXPECT_NEAR(plain->transform.LocalScale().x, 2.0f, 1e-5f);
}

TEST_F(AttachFixture, MissingLineOrBoneAttachesNothing) {
    EXPECT_EQ(HeroAttach::SetModelUseItem(*hero, "N07", *item, "ShoeLeft", true), nullptr);
    EXPECT_EQ(HeroAttach::SetModelUseItem(*hero, "N02", *item, "ShoeLeft", true), nullptr);
    // Neither failed call may leave a copy behind under the hero, so the bone has to be settled
    // before anything stays attached.
    EXPECT_EQ(HeroAttach::GetChildGameObject(*hero, "ShoeLeft"), nullptr);
    zv::GameObject* bare = engine.CreateObject("NoTable");
    // An item without an ItemAddHero table is a third way to attach nothing, and it too answers
    // with null.
    EXPECT_EQ(HeroAttach::SetModelUseItem(*hero, "N01", *bare, "X", true), nullptr);
}

TEST_F(AttachFixture, RemoveTakesOneAndHideReturnsIt) {
    HeroAttach::SetModelUseItem(*hero, "N01", *item, "Skis", true);
    HeroAttach::SetModelUseItem(*hero, "N01", *item, "Skis", true);  // twice: two instances
    // Attaching does not replace an earlier copy of the same name, and removing takes one copy per
    // call, so each attach needs its own remove.
    HeroAttach::RemoveModelUseItem(*hero, "Skis");
    zv::GameObject* left = HeroAttach::GetChildGameObject(*hero, "Skis");
    ASSERT_NE(left, nullptr);
    EXPECT_EQ(HeroAttach::HideModelUseItem(*hero, "Skis"), left);
    EXPECT_FALSE(left->activeSelf());
    // The remaining copy is inactive by now, so the search by name must also look at hidden
    // objects. The null just below, with no engine step between, shows that a removed object can
    // no longer be found at once.
    HeroAttach::RemoveModelUseItem(*hero, "Skis");
    EXPECT_EQ(HeroAttach::GetChildGameObject(*hero, "Skis"), nullptr);
    EXPECT_EQ(HeroAttach::HideModelUseItem(*hero, "Skis"), nullptr);
}

TEST_F(AttachFixture, FindsTheGrandchildNotTheObjectItself) {
    zv::GameObject* a = engine.CreateObject("Same");
    zv::GameObject* b = engine.CreateObject("b", a);
    zv::GameObject* first = engine.CreateObject("c", b);
    // The search starts below the object it is given, or it would return a itself, which bears the
    // same name.
    zv::GameObject* grand = engine.CreateObject("Same", first);
    engine.CreateObject("Same", a);  // a later sibling: depth first finds the deeper one first
    EXPECT_EQ(HeroAttach::GetChildGameObject(*a, "Same"), grand);
}

TEST_F(AttachFixture, SetLayerOnTreeOrRootOnly) {
    engine.layers.Define(9, "HeroView");
    HeroAttach::SetLayer(*hero, "HeroView", false);
    EXPECT_EQ(hero->layer, 9);
    // footL lies three levels below the hero, so it shows whether the call stayed at the root or
    // went through the whole tree.
    EXPECT_EQ(footL->layer, 0);
    HeroAttach::SetLayer(*hero, "HeroView", true);
    EXPECT_EQ(footL->layer, 9);
    HeroAttach::SetLayer(*hero, "Nope", true);  // logged, unchanged
    EXPECT_EQ(footL->layer, 9);
}

}  // namespace

#include "core/Modules.h"
#include "engine/gfx/MeshRenderer.h"
#include "hero/ChangeMeshHoverboard.h"

namespace {

TEST(ChangeMeshHoverboard, TakesTheSelectedLookWhenShown) {
    zv::Engine engine;
    Modules = {};
    zv::GameObject* board = engine.CreateObject("Board");
    auto* mesh = board->AddComponent<zv::MeshRenderer>();
    mesh->material.color = {1, 1, 1, 1};
    zv::GameObject* look = engine.CreateObject("Look", board);
    // Hidden before the component is added, so the look is applied only when it is shown below,
    // after the list and the selected code are set. The mesh it changes is on the parent board.
    look->SetActive(false);
    auto* change = look->AddComponent<ChangeMeshHoverboard>();
    SetupMeshHoverboard a{"001", zv::MeshShape::Box, {}};
    a.material.color = {1, 0, 0, 1};
    SetupMeshHoverboard b{"002", zv::MeshShape::Capsule, {}};
    b.material.color = {0, 0, 1, 1};
    change->listHoverboard = {a, b};
    Modules.codeSkisUse = "002";
    look->SetActive(true);
    EXPECT_EQ(mesh->shape, zv::MeshShape::Capsule);
    EXPECT_EQ(mesh->material.color, glm::vec4(0, 0, 1, 1));
    // No entry for the code: nothing changes.
    look->SetActive(false);
    Modules.codeSkisUse = "009";
    // No entry of the list uses Sphere, so any look applied by mistake, even the one from before,
    // would change it.
    mesh->shape = zv::MeshShape::Sphere;
    look->SetActive(true);
    EXPECT_EQ(mesh->shape, zv::MeshShape::Sphere);
    // SetAllRenderer hides the whole tree.
    HeroAttach::SetAllRenderer(*board, false);
    EXPECT_FALSE(mesh->visible);
    Modules = {};
}

TEST(ChangeMeshHoverboard, AddOnIsCreatedOnStart) {
    zv::Engine engine;
    zv::GameObject* tpl = engine.CreateObject("Fins");
    tpl->MakeTemplate();
    zv::GameObject* board = engine.CreateObject("Board");
    board->AddComponent<AddChangeMesh>()->objectCheck = tpl;
    // The first step runs the start of the component, which makes the copy; the template itself is
    // not moved under the board.
    engine.Step(0.02f);
    // Must be an ASSERT, as the next line reads child 0.
    ASSERT_EQ(board->ChildCount(), 1u);
    EXPECT_EQ(board->Child(0)->name, "Fins(Clone)");
}

}  // namespace

#include "engine/anim/Animator.h"
#include "hero/CallAniRandom.h"

namespace {

TEST(CallAniRandom, TriggersOnlyWhileTheMainPageShows) {
    zv::Engine engine;
    Modules = {};
    zv::GameObject* page = engine.CreateObject("MainPage");
    Modules.containMainGame = page;
    zv::GameObject* holder = engine.CreateObject("Menu");
    zv::GameObject* model = engine.CreateObject("Hero", holder);
    auto* animator = model->AddComponent<zv::Animator>();
    auto* call = model->AddComponent<CallAniRandom>();
    call->myAnimator = animator;
    // Equal bounds take the chance out of the random wait: the timer fires after 1 s each time.
    call->timeRandom = {1.0f, 1.0f};
    page->SetActive(false);
    // 60 steps are 1.2 s, enough for one firing. With the page hidden it sets no trigger but must
    // still schedule the next, or the animation would never start once the page shows.
    for (int i = 0; i < 60; ++i) engine.Step(0.02f);
    EXPECT_FALSE(animator->GetTrigger("TriPlay")) << "page hidden";
    EXPECT_TRUE(call->IsInvoking("PlayAnimation")) << "always schedules the next one";
    page->SetActive(true);
    // Another 1.1 s brings the time to 2.3 s, past the second firing at about 2 s.
    for (int i = 0; i < 55; ++i) engine.Step(0.02f);
    EXPECT_TRUE(animator->GetTrigger("TriPlay"));
    // Clears the reference to the page before the engine that owns it is destroyed at the end of
    // the test.
    Modules = {};
}

}  // namespace
