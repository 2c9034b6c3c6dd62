/*
 * Runs the balloon flight and the bonus road as two chains of steps, driven by links that Connect
 * hangs on the hero. A balloon goes from BoardBalloon through FlyBalloon, RunFlyBalloon and
 * SetFallBalloon to BalloonLanding, and DestroyBalloon parks the copy for the next flight. A bonus
 * road goes from StartBonusRoad through OpenBonusEffect and BonusFlyPast to an exit, where
 * CheckEffectBonusDone polls until the background covers the screen and then puts the hero back.
 * The steps share Modules.statusGame and the hero's movement flags, so each one relies on the
 * state the step before it left.
 */
#include "hero/HeroFlightScene.h"

#include <algorithm>

#include "camera/CameraController.h"
#include "core/Modules.h"
#include "core/UiHooks.h"
#include "effects/ChangeHeightFog.h"
#include "engine/anim/Animator.h"
#include "engine/core/Engine.h"
#include "engine/physics/Collider.h"
#include "engine/util/Log.h"
#include "hero/HeroAttach.h"
#include "hero/HeroController.h"
#include "hero/HeroItems.h"
#include "hero/KeptModel.h"
#include "hero/PanelShowUseItem.h"
#include "hero/PowerUpRules.h"
#include "world/BonusRoadDown.h"
#include "world/EnemyController.h"
#include "world/HighItemsController.h"
#include "world/ItemInformation.h"
#include "world/TerrainController.h"

namespace {

// Names made once: the bonus road's end check asks for them ten times a second while it waits, and a
// name this long would be copied to the heap at each ask.
const std::string kCheckDone = "CheckEffectBonusDone";
const std::string kShown = "BGEffectBonusRoadShow";

// Answers true whenever there is nothing to wait for (no panel, no animator or no such state),
// because both callers hold the hero until this turns true and would otherwise wait for good.
bool BackgroundShown() {
    zv::GameObject* panel = Modules.panelBGEffectBonus.Get();
    if (!panel) return true;  // no background in this scene: nothing to wait for
    zv::Animator* a = panel->GetComponent<zv::Animator>();
    if (!a || !a->HasState(kShown)) return true;
    return panel->activeInHierarchy() && a->IsCurrentState(kShown);
}

void CloseBackground() {
    zv::GameObject* panel = Modules.panelBGEffectBonus.Get();
    if (!panel) return;
    zv::Animator* a = panel->GetComponent<zv::Animator>();
    // Uses the same state test as BackgroundShown: a panel that can animate is asked to close, and
    // one that cannot is switched off directly.
    if (a && a->HasState(kShown))
        a->SetTrigger("TriClose");
    else
        panel->SetActive(false);
}

void OpenBackground(bool trigger) {
    zv::GameObject* panel = Modules.panelBGEffectBonus.Get();
    if (!panel) return;
    panel->SetActive(true);
    if (zv::Animator* a = panel->GetComponent<zv::Animator>(); a && trigger) {
        // Clears a close request that may still be pending, so that it cannot act on the panel
        // being opened now.
        a->ResetTrigger("TriClose");
        a->SetTrigger("TriOpen");
    }
}

void CloseRunStartButtons() {
    // The head-start and booster offer of the run's first seconds does not stay over a flight.
    zv::GameObject* buttons = Modules.containButtonBuy.Get();
    // The null test sits in the loop condition, so a scene without the button container skips the
    // loop.
    for (size_t i = 0; buttons && i < buttons->ChildCount(); ++i)
        if (buttons->Child(i)->activeSelf()) UiHooks::Close(buttons->Child(i));
}

HighItemsController* HighItems() {
    zv::GameObject* pool = Modules.poolOthers.Get();
    return pool ? pool->GetComponent<HighItemsController>() : nullptr;
}

}  // namespace

