// Sliders, toggles, scroll views and text fields.
#include "UiFixture.h"

#include "engine/ui/Label.h"
#include "engine/ui/ScrollView.h"
#include "engine/ui/Slider.h"
#include "engine/ui/TextInput.h"
#include "engine/ui/Toggle.h"

using namespace zv;
using namespace zv::test;

using Controls = UiFixture;

namespace {
// A slider 200 wide centred on the canvas (x 140..340 at y 400) with a fill bar.
Slider* MakeSlider(UiFixture& f, std::vector<float>* changes) {
    RectTransform* rt = f.Element(nullptr, "slider", {0.5f, 0.5f}, {0, 0}, {200, 20});
    rt->gameObject().AddComponent<Image>();
    RectTransform* fill = f.Element(&rt->gameObject(), "fill", {0, 0}, {0, 0}, {0, 0});
    fill->pivot = {0, 0};
    auto* s = rt->gameObject().AddComponent<Slider>();
    s->fillRect = fill;
    s->onValueChanged.push_back([changes](float v) { changes->push_back(v); });
    return s;
}
}  // namespace

TEST_F(Controls, SliderQuietSetFromCodeButDragTellsListeners) {
    std::vector<float> changes;
    Slider* s = MakeSlider(*this, &changes);
    s->SetValueWithoutNotify(0.6f);
    EXPECT_FLOAT_EQ(s->Value(), 0.6f);
    EXPECT_TRUE(changes.empty());
    EXPECT_NEAR(s->fillRect->ScreenRect().width, 120, 1e-3f);  // the fill follows quietly too
    // The player presses at a quarter and drags to the far end (and beyond: clamped).
    Down({190, 400});
    Frame();
    MoveTo({300, 400});
    Frame();
    MoveTo({400, 400});
    Frame();
    Up({400, 400});
    Frame();
    ASSERT_EQ(changes.size(), 3u);
    EXPECT_NEAR(changes[0], 0.25f, 1e-4f);
    EXPECT_NEAR(changes[1], 0.8f, 1e-4f);
    EXPECT_NEAR(changes[2], 1.0f, 1e-4f);
    // Setting the same value again tells nobody; a value out of range is clamped; NaN is ignored.
    s->SetValue(1.0f);
    s->SetValue(-3.0f);
    s->SetValue(std::nanf(""));
    EXPECT_EQ(changes.size(), 4u);
    EXPECT_FLOAT_EQ(s->Value(), 0.0f);
    // Whole numbers snap, halves to even.
    s->maxValue = 10;
    s->wholeNumbers = true;
    s->SetValueWithoutNotify(2.5f);
    EXPECT_FLOAT_EQ(s->Value(), 2.0f);
}

TEST_F(Controls, ToggleFlipsOnClickAndShowsItsCheck) {
    RectTransform* rt = Element(nullptr, "toggle", {0.5f, 0.5f}, {0, 0}, {40, 40});
    rt->gameObject().AddComponent<Image>();
    Image* check = Element(&rt->gameObject(), "check", {0.5f, 0.5f}, {0, 0}, {20, 20})
                       ->gameObject()
                       .AddComponent<Image>();
    check->raycastTarget = false;
    auto* t = rt->gameObject().AddComponent<Toggle>();
    t->graphic = check;
    std::vector<bool> told;
    t->onValueChanged.push_back([&](bool on) { told.push_back(on); });
    t->SetIsOnWithoutNotify(true);
    EXPECT_TRUE(check->enabled());
    Tap({240, 400});
    EXPECT_FALSE(t->IsOn());
    EXPECT_FALSE(check->enabled());
    Tap({240, 400});
    EXPECT_EQ(told, (std::vector<bool>{false, true}));
}

