#include "ads/ServicePose.h"

#include "ads/AdsManager.h"
#include "core/Modules.h"
#include "core/PageMainGame.h"
#include "core/UiHooks.h"
#include "dialogs/DialogRoutines.h"
#include "dialogs/MessageBonusFirst.h"
#include "engine/core/Engine.h"
#include "hero/HeroController.h"
#include "video/RunVideo.h"

namespace {
double menuAt = -1.0;   // when the menu was first seen
double stepAt = -1.0;   // when the current step began
double readyAt = -1.0;  // when the screen first looked ready
int step = 0;
}  // namespace

bool ServicePose::Handles(const std::string& pose) {
    return pose == "rate" || pose == "interstitial" || pose == "rewarded" || pose == "video" ||
           pose == "videosaveme";
}

bool ServicePose::PilotPlays(const std::string& pose) {
    return pose == "video";
}

void ServicePose::Prepare(const std::string& pose) {
    // The rating prompt comes from the third launch on; this start counts as one more.
    if (pose == "rate" && Modules.totalUseGame < 3) Modules.totalUseGame = 3;
    if (pose == "rate") Modules.clickRate = 0;
}

bool ServicePose::Step(zv::Engine& engine, const std::string& pose, double now) {
    zv::GameObject* cam = engine.Find("Main Camera");
    PageMainGame* page = cam ? cam->GetComponent<PageMainGame>() : nullptr;
    if (!page) return false;
    auto held = [&](bool looks, double seconds) {
        if (!looks) {
            readyAt = -1.0;
            return false;
        }
        if (readyAt < 0) readyAt = now;
        return now - readyAt > seconds;
    };
    if (menuAt < 0) {
        if (Modules.statusGame != StatusGame::menu) return false;
        menuAt = now;
    }
    if (pose == "rate") return held(UiHooks::Shown(page->rateBox.Get()), 0.6);
    AdsManager* ads = AdsManager::Instance();
    if (pose == "rewarded") {
        if (step == 0 && now - menuAt > 1.5 && ads && ads->IsVideoRewardAvailable()) {
            step = 1;
            Modules.itemBonusViewAds = "Skis";
            ads->ShowVideoReward([] { Modules.RewardKeysSkis(); });
        }
        return held(ads && UiHooks::Shown(ads->rewarded.Get()), 5.0);
    }
    if (pose == "interstitial") {
        if (step == 0 && now - menuAt > 1.5) step = 1, page->ClickPlayGame(true);
        if (step == 1 && Modules.statusGame == StatusGame::play) step = 2, stepAt = now;
        if (step == 2 && now - stepAt > 2.0)
            if (zv::GameObject* h = Modules.mainCharacter.Get())
                if (auto* hero = h->GetComponent<HeroController>()) {
                    step = 3, stepAt = now;
                    hero->ColliderWithBarrier(TypeFalling::front);  // a real crash: the save-me offer opens
                }
        if (step == 3 && UiHooks::Shown(Modules.mesSaveMeBox.Get()) && now - stepAt > 1.0) {
            step = 4;
            UiHooks::Close(Modules.mesSaveMeBox.Get());
            DialogRoutines::EndRunFromDialog();  // declined: the run ends
            stepAt = now;
        }
        // The very first run ends with the first-play bonus; its button ends the run.
        if (step == 4 && UiHooks::Shown(Modules.bonusFirstBox.Get()) && now - stepAt > 2.0) {
            step = 5;
            if (zv::GameObject* box = Modules.bonusFirstBox.Get())
                if (auto* first = box->GetComponent<MessageBonusFirst>()) first->ButtonCloseBox();
        }
        return held(ads && UiHooks::Shown(ads->interClose.Get()), 0.4);
    }
    zv::GameObject* holder = engine.Find("RunVideo");
    RunVideo* video = holder ? holder->GetComponent<RunVideo>() : nullptr;
    if (!video) return false;
    if (pose == "videosaveme") {
        // A run recorded with the record button for a second and a half, then a crash: the recording
        // stops and the save-me offer shows its share-video button.
        if (step == 0 && now - menuAt > 1.5) step = 1, page->ClickPlayGame(true);
        if (step == 1 && Modules.statusGame == StatusGame::play) step = 2, stepAt = now;
        if (step == 2 && now - stepAt > 0.5 && UiHooks::Click(video->buttonRecord.Get()))
            step = 3, stepAt = now;
        if (step == 3 && now - stepAt > 1.5 && Modules.statusGame == StatusGame::play)
            if (zv::GameObject* h = Modules.mainCharacter.Get())
                if (auto* hero = h->GetComponent<HeroController>()) {
                    step = 4;
                    hero->ColliderWithBarrier(TypeFalling::front);
                }
        return held(step >= 3 && UiHooks::Shown(Modules.mesSaveMeBox.Get()), 0.6);
    }
    // "video": the pilot plays; record two and a half seconds, stop, share.
    if (step == 0 && Modules.statusGame == StatusGame::play) step = 1, stepAt = now;
    if (step == 1 && now - stepAt > 1.0 && UiHooks::Click(video->buttonRecord.Get())) step = 2, stepAt = now;
    if (step == 2 && now - stepAt > 2.5) {
        if (Modules.statusGame == StatusGame::play) UiHooks::Click(video->buttonStop.Get());
        step = 3, stepAt = now;
    }
    if (step == 3 && now - stepAt > 0.3 && UiHooks::Click(video->buttonShare.Get())) step = 4;
    return held(UiHooks::Shown(video->panelShare.Get()), 0.8);
}
