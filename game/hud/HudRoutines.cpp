/*
 * Shows the HUD's power-up panels in numbered slots and its short-lived point texts, reusing
 * objects instead of copying templates each time. A new panel gets a slot from ChooseSlot, then
 * comes from the pool of its column or, failing that, from the template. On removal the panels
 * above it in the column move down, and the panel goes to a hidden holder beside the list. The
 * parity of a slot number ties this together: even means the left column, template and pool, odd
 * the right. PrepareRunHud fills the pools and the texts ahead of use.
 */
#include "hud/HudRoutines.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>

#include "core/Modules.h"
#include "core/UiHooks.h"
#include "engine/anim/Animator.h"
#include "engine/core/Engine.h"
#include "engine/ui/RectTransform.h"
#include "engine/util/Log.h"

namespace {

// Objects with a RectTransform are placed by anchored position; others get a local position with z
// set to 0.
void PlaceAt(zv::GameObject& o, const glm::vec2& p) {
    if (auto* rt = o.GetComponent<zv::RectTransform>())
        rt->anchoredPosition = p;
    else
        o.transform.SetLocalPosition({p.x, p.y, 0.0f});
}

// A put-away panel of a template column moved back under list, or null when none is kept.
zv::GameObject* TakePooledPanel(zv::GameObject& list, bool right) {
    auto* pool = list.GetComponent<PowerUpPanelPool>();
    if (!pool) return nullptr;
    std::vector<zv::Ref<zv::GameObject>>& kept = right ? pool->right : pool->left;
    // A kept reference may have gone empty, so such entries are dropped until a live panel turns
    // up or the pool runs out.
    while (!kept.empty()) {
        zv::GameObject* panel = kept.back().Get();
        kept.pop_back();
        if (!panel) continue;
        panel->SetParent(&list, false);  // last under the list, like a new copy
        return panel;
    }
    return nullptr;
}

}  // namespace

glm::vec2 PowerUpPanelSlot::SlotPosition(int slot) {
    // Two columns of the 480-wide screen (left beside the run-start buttons' place, right), rows upwards.
    const float x = slot % 2 == 0 ? kLeftColumnX : kRightColumnX;
    // Integer division gives the row: slots 4 and 5 both sit in row 2, left and right.
    return {x, static_cast<float>(slot / 2) * kRowHeight};
}

void PowerUpPanelSlot::Push() {
    settle = 90.0f;
}

void PowerUpPanelSlot::Update() {
    // The 90 units set by Push run out at 600 units per second, in 0.15 s. Unscaled time keeps the
    // slide moving when game time is slowed or stopped.
    settle = std::max(0.0f, settle - 600.0f * engine().time.unscaledDeltaTime);
    glm::vec2 p = SlotPosition(numberSlot);
    p.y += settle;
    PlaceAt(gameObject(), p);
}

void FloatingPoint::Update() {
    // Hiding instead of destroying leaves the text under its parent, where ShowPanelEffectAddPoint
    // can pick it up again.
    if (engine().time.time >= hideAt) gameObject().SetActive(false);
}

zv::GameObject* HudRoutines::ShowPanelEffectAddPoint(int pointAdd, const glm::vec3& location,
                                                     zv::GameObject* parent, float timeDestroy) {
    const zv::GameObject* source = Modules.panelEffectAddPoint.Get();
    if (!source || !Modules.engine) return nullptr;
    zv::Engine& engine = *Modules.engine;
    // A hidden text of an earlier "+N" under the same parent is shown again rather than copied anew.
    zv::GameObject* text = nullptr;
    for (size_t i = 0; parent && i < parent->ChildCount() && !text; ++i) {
        zv::GameObject* child = parent->Child(i);
        if (!child->IsDestroyed() && !child->activeSelf() && child->GetComponent<FloatingPoint>())
            text = child;
    }
    if (!text) {
        text = engine.Instantiate(*source, parent);
        // FloatingPoint marks a text as reusable. Without a parent no later search could find the
        // text, so it is not marked here, and a text without the mark is destroyed after
        // timeDestroy.
        if (parent) text->AddComponent<FloatingPoint>();
    }
    text->SetActive(true);
    PlaceAt(*text, {location.x, location.y});
    // A loss shows its own sign ("-1"), a gain a plus ("+3").
    char shown[16];
    // The longest text, a sign with ten digits, fits the buffer together with its terminator.
    std::snprintf(shown, sizeof shown, pointAdd >= 0 ? "+%d" : "%d", pointAdd);
    UiHooks::SetText(text->FindChild("TextXPoint"), shown);
    if (auto* floating = text->GetComponent<FloatingPoint>())
        floating->hideAt = engine.time.time + std::max(0.0f, timeDestroy);
    else
        engine.Destroy(text, timeDestroy);
    return text;
}

