#include "autopilot/Autopilot.h"
#include "autopilot/AutopilotGoals.h"

#include "autopilot/AutopilotScenePose.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>

#include "ads/AdsManager.h"
#include "ads/ServicePose.h"
#include "core/LoadController.h"
#include "core/Modules.h"
#include "core/PageMainGame.h"
#include "core/UiHooks.h"
#include "dialogs/MessagePauseGame.h"
#include "dialogs/MessageSaveMe.h"
#include "engine/core/Engine.h"
#include "engine/physics/Collider.h"
#include "engine/ui/RectTransform.h"
#include "hero/HeroController.h"
#include "hero/HeroFlightScene.h"
#include "hero/HeroItems.h"
#include "locale/AllLanguages.h"
#include "missions/MissionPose.h"
#include "online/OnlinePose.h"
#include "pages/PageAchievement.h"
#include "scene/GameContent.h"
#include "social/SocialPose.h"
#include "world/BarrierInformation.h"
#include "world/ItemInformation.h"
#include "world/TerrainController.h"

namespace {

constexpr float kLaneHalf = 1.3f;  // half width of a lane as the hero fills it
constexpr float kHeroHalfDepth = 0.5f;

}  // namespace

float AutopilotStats::Median() const {
    if (runSeconds.empty()) return 0.0f;
    std::vector<float> v = runSeconds;
    std::sort(v.begin(), v.end());
    const size_t n = v.size();
    return n % 2 ? v[n / 2] : 0.5f * (v[n / 2 - 1] + v[n / 2]);
}

float AutopilotStats::Worst() const {
    return runSeconds.empty() ? 0.0f : *std::min_element(runSeconds.begin(), runSeconds.end());
}

float Autopilot::CurrentRunSeconds() const {
    return inRun_ ? static_cast<float>(engine().time.time - runStart_) : 0.0f;
}

void Autopilot::CountPickUps() {
    // The hero keeps its own counts for its life; a new hero (a new game scene) starts from zero.
    zv::GameObject* h = Modules.mainCharacter.Get();
    HeroItems* items = heroItems_.Get();
    if (!items || &items->gameObject() != h) items = h ? h->GetComponent<HeroItems>() : nullptr;
    if (items != heroItems_.Get()) {
        heroItems_ = items;
        for (int& n : heroPickedUp_) n = 0;
        heroPulledIn_ = 0;
    }
    if (!items) return;
    for (int k = 0; k < 20; ++k) {
        stats.pickedUp[k] += items->pickedUp[k] - heroPickedUp_[k];
        heroPickedUp_[k] = items->pickedUp[k];
    }
    stats.coinsPulledIn += items->coinsPulledIn - heroPulledIn_;
    heroPulledIn_ = items->coinsPulledIn;
}

void Autopilot::CountFlights() {
    // Like the pick-ups: the hero's flight part counts for its life, a new hero starts from zero.
    zv::GameObject* h = Modules.mainCharacter.Get();
    HeroFlightScene* flight = heroFlight_.Get();
    if (!flight || &flight->gameObject() != h) flight = h ? h->GetComponent<HeroFlightScene>() : nullptr;
    if (flight != heroFlight_.Get()) {
        heroFlight_ = flight;
        for (int& n : heroFlights_) n = 0;
    }
    if (!flight) return;
    const int now[3] = {flight->balloonFlights, flight->bonusRoads, flight->prizeBoxes};
    int* totals[3] = {&stats.balloonFlights, &stats.bonusRoads, &stats.prizeBoxes};
    for (int k = 0; k < 3; ++k) {
        *totals[k] += now[k] - heroFlights_[k];
        heroFlights_[k] = now[k];
    }
}

