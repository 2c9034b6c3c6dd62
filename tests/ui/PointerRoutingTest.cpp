// Pointer routing: the topmost element takes the press, hidden and locked elements are passed over or
// block, and the game can tell which touches the UI took.
#include "UiFixture.h"

#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Label.h"
#include "engine/ui/RectMask.h"

using namespace zv;
using namespace zv::test;

using PointerRouting = UiFixture;

TEST_F(PointerRouting, TheTopmostButtonTakesTheClick) {
    int back = 0, front = 0, child = 0;
    Button* a = MakeButton(nullptr, "back", {0, 0}, {200, 200}, &back);
    MakeButton(nullptr, "front", {50, 0}, {200, 200}, &front);  // later sibling: on top where they overlap
    MakeButton(&a->gameObject(), "child", {-80, 0}, {30, 30}, &child);
    Tap({240 + 60, 400});  // only the front one
    EXPECT_EQ(front, 1);
    EXPECT_EQ(back, 0);
    Tap({182, 400});  // only the back one (the child spans 145..175)
    EXPECT_EQ(back, 1);
    Tap({160, 400});  // a child lies over its parent
    EXPECT_EQ(child, 1);
    EXPECT_EQ(back, 1);
    Tap({20, 20});  // nothing there
    EXPECT_EQ(back + front + child, 3);
}

TEST_F(PointerRouting, HiddenDisabledAndNonTargetElementsArePassedOver) {
    int back = 0, front = 0;
    MakeButton(nullptr, "back", {0, 0}, {200, 200}, &back);
    Button* f = MakeButton(nullptr, "front", {0, 0}, {200, 200}, &front);
    const glm::vec2 centre{240, 400};
    struct Step {
        const char* what;
        std::function<void()> apply;
        int expectFront, expectBack;
    } steps[] = {
        {"front on top", [] {}, 1, 0},
        {"front hidden", [&] { f->gameObject().SetActive(false); }, 1, 1},
        {"front shown, image disabled",
         [&] {
             f->gameObject().SetActive(true);
             f->gameObject().GetComponent<Image>()->SetEnabled(false);
         },
         1, 2},
        {"image not a raycast target",
         [&] {
             auto* im = f->gameObject().GetComponent<Image>();
             im->SetEnabled(true);
             im->raycastTarget = false;
         },
         1, 3},
        {"group does not block",
         [&] {
             f->gameObject().GetComponent<Image>()->raycastTarget = true;
             f->gameObject().AddComponent<CanvasGroup>()->blocksRaycasts = false;
         },
         1, 4},
        {"group blocks again", [&] { f->gameObject().GetComponent<CanvasGroup>()->blocksRaycasts = true; }, 2,
         4},
        // A locked control still covers what lies below but does not react.
        {"front not interactable", [&] { f->interactable = false; }, 2, 4},
        {"group not interactable",
         [&] {
             f->interactable = true;
             f->gameObject().GetComponent<CanvasGroup>()->interactable = false;
         },
         2, 4},
    };
    for (const Step& s : steps) {
        s.apply();
        Tap(centre);
        EXPECT_EQ(front, s.expectFront) << s.what;
        EXPECT_EQ(back, s.expectBack) << s.what;
    }
}

TEST_F(PointerRouting, AClickNeedsDownAndUpOverTheSameButton) {
    int a = 0, b = 0;
    Button* ba = MakeButton(nullptr, "a", {-100, 0}, {100, 100}, &a);
    MakeButton(nullptr, "b", {100, 0}, {100, 100}, &b);
    Down({140, 400});
    Frame();
    EXPECT_TRUE(ba->IsPressed());
    MoveTo({340, 400});  // slide over to b and let go there
    Frame();
    Up({340, 400});
    Frame();
    EXPECT_EQ(a + b, 0);
    EXPECT_FALSE(ba->IsPressed());
    // Down and up within the same frame is a tap.
    Down({140, 400});
    Up({140, 400});
    Frame();
    EXPECT_EQ(a, 1);
}

TEST_F(PointerRouting, GameSeesWhichTouchesTheUiTook) {
    MakeButton(nullptr, "pause", {0, 300}, {60, 60}, nullptr);
    // A hint text in the middle of the screen does not take touches (labels let them through by default).
    Element(nullptr, "hint", {0.5f, 0.5f}, {0, -300}, {400, 100})->gameObject().AddComponent<Label>()->text =
        "Swipe";
    // A component that asks during its Update, before the UI has routed the frame.
    struct Probe : ComponentT<Probe> {
        std::vector<bool>* seen = nullptr;
        void Update() override {
            if (engine().input.PointerCount() > 0)
                seen->push_back(engine().System<UiSystem>().PointerOverUi(0));
        }
    };
    std::vector<bool> seen;
    engine.CreateObject("probe")->AddComponent<Probe>()->seen = &seen;
    Down({240, 700});  // on the button
    Frame();
    MoveTo({240, 300});  // a swipe that started on the UI stays the UI's
    Frame();
    Up({240, 300});
    Frame();
    Down({240, 100});  // on the game
    Frame();
    MoveTo({240, 700});  // and a game swipe that passes over the button stays the game's
    Frame();
    Up({240, 700});
    Frame();
    EXPECT_EQ(seen, (std::vector<bool>{true, true, true, false, false, false}));
}

