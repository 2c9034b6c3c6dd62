/*
 * Builds interface objects in layers: Rect and Fill place a bare rectangle, Panel, Text and Icon
 * add a visible component to a Rect, and Button and Dialog are put together from those. Dialog
 * ends by passing its root to AddOpenClose, which wires an Animator to an OpenCloseLook; that
 * component then scales, fades and hides the panel as the states play. The builders return raw
 * pointers so that the caller can adjust the result.
 */
#include "scene/UiKit.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "engine/anim/Animator.h"
#include "engine/core/Engine.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/Label.h"
#include "engine/ui/RectTransform.h"
#include "scene/OpenCloseLook.h"

zv::GameObject* UiKit::Rect(zv::Engine& e, zv::GameObject* parent, const std::string& name, glm::vec2 anchor,
                            glm::vec2 pos, glm::vec2 size) {
    zv::GameObject* o = e.CreateObject(name, parent);
    auto* rt = o->AddComponent<zv::RectTransform>();
    rt->SetPointAnchor(anchor);
    // With the pivot on the anchor, pos works as an inset: anchor x 0 with pos x 10 puts the left
    // edge 10 units inside the parent's left side.
    rt->pivot = anchor;
    rt->anchoredPosition = pos;
    rt->sizeDelta = size;
    return o;
}

zv::GameObject* UiKit::Fill(zv::Engine& e, zv::GameObject* parent, const std::string& name, float inset) {
    zv::GameObject* o = e.CreateObject(name, parent);
    o->AddComponent<zv::RectTransform>()->SetStretch(inset, inset, inset, inset);
    return o;
}

zv::GameObject* UiKit::Panel(zv::Engine& e, zv::GameObject* parent, const std::string& name, glm::vec2 anchor,
                             glm::vec2 pos, glm::vec2 size, glm::vec4 colour, int radius) {
    zv::GameObject* o = Rect(e, parent, name, anchor, pos, size);
    auto* img = o->AddComponent<zv::Image>();
    // The corner radius travels inside the sprite id, so 16 gives "rounded:16".
    img->spriteId = radius > 0 ? "rounded:" + std::to_string(radius) : "";
    img->color = colour;
    return o;
}

zv::Label* UiKit::Text(zv::Engine& e, zv::GameObject* parent, const std::string& name, glm::vec2 anchor,
                       glm::vec2 pos, glm::vec2 size, const std::string& text, float fontSize,
                       zv::TextAlign align, glm::vec4 colour, bool bold) {
    auto* label = Rect(e, parent, name, anchor, pos, size)->AddComponent<zv::Label>();
    label->text = text;
    label->fontSize = fontSize;
    label->alignment = align;
    label->color = colour;
    label->fontId = bold ? "en-bold" : "en";
    return label;
}

zv::Image* UiKit::Icon(zv::Engine& e, zv::GameObject* parent, const std::string& name, glm::vec2 anchor,
                       glm::vec2 pos, glm::vec2 size, const std::string& sprite, glm::vec4 colour) {
    auto* img = Rect(e, parent, name, anchor, pos, size)->AddComponent<zv::Image>();
    img->spriteId = sprite;
    img->color = colour;
    img->preserveAspect = true;
    // Icons take no pointer hits, so one placed on a button leaves the tap to the button.
    img->raycastTarget = false;
    return img;
}

zv::GameObject* UiKit::Button(zv::Engine& e, zv::GameObject* parent, const std::string& name,
                              glm::vec2 anchor, glm::vec2 pos, glm::vec2 size, glm::vec4 colour,
                              const std::string& label, const std::string& labelName,
                              std::function<void()> onClick, const std::string& icon, float fontSize) {
    // The corner radius is 30% of the height, capped at 22: a height of 50 gives 15, while 80
    // would give 24 and gets 22.
    zv::GameObject* o =
        Panel(e, parent, name, anchor, pos, size, colour, static_cast<int>(std::min(size.y * 0.3f, 22.0f)));
    auto* button = o->AddComponent<zv::Button>();
    if (onClick) button->AddListener(std::move(onClick));
    float textLeft = 0.0f;
    if (!icon.empty()) {
        const float s = std::min(size.y - 14.0f, 56.0f);
        // A labelName without a label still creates a text child that can be filled later, so the
        // icon is centred only when both are empty.
        if (label.empty() && labelName.empty()) {
            Icon(e, o, "Icon", {0.5f, 0.5f}, {0, 0}, {s, s}, icon);
        } else {
            Icon(e, o, "Icon", {0.0f, 0.5f}, {10, 0}, {s, s}, icon);
            // For a height of 60, s is 46 and the icon spans 10 to 56; the label then starts at 46
            // + 8 + 6 = 60.
            textLeft = s + 8.0f;
        }
    }
    if (!label.empty() || !labelName.empty()) {
        zv::GameObject* t = e.CreateObject(labelName.empty() ? "Text" : labelName, o);
        t->AddComponent<zv::RectTransform>()->SetStretch(textLeft + 6.0f, 2.0f, 6.0f, 2.0f);
        auto* l = t->AddComponent<zv::Label>();
        l->text = label;
        l->fontSize = fontSize;
        l->alignment = zv::TextAlign::MiddleCenter;
        l->fontId = "en-bold";
        l->wrap = false;
    }
    return o;
}

