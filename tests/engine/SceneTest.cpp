// Scene objects, transforms, hierarchy, activation, layers and scene changes.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <functional>

#include <glm/gtc/epsilon.hpp>

#include "engine/core/Engine.h"

using namespace zv;

namespace {

// Records callbacks into a shared log.
struct Recorder : ComponentT<Recorder> {
    std::vector<std::string>* log = nullptr;
    std::string tagName;
    void Put(const char* what) {
        if (log) log->push_back(tagName + ":" + what);
    }
    void Awake() override { Put("Awake"); }
    void OnEnable() override { Put("OnEnable"); }
    void Start() override { Put("Start"); }
    void Update() override { Put("Update"); }
    void OnDisable() override { Put("OnDisable"); }
    void OnDestroy() override { Put("OnDestroy"); }
};

// A family of classes for the class test: a plain base, ComponentT on it, ComponentT on a ComponentT
// class, and a class derived without ComponentT.
struct Shape : Component {};
struct Box : ComponentT<Box, Shape> {};
struct Crate : ComponentT<Crate, Box> {};
struct Barrel : Box {};
struct Lamp : ComponentT<Lamp> {};

bool Near(const glm::vec3& a, const glm::vec3& b, float eps = 1e-4f) {
    return glm::all(glm::epsilonEqual(a, b, eps));
}

// The world matrix multiplied out afresh up the chain: what every kept matrix must equal to the bit.
glm::mat4 FullProduct(const Transform& t) {
    const glm::mat3 r = glm::mat3_cast(t.LocalRotation());
    glm::mat4 local(1.0f);
    for (int c = 0; c < 3; ++c) local[c] = glm::vec4(r[c] * t.LocalScale()[c] + glm::vec3(0.0f), 0.0f);
    local[3] = glm::vec4(t.LocalPosition(), 1.0f);
    const Transform* parent = t.Parent();
    return parent ? FullProduct(*parent) * local : local;
}

template <class T>
bool SameBits(const T& a, const T& b) {
    return std::memcmp(&a, &b, sizeof a) == 0;
}

}  // namespace

TEST(Transform, WorldFollowsParentChain) {
    Engine e;
    GameObject* a = e.CreateObject("a");
    GameObject* b = e.CreateObject("b", a);
    a->transform.SetLocalPosition({10, 0, 0});
    a->transform.SetLocalEulerAngles({0, 90, 0});
    a->transform.SetLocalScale({2, 2, 2});
    b->transform.SetLocalPosition({0, 0, 1});
    // Turning 90 degrees about Y sends local +Z to world +X; scale 2 doubles the offset.
    EXPECT_TRUE(Near(b->transform.Position(), {12, 0, 0}));
    EXPECT_TRUE(Near(b->transform.InverseTransformPoint({12, 0, 0}), {0, 0, 0}));
    b->transform.SetPosition({10, 5, 0});
    EXPECT_TRUE(Near(b->transform.LocalPosition(), {0, 2.5f, 0}));
    EXPECT_TRUE(Near(b->transform.LossyScale(), {2, 2, 2}));
}

TEST(Transform, EulerOrderIsZThenXThenY) {
    // Table of Euler inputs; each must round-trip and match Ry * Rx * Rz.
    const glm::vec3 cases[] = {{0, 0, 0},    {30, 0, 0},    {0, 45, 0},    {0, 0, 60},
                               {10, 20, 30}, {350, 270, 5}, {80, 120, 200}};
    for (const auto& c : cases) {
        glm::quat q = EulerToQuat(c);
        glm::vec3 back = QuatToEuler(q);
        glm::quat q2 = EulerToQuat(back);
        EXPECT_GT(std::abs(glm::dot(q, q2)), 0.9999f) << c.x << "," << c.y << "," << c.z;
        glm::quat manual = glm::angleAxis(glm::radians(c.y), glm::vec3(0, 1, 0)) *
                           glm::angleAxis(glm::radians(c.x), glm::vec3(1, 0, 0)) *
                           glm::angleAxis(glm::radians(c.z), glm::vec3(0, 0, 1));
        EXPECT_GT(std::abs(glm::dot(q, manual)), 0.9999f);
    }
    EXPECT_TRUE(Near(QuatToEuler(EulerToQuat({-90, 0, 0})), {270, 0, 0}, 1e-3f));
}

