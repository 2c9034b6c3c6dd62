/*
 * Carries the main page from the menu through the start scene into play. Awake wires input,
 * animation events and global references; Start calls ResetGame, which rebuilds the track, hero,
 * chaser and parked vehicle and returns the page to the menu. A tap reaches ClickPlayGame, then
 * StartMainGame, after which Update moves the characters until FinishStartScene opens the run.
 * Modules.statusGame goes from menu to start to play along this path, and mesAniStart tells Update
 * that the scene is running. WireHero must run for each new hero, because the callbacks it
 * installs lead to the current page, camera and hero.
 */
#include "core/PageMainGame.h"

#include <algorithm>

#include "camera/CameraController.h"
#include "core/Modules.h"
#include "core/UiHooks.h"
#include "dialogs/DialogRoutines.h"
#include "dialogs/MessageSaveMe.h"
#include "engine/anim/Animator.h"
#include "engine/core/Engine.h"
#include "engine/particles/ParticleSystem.h"
#include "engine/ui/Button.h"
#include "engine/util/Log.h"
#include "hero/HeroAttach.h"
#include "hero/HeroController.h"
#include "hero/HeroFlightScene.h"
#include "hero/HeroInput.h"
#include "hero/HeroItems.h"
#include "hero/PanelShowUseItem.h"
#include "hero/SkisController.h"
#include "hud/HudRoutines.h"
#include "missions/GoalDialog.h"
#include "reminders/MessageRate.h"
#include "world/EnemyController.h"
#include "world/ItemInformation.h"
#include "world/TerrainController.h"

namespace {

glm::vec3 MoveTowards(const glm::vec3& from, const glm::vec3& to, float maxStep) {
    const glm::vec3 d = to - from;
    const float len = glm::length(d);
    if (len <= maxStep || len == 0.0f) return to;
    return from + d / len * maxStep;
}

}  // namespace

// Passes the page's object references to the visitor one by one, including those filled at run
// time such as createEnemyLeft and balloonPickUp_. A reference field added to the class needs an
// entry here, or the visitor does not reach it.
void PageMainGame::VisitRefs(zv::RefVisitor& v) {
    v(containMainGame)(containHeroConstruct)(
        containAchievement)(containShopItem)(containHighScore)(containOpenBox);
    v(containUIMenu)(containUIPlay)(
        textTotalSkis)(textTotalKeys)(textCoinPlay)(textScorePlay)(textXPointPlay);
    v(textHighScore)(containMesItems)(containButtonBuy)(containEffectAddPoint)(panelShowEatItemsLeft);
    v(panelShowEatItemsRight)(panelShowBuyItems)(panelEffectAddPoint)(panelHighScoreNow)(panelViewEnemy);
    v(panelGameGuide)(panelMissions)(panelChallenge)(panelBonus)(panelCrackGlass)(panelFakeCity)(enemyLeft);
    v(policeCar)(itemShoeLeft)(itemShoeRight)(itemMagnet)(itemRocket)(itemCable)(mesSaveMeBox)(mesPauseGame);
    v(mesCountTime)(mesNotEnoughKey)(mesSetting)(getSkisBox)(getKeysBox)(missionsBox)(challengeBox);
    v(listLanguageBox)(rateBox)(
        shareFBBox)(inviteFBBox)(networkBox)(roomBox)(bonusFirstBox)(findOpponentsBox);
    v(resultOnlineBox)(panelBGEffectBonus)(
        panelTextEffectBonus)(panelTextEffectWinLose)(parSpeedFly)(parReborn);
    v(parSkisCollider)(balloonPickUp_)(
        parentResultOnline)(parentCam)(parentSkis)(parentKey)(textSkis)(textKey)(textNeedKeys);
    v(textTotalKeySave)(butShareVideo)(
        buttonPause)(createEnemyLeft)(carPolice)(textTapToPlay)(textButMission);
    v(textButChallenge)(textButTopRun)(textButHero)(textButShop)(textButOnline)(textButApply)(textButCancel);
    v(textButUpVideo)(textFindOpponents)(textTitleBonusFirst)(textContentBonusFirst)(textButtonBonusFirst);
    v(textNoteGetFree)(textButShare)(textButInvite);
}

