#include "world/EnemyController.h"

#include <algorithm>

#include "core/Modules.h"
#include "engine/anim/ClipPlayer.h"
#include "engine/core/Engine.h"
#include "engine/physics/PhysicsWorld.h"
#include "hero/HeroController.h"
#include "hero/HeroLayers.h"

void EnemyController::Start() {
    CallAniNew(aniIdleStart, StatusHero::idle, true, 1.0f, 0.0f, -1.0f);
}

bool EnemyController::Halted() const {
    const StatusGame s = Modules.statusGame;
    return engine().time.timeScale == 0.0f || s == StatusGame::menu || s == StatusGame::start ||
           s == StatusGame::pause;
}

void EnemyController::CallAniNew(const std::string& clip, StatusHero state, bool loop, float speedMore,
                                 float speedAdd, float maxSpeed) {
    zv::ClipPlayer* player = aniEnemy.Get();
    if (!player) return;
    zv::ClipState* s = player->GetState(clip);
    if (!s) return;
    mesRunAniNow = state;
    float speed = numEditSpeed * speedMore + speedAdd;
    if (maxSpeed != -1.0f) speed = std::min(speed, maxSpeed);
    s->speed = speed;
    s->time = 0.0f;
    s->wrapMode = loop ? zv::WrapMode::Loop : zv::WrapMode::Once;
    player->Play(clip);
}

void EnemyController::PlayAnimation() {
    switch (mesRunAniNow) {
        case StatusHero::run:
            CallAniNew(aniRun, StatusHero::run, true, 1.0f, Modules.moreSpeedAni, Modules.maxSpeedAni);
            break;
        case StatusHero::jump:
            CallAniNew(aniJump, StatusHero::jump, false, 1.0f, 0.0f, -1.0f);
            break;
        case StatusHero::fall:
            CallAniNew(aniFall, StatusHero::fall, false, 1.0f, 0.0f, -1.0f);
            break;
        default:
            break;
    }
}

float EnemyController::CallAniMenu(const std::string& clip, float speedAni) {
    zv::ClipPlayer* player = aniEnemy.Get();
    zv::ClipState* s = player ? player->GetState(clip) : nullptr;
    if (!s || speedAni == 0.0f) return 0.0f;
    s->speed = speedAni;
    s->time = 0.0f;
    player->Play(clip);
    return s->length() / speedAni;
}

void EnemyController::ReStart(bool firstStart) {
    overGame = false;
    tucked_ = false;
    stepHero.clear();
    aniHero.clear();
    SetNearFarPoint(true);
    if (zv::GameObject* hero = Modules.mainCharacter.Get()) myHero = hero->GetComponent<HeroController>();
    if (!viewCamera) viewCamera = engine().Find("Main Camera");
    if (HeroController* hero = myHero.Get())
        detalPoint = hero->transform().Position() - transform().Position();
    mesMoveNearFar = false;
    if (!firstStart) {
        mesRunAniNow = StatusHero::run;
        mesRunAniOld = StatusHero::run;
        PlayAnimation();
    }
}

void EnemyController::SetNearFarPoint(bool newPointX) {
    glm::vec3 p = transform().Position();
    const zv::GameObject* h = myHero ? &myHero->gameObject() : Modules.mainCharacter.Get();
    if (newPointX) p.x = (h ? h->transform.Position().x : 0.0f) + pointX;
    if (h) p.y = h->transform.Position().y;
    p.z = Modules.distanceEnemy < 2 ? pointZNear : pointZFar;
    transform().SetPosition(p);
    pointNewEnemy = p;
    if (Modules.distanceEnemy < 2)
        ShowMesh();
    else
        HideMesh();
}

void EnemyController::ShowMesh() {
    if (Modules.useBonus) return;
    for (size_t i = 0; i < gameObject().ChildCount(); ++i) gameObject().Child(i)->SetActive(true);
}

void EnemyController::HideMesh() {
    for (size_t i = 0; i < gameObject().ChildCount(); ++i) gameObject().Child(i)->SetActive(false);
}

bool EnemyController::MeshShown() const {
    for (size_t i = 0; i < gameObject().ChildCount(); ++i)
        if (gameObject().Child(i)->activeSelf()) return true;
    return false;
}

void EnemyController::FixedUpdate() {
    HeroController* hero = myHero.Get();
    if (!hero || Halted()) return;
    stepHero.push_back(hero->transform().Position());
    aniHero.push_back(hero->statusHero);
    const size_t delay =
        static_cast<size_t>(std::clamp(timeDelayFollow, 1, static_cast<int>(kMaxDelayFollow)));
    if (stepHero.size() < delay) return;
    const glm::vec3 d = stepHero.front() - detalPoint;
    pointNewEnemy = {d.x, std::min(d.y, HighestY(*hero)), transform().Position().z};
    if (Modules.statusGame == StatusGame::over) pointNewEnemy.x = hero->GetOldPoint().x;
    mesRunAniNow = aniHero.front();
    stepHero.pop_front();
    aniHero.pop_front();
}