void Autopilot::Judge(float contactIn) {
    // One judgement per obstacle: a new one is met at another moment than the one judged.
    const double contact = engine().time.time + static_cast<double>(contactIn);
    if (std::abs(contact - judgedContact_) < 0.2) {
        judgedContact_ = contact;  // the same obstacle, its moment re-estimated
        return;
    }
    if (!mistakesSeeded_) {
        // Its own stream, from the game's seed, drawn without moving the game's.
        zv::Random copy = engine().random;
        mistakes_.Seed((static_cast<uint64_t>(copy.NextU32()) << 32 | copy.NextU32()) ^ 0x70117a11u);
        mistakesSeeded_ = true;
    }
    judgedContact_ = contact;
    const float clumsy = 1.0f - std::clamp(skill, 0.0f, 1.0f);
    lag_ = mistakes_.RangeFloat(0.0f, kMaxLag * clumsy);
    misjudged_ = mistakes_.Value01() < kMaxMisjudged * clumsy;
    misjudgeDone_ = false;
}

void Autopilot::Update() {
    CountPickUps();
    CountFlights();
    if (!pose.empty()) StagePose();
    if (!pose.empty() && AutopilotShopper::IsPagePose(pose)) return PumpGestures();
    if (pose == "loading" || pose == "menu" || OnlinePose::Handles(pose) || MissionPose::Handles(pose))
        return;
    if (ServicePose::Handles(pose) && !ServicePose::PilotPlays(pose)) return;
    if (SocialPose::Handles(pose)) return;
    AutopilotGoals::Step();
    PumpGestures();
    if (cooldown_ > 0) --cooldown_;
    const StatusGame status = Modules.statusGame;
    if (status == StatusGame::play && !inRun_) {
        inRun_ = true;
        runStart_ = engine().time.time;
        saveMesThisRun_ = 0;
    }
    if (inRun_ && lastStatus_ == StatusGame::play && status == StatusGame::over) {
        offerSeen_ = false;
        if (std::getenv("ZV_TRACE")) {
            ScanTrack(std::numeric_limits<float>::infinity());
            zv::GameObject* h = Modules.mainCharacter.Get();
            const glm::vec3 p = h ? h->transform.Position() : glm::vec3(0.0f);
            auto* hc = h ? h->GetComponent<HeroController>() : nullptr;
            std::printf("CRASH t=%.1f hero=(%.2f,%.2f,%.2f) lane=%d status=%d ground=%.2f\n",
                        engine().time.time, p.x, p.y, p.z, hc ? hc->numberLaneNew : 9,
                        hc ? (int)hc->statusHero : -1, hc ? hc->GetGroundNear() : 0.0f);
            for (const TrackBox& b : boxes_)
                if (b.min.z < 12.0f)
                    std::printf("   box x[%.1f,%.1f] y[%.1f,%.1f] z[%.1f,%.1f] ramp=%d\n", b.min.x, b.max.x,
                                b.min.y, b.max.y, b.min.z, b.max.z, b.ramp);
            for (const auto& line : trace_) std::printf("   %s\n", line.c_str());
        }
    }
    lastStatus_ = status;
    if (poseStaged_ && pose != "run") return;  // hold the staged scene still for its picture
    if (pose == "tutorial" && Modules.gameGuide == "YES" && status == StatusGame::play) return;
    if (status == StatusGame::play && engine().time.timeScale > 0.0f) PlayRun();
    FollowMenus();
}

void Autopilot::EndRun(int how) {
    if (!inRun_) return;
    inRun_ = false;
    shopper.RunEnded();
    stats.runSeconds.push_back(static_cast<float>(engine().time.time - runStart_));
    stats.coinsOfFinishedRuns += Modules.coinPlayer;
    switch (how) {
        case 0:
            ++stats.crashFront;
            break;
        case 1:
            ++stats.crashSide;
            break;
        case 2:
            ++stats.caught;
            break;
        case 3:
            ++stats.fellOut;
            break;
        default:
            ++stats.otherEnds;
            break;
    }
}

// ---- Staged scenes for screenshots ----

