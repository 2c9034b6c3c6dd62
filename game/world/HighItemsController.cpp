/*
 * Keeps an airborne trail of coins running far ahead of the hero while a jumper, rocket or cable
 * is in use, and plays the pick-up effects. Each fixed step in play looks at the last coin laid
 * and, once the track has carried that coin far enough, takes an idle one from the pool and
 * parents it to the last shown segment. Coins are counted into lane runs, which decide when
 * power-ups are tried and when the lane changes. An inactive object is a free one, so hiding is
 * all it takes to return a coin or power-up to its pool. The reset hook hides the trail and
 * reserves child lists ahead of the run.
 */
#include "world/HighItemsController.h"

#include "engine/core/Engine.h"
#include "engine/particles/ParticleSystem.h"
#include "engine/scene/GameObject.h"
#include "world/CreatePoolTerrains.h"
#include "world/ItemInformation.h"
#include "world/PlayParticle.h"
#include "world/TerrainController.h"
#include "world/TrackRules.h"

// The track is looked up while the reference is empty and then kept. Null means there is no track
// or it shows no segment, and the caller then lays nothing.
zv::GameObject* HighItemsController::LastSegment() {
    if (!terrainController) terrainController = TerrainController::FindIn(engine());
    TerrainController* t = terrainController.Get();
    if (!t || t->listShowTerrain.empty()) return nullptr;
    return t->listShowTerrain.back().Get();
}

// Grows the list only when it is full, and then for the whole pool: a full carrier with 4 children
// and 40 pooled objects gets room for 44.
void HighItemsController::MakeRoom(zv::GameObject& carrier, size_t pooled) const {
    if (carrier.ChildCapacity() > carrier.ChildCount()) return;
    carrier.ReserveChildren(carrier.ChildCount() + pooled);
}

void HighItemsController::MakeRoomOnSegments() {
    if (!terrainController) terrainController = TerrainController::FindIn(engine());
    TerrainController* t = terrainController.Get();
    const CreatePoolTerrains* pool = t ? t->poolTerrains.Get() : nullptr;
    if (!pool) return;
    // Room for the whole trail on each segment and for every sparkle on each group of pick-ups: a copy
    // comes with one spare place only, which the first of them takes.
    const size_t trail = listCoins.size() + listItems.size();
    auto reserve = [](zv::GameObject& carrier, size_t pooled) {
        if (carrier.ChildCapacity() < carrier.ChildCount() + pooled)
            carrier.ReserveChildren(carrier.ChildCount() + pooled);
    };
    for (const ListUseTerrain& scene : pool->listUseTerrain)
        for (const auto& r : scene.listTerrain) {
            zv::GameObject* segment = r.Get();
            if (!segment) continue;
            reserve(*segment, trail);
            segment->GetComponentsInChildrenNonAlloc(groupsScratch_, true);
            for (ItemInformation* group : groupsScratch_)
                if (group->gameObject().ChildCount() > 0) reserve(group->gameObject(), listParCoins.size());
        }
    // Drops the raw pointers but keeps the vector's storage for the next call.
    groupsScratch_.clear();
}

void HighItemsController::Place(ItemInformation& item, float x, zv::GameObject& segment) {
    // Riding on the last shown segment, it moves with the track.
    zv::GameObject& o = item.gameObject();
    if (o.Parent() != &segment) MakeRoom(segment, listCoins.size() + listItems.size());
    o.SetParent(&segment, true);
    o.transform.SetPosition({x, heighItems, farMaxItems});
    o.SetActive(true);
    // CallStart has to come last: it reads the z set above, and it may hide the item again, which
    // an earlier SetActive(true) would undo.
    item.CallStart();
}

// The count starts at 1 because the coin just placed counts as the first of the new run. With a
// total of 15, 14 more coins follow before the lane changes.
void HighItemsController::NewLaneRun() {
    totalCoinLane = engine().random.RangeInt(TrackRules::RoundHalfEven(rangeChange.x),
                                             TrackRules::RoundHalfEven(rangeChange.y));
    runCoinLane = 1;
}

void HighItemsController::Awake() {
    zv::Ref<HighItemsController> self(this);
    Modules.hooks.resetPickUps = [self] {
        if (HighItemsController* h = self.Get()) {
            h->ResetAllItems();
            h->MakeRoomOnSegments();
        }
    };
}

