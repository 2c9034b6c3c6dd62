/*
 * Keeps a short window of segments, listShowTerrain, and slides it along z past a hero who stays
 * near the origin. LateUpdate moves the window, drops the segment left behind and calls
 * AddNewTerrain, which joins the next entry of the current scene to the end. The sign of runFront
 * sets the direction: forward on a normal run, backward at the start of a bonus road until entry 0
 * is placed. ResetTerrain, SetNewScene and SetBonusScene choose the scene and refill the window.
 * Run state is shared with the rest of the game through Modules, where SaveResumePoint also stores
 * the place to resume.
 */
#include "world/TerrainController.h"

#include <algorithm>

#include "effects/ChangeHeightFog.h"
#include "engine/core/Engine.h"
#include "engine/gfx/Light.h"
#include "engine/gfx/RenderSettings.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/scene/GameObject.h"
#include "engine/util/Log.h"
#include "hero/HeroController.h"
#include "world/BarrierController.h"
#include "world/BarrierInformation.h"
#include "world/CreatePoolTerrains.h"
#include "world/ItemInformation.h"
#include "world/TerrainInformation.h"
#include "world/TrackRules.h"

namespace {
// SceneInstances returns a reference, so its empty answer needs an object that outlives the call.
const std::vector<zv::Ref<zv::GameObject>> kNoInstances;

bool Contains(const std::vector<int>& list, int v) {
    return std::find(list.begin(), list.end(), v) != list.end();
}
}  // namespace

TerrainInformation* TerrainController::Info(const zv::Ref<zv::GameObject>& segment) {
    zv::GameObject* o = segment.Get();
    return o ? o->GetComponent<TerrainInformation>() : nullptr;
}

TerrainController* TerrainController::FindIn(const zv::Engine& engine) {
    for (size_t i = 0; i < engine.RootCount(); ++i)
        if (auto* t = engine.Root(i)->GetComponentInChildren<TerrainController>(true)) return t;
    return nullptr;
}

// Remembers the authored window sizes once. SetBonusScene widens the working values, so taking
// them again later would make the wider window permanent. Every entry point that uses the origins
// calls this, since it may run before Start.
void TerrainController::TakeOrigins() {
    if (originsTaken_) return;
    originsTaken_ = true;
    originMaxShowFront = maxShowTerrainFront;
    originMaxShowBack = maxShowTerrainBack;
}

// The hooks hold a checked reference instead of a plain this, so a hook that outlives the
// controller does nothing when called.
void TerrainController::Awake() {
    zv::Ref<TerrainController> self(this);
    Modules.hooks.updateIndexRunTerrain = [self] {
        if (TerrainController* t = self.Get()) t->SaveResumePoint();
    };
    Modules.hooks.clearAroundHero = [self](float radius) {
        if (TerrainController* t = self.Get()) t->ClearAroundHero(radius);
    };
}

void TerrainController::ClearAroundHero(float radius) {
    const zv::GameObject* hero = Modules.mainCharacter.Get();
    ClearArea(engine(), hero ? hero->transform.Position() : glm::vec3(0.0f), radius);
}

// Hides obstacles and pick-ups whose colliders touch the sphere. The record sits on the collider's
// object while the obstacle is its parentBarrier, so one touched part hides the whole obstacle,
// and an obstacle touched by several parts is handled once for each.
void TerrainController::ClearArea(zv::Engine& engine, const glm::vec3& centre, float radius) {
    zv::PhysicsWorld* physics = engine.FindSystem<zv::PhysicsWorld>();
    if (!physics) return;
    // The list keeps its room between clears; a clear started by what this one hides gets its own.
    static std::vector<zv::Collider*> kept;  // main thread only
    // Moving the list out leaves kept empty, so a nested clear sees no capacity and reserves its
    // own instead of changing the list this loop is walking.
    std::vector<zv::Collider*> found = std::move(kept);
    if (found.capacity() == 0)
        found.reserve(256);  // a clear reaches a few dozen: room at once, not by doubling
    physics->OverlapSphereNonAlloc(centre, radius, found);
    for (zv::Collider* c : found) {
        zv::GameObject& o = c->gameObject();
        if (const auto* record = o.GetComponent<BarrierInformation>()) {
            zv::GameObject* barrier = record->parentBarrier.Get();
            if (barrier && !record->neverDestroy) {
                if (auto* control = barrier->GetComponent<BarrierController>()) control->ResetBarrier();
                barrier->SetActive(false);
            }
        }
        if (auto* item = o.GetComponent<ItemInformation>()) {
            const TypeItems k = item->typeItem;
            // Gates and the marks of a tunnel's start and end stay, so a clear does not remove the
            // way into or out of a stretch.
            if (k == TypeItems::nextGate || k == TypeItems::startTunner || k == TypeItems::endTunner)
                continue;
            item->ResetItem();
            o.SetActive(false);
        }
    }
    // Emptied before it is stored, so no collider pointers survive the call. After nested clears
    // the list with the larger capacity is kept.
    found.clear();
    if (found.capacity() > kept.capacity()) kept = std::move(found);
}

