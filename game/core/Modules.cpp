/*
 * Holds the one global game record and the routines that change it across a run. ResetGame
 * prepares a run, CheckFallOutOfWorld can end it, HandleReborn continues it for keys, and
 * HandleGameOver banks the results and picks the next page. They reach the hero, track and widgets
 * through hooks, and skip a hook or scene object that is not there.
 */
#include "core/Modules.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/core/Engine.h"
#include "engine/scene/GameObject.h"
#include "engine/util/Log.h"
#include "engine/util/Numbers.h"
#include "locale/AllLanguages.h"

ModulesRecord Modules;

namespace {

// Destroys every child of a container, if it exists.
void DestroyChildren(const zv::Ref<zv::GameObject>& container) {
    zv::GameObject* c = container.Get();
    if (!c) return;
    // The children are collected first, so the loop does not depend on the container's child list
    // staying unchanged while they are destroyed.
    std::vector<zv::GameObject*> children;
    for (size_t i = 0; i < c->ChildCount(); ++i) children.push_back(c->Child(i));
    for (zv::GameObject* child : children) c->engine().Destroy(child);
}

// Calls a hook when it is set.
template <class F, class... A>
void CallHook(const F& hook, A&&... args) {
    if (hook) hook(std::forward<A>(args)...);
}

}  // namespace

void ModulesRecord::UseLanguage(int index) {
    if (index < 0 || index >= AllLanguages::countLanguage) return;
    // The old placeholder name has to be compared before indexLanguage changes. A player still
    // carrying it gets the new language's placeholder, while another name is kept.
    if (fbName == AllLanguages::topNoName[indexLanguage]) fbName = AllLanguages::topNoName[index];
    indexLanguage = index;
}

void ModulesRecord::HideIfPresent(const zv::Ref<zv::GameObject>& object) const {
    if (zv::GameObject* o = object.Get()) o->SetActive(false);
}

void ModulesRecord::SetTextIfPresent(const zv::Ref<zv::GameObject>& object, const std::string& text) const {
    if (zv::GameObject* o = object.Get(); o && hooks.setText) hooks.setText(*o, text);
}

void ModulesRecord::OpenPage(const zv::Ref<zv::GameObject>& page) const {
    if (zv::GameObject* p = page.Get()) p->SetActive(true);
    HideIfPresent(containMainGame);
}

float ModulesRecord::GameTime() const {
    return engine ? static_cast<float>(engine->time.time) : 0.0f;
}

void ModulesRecord::ResetGame() {
    // Only the RunState part of the record is replaced by its defaults; the other parts, such as
    // the service pointers and hooks, survive. It comes first so that the hooks below work on the
    // fresh state.
    static_cast<RunState&>(*this) = RunState{};

    CallHook(hooks.resetMissions);
    CallHook(hooks.resetChallenge);
    HideIfPresent(panelCrackGlass);
    CallHook(hooks.loadRivals);
    for (const auto* panel : {&panelHighScoreNow, &panelViewEnemy, &panelBonus, &panelBGEffectBonus,
                              &panelTextEffectBonus, &panelTextEffectWinLose, &parentResultOnline})
        HideIfPresent(*panel);

    if (gameGuide == "YES") {
        stepGuide = 0;
        if (zv::GameObject* guide = panelGameGuide.Get()) {
            for (size_t i = 0; i < guide->ChildCount(); ++i) guide->Child(i)->SetActive(true);
            if (zv::GameObject* text = guide->FindChild("TextGuide"); text && hooks.setText)
                hooks.setText(*text, "Swipe left");
            if (zv::GameObject* arrow = guide->FindChild("ArrowGuide"))
                arrow->transform.SetLocalEulerAngles(glm::vec3(0.0f));
            if (zv::GameObject* icon = guide->FindChild("IconItemBuy"); icon && hooks.setImageEnabled)
                hooks.setImageEnabled(*icon, false);
        }
    }

    DestroyChildren(containButtonBuy);
    DestroyChildren(containMesItems);
    SetTextIfPresent(textXPointPlay, "x" + std::to_string(xPointPlayer));
    CallHook(hooks.resetPickUps);
}