void Autopilot::StagePose() {
    const double now = engine().time.unscaledTime;
    if (engine().ActiveScene() != "MainGame") {
        // The profile is loaded by now: choose the language and the inventory the pose shows.
        if (language >= 0 && Modules.indexLanguage != language) {
            Modules.UseLanguage(language);
            UiHooks::SetLocalised(engine().Find("TextWaitAMoment"), AllLanguages::menuWaitMoment, true);
        }
        Modules.gameGuide = pose == "tutorial" ? "YES" : "NO";
        if (pose == "powerups") Modules.totalHeadStart = 2, Modules.totalScoreBooster = 1;
        if (pose == "saveme") Modules.totalKey = 7, Modules.timeSaveMe = 0;
        ServicePose::Prepare(pose);
        if (!district.empty()) StartInDistrict();
        if (pose == "loading")
            if (zv::GameObject* o = engine().Find("LoadController"))
                if (auto* load = o->GetComponent<LoadController>(); load && load->fill > 0.4f)
                    poseReady_ = true;
        return;
    }
    if (ServicePose::Handles(pose)) {  // adverts, the rating prompt, the run video's share panel
        poseReady_ = ServicePose::Step(engine(), pose, now);
        return;
    }
    if (SocialPose::Handles(pose)) {  // the login dialog, the invite dialog, the share panel
        poseReady_ = SocialPose::Step(engine(), pose, now);
        return;
    }
    if (MissionPose::Handles(pose)) {  // the daily goal dialogs
        poseReady_ = MissionPose::Step(engine(), pose, now);
        return;
    }
    if (AutopilotShopper::IsPagePose(pose)) {
        if (gestureAt_ >= gesture_.size())
            poseReady_ =
                shopper.StagePose(engine(), pose, [this](zv::GameObject* o) { return TapObject(o); });
        return;
    }
    if (OnlinePose::Handles(pose)) {  // the find-opponent dialog or the room browser
        poseReady_ = OnlinePose::Step(engine(), pose, now);
        return;
    }
    if (pose == "menu") {
        if (!poseStaged_) poseStaged_ = true, poseTime_ = now;
        poseReady_ = now - poseTime_ > 2.0;
        return;
    }
    const bool boardPose = pose == "results" || pose == "newrecord" || pose == "leaderboard";
    if (boardPose && (poseStaged_ || pose == "leaderboard")) {
        // The results pages: a real crash whose offer runs out, or the menu's TOP RUN button; the picture
        // waits until the leaderboard's lists came from the score service.
        zv::GameObject* board = Modules.containAchievement.Get();
        auto* lists = board ? board->GetComponent<PageAchievement>() : nullptr;
        if (pose == "leaderboard" && !poseStaged_) {
            if (poseTime_ == 0.0) poseTime_ = now;
            if (now - poseTime_ < 1.0) return;
            zv::GameObject* cam = engine().Find("Main Camera");
            if (PageMainGame* page = cam ? cam->GetComponent<PageMainGame>() : nullptr)
                page->ButtonRankingClick();
            if (lists) lists->ShowTab(PageAchievement::world);
            poseStaged_ = true;
            poseTime_ = now;
        }
        if (UiHooks::Shown(Modules.bonusFirstBox.Get()))
            UiHooks::Click(Modules.bonusFirstBox->FindDeep("ButtonCloseBox"));
        // The advert at the end of the run covers the pages: closed as a player does once it can be.
        if (AdsManager* ads = AdsManager::Instance(); ads && UiHooks::Shown(ads->interstitial.Get())) {
            // A tap takes a few frames, and the card goes a frame after it: one tap, then a short wait, so
            // a second one never lands on the page beneath.
            if (gestureAt_ >= gesture_.size() && cooldown_ == 0 && UiHooks::Shown(ads->interClose.Get())) {
                TapObject(ads->interClose.Get());
                cooldown_ = 10;
            }
            poseTime_ = now;
            return;
        }
        if (pose == "newrecord") {
            if (!UiHooks::Shown(Modules.containHighScore.Get())) poseTime_ = now;
            poseReady_ = now - poseTime_ > 2.5;  // the trophy has walked in
            return;
        }
        if (UiHooks::Shown(Modules.containHighScore.Get()))
            UiHooks::Click(Modules.containHighScore->FindDeep("ButtonPlay"));
        const int tab = lists ? lists->tabShown : 0;
        if (!lists || !UiHooks::Shown(board) || !lists->panelTop[tab].Get()) poseTime_ = now;
        poseReady_ = now - poseTime_ > 1.5;
        return;
    }
    if (districtMissing_) return;
    if (poseStaged_) {
        if (pose == "saveme") {
            if (!UiHooks::Shown(Modules.mesSaveMeBox.Get())) poseTime_ = now;
            poseReady_ = now - poseTime_ > 0.5;
            return;
        }
        if (AutopilotScenePose::Handles(pose)) {
            poseReady_ = AutopilotScenePose::Ready(engine(), pose, now - poseTime_);
            return;
        }
        if (pose == "jump") {
            // Near the top of the jump: well clear of the ground and no longer rising much.
            zv::GameObject* h = Modules.mainCharacter.Get();
            auto* hero = h ? h->GetComponent<HeroController>() : nullptr;
            if (!hero || hero->doneJumpHero) {
                if (now - poseTime_ > 0.5 && hero && hero->doneJumpHero) poseStaged_ = false;  // jump again
                return;
            }
            poseReady_ = h->transform.Position().y - hero->GetGroundNear() > 1.6f && now - poseTime_ > 0.3;
            return;
        }
        poseReady_ = now - poseTime_ > (pose == "pause" ? 0.9 : 0.6);
        if (pose == "pause" && !countStarted_ && now - poseTime_ > 0.3) {
            countStarted_ = true;
            if (zv::GameObject* box = engine().Find("MesPauseGame"))
                if (auto* p = box->GetComponent<MessagePauseGame>()) p->ButtonCloseClick();
        }
        return;
    }
    // A new best needs a run longer than the first-launch best score.
    const float at = pose == "newrecord" ? poseAt * 3.0f : poseAt;
    const bool timeUp = inRun_ && CurrentRunSeconds() >= at;
    if (!timeUp) return;
    poseStaged_ = true;
    poseTime_ = now;
    zv::GameObject* cam = engine().Find("Main Camera");
    PageMainGame* page = cam ? cam->GetComponent<PageMainGame>() : nullptr;
    zv::GameObject* h = Modules.mainCharacter.Get();
    HeroController* hero = h ? h->GetComponent<HeroController>() : nullptr;
    if (pose == "powerups" && hero) {
        // Picked up and called as in play: the timer panels come from the hero's own routines.
        const float x = hero->transform().Position().x;
        for (TypeItems kind : {TypeItems::magnet, TypeItems::sneaker, TypeItems::xpoint})
            hero->RunFunctionItem(kind, x, false);
        if (Modules.totalSkis < 1) hero->RunFunctionItem(TypeItems::hoverboard, x, false);
        if (hero->links.CallSkis) hero->links.CallSkis();
    } else if (pose == "saveme" && hero) {
        hero->ColliderWithBarrier(TypeFalling::front);  // a real crash: the hero opens the offer
    } else if (AutopilotScenePose::Handles(pose) && hero) {
        AutopilotScenePose::Stage(engine(), pose, *hero);
    } else if (pose == "jump" && hero) {
        Swipe(2);  // up: a jump as a player swipes it
    } else if ((pose == "results" || pose == "newrecord") && hero) {
        Modules.totalKey = 0;  // the offer cannot be paid and runs out
        hero->ColliderWithBarrier(TypeFalling::front);
    } else if (pose == "pause" && page) {
        page->ButtonPauseGameClick();
    }
}