void PageMainGame::Awake() {
    originSwipeDistX = minSwipeDistX;
    originSwipeDistY = minSwipeDistY;
    if (!Modules.engine) Modules.engine = &engine();
    UiHooks::Install();
    // The code is read from the RunStartButton tag that CallButtonItemBuy puts on each button it
    // makes. An object without the tag gives an empty string.
    Modules.hooks.buyButtonCode = [](const zv::GameObject& o) {
        const auto* b = o.GetComponent<RunStartButton>();
        return b ? b->codeItem : std::string();
    };
    if (auto* input = gameObject().GetComponent<HeroInput>()) {
        // The input component receives the page's thresholds before UpdateValueSensitivity runs,
        // so that call starts from these values and not from the component's own.
        input->swipe.minSwipeDistX = minSwipeDistX;
        input->swipe.minSwipeDistY = minSwipeDistY;
        input->originSwipeDistX = originSwipeDistX;
        input->originSwipeDistY = originSwipeDistY;
        input->UpdateValueSensitivity(Modules.valueSensitivity);
        // Asked afresh on each call, so the input sees a dialog as soon as it is shown or hidden.
        input->dialogOpen = [this] { return !CheckNoMessageShow(); };
        input->openPause = [this] { ButtonPauseGameClick(); };
        input->openSettings = [this] {
            if (UiHooks::Shown(containMainGame.Get())) ButtonSettingClick();  // the other pages take the key
        };
    }
    // Second half of the play animation's path: ClickPlayGame sets the trigger, and this event,
    // raised by the clip, begins the start scene. The name must match the event in the clip
    // exactly.
    if (auto* animator = gameObject().GetComponent<zv::Animator>())
        animator->events.On("StartMainGame", [this](const zv::AnimationEvent&) { StartMainGame(); });
    HandOver();
    ChangeAllLanguage();
}

// Copies the page's references into the global state so that code without access to the page can
// reach the same objects. It runs in Awake, before Start calls ResetGame. A reference assigned to
// the page after that does not reach Modules unless this runs again.
void PageMainGame::HandOver() const {
    Modules.containMainGame = containMainGame, Modules.containHeroConstruct = containHeroConstruct;
    Modules.containAchievement = containAchievement, Modules.containShopItem = containShopItem;
    Modules.containHighScore = containHighScore, Modules.containOpenBox = containOpenBox;
    Modules.textCoinPlay = textCoinPlay, Modules.textScorePlay = textScorePlay;
    Modules.textXPointPlay = textXPointPlay, Modules.textHighScore = textHighScore;
    Modules.containMesItems = containMesItems, Modules.containButtonBuy = containButtonBuy;
    Modules.containEffectAddPoint = containEffectAddPoint;
    Modules.panelShowEatItemsLeft = panelShowEatItemsLeft,
    Modules.panelShowEatItemsRight = panelShowEatItemsRight;
    Modules.panelEffectAddPoint = panelEffectAddPoint, Modules.panelHighScoreNow = panelHighScoreNow;
    Modules.panelViewEnemy = panelViewEnemy, Modules.panelGameGuide = panelGameGuide;
    Modules.panelMissions = panelMissions, Modules.panelChallenge = panelChallenge,
    Modules.panelBonus = panelBonus;
    Modules.panelCrackGlass = panelCrackGlass, Modules.panelBGEffectBonus = panelBGEffectBonus;
    Modules.panelTextEffectBonus = panelTextEffectBonus,
    Modules.panelTextEffectWinLose = panelTextEffectWinLose;
    Modules.parSpeedFly = parSpeedFly, Modules.parReborn = parReborn,
    Modules.parSkisCollider = parSkisCollider;
    Modules.mesSaveMeBox = mesSaveMeBox, Modules.mesNotEnoughKey = mesNotEnoughKey;
    Modules.itemShoeLeft = itemShoeLeft, Modules.itemShoeRight = itemShoeRight,
    Modules.itemMagnet = itemMagnet;
    Modules.itemRocket = itemRocket, Modules.itemCable = itemCable;
    Modules.bonusFirstBox = bonusFirstBox, Modules.resultOnlineBox = resultOnlineBox;
    Modules.parentResultOnline = parentResultOnline, Modules.panelFakeCity = panelFakeCity;
}