void TerrainController::Start() {
    TakeOrigins();
    Pool();
}

// Looks the pool up on demand and caches it; a failed lookup is tried again on the next call, so
// it does not matter which object starts first.
CreatePoolTerrains* TerrainController::Pool() {
    if (!poolTerrains)
        if (zv::GameObject* o = Modules.poolTerrains.Get())
            poolTerrains = o->GetComponent<CreatePoolTerrains>();
    return poolTerrains.Get();
}

// Reads only the cached pool, so callers run Pool() beforehand. A missing pool or a scene number
// out of range gives an empty list, which AddNewTerrain treats as nothing to place.
const std::vector<zv::Ref<zv::GameObject>>& TerrainController::SceneInstances() const {
    const CreatePoolTerrains* pool = poolTerrains.Get();
    if (!pool || indexScenesNow < 0 || indexScenesNow >= static_cast<int>(pool->listUseTerrain.size()))
        return kNoInstances;
    return pool->listUseTerrain[static_cast<size_t>(indexScenesNow)].listTerrain;
}

// Switching the segments off also frees them for reuse, because AddNewTerrain refuses an instance
// that is still active.
void TerrainController::HideShown() {
    for (auto& s : listShowTerrain)
        if (s) s->SetActive(false);
    listShowTerrain.clear();
}

// Places one segment at the end of the window and moves runCodeTerrain one entry on. It calls
// itself when the bonus road turns forward and when an entry has to be skipped, so one call can
// pass several entries and still place at most one segment.
void TerrainController::AddNewTerrain(bool handleSafe) {
    Pool();
    const auto& instances = SceneInstances();
    const int n = static_cast<int>(instances.size());
    if (n == 0) return;
    if (runCodeTerrain < 0) {
        // The reverse run has placed entry 0: run the scene forward from here.
        runCodeTerrain = static_cast<int>(listShowTerrain.size());
        std::reverse(listShowTerrain.begin(), listShowTerrain.end());
        CancelInvoke("UpdateSpeedBack");
        Modules.speedGame = oldSpeedGame;
        Modules.startBonusRoad = true;
        runFront = 1;
        AddNewTerrain(handleSafe);
        if (showMessageBonusRoad) showMessageBonusRoad(2);
        return;
    }
    if (runCodeTerrain >= n) {
        if (Modules.useBonus) return;  // the bonus road runs out
        runCodeTerrain = 0;
    }
    // While the guide runs, only the first maxShowTerrainFront entries repeat: with 4, entry 4
    // becomes 0, which LateUpdate has just hidden.
    if (Modules.gameGuide == "YES" && runCodeTerrain >= maxShowTerrainFront) runCodeTerrain = 0;
    int chosen = runCodeTerrain;
    if (runFront > 0) {
        // Only a forward run may swap in a variant. The choice changes the instance placed, not
        // the position in the sequence: runCodeTerrain still moves by one.
        if (TerrainInformation* candidate = Info(instances[static_cast<size_t>(runCodeTerrain)])) {
            codeScratch_.resize(static_cast<size_t>(n));
            shownScratch_.resize(static_cast<size_t>(n));
            for (int i = 0; i < n; ++i) {
                TerrainInformation* info = Info(instances[static_cast<size_t>(i)]);
                codeScratch_[static_cast<size_t>(i)] = info ? info->codeTerrain : std::string();
                // A missing instance is reported as shown, with an empty code, so both lists keep
                // one item per entry and the indices match those of the scene.
                shownScratch_[static_cast<size_t>(i)] = !info || info->gameObject().activeSelf();
            }
            TrackRules::SceneView view{&codeScratch_, &shownScratch_};
            chosen = TrackRules::ChooseVariant(view, runCodeTerrain, maxShowTerrainFront,
                                               candidate->listTerrainRan, candidate->percentRan,
                                               listCodeTerrain, engine().random);
        }
    }
    const int step = runFront > 0 ? 1 : -1;
    TerrainInformation* next = Info(instances[static_cast<size_t>(chosen)]);
    if (!next || next->gameObject().activeSelf()) {
        // An empty slot, or an instance already on the track (a sequence shorter than the window): it is
        // never placed twice; the entry is passed over.
        ZV_WARN("track", "scene %d entry %d: %s; entry skipped", indexScenesNow, chosen,
                next ? "the instance is already shown" : "no instance");
        runCodeTerrain += step;
        // The next entry takes its place, so the track keeps its length (at most one pass over the scene).
        if (skipsInARow_ < n) {
            // The counter bounds the recursion: if all n instances are missing or already shown,
            // it ends after one pass instead of calling itself forever.
            ++skipsInARow_;
            AddNewTerrain(handleSafe);
            --skipsInARow_;
        }
        return;
    }
    // The saved offset matters only for the first segment; the rest are joined edge to edge.
    // Positions are centres, so a segment of 40 after one of 30 centred at 20 goes to 20 + 15 + 20
    // = 55, or to -15 on a reverse run.
    float z = pointCodeTerrain;
    if (!listShowTerrain.empty()) {
        if (TerrainInformation* last = Info(listShowTerrain.back())) {
            const float dir = static_cast<float>(runFront);
            z = last->transform().Position().z + dir * 0.5f * last->lengthTerrain +
                dir * 0.5f * next->lengthTerrain;
        }
    }
    zv::GameObject& o = next->gameObject();
    // The position is set before the segment is switched on, so whatever wakes with it already
    // finds it in place.
    o.transform.SetPosition({0.0f, 0.0f, z});
    o.SetActive(true);
    next->Restart(handleSafe);
    listShowTerrain.emplace_back(&o);
    runCodeTerrain += step;
}

