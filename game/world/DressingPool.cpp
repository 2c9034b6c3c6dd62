/*
 * Moves pieces between the free lists, sorted by key, and the dressingWorn lists of segments.
 * Stock and Probe fill the free lists ahead of use; Dress first has TakeBack reclaim the pieces of
 * hidden segments, then gets one per place from Take, which falls back on Make when no free piece
 * is left. TakeBack looks only at the segments in wearers_, so a dressed segment has to be entered
 * there.
 */
#include "world/DressingPool.h"

#include <algorithm>

#include "engine/core/Engine.h"
#include "engine/gfx/MeshRenderer.h"
#include "world/TerrainInformation.h"

namespace {

// The pieces come and go with every showing: the list and the parents keep room for all of them.
void Room(TerrainInformation& segment) {
    const size_t most = segment.dressing->size();
    segment.dressingWorn.reserve(most);
    // Each parent gets room for the whole set, so the split of the places between parents need not
    // be counted.
    for (const zv::Ref<zv::GameObject>& r : {segment.objectGround, segment.objectTwoSide})
        if (zv::GameObject* g = r.Get()) g->ReserveChildren(g->ChildCount() + most);
    for (const zv::Ref<zv::GameObject>& r : segment.dressingAnchors)
        if (zv::GameObject* g = r.Get()) g->ReserveChildren(g->ChildCount() + most);
}

}  // namespace

void DressingPool::Prepare(TerrainInformation& segment) {
    if (!segment.dressing || segment.dressing->empty() || !segment.dressingWorn.empty()) return;
    Room(segment);
    // Adds one slot per prepared segment, enough for all of them to wear pieces at once.
    wearers_.reserve(++prepared_);
}

void DressingPool::Dress(TerrainInformation& segment) {
    TakeBack();
    if (engine().viewless) return;  // look-only pieces: without a picture nobody sees them
    if (!segment.dressing || segment.dressing->empty() || !segment.dressingWorn.empty()) return;
    Room(segment);
    for (const DressingPlace& d : *segment.dressing) {
        // Worn pieces stay in the order of the places, so each goes back under its own key.
        zv::GameObject* parent = nullptr;
        // An anchor takes precedence over onGround; an index past the list gives no parent, and
        // the place stays bare.
        if (d.anchor >= 0)
            parent = static_cast<size_t>(d.anchor) < segment.dressingAnchors.size()
                         ? segment.dressingAnchors[static_cast<size_t>(d.anchor)].Get()
                         : nullptr;
        else
            parent = (d.onGround ? segment.objectGround : segment.objectTwoSide).Get();
        zv::GameObject* o = parent ? Take(d) : nullptr;
        if (o) {
            o->SetParent(parent, false);
            // A free piece may come from another place with the same key, so position, yaw and
            // stretch are all set anew.
            o->transform.SetLocalPosition(d.position);
            o->transform.SetLocalEulerAngles({0.0f, d.yaw, 0.0f});
            o->transform.SetLocalScale({1.0f, 1.0f, d.stretch});
        }
        // Stored even when null: if the second of three places gets no piece, the third still sits
        // at index 2 and Return finds its key there.
        segment.dressingWorn.emplace_back(o);
    }
    // The segment must be active by the next TakeBack, or it is stripped again.
    wearers_.emplace_back(&segment);
}

void DressingPool::TakeBack() {
    auto shown = [](const zv::Ref<TerrainInformation>& r) {
        const TerrainInformation* s = r.Get();
        return s && s->gameObject().activeSelf();
    };
    // Pieces go back before the erase below, which drops the pool's record of who wears them. A
    // segment that no longer exists has nothing to return and is just erased.
    for (auto& r : wearers_)
        if (!shown(r))
            if (TerrainInformation* s = r.Get()) Return(*s);
    wearers_.erase(std::remove_if(wearers_.begin(), wearers_.end(), [&](const auto& r) { return !shown(r); }),
                   wearers_.end());
}