HeroFlightScene& HeroFlightScene::Connect(HeroController& hero) {
    zv::GameObject& object = hero.gameObject();
    if (HeroFlightScene* existing = object.GetComponent<HeroFlightScene>()) return *existing;
    HeroFlightScene* part = object.AddComponent<HeroFlightScene>();
    // A template gets the part alone; the links and the shared hooks below are left as they are.
    if (object.isTemplate()) return *part;
    part->hidden_.reserve(object.ChildCount());  // the fly-past hides these parts (room made before runs)
    // The links capture this reference and not the raw pointer, so a link called after the part is
    // gone does nothing.
    zv::Ref<HeroFlightScene> self(part);
    // This hook is shared by all heroes. It captures none of them and finds the part through the
    // hero passed in, so setting it again for another hero changes nothing.
    HeroItems::sceneItem = [](HeroController& h, TypeItems kind) {
        HeroFlightScene& f = Connect(h);
        f.RunSceneItem(kind, h.transform().Position().x);
    };
    hero.links.FlyBalloon = [self] {
        if (HeroFlightScene* f = self.Get()) f->FlyBalloon();
    };
    hero.links.RunFlyBalloon = [self] {
        if (HeroFlightScene* f = self.Get()) f->RunFlyBalloon();
    };
    hero.links.BalloonLanding = [self](zv::GameObject& ground) {
        if (HeroFlightScene* f = self.Get()) f->BalloonLanding(ground);
    };
    hero.links.BonusFlyPast = [self] {
        HeroFlightScene* f = self.Get();
        return f ? f->BonusFlyPast() : false;
    };
    hero.links.OpenBonusEffect = [self] {
        if (HeroFlightScene* f = self.Get()) f->OpenBonusEffect();
    };
    // Shares the exitStarted guard with SetDownBonusRoad: whichever exit comes first runs, and the
    // other is ignored until StartBonusRoad clears the flag.
    hero.links.LeaveBonusRoad = [self] {
        // The crash on the bonus road has already taken the first steps of the exit.
        HeroFlightScene* f = self.Get();
        if (!f || f->exitStarted) return;
        f->exitStarted = true;
        f->ExitSteps();
    };
    hero.links.IsBonusDrop = [](const zv::GameObject& o) {
        return o.GetComponent<BonusRoadDown>() != nullptr;
    };
    hero.links.IsOpenBonusDrop = [](const zv::GameObject& o) {
        const BonusRoadDown* tile = o.GetComponent<BonusRoadDown>();
        return tile && tile->GetStatusTrap();
    };
    part->fog_ = ChangeHeightFog::Ensure(hero.engine());
    // A global hook with one owner: the hero connected last receives the fall.
    Modules.hooks.bonusRoadFall = [self] {
        if (HeroFlightScene* f = self.Get()) f->SetDownBonusRoad(0);
    };
    return *part;
}

void HeroFlightScene::Start() {
    Camera();
    Chaser();
    Track();
    Fog();
}

CameraController* HeroFlightScene::Camera() {
    // An empty reference is searched for again at each call, so a camera that appears after Start
    // is still found. The other finders work the same way.
    if (!camera_) {
        zv::GameObject* cam = engine().Find("Main Camera");
        camera_ = cam ? cam->GetComponent<CameraController>() : nullptr;
    }
    return camera_.Get();
}

EnemyController* HeroFlightScene::Chaser() {
    if (!chaser_)
        for (size_t i = 0; i < engine().RootCount() && !chaser_; ++i)
            chaser_ = engine().Root(i)->GetComponentInChildren<EnemyController>(true);
    return chaser_.Get();
}

TerrainController* HeroFlightScene::Track() {
    if (!track_) track_ = TerrainController::FindIn(engine());
    return track_.Get();
}

ChangeHeightFog* HeroFlightScene::Fog() const {
    if (!fog_) fog_ = ChangeHeightFog::FindIn(engine());
    return fog_.Get();
}

HeroController* HeroFlightScene::Hero() const {
    return gameObject().GetComponent<HeroController>();
}

void HeroFlightScene::FixedUpdate() {
    if (!myHotAirBalloon) return;
    if (Modules.statusGame != StatusGame::play && Modules.statusGame != StatusGame::flyScene) {
        // A crash, a restart or the menu while the balloon is still about: it goes at once.
        DestroyBalloon();
        FogEnabled(false, true);
        return;
    }
    // Raises the world position a little each step: at 25 units per second and a 0.02 s step that
    // is 0.5 units, or about 75 over the three seconds before the balloon is taken away.
    if (balloonLanded) {
        zv::Transform& t = myHotAirBalloon.Get()->transform;
        t.SetPosition(t.Position() + glm::vec3(0.0f, balloonRiseAway * engine().time.fixedDeltaTime, 0.0f));
    }
}

