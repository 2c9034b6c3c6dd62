// Rectangles of UI elements: anchors, pivots, parents, scale and rotation, and the canvas scaling.
#include <cmath>

#include "UiFixture.h"
#include "engine/gfx/Camera.h"
#include "engine/ui/CameraInRect.h"

using namespace zv;
using namespace zv::test;

using RectLayout = UiFixture;

TEST(CanvasScale, MatchesWidthHeightOrABlend) {
    struct Case {
        glm::vec2 screen;
        float match;
        float scale;
    } cases[] = {
        {{480, 800}, 0.0f, 1.0f},
        {{540, 960}, 0.0f, 1.125f},
        {{540, 960}, 1.0f, 1.2f},
        {{960, 1600}, 0.5f, 2.0f},
        {{1080, 1920}, 0.0f, 2.25f},
        {{800, 480}, 1.0f, 0.6f},
        // A blend is geometric: sqrt(1.125 * 1.2).
        {{540, 960}, 0.5f, std::sqrt(1.125f * 1.2f)},
        // Nonsense sizes and matches fall back to something drawable.
        {{0, 0}, 0.0f, 1.0f},
        {{540, 960}, 7.0f, 1.2f},
    };
    for (const Case& c : cases)
        EXPECT_NEAR(Canvas::ScaleFor(c.screen, {480, 800}, c.match), c.scale, 1e-4f)
            << c.screen.x << "x" << c.screen.y << " match " << c.match;
}

TEST_F(RectLayout, FittedCanvasHoldsTheWholeReferenceInAnyWindowShape) {
    struct Case {
        int w, h;
        float scale;
        glm::vec2 size;  // canvas units
    } cases[] = {
        {540, 960, 1.125f, {480.0f, 853.333f}},   // 9:16: a little taller than the reference
        {720, 1600, 1.5f, {480.0f, 1066.667f}},   // 9:20
        {1280, 720, 0.9f, {1422.222f, 800.0f}},   // 16:9: the height decides
        {1024, 768, 0.96f, {1066.667f, 800.0f}},  // 4:3
        {480, 800, 1.0f, {480.0f, 800.0f}},
    };
    for (const Case& c : cases) {
        engine.input.SetScreenSize(c.w, c.h);
        canvas->fitReference = true;
        EXPECT_NEAR(canvas->ScaleFactor(), c.scale, 1e-4f) << c.w << "x" << c.h;
        EXPECT_TRUE(Near(canvas->Size(), c.size)) << c.w << "x" << c.h;
        // A corner element sits in its corner, wholly on screen.
        RectTransform* corner = Element(nullptr, "corner", {1, 0}, {0, 0}, {100, 60});
        corner->pivot = {1, 0};
        UiRect r = corner->ScreenRect();
        EXPECT_NEAR(r.xMax(), static_cast<float>(c.w), 0.05f);
        EXPECT_NEAR(r.y, 0.0f, 0.05f);
        engine.Destroy(&corner->gameObject());
    }
}

TEST_F(RectLayout, ACameraInARectDrawsOnItsElementInAnyWindowShape) {
    // A model's stage at the top middle of a page; its camera must draw exactly there.
    canvas->fitReference = true;
    RectTransform* spot = Element(nullptr, "spot", {0.5f, 1.0f}, {0, -246}, {300, 210});
    spot->pivot = {0.5f, 1.0f};
    GameObject* camObj = engine.CreateObject("camera");
    Camera* cam = camObj->AddComponent<Camera>();
    spot->gameObject().AddComponent<CameraInRect>()->camera = cam;
    const struct { int w, h; } shapes[] = {{480, 800}, {540, 960}, {720, 1600}, {1280, 720}, {1024, 768}};
    for (auto [w, h] : shapes) {
        engine.input.SetScreenSize(w, h);
        Frame();
        // The renderer's mapping of a canvas rectangle to pixels (origin bottom-left).
        const float s = canvas->ScaleFactor();
        const glm::vec4 c = cam->canvasRect;
        const UiRect drawn{c.x * s, static_cast<float>(h) - c.y * s - c.w * s, c.z * s, c.w * s};
        const UiRect want = spot->ScreenRect();
        EXPECT_NEAR(drawn.x, want.x, 0.01f) << w << "x" << h;
        EXPECT_NEAR(drawn.y, want.y, 0.01f) << w << "x" << h;
        EXPECT_NEAR(drawn.width, 300.0f * s, 0.01f) << w << "x" << h;
        EXPECT_NEAR(drawn.height, 210.0f * s, 0.01f) << w << "x" << h;
        EXPECT_NEAR(drawn.x + drawn.width / 2, w / 2.0f, 0.01f) << w << "x" << h;  // centred
    }
}

