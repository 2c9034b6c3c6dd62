/*
 * Animates an accordion list by changing row heights in fixed steps. SetOpen records the wanted
 * state and loads stepsLeft; FixedUpdate then moves the height, calls Settle on the last step and
 * has Layout restack the list. Rows must be direct children of the content, and the content a
 * direct child of the object with the ScrollView, or ListScroll finds nothing.
 */
#include "pages/ButtonDownItem.h"

#include <algorithm>

#include "core/UiHooks.h"
#include "dialogs/DialogRoutines.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollView.h"

namespace {

zv::ScrollView* ListScroll(zv::GameObject& row) {
    zv::GameObject* content = row.Parent();
    zv::GameObject* view = content ? content->Parent() : nullptr;
    return view ? view->GetComponent<zv::ScrollView>() : nullptr;
}

}  // namespace

void ButtonDownItem::Start() {
    UiHooks::Show(detail.Get(), open);
}

// Inactive children take no space. Two rows of 80 with a gap of 8 land at 0 and -88, and the
// content becomes 176 high, as the gap after the last row counts too.
void ButtonDownItem::Layout(zv::GameObject& content) {
    float y = 0.0f;
    for (size_t i = 0; i < content.ChildCount(); ++i) {
        zv::GameObject* row = content.Child(i);
        auto* rt = row->GetComponent<zv::RectTransform>();
        if (!rt || !row->activeSelf()) continue;
        rt->anchoredPosition.y = -y;
        const auto* item = row->GetComponent<ButtonDownItem>();
        y += rt->sizeDelta.y + (item ? item->gap : 8.0f);
    }
    if (auto* crt = content.GetComponent<zv::RectTransform>()) crt->sizeDelta.y = y;
}

void ButtonDownItem::Click() {
    DialogRoutines::PlayButtonSound();
    SetOpen(!open);
}

void ButtonDownItem::SetOpen(bool value) {
    if (value) {
        // The nested calls pass false, so they skip this block and go no deeper.
        if (zv::GameObject* content = gameObject().Parent())
            for (size_t i = 0; i < content->ChildCount(); ++i)
                if (auto* other = content->Child(i)->GetComponent<ButtonDownItem>();
                    other && other != this && other->open)
                    other->SetOpen(false);
        if (auto* scroll = ListScroll(gameObject())) {
            scroll->StopMovement();
            scroll->inertia = false;
        }
    }
    open = value;
    stepsLeft = std::max(timeRun, 1);
    // Hidden as soon as closing starts, but shown only by Settle, so the text never sits in a row
    // too low for it.
    if (!open) UiHooks::Show(detail.Get(), false);
}

void ButtonDownItem::FixedUpdate() {
    if (stepsLeft <= 0) return;
    auto* rt = gameObject().GetComponent<zv::RectTransform>();
    if (!rt) return;
    // With the defaults, 80 units over 10 steps is 8 a step. A row reversed midway reaches its
    // limit early, and the clamp holds it there for the remaining steps.
    const float step = (maxHeightItem - minHeightItem) / static_cast<float>(std::max(timeRun, 1));
    rt->sizeDelta.y = std::clamp(rt->sizeDelta.y + (open ? step : -step), minHeightItem, maxHeightItem);
    --stepsLeft;
    if (stepsLeft == 0) Settle();
    // Runs after the height change, so the rows below follow in the same step.
    if (zv::GameObject* content = gameObject().Parent()) Layout(*content);
    // Keep the opening row in view: scroll by what it now reaches below the view.
    if (auto* scroll = ListScroll(gameObject()); scroll && open) {
        const zv::UiRect view = scroll->ViewRect();
        // Heights run upwards: with the content's top at 300, a row at -88 and 120 high ends at
        // 92. If the view's bottom is at 100, the list scrolls by 8.
        const float bottom = scroll->ContentBounds().yMax() + rt->anchoredPosition.y - rt->sizeDelta.y;
        if (bottom < view.y) scroll->ScrollBy({0.0f, view.y - bottom});
    }
}

void ButtonDownItem::Settle() {
    auto* rt = gameObject().GetComponent<zv::RectTransform>();
    // Sets the exact end height, removing any rounding left by the steps.
    if (rt) rt->sizeDelta.y = open ? maxHeightItem : minHeightItem;
    UiHooks::Show(detail.Get(), open);
    if (open)
        if (auto* scroll = ListScroll(gameObject())) scroll->inertia = true;
}
