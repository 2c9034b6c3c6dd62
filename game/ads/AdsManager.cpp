/*
 * Shows banner, interstitial and rewarded adverts on cards it draws itself, while the facility in
 * Modules.ads loads them and reports events. Build makes the objects and applies the settings,
 * Start requests one advert of each kind, and Update then polls the facility, whose events arrive
 * in OnAdEvent. The two full-screen cards share one start time, shownAt_, so the interShowing_ and
 * rewardShowing_ flags must never both be set. The reward callback waits in pay_ until Update pays
 * it or CloseRewarded drops it.
 */
#include "ads/AdsManager.h"

#include <cmath>
#include <cstdio>

#include "Settings.h"
#include "core/Modules.h"
#include "core/UiHooks.h"
#include "dialogs/DialogRoutines.h"
#include "engine/core/Engine.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/Label.h"
#include "engine/ui/RectTransform.h"
#include "engine/util/Log.h"
#include "locale/AllLanguages.h"
#include "scene/UiKit.h"

namespace {

// Set in Awake and emptied in OnDestroy; it is empty outside that span, so users of Instance must
// check for null.
zv::Ref<AdsManager> live;

// Finds an advert's text by its key. An unknown key gives null, and Fill then leaves the card's
// AdText as it was.
const Texts* TextFor(const std::string& key) {
    for (const Texts* t :
         {&AllLanguages::adsUpgradeMagnet, &AllLanguages::adsUpgradeJetpack, &AllLanguages::adsGetHoverboards,
          &AllLanguages::adsGetKeys, &AllLanguages::adsUpgradeMultiplier})
        if (t->Key() == key) return t;
    return nullptr;
}

}  // namespace

void AdsManager::VisitRefs(zv::RefVisitor& v) {
    v(banner)(interstitial)(rewarded)(rewardBar)(rewardCount)(interClose);
}

AdsManager* AdsManager::Instance() {
    return live.Get();
}

void AdsManager::Awake() {
    gameObject().name = "AdsManager";
    live = this;
    // The hook captures nothing and looks the controller up at each call, so it may outlive the
    // controller and then does nothing.
    Modules.hooks.showInterstitial = [] {
        if (AdsManager* a = Instance()) a->ShowInterstitial();
    };
}

void AdsManager::OnDestroy() {
    // Only the current holder clears the reference: if a second controller has woken since,
    // destroying the first must not unregister it.
    if (live.Get() == this) live = {};
}

void AdsManager::Start() {
    zv::Ads* ads = Modules.ads;
    if (!ads) {
        ZV_LOG("AdsManager", "no advertising facility: adverts are off");
        return;
    }
    // The identifiers used from here on are written by Build after AddComponent returns, so Start
    // has to run later than that.
    ads->Initialize(adMobAppID);
    ads->Load(zv::AdKind::banner, bannerAdmobId);
    ads->Load(zv::AdKind::rewarded, videoAdMobId);
    ads->Load(zv::AdKind::interstitial, interAdMobId);
}

