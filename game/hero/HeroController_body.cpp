// Hero controller: the glue to the physics body, the ray casts and the clip player.
#include <algorithm>

#include "engine/anim/ClipPlayer.h"
#include "engine/core/Engine.h"
#include "engine/physics/PhysicsWorld.h"
#include "hero/HeroController.h"
#include "hero/HeroLayers.h"
#include "world/BarrierInformation.h"

// Gives the movement and contact code small calls onto the hero's physics body, the ray casts
// around the hero and the clip player. The body is looked up again on every call and the body
// helpers do nothing when it is missing. The ray queries share RayPoint as their start height, and
// each has its own answer when there is no physics world. GetCollWhenBack collects nearby
// obstacles into listCollCheck, which StepBounce later tests through BoundsContain.
zv::Rigidbody* HeroController::Body() const {
    return gameObject().GetComponent<zv::Rigidbody>();
}

void HeroController::BodyStop() {
    if (zv::Rigidbody* b = Body()) {
        b->velocity = glm::vec3(0.0f);
        b->angularVelocity = glm::vec3(0.0f);
    }
}

// Writes all three settings at once, so a caller must pass the full state it wants. StartJump and
// BackHero turn gravity off because their step methods then place the hero themselves.
void HeroController::BodyMode(bool kinematic, bool gravity, bool interpolate) {
    if (zv::Rigidbody* b = Body()) {
        b->SetKinematic(kinematic);
        b->useGravity = gravity;
        b->interpolation = interpolate;
    }
}

void HeroController::BodySleep() {
    if (zv::Rigidbody* b = Body()) b->Sleep();
}

void HeroController::BodyWake() {
    if (zv::Rigidbody* b = Body(); b && b->IsSleeping()) b->WakeUp();
}

void HeroController::BodyForceDown(float force) {
    if (zv::Rigidbody* b = Body()) b->AddForce({0.0f, -force, 0.0f}, zv::ForceMode::Force);
}

void HeroController::BodyDestroy() {
    if (zv::Rigidbody* b = Body()) engine().Destroy(b);
}

namespace {
// Without a marker object the rays start one unit above the hero. Heights such as the 5.5 in
// CheckGroundNear are measured from this point, not from the feet.
glm::vec3 RayPoint(const HeroController& h) {
    const zv::GameObject* p = h.pointCheckRay.Get();
    return p ? p->transform.Position() : h.transform().Position() + glm::vec3(0.0f, 1.0f, 0.0f);
}
}  // namespace

// A false result makes the callers start a fall. No world and no hit both answer true, so a ray
// that finds nothing never starts one.
bool HeroController::CheckGroundNear() const {
    const zv::PhysicsWorld* world = engine().FindSystem<zv::PhysicsWorld>();
    if (!world) return true;
    const glm::vec3 origin = RayPoint(*this);
    zv::RaycastHit hit;
    if (!world->Raycast(origin, {0.0f, -1.0f, 0.0f}, hit, std::numeric_limits<float>::infinity(),
                        HeroLayers::WorldMask(engine()), false))
        return true;
    // A bonus drop answers by its state and not by distance: an open one makes the hero fall, a
    // closed one counts as ground at any depth.
    if (hit.gameObject && links.IsOpenBonusDrop && links.IsBonusDrop && links.IsBonusDrop(*hit.gameObject))
        return !links.IsOpenBonusDrop(*hit.gameObject);
    // With the ray starting at height 6, a surface at 0.5 is still near (5.5), while one at 0.4 is
    // not (5.6).
    return origin.y - hit.point.y <= 5.5f;
}

// Returns -1 for no hit and leaves hitHeight unwritten then, so callers must set it beforehand.
// The height is a world y, not a clearance.
int HeroController::CeilingLayer(float* hitHeight) const {
    const zv::PhysicsWorld* world = engine().FindSystem<zv::PhysicsWorld>();
    if (!world) return -1;
    zv::RaycastHit hit;
    if (!world->Raycast(RayPoint(*this), {0.0f, 1.0f, 0.0f}, hit, std::numeric_limits<float>::infinity(),
                        HeroLayers::WorldMask(engine()), false))
        return -1;
    if (hitHeight) *hitHeight = hit.point.y;
    return hit.layer;
}