void PageMainGame::Start() {
    // The counter check runs every two seconds for the page's whole life; EffectAddSkisKeys itself
    // returns at once outside the menu.
    InvokeRepeating("EffectAddSkisKeys", 2.0f, 2.0f, [this] { EffectAddSkisKeys(); });
    ResetGame();
}

// Looks the hero up on each call instead of keeping a pointer, because CreateCharacters destroys
// and replaces the hero on each reset. Callers must accept null: there may be no hero, or one
// without a controller.
HeroController* PageMainGame::Hero() const {
    zv::GameObject* hero = Modules.mainCharacter.Get();
    return hero ? hero->GetComponent<HeroController>() : nullptr;
}

EnemyController* PageMainGame::Chaser() const {
    zv::GameObject* chaser = createEnemyLeft.Get();
    return chaser ? chaser->GetComponent<EnemyController>() : nullptr;
}

void PageMainGame::ResetGame() {
    if (zv::GameObject* fly = parSpeedFly.Get())
        for (auto* ps : fly->GetComponentsInChildren<zv::ParticleSystem>()) ps->Stop();
    UiHooks::Show(rateBox.Get(), false);
    UiHooks::Show(containUIMenu.Get(), true);
    UiHooks::Show(containUIPlay.Get(), false);
    UiHooks::SetText(textCoinPlay.Get(), "0");
    Modules.PlayAudioClipLoop(Modules.audioBackgrond, &gameObject());
    if (auto* animator = gameObject().GetComponent<zv::Animator>()) {
        animator->SetEnabled(true);
        // A play trigger still pending from an earlier tap is cleared first, so that it cannot
        // compete with the reset trigger set next.
        animator->ResetTrigger("TriPlay");
        animator->SetTrigger("TriReset");
    }
    UiHooks::Show(containMainGame.Get(), true);
    for (const ObjRef* page :
         {&containHeroConstruct, &containAchievement, &containShopItem, &containHighScore, &containOpenBox})
        UiHooks::Show(page->Get(), false);
    UiHooks::SetText(textTotalSkis.Get(), std::to_string(Modules.totalSkis));
    UiHooks::SetText(textTotalKeys.Get(), std::to_string(Modules.totalKey));
    // Ends a start scene that was still running. Otherwise Update would go on moving the new
    // characters and FinishStartScene would switch the fresh menu to play.
    mesAniStart = false;
    // Stops a rival check left from the last run, which would otherwise show the rival panel over
    // the menu.
    CancelInvoke("CheckAvatarEnemy");
    Modules.ResetGame();
    // The day's goals are offered (the first set of a launch is accepted without asking).
    for (GoalKind kind : {GoalKind::mission, GoalKind::challenge})
        if (GoalDialog* d = GoalDialog::Of(kind)) d->StartShowMessage(true);
    // Update returns early while the time scale is 0, so a reset out of a frozen game has to
    // restore it or the next start scene would never advance.
    engine().time.timeScale = 1.0f;
    // The track controller is expected on this same object; the search through the engine is the
    // fallback when it is elsewhere.
    if (auto* track = gameObject().GetComponent<TerrainController>())
        track->ResetTerrain();
    else if (auto* found = TerrainController::FindIn(engine()))
        found->ResetTerrain();
    if (auto* camera = gameObject().GetComponent<CameraController>()) camera->CallStart();
    // Comes after the terrain reset because the parked vehicle may be parented to the first track
    // segment and the balloon template is searched for among the scene's objects.
    CreateCharacters();
    HudRoutines::PrepareRunHud(containEffectAddPoint.Get());
    // The flag is cleared before the run starts, so it serves one reset only and the next one
    // stops at the menu. The rating check belongs to the other branch, so it does not run when the
    // run starts by itself.
    if (Modules.autoTapPlay) {
        Modules.autoTapPlay = false;
        ClickPlayGame(false);
    } else if (zv::GameObject* box = rateBox.Get()) {
        if (auto* rate = box->GetComponent<MessageRate>()) rate->CheckTapNow();
    }
}