void HeroFlightScene::RunSceneItem(TypeItems kind, float pointX) {
    switch (kind) {
        case TypeItems::balloon:
            BoardBalloon(pointX);
            break;
        case TypeItems::roadBonus:
            StartBonusRoad(pointX);
            break;
        case TypeItems::boxBonus:
            TakeBonusBox();
            break;
        default:
            break;
    }
}

// ---- Balloon ---------------------------------------------------------------------------------------

void HeroFlightScene::BoardBalloon(float pointX) {
    // Needs balloonSource set beforehand. Without it the flight still starts, but the hero is not
    // moved to the pick-up and carries no balloon model.
    HeroController* hero = Hero();
    if (!hero) return;
    HeroItems& items = HeroItems::Connect(*hero);
    zv::GameObject* source = balloonSource.Get();
    if (source) hero->transform().SetPosition(source->transform.Position());
    // Has to come before TakeKeptBalloon: it parks a copy still in use from the last flight, and a
    // copy that is not parked would be refused there.
    DestroyBalloon();  // a second balloon replaces the first copy
    if (source) {
        zv::GameObject* copy = TakeKeptBalloon(*source);
        if (!copy) copy = MakeBalloon(*source);
        copy->transform.SetLocalPosition(balloonOffset);
        copy->transform.SetLocalScale(glm::vec3(balloonScale));
        copy->SetActive(true);
        // Waking the parent leaves each child's own active flag as it was, so the direct children
        // are switched on one by one.
        for (size_t i = 0; i < copy->ChildCount(); ++i) copy->Child(i)->SetActive(true);
        myHotAirBalloon = copy;
    }
    balloonSource.Reset();

    items.SetLaneFollowItem(pointX);
    items.RemoveEffectItemFly();
    // Clears the started flags and sets the done flags of lane change, jump and step back, so that
    // no move begun on the ground carries on into the flight.
    hero->mesStartMove = false;
    hero->doneMoveLeftRight = true;
    hero->mesStartJump = false;
    hero->doneJumpHero = true;
    hero->mesStartBack = false;
    hero->doneBackHero = true;
    Modules.distanceEnemy = 2;
    Modules.statusGame = StatusGame::flyScene;

    PanelShowUseItem::RemoveProgress(TypeItems::jetpack);
    PanelShowUseItem::RemoveProgress(TypeItems::hoverbike);
    // The skis are hidden and remembered, while cable and rocket are removed for good. The old
    // skisHide survives when no board is found.
    if (zv::GameObject* board = HeroAttach::HideModelUseItem(gameObject(), "Skis")) hero->skisHide = board;
    if (Modules.useCable) {
        Modules.useCable = false;
        HeroAttach::RemoveModelUseItem(gameObject(), "Cable");
    }
    if (Modules.useRocket) {
        Modules.useRocket = false;
        HeroAttach::RemoveModelUseItem(gameObject(), "Rocket");
    }
    Modules.useJumper = false;
    hero->BodyStop();
    hero->SetAniAfterFall();
    hero->SetAniAddBalloon();
    // The raised camera offset stays until SetFallBalloon resets it.
    if (CameraController* cam = Camera()) cam->UpdateDeltaPoint({0.0f, balloonLift, 0.0f});
    if (HighItemsController* high = HighItems()) high->ResetAllItems();
    isFlying = false;
    CloseRunStartButtons();
    ZV_LOG("balloon", "boarded at lane %d", hero->numberLaneOld);
}

void HeroFlightScene::FlyBalloon() {
    HeroController* hero = Hero();
    if (!hero) return;
    hero->checkFalling = false;
    if (hero->links.ResetTimeFollow) hero->links.ResetTimeFollow();
    // Fixed for the whole climb, so later changes of numSpeedAct do not affect it: a factor of 1.5
    // with a balloon speed of 10 climbs at 15 units per second.
    speedFlying = hero->numSpeedAct * hero->speedBalloonFly;
    hero->BodyStop();
    // SetFallBalloon passes the opposite of all three values, which gives the body back once the
    // hover is over. Until then RunFlyBalloon writes the position itself.
    hero->BodyMode(true, false, false);
    hero->mesFlyBalloon = true;
    FogEnabled(true, false);
    runTimeFlying = 0.0f;
}