void HudRoutines::PrepareRunHud(zv::GameObject* pointParent) {
    if (!Modules.engine) return;
    zv::Engine& engine = *Modules.engine;
    if (zv::GameObject* list = Modules.containMesItems.Get()) {
        list->ReserveChildren(list->ChildCount() +
                              2 * static_cast<size_t>(kKeptPanels));  // all shown at once
        for (bool right : {false, true}) {
            const zv::GameObject* source =
                (right ? Modules.panelShowEatItemsRight : Modules.panelShowEatItemsLeft).Get();
            if (!source) continue;
            // Looked up in each pass because the first PutAwayPanelShowItem call is what adds the
            // pool to the list.
            const auto* pool = list->GetComponent<PowerUpPanelPool>();
            size_t kept = pool ? (right ? pool->right : pool->left).size() : 0;
            // Only the shortfall is created, so a pool that already holds kKeptPanels gets nothing
            // more. Panels on show at this moment are not counted.
            for (; kept < static_cast<size_t>(kKeptPanels); ++kept) {
                zv::GameObject* panel = engine.Instantiate(*source, list);
                auto* slot = panel->GetComponent<PowerUpPanelSlot>();
                if (!slot) slot = panel->AddComponent<PowerUpPanelSlot>();
                // Must be set before the panel is put away, because it decides which pool receives
                // it.
                slot->rightTemplate = right;
                slot->numberSlot = -1;  // in no slot
                if (auto* animator = panel->GetComponent<zv::Animator>()) {
                    // The triggers the panel is opened and closed with, known to it from the start.
                    animator->ResetTrigger("TriOpen");
                    animator->ResetTrigger("TriClose");
                }
                PutAwayPanelShowItem(panel);
            }
        }
    }
    const zv::GameObject* source = Modules.panelEffectAddPoint.Get();
    if (!pointParent || !source) return;
    // Visible and hidden texts both count, so repeated calls do not pile up copies.
    int kept = 0;  // shown ones hide again when their time is up
    for (size_t i = 0; i < pointParent->ChildCount(); ++i) {
        const zv::GameObject* child = pointParent->Child(i);
        if (!child->IsDestroyed() && child->GetComponent<FloatingPoint>()) ++kept;
    }
    pointParent->ReserveChildren(pointParent->ChildCount() + static_cast<size_t>(kKeptPoints));
    for (; kept < kKeptPoints; ++kept) {
        zv::GameObject* text = engine.Instantiate(*source, pointParent);
        text->AddComponent<FloatingPoint>();
        text->SetActive(false);
    }
}

// Looks at the list's direct children only. A put-away panel still carries its old codeItemNow,
// but it sits under the holder outside the list and so is not matched.
zv::GameObject* HudRoutines::FindPanel(TypeItems codeItem) {
    zv::GameObject* list = Modules.containMesItems.Get();
    for (size_t i = 0; list && i < list->ChildCount(); ++i) {
        auto* slot = list->Child(i)->GetComponent<PowerUpPanelSlot>();
        if (slot && slot->codeItemNow == codeItem) return list->Child(i);
    }
    return nullptr;
}

int HudRoutines::ChooseSlot() {
    // Taken slots as bits: there are far fewer power-ups than 64 slots.
    constexpr int kSlots = 64;
    // Collects the taken slots first, then returns the lowest free one. With 0 and 1 taken, the
    // search runs from 0 to 3 and returns 2.
    uint64_t used = 0;
    int highest = -1;
    if (zv::GameObject* list = Modules.containMesItems.Get()) {
        for (size_t i = 0; i < list->ChildCount(); ++i)
            if (auto* slot = list->Child(i)->GetComponent<PowerUpPanelSlot>()) {
                if (slot->numberSlot >= 0 && slot->numberSlot < kSlots)
                    used |= uint64_t{1} << slot->numberSlot;
                highest = std::max(highest, slot->numberSlot);
            }
    }
    // While the player owns a head start or score booster, the left column is left free and only
    // odd slots are given out.
    const bool ownsRunStart = Modules.totalHeadStart > 0 || Modules.totalScoreBooster > 0;
    // Going two past the highest slot reaches the next row even when the even slots are skipped:
    // with only slot 1 taken, the search gets to 3.
    for (int s = 0; s <= highest + 2 && s < kSlots; ++s) {
        if (ownsRunStart && s % 2 == 0) continue;
        if (!(used >> s & 1)) return s;
    }
    return ownsRunStart ? 1 : 0;
}