// Replaces the hero, the parked vehicle and the chaser with new copies of their templates, placed
// relative to the ground height. Each old copy is destroyed through its stored reference before
// that reference is overwritten, since afterwards nothing here could find it.
void PageMainGame::CreateCharacters() {
    const float ground = Modules.pointHeroTerrain;
    if (zv::GameObject* cam = parentCam.Get()) cam->transform.SetPosition({0.0f, ground, 0.0f});
    if (zv::GameObject* old = Modules.mainCharacter.Get()) engine().Destroy(old);
    Modules.mainCharacter = {};
    const zv::GameObject* chosen = nullptr;
    const zv::GameObject* fallback = nullptr;
    for (const auto& ref : Modules.listHeroUse) {
        const zv::GameObject* t = ref.Get();
        const auto* hc = t ? t->GetComponent<HeroController>() : nullptr;
        if (!hc) continue;
        if (hc->idHero == Modules.codeHeroUse) chosen = t;
        if (hc->idHero == "001") fallback = t;
    }
    // An unknown hero code falls back to template "001". If that is absent too, no hero is made
    // and mainCharacter stays empty, which is why the later steps test for it. An empty list gives
    // no warning.
    if (!chosen) {
        if (!Modules.listHeroUse.empty())
            ZV_WARN("PageMainGame", "no hero template \"%s\"; using \"001\"", Modules.codeHeroUse.c_str());
        chosen = fallback;
    }
    if (chosen) {
        zv::GameObject* hero = engine().Instantiate(*chosen, containMainGame.Get());
        hero->SetActive(true);
        hero->transform.SetPosition({0.0f, ground + 0.3f, 0.0f});
        Modules.mainCharacter = hero;
        if (auto* hc = hero->GetComponent<HeroController>()) {
            WireHero(*hc);
            hc->CallAniMenu(hc->aniActionMenu, 1.0f, true);
            if (auto* items = hero->GetComponent<HeroItems>()) items->PrepareModels();
            if (const zv::GameObject* balloon = BalloonPickUp())
                HeroFlightScene::Connect(*hc).PrepareBalloon(*balloon);
        }
        // The selected board: the one ridden in the run and the one the hero stands on in the menu.
        zv::GameObject* board = nullptr;
        for (const auto& ref : Modules.listSkisUse) {
            zv::GameObject* s = ref.Get();
            const auto* record = s ? s->GetComponent<SkisController>() : nullptr;
            if (!record) continue;
            // The first valid board is kept as a fallback until the selected one turns up. With
            // ids A, B, C and B selected, the board is A, then B, and the loop stops; with an
            // unknown id selected it stays A.
            if (!board || record->idSkis == Modules.codeSkisUse) board = s;
            if (record->idSkis == Modules.codeSkisUse) break;
        }
        if (board)
            if (auto* hc = hero->GetComponent<HeroController>()) {
                if (auto* items = hero->GetComponent<HeroItems>()) {
                    items->mySkis = board;
                    items->AddSpareBoard();
                }
                // The "Skis" key given here is the one StartMainGame uses to take the board off
                // the hero again, so the two must stay equal.
                HeroAttach::SetModelUseItem(*hero, hc->codeBody, *board, "Skis", true);
            }
    }
    // The hide timer from the previous run looks up carPolice only when it fires. Left pending, it
    // would hide the new vehicle in the menu.
    CancelInvoke("HideCarPolice");
    if (const zv::GameObject* car = policeCar.Get()) {
        if (zv::GameObject* old = carPolice.Get()) engine().Destroy(old);
        zv::GameObject* parent = firstSegment ? firstSegment() : nullptr;
        zv::GameObject* made = engine().Instantiate(*car, parent);
        made->SetActive(true);
        made->transform.SetPosition({pointPoliceCar.x, pointPoliceCar.y + ground, pointPoliceCar.z});
        carPolice = made;
    }
    if (zv::GameObject* old = createEnemyLeft.Get()) engine().Destroy(old);
    createEnemyLeft = {};
    if (const zv::GameObject* chaser = enemyLeft.Get()) {
        zv::GameObject* made = engine().Instantiate(*chaser, containMainGame.Get());
        made->SetActive(true);
        made->transform.SetPosition(
            {pointStartEnemyLeft.x, pointStartEnemyLeft.y + ground, pointStartEnemyLeft.z});
        createEnemyLeft = made;
        if (auto* e = made->GetComponent<EnemyController>()) e->CallAniMenu(e->aniIdleStart, e->numEditSpeed);
    }
}

