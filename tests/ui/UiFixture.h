#pragma once
// A small UI scene for the tests: an engine with a screen size and a canvas, helpers to add elements and
// to press, move and release pointers given in pixels from the bottom-left corner.
#include <gtest/gtest.h>

#include "engine/core/Engine.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiSystem.h"

namespace zv::test {

struct UiFixture : ::testing::Test {
    Engine engine;
    GameObject* canvasObject = nullptr;
    Canvas* canvas = nullptr;

    void MakeCanvas(int width, int height, float match = 0.0f) {
        engine.input.SetScreenSize(width, height);
        canvasObject = engine.CreateObject("Canvas");
        canvas = canvasObject->AddComponent<Canvas>();
        canvas->matchWidthOrHeight = match;
    }
    void SetUp() override { MakeCanvas(480, 800); }

    /// An element with point anchors at anchor, its pivot at pos from there, and a size.
    RectTransform* Element(GameObject* parent, const std::string& name, glm::vec2 anchor, glm::vec2 pos,
                           glm::vec2 size) {
        GameObject* o = engine.CreateObject(name, parent ? parent : canvasObject);
        auto* rt = o->AddComponent<RectTransform>();
        rt->SetPointAnchor(anchor);
        rt->anchoredPosition = pos;
        rt->sizeDelta = size;
        return rt;
    }
    /// A button with an image in the middle of the canvas plus an offset.
    Button* MakeButton(GameObject* parent, const std::string& name, glm::vec2 pos, glm::vec2 size,
                       int* clicks) {
        RectTransform* rt = Element(parent, name, {0.5f, 0.5f}, pos, size);
        rt->gameObject().AddComponent<Image>();
        auto* b = rt->gameObject().AddComponent<Button>();
        if (clicks) b->AddListener([clicks] { ++*clicks; });
        return b;
    }

    float Height() const { return static_cast<float>(engine.input.ScreenHeight()); }
    void Down(glm::vec2 p, int id = 0) { engine.input.InjectPointerDown(id, p.x, Height() - p.y); }
    void MoveTo(glm::vec2 p, int id = 0) { engine.input.InjectPointerMove(id, p.x, Height() - p.y); }
    void Up(glm::vec2 p, int id = 0) { engine.input.InjectPointerUp(id, p.x, Height() - p.y); }
    void Frame() { engine.Step(1.0f / 60.0f); }
    /// Down, a frame, up, a frame.
    void Tap(glm::vec2 p) {
        Down(p);
        Frame();
        Up(p);
        Frame();
    }
    UiSystem& ui() { return engine.System<UiSystem>(); }
};

inline bool Near(glm::vec2 a, glm::vec2 b, float eps = 1e-3f) {
    return std::abs(a.x - b.x) < eps && std::abs(a.y - b.y) < eps;
}

}  // namespace zv::test
