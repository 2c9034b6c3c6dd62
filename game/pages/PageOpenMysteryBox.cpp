/*
 * Runs the opening of mystery boxes one at a time, moving each through closed, opening and opened.
 * Enabling the page calls CallStart, which lays out a closed box; TapScene starts the opening and
 * schedules CreateItemBonus, which draws the reward, books it through ShopRules and takes one box
 * off Modules.totalMysteryBox. The next tap goes back to CallStart while boxes remain, else Leave
 * hands over to another page. Taps have to pass both state and allowTap, so a change to one must
 * consider the other.
 */
#include "pages/PageOpenMysteryBox.h"

#include "core/Modules.h"
#include "core/PageMainGame.h"
#include "core/UiHooks.h"
#include "dialogs/DialogRoutines.h"
#include "engine/core/Engine.h"
#include "engine/util/Numbers.h"
#include "locale/AllLanguages.h"
#include "pages/BoxLook.h"
#include "pages/ItemBonusInformation.h"
#include "pages/PageRoutines.h"
#include "pages/ShopRules.h"

void PageOpenMysteryBox::VisitRefs(zv::RefVisitor& v) {
    v(listItemBonus)(containItemBonus)(
        containBox)(mysteryBox)(effectExplosion)(effectAura)(textKey)(textCoin);
    v(textBox)(textStatus)(
        textTitleItem)(titleItemBack)(textNoteItem)(mainPage)(mysteryBoxUse)(effectAuraUse)(itemBonus);
}

void PageOpenMysteryBox::OnEnable() {
    CallStart();
}

// Gives null when the template or the parent is missing. The copy is switched on explicitly,
// whatever the active state of its template.
zv::GameObject* PageOpenMysteryBox::Make(const zv::Ref<zv::GameObject>& source, zv::GameObject* parent) {
    const zv::GameObject* t = source.Get();
    if (!t || !parent) return nullptr;
    zv::GameObject* o = engine().Instantiate(*t, parent);
    o->SetActive(true);
    return o;
}

void PageOpenMysteryBox::CallStart() {
    // Timers left from an opening that was cut short must go first: a late CreateItemBonus would
    // pay out over the freshly closed box. The interrupted box is not lost, since it is counted
    // off only when its reward is created.
    CancelInvoke();
    openDone = false;
    allowTap = true;
    state = BoxState::closed;
    PageRoutines::ShowWallet(textCoin.Get(), textKey.Get());
    UiHooks::SetText(textBox.Get(), std::to_string(Modules.totalMysteryBox));
    for (zv::Ref<zv::GameObject>* old : {&mysteryBoxUse, &effectAuraUse, &itemBonus}) {
        if (zv::GameObject* o = old->Get()) engine().Destroy(o);
        *old = {};
    }
    effectAuraUse = Make(effectAura, containBox.Get());
    mysteryBoxUse = Make(mysteryBox, containBox.Get());
    UiHooks::Show(textTitleItem.Get(), false);
    UiHooks::Show(titleItemBack.Get(), false);
    UiHooks::Show(textNoteItem.Get(), false);
    UiHooks::SetLocalised(textStatus.Get(), AllLanguages::otherTapOpen);
    if (zv::GameObject* bg = gameObject().FindChild("Background"))
        UiHooks::SetLocalised(bg->FindChild("TextTitle"), AllLanguages::shopChestBox);
}

void PageOpenMysteryBox::TapScene() {
    // allowTap comes back after a fixed second, while the reward waits for timeCreateItem; with
    // 1.5 there, the state test alone refuses taps between 1.0 and 1.5 seconds.
    if (!allowTap || state == BoxState::opening) return;
    if (state == BoxState::closed) {
        allowTap = false;
        state = BoxState::opening;
        Modules.PlayAudioClipFree(Modules.audioOpenBox, false);
        if (zv::GameObject* box = mysteryBoxUse.Get()) {
            UiHooks::Trigger(box, "TriOpen");
            if (auto* look = box->GetComponent<BoxLook>()) look->opened = true, look->Restart();
            engine().Destroy(box, 0.4f);
        }
        // The box is already due to be destroyed; dropping the ref keeps CallStart from destroying
        // it again.
        mysteryBoxUse = {};
        Make(effectExplosion, containBox.Get());
        // With the default times the box goes at 0.4 seconds, the reward appears at 0.5 and taps
        // count again at 1.0, so a hasty double tap cannot skip past the reward.
        Invoke("CreateItemBonus", timeCreateItem, [this] { CreateItemBonus(); });
        Invoke("AllowClickTap", 1.0f, [this] { allowTap = true; });
        return;
    }
    // The reward is shown: on to the next box, or back where the player came from.
    DialogRoutines::PlayButtonSound();
    // The opened box is already counted off: starting from 2, the first reward leaves 1 and leads
    // to CallStart, the second leaves 0 and leads to Leave.
    if (Modules.totalMysteryBox > 0) return CallStart();
    Leave();
}