TEST_F(PointerRouting, MasksClipHitsAndTheDrawListFollowsHierarchyOrder) {
    RectTransform* window = Element(nullptr, "window", {0.5f, 0.5f}, {0, 0}, {100, 100});
    window->gameObject().AddComponent<RectMask>();
    int inside = 0;
    MakeButton(&window->gameObject(), "wide", {0, 0}, {300, 40}, &inside);
    Tap({240 + 120, 400});  // on the button but outside the window
    EXPECT_EQ(inside, 0);
    Tap({240 + 40, 400});
    EXPECT_EQ(inside, 1);

    Label* label =
        Element(nullptr, "label", {0.5f, 0.5f}, {0, 0}, {50, 20})->gameObject().AddComponent<Label>();
    label->text = "hi";
    const auto& list = ui().BuildDrawList();
    ASSERT_EQ(list.size(), 1u);
    ASSERT_EQ(list[0].items.size(), 2u);  // the window has no graphic: the button's image, then the label
    EXPECT_NE(list[0].items[0].image, nullptr);
    EXPECT_TRUE(list[0].items[0].masked);
    EXPECT_NEAR(list[0].items[0].mask.width, 100, 1e-3f);
    EXPECT_EQ(list[0].items[1].label, label);
    EXPECT_FALSE(list[0].items[1].masked);
    // The pressed tint reaches the draw list.
    Down({240 + 40, 400});
    Frame();
    EXPECT_LT(ui().BuildDrawList()[0].items[0].color.x, 1.0f);
}

TEST_F(PointerRouting, HigherSortOrderCanvasLiesOnTop) {
    int low = 0, high = 0;
    MakeButton(nullptr, "low", {0, 0}, {100, 100}, &low);
    GameObject* top = engine.CreateObject("Top");
    top->AddComponent<Canvas>()->sortOrder = 5;
    Button* b = MakeButton(top, "high", {0, 0}, {100, 100}, &high);
    canvas->sortOrder = 1;
    Tap({240, 400});
    EXPECT_EQ(high, 1);
    EXPECT_EQ(low, 0);
    top->SetActive(false);
    Tap({240, 400});
    EXPECT_EQ(low, 1);
    // A listener that destroys its own button mid-click does not crash the routing.
    top->SetActive(true);
    b->AddListener([&] { engine.Destroy(&b->gameObject()); });
    Tap({240, 400});
    EXPECT_EQ(high, 2);
    Tap({240, 400});
    EXPECT_EQ(low, 2);
}

TEST_F(PointerRouting, TheHitIsTheLastPointerTargetDrawnUnderThePointer) {
    // Earlier siblings with deep children, later siblings over them, a group that lets pointers through
    // over everything, a mask whose child reaches out of it, and an image that is no target.
    Button* back = MakeButton(nullptr, "back", {-60, 0}, {200, 300}, nullptr);
    Button* deep = MakeButton(&back->gameObject(), "deep", {40, 40}, {120, 60}, nullptr);
    MakeButton(&deep->gameObject(), "deeper", {70, 0}, {80, 30}, nullptr);  // out of its parent
    MakeButton(nullptr, "cover", {70, 20}, {150, 150}, nullptr);
    RectTransform* window = Element(nullptr, "window", {0.5f, 0.5f}, {0, -150}, {120, 80});
    window->gameObject().AddComponent<RectMask>();
    window->gameObject().AddComponent<Image>();
    Button* inside = MakeButton(&window->gameObject(), "wide", {0, 10}, {400, 40}, nullptr);
    MakeButton(&inside->gameObject(), "knob", {150, 0}, {30, 30}, nullptr);  // wholly outside the window
    RectTransform* glass = Element(nullptr, "glass", {0.5f, 0.5f}, {0, 0}, {480, 800});
    glass->gameObject().AddComponent<CanvasGroup>()->blocksRaycasts = false;
    Button* ghost = MakeButton(&glass->gameObject(), "ghost", {0, 0}, {300, 300}, nullptr);
    RectTransform* decor = Element(nullptr, "decor", {0.5f, 0.5f}, {-100, 100}, {60, 60});
    decor->gameObject().AddComponent<Image>()->raycastTarget = false;
    Frame();
    const auto& list = ui().BuildDrawList();
    ASSERT_EQ(list.size(), 1u);
    int hits = 0;
    for (float x = 0.25f; x < 480.0f; x += 9.5f)
        for (float y = 0.25f; y < 800.0f; y += 9.5f) {
            const glm::vec2 p{x, y};
            const Graphic* expected = nullptr;
            for (const UiDrawItem& item : list[0].items)
                if (item.graphic->raycastTarget && &item.graphic->gameObject() != &ghost->gameObject() &&
                    item.rect.Contains(p) && (!item.masked || item.mask.Contains(p)))
                    expected = item.graphic;
            ASSERT_EQ(ui().Raycast(p), expected) << x << "," << y;
            hits += expected != nullptr;
        }
    EXPECT_GT(hits, 500);
}
