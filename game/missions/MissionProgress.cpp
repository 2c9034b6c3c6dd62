/*
 * Connects pick-ups during a run to the goal rules and to three panels on the play screen. Build
 * fills the panels, records the new component as the current one and installs the hooks; from then
 * on a pick-up reaches OnPickUp through HeroItems::progressItem. OnPickUp lets MissionRules do the
 * counting and paying, then either refreshes the panel of that goal or hides it and shows the
 * reward. The counts, words and panel references live in the global Modules record, so the update
 * methods are static and need no instance.
 */
#include "missions/MissionProgress.h"

#include <algorithm>

#include "core/Modules.h"
#include "core/UiHooks.h"
#include "engine/core/Engine.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/Image.h"
#include "engine/ui/Label.h"
#include "engine/ui/RectTransform.h"
#include "hero/HeroItems.h"
#include "missions/MissionCatalogue.h"
#include "missions/MissionRules.h"
#include "scene/UiKit.h"

int MissionProgress::missionsDone = 0;
int MissionProgress::challengesDone = 0;

namespace {

constexpr glm::vec2 kLeft{0.0f, 0.5f}, kCentre{0.5f, 0.5f};
const glm::vec4 kLetterOpen{0.0f, 40.0f / 255.0f, 70.0f / 255.0f, 1.0f};
const glm::vec4 kLetterTaken{1.0f, 0.92f, 0.016f, 1.0f};
// Serves as both label width and step between letters, so neighbours touch without overlapping.
constexpr float kLetterWidth = 24.0f;

}  // namespace

// Returns a reference to the static pointer so that Build can assign through it.
MissionProgress*& MissionProgress::Current() {
    static MissionProgress* current = nullptr;
    return current;
}

MissionProgress* MissionProgress::Instance() {
    return Current();
}

MissionProgress* MissionProgress::Build(zv::Engine& e, zv::GameObject* holder, zv::GameObject* panelMissions,
                                        zv::GameObject* panelChallenge, zv::GameObject* panelBonus) {
    // The child looked up here marks a panel as already filled, so building again adds no
    // duplicates. A null panel is skipped.
    if (zv::GameObject* panel = panelMissions; panel && !panel->FindChild("IconMissions")) {
        if (zv::GameObject* old = panel->FindChild("Text")) old->SetActive(false);
        UiKit::Icon(e, panel, "IconMissions", kLeft, {6, 0}, {32, 32}, "star");
        zv::GameObject* box = UiKit::Rect(e, panel, "TextMissions", kLeft, {44, 0}, {100, 36});
        UiKit::Text(e, box, "TextMissions", kCentre, {0, 0}, {100, 36}, "", 22, zv::TextAlign::MiddleLeft);
    }
    if (zv::GameObject* panel = panelChallenge; panel && !panel->FindChild("Content")) {
        if (zv::GameObject* old = panel->FindChild("Text")) old->SetActive(false);
        // A light backing, so both letter colours (dark blue to take, yellow taken) read on it.
        if (auto* image = panel->GetComponent<zv::Image>()) image->color = {0.50f, 0.68f, 0.90f, 0.95f};
        // The new Text sits inside Content, apart from the old Text hidden above;
        // UpdateValueChallenge uses it as the pattern for the other letters.
        zv::GameObject* content = UiKit::Rect(e, panel, "Content", kLeft, {10, 0}, {kLetterWidth, 36});
        UiKit::Text(e, content, "Text", kLeft, {0, 0}, {kLetterWidth, 36}, "", 26,
                    zv::TextAlign::MiddleCenter, kLetterOpen);
    }
    if (zv::GameObject* bonus = panelBonus; bonus && bonus->ChildCount() < 2) {
        UiKit::Text(e, bonus, "TextHeader", {0.5f, 1.0f}, {0, -8}, {280, 30}, "", 20,
                    zv::TextAlign::MiddleCenter, Palette::gold);
        zv::GameObject* content = UiKit::Rect(e, bonus, "Content", kCentre, {0, -10}, {280, 90});
        UiKit::Icon(e, content, "IconBonus", kLeft, {40, 0}, {72, 72}, "coin");
        UiKit::Text(e, content, "TextBonus", kLeft, {122, 0}, {150, 60}, "", 40, zv::TextAlign::MiddleLeft);
        UiKit::Text(e, content, "TextTitle", kCentre, {0, -40}, {280, 24}, "", 18,
                    zv::TextAlign::MiddleCenter)
            ->gameObject()
            .SetActive(false);
    }
    auto* me = holder->AddComponent<MissionProgress>();
    Current() = me;
    zv::Engine* engine = &e;
    Modules.hooks.resetMissions = [] { MissionRules::ResetMissions(); };
    // The hook keeps a pointer to the engine for its random source, so the engine must outlive the
    // hook.
    Modules.hooks.resetChallenge = [engine] { MissionRules::ResetChallenge(engine->random); };
    // The instance is looked up at each pick-up instead of captured, so after another Build the
    // calls go to the newer component.
    HeroItems::progressItem = [](TypeItems item, const std::string& value, int index) {
        if (MissionProgress* p = Instance()) p->OnPickUp(item, value, index);
    };
    return me;
}