void Autopilot::StartInDistrict() {
    // A player whose last run ended in that district starts the next one there: the saved resume point.
    const auto& scenes = GameContent::Track().scenes;
    for (size_t i = 0; i < scenes.size(); ++i)
        if (scenes[i].name == district && !scenes[i].bonus) {
            Modules.indexTypeTerrain = static_cast<int>(i);
            Modules.indexRunTerrain = 0;
            Modules.pointRunTerrain = 0.0f;
            Modules.listCodeTerrain.clear();
            return;
        }
    std::fprintf(stderr, "zorvane: the track has no district named %s\n", district.c_str());
    district.clear();
    districtMissing_ = true;  // the picture would not show what was asked: the pose is never reached
}

// ---- Screens ----

void Autopilot::FollowMenus() {
    if (gestureAt_ < gesture_.size()) return;
    auto shown = [](const zv::Ref<zv::GameObject>& r) { return UiHooks::Shown(r.Get()); };
    // The run has ended once a page other than the main one shows, or the menu is back.
    const bool resultPage =
        shown(Modules.containAchievement) || shown(Modules.containHighScore) || shown(Modules.containOpenBox);
    if (inRun_ && (resultPage || Modules.statusGame == StatusGame::menu)) {
        int how = 4;
        if (zv::GameObject* h = Modules.mainCharacter.Get())
            if (auto* hero = h->GetComponent<HeroController>()) {
                if (hero->statusHero == StatusHero::fallC)
                    how = 2;
                else if (hero->statusHero == StatusHero::fallA)
                    how = 0;
                else if (hero->statusHero == StatusHero::fallB)
                    how = 1;
                else if (std::abs(hero->transform().Position().x) > 10.0f ||
                         hero->transform().Position().y < -50.0f)
                    how = 3;
            }
        EndRun(how);
    }
    if (zv::GameObject* save = Modules.mesSaveMeBox.Get(); UiHooks::Shown(save)) {
        auto* offer = save->GetComponent<MessageSaveMe>();
        if (offer && offer->mesShow && !offerSeen_ && offer->tunTime >= 20) {
            offerSeen_ = true;
            const bool pay = saveMesThisRun_ < maxSaveMePerRun && Modules.SaveMeCost() <= Modules.totalKey;
            if (pay) {
                ++saveMesThisRun_;
                ++stats.saveMes;
                TapObject(save->FindDeep("ButtonSaveMe"));
            } else {
                ++stats.declined;
                TapScreen({8.0f, 8.0f});  // the dimmed corner: outside the offer
            }
        }
        return;
    }
    offerSeen_ = false;
    if (AdsManager* ads = AdsManager::Instance(); ads && UiHooks::Shown(ads->interstitial.Get())) {
        // The advert at the end of a run covers the pages: closed as soon as its close button shows.
        if (UiHooks::Shown(ads->interClose.Get())) TapObject(ads->interClose.Get());
        return;
    }
    if (zv::GameObject* need = Modules.mesNotEnoughKey.Get(); UiHooks::Shown(need)) {
        TapObject(need->FindDeep("ButtonCancel"));
        return;
    }
    if (zv::GameObject* bonus = Modules.bonusFirstBox.Get(); UiHooks::Shown(bonus)) {
        TapObject(bonus->FindDeep("ButtonCloseBox"));
        return;
    }
    if (!inRun_ && spend && shopper.Between(engine(), [this](zv::GameObject* o) { return TapObject(o); }))
        return;
    for (const auto* page : {&Modules.containAchievement, &Modules.containHighScore, &Modules.containOpenBox,
                             &Modules.containHeroConstruct, &Modules.containShopItem}) {
        if (!shown(*page)) continue;
        if (++menuWait_ < 45) return;  // let the page be seen
        menuWait_ = 0;
        TapObject(page->Get()->FindDeep("ButtonPlay"));
        return;
    }
    if (Modules.statusGame == StatusGame::menu && shown(Modules.containMainGame)) {
        if (++menuWait_ < 60) return;
        menuWait_ = 0;
        const float w = static_cast<float>(engine().input.ScreenWidth());
        const float h = static_cast<float>(engine().input.ScreenHeight());
        TapScreen({w * 0.5f, h * 0.62f});
    }
}