TEST(Transform, ReparentKeepsWorldPlacement) {
    Engine e;
    GameObject* a = e.CreateObject("a");
    GameObject* b = e.CreateObject("b");
    a->transform.SetLocalPosition({1, 2, 3});
    b->transform.SetLocalPosition({5, 5, 5});
    b->SetParent(a);
    EXPECT_TRUE(Near(b->transform.Position(), {5, 5, 5}));
    EXPECT_TRUE(Near(b->transform.LocalPosition(), {4, 3, 2}));
    b->SetParent(nullptr, false);
    EXPECT_TRUE(Near(b->transform.Position(), {4, 3, 2}));
}

TEST(Transform, StaleMarksReachEveryReadDescendant) {
    // Marking stops at stale objects; a grandchild read between moves, or a clean tree put under a stale
    // parent, must still follow every move, and the version shows each change of the world matrix.
    Engine e;
    GameObject* seg = e.CreateObject("segment");
    GameObject* mid = e.CreateObject("mid", seg);
    GameObject* leaf = e.CreateObject("leaf", mid);
    GameObject* other = e.CreateObject("other");
    leaf->transform.SetLocalPosition({0, 1, 0});
    for (int step = 1; step <= 3; ++step) {
        seg->transform.SetLocalPosition({0, 0, -1.0f * step});  // the parent moves, the middle stays stale
        seg->transform.SetLocalPosition({0, 0, -2.0f * step});
        const uint64_t before = leaf->transform.Version();
        EXPECT_TRUE(Near(leaf->transform.Position(), {0, 1, -2.0f * step})) << step;
        EXPECT_EQ(leaf->transform.Version(), before) << "reading twice changes nothing";
        seg->transform.SetLocalPosition({0, 0, -2.0f * step - 0.5f});
        EXPECT_NE(leaf->transform.Version(), before);
        seg->transform.SetLocalPosition({0, 0, -2.0f * step});
    }
    other->transform.SetLocalPosition({5, 0, 0});
    (void)other->transform.Position();            // clean
    seg->transform.SetLocalPosition({0, 0, 10});  // stale, not read
    other->SetParent(mid, false);
    EXPECT_TRUE(Near(other->transform.Position(), {5, 0, 10}));
    // Stamps below a top change when anything between moves, not when the top itself does.
    const uint64_t below = leaf->transform.StampBelow(&seg->transform);
    seg->transform.SetLocalPosition({0, 0, 20});
    EXPECT_EQ(leaf->transform.StampBelow(&seg->transform), below);
    mid->transform.SetLocalPosition({1, 0, 0});
    EXPECT_NE(leaf->transform.StampBelow(&seg->transform), below);
}

TEST(Transform, KeptLocalMatrixFollowsEveryOwnChange) {
    // A part's own matrix is kept while only its parent moves; each change of its own position, turn,
    // scale or copied placement must still reach its world matrix, read after the parent moved too.
    Engine e;
    GameObject* seg = e.CreateObject("segment");
    GameObject* part = e.CreateObject("part", seg);
    GameObject* model = e.CreateObject("model");
    model->transform.SetLocalPosition({0, 0, 4});
    part->transform.SetLocalPosition({1, 0, 0});
    (void)part->transform.LocalToWorld();
    struct Change {
        const char* what;
        std::function<void()> apply;
        glm::vec3 localPoint, expected;  // expected world place of localPoint with the segment at z = 10
    };
    const Change changes[] = {
        {"position",
         [&] {
             part->transform.SetLocalPosition({2, 0, 0});
         },
         {0, 0, 0},
         {2, 0, 10}},
        {"turn",
         [&] {
             part->transform.SetLocalEulerAngles({0, 90, 0});
         },
         {0, 0, 1},
         {3, 0, 10}},
        {"scale",
         [&] {
             part->transform.SetLocalScale({1, 1, 3});
         },
         {0, 0, 1},
         {5, 0, 10}},
        {"copy", [&] { part->transform.CopyLocalFrom(model->transform); }, {0, 1, 0}, {0, 1, 14}},
    };
    for (const Change& c : changes) {
        seg->transform.SetLocalPosition({0, 0, 5});
        (void)part->transform.LocalToWorld();  // the kept matrix is in use
        c.apply();
        seg->transform.SetLocalPosition({0, 0, 10});
        EXPECT_TRUE(Near(part->transform.TransformPoint(c.localPoint), c.expected)) << c.what;
        EXPECT_TRUE(Near(part->transform.Position(), glm::vec3(part->transform.LocalToWorld()[3]))) << c.what;
    }
    // Put under another parent (its own values unchanged), it follows the new one.
    GameObject* other = e.CreateObject("other");
    other->transform.SetLocalPosition({0, 7, 0});
    part->SetParent(other, false);
    EXPECT_TRUE(Near(part->transform.Position(), {0, 7, 4}));
}