zv::GameObject* UiKit::Dialog(zv::Engine& e, zv::GameObject* parent, const std::string& name, glm::vec2 size,
                              const std::string& title, std::function<void()> onOutside) {
    zv::GameObject* root = Fill(e, parent, name);
    auto* dim = root->AddComponent<zv::Image>();
    dim->color = Palette::dim;
    // Without onOutside the dimmed layer gets no button, so a tap there closes nothing.
    if (onOutside) root->AddComponent<zv::Button>()->AddListener(std::move(onOutside));
    zv::GameObject* window = Panel(e, root, "Window", {0.5f, 0.5f}, {0, 0}, size, Palette::window, 24);
    if (auto* rt = window->GetComponent<zv::RectTransform>()) rt->pivot = {0.5f, 0.5f};
    // The window swallows taps so that only the dimmed area around it counts as "outside".
    window->AddComponent<zv::Button>();
    if (!title.empty())
        // Clear of a close button in either top corner (52 wide, 10 in).
        Text(e, window, "TextTitle", {0.5f, 1.0f}, {0, -14}, {size.x - 136, 50}, title, 32,
             zv::TextAlign::MiddleCenter, Palette::gold);
    AddOpenClose(*root, window);
    root->SetActive(false);
    return root;
}

// The fade covers the whole panel but only scaleTarget scales, so in a dialog the dimmed layer
// fades in place while the window pops. An existing CanvasGroup is reused, but an Animator and a
// look are added on every call, so call this once per panel.
void UiKit::AddOpenClose(zv::GameObject& panel, zv::GameObject* scaleTarget) {
    auto* group = panel.GetComponent<zv::CanvasGroup>();
    if (!group) group = panel.AddComponent<zv::CanvasGroup>();
    auto* animator = panel.AddComponent<zv::Animator>();
    animator->useUnscaledTime = true;
    // The look lives in a component with Refs (remapped in copies), not in captures of the state
    // callbacks, which would keep pointing at the template.
    auto* look = panel.AddComponent<OpenCloseLook>();
    look->animator = animator;
    look->group = group;
    // A null scaleTarget leaves this empty, and the look then only fades.
    look->target = scaleTarget ? scaleTarget->GetComponent<zv::RectTransform>() : nullptr;
    zv::AnimatorState open;
    // OpenCloseLook compares against these state names, so renaming one here alone would stop its
    // animation, and for "Closing" the hiding too.
    open.name = "Open";
    open.length = 0.22f;
    zv::AnimatorState closing;
    closing.name = "Closing";
    closing.length = 0.16f;
    animator->AddState(open);
    animator->AddState(closing);
    animator->AddTransition({"", "Open", {{"TriOpen"}}, false, 1.0f, 0.0f, false});
    animator->AddTransition({"", "Closing", {{"TriClose"}}, false, 1.0f, 0.0f, false});
}

std::string UiKit::FontFor(int language, bool bold) {
    static const std::array<const char*, 11> codes{"en", "ru", "fr", "de", "es", "pt",
                                                   "ar", "ja", "ko", "zh", "vi"};
    // The index is the position in the table: 7 with bold gives "ja-bold", and -1 or 11 falls back
    // to "en". A new language needs both 11s raised.
    const std::string code = language >= 0 && language < 11 ? codes[static_cast<size_t>(language)] : "en";
    return bold ? code + "-bold" : code;
}