bool Autopilot::TapObject(zv::GameObject* object) {
    auto* rt = object ? object->GetComponent<zv::RectTransform>() : nullptr;
    if (!rt || !object->activeInHierarchy()) return false;
    const glm::vec2 c = rt->ScreenRect().Center();
    TapScreen({c.x, static_cast<float>(engine().input.ScreenHeight()) - c.y});
    return true;
}

void Autopilot::TapScreen(glm::vec2 p) {
    gesture_ = {{0, p}, {2, p}};
    gestureAt_ = 0;
}

void Autopilot::Swipe(int direction) {
    if (std::getenv("ZV_TRACE")) {
        char line[96];
        std::snprintf(line, sizeof line, "t=%.2f swipe %d", engine().time.time, direction);
        trace_.push_back(line);
        if (trace_.size() > 6) trace_.erase(trace_.begin());
    }
    const float w = static_cast<float>(engine().input.ScreenWidth());
    const float h = static_cast<float>(engine().input.ScreenHeight());
    const glm::vec2 start{w * 0.5f, h * 0.72f};
    const glm::vec2 dirs[4] = {{-1, 0}, {1, 0}, {0, -1}, {0, 1}};  // screen y grows downwards
    const glm::vec2 end = start + dirs[direction] * swipePixels;
    gesture_ = {{0, start}, {1, (start + end) * 0.5f}, {1, end}, {2, end}};
    gestureAt_ = 0;
    cooldown_ = 6;
}