const zv::GameObject* PageMainGame::BalloonPickUp() {
    // The cached pick-up belongs to the track and can be destroyed with it, so it is checked
    // before reuse and searched for again when it is gone.
    if (const zv::GameObject* known = balloonPickUp_.Get(); known && !known->IsDestroyed()) return known;
    balloonPickUp_.Reset();
    // The break leaves only the inner loop; the test of balloonPickUp_ in the outer condition ends
    // the search over the root objects. If no balloon exists the result is null and the caller
    // skips preparing one.
    for (size_t i = 0; i < engine().RootCount() && !balloonPickUp_; ++i)
        for (ItemInformation* item : engine().Root(i)->GetComponentsInChildren<ItemInformation>(true))
            if (item->typeItem == TypeItems::balloon && !item->gameObject().IsDestroyed()) {
                balloonPickUp_ = &item->gameObject();
                break;
            }
    return balloonPickUp_.Get();
}

// Connects the hero's events to the camera, HUD, dialogs and chaser. The callbacks hold Ref
// handles and test them on each call, because they are stored in static or global places that can
// outlive the page or the hero. Running it again for a new hero overwrites the earlier callbacks.
void PageMainGame::WireHero(HeroController& hero) {
    auto* camera = gameObject().GetComponent<CameraController>();
    zv::Ref<CameraController> cam = camera;
    zv::Ref<PageMainGame> self = this;
    // Power-ups, the hoverboard and the magnet answer the hero's links; the page wraps some below.
    hero.ConnectItemLinks();
    PanelShowUseItem::createPanel = [](TypeItems kind, const std::string& icon) {
        return HudRoutines::SetPanelShowItem(kind, icon);
    };
    PanelShowUseItem::removePanel = [](zv::GameObject& panel) { HudRoutines::RemovePanelShowItem(&panel); };
    // A null target means "back to normal": the camera returns to whichever hero is current at
    // that moment.
    HeroItems::cameraFollow = [cam](zv::GameObject* target) {
        if (auto* c = cam.Get()) c->SetObjectFollow(target ? target : Modules.mainCharacter.Get());
    };
    HeroItems::addPointText = [self](int amount) {
        if (auto* p = self.Get())
            HudRoutines::ShowPanelEffectAddPoint(amount, glm::vec3(0.0f), p->containEffectAddPoint.Get(),
                                                 0.3f);
    };
    zv::Ref<HeroController> heroRef = &hero;
    // Stock is tested, reduced and saved before the effect starts, so one click spends one item,
    // and a click with none left does nothing. The hero's current x is passed on, so the effect
    // starts from where he is running.
    onRunStartItem = [heroRef](const std::string& code) {
        HeroController* h = heroRef.Get();
        if (!h) return;
        const float x = h->transform().Position().x;
        if (code == "headStart" && Modules.totalHeadStart >= 1) {
            Modules.totalHeadStart -= 1;
            Modules.SaveHeadStart();
            h->RunFunctionItem(TypeItems::hoverbike, x, true);  // a head start is the hoverbike flight
        } else if (code == "scoreBooster" && Modules.totalScoreBooster >= 1) {
            Modules.totalScoreBooster -= 1;
            Modules.SaveScoreBooster();
            h->RunFunctionItem(TypeItems::scoreBooster, x, true);
        }
    };
    // These links are assigned after ConnectItemLinks, so where both set the same link the page's
    // version is the one that remains. Calling ConnectItemLinks later would undo that.
    hero.links.ResetTimeFollow = [cam] {
        if (auto* c = cam.Get()) c->ResetTimeFollow();
    };
    hero.links.SetTimeFollow = [cam](float t) {
        if (auto* c = cam.Get()) c->timeFollow = t;
    };
    hero.links.LowerPitch = [cam](float d) {
        if (auto* c = cam.Get()) c->LowerPitch(d);
    };
    hero.links.GuideStep = [self](const std::string& a) {
        if (auto* p = self.Get()) p->GuideAction(a);
    };
    hero.links.ChaserCatch = [self] {
        if (auto* p = self.Get())
            if (auto* e = p->Chaser()) e->SetNearFarPoint(false);
    };
    hero.links.OpenSaveMe = [self] {
        auto* p = self.Get();
        zv::GameObject* box = p ? p->mesSaveMeBox.Get() : nullptr;
        // With no save-me dialog on the page there is nobody to answer the offer, so the run is
        // ended directly instead of waiting for a choice.
        if (!box) {
            DialogRoutines::EndRunFromDialog();
            return;
        }
        UiHooks::Open(box);
        if (auto* offer = box->GetComponent<MessageSaveMe>()) offer->StartShowMessage();
    };
    hero.links.LeaveRoom = [] {
        if (Modules.hooks.resetRoom) Modules.hooks.resetRoom();
    };
    Modules.hooks.restartChaser = [self] {
        if (auto* p = self.Get())
            if (auto* e = p->Chaser()) e->ReStart(false);
    };
    // This hook and the next look the hero up when called rather than capturing it, so they act on
    // the current hero even after a reset has replaced him.
    Modules.hooks.setHeroRun = [] {
        if (zv::GameObject* h = Modules.mainCharacter.Get())
            if (auto* hc = h->GetComponent<HeroController>()) hc->statusHero = StatusHero::run;
    };
    Modules.hooks.restartHeroMovement = [] {
        if (zv::GameObject* h = Modules.mainCharacter.Get())
            if (auto* hc = h->GetComponent<HeroController>()) hc->ReStart();
    };
}