namespace {
// A vertical list: a 200×300 viewport (x 140..340, y 250..550) holding content 1000 tall with buttons.
struct ScrollSetup {
    ScrollView* view;
    RectTransform* content;
    int clicks = 0;
};
void MakeList(UiFixture& f, ScrollSetup& s) {
    RectTransform* vp = f.Element(nullptr, "viewport", {0.5f, 0.5f}, {0, 0}, {200, 300});
    vp->gameObject().AddComponent<Image>();
    s.content = f.Element(&vp->gameObject(), "content", {0, 1}, {0, 0}, {0, 1000});
    s.content->anchorMax = {1, 1};
    s.content->pivot = {0.5f, 1};
    for (int i = 0; i < 10; ++i) {
        RectTransform* row =
            f.Element(&s.content->gameObject(), "row", {0.5f, 1}, {0, -50.0f - 100.0f * i}, {180, 90});
        row->gameObject().AddComponent<Image>();
        row->gameObject().AddComponent<Button>()->AddListener([&s] { ++s.clicks; });
    }
    s.view = vp->gameObject().AddComponent<ScrollView>();
    s.view->content = s.content;
    s.view->horizontal = false;
    s.view->inertia = false;
}
}  // namespace

TEST_F(Controls, ScrollDragMovesClampsAndNeverClicks) {
    ScrollSetup s;
    MakeList(*this, s);
    EXPECT_NEAR(s.view->NormalizedPosition().y, 1.0f, 1e-4f);  // starts at the top
    // Dragging down at the top is clamped: nothing moves, and the row under the finger is not clicked.
    Down({240, 500});
    Frame();
    MoveTo({240, 450});
    Frame();
    EXPECT_NEAR(s.content->anchoredPosition.y, 0, 1e-3f);
    MoveTo({240, 260});
    Frame();
    Up({240, 260});
    Frame();
    EXPECT_NEAR(s.content->anchoredPosition.y, 0, 1e-3f);
    EXPECT_EQ(s.clicks, 0);
    // Dragging up by 200 scrolls by 200.
    Down({240, 300});
    Frame();
    MoveTo({240, 500});
    Frame();
    Up({240, 500});
    Frame();
    EXPECT_NEAR(s.content->anchoredPosition.y, 200, 1e-3f);
    EXPECT_EQ(s.clicks, 0);
    // Far past the end stops at the bottom edge (1000 - 300 = 700).
    Down({240, 260});
    Frame();
    for (int y = 300; y <= 1200; y += 100) {
        MoveTo({240, static_cast<float>(y)});
        Frame();
    }
    Up({240, 1200});
    Frame();
    EXPECT_NEAR(s.content->anchoredPosition.y, 700, 1e-3f);
    EXPECT_NEAR(s.view->NormalizedPosition().y, 0.0f, 1e-4f);
    // A small wobble below the threshold is still a click.
    Down({240, 400});
    Frame();
    MoveTo({240, 404});
    Frame();
    Up({240, 404});
    Frame();
    EXPECT_EQ(s.clicks, 1);
    // Code scrolls by position; rows outside the viewport cannot be pressed through the mask.
    s.view->SetNormalizedPosition({0, 1});
    EXPECT_NEAR(s.content->anchoredPosition.y, 0, 1e-3f);
    Tap({240, 200});  // row 4 sits below the viewport's bottom edge here
    EXPECT_EQ(s.clicks, 1);
}

TEST_F(Controls, ScrollGlidesAfterReleaseAndStaysInside) {
    ScrollSetup s;
    MakeList(*this, s);
    s.view->inertia = true;
    Down({240, 300});
    Frame();
    for (int i = 1; i <= 3; ++i) {
        MoveTo({240, 300.0f + 30.0f * i});
        Frame();
    }
    Up({240, 390});
    Frame();
    float atRelease = s.content->anchoredPosition.y;
    for (int i = 0; i < 30; ++i) Frame();
    float later = s.content->anchoredPosition.y;
    EXPECT_GT(later, atRelease);  // it glided on
    for (int i = 0; i < 600; ++i) Frame();
    EXPECT_EQ(s.view->Velocity(), glm::vec2(0.0f));
    EXPECT_LE(s.content->anchoredPosition.y, 700.0f + 1e-3f);
    // Content shorter than the viewport sits at the top whatever code does.
    s.content->sizeDelta.y = 100;
    s.content->anchoredPosition.y = 55;
    Frame();
    EXPECT_NEAR(s.content->anchoredPosition.y, 0, 1e-3f);
}