void Autopilot::DoubleTap() {
    const float w = static_cast<float>(engine().input.ScreenWidth());
    const float h = static_cast<float>(engine().input.ScreenHeight());
    const glm::vec2 p{w * 0.5f, h * 0.72f};
    gesture_ = {{0, p}, {2, p}, {0, p}, {2, p}};
    gestureAt_ = 0;
    cooldown_ = 10;
}

void Autopilot::PumpGestures() {
    if (gestureAt_ >= gesture_.size()) return;
    const Step& s = gesture_[gestureAt_++];
    constexpr int kPilotPointer = 7;
    if (s.kind == 0)
        engine().input.InjectPointerDown(kPilotPointer, s.pos.x, s.pos.y);
    else if (s.kind == 1)
        engine().input.InjectPointerMove(kPilotPointer, s.pos.x, s.pos.y);
    else
        engine().input.InjectPointerUp(kPilotPointer, s.pos.x, s.pos.y);
}

// ---- Running ----

TerrainController* Autopilot::Track() {
    if (!track_.Get() && Modules.statusGame == StatusGame::play) track_ = TerrainController::FindIn(engine());
    return track_.Get();
}

void Autopilot::ScanTrack(float laneWidth) {
    boxes_.clear();
    pickUps_.clear();
    TerrainController* track = Track();
    if (!track) return;
    for (const auto& seg : track->listShowTerrain)
        if (zv::GameObject* s = seg.Get(); s && s->activeInHierarchy()) scan_.ReadItems(*s, pickUps_);
    // The lanes looked at: the hero's three and any a pick-up lies in; a box wholly beyond their reach on
    // both sides takes no part (worked out as LaneThreat and LaneClearBeside do).
    float farLane = laneWidth;
    for (const glm::vec3& p : pickUps_)
        farLane = std::max(farLane, std::abs(static_cast<float>(std::lround(p.x / laneWidth)) * laneWidth));
    const bool lanes = laneWidth > 0.0f && std::isfinite(farLane);
    scan_.xReach = lanes ? farLane + kLaneHalf : std::numeric_limits<float>::infinity();
    for (const auto& seg : track->listShowTerrain)
        if (zv::GameObject* s = seg.Get(); s && s->activeInHierarchy()) scan_.ReadBoxes(*s, boxes_);
}

float Autopilot::GroundBelow::Get() const {
    if (!known_) height_ = hero_.GetGroundNear(), known_ = true;
    return height_;
}

float Autopilot::GroundBelow::AtMost() const {
    if (!atMostKnown_) atMost_ = hero_.GroundNearAtMost(), atMostKnown_ = true;
    return atMost_;
}

int Autopilot::PickUpLane(int lane, float heroY, const GroundBelow& ground, float laneWidth) const {
    // A power-up or key in a neighbouring lane, with that lane clear until past it: go and take it.
    int best = lane;
    float nearest = 1e9f;
    for (const glm::vec3& p : pickUps_) {
        const int itemLane = static_cast<int>(std::lround(p.x / laneWidth));
        if (itemLane == lane || std::abs(itemLane - lane) != 1 || std::abs(p.x - itemLane * laneWidth) > 1.0f)
            continue;
        if (p.z >= nearest || p.y - ground.Get() > 3.0f)
            continue;  // a nearer one wins, or out of reach overhead
        const float x = static_cast<float>(itemLane) * laneWidth;
        if (!LaneClearBeside(x, heroY)) continue;
        const Threat t = LaneThreat(x, heroY, ground);
        if (t.kind == Threat::block && t.distance < p.z + 6.0f) continue;
        best = itemLane;
        nearest = p.z;
    }
    return best;
}