void DressingPool::Stock(const std::vector<std::vector<const std::vector<DressingPlace>*>>& scenes,
                         size_t shown) {
    // Per key: one place to build the pieces from, and per scene how many each of its segments wears.
    struct Use {
        const DressingPlace* place = nullptr;
        std::vector<std::vector<size_t>> counts;  // per scene, per segment
    };
    std::map<std::string, Use> uses;
    for (size_t sc = 0; sc < scenes.size(); ++sc)
        for (size_t e = 0; e < scenes[sc].size(); ++e) {
            if (!scenes[sc][e]) continue;
            for (const DressingPlace& d : *scenes[sc][e]) {
                Use& u = uses[d.key];
                if (!u.place) u.place = &d;
                // Resizing again keeps the counts already made; scenes without this key keep an
                // empty list.
                u.counts.resize(scenes.size());
                u.counts[sc].resize(scenes[sc].size());
                ++u.counts[sc][e];
            }
        }
    std::vector<size_t> both;
    for (auto& [key, u] : uses) {
        for (auto& c : u.counts) std::sort(c.begin(), c.end(), std::greater<>());
        // The most any two scenes' segments (or one scene's) can wear when `shown` of them are on the track.
        size_t wanted = 0;
        // Starting b at a covers a scene on its own. With shown = 3 and counts {4, 2, 1} and {3,
        // 3}, the scenes alone need 7 and 6, but together their top three are 4 + 3 + 3 = 10, so
        // 10 pieces are wanted.
        for (size_t a = 0; a < u.counts.size(); ++a)
            for (size_t b = a; b < u.counts.size(); ++b) {
                both.assign(u.counts[a].begin(), u.counts[a].end());
                if (b != a) both.insert(both.end(), u.counts[b].begin(), u.counts[b].end());
                std::sort(both.begin(), both.end(), std::greater<>());
                size_t sum = 0;
                for (size_t i = 0; i < std::min(shown, both.size()); ++i) sum += both[i];
                wanted = std::max(wanted, sum);
            }
        auto& list = free_[key];
        list.reserve(wanted);  // every piece can come back at once
        // Tops the list up, so pieces already free under this key, such as one kept by Probe,
        // count towards the total.
        while (list.size() < wanted) {
            zv::GameObject* o = Make(*u.place);
            // A model that cannot be built would keep this loop running for ever.
            if (!o) break;
            list.emplace_back(o);
        }
    }
    if (spare_) spare_->ReserveChildren(static_cast<size_t>(made_));
}

zv::GameObject* DressingPool::Take(const DressingPlace& place) {
    auto& list = free_[place.key];
    // Entries whose object no longer exists are dropped on the way to a usable one.
    while (!list.empty()) {
        zv::GameObject* o = list.back().Get();
        list.pop_back();
        if (o) return o;
    }
    return Make(place);
}

zv::GameObject* DressingPool::Make(const DressingPlace& place) {
    zv::GameObject* o = Build(place.model, place.object);
    // The tint is applied only here, not when a piece is lent again, so places with different
    // tints need different keys.
    if (o && place.tinted)
        for (auto* mr : o->GetComponentsInChildren<zv::MeshRenderer>(true)) {
            const std::string& part = mr->gameObject().name;
            if (part == "Base")
                mr->material.color = place.tint;
            else if (part.rfind("Lane", 0) == 0)
                mr->material.color = place.tint * glm::vec4(0.8f, 0.8f, 0.8f, 1.0f);
        }
    return o;
}

zv::GameObject* DressingPool::Build(const std::string& model, const std::string& object) {
    if (!spare_) {
        spare_ = engine().CreateObject("DressingSpare", &gameObject());
        spare_->SetActive(false);
    }
    zv::GameObject* o = nullptr;
    if (!object.empty()) {
        // The named object is returned even if the model builder adds nothing to it; without a
        // name, a failed model gives null.
        o = engine().CreateObject(object, spare_.Get());
        if (models) models(model, *o);
    } else if (models) {
        o = models(model, *spare_);
    }
    if (o) ++made_;
    return o;
}

bool DressingPool::Probe(const std::string& model) {
    zv::GameObject* o = Build(model, "");
    if (!o) return false;
    bool drawnOnly = true;
    // The lambda receives itself as an argument because it has no name to recurse by.
    auto look = [&](auto& self, const zv::GameObject& g) -> void {
        for (const auto& c : g.Components())
            if (!zv::ComponentCast<zv::MeshRenderer>(c.get())) drawnOnly = false;
        for (size_t i = 0; i < g.ChildCount(); ++i) self(self, *g.Child(i));
    };
    look(look, *o);
    if (!drawnOnly) {
        // Undoes the count made in Build, as this piece does not stay.
        --made_;
        engine().Destroy(o);
        return false;
    }
    // Filed under the bare model name, so it serves places whose key is exactly that.
    free_[model].emplace_back(o);
    return true;
}

void DressingPool::Return(TerrainInformation& segment) {
    // Stops at the shorter list, so each returned piece has a place to take its key from.
    const size_t n = segment.dressing ? std::min(segment.dressing->size(), segment.dressingWorn.size()) : 0;
    for (size_t i = 0; i < n; ++i)
        if (zv::GameObject* o = segment.dressingWorn[i].Get()) {
            // The inactive parent hides the piece without touching its own active flag.
            o->SetParent(spare_.Get(), false);
            free_[(*segment.dressing)[i].key].emplace_back(o);
        }
    // An empty list is what lets Dress serve this segment again; clearing keeps the reserved
    // capacity.
    segment.dressingWorn.clear();
}