TEST_F(Controls, TextInputTypesWithinItsLimitAndEndsEdit) {
    RectTransform* rt = Element(nullptr, "name", {0.5f, 0.5f}, {0, 0}, {200, 40});
    rt->gameObject().AddComponent<Image>();
    Label* shown = Element(&rt->gameObject(), "text", {0.5f, 0.5f}, {0, 0}, {200, 40})
                       ->gameObject()
                       .AddComponent<Label>();
    shown->raycastTarget = false;
    auto* input = rt->gameObject().AddComponent<TextInput>();
    input->textLabel = shown;
    input->characterLimit = 5;
    std::vector<std::string> ended;
    input->onEndEdit.push_back([&](const std::string& t) { ended.push_back(t); });

    engine.input.InjectText("ignored");  // not focused yet
    Frame();
    EXPECT_EQ(input->Text(), "");
    Tap({240, 400});
    EXPECT_TRUE(input->IsFocused());
    EXPECT_EQ(ui().FocusedInput(), input);
    engine.input.InjectText("h\xC3\xA9\x01llo world");  // control character dropped, cut at 5 characters
    Frame();
    EXPECT_EQ(input->Text(), "h\xC3\xA9llo");
    EXPECT_EQ(shown->text, input->Text());
    engine.input.InjectKeyDown(Key::Backspace);
    Frame();
    engine.input.InjectKeyUp(Key::Backspace);
    EXPECT_EQ(input->Text(), "h\xC3\xA9ll");
    engine.input.InjectKeyDown(Key::Enter);
    Frame();
    engine.input.InjectKeyUp(Key::Enter);
    EXPECT_FALSE(input->IsFocused());
    EXPECT_EQ(ended, (std::vector<std::string>{"h\xC3\xA9ll"}));
    // A press elsewhere also ends an edit.
    Tap({240, 400});
    Tap({20, 20});
    EXPECT_FALSE(input->IsFocused());
    EXPECT_EQ(ended.size(), 2u);
    EXPECT_EQ(ui().FocusedInput(), nullptr);
}

TEST_F(Controls, CopiesOfATemplateDialogPointAtTheirOwnParts) {
    // A template row: a toggle with its check, and a slider with its fill.
    RectTransform* row = Element(nullptr, "row", {0.5f, 0.5f}, {0, 0}, {200, 40});
    RectTransform* tRect = Element(&row->gameObject(), "toggle", {0, 0.5f}, {20, 0}, {40, 40});
    tRect->gameObject().AddComponent<Image>();
    Image* check = Element(&tRect->gameObject(), "check", {0.5f, 0.5f}, {0, 0}, {20, 20})
                       ->gameObject()
                       .AddComponent<Image>();
    check->raycastTarget = false;
    auto* toggle = tRect->gameObject().AddComponent<Toggle>();
    toggle->graphic = check;
    std::vector<float> changes;
    Slider* slider = MakeSlider(*this, &changes);
    slider->gameObject().SetParent(&row->gameObject(), false);
    row->gameObject().MakeTemplate();

    GameObject* copy = engine.Instantiate(row->gameObject(), canvasObject);
    auto* copyToggle = copy->FindDeep("toggle")->GetComponent<Toggle>();
    auto* copySlider = copy->FindDeep("slider")->GetComponent<Slider>();
    ASSERT_NE(copyToggle, toggle);
    EXPECT_EQ(copyToggle->graphic.Get(), copy->FindDeep("check")->GetComponent<Image>());
    EXPECT_EQ(copySlider->fillRect.Get(), copy->FindDeep("fill")->GetComponent<RectTransform>());
    copyToggle->SetIsOn(true);
    EXPECT_TRUE(copyToggle->graphic->enabled());
    EXPECT_FALSE(toggle->IsOn());
    copySlider->SetValueWithoutNotify(0.5f);
    EXPECT_NEAR(copySlider->fillRect->anchorMax.x, 0.5f, 1e-6f);
    EXPECT_NEAR(slider->fillRect->anchorMax.x, 0.0f, 1e-6f);
}