void HeroFlightScene::RunFlyBalloon() {
    HeroController* hero = Hero();
    if (!hero || !hero->mesFlyBalloon) return;
    const float dt = engine().time.deltaTime;
    glm::vec3 p = hero->transform().Position();
    // Takes x from the hero's present position, so the climb does not fight a sideways move, while
    // z is drawn back to 0.
    const glm::vec3 target{p.x, hero->balloonHeight, 0.0f};
    const glm::vec3 d = target - p;
    const float len = glm::length(d);
    const float step = speedFlying * dt;
    // Snapping to the target when one step would reach it makes the comparison below exact and
    // avoids dividing by a zero length. At 15 units per second and 0.02 s the step is 0.3: with 3
    // units left the hero covers a tenth of the way, with 0.2 left he lands on the target.
    p = len <= step ? target : p + d * (step / len);
    hero->transform().SetPosition(p);
    if (p != target) {
        if (p.y < hero->balloonHeight && hero->links.LowerPitch) hero->links.LowerPitch(70.0f * dt);
        return;
    }
    // The flag lets the district change once per flight, at the first arrival at the top, and not
    // on each hover frame.
    if (!isFlying) {
        isFlying = true;
        if (TerrainController* track = Track()) track->SetNewScene(-1);
    }
    // Counts only frames spent at full height; the time of the climb is not taken off the hover.
    runTimeFlying += dt;
    if (runTimeFlying >= timeFlying) SetFallBalloon();
}

// Leaves the status at flyScene and the balloon on the hero, since BalloonLanding accepts a
// contact only with flyScene and checkFalling both set.
void HeroFlightScene::SetFallBalloon() {
    HeroController* hero = Hero();
    if (!hero) return;
    hero->RemoveSpeedSlow();
    hero->checkFalling = true;
    isFlying = false;
    hero->mesFlyBalloon = false;
    hero->BodyMode(false, true, true);
    if (CameraController* cam = Camera()) cam->ResetDeltaPoint();
}

void HeroFlightScene::BalloonLanding(zv::GameObject& ground) {
    HeroController* hero = Hero();
    if (!hero || !hero->checkFalling || Modules.statusGame != StatusGame::flyScene) return;
    if (hero->mesAniRunNow != TypeAniRun::balloonDriver) return;
    hero->Landing();
    hero->CallAniNew(hero->aniMoveDown, TypeAniRun::balloonDown, false, 1.0f, 0.0f, -1.0f);
    if (zv::GameObject* balloon = myHotAirBalloon.Get()) {
        // As a child of the ground the balloon is carried along with it, while FixedUpdate adds
        // the rise.
        balloon->SetParent(&ground, true);
        balloonLanded = true;
        // Scheduled under a name so that DestroyBalloon can cancel it. Otherwise a second balloon
        // boarded within three seconds would be taken away by the first one's timer.
        Invoke("DestroyBalloon", 3.0f, [this] { DestroyBalloon(); });
    }
    FogEnabled(false, true);
    ++balloonFlights;
    ZV_LOG("balloon", "landed");
}

zv::GameObject* HeroFlightScene::MakeBalloon(const zv::GameObject& source) {
    zv::GameObject* copy = engine().Instantiate(source, &gameObject());
    copy->name = "Parasol";
    static std::vector<zv::Collider*> colliders;  // kept between balloons; main thread only
    static std::vector<ItemInformation*> records;
    copy->GetComponentsInChildrenNonAlloc(colliders, true);
    copy->GetComponentsInChildrenNonAlloc(records, true);
    // The copy brings along the pick-up's colliders and item records. Switched off, they cannot
    // make the hero's own balloon act as something to touch or collect.
    for (zv::Collider* c : colliders) c->SetEnabled(false);
    for (ItemInformation* i : records) i->SetEnabled(false);
    copy->AddComponent<KeptModel>();
    keptBalloon_ = copy;
    return copy;
}