void AdsManager::Update() {
    if (zv::Ads* ads = Modules.ads)
        ads->Poll(
            [this](zv::AdKind k, zv::AdEvent e, const std::string& m, double a) { OnAdEvent(k, e, m, a); });
    // The strip sits under the menu's counters; the full pages keep their own rows there, a run shows the
    // score to beat in that place, and on a tall screen the tutorial's guide reaches under it: it waits
    // while one of them is open.
    if (zv::GameObject* b = banner.Get(); b && bannerUp_) {
        bool page = false;
        for (const zv::Ref<zv::GameObject>* p :
             {&Modules.containHeroConstruct, &Modules.containAchievement, &Modules.containShopItem,
              &Modules.containHighScore, &Modules.containOpenBox, &Modules.panelGameGuide,
              &Modules.panelHighScoreNow})
            if (zv::GameObject* o = p->Get(); o && o->activeInHierarchy()) page = true;
        // Acts only when the state is wrong: active with a page open (true, true) or inactive with
        // none open (false, false). In the other two cases SetActive is not called.
        if (b->activeSelf() == page) b->SetActive(!page);
    }
    // This must be the same clock that shownAt_ was taken from, as both cards measure their age by
    // the difference.
    const double now = engine().time.unscaledTime;
    // With the default delay of 3 s, a card shown at 10.0 gets its close button at 13.0.
    // CloseInterstitial tests the same limit.
    if (interShowing_) UiHooks::Show(interClose.Get(), now - shownAt_ >= closeDelay);
    if (rewardShowing_) {
        const double left = rewardSeconds - (now - shownAt_);
        // The bar shows the share already watched: 6 s into 15 leaves 9, so the fill is 1 - 9/15 =
        // 0.4. A length of zero gives a full bar instead of a division by zero.
        UiHooks::SetFill(rewardBar.Get(),
                         rewardSeconds > 0 ? static_cast<float>(1.0 - left / rewardSeconds) : 1.0f);
        // Rounding up makes 8.2 s left read as 9, and 0 appears only when the time is up. The max
        // hides a negative rest after a long frame.
        UiHooks::SetText(rewardCount.Get(), std::to_string(std::max(0, static_cast<int>(std::ceil(left)))));
        if (left <= 0.0) {
            // Watched to the end: the reward is paid here, whatever the facility reports afterwards.
            rewardShowing_ = false;
            UiHooks::Show(rewarded.Get(), false);
            // The callback is moved out and the showing flag is already down before it runs, so it
            // may itself call ShowVideoReward without its new pay_ being wiped here.
            auto pay = std::move(pay_);
            pay_ = nullptr;
            if (Modules.ads) Modules.ads->Close(zv::AdKind::rewarded, true);
            // An empty callback is accepted and skipped, since calling an empty std::function
            // throws.
            if (pay) pay();
        }
    }
}

// Most events are only logged. Two change something: a loaded banner is put up, and a closed
// interstitial or rewarded video is requested anew. The rewarded event does not pay, because the
// countdown in Update does.
void AdsManager::OnAdEvent(zv::AdKind kind, zv::AdEvent event, const std::string& message, double amount) {
    switch (event) {
        case zv::AdEvent::loaded:
            if (kind == zv::AdKind::rewarded) {
                ZV_LOG("AdsManager", "HandleRewardBasedVideoLoaded event received");
            } else {
                ZV_LOG("AdsManager", "HandleAdLoaded event received");
            }
            // The test order matters: the facility is asked to show only a banner, and the strip
            // is filled and revealed only if it agrees. From then on bannerUp_ lets Update hide
            // and restore the strip.
            if (kind == zv::AdKind::banner && Modules.ads && Modules.ads->Show(zv::AdKind::banner)) {
                Fill(banner.Get(), kind);
                UiHooks::Show(banner.Get(), true);
                bannerUp_ = true;
            }
            break;
        case zv::AdEvent::failedToLoad:
            if (kind == zv::AdKind::rewarded)
                ZV_LOG("AdsManager", "HandleRewardBasedVideoFailedToLoad event received with message: %s",
                       message.c_str());
            else
                ZV_LOG("AdsManager", "HandleFailedToReceiveAd event received with message: %s",
                       message.c_str());
            // Nothing is requested again here; for an interstitial, the next ShowInterstitial call
            // does that.
            break;
        case zv::AdEvent::opened:
            ZV_LOG("AdsManager", kind == zv::AdKind::rewarded ? "HandleRewardBasedVideoOpened event received"
                                                              : "HandleAdOpened event received");
            break;
        case zv::AdEvent::started:
            ZV_LOG("AdsManager", "HandleRewardBasedVideoStarted event received");
            break;
        case zv::AdEvent::rewarded:
            ZV_LOG("AdsManager", "HandleRewardBasedVideoRewarded event received for %g %s", amount,
                   message.c_str());
            break;
        case zv::AdEvent::closed:
            if (kind == zv::AdKind::rewarded) {
                ZV_LOG("AdsManager", "HandleRewardBasedVideoClosed event received");
                if (Modules.ads) Modules.ads->Load(zv::AdKind::rewarded, videoAdMobId);
            } else {
                ZV_LOG("AdsManager", "HandleAdClosed event received");
                if (kind == zv::AdKind::interstitial && Modules.ads)
                    Modules.ads->Load(zv::AdKind::interstitial, interAdMobId);
            }
            break;
        case zv::AdEvent::leftApplication:
            ZV_LOG("AdsManager", kind == zv::AdKind::rewarded
                                     ? "HandleRewardBasedVideoLeftApplication event received"
                                     : "HandleAdLeftApplication event received");
            break;
    }
}