void ModulesRecord::RebornGame() {
    // The save-me state is cleared before the assignments below, so that it cannot overwrite them.
    static_cast<SaveMeState&>(*this) = SaveMeState{};
    statusGame = StatusGame::play;
    distanceEnemy = 2;
    timeSaveMe += 1;
    HideIfPresent(panelCrackGlass);
}

int64_t ModulesRecord::SaveMeCost() const {
    // 2^timeSaveMe keys; from 2^62 on the price is beyond any wallet, so it saturates.
    if (timeSaveMe <= 0) return 1;
    // Shifting a signed 64-bit 1 by 63 or more would not give a usable positive price. For smaller
    // counts, timeSaveMe 3 gives 8 keys.
    if (timeSaveMe >= 62) return std::numeric_limits<int64_t>::max();
    return int64_t{1} << timeSaveMe;
}

bool ModulesRecord::HandleReborn() {
    const int64_t cost = SaveMeCost();
    // With 5 keys and timeSaveMe 2 the price is 4 and 1 key remains; with timeSaveMe 3 the price
    // is 8 and nothing is changed.
    if (cost > totalKey) return false;
    // The cast loses nothing, because the cost is no larger than totalKey at this point.
    totalKey -= static_cast<int>(cost);
    SaveKey();
    CallHook(hooks.clearHeroPowerUps);
    RebornGame();
    CallHook(hooks.restartHeroMovement);
    if (zv::GameObject* burst = parReborn.Get(); burst && hooks.playParticles) hooks.playParticles(*burst);
    PlayAudioClipFree(audioParReborn, false);
    // The cleared radius grows with the game speed, since a faster hero reaches the next obstacle
    // sooner.
    CallHook(hooks.clearAroundHero, rangeReborn * speedGame);
    CallHook(hooks.restartChaser);
    CallHook(hooks.setHeroRun);
    return true;
}

void ModulesRecord::RewardKeysSkis() {
    auto draw = [this](const glm::vec2& range) {
        const int lo = zv::RoundToEven(range.x), hi = zv::RoundToEven(range.y);
        // Without an engine there is no random source, so the rounded lower limit is given.
        return engine ? engine->random.RangeInt(lo, hi) : lo;
    };
    if (itemBonusViewAds == "Skis") {
        totalSkis = std::min(totalSkis + draw(numberSkisBonus), maxHoverboard);
        SaveSkis();
    } else if (itemBonusViewAds == "Key") {
        const int n = draw(numberKeyBonus);
        // The test subtracts from the maximum instead of adding first, because the sum itself
        // could overflow. It relies on n not being negative.
        totalKey =
            totalKey > std::numeric_limits<int>::max() - n ? std::numeric_limits<int>::max() : totalKey + n;
        SaveKey();
    }
}

// Ends a run: coins are added and saved first, then one page is opened. A new high score goes
// before waiting mystery boxes, and those go before the achievement page.
void ModulesRecord::HandleGameOver() {
    if (CheckShowAds()) CallHook(hooks.showInterstitial);
    CallHook(hooks.updateIndexRunTerrain);
    showScorePlay = true;
    totalCoin += coinPlayer;
    SaveCoin();
    // Equalling the old record does not count as a new high score.
    if (scorePlayer > totalScore) {
        totalScore = scorePlayer;
        SaveScore();
        OpenPage(containHighScore);
    } else if (totalMysteryBox > 0) {
        nextPageOpenBox = "ShowAchievement";
        OpenPage(containOpenBox);
    } else {
        OpenPage(containAchievement);
    }
}