TEST(Transform, KeptWorldMatricesMatchTheFullProductToTheBit) {
    // A move only redoes the translation columns below it. Built so that zeros change sign: the top's
    // y row is all negative and the part squashes its x axis, so the part's x column holds a -0 from the
    // top's rotation plus m3.y * 0, which follows the sign of the top's height; the leaf copies that zero
    // while the part's own translation keeps its signs.
    Engine e;
    GameObject* top = e.CreateObject("top");
    GameObject* part = e.CreateObject("part", top);
    GameObject* leaf = e.CreateObject("leaf", part);
    GameObject* side = e.CreateObject("side");
    const glm::vec3 diagonal = glm::normalize(glm::vec3(1, 1, 1));
    const glm::vec3 up(0, 1, 0);
    top->transform.SetLocalRotation(
        glm::angleAxis(std::acos(glm::dot(diagonal, up)), glm::normalize(glm::cross(diagonal, up))));
    top->transform.SetLocalScale({-1, -1, -1});
    top->transform.SetLocalPosition({2, 1, 3});
    part->transform.SetLocalScale({0, 1, 1});
    part->transform.SetLocalPosition({5, 5, 5});
    leaf->transform.SetLocalPosition({1, 2, 3});
    side->transform.SetLocalPosition({0, -3, 0});
    GameObject* const all[] = {top, part, leaf, side};
    auto expectFull = [&](const char* what, bool leafFirst) {
        if (leafFirst) {
            EXPECT_TRUE(SameBits(leaf->transform.Position(), glm::vec3(FullProduct(leaf->transform)[3])))
                << what;
        }
        for (GameObject* o : all) {
            EXPECT_TRUE(SameBits(o->transform.LocalToWorld(), FullProduct(o->transform)))
                << what << ": " << o->name;
            EXPECT_TRUE(SameBits(o->transform.Position(), glm::vec3(FullProduct(o->transform)[3])))
                << what << ": " << o->name;
        }
    };
    expectFull("built", false);
    ASSERT_TRUE(std::signbit(FullProduct(leaf->transform)[0][1]) == false);
    const struct Change {
        const char* what;
        std::function<void()> apply;
    } changes[] = {
        {"top moved, the zeros turn negative",
         [&] {
             top->transform.SetLocalPosition({2, -1, 3});
         }},
        {"top moved back",
         [&] {
             top->transform.SetLocalPosition({2, 1, 3});
         }},
        {"top moved on the same side",
         [&] {
             top->transform.SetLocalPosition({2, 4, 3});
         }},
        {"part moved",
         [&] {
             part->transform.SetLocalPosition({6, 5, 5});
         }},
        {"leaf moved by its world position",
         [&] {
             leaf->transform.SetPosition({1, 1, 1});
         }},
        {"part turned",
         [&] {
             part->transform.SetLocalEulerAngles({0, 30, 0});
         }},
        {"part scaled",
         [&] {
             part->transform.SetLocalScale({0, 2, 1});
         }},
        {"top turned",
         [&] {
             top->transform.SetLocalEulerAngles({0, 0, 90});
         }},
        {"leaf put under the side", [&] { leaf->SetParent(side, false); }},
        {"side moved",
         [&] {
             side->transform.SetLocalPosition({0, 3, 0});
         }},
        {"leaf put back", [&] { leaf->SetParent(part, true); }},
        {"side taken under the leaf", [&] { side->SetParent(leaf, false); }},
    };
    bool leafFirst = false;
    for (const Change& c : changes) {
        c.apply();
        expectFull(c.what, leafFirst);
        // The same change again, with the top crossing zero before anything is read.
        c.apply();
        const float y = top->transform.LocalPosition().y;
        top->transform.SetLocalPosition({2, -y, 3});
        expectFull(c.what, !leafFirst);
        leafFirst = !leafFirst;
    }
    // The case the table is built for did come up: the leaf's zero follows the top's height.
    part->transform.SetLocalScale({0, 1, 1});
    part->transform.SetLocalRotation(glm::quat(1, 0, 0, 0));
    top->transform.SetLocalRotation(
        glm::angleAxis(std::acos(glm::dot(diagonal, up)), glm::normalize(glm::cross(diagonal, up))));
    top->transform.SetLocalPosition({2, 1, 3});
    leaf->transform.SetLocalRotation(glm::quat(1, 0, 0, 0));
    leaf->transform.SetLocalScale({1, 1, 1});
    (void)leaf->transform.LocalToWorld();
    EXPECT_FALSE(std::signbit(leaf->transform.LocalToWorld()[0][1]));
    top->transform.SetLocalPosition({2, -1, 3});
    EXPECT_TRUE(std::signbit(leaf->transform.LocalToWorld()[0][1]));
    EXPECT_EQ(leaf->transform.LocalToWorld()[0][1], 0.0f);
}