zv::GameObject* HudRoutines::SetPanelShowItem(TypeItems codeItem, const std::string& icon) {
    // A kind already on show keeps its panel and slot; its range and bar are renewed and it is
    // opened again, so there is no second panel for it.
    if (zv::GameObject* existing = FindPanel(codeItem)) {
        auto* slot = existing->GetComponent<PowerUpPanelSlot>();
        slot->timeUseItem = Modules.GetTimeItemUse(codeItem);
        UiHooks::SetFill(existing->FindChild("RunTime"), 1.0f);
        UiHooks::Open(existing);
        return existing;
    }
    zv::GameObject* list = Modules.containMesItems.Get();
    const int slotNumber = ChooseSlot();
    const zv::GameObject* source =
        (slotNumber % 2 == 0 ? Modules.panelShowEatItemsLeft : Modules.panelShowEatItemsRight).Get();
    if (!list || !source || !Modules.engine) {
        ZV_WARN("HUD", "no power-up panel template or parent; the timer panel is not shown");
        return nullptr;
    }
    const bool right = slotNumber % 2 != 0;
    // The pool must match the slot's column, as the two columns use different templates.
    zv::GameObject* panel = TakePooledPanel(*list, right);
    if (!panel) panel = Modules.engine->Instantiate(*source, list);
    panel->SetActive(true);
    auto* slot = panel->GetComponent<PowerUpPanelSlot>();
    if (!slot) slot = panel->AddComponent<PowerUpPanelSlot>();
    slot->rightTemplate = right;
    slot->numberSlot = slotNumber;
    // A pooled panel still holds the values of its last use, so the kind, range, icon, bar and
    // number are all written again.
    slot->codeItemNow = codeItem;
    slot->timeUseItem = Modules.GetTimeItemUse(codeItem);
    PlaceAt(*panel, PowerUpPanelSlot::SlotPosition(slotNumber));
    UiHooks::SetSprite(panel->FindChild("Icon"), icon);
    UiHooks::SetFill(panel->FindChild("RunTime"), 1.0f);
    // The hoverboard shows one less than the current stock. Other kinds get an empty text, which
    // wipes a number left from an earlier use.
    UiHooks::SetText(panel->FindChild("Number"), codeItem == TypeItems::hoverboard
                                                     ? std::to_string(Modules.totalSkis - 1)
                                                     : std::string());
    UiHooks::Open(panel);
    // The panel was placed exactly on its slot above; this makes the following updates slide it in
    // from 90 units away.
    slot->Push();
    return panel;
}

void HudRoutines::RemovePanelShowItem(zv::GameObject* panel) {
    // An object without a slot component is left untouched, neither hidden nor destroyed.
    if (!panel || !panel->GetComponent<PowerUpPanelSlot>()) return;
    // The slot is freed first, because putting away may destroy the panel and its slot component
    // with it.
    TakeOutPanelShowItem(panel);
    PutAwayPanelShowItem(panel);
}

void HudRoutines::PutAwayPanelShowItem(zv::GameObject* panel) {
    auto* slot = panel ? panel->GetComponent<PowerUpPanelSlot>() : nullptr;
    zv::GameObject* list = Modules.containMesItems.Get();
    zv::GameObject* parent = list ? list->Parent() : nullptr;
    // Keeping a panel needs its slot, the list's parent for the holder, and the engine. If the
    // slot or the parent is lacking, the panel is destroyed instead.
    if (!slot || !parent || !Modules.engine) {
        if (panel && Modules.engine) Modules.engine->Destroy(panel);
        return;
    }
    auto* pool = list->GetComponent<PowerUpPanelPool>();
    if (!pool) pool = list->AddComponent<PowerUpPanelPool>();
    // The holder is made on first use and shared by both columns.
    if (!pool->holder) {
        // A hidden sibling of the list: nothing that walks the list's panels sees the kept ones.
        zv::GameObject* holder = Modules.engine->CreateObject("PanelShowItemsKept", parent);
        holder->SetActive(false);
        pool->holder = zv::Ref<zv::GameObject>(holder);
        pool->left.reserve(8);
        pool->right.reserve(8);
    }
    panel->SetActive(false);
    panel->SetParent(pool->holder.Get(), false);
    (slot->rightTemplate ? pool->right : pool->left).push_back(zv::Ref<zv::GameObject>(panel));
}

void HudRoutines::TakeOutPanelShowItem(zv::GameObject* panel) {
    auto* removed = panel ? panel->GetComponent<PowerUpPanelSlot>() : nullptr;
    if (!removed) return;
    const int gone = removed->numberSlot;
    if (zv::GameObject* list = Modules.containMesItems.Get()) {
        for (size_t i = 0; i < list->ChildCount(); ++i) {
            auto* slot = list->Child(i)->GetComponent<PowerUpPanelSlot>();
            // Only panels of the same column above the gap move. Removing slot 1 turns 3 into 1
            // and 5 into 3, while 2 stays. For a panel already taken out, gone is -1, whose
            // remainder of -1 matches neither column, so a repeated call shifts nothing.
            if (!slot || slot == removed || slot->numberSlot % 2 != gone % 2 || slot->numberSlot <= gone)
                continue;
            // Two slot numbers make one row, so the column stays the same; Push then lets the
            // panel slide to its new place.
            slot->numberSlot -= 2;
            slot->Push();
        }
    }
    removed->numberSlot = -1;  // its slot is free now
}
