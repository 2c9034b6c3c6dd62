/*
 * Carries a coin from its segment to a target and then puts it back, hidden, for its next use.
 * Pull switches the mover on, Begin notes the coin's place and detaches it, FixedUpdate steps it
 * along, and DestroyMe undoes the detachment. The enabled flag is the shared state: an enabled
 * mover means a coin in flight, while begun_ keeps Begin from running twice in one pull.
 */
#include "hero/MoveToMagnet.h"

#include <vector>

#include "core/Modules.h"
#include "engine/core/Engine.h"
#include "engine/physics/Collider.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/Label.h"
#include "hero/HeroItems.h"
#include "hero/PowerUpRules.h"
#include "world/HighItemsController.h"
#include "world/ItemInformation.h"

namespace {
void SetColliders(zv::GameObject& coin, bool on) {
    static std::vector<zv::Collider*> colliders;  // kept between coins; main thread only
    coin.GetComponentsNonAlloc(colliders);
    for (zv::Collider* c : colliders) c->SetEnabled(on);
}
}  // namespace

MoveToMagnet* MoveToMagnet::Pulling(zv::GameObject& coin) {
    MoveToMagnet* mover = coin.GetComponent<MoveToMagnet>();
    return mover && mover->enabled() ? mover : nullptr;
}

void MoveToMagnet::Rest(zv::GameObject& coin) {
    if (!coin.GetComponent<MoveToMagnet>()) coin.AddComponent<MoveToMagnet>(Resting{});
}

MoveToMagnet* MoveToMagnet::Pull(zv::GameObject& coin, zv::GameObject& target, float speed, float radius) {
    MoveToMagnet* mover = coin.GetComponent<MoveToMagnet>();
    if (mover && mover->enabled()) return nullptr;
    if (!mover) mover = coin.AddComponent<MoveToMagnet>();  // first pull of this coin: takes it at once
    // Begin reads none of these three values, so they may be set after a new mover has already
    // detached its coin.
    mover->myMagnet = zv::Ref<zv::GameObject>(&target);
    mover->speedMove = speed;
    mover->radiusEnd = radius;
    if (!mover->enabled()) {
        mover->begun_ = false;  // a resting mover: take the coin off its segment afresh
        mover->SetEnabled(true);
        // Detached at once instead of at the next fixed step, so the segment cannot carry the coin
        // along in between.
        mover->Begin();
    }
    return mover;
}

void MoveToMagnet::Awake() {
    if (enabled()) Begin();  // a resting mover waits for its pull
}

void MoveToMagnet::Begin() {
    if (begun_) return;
    begun_ = true;
    zv::GameObject& coin = gameObject();
    oldParent = zv::Ref<zv::GameObject>(coin.Parent());
    // Needed later to tell a coin that never had a parent from one whose segment has been
    // destroyed, since oldParent gives null for both.
    hadParent_ = coin.Parent() != nullptr;
    oldLocalPosition_ = coin.transform.LocalPosition();
    oldLocalRotation_ = coin.transform.LocalRotation();
    // Parent and local placement must be stored before this call, because detaching changes both.
    coin.SetParent(nullptr, true);
    SetColliders(coin, false);
    if (auto* item = coin.GetComponent<ItemInformation>()) item->pulledByMagnet = true;
}

void MoveToMagnet::FixedUpdate() {
    Begin();
    zv::GameObject* target = myMagnet.Get();
    // Ends the pull without counting the coin.
    if (!target || Modules.statusGame == StatusGame::over) return DestroyMe();
    zv::Transform& t = transform();
    const glm::vec3 here = t.Position();
    const glm::vec3 goal = target->transform.Position();
    // Arrival is tested before moving, so the coin is counted one step after it gets in range.
    // With speed and radius 0.1 and a still target, a distance of 0.25 goes to 0.15, then 0.05,
    // and the third step counts it.
    if (glm::length(goal - here) > radiusEnd) {
        const glm::vec3 d = goal - here;
        // Normalizing a vector of no length would give an invalid rotation.
        if (glm::length(d) > 1e-6f)
            t.SetRotation(glm::quatLookAt(glm::normalize(d), glm::vec3(0.0f, 1.0f, 0.0f)));
        t.SetPosition(PowerUpRules::StepTowards(here, goal, speedMove));
        return;
    }
    if (zv::GameObject* pool = Modules.poolOthers.Get())
        if (auto* effects = pool->GetComponent<HighItemsController>()) effects->PlayEffectEatCoins(here);
    Modules.coinPlayer += 1;
    if (zv::GameObject* hero = Modules.mainCharacter.Get())
        if (auto* items = hero->GetComponent<HeroItems>()) ++items->coinsPulledIn;
    if (zv::GameObject* text = Modules.textCoinPlay.Get())
        if (auto* label = text->GetComponent<zv::Label>()) label->text = std::to_string(Modules.coinPlayer);
    DestroyMe();
}

void MoveToMagnet::DestroyMe() {
    // A repeated call does nothing, as the first one leaves the mover disabled.
    if (IsDestroyed() || !enabled()) return;
    zv::GameObject& coin = gameObject();
    zv::GameObject* parent = oldParent.Get();
    if (!parent && hadParent_) {
        // Its segment is gone: nothing will arm this coin again.
        engine().Destroy(&coin);
        return;
    }
    if (parent) {
        // Attached first, because the stored placement is relative to the segment, which may have
        // moved during the flight.
        coin.SetParent(parent, false);
        coin.transform.SetLocalPosition(oldLocalPosition_);
        coin.transform.SetLocalRotation(oldLocalRotation_);
    }
    SetColliders(coin, true);
    if (auto* item = coin.GetComponent<ItemInformation>()) {
        item->pulledByMagnet = false;
        item->ResetItem();
    }
    myMagnet = {};
    oldParent = {};
    coin.SetActive(false);
    // begun_ stays true while resting; Pull clears it before the next Begin.
    SetEnabled(false);
}