TEST(Hierarchy, FindChildDirectPathAndDeep) {
    Engine e;
    GameObject* root = e.CreateObject("Root");
    GameObject* panel = e.CreateObject("Panel", root);
    GameObject* icon = e.CreateObject("Icon", panel);
    e.CreateObject("Number", root);
    EXPECT_EQ(root->FindChild("Panel"), panel);
    EXPECT_EQ(root->FindChild("Icon"), nullptr);  // not a direct child
    EXPECT_EQ(root->FindChild("Panel/Icon"), icon);
    EXPECT_EQ(root->FindDeep("Icon"), icon);
    EXPECT_EQ(root->FindDeep("Missing"), nullptr);
    EXPECT_EQ(e.Find("Icon"), icon);
    // Order of children is kept and can be changed.
    EXPECT_EQ(root->Child(1)->name, "Number");
    root->Child(1)->SetSiblingIndex(0);
    EXPECT_EQ(root->Child(0)->name, "Number");
    // A parent cannot go under its own child.
    panel->SetParent(icon);
    EXPECT_EQ(panel->Parent(), root);
}

TEST(Hierarchy, ChildrenLeaveFromAnyPlaceAndTheRestKeepTheirOrder) {
    // Each child remembers where it was put; places shift as others come and go, and a child must still be
    // found wherever it ended up.
    Engine e;
    GameObject* parent = e.CreateObject("parent");
    GameObject* away = e.CreateObject("away");
    std::vector<std::string> order;  // the names the parent must list, in order
    auto names = [&] {
        std::vector<std::string> out;
        for (size_t i = 0; i < parent->ChildCount(); ++i) {
            out.push_back(parent->Child(i)->name);
            EXPECT_EQ(parent->Child(i)->SiblingIndex(), static_cast<int>(i)) << out.back();
        }
        return out;
    };
    for (const char* n : {"a", "b", "c", "d", "e", "f"}) {
        e.CreateObject(n, parent);
        order.push_back(n);
    }
    auto take = [&](const char* n) {
        GameObject* o = parent->FindChild(n);
        ASSERT_NE(o, nullptr) << n;
        o->SetParent(away);
        order.erase(std::find(order.begin(), order.end(), n));
    };
    auto bring = [&](const char* n) {
        away->FindChild(n)->SetParent(parent);
        order.push_back(n);
    };
    auto toFront = [&](const char* n) {
        parent->FindChild(n)->SetSiblingIndex(0);
        order.erase(std::find(order.begin(), order.end(), n));
        order.insert(order.begin(), n);
    };
    const struct Step {
        const char* what;
        std::function<void()> apply;
    } steps[] = {
        {"last moved to the front", [&] { toFront("f"); }},
        {"one it pushed past its old place leaves", [&] { take("e"); }},
        {"second leaves", [&] { take("a"); }},
        {"first leaves", [&] { take("f"); }},
        {"last leaves", [&] { take("d"); }},
        {"back at the end", [&] { bring("a"); }},
        {"moved to the front", [&] { toFront("a"); }},
        {"one pushed back by the move leaves", [&] { take("b"); }},
        {"the moved one leaves", [&] { take("a"); }},
        {"two come back",
         [&] {
             bring("f");
             bring("e");
         }},
        {"one from the middle leaves", [&] { take("f"); }},
    };
    for (const Step& s : steps) {
        s.apply();
        EXPECT_EQ(names(), order) << s.what;
    }
    // Taken away by destruction.
    e.Destroy(parent->FindChild("c"));
    order.erase(std::find(order.begin(), order.end(), "c"));
    EXPECT_EQ(names(), order);
}