float HeroController::GetGroundNear() const {
    const zv::PhysicsWorld* world = engine().FindSystem<zv::PhysicsWorld>();
    if (!world) return 0.0f;
    const int ground = engine().layers.NameToLayer(HeroLayers::kGround);
    const int barrier = engine().layers.NameToLayer(HeroLayers::kBarrier);
    const uint32_t mask = HeroLayers::WorldMask(engine());
    glm::vec3 origin{0.0f, RayPoint(*this).y, 0.0f};
    // Each pass steps through one obstacle until real ground or a neverDestroy obstacle is met.
    // After six hits without either, the result is 0.
    for (int i = 0; i < 6; ++i) {
        zv::RaycastHit hit;
        if (!world->Raycast(origin, {0.0f, -1.0f, 0.0f}, hit, std::numeric_limits<float>::infinity(), mask,
                            false))
            return 0.0f;
        const BarrierInformation* info =
            hit.gameObject ? hit.gameObject->GetComponent<BarrierInformation>() : nullptr;
        const bool obstacle = info != nullptr || hit.layer == barrier;
        if ((hit.layer == ground && !obstacle) || (info && info->neverDestroy)) return hit.point.y;
        // Starting 0.1 below the hit keeps the next ray from finding the same top again: a hit at
        // 3.0 continues from 2.9.
        origin = hit.point - glm::vec3(0.0f, 0.1f, 0.0f);
    }
    return 0.0f;
}

// Upper bound for GetGroundNear without any cast: its rays go down from this height, and the 0
// covers its fallback value.
float HeroController::GroundNearAtMost() const {
    return std::max(RayPoint(*this).y, 0.0f);
}

void HeroController::GetCollWhenBack() {
    listCollCheck.clear();
    const zv::PhysicsWorld* world = engine().FindSystem<zv::PhysicsWorld>();
    if (!world) return;
    const int barrier = engine().layers.NameToLayer(HeroLayers::kBarrier);
    // A negative index must not reach the shift below, where 1u << -1 would be undefined.
    if (barrier < 0) return;
    world->OverlapSphereNonAlloc(transform().Position(), 15.0f, collFound, 1u << barrier, true);
    for (zv::Collider* c : collFound) listCollCheck.push_back(&c->gameObject());
    collFound.clear();
}

bool HeroController::BoundsContain(const zv::GameObject& object, const glm::vec3& point) const {
    if (!object.activeInHierarchy()) return false;  // a hidden obstacle holds nobody
    for (const auto& part : object.Components()) {  // walked in place: asked every step of a bounce
        const zv::Collider* c = part->IsDestroyed() ? nullptr : zv::ComponentCast<zv::Collider>(part.get());
        if (c && c->enabled() && c->BoundsContains(point)) return true;
    }
    return false;
}

// Returns false before changing anything if the player or the clip is missing. With resetTime
// false the clip keeps its stored time.
bool HeroController::AniPlay(const std::string& name, float speed, bool loop, bool resetTime) {
    zv::ClipPlayer* player = aniHero.Get();
    if (!player) return false;
    zv::ClipState* state = player->GetState(name);
    if (!state) return false;
    state->speed = speed;
    if (resetTime) state->time = 0.0f;
    state->wrapMode = loop ? zv::WrapMode::Loop : zv::WrapMode::Once;
    return player->Play(name);
}

float HeroController::AniLength(const std::string& name) const {
    const zv::ClipPlayer* player = aniHero.Get();
    const zv::ClipState* state = player ? player->GetState(name) : nullptr;
    return state ? state->length() : 0.0f;
}

bool HeroController::AniPlaying() const {
    const zv::ClipPlayer* player = aniHero.Get();
    return player && player->IsPlaying();
}