void HeroFlightScene::PrepareBalloon(const zv::GameObject& pickUp) {
    if (const zv::GameObject* kept = keptBalloon_.Get(); kept && !kept->IsDestroyed()) return;
    zv::GameObject* copy = MakeBalloon(pickUp);
    // Parked as a landed balloon is: hidden on the hero (finders skip it) until a balloon is boarded.
    copy->SetActive(false);
    // TakeKeptBalloon accepts only a parked copy, so without this mark the prepared balloon would
    // be passed over and a new one made at boarding.
    copy->GetComponent<KeptModel>()->parked = true;
    hidden_.reserve(gameObject().ChildCount());  // the fly-past hides the parts, the kept balloon among them
}

zv::GameObject* HeroFlightScene::TakeKeptBalloon(const zv::GameObject& source) {
    zv::GameObject* kept = keptBalloon_.Get();
    if (!kept || kept->IsDestroyed()) return nullptr;
    auto* mark = kept->GetComponent<KeptModel>();
    // Child count serves as a quick test of shape: a kept copy with three children does not fit a
    // pick-up with four, so it is destroyed and the caller makes a new one. A copy not parked is
    // merely forgotten, as something else still uses it.
    if (!mark || !mark->parked || kept->ChildCount() != source.ChildCount()) {
        // Not the shape of this pick-up (or still in use): a fresh copy takes its place.
        if (mark && mark->parked) engine().Destroy(kept);
        keptBalloon_.Reset();
        return nullptr;
    }
    mark->parked = false;
    kept->transform.SetLocalRotation(source.transform.LocalRotation());
    HeroAttach::ResetLike(*kept, source);
    return kept;
}

// May be called with no balloon about. It takes the kept copy off the ground it was left on and
// back to the hero; a balloon that is not the kept copy is destroyed.
void HeroFlightScene::DestroyBalloon() {
    CancelInvoke("DestroyBalloon");
    if (zv::GameObject* balloon = myHotAirBalloon.Get()) {
        auto* mark = balloon->GetComponent<KeptModel>();
        if (balloon == keptBalloon_.Get() && mark) {
            // Back on the hero, hidden, for the next balloon (finders skip a parked copy).
            balloon->SetParent(&gameObject(), false);
            balloon->SetActive(false);
            mark->parked = true;
        } else {
            engine().Destroy(balloon);
        }
    }
    myHotAirBalloon.Reset();
    // Must be cleared here, or FixedUpdate would lift the next balloon away from the hero during
    // his flight.
    balloonLanded = false;
}

void HeroFlightScene::FogEnabled(bool on, bool reset) const {
    ChangeHeightFog* fog = Fog();
    if (!fog) return;
    if (reset) fog->ResetValue();
    fog->SetEnabled(on);
}

// ---- Bonus road ------------------------------------------------------------------------------------

void HeroFlightScene::StartBonusRoad(float pointX) {
    HeroController* hero = Hero();
    if (!hero) return;
    HeroItems& items = HeroItems::Connect(*hero);
    items.SetLaneFollowItem(pointX);
    Modules.distanceEnemy = 2;
    Modules.useBonus = true;
    Modules.SetAllowHoverbike(false);
    // SetDownBonusRoad refuses to act in this status, so the road cannot be left before
    // BonusFlyPast has set it to play.
    Modules.statusGame = StatusGame::bonusEffect;
    Modules.runAffterDownBonus = false;
    // Both flags work once per road: clearing them lets the exit run again and lets the fly-past
    // hide the hero again.
    exitStarted = false;
    hideMeshBonus = false;

    for (TypeItems k : {TypeItems::hoverboard, TypeItems::sneaker, TypeItems::magnet, TypeItems::xpoint,
                        TypeItems::jetpack, TypeItems::hoverbike})
        PanelShowUseItem::RemoveProgress(k);
    // Progress bars go in any case, but an effect is removed only if its flag says it is running.
    if (Modules.useSkis) items.RemoveSkisItem(false);
    if (Modules.usePower) items.RemovePowerItem();
    if (Modules.useMagnet) items.RemoveMagnetItem(false);
    if (Modules.useXPoint) items.RemoveXPointItem();
    if (Modules.useCable) items.RemoveCableItem(false);
    if (Modules.useRocket) items.RemoveRocketItem(false);
    Modules.useJumper = false;
    hero->typeAniRun = TypeAniRun::runNormal;
    hero->SetAniAddBonus();
    CloseRunStartButtons();
    hero->StartJump();  // the bonus leap: the jump table's first row, which opens the background
    ZV_LOG("bonus", "bonus road entered");
}