TEST(Hierarchy, ActiveSelfVersusInHierarchyDrivesEnableDisable) {
    std::vector<std::string> log;  // outlives the engine, whose teardown still calls OnDisable
    Engine e;
    GameObject* parent = e.CreateObject("p");
    GameObject* child = e.CreateObject("c", parent);
    auto* r = child->AddComponent<Recorder>();
    r->log = &log;  // set after Awake/OnEnable ran
    parent->SetActive(false);
    EXPECT_TRUE(child->activeSelf());
    EXPECT_FALSE(child->activeInHierarchy());
    child->SetActive(false);
    parent->SetActive(true);  // child still hidden by itself: no OnEnable
    child->SetActive(true);
    EXPECT_EQ(log, (std::vector<std::string>{":OnDisable", ":OnEnable"}));
}

TEST(Components, CallbackOrderAndAwakeOnFirstActivation) {
    std::vector<std::string> log;  // outlives the engine, whose teardown still calls OnDisable
    Engine e;
    GameObject* hidden = e.CreateObject("h");
    hidden->SetActive(false);
    auto* r = new Recorder;
    r->log = &log;
    r->tagName = "r";
    hidden->AttachComponent(r);
    EXPECT_TRUE(log.empty());  // no Awake while inactive
    hidden->SetActive(true);
    EXPECT_EQ(log, (std::vector<std::string>{"r:Awake", "r:OnEnable"}));
    e.Step(0.016f);
    e.Step(0.016f);
    EXPECT_EQ(log, (std::vector<std::string>{"r:Awake", "r:OnEnable", "r:Start", "r:Update", "r:Update"}));
    r->SetEnabled(false);
    e.Step(0.016f);
    EXPECT_EQ(log.back(), "r:OnDisable");
    e.Destroy(hidden);
    EXPECT_EQ(log.back(), "r:OnDestroy");
}

TEST(Components, GetAddRemoveAndRefsReadEmptyAfterDestroy) {
    Engine e;
    GameObject* g = e.CreateObject("g");
    auto* r = g->AddComponent<Recorder>();
    Ref<Recorder> ref(r);
    Ref<GameObject> gref(g);
    EXPECT_EQ(g->GetComponent<Recorder>(), r);
    EXPECT_EQ(g->GetComponent<Component>(), r);
    e.Destroy(r);
    EXPECT_FALSE(ref);
    EXPECT_EQ(g->GetComponent<Recorder>(), nullptr);
    EXPECT_TRUE(gref);
    e.Destroy(g);
    EXPECT_FALSE(gref);
    e.Step(0.016f);  // memory freed here
    EXPECT_EQ(e.GraveyardSize(), 0u);
    EXPECT_EQ(gref.Get(), nullptr);
    // A new object must not revive the old handle even if it reuses the slot.
    GameObject* n = e.CreateObject("n");
    EXPECT_NE(gref.Get(), n);
}