TEST_F(RectLayout, SafeAreaRectsKeepClearOfTheInsetsAndBackgroundsDoNot) {
    MakeCanvas(540, 960);
    canvas->fitReference = true;
    engine.System<UiSystem>().safeInsets = {0.0f, 45.0f, 0.0f, 90.0f};  // pixels: bottom bar, notch
    RectTransform* layer = Element(nullptr, "layer", {0.5f, 0.5f}, {0, 0}, {0, 0});
    layer->SetStretch();
    layer->insideSafeArea = true;
    RectTransform* background = Element(nullptr, "background", {0.5f, 0.5f}, {0, 0}, {0, 0});
    background->SetStretch();
    RectTransform* top = Element(&layer->gameObject(), "top", {0.5f, 1}, {0, 0}, {100, 40});
    top->pivot = {0.5f, 1};
    EXPECT_NEAR(top->ScreenRect().yMax(), 960.0f - 90.0f, 0.05f);
    EXPECT_NEAR(layer->ScreenRect().y, 45.0f, 0.05f);
    EXPECT_NEAR(background->ScreenRect().height, 960.0f, 0.05f);
}

TEST_F(RectLayout, CanvasCoversTheScreenAt540x960) {
    MakeCanvas(540, 960);
    EXPECT_NEAR(canvas->ScaleFactor(), 1.125f, 1e-5f);
    EXPECT_TRUE(Near(canvas->Size(), {480.0f, 960.0f / 1.125f}));
    // A full-stretch element covers the whole screen in pixels.
    RectTransform* full = Element(nullptr, "full", {0.5f, 0.5f}, {0, 0}, {0, 0});
    full->SetStretch();
    UiRect r = full->ScreenRect();
    EXPECT_NEAR(r.x, 0, 1e-3f);
    EXPECT_NEAR(r.y, 0, 1e-3f);
    EXPECT_NEAR(r.width, 540, 1e-2f);
    EXPECT_NEAR(r.height, 960, 1e-2f);
}