void HeroFlightScene::OpenBonusEffect() {
    // While this is false BonusFlyPast holds the hero in the air; it turning true is the signal to
    // drop him.
    Modules.startBonusRoad = false;
    OpenBackground(false);
}

// Hiding records only the parts that were active, so showing brings back exactly those: of five
// parts with one already hidden, four return. Hiding twice without showing between would empty the
// record and leave them hidden, which hideMeshBonus guards against during a fly-past. Showing
// twice does no harm.
void HeroFlightScene::ShowHeroParts(bool show) {
    if (!show) {
        hidden_.clear();
        hidden_.reserve(gameObject().ChildCount());  // room for every part at once (kept for later runs)
        for (size_t i = 0; i < gameObject().ChildCount(); ++i) {
            zv::GameObject* c = gameObject().Child(i);
            if (!c->activeSelf()) continue;  // already hidden (a stowed board): stays as it was
            hidden_.emplace_back(c);
            c->SetActive(false);
        }
        return;
    }
    for (auto& r : hidden_)
        if (zv::GameObject* c = r.Get()) c->SetActive(true);
    hidden_.clear();
}

bool HeroFlightScene::BonusFlyPast() {
    HeroController* hero = Hero();
    if (!hero) return false;
    // The release: the parts come back, the status returns to play, and false tells the caller
    // that the hero is no longer held.
    if (Modules.startBonusRoad) {
        Modules.statusGame = StatusGame::play;
        Modules.startBonusRoad = false;
        hero->mesStartMove = false;
        hero->doneMoveLeftRight = true;
        hero->mesStartBack = false;
        hero->doneBackHero = true;
        hideMeshBonus = false;
        ShowHeroParts(true);
        hero->SetAniFalling();
        if (hero->links.ResetTimeFollow) hero->links.ResetTimeFollow();
        ++bonusRoads;
        ZV_LOG("bonus", "on the bonus road");
        return false;
    }
    glm::vec3 p = hero->transform().Position();
    // Waits for the background to cover the view before the track is swapped and the hero hidden.
    // The flag is set first, so this block runs once while the method is called on every step.
    if (!hideMeshBonus && BackgroundShown()) {
        hideMeshBonus = true;
        ShowHeroParts(false);
        // Lane numbers, x and oldPointBefore are brought to the centre together; a mismatch would
        // leave the hero's lane and his place disagreeing.
        hero->numberLaneOld = hero->numberLaneNew = 0;
        p.x = 0.0f;
        p.z = 0.0f;
        hero->oldPointBefore = p;
        if (EnemyController* chaser = Chaser()) chaser->HideMesh();
        TerrainController* track = Track();
        if (track) track->SetBonusScene();
        if (!track || track->runFront > 0) {
            // No bonus scene to lay out: the hero comes straight back down onto the road he left.
            Modules.startBonusRoad = true;
        }
        if (CameraController* cam = Camera())
            cam->SetPointAngle(bonusCameraPoint, bonusCameraAngle, Modules.timeShowChest, 1.0f);
        Modules.PlayAudioClipLoop(Modules.audioRoadBonus, nullptr);
        CloseBackground();
    }
    // Written on each held step, so the height stays at jumpBonusHeight whatever else moves the
    // hero.
    hero->transform().SetPosition({p.x, hero->jumpBonusHeight, 0.0f});
    return true;
}

void HeroFlightScene::SetDownBonusRoad(int typeAni) {
    HeroController* hero = Hero();
    // The status test covers the leap and an exit under way, and exitStarted covers a second
    // trigger on the same road, such as a fall just after a prize box.
    if (!hero || Modules.statusGame == StatusGame::bonusEffect || exitStarted) return;
    exitStarted = true;
    hero->overBonusRoad = true;
    Modules.statusGame = StatusGame::bonusEffect;
    if (typeAni == 0)
        hero->SetAniFalling();
    else if (typeAni == 1)
        hero->CallAniNew(hero->aniDieBack, TypeAniRun::dieBack, false, 1.0f, 0.0f, -1.0f);
    else
        hero->CallAniNew(hero->aniIdleMenu, TypeAniRun::idleMenu, false, 1.0f, 0.0f, -1.0f);
    ExitSteps();
}