// Serves all three cards through shared child names, which must match those given in Build. No
// card has all five: the banner lacks AdNote and AdPlay, the interstitial AdNote, the rewarded
// card AdPlay.
void AdsManager::Fill(zv::GameObject* card, zv::AdKind kind) {
    if (!card || !Modules.ads) return;
    const zv::AdCreative c = Modules.ads->Creative(kind);
    UiHooks::SetSprite(card->FindDeep("AdIcon"), c.icon);
    if (const Texts* t = TextFor(c.textKey)) UiHooks::SetLocalised(card->FindDeep("AdText"), *t);
    UiHooks::SetLocalised(card->FindDeep("AdLabel"), AllLanguages::adsLabel);
    UiHooks::SetLocalised(card->FindDeep("AdNote"), AllLanguages::adsRewardNote, true);
    UiHooks::SetLocalised(card->FindDeep("AdPlay"), AllLanguages::adsPlayNow);
}

void AdsManager::ShowInterstitial() {
    zv::Ads* ads = Modules.ads;
    // One full-screen card at a time: a second would overwrite shownAt_ and restart the first
    // one's timing.
    if (!ads || interShowing_ || rewardShowing_) return;
    // When nothing is loaded this call only requests an advert and gives up, so the advert does
    // not pop up later by itself; a later call has to show it.
    if (!ads->IsLoaded(zv::AdKind::interstitial)) {
        ads->Load(zv::AdKind::interstitial, interAdMobId);
        return;
    }
    if (!ads->Show(zv::AdKind::interstitial)) return;
    Fill(interstitial.Get(), zv::AdKind::interstitial);
    interShowing_ = true;
    shownAt_ = engine().time.unscaledTime;
    // The button is still visible from the previous showing, so it is hidden before the card
    // appears.
    UiHooks::Show(interClose.Get(), false);
    UiHooks::Show(interstitial.Get(), true);
}

// Tells the load state only; ShowVideoReward can still return false, for instance while another
// card is up.
bool AdsManager::IsVideoRewardAvailable() const {
    return Modules.ads && Modules.ads->IsLoaded(zv::AdKind::rewarded);
}

bool AdsManager::ShowVideoReward(std::function<void()> pay) {
    zv::Ads* ads = Modules.ads;
    // Show comes last, so the facility is not asked while a card is up. On false, pay is dropped
    // without being called.
    if (!ads || interShowing_ || rewardShowing_ || !ads->Show(zv::AdKind::rewarded)) return false;
    Fill(rewarded.Get(), zv::AdKind::rewarded);
    pay_ = std::move(pay);
    rewardShowing_ = true;
    shownAt_ = engine().time.unscaledTime;
    // Clears the full bar left by an earlier video; the countdown text is set by the next Update.
    UiHooks::SetFill(rewardBar.Get(), 0.0f);
    UiHooks::Show(rewarded.Get(), true);
    return true;
}

void AdsManager::CloseInterstitial() {
    // The delay is checked here as well because the card's play button, visible from the start,
    // also calls this.
    if (!interShowing_ || engine().time.unscaledTime - shownAt_ < closeDelay) return;
    interShowing_ = false;
    UiHooks::Show(interstitial.Get(), false);
    if (Modules.ads) Modules.ads->Close(zv::AdKind::interstitial, false);
}