TEST_F(RectLayout, PointAnchorsAndPivotPlaceAFixedSizeBox) {
    MakeCanvas(540, 960);  // 1.125 px per unit; canvas 480 x 853.33
    struct Case {
        glm::vec2 anchor, pivot, pos, size;
        UiRect expectUnits;  // in canvas units
    } cases[] = {
        {{0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {100, 50}, {190, 426.667f - 25, 100, 50}},
        {{0, 0}, {0, 0}, {10, 20}, {100, 50}, {10, 20, 100, 50}},
        {{1, 1}, {1, 1}, {-10, -10}, {100, 50}, {370, 853.333f - 60, 100, 50}},
        {{0, 1}, {0, 1}, {0, 0}, {80, 80}, {0, 853.333f - 80, 80, 80}},
        {{0.5f, 0}, {0.5f, 0}, {0, 30}, {200, 40}, {140, 30, 200, 40}},
    };
    for (const Case& c : cases) {
        RectTransform* rt = Element(nullptr, "box", c.anchor, c.pos, c.size);
        rt->pivot = c.pivot;
        UiRect r = rt->ScreenRect();
        const float s = 1.125f;
        EXPECT_NEAR(r.x, c.expectUnits.x * s, 0.01f);
        EXPECT_NEAR(r.y, c.expectUnits.y * s, 0.01f);
        EXPECT_NEAR(r.width, c.expectUnits.width * s, 0.01f);
        EXPECT_NEAR(r.height, c.expectUnits.height * s, 0.01f);
    }
}

TEST_F(RectLayout, StretchAnchorsFollowTheParentWithInsets) {
    RectTransform* panel = Element(nullptr, "panel", {0.5f, 0.5f}, {0, 0}, {300, 200});  // 90..390 x 300..500
    RectTransform* inner = Element(&panel->gameObject(), "inner", {0, 0}, {0, 0}, {0, 0});
    inner->SetStretch(10, 20, 30, 40);
    UiRect r = inner->ScreenRect();
    EXPECT_NEAR(r.x, 100, 1e-3f);
    EXPECT_NEAR(r.y, 320, 1e-3f);
    EXPECT_NEAR(r.width, 260, 1e-3f);
    EXPECT_NEAR(r.height, 140, 1e-3f);
    // A horizontal band: anchors across the width, fixed height at the top.
    RectTransform* band = Element(&panel->gameObject(), "band", {0, 1}, {0, 0}, {0, 30});
    band->anchorMax = {1, 1};
    band->pivot = {0.5f, 1};
    r = band->ScreenRect();
    EXPECT_NEAR(r.x, 90, 1e-3f);
    EXPECT_NEAR(r.width, 300, 1e-3f);
    EXPECT_NEAR(r.yMax(), 500, 1e-3f);
    EXPECT_NEAR(r.height, 30, 1e-3f);
    // Growing the parent grows the stretched child with it.
    panel->sizeDelta = {400, 200};
    EXPECT_NEAR(inner->ScreenRect().width, 360, 1e-3f);
    // SetSize on a stretched element gives it that size whatever the parent.
    inner->SetSize({50, 60});
    EXPECT_TRUE(Near(inner->Size(), {50, 60}));
    // A top band keeps its height and its distance from the top when the parent grows taller.
    RectTransform* top = Element(&panel->gameObject(), "top", {0, 0}, {0, 0}, {0, 0});
    top->SetTopBand(15, 40, 10, 30);
    for (float h : {200.0f, 500.0f}) {
        panel->sizeDelta = {400, h};
        const UiRect p = panel->ScreenRect();
        r = top->ScreenRect();
        EXPECT_NEAR(r.x, p.x + 10, 1e-3f) << h;
        EXPECT_NEAR(r.width, 360, 1e-3f) << h;
        EXPECT_NEAR(r.yMax(), p.yMax() - 15, 1e-3f) << h;
        EXPECT_NEAR(r.height, 40, 1e-3f) << h;
    }
}

TEST_F(RectLayout, ScaleAndRotationActAboutThePivotAndReachChildren) {
    RectTransform* panel = Element(nullptr, "panel", {0.5f, 0.5f}, {0, 0}, {100, 100});  // centre 240,400
    RectTransform* child =
        Element(&panel->gameObject(), "child", {1, 1}, {0, 0}, {20, 20});  // at panel's corner
    panel->scale = {2, 2};
    UiRect r = panel->ScreenRect();
    EXPECT_NEAR(r.x, 140, 1e-3f);
    EXPECT_NEAR(r.width, 200, 1e-3f);
    EXPECT_TRUE(Near(child->ScreenRect().Center(), {340, 500}));
    EXPECT_NEAR(child->ScreenRect().width, 40, 1e-3f);
    panel->scale = {1, 1};
    panel->rotation = 90;  // counter-clockwise: the upper-right corner goes to the upper-left
    EXPECT_TRUE(Near(child->ScreenRect().Center(), {190, 450}, 1e-2f));
    EXPECT_TRUE(panel->ContainsScreenPoint({240, 440}));
    EXPECT_FALSE(panel->ContainsScreenPoint({300, 460}));
}

TEST_F(RectLayout, ObjectsWithoutARectArePassedThroughAndLocalPositionRoundTrips) {
    GameObject* group = engine.CreateObject("group", canvasObject);  // no RectTransform
    RectTransform* box = Element(group, "box", {0, 0}, {50, 60}, {10, 10});
    EXPECT_TRUE(Near(box->ScreenRect().Center(), {50, 60}));
    // Local position is measured from the parent's pivot (the canvas's lower-left corner here).
    EXPECT_TRUE(Near(box->LocalPosition(), {50, 60}));
    RectTransform* panel = Element(nullptr, "panel", {0.5f, 0.5f}, {0, 0}, {200, 200});
    RectTransform* item = Element(&panel->gameObject(), "item", {0, 0}, {0, 0}, {10, 10});
    item->SetLocalPosition({30, -40});
    EXPECT_TRUE(Near(item->ScreenRect().Center(), {270, 360}));
    EXPECT_TRUE(Near(item->LocalPosition(), {30, -40}));
}

TEST_F(RectLayout, DeepChainsResolveInOneWalk) {
    // Forty nested stretched elements, each inset by 1 unit: resolving one walks the chain once (a walk per
    // parent per step would never finish at this depth).
    GameObject* parent = canvasObject;
    RectTransform* rt = nullptr;
    for (int i = 0; i < 40; ++i) {
        rt = Element(parent, "level", {0, 0}, {0, 0}, {0, 0});
        rt->SetStretch(1, 1, 1, 1);
        parent = &rt->gameObject();
    }
    UiRect r = rt->ScreenRect();
    EXPECT_NEAR(r.x, 40, 1e-3f);
    EXPECT_NEAR(r.width, 480 - 80, 1e-3f);
    EXPECT_NEAR(r.height, 800 - 80, 1e-3f);
    EXPECT_TRUE(rt->ContainsScreenPoint({240, 400}));
    EXPECT_EQ(ui().BuildDrawList()[0].items.size(), 0u);  // no graphics, but the walk completes
}