void HeroFlightScene::ExitSteps() {
    OpenBackground(true);
    // Used for the first check and for each repeat. If the background needs 0.35 s to show, the
    // checks at 0.1, 0.2 and 0.3 s fail and the one at 0.4 s brings the hero back.
    Invoke(kCheckDone, 0.1f, [this] { CheckEffectBonusDone(); });
}

void HeroFlightScene::CheckEffectBonusDone() {
    HeroController* hero = Hero();
    if (!hero) return;
    if (!BackgroundShown()) {
        Invoke(kCheckDone, 0.1f, [this] { CheckEffectBonusDone(); });
        return;
    }
    hero->RemoveSpeedSlow();
    Modules.useBonus = false;
    // Pairs with the false set in StartBonusRoad; the hoverbike stays barred for the whole time
    // between.
    Modules.SetAllowHoverbike(true);
    // Has no effect after a normal fly-past, which has already shown the parts and emptied the
    // list.
    ShowHeroParts(true);
    hero->numberLaneOld = hero->numberLaneNew = 0;
    hero->transform().SetPosition({0.0f, hero->jumpCableHeight, 0.0f});
    hero->oldPointBefore = hero->transform().Position();
    hero->mesStartMove = false;
    hero->doneMoveLeftRight = true;
    hero->mesStartJump = false;
    hero->mesStartBack = false;
    hero->doneBackHero = true;
    // Unlike the other done flags this one is false: the hero comes back in the air and still has
    // to land.
    hero->doneJumpHero = false;
    hero->checkFalling = true;
    hero->SetAniFalling();
    hero->BodyMode(false, true, true);
    hero->PushDown(7.0f);
    // StartBonusRoad set the distance to 2, so a smaller value means the chaser came closer since.
    // It is shown again and later moves back one step, at most to 2: from 1 to 2, or from 0 to 1.
    if (Modules.distanceEnemy < 2) {
        if (EnemyController* chaser = Chaser()) chaser->ShowMesh();
        Invoke("SetEnemyFar", static_cast<float>(Modules.timeFarEnemy),
               [] { Modules.distanceEnemy = std::min(Modules.distanceEnemy + 1, 2); });
    }
    if (hero->links.ResetTimeFollow) hero->links.ResetTimeFollow();
    if (TerrainController* track = Track()) track->SetNewScene(-1);
    Modules.runAffterDownBonus = true;
    Modules.PlayAudioClipLoop(Modules.audioBackgrond, nullptr);
    CloseBackground();
    // Set near the end, once hero, camera follow and track are ready for the run to go on.
    Modules.statusGame = StatusGame::play;
    hero->overBonusRoad = false;
    ZV_LOG("bonus", "back on the track");
}

void HeroFlightScene::TakeBonusBox() {
    // A box counts only on the bonus road; elsewhere it pays nothing and starts no exit.
    if (!Modules.useBonus) return;
    Modules.PlayAudioClipFree(Modules.audioEatBonusBox, false);
    const int r = engine().random.RangeInt(1, 5);
    int amount = 0;
    switch (r) {
        case 1:
            amount = 15;
            Modules.totalKey += amount;
            Modules.SaveKey();
            break;
        case 2:
            amount = 15;
            // Skis, head starts and score boosters are capped, keys are not: with a cap of 100, a
            // total of 95 plus 15 is stored as 100. Each new total is saved at once.
            Modules.totalSkis = std::min(Modules.totalSkis + amount, Modules.maxHoverboard);
            Modules.SaveSkis();
            break;
        case 3:
            amount = 10;
            Modules.totalHeadStart = std::min(Modules.totalHeadStart + amount, Modules.maxHeadstart);
            Modules.SaveHeadStart();
            break;
        default:
            amount = 7;
            Modules.totalScoreBooster = std::min(Modules.totalScoreBooster + amount, Modules.maxScorebooster);
            Modules.SaveScoreBooster();
            break;
    }
    ++prizeBoxes;
    if (HeroItems::addPointText) HeroItems::addPointText(amount);
    ZV_LOG("bonus", "prize box: kind %d x%d", r, amount);
    // Called after the prize is stored; the value 2 picks the idle clip for the way out.
    SetDownBonusRoad(2);
}