void HighItemsController::FixedUpdate() {
    if (Modules.statusGame != StatusGame::play) return;
    if (!Modules.useJumper && !Modules.useRocket && !Modules.useCable) {
        // The flag lets the pools be cleared once when the flight ends, not on every step on the
        // ground.
        if (!lockAllItem) {
            ResetAllItems();
            lockAllItem = true;
        }
        return;
    }
    lockAllItem = false;
    if (listCoins.empty()) return;
    zv::GameObject* segment = LastSegment();
    if (!segment) return;  // nothing shown to carry the trail
    if (oldIndexCoins < 0 || oldIndexCoins >= static_cast<int>(listCoins.size())) oldIndexCoins = 0;
    ItemInformation* prev = listCoins[static_cast<size_t>(oldIndexCoins)].Get();
    if (!prev) return;
    // The last coin is inactive after a reset or when it has been hidden since, so there is
    // nothing to measure the spacing from: a fresh run starts in the current lane.
    if (!prev->gameObject().activeSelf()) {
        Place(*prev, 5.0f * static_cast<float>(indexLane), *segment);
        NewLaneRun();
        return;
    }
    // With the defaults the next coin waits until the last one has come from z 50 to 45.
    if (prev->transform().Position().z > farMaxItems - distance) return;
    int free = -1;
    for (size_t i = 0; i < listCoins.size(); ++i)
        if (listCoins[i] && !listCoins[i]->gameObject().activeSelf()) {
            free = static_cast<int>(i);
            break;
        }
    if (free < 0) return;
    float x = 5.0f * static_cast<float>(indexLane);
    if (oldLane != indexLane) {
        // The first coin after a lane change sits halfway between lanes 5 units apart: going from
        // 0 to -1 gives x -2.5, going from 1 to 0 gives 2.5.
        x = indexLane != 0 ? 2.5f * static_cast<float>(indexLane) : 2.5f * static_cast<float>(oldLane);
        oldLane = indexLane;
    }
    Place(*listCoins[static_cast<size_t>(free)], x, *segment);
    oldIndexCoins = free;
    ++runCoinLane;
    // The count rises by one per coin, so this matches at most once a run: 15 * 0.5 = 7.5 rounds
    // to 8, the eighth coin.
    if (runCoinLane == TrackRules::RoundHalfEven(rangeChange.x * 0.5f)) {
        zv::Random& random = engine().random;
        const bool draw = random.RangeInt(0, 100) < percentItems;
        if (draw || Modules.useJumper) {
            std::vector<int>& candidates = candidates_;
            candidates.clear();
            for (size_t i = 0; i < listItems.size(); ++i) {
                ItemInformation* it = listItems[i].Get();
                if (!it || it->gameObject().activeSelf()) continue;
                if (!Modules.useJumper &&
                    (it->typeItem == TypeItems::jetpack || it->typeItem == TypeItems::hoverbike))
                    continue;
                candidates.push_back(static_cast<int>(i));
            }
            int two = random.RangeInt(0, 2);
            // A jumper skips the percentage and asks for both free lanes; with fewer than two
            // candidates nothing is placed.
            if (Modules.useJumper) two = 1;
            int lanes[2] = {0, 0};
            int laneCount = 0;
            if (two == 1 && candidates.size() >= 2) {
                laneCount = 2;
                if (indexLane == -1)
                    lanes[0] = 0, lanes[1] = 1;
                else if (indexLane == 1)
                    lanes[0] = 0, lanes[1] = -1;
                else
                    lanes[0] = -1, lanes[1] = 1;
            } else if (two == 0 && !candidates.empty()) {
                laneCount = 1;
                lanes[0] = indexLane == 0 ? (random.RangeInt(0, 2) == 0 ? -1 : 1) : 0;
            }
            for (int l = 0; l < laneCount; ++l) {
                const int lane = lanes[l];
                const int k = random.RangeInt(0, static_cast<int>(candidates.size()));
                ItemInformation* it =
                    listItems[static_cast<size_t>(candidates[static_cast<size_t>(k)])].Get();
                // Removing the choice keeps the second lane from drawing the same object.
                candidates.erase(candidates.begin() + k);
                Place(*it, 5.0f * static_cast<float>(lane), *segment);
            }
        }
    }
    if (runCoinLane < totalCoinLane) return;
    // Remembering the lane being left is what makes the next coin take the halfway place.
    oldLane = indexLane;
    if (indexLane == 0)
        indexLane = engine().random.RangeInt(0, 2) == 0 ? -1 : 1;
    else
        indexLane = 0;
    NewLaneRun();
}

// The run counters and lane stay as they are; with every coin inactive, the next flight begins a
// new run by itself.
void HighItemsController::ResetAllItems() {
    for (auto& c : listCoins)
        if (c) c->gameObject().SetActive(false);
    for (auto& i : listItems)
        if (i) i->gameObject().SetActive(false);
}

void HighItemsController::PlayEffectCoin(zv::GameObject& parent) {
    // An idle sparkle already riding this group plays again where it is; else the first idle one moves in.
    zv::GameObject* pick = nullptr;
    zv::ParticleSystem* system = nullptr;
    for (auto& r : listParCoins) {
        zv::GameObject* o = r.Get();
        if (!o) continue;
        auto* ps = o->GetComponentInChildren<zv::ParticleSystem>(true);
        if (!ps || ps->IsPlaying()) continue;
        if (!pick || o->Parent() == &parent) {
            pick = o;
            system = ps;
        }
        if (o->Parent() == &parent) break;
    }
    // With every sparkle busy the group goes without one.
    if (!pick) return;
    if (pick->Parent() != &parent) {
        MakeRoom(parent, listParCoins.size());
        pick->SetParent(&parent, false);
    }
    pick->transform.SetLocalPosition(glm::vec3(0.0f));
    pick->SetActive(true);
    system->Play();
}

// Takes the first idle effect in pool order; when all are playing, the request is dropped.
void HighItemsController::PlayEat(std::vector<zv::Ref<zv::GameObject>>& pool, const glm::vec3& point,
                                  bool isCoins) {
    for (auto& r : pool) {
        zv::GameObject* o = r.Get();
        if (!o) continue;
        auto* p = o->GetComponent<PlayParticle>();
        if (!p || p->IsPlay()) continue;
        o->SetActive(true);
        o->transform.SetPosition(point);
        p->Play(isCoins);
        return;
    }
}

void HighItemsController::PlayEffectEatCoins(const glm::vec3& point) {
    PlayEat(listParEatCoins, point, true);
}

void HighItemsController::PlayEffectEatItems(const glm::vec3& point) {
    PlayEat(listParEatItems, point, false);
}