Autopilot::Threat Autopilot::LaneThreat(float laneX, float heroY, const GroundBelow& ground) const {
    Threat nearest;
    float nearestBlock = 1e9f;
    // The feet are the hero's height, or the ground's under him where that is higher. Each test on them
    // holds from some height on (or up to it), so one that comes out the same for the lowest and the
    // highest they can be needs no cast; the ground is asked for at the first that does not.
    float feet = 0.0f;
    bool feetKnown = false;
    const float top = ground.AtMost();
    const bool bounded = std::isfinite(heroY) && std::isfinite(top);
    const float highest = std::max(heroY, top);
    auto holds = [&](auto&& test) {
        if (!feetKnown) {
            if (bounded)
                if (const bool low = test(heroY); low == test(highest)) return low;
            feet = std::max(heroY, ground.Get()), feetKnown = true;
        }
        return static_cast<bool>(test(feet));
    };
    for (const TrackBox& b : boxes_) {
        if (b.ramp || b.max.x < laneX - kLaneHalf || b.min.x > laneX + kLaneHalf) continue;
        if (b.max.z < -kHeroHalfDepth) continue;  // behind
        if (b.max.y <= heroY + 0.3f) continue;    // below the hero's feet (he runs on top)
        if (holds([&b](float f) { return b.min.y >= f + 3.2f; })) continue;  // far overhead: roofs, gantries
        const float d = b.min.z - kHeroHalfDepth;
        Threat::Kind kind = Threat::block;
        if (holds([&b](float f) { return b.max.y - f <= 1.6f; }))
            kind = Threat::jump;
        else if (holds([&b](float f) { return b.min.y - f >= 1.1f; }))
            kind = Threat::roll;
        // A ramp ending at the block's face carries the hero onto it.
        if (kind == Threat::block)
            for (const TrackBox& r : boxes_)
                if (r.ramp && r.max.x > laneX - 0.5f && r.min.x < laneX + 0.5f &&
                    std::abs(r.max.z - b.min.z) < 1.5f && r.max.y >= b.max.y - 0.6f) {
                    kind = Threat::none;
                    break;
                }
        if (kind == Threat::none) continue;
        if (kind == Threat::block) nearestBlock = std::min(nearestBlock, d);
        if (d < nearest.distance) nearest = {d, kind};
    }
    // A bar or low barrier right in front of a block cannot be passed in this lane.
    if (nearest.kind != Threat::block && nearestBlock < nearest.distance + 8.0f) nearest.kind = Threat::block;
    return nearest;
}

bool Autopilot::LaneClearBeside(float laneX, float heroY) const {
    for (const TrackBox& b : boxes_) {
        if (b.ramp || b.max.x < laneX - kLaneHalf || b.min.x > laneX + kLaneHalf) continue;
        if (b.max.y <= heroY + 0.3f) continue;
        if (b.max.z > -1.5f && b.min.z < 4.0f) return false;
    }
    return true;
}