void AdsManager::CloseRewarded() {
    // A tap that comes after Update has paid finds the flag down and changes nothing.
    if (!rewardShowing_) return;
    rewardShowing_ = false;
    pay_ = nullptr;  // closed early: nothing is paid
    UiHooks::Show(rewarded.Get(), false);
    if (Modules.ads) Modules.ads->Close(zv::AdKind::rewarded, false);
}

// Modules.settings and Modules.indexLanguage are read during the call, so they should be in place
// before it; without settings the defaults of the class stay.
AdsManager* AdsManager::Build(zv::Engine& e) {
    using zv::TextAlign;
    // Anchors as fractions of the parent, with y upwards: {1, 1} is the top right corner and {0.5,
    // 0} the middle of the bottom edge.
    const glm::vec2 kC{0.5f, 0.5f}, kT{0.5f, 1.0f}, kB{0.5f, 0.0f}, kTR{1.0f, 1.0f}, kL{0.0f, 0.5f};
    zv::GameObject* root = e.CreateObject("AdsManager");
    auto* canvas = root->AddComponent<zv::Canvas>();
    // Higher than the banner canvas's 8, so the full-screen cards cover the strip.
    canvas->sortOrder = 20;
    canvas->fitReference = true;  // scaled as the game's own layers, so the strip keeps its place beside them
    auto* ads = root->AddComponent<AdsManager>();
    if (const zv::Settings* s = Modules.settings) {
        ads->adMobAppID = s->GetString("ads.app_id", ads->adMobAppID);
        ads->bannerAdmobId = s->GetString("ads.banner_unit", ads->bannerAdmobId);
        ads->interAdMobId = s->GetString("ads.interstitial_unit", ads->interAdMobId);
        ads->videoAdMobId = s->GetString("ads.rewarded_unit", ads->videoAdMobId);
        const double secs = s->GetDouble("ads.rewarded_seconds", ads->rewardSeconds);
        // A length outside 1 to 120 s is replaced, not clamped: both 0.5 and 300 become 15. This
        // also keeps the divisor in Update above zero.
        ads->rewardSeconds = secs >= 1.0 && secs <= 120.0 ? static_cast<float>(secs) : 15.0f;
    }
    // The button handlers hold this reference and test it on each tap, instead of keeping a raw
    // pointer to the controller.
    zv::Ref<AdsManager> ref = ads;

    // Banner: a strip at the top right, under the counters' height, on a canvas below the dialogs.
    zv::GameObject* strip = e.CreateObject("AdsBanner");
    auto* stripCanvas = strip->AddComponent<zv::Canvas>();
    stripCanvas->sortOrder = 8;
    stripCanvas->fitReference = true;
    zv::GameObject* banner =
        UiKit::Panel(e, strip, "Banner", kTR, {-8, -124}, {250, 48}, Palette::panelLight, 12);
    UiKit::Icon(e, banner, "AdIcon", kL, {28, 0}, {40, 40}, "magnet");
    // Below the label row, so a line that wraps to two never runs under it, and clear of the icon.
    UiKit::Text(e, banner, "AdText", kC, {31, -6}, {168, 36}, "", 15, TextAlign::MiddleLeft, Palette::text);
    UiKit::Text(e, banner, "AdLabel", kTR, {-4, -2}, {60, 14}, "", 10, TextAlign::UpperRight, Palette::gold);
    // Lets touches pass through the strip. It has to follow the creation of the panel and icon, as
    // it reaches only images that exist by now.
    for (auto* img : banner->GetComponentsInChildren<zv::Image>()) img->raycastTarget = false;
    banner->SetActive(false);
    ads->banner = banner;

    // Interstitial: a full-screen card; its close button shows after closeDelay seconds.
    zv::GameObject* inter = UiKit::Fill(e, root, "Interstitial");
    inter->AddComponent<zv::Image>()->color = Palette::dim;
    // This button gets no handler, so a tap on the dimmed area beside the card does not close it.
    inter->AddComponent<zv::Button>();
    zv::GameObject* card = UiKit::Panel(e, inter, "Card", kC, {0, 0}, {420, 620}, Palette::window, 28);
    if (auto* rt = card->GetComponent<zv::RectTransform>()) rt->pivot = {0.5f, 0.5f};
    UiKit::Text(e, card, "AdLabel", kT, {0, -18}, {380, 30}, "", 20, TextAlign::MiddleCenter, Palette::gold);
    UiKit::Icon(e, card, "AdIcon", kC, {0, 90}, {200, 200}, "magnet");
    UiKit::Text(e, card, "AdText", kC, {0, -70}, {380, 110}, "", 36, TextAlign::MiddleCenter, Palette::text);
    UiKit::Button(
        e, card, "ButtonPlay", kB, {0, 36}, {260, 80}, Palette::accent,
        AllLanguages::adsPlayNow[Modules.indexLanguage], "AdPlay",
        [ref] {
            if (auto* a = ref.Get()) a->CloseInterstitial();
        },
        "play", 30);
    // Kept in a field, unlike the play button, because Update and ShowInterstitial switch its
    // visibility.
    ads->interClose = UiKit::Button(
        e, card, "ButtonClose", kTR, {-10, -10}, {52, 52}, Palette::danger, "", "",
        [ref] {
            DialogRoutines::PlayButtonSound();
            if (auto* a = ref.Get()) a->CloseInterstitial();
        },
        "close");
    inter->SetActive(false);
    ads->interstitial = inter;

    // Rewarded: a card with the countdown and a progress bar; closing it early pays nothing.
    zv::GameObject* rew = UiKit::Fill(e, root, "Rewarded");
    rew->AddComponent<zv::Image>()->color = Palette::dim;
    rew->AddComponent<zv::Button>();
    zv::GameObject* rc = UiKit::Panel(e, rew, "Card", kC, {0, 0}, {420, 620}, Palette::window, 28);
    if (auto* rt = rc->GetComponent<zv::RectTransform>()) rt->pivot = {0.5f, 0.5f};
    UiKit::Text(e, rc, "AdLabel", kT, {0, -18}, {380, 30}, "", 20, TextAlign::MiddleCenter, Palette::gold);
    UiKit::Icon(e, rc, "AdIcon", kC, {0, 110}, {180, 180}, "magnet");
    UiKit::Text(e, rc, "AdText", kC, {0, -40}, {380, 100}, "", 34, TextAlign::MiddleCenter, Palette::text);
    UiKit::Text(e, rc, "AdNote", kB, {0, 120}, {380, 44}, "", 20, TextAlign::MiddleCenter, Palette::textSoft,
                false);
    UiKit::Panel(e, rc, "BarBack", kB, {0, 70}, {360, 28}, Palette::panelLight, 14);
    // Same place and size as BarBack and created after it, so the growing fill lies over the
    // track.
    auto* bar = UiKit::Icon(e, rc, "Bar", kB, {0, 70}, {360, 28}, "rounded:14", Palette::accentAlt);
    bar->fillMethod = zv::FillMethod::Horizontal;
    bar->preserveAspect = false;
    bar->SetFillAmount(0.0f);
    ads->rewardBar = &bar->gameObject();
    ads->rewardCount = &UiKit::Text(e, rc, "Countdown", kT, {0, -56}, {120, 50}, "", 40,
                                    TextAlign::MiddleCenter, Palette::gold)
                            ->gameObject();
    // Not kept in a field and not delayed: the player can leave at any moment, at the price of the
    // reward.
    UiKit::Button(
        e, rc, "ButtonClose", kTR, {-10, -10}, {52, 52}, Palette::danger, "", "",
        [ref] {
            DialogRoutines::PlayButtonSound();
            if (auto* a = ref.Get()) a->CloseRewarded();
        },
        "close");
    rew->SetActive(false);
    ads->rewarded = rew;
    return ads;
}