void MissionProgress::UpdateValueMissions() {
    zv::GameObject* panel = Modules.panelMissions.Get();
    if (!panel) return;
    const auto& icons = MissionCatalogue::Icons();
    const int i = Modules.indexItemMissions;
    // An index outside the icon list leaves the old picture in place, while the counter below is
    // still updated.
    if (i >= 0 && i < static_cast<int>(icons.size()))
        UiHooks::SetSprite(panel->FindChild("IconMissions"), icons[static_cast<size_t>(i)]);
    UiHooks::SetText(
        panel->FindChild("TextMissions/TextMissions"),
        std::to_string(Modules.runItemMissions) + "/" + std::to_string(Modules.totalItemMissions));
}

// Rebuilds the row from one kept label. With three letters required and one collected, the labels
// stand at x 0, 24 and 48 and only the first is yellow. The panel is 20 plus 24 per letter wide
// but at least 150, so five letters (140) get 150 and six get 164.
void MissionProgress::UpdateValueChallenge() {
    zv::GameObject* panel = Modules.panelChallenge.Get();
    zv::GameObject* content = panel ? panel->FindChild("Content") : nullptr;
    zv::GameObject* first = content ? content->FindChild("Text") : nullptr;
    if (!first) return;
    // Counting down keeps the remaining indices valid even if a destroyed child leaves the list at
    // once. The first label survives because the copies below are made from it.
    for (size_t c = content->ChildCount(); c-- > 0;)
        if (content->Child(c) != first) panel->engine().Destroy(content->Child(c));
    const size_t n = Modules.listTextRequire.size();
    for (size_t k = 0; k < n; ++k) {
        zv::GameObject* letter = k == 0 ? first : panel->engine().Instantiate(*first, content);
        letter->SetActive(true);
        if (auto* rt = letter->GetComponent<zv::RectTransform>())
            rt->anchoredPosition = {static_cast<float>(k) * kLetterWidth, 0.0f};
        if (auto* label = letter->GetComponent<zv::Label>()) {
            label->text = Modules.listTextRequire[k];
            // Comparing positions is enough because ChallengeLetter accepts letters strictly in
            // word order.
            label->color = k < Modules.listTextColect.size() ? kLetterTaken : kLetterOpen;
        }
    }
    // The panel grows with the word.
    if (auto* rt = panel->GetComponent<zv::RectTransform>())
        rt->SetSize({std::max(150.0f, 20.0f + kLetterWidth * static_cast<float>(n)), 40.0f});
}

void MissionProgress::ShowBonus(int kind, long long amount) {
    zv::GameObject* bonus = Modules.panelBonus.Get();
    if (!bonus) return;
    UiHooks::Show(bonus, true);
    if (zv::GameObject* content = bonus->FindChild("Content")) {
        // A kind without an icon keeps the previous picture; the amount is shown either way.
        if (kind >= 0 && kind < static_cast<int>(Modules.listIconBonus.size()))
            UiHooks::SetSprite(content->FindChild("IconBonus"),
                               Modules.listIconBonus[static_cast<size_t>(kind)]);
        UiHooks::SetText(content->FindChild("TextBonus"), "x" + std::to_string(amount));
        if (zv::GameObject* title = content->FindChild("TextTitle")) title->SetActive(false);
    }
    // The callback fetches the panel again when it fires instead of holding a pointer for 2.5
    // seconds.
    Invoke("HideBonus", 2.5f, [] { UiHooks::Show(Modules.panelBonus.Get(), false); });
}

void MissionProgress::OnPickUp(TypeItems item, const std::string&, int index) {
    if (item == TypeItems::missions) {
        // Completing a goal empties its set, so items still lying on the track end here without
        // touching the panels.
        if (Modules.dataMissionsUse.empty()) return;
        const int kind = Modules.indexBonusMissions;
        // A false result from MissionItem does not say whether the item counted, so the counter is
        // compared with its earlier value.
        const int before = Modules.runItemMissions;
        if (MissionRules::MissionItem()) {
            ++missionsDone;
            UiHooks::Show(Modules.panelMissions.Get(), false);
            // Kind 0 is coins, which GrantReward rounds before paying; the same rounding here
            // makes the panel show the paid figure, such as 200 for 250.
            ShowBonus(kind, kind == 0 ? MissionRules::RoundCoins(Modules.totalBonusMissions)
                                      : Modules.totalBonusMissions);
        } else if (Modules.runItemMissions != before) {
            UpdateValueMissions();
            UiHooks::Show(Modules.panelMissions.Get(), true);
        }
    } else if (item == TypeItems::challenge) {
        if (Modules.dataChallengeUse.empty()) return;
        const int kind = Modules.indexBonusChallenge;
        if (MissionRules::ChallengeLetter(index)) {
            ++challengesDone;
            // The hide timer of an earlier letter may still be running, and this call ends it. The
            // name must match the one given to Invoke below.
            CancelInvoke("AudoHideChallenge");
            UiHooks::Show(Modules.panelChallenge.Get(), false);
            ShowBonus(kind, kind == 0 ? MissionRules::RoundCoins(Modules.totalBonusChallenge)
                                      : Modules.totalBonusChallenge);
        } else {
            // Also runs for a letter that did not count, so the player sees which one is due.
            // Unlike the mission panel, this one hides again after 2 seconds.
            UpdateValueChallenge();
            UiHooks::Show(Modules.panelChallenge.Get(), true);
            Invoke("AudoHideChallenge", 2.0f, [] { UiHooks::Show(Modules.panelChallenge.Get(), false); });
        }
    }
}
