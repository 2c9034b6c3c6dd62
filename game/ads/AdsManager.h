#pragma once
// The game's adverts over the program's advertising facility (Modules.ads): one banner, interstitial and
// rewarded video kept loaded, the banner shown once it arrives, the interstitial at the ends of runs that
// the pace counter picks (Modules.CheckShowAds), and the rewarded video on request of a reward button,
// which pays only when the video was watched to its end. The house adverts are drawn here: a banner
// strip, an interstitial card whose close button comes after a few seconds, and a rewarded card with a
// countdown and a progress bar. Without an advertising facility every request is a quiet no-op. Main
// thread only.
#include <functional>
#include <string>

#include "ads.h"
#include "engine/scene/Component.h"
#include "engine/scene/GameObject.h"

namespace zv {
class Engine;
}

/// The advert controller; one live instance (AdsManager::Instance).
class AdsManager : public zv::ComponentT<AdsManager> {
  public:
    using ObjRef = zv::Ref<zv::GameObject>;
    std::string adMobAppID = "zorvane";         ///< application identifier (setting ads.app_id)
    std::string bannerAdmobId = "zorvane/1";    ///< banner unit (setting ads.banner_unit)
    std::string interAdMobId = "zorvane/2";     ///< interstitial unit (setting ads.interstitial_unit)
    std::string videoAdMobId = "zorvane/3";     ///< rewarded unit (setting ads.rewarded_unit)
    float rewardSeconds = 15.0f;                ///< rewarded card length, s (setting ads.rewarded_seconds)
    float closeDelay = 3.0f;                    ///< seconds before the interstitial can be closed
    ObjRef banner, interstitial, rewarded;      ///< the three cards
    ObjRef rewardBar, rewardCount, interClose;  ///< progress bar, countdown label, close button

    void Awake() override;
    void Start() override;
    void Update() override;
    void OnDestroy() override;
    void VisitRefs(zv::RefVisitor& v) override;

    /// The live controller, or null.
    static AdsManager* Instance();
    /// Shows the interstitial when loaded, else starts loading one.
    void ShowInterstitial();
    /// Shows the rewarded video when loaded; pay runs once it was watched to its end. False when none.
    bool ShowVideoReward(std::function<void()> pay);
    /// True when a rewarded video is loaded.
    bool IsVideoRewardAvailable() const;
    /// The player closes the interstitial card (only once its close button shows).
    void CloseInterstitial();
    /// The player closes the rewarded card before its end: nothing is paid.
    void CloseRewarded();
    /// Builds the controller and its cards on their own canvas; settings come from Modules.settings.
    static AdsManager* Build(zv::Engine& e);

  private:
    void OnAdEvent(zv::AdKind kind, zv::AdEvent event, const std::string& message, double amount);
    void Fill(zv::GameObject* card, zv::AdKind kind);
    std::function<void()> pay_;
    double shownAt_ = 0.0;
    bool interShowing_ = false, rewardShowing_ = false;
    bool bannerUp_ = false;  // a banner is loaded and shown where there is room for it
};