void PageMainGame::ClickPlayGame(bool playAudio) {
    if (Modules.statusGame != StatusGame::menu || mesAniStart) return;
    if (playAudio) Modules.PlayAudioClipFree(Modules.audioTapPlay, false);
    Modules.PlayAudioClipFree(Modules.audioPoStart, false);
    UiHooks::Show(rateBox.Get(), false);
    UiHooks::Show(containUIMenu.Get(), false);
    auto* animator = gameObject().GetComponent<zv::Animator>();
    // When the camera animation can play, StartMainGame is called later by the clip's event. With
    // no animator, a disabled one or no such state, that event would never come, so the scene
    // starts at once.
    if (animator && animator->enabled() && animator->HasState("CameraMenuPlay"))
        animator->SetTrigger("TriPlay");
    else
        StartMainGame();
}

void PageMainGame::StartMainGame() {
    // Accepts only the first call per run: the status changes right away, so a repeated animation
    // event cannot restart the scene.
    if (Modules.statusGame != StatusGame::menu) return;
    Modules.statusGame = StatusGame::start;
    Modules.PlayAudioClipFree(Modules.audioSurprise, false);
    HeroController* hero = Hero();
    timeAniStart = 0.0f;
    if (zv::GameObject* h = Modules.mainCharacter.Get()) {
        HeroAttach::RemoveModelUseItem(*h, "Skis");
        // The place where the hero stands in the menu becomes his goal, so it must be read before
        // he is moved back to pointShowHero. With the default point he starts 3 units behind a
        // goal at z = 0, which takes about 0.4 s at the 7.5 units per second used in Update.
        pointHeroTarget = h->transform.Position();
        h->transform.SetPosition({pointShowHero.x, Modules.pointHeroTerrain, pointShowHero.z});
        if (hero) {
            for (auto& o : hero->listObjectHide)
                if (zv::GameObject* g = o.Get()) g->SetActive(false);
            // The length of this animation sets the length of the whole start scene. Without a
            // hero controller it stays 0 and the next Update finishes the scene immediately.
            timeAniStart = hero->CallAniMenu(hero->aniOhNoMenu, 1.0f, false);
        }
    }
    runTimeAniStart = 0.0f;
    mesAniStart = true;
    if (EnemyController* e = Chaser()) {
        e->CallAniMenu(e->aniRun, e->numEditSpeed);
        pointEnemyLeftTarget = {e->pointX, e->transform().Position().y, e->pointZNear};
    }
    Invoke("HideCarPolice", 5.0f, [this] { UiHooks::Show(carPolice.Get(), false); });
}