ModulesRecord::WorldExit ModulesRecord::CheckFallOutOfWorld(const glm::vec3& heroPosition) {
    if (statusGame != StatusGame::play) return WorldExit::none;
    // The bonus road is tested first, with its higher floor: at y -6 on it the hero gets the fall
    // transition, while on the normal track he is still inside the world. Leaving sideways, say at
    // x 12 and y 0, ends the run on either road.
    if (useBonus && heroPosition.y < -5.0f) {
        CallHook(hooks.bonusRoadFall);
        return WorldExit::bonusRoadFall;
    }
    if (heroPosition.y < -50.0f || heroPosition.x > 10.0f || heroPosition.x < -10.0f) {
        startViewOnline = false;
        CallHook(hooks.resetRoom);
        // Set before HandleGameOver, so that a later check returns at the top and the coins are
        // not banked twice.
        statusGame = StatusGame::over;
        HandleGameOver();
        return WorldExit::leftWorld;
    }
    return WorldExit::none;
}

void ModulesRecord::SetAllowHoverbike(bool allow) {
    // An unchanged value returns early, so buttons created since the last change are not brought
    // up to date by repeating the same call.
    if (allowUseHoverbike == allow) return;
    allowUseHoverbike = allow;
    zv::GameObject* buttons = containButtonBuy.Get();
    if (!buttons || !hooks.buyButtonCode) return;
    for (size_t i = 0; i < buttons->ChildCount(); ++i) {
        zv::GameObject* button = buttons->Child(i);
        if (hooks.buyButtonCode(*button) != "headStart") continue;
        zv::GameObject* lock = button->FindChild("IconLock");
        if (!lock) continue;
        if (hooks.setImageEnabled) hooks.setImageEnabled(*lock, !allow);
        for (size_t j = 0; j < lock->ChildCount(); ++j) lock->Child(j)->SetActive(!allow);
    }
}

glm::vec2 ModulesRecord::GetTimeItemUse(TypeItems kind) const {
    // The hoverboard values serve as the default, so they also apply to kinds without a case
    // below.
    glm::vec2 range = timeUseSkis;
    int level = levelUpgradeSkis;
    switch (kind) {
        case TypeItems::sneaker:
            range = timeUsePower, level = levelUpgradePower;
            break;
        case TypeItems::magnet:
            range = timeUseMagnet, level = levelUpgradeMagnet;
            break;
        case TypeItems::jetpack:
            range = timeUseRocket, level = levelUpgradeRocket;
            break;
        case TypeItems::xpoint:
            range = timeUseXPoint, level = levelUpgradeXPoint;
            break;
        case TypeItems::hoverbike:
            range = timeUseCable, level = levelUpgradeCable;
            break;
        default:
            break;
    }
    // Both ends rise by the same amount: with 2 seconds per level at level 3, a range of 10 to 15
    // becomes 16 to 21.
    const float bonus = timeAddPerLevel * static_cast<float>(level);
    return {range.x + bonus, range.y + bonus};
}

int ModulesRecord::SecondsToTimePerFrame(int seconds) const {
    const float step = engine ? engine->time.fixedDeltaTime : 0.02f;
    // Written as a negation so that a NaN step is rejected along with zero and negative ones.
    if (!(step > 0.0f)) {
        ZV_ERROR("Modules", "fixed step %g is not positive; timers count 0 steps", static_cast<double>(step));
        return 0;
    }
    // Divide in float, like the step itself: 3 s at 0.02 gives 150 steps, 10 s gives 500.
    return static_cast<int>(std::ceil(static_cast<float>(seconds) / step));
}

int ModulesRecord::IntParseFast(const std::string& text) {
    // Unsigned arithmetic wraps in 32 bits like the stored counters did, without undefined behaviour.
    uint32_t value = 0;
    // Each digit shifts the earlier ones up by ten: "407" goes 4, 40, 407. Characters are not
    // checked, so the text must hold digits only; an empty text gives 0.
    for (char c : text) value = value * 10u + static_cast<uint32_t>(static_cast<int>(c) - 48);
    return static_cast<int>(value);
}