void TerrainController::LateUpdate() {
    const float dt = engine().time.deltaTime;
    // Knock-back after a crash: the world slides back a short way, per frame.
    if (Modules.statusGame == StatusGame::over && !Modules.runGameOverEffect && !listShowTerrain.empty()) {
        // The start position is taken once per crash. The slide adds speedEffect each frame until
        // the first segment has passed it by more than distanEffect, and then sets
        // runGameOverEffect, which ends this block.
        if (!Modules.getPointFirst) {
            Modules.getPointFirst = true;
            if (zv::GameObject* first = listShowTerrain.front().Get())
                pointFirst = first->transform.Position().z;
        }
        for (auto& s : listShowTerrain)
            if (zv::GameObject* o = s.Get()) {
                glm::vec3 p = o->transform.Position();
                p.z += speedEffect;
                o->transform.SetPosition(p);
            }
        zv::GameObject* first = listShowTerrain.front().Get();
        if (first && first->transform.Position().z > pointFirst + distanEffect)
            Modules.runGameOverEffect = true;
    }
    if (Modules.statusGame != StatusGame::play && Modules.statusGame != StatusGame::bonusEffect) return;
    // While the bonus panel is visible the track stands still, until runAffterDownBonus releases
    // it.
    if (zv::GameObject* panel = Modules.panelBGEffectBonus.Get();
        panel && panel->activeInHierarchy() && !Modules.runAffterDownBonus)
        return;
    if (listShowTerrain.empty()) return;
    // The distance is kept without a sign because the score uses it too; the direction enters only
    // in move, which is negative, towards the hero, on a forward run.
    const float step = numEditSpeed * Modules.speedGame * Modules.speedAddMoreUse * dt;
    const float move = -static_cast<float>(runFront) * step;
    for (auto& s : listShowTerrain)
        if (zv::GameObject* o = s.Get()) {
            glm::vec3 p = o->transform.Position();
            p.z += move;
            o->transform.SetPosition(p);
        }
    bool recycle = false;
    // Forward, a segment leaves once its far edge lies destanShowMore behind the origin: length 30
    // and margin 10 give a centre at -25. In reverse the last segment has the lowest z, and a new
    // one is needed as soon as its centre has risen to -destanShowMore.
    if (runFront > 0) {
        if (TerrainInformation* first = Info(listShowTerrain.front()))
            recycle = first->transform().Position().z <= -(0.5f * first->lengthTerrain + destanShowMore);
    } else if (zv::GameObject* last = listShowTerrain.back().Get()) {
        recycle = last->transform.Position().z >= -destanShowMore;
    }
    if (recycle) {
        // The front of the list is the one left behind in both directions, since a reverse run
        // begins with the highest z. It is hidden before the next is placed, so a short sequence
        // can use the same instance again.
        if (zv::GameObject* first = listShowTerrain.front().Get()) first->SetActive(false);
        listShowTerrain.erase(listShowTerrain.begin());
        AddNewTerrain(true);
    }
    if (Modules.gameGuide != "YES" && runFront >= 0) {
        Modules.scorePlayer += step * pointBySpeed * static_cast<float>(Modules.xPointPlayer);
        UpdateScoreHud();
        if (zv::GameObject* panel = Modules.panelHighScoreNow.Get(); panel && panel->activeInHierarchy())
            UpdateHighScore();
    }
}