void PageOpenMysteryBox::Leave() {
    zv::GameObject* self = &gameObject();
    PageMainGame* page = mainPage.Get();
    if (Modules.nextPageOpenBox == "ShopItems") {
        UiHooks::Show(Modules.containShopItem.Get() ? Modules.containShopItem.Get()
                                                    : (page ? page->containShopItem.Get() : nullptr),
                      true);
    } else {
        UiHooks::Show(Modules.containAchievement.Get() ? Modules.containAchievement.Get()
                                                       : (page ? page->containAchievement.Get() : nullptr),
                      true);
    }
    self->SetActive(false);
}

void PageOpenMysteryBox::CreateItemBonus() {
    if (zv::GameObject* glow = effectAuraUse.Get()) {
        UiHooks::Trigger(glow, "TriOpen");
        if (auto* look = glow->GetComponent<BoxLook>()) look->Restart();
    }
    const int kind = ShopRules::RewardKind(engine().random.RangeInt(0, 100));
    const zv::GameObject* source = kind < static_cast<int>(listItemBonus.size())
                                       ? listItemBonus[static_cast<size_t>(kind)].Get()
                                       : nullptr;
    const auto* info = source ? source->GetComponent<ItemBonusInformation>() : nullptr;
    // Without bonus information the range is 1 to 1, so 1 is drawn; for kind 0 GrantReward still
    // raises that to 100 coins.
    const glm::vec2 range = info ? info->valueItem : glm::vec2(1.0f);
    if (zv::GameObject* old = itemBonus.Get()) engine().Destroy(old);
    itemBonus = source ? Make(listItemBonus[static_cast<size_t>(kind)], containItemBonus.Get()) : nullptr;
    UiHooks::Trigger(containItemBonus.Get(), "TriOpen");
    const int drawn = zv::RoundToEven(engine().random.RangeFloat(range.x, range.y));
    // The title must use amount, not drawn, because coins are rounded to hundreds. Granting comes
    // before ShowWallet so that the counters include the reward.
    const int amount = ShopRules::GrantReward(kind, drawn);
    PageRoutines::ShowWallet(textCoin.Get(), textKey.Get());
    const int lang = Modules.indexLanguage;
    const int index = info ? info->indexInfo : kind;
    zv::GameObject* title = textTitleItem.Get();
    UiHooks::Show(titleItemBack.Get(), true);
    UiHooks::Show(title, true);
    UiHooks::SetText(title, std::to_string(amount) + " " + AllLanguages::otherNameItemBonus[index][lang]);
    UiHooks::SetLanguageFont(title, false);
    zv::GameObject* note = textNoteItem.Get();
    UiHooks::Show(note, true);
    UiHooks::SetText(note, AllLanguages::otherInfoItemBonus[index][lang]);
    UiHooks::SetLanguageFont(note, true);
    if (Modules.totalMysteryBox > 0) Modules.totalMysteryBox -= 1;
    UiHooks::SetText(textBox.Get(), std::to_string(Modules.totalMysteryBox));
    UiHooks::SetLocalised(textStatus.Get(), AllLanguages::otherTapContinue);
    openDone = true;
    state = BoxState::opened;
    ++boxesOpened;
    lastKind = kind, lastAmount = amount;
}

// The back key counts as a tap, so it cannot leave the page while boxes remain.
void PageOpenMysteryBox::Update() {
    if (PageRoutines::BackPressed(engine())) TapScene();
}