float EnemyController::HighestY(const HeroController& hero) const {
    // As high as the hero stands now (with the offset kept since the restart), never higher: the chaser
    // is nearer the camera, so above that it would rise over him in the picture.
    const glm::vec3 h = hero.transform().Position();
    float top = h.y - detalPoint.y;
    const zv::GameObject* cam = viewCamera.Get();
    if (!cam) return top;
    const glm::vec3 c = cam->transform.Position();
    const glm::vec3 e = transform().Position();
    if (!(c.z < e.z && e.z < h.z)) return top;  // not between them
    // Beside the hero's column in the picture it runs upright; in front of it, its raised hands stay
    // under the sight line from the camera to his feet. Between the two it blends, so a lane change
    // that takes it across his column lowers it smoothly.
    const float sideHero = (h.x - c.x) / (h.z - c.z), sideChaser = (e.x - c.x) / (e.z - c.z);
    const float gap = std::abs(sideChaser - sideHero) - halfWidth / (e.z - c.z) - heroHalfWidth / (h.z - c.z);
    const float inFront = std::clamp(1.0f - gap / 0.04f, 0.0f, 1.0f);
    if (inFront <= 0.0f) return top;
    const float along = (e.z - c.z) / (h.z - c.z);
    const float sight = c.y + (h.y - c.y) * along;
    return std::min(top, top + (sight - heightBody - top) * inFront);
}

bool EnemyController::InSight() const {
    return transform().Position().z >= pointZNear - sightBehind;
}

float EnemyController::GroundY() const {
    const glm::vec3 e = transform().Position();
    const auto* physics = engine().FindSystem<zv::PhysicsWorld>();
    const int layer = engine().layers.NameToLayer(HeroLayers::kGround);
    zv::RaycastHit hit;
    if (!physics || layer < 0 ||
        !physics->Raycast(e + glm::vec3(0.0f, 3.0f, 0.0f), {0.0f, -1.0f, 0.0f}, hit, 8.0f, 1u << layer,
                          false))
        return -1e9f;
    return hit.point.y;
}

void EnemyController::PlayCue(bool nearCue) const {
    if (playAudio) Modules.PlayAudioClipFree(nearCue ? Modules.audioPoNear : Modules.audioPoFar, false);
}

void EnemyController::MoveNearFarFollow() {
    speedMove = static_cast<float>(speedMoveNearFar) * Modules.speedGame;
    if (Modules.distanceEnemy == 2) {
        PlayCue(false);
        pointFinalMove = pointZFar;
        sightCheckMove = -1;
    } else {
        PlayCue(true);
        pointFinalMove = pointZNear;
        sightCheckMove = 1;
        if (InSight() && !tucked_) ShowMesh();
    }
    mesMoveNearFar = true;
}

void EnemyController::RunMoveNearFarFollow(float dt) {
    glm::vec3 p = transform().Position();
    const float step = speedMove * dt;
    const float gap = pointFinalMove - p.z;
    p.z += std::clamp(gap, -step, step);
    transform().SetPosition(p);
    // Nearer the camera than just behind its near place only its cap would show at the bottom of the
    // picture: it comes into sight there when closing in and leaves it there when dropping back.
    if (sightCheckMove > 0 && InSight() && !tucked_ && !MeshShown()) ShowMesh();
    if (sightCheckMove < 0 && !InSight()) HideMesh();
    if ((pointFinalMove - p.z) * static_cast<float>(sightCheckMove) <= 0.0f) {
        mesMoveNearFar = false;
        if (oldDistanceEnemy == 2) HideMesh();
    }
}

void EnemyController::ReturnRunBasic() {
    if (Modules.statusGame == StatusGame::over) return;
    zv::ClipPlayer* player = aniEnemy.Get();
    if (player && !player->IsPlaying() && mesRunAniNow != StatusHero::fall) PlayAnimation();
}

void EnemyController::Update() {
    HeroController* hero = myHero.Get();
    if (!hero || Halted()) return;
    const float dt = engine().time.deltaTime;
    const StatusGame status = Modules.statusGame;
    if ((status == StatusGame::over || status == StatusGame::stop) && !overGame) {
        const StatusHero h = hero->statusHero;
        if (h == StatusHero::fallC) {
            CallAniNew(aniAttack, StatusHero::fallC, false, 1.0f, 0.0f, -1.0f);
            overGame = true;
        } else if (h == StatusHero::fallA || h == StatusHero::fallB) {
            CallAniNew(aniStan, h, false, 1.0f, 0.0f, -1.0f);
            overGame = true;
        }
    }
    const int distance = Modules.distanceEnemy;
    if (distance != oldDistanceEnemy && (distance == 1 || distance == 2)) {
        oldDistanceEnemy = distance;
        MoveNearFarFollow();
    }
    if (mesMoveNearFar) RunMoveNearFarFollow(dt);
    glm::vec3 p = transform().Position();
    const float t = std::min(1.0f, dt * 20.0f);
    p.x += (pointNewEnemy.x - p.x) * t;
    p.y += (pointNewEnemy.y - p.y) * t;
    const float highest = HighestY(*hero);
    p.y = std::min(p.y, highest);
    transform().SetPosition(p);
    // Where keeping clear of the hero would sink it into the ground, it is out of sight instead until it
    // fits again (the camera far below him after a high jump).
    // Only a chaser in sight, or one tucked away for it, has anything to decide here (the ground ray is
    // the dearest part of its frame).
    const bool sinks = (MeshShown() || tucked_) && highest < GroundY() - 0.05f;
    if (sinks && MeshShown()) {
        tucked_ = true;
        HideMesh();
    } else if (!sinks && tucked_) {
        tucked_ = false;
        if (Modules.distanceEnemy < 2 && !mesMoveNearFar) ShowMesh();
    }
    if (mesRunAniNow != mesRunAniOld && status == StatusGame::play) {
        PlayAnimation();
        mesRunAniOld = mesRunAniNow;
    }
    ReturnRunBasic();
}