// Each step schedules the next, and the chain ends when RampStep reports the end. Outside play the
// speed is left alone but the timer goes on, so the ramp resumes with the game.
void TerrainController::UpdateSpeedMap() {
    if (Modules.statusGame == StatusGame::play) {
        bool ended = false;
        Modules.speedGame =
            TrackRules::RampStep(Modules.speedGame, Modules.maxSpeedGame, stepSpeedMove, ended);
        if (ended) return;
    }
    Invoke("UpdateSpeedMap", timeChangeSpeed, [this] { UpdateSpeedMap(); });
}

// Speeds up the reverse run by 0.75 per call, a delay of 0.25 apart. From 0 the fourteenth call
// reaches 10.5 and stops, so the final speed can lie slightly above 10.
void TerrainController::UpdateSpeedBack() {
    Modules.speedGame += 0.75f;
    if (Modules.speedGame >= 10.0f) return;
    Invoke("UpdateSpeedBack", 0.25f, [this] { UpdateSpeedBack(); });
}

// Starts a run from the resume point held in Modules. The timers are cancelled first, so a restart
// does not leave two speed chains running side by side. The saved scene, index, offset and codes
// must be loaded before they are checked, and the window is filled only after that.
void TerrainController::ResetTerrain() {
    TakeOrigins();
    shownScore_ = -1;  // the next frame writes the score text
    Pool();
    CancelInvoke("UpdateSpeedBack");
    CancelInvoke("UpdateSpeedMap");
    // Forgets the scene left for a bonus road, or the next SetNewScene would return to a scene of
    // the previous run.
    oldIndexScenesNow = -1;
    if (zv::GameObject* city = Modules.panelFakeCity.Get()) city->SetActive(true);
    maxShowTerrainFront = originMaxShowFront;
    maxShowTerrainBack = originMaxShowBack;
    indexScenesNow = Modules.indexTypeTerrain;
    runCodeTerrain = Modules.indexRunTerrain;
    pointCodeTerrain = Modules.pointRunTerrain;
    listCodeTerrain = Modules.listCodeTerrain;
    runFront = 1;
    if (!Contains(listIndexScenesNormal, indexScenesNow) || SceneInstances().empty()) {
        // A saved point from other content (or a hand-edited one): start the first normal scene afresh.
        if (!listIndexScenesNormal.empty() || Modules.indexTypeTerrain != 0)
            ZV_WARN("track", "saved scene %d is not a normal scene of this track; starting at the first one",
                    Modules.indexTypeTerrain);
        indexScenesNow = listIndexScenesNormal.empty() ? 0 : listIndexScenesNormal.front();
        runCodeTerrain = 0;
        pointCodeTerrain = 0.0f;
        listCodeTerrain.clear();
    }
    if (runCodeTerrain < 0) runCodeTerrain = 0;  // negative means "reverse run done", never a saved index
    HideShown();
    // Only the first segment, the one at the saved offset, is restarted with handleSafe false.
    for (int i = 0; i < maxShowTerrainFront; ++i) AddNewTerrain(i != 0);
    ApplySceneLook();
    Invoke("UpdateSpeedMap", timeChangeSpeed, [this] { UpdateSpeedMap(); });
}