void Autopilot::PlayRun() {
    zv::GameObject* heroObject = Modules.mainCharacter.Get();
    auto* hero = heroObject ? heroObject->GetComponent<HeroController>() : nullptr;
    if (!hero || gestureAt_ < gesture_.size() || cooldown_ > 0) return;
    ScanTrack(hero->moveLeftRight);
    TerrainController* track = Track();
    const float speed =
        std::max(5.0f, (track ? track->numEditSpeed : 30.0f) * Modules.speedGame * Modules.speedAddMoreUse);
    const glm::vec3 pos = hero->transform().Position();
    const GroundBelow ground(*hero);
    const int lane = std::clamp(hero->numberLaneNew, -1, 1);
    const float laneX = static_cast<float>(lane) * hero->moveLeftRight;
    const Threat here = LaneThreat(laneX, pos.y, ground);
    // Whether he is off the ground, worked out only where a decision reads it.
    const auto airborne = [&] { return !hero->doneJumpHero || pos.y - ground.Get() > 0.6f; };
    // The tutorial asks for its moves when the way is clear.
    if (Modules.gameGuide == "YES" && here.distance > speed * 0.9f) {
        const int step = Modules.stepGuide;
        if (step >= 0 && step < 4) {
            const int dir = step;  // left, right, up, down in the guide's order
            if (dir >= 2) {
                Swipe(dir);
                return;
            }
            const int target = lane + (dir == 0 ? -1 : 1);
            // At the edge the move would be ignored: step the other way first.
            if (target < -1 || target > 1) {
                Swipe(dir == 0 ? 1 : 0);
                return;
            }
            if (LaneClearBeside(static_cast<float>(target) * hero->moveLeftRight, pos.y)) {
                Swipe(dir);
                return;
            }
        } else if (step == 4) {
            DoubleTap();
            return;
        } else if (step == 5) {
            if (zv::GameObject* buttons = Modules.containButtonBuy.Get();
                buttons && buttons->ChildCount() > 0)
                TapObject(buttons->Child(0));
            cooldown_ = 30;
            return;
        }
    }
    if (here.kind == Threat::none || here.distance > speed * 1.1f + 6.0f) {
        // Nothing close in this lane: steer for a pick-up beside it.
        if (here.distance > speed * 1.5f) {
            // Both asked only as needed: the lane first, as it seldom asks for the ground.
            const int target = PickUpLane(lane, pos.y, ground, hero->moveLeftRight);
            if (target != lane && !airborne()) Swipe(target < lane ? 0 : 1);
        }
        return;
    }
    const float reaction = here.distance / speed;  // seconds until contact
    float lag = 0.0f;
    bool wrong = false;
    if (skill < 1.0f) {
        Judge(reaction);
        if (misjudgeDone_) return;  // the mistake is made: no second thought
        lag = lag_;
        wrong = misjudged_;
    }
    if (here.kind == Threat::jump) {
        if (reaction < 0.32f - lag && !airborne()) Swipe(wrong ? 3 : 2), misjudgeDone_ = wrong;
        return;
    }
    if (here.kind == Threat::roll) {
        if (reaction < 0.30f - lag && !hero->isDown) Swipe(wrong ? 2 : 3), misjudgeDone_ = wrong;
        return;
    }
    // A block: move to the lane whose way stays clear the longest.
    int best = lane;
    float bestDistance = here.distance;
    for (int other : {lane - 1, lane + 1}) {
        if (other < -1 || other > 1) continue;
        const float x = static_cast<float>(other) * hero->moveLeftRight;
        if (!LaneClearBeside(x, pos.y)) continue;
        Threat t = LaneThreat(x, pos.y, ground);
        float free = t.distance;
        if (t.kind == Threat::jump || t.kind == Threat::roll) free = std::max(free, here.distance + 8.0f);
        if (free > bestDistance + 2.0f) best = other, bestDistance = free;
    }
    if (best == lane && lane == 0) {
        // Both sides closed near the hero: try two lanes over only by way of a clear centre, so wait.
        return;
    }
    if (best == lane && lane != 0) {
        // From an outer lane the far lane may be open through the centre.
        const float mid = 0.0f;
        const float far = static_cast<float>(-lane) * hero->moveLeftRight;
        if (LaneClearBeside(mid, pos.y) && LaneThreat(far, pos.y, ground).distance > here.distance + 10.0f)
            best = 0;
    }
    if (best != lane && reaction < 1.1f - lag) {
        if (wrong) {
            // Misjudged: swerve the other way when there is one, else stay put.
            misjudgeDone_ = true;
            const int other = lane - (best - lane);
            if (other >= -1 && other <= 1) Swipe(other < lane ? 0 : 1);
            return;
        }
        Swipe(best < lane ? 0 : 1);
    }
}