void PageMainGame::Update() {
    if (engine().time.timeScale == 0.0f) return;
    if (!mesAniStart) return;
    const float dt = engine().time.deltaTime;
    // Both characters advance until the elapsed time reaches the animation's length. With a length
    // of 1.0 and frames of 0.25, three frames return early and the fourth falls through and
    // finishes the scene in the same frame.
    if (runTimeAniStart < timeAniStart) {
        if (zv::GameObject* h = Modules.mainCharacter.Get())
            h->transform.SetPosition(MoveTowards(h->transform.Position(), pointHeroTarget, 7.5f * dt));
        if (zv::GameObject* c = createEnemyLeft.Get())
            c->transform.SetPosition(MoveTowards(c->transform.Position(), pointEnemyLeftTarget, 7.5f * dt));
        runTimeAniStart += dt;
        if (runTimeAniStart < timeAniStart) return;
    }
    FinishStartScene();
}

void PageMainGame::FinishStartScene() {
    mesAniStart = false;
    // Sets the exact goal in case the animation was too short for the hero to get there at the
    // fixed speed.
    if (zv::GameObject* h = Modules.mainCharacter.Get()) h->transform.SetPosition(pointHeroTarget);
    Modules.statusGame = StatusGame::play;
    UiHooks::Show(containUIPlay.Get(), true);
    // The pause button is dead in online runs; ButtonPauseGameClick makes the same refusal for the
    // key, which does not pass through the button.
    if (zv::GameObject* pause = buttonPause.Get())
        if (auto* b = pause->GetComponent<zv::Button>()) b->interactable = !Modules.startViewOnline;
    CreateButtonItemBuys();
    if (HeroController* hero = Hero()) {
        hero->SetupShowMenu(0);
        hero->ReStart();
    }
    if (EnemyController* e = Chaser()) {
        if (zv::GameObject* c = createEnemyLeft.Get()) c->transform.SetPosition(pointEnemyLeftTarget);
        e->ReStart(false);
    }
    Invoke("CheckAvatarEnemy", 1.0f, [this] { CheckAvatarEnemy(); });
    // Both panels are hidden first because ShowMissionsChallenge only ever shows those with
    // accepted goals. During the tutorial they stay hidden until EndTutorial's timer brings them
    // up.
    UiHooks::Show(panelMissions.Get(), false);
    UiHooks::Show(panelChallenge.Get(), false);
    if (Modules.gameGuide == "YES") {
        // An online run skips the tutorial: the flag changes in memory without the save that
        // EndTutorial makes, and the goal panels are not shown on this path.
        if (Modules.startViewOnline)
            Modules.gameGuide = "NO";
        else
            StartTutorial();
    } else {
        ShowMissionsChallenge();
    }
}