// A scene number without a look leaves the current look in place, and each target (render
// settings, height fog, sun) is skipped when it is not found.
void TerrainController::ApplySceneLook() {
    if (indexScenesNow < 0 || indexScenesNow >= static_cast<int>(listSceneLook.size())) return;
    const SceneLook& l = listSceneLook[static_cast<size_t>(indexScenesNow)];
    if (auto* look = engine().FindSystem<zv::RenderSettings>()) {
        look->fogColor = l.fogColour;
        look->fogStart = l.fogRange.x;
        look->fogEnd = l.fogRange.y;
        look->skyBottom = l.skyHorizon;
        look->skyTop = l.skyTop;
        look->sunDirection = l.sunDirection;
        look->sunSize = l.sunSize;
        look->clouds = l.clouds;
        look->groundTint = l.farGround;
    }
    // A flight that changes the district lands in the new district's fog.
    // The height fog is looked up once (a search of the whole scene) and kept while it lives.
    if (!fog_) fog_ = ChangeHeightFog::FindIn(engine());
    if (ChangeHeightFog* height = fog_.Get(); height && height->takeOriginFromScene)
        height->fogOrigin = l.fogRange;
    // The scene's sun (the object "Sun"), remembered for the next change.
    if (!sun_)
        if (zv::GameObject* o = engine().Find("Sun")) sun_ = o->GetComponent<zv::Light>();
    if (zv::Light* sun = sun_.Get()) {
        sun->color = l.lightColour;
        sun->intensity = l.lightIntensity;
        sun->ambient = l.ambient;
        sun->transform().SetLocalEulerAngles({l.lightAngles.x, l.lightAngles.y, 0.0f});
    }
}

void TerrainController::ArmLandingZone() {
    // Laid out under a hero in the run (the end of a bonus road, a balloon landing): what lies where he
    // lands is decided now, under the take-off distance rule, rather than spread over the next frames,
    // by which time the game may be back in play where that rule no longer holds.
    if (Modules.statusGame != StatusGame::play && Modules.statusGame != StatusGame::bonusEffect &&
        Modules.statusGame != StatusGame::flyScene)
        return;
    // The flag is static and must be on only during these restarts. The test uses the near edge: a
    // segment of 30 centred at 40 starts at 25, so it is armed again only if rangeTakeOff is
    // greater than 25.
    BarrierController::landingArm = true;
    for (auto& s : listShowTerrain)
        if (TerrainInformation* info = Info(s))
            if (info->transform().Position().z - 0.5f * info->lengthTerrain < Modules.rangeTakeOff)
                info->Restart(false);
    BarrierController::landingArm = false;
}

// Switches to another scene with the window filled from offset 0. A scene remembered by
// SetBonusScene takes precedence over the argument; otherwise a negative argument asks for a
// random normal scene.
void TerrainController::SetNewScene(int indexScene) {
    TakeOrigins();
    Pool();
    if (zv::GameObject* city = Modules.panelFakeCity.Get()) city->SetActive(true);
    maxShowTerrainFront = originMaxShowFront;
    maxShowTerrainBack = originMaxShowBack;
    runFront = 1;
    HideShown();
    const int prev = indexScenesNow;
    int next = indexScene;
    if (oldIndexScenesNow != -1) {
        next = oldIndexScenesNow;
        oldIndexScenesNow = -1;
    }
    if (next < 0) {
        // The current scene is left out of the draw so that it changes; if it is the only normal
        // one, it is used again.
        std::vector<int>& others = sceneScratch_;
        others.clear();
        for (int s : listIndexScenesNormal)
            if (s != prev) others.push_back(s);
        next =
            others.empty()
                ? prev
                : others[static_cast<size_t>(engine().random.RangeInt(0, static_cast<int>(others.size())))];
    }
    indexScenesNow = next;
    pointCodeTerrain = 0.0f;
    listCodeTerrain.clear();
    for (int i = 0; i < maxShowTerrainFront; ++i) AddNewTerrain(true);
    ArmLandingZone();
    ApplySceneLook();
}

