// Templates, Instantiate (deep copy with refs remapped) and Destroy, now or after a delay.
#include <gtest/gtest.h>

#include "engine/core/Engine.h"

using namespace zv;

namespace {

struct Linker : ComponentT<Linker> {
    Ref<GameObject> target;   // inside the tree: remapped
    Ref<GameObject> outside;  // outside the tree: kept
    std::vector<Ref<Linker>> peers;
    int value = 0;
    int awakeCount = 0;
    void Awake() override { ++awakeCount; }
    void VisitRefs(RefVisitor& v) override { v(target)(outside)(peers); }
};

}  // namespace

TEST(Instantiate, DeepCopiesTreeAndRemapsInnerRefs) {
    Engine e;
    GameObject* world = e.CreateObject("World");
    GameObject* tpl = e.CreateObject("Coin");
    tpl->MakeTemplate();  // hidden before its components arrive: they never wake
    GameObject* mesh = e.CreateObject("Mesh", tpl);
    mesh->transform.SetLocalPosition({0, 1, 0});
    auto* p = tpl->AddComponent<Linker>();
    auto* q = mesh->AddComponent<Linker>();
    p->target = mesh;
    p->outside = world;
    p->value = 7;
    p->peers = {Ref<Linker>(q)};
    EXPECT_FALSE(tpl->activeInHierarchy());

    GameObject* copy = e.Instantiate(*tpl, world);
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->name, "Coin(Clone)");
    EXPECT_TRUE(copy->activeInHierarchy());  // a template's copy starts active
    EXPECT_EQ(copy->Parent(), world);
    auto* cp = copy->GetComponent<Linker>();
    ASSERT_NE(cp, nullptr);
    EXPECT_NE(cp, p);
    EXPECT_EQ(cp->value, 7);
    EXPECT_EQ(cp->awakeCount, 1);
    EXPECT_EQ(p->awakeCount, 0);  // the template never woke
    GameObject* copyMesh = copy->FindChild("Mesh");
    ASSERT_NE(copyMesh, nullptr);
    EXPECT_EQ(cp->target.Get(), copyMesh);  // inner ref points at the copy
    EXPECT_EQ(cp->outside.Get(), world);    // outer ref unchanged
    ASSERT_EQ(cp->peers.size(), 1u);
    EXPECT_EQ(cp->peers[0].Get(), copyMesh->GetComponent<Linker>());
    EXPECT_EQ(p->target.Get(), mesh);  // the original is untouched
}

TEST(Instantiate, AtPositionUnderParent) {
    Engine e;
    GameObject* parent = e.CreateObject("P");
    parent->transform.SetLocalPosition({0, 0, 100});
    GameObject* src = e.CreateObject("Box");
    GameObject* c = e.Instantiate(*src, glm::vec3(5, 0, 120), glm::quat(1, 0, 0, 0), parent);
    EXPECT_NEAR(c->transform.Position().z, 120.0f, 1e-4f);
    EXPECT_NEAR(c->transform.LocalPosition().z, 20.0f, 1e-4f);
    EXPECT_TRUE(src->activeInHierarchy());  // a plain object's copy keeps its active flag
}

TEST(Destroy, DelayedDestroyRunsOnScaledTime) {
    Engine e;
    GameObject* g = e.CreateObject("Popup");
    Ref<GameObject> ref(g);
    e.Destroy(g, 0.5f);
    for (int i = 0; i < 24; ++i) e.Step(0.02f);  // 0.48 s
    EXPECT_TRUE(ref);
    e.time.timeScale = 0.0f;
    for (int i = 0; i < 50; ++i) e.Step(0.02f);  // paused: no progress
    EXPECT_TRUE(ref);
    e.time.timeScale = 1.0f;
    e.Step(0.02f);
    EXPECT_FALSE(ref);
}

TEST(Destroy, DestroyInsideCallbacksIsSafe) {
    // A component that destroys its own object from Update, and another that destroys a sibling.
    struct SelfKill : ComponentT<SelfKill> {
        void Update() override { engine().Destroy(&gameObject()); }
    };
    struct Killer : ComponentT<Killer> {
        Ref<GameObject> victim;
        int updates = 0;
        void Update() override {
            ++updates;
            if (victim) engine().Destroy(victim.Get());
        }
        void VisitRefs(RefVisitor& v) override { v(victim); }
    };
    Engine e;
    GameObject* a = e.CreateObject("a");
    a->AddComponent<SelfKill>();
    GameObject* b = e.CreateObject("b");
    auto* k = b->AddComponent<Killer>();
    GameObject* c = e.CreateObject("c");
    auto* k2 = c->AddComponent<Killer>();
    k->victim = c;  // b kills c before c's Update runs
    k2->victim = b;
    e.Step(0.016f);
    e.Step(0.016f);
    EXPECT_EQ(e.Find("a"), nullptr);
    EXPECT_EQ(e.Find("c"), nullptr);
    EXPECT_NE(e.Find("b"), nullptr);
    EXPECT_EQ(k->updates, 2);
}