TEST(Components, LookUpFindsAClassItsBasesAndWhatDerivesFromIt) {
    Engine e;
    GameObject* g = e.CreateObject("g");
    Lamp* lamp = g->AddComponent<Lamp>();
    Crate* crate = g->AddComponent<Crate>();
    Barrel* barrel = g->AddComponent<Barrel>();
    EXPECT_EQ(g->GetComponent<Lamp>(), lamp);
    EXPECT_EQ(g->GetComponent<Crate>(), crate);
    EXPECT_EQ(g->GetComponent<Box>(), crate) << "a Crate is a Box";
    EXPECT_EQ(g->GetComponent<Shape>(), crate) << "and a Shape";
    EXPECT_EQ(g->GetComponent<Barrel>(), barrel) << "derived without ComponentT";
    EXPECT_EQ(g->GetComponent<Component>(), lamp);
    EXPECT_EQ(g->GetComponents<Box>(), (std::vector<Box*>{crate, barrel}));
    EXPECT_EQ(g->GetComponents<Lamp>(), (std::vector<Lamp*>{lamp}));
    e.Destroy(crate);
    EXPECT_EQ(g->GetComponent<Box>(), barrel);
    EXPECT_EQ(g->GetComponent<Crate>(), nullptr);
}

TEST(Layers, NamesAndMasks) {
    Engine e;
    e.layers.Define(8, "Hero");
    e.layers.Define(9, "Barrier");
    EXPECT_EQ(e.layers.NameToLayer("Hero"), 8);
    EXPECT_EQ(e.layers.NameToLayer("Nope"), -1);
    uint32_t mask = e.layers.GetMask({"Hero", "Barrier", "Nope"});
    EXPECT_EQ(mask, (1u << 8) | (1u << 9));
    EXPECT_TRUE(LayerInMask(9, mask));
    EXPECT_FALSE(LayerInMask(0, mask));
}

TEST(Scenes, LoadByNameKeepsMarkedObjects) {
    Engine e;
    std::vector<std::string> built;
    e.RegisterScene("loading", [&](Engine& en) {
        built.push_back("loading");
        en.CreateObject("LoadingScreen");
        GameObject* pool = en.CreateObject("Pool");
        en.CreateObject("Segment", pool);
        en.DontDestroyOnLoad(pool);
    });
    e.RegisterScene("main", [&](Engine& en) {
        built.push_back("main");
        en.CreateObject("Menu");
    });
    e.LoadScene("loading");
    e.Step(0.016f);
    EXPECT_EQ(e.ActiveScene(), "loading");
    ASSERT_NE(e.Find("LoadingScreen"), nullptr);
    auto op = e.LoadSceneAsync("main");
    e.Step(0.016f);
    EXPECT_FLOAT_EQ(op->progress, 0.9f);
    EXPECT_FALSE(op->isDone);
    e.Step(0.016f);
    EXPECT_TRUE(op->isDone);
    EXPECT_EQ(e.ActiveScene(), "main");
    EXPECT_EQ(e.Find("LoadingScreen"), nullptr);
    ASSERT_NE(e.Find("Segment"), nullptr);  // kept across the change
    EXPECT_NE(e.Find("Menu"), nullptr);
    e.LoadScene("nowhere");  // unknown: logged, scene stays
    e.Step(0.016f);
    EXPECT_EQ(e.ActiveScene(), "main");
}

TEST(Scenes, ANewSceneIsFirstDrawnAfterItsFirstWholeFrame) {
    // The frame that builds a scene does not draw: its components have not started or updated yet. The
    // next frame starts and updates them, then draws. Loading by name and asynchronously alike.
    struct Starts : ComponentT<Starts> {
        bool started = false, updated = false;
        void Start() override { started = true; }
        void Update() override { updated = true; }
    };
    Engine e;
    e.RegisterScene("a", [](Engine& en) { en.CreateObject("A")->AddComponent<Starts>(); });
    e.RegisterScene("b", [](Engine& en) { en.CreateObject("B")->AddComponent<Starts>(); });
    std::vector<std::string> drawn;  // the scene of each drawn frame, and whether its object had run
    e.renderHook = [&] {
        GameObject* o = e.Find(e.ActiveScene() == "a" ? "A" : "B");
        Starts* s = o ? o->GetComponent<Starts>() : nullptr;
        drawn.push_back(e.ActiveScene() + (s && s->started && s->updated ? "+" : "-"));
    };
    e.LoadScene("a");
    e.Step(0.016f);  // builds a
    e.Step(0.016f);
    auto op = e.LoadSceneAsync("b");
    e.Step(0.016f);  // progress 0.9
    e.Step(0.016f);  // builds b
    e.Step(0.016f);
    EXPECT_TRUE(op->isDone);
    EXPECT_EQ(drawn, (std::vector<std::string>{"a+", "a+", "b+"}));
}