// Starts the bonus road in reverse: the window is filled from the scene's last entry downwards,
// and AddNewTerrain turns the run forward once entry 0 is passed. Without a bonus scene it returns
// before changing speed, direction or window.
void TerrainController::SetBonusScene() {
    TakeOrigins();
    Pool();
    if (listIndexScenesBonus.empty()) {
        ZV_WARN("track", "no bonus-road scene in this track; the bonus road is skipped");
        return;
    }
    if (zv::GameObject* city = Modules.panelFakeCity.Get()) city->SetActive(false);
    maxShowTerrainFront = originMaxShowFront + 1;
    maxShowTerrainBack = originMaxShowBack + 1;
    // The speed is saved before it is set to 0; AddNewTerrain restores it at the turn. Until then
    // UpdateSpeedBack raises it, beginning after timeShowChest.
    oldSpeedGame = Modules.speedGame;
    Modules.speedGame = 0.0f;
    runFront = -1;
    HideShown();
    oldIndexScenesNow = indexScenesNow;
    indexScenesNow = listIndexScenesBonus[static_cast<size_t>(
        engine().random.RangeInt(0, static_cast<int>(listIndexScenesBonus.size())))];
    runCodeTerrain = static_cast<int>(SceneInstances().size()) - 1;
    pointCodeTerrain = 0.0f;
    listCodeTerrain.clear();
    // Scheduled before placing: a sequence short enough to turn forward while placing cancels it.
    CancelInvoke("UpdateSpeedBack");
    Invoke("UpdateSpeedBack", Modules.timeShowChest, [this] { UpdateSpeedBack(); });
    for (int i = 0; i < maxShowTerrainBack; ++i) AddNewTerrain(true);
    ApplySceneLook();
}

// Rebuilds the joined code list from the segments on the track, in the order of the window;
// AddNewTerrain passes that list on when it picks a variant.
void TerrainController::GetListCodeTerrainNow() {
    std::vector<std::string> codes;
    for (auto& s : listShowTerrain)
        if (TerrainInformation* info = Info(s)) codes.push_back(info->codeTerrain);
    listCodeTerrain = TrackRules::JoinCodes(codes);
}

// Gathers the state of the track into plain values and lets TrackRules work out the resume point.
// The result holds the scene in x, the entry in y, the track offset in z and the hero's height in
// w. It also replaces listCodeTerrain, so it is more than a query.
glm::vec4 TerrainController::GetPointRunTerrain() {
    TrackRules::ResumeInput in;
    in.normalScene = Contains(listIndexScenesNormal, indexScenesNow);
    in.scene = indexScenesNow;
    in.runCode = runCodeTerrain;
    in.maxShowFront = maxShowTerrainFront;
    in.guide = Modules.gameGuide == "YES";
    // One flag per instance, with false for a missing one, keeps the list aligned with the entry
    // numbers of the scene.
    for (const auto& r : SceneInstances()) {
        TerrainInformation* info = Info(r);
        in.instanceSupportMenu.push_back(info && info->supportMenu);
    }
    for (const auto& s : listShowTerrain)
        if (TerrainInformation* info = Info(s))
            in.shown.push_back(
                {info->codeTerrain, info->transform().Position().z, info->lengthTerrain, info->supportMenu});
    // The ground under the hero, not his own height: a run that ends in mid-air resumes on the ground.
    if (const zv::GameObject* hero = Modules.mainCharacter.Get()) {
        const auto* hc = hero->GetComponent<HeroController>();
        in.ground = hc ? hc->GetGroundNear() : hero->transform.Position().y;
    }
    in.destanShowMore = destanShowMore;
    TrackRules::Resume r = TrackRules::ResumePoint(in);
    listCodeTerrain = r.listCode;
    return r.point;
}

// Copies the point to Modules first and then calls the save functions. The values travel as
// floats, so scene and entry are rounded back to whole numbers; a negative entry means there is
// nothing to store, and the earlier saved point stays.
void TerrainController::SaveResumePoint() {
    const glm::vec4 v = GetPointRunTerrain();
    const int i = TrackRules::RoundHalfEven(v.y);
    if (i < 0) return;
    Modules.indexTypeTerrain = TrackRules::RoundHalfEven(v.x);
    Modules.indexRunTerrain = i;
    Modules.pointRunTerrain = v.z;
    Modules.pointHeroTerrain = v.w;
    Modules.listCodeTerrain = listCodeTerrain;
    Modules.SaveIndexTypeTerrain();
    Modules.SaveIndexRunTerrain();
    Modules.SavePointRunTerrain();
    Modules.SavePointHeroTerrain();
    Modules.SaveCodeRunTerrain();
}
