/*
 * Drives the frame and owns the tree of objects, so most of the code is about changing that tree
 * while callbacks are running over it. A new component waits in pendingStart_, gets its Start from
 * ProcessStarts and only then enters the per-callback lists that RunList walks. Tree changes
 * funnel through ActivateTree and OnComponentActiveChanged, which pair the enable and disable
 * callbacks. Destroyed objects leave the tree at once but sit in graveyards until
 * ProcessEndOfFrame, so a callback that destroys its own object still has valid memory to return
 * to.
 */
#include "engine/core/Engine.h"

#include <algorithm>
#include <cmath>

#include "engine/prefs/Prefs.h"
#include "engine/util/Log.h"

namespace zv {
namespace {
// Timers compare with a little slack so that n frames of a float step reach a float delay of n steps.
constexpr double kTimeEps = 1e-5;
}  // namespace

Engine::Engine() = default;

Engine::~Engine() {
    // Routines end first, while their owners exist. The second sweep catches what the destroy
    // callbacks left behind. Systems go last because OnDisable and OnDestroy may still use them.
    for (auto& r : routines_) r.dead = true;
    SweepRoutines();
    while (!roots_.empty()) Destroy(roots_.back().get());
    SweepRoutines();
    graveyardComponents_.clear();
    graveyardObjects_.clear();
    invokeHeap_.clear();
    invokeFree_.clear();
    invokeStore_.clear();
    if (prefs_) prefs_->Flush();
    systemOrder_.clear();
    systems_.clear();
}

// ---------------------------------------------------------------- frame

void Engine::Step(float dt) {
    if (!(dt >= 0.0f)) dt = 0.0f;  // also catches NaN
    inStep_ = true;
    // 1. platform events -> input state
    if (eventHook) eventHook();
    float clamped = std::min(dt, time.maximumDeltaTime);
    float scaled = clamped * std::max(0.0f, time.timeScale);
    time.unscaledDeltaTime = clamped;
    // The unscaled clock takes the whole dt while both deltas are capped. With dt 0.5,
    // maximumDeltaTime 0.1 and timeScale 2, unscaledTime gains 0.5, unscaledDeltaTime is 0.1 and
    // scaled is 0.2.
    time.unscaledTime += dt;
    input.BeginFrame(time.unscaledTime);
    // Worked out before the fixed steps, which overwrite time.time with the fixed clock; it is put
    // back after them.
    double frameTime = time.time + scaled;

    // 2. fixed steps
    ProcessStarts();
    accumulator_ += scaled;
    const double fixedDt = time.fixedDeltaTime;
    if (fixedDt > 0.0) {
        time.inFixedTimeStep = true;
        time.deltaTime = time.fixedDeltaTime;
        // With fixedDt 0.02 and 0.05 accumulated, two steps run and 0.01 carries over to the next
        // frame. The slack can let a step run slightly early, which would leave a tiny negative
        // remainder, hence the clamp to zero.
        while (accumulator_ + kTimeEps >= fixedDt) {
            accumulator_ -= fixedDt;
            if (accumulator_ < 0.0) accumulator_ = 0.0;
            time.fixedTime += fixedDt;
            time.time = time.fixedTime;
            RunList(kListFixed, &Component::FixedUpdate);
            for (EngineSystem* s : systemOrder_) s->OnFixedStep(time.fixedDeltaTime);
            ++time.fixedStepCount;
            // Components made during this step get their Start before the next step, so they can
            // join its FixedUpdate.
            ProcessStarts();
        }
        time.inFixedTimeStep = false;
    }
    time.time = frameTime;
    time.deltaTime = scaled;

    // 3. Update
    ProcessStarts();
    RunList(kListUpdate, &Component::Update);
    for (EngineSystem* s : systemOrder_) s->OnUpdate(scaled);

    // 4. named calls, then routines
    ProcessInvokes();
    ProcessRoutines();

    // 5. LateUpdate
    RunList(kListLate, &Component::LateUpdate);
    for (EngineSystem* s : systemOrder_) s->OnLateUpdate(scaled);

    // 6. deferred destroys, scene change, settings
    ProcessEndOfFrame();

    // 7. render (a scene built at step 6 is drawn from its first whole frame, the next one)
    if (renderHook && !sceneBuilt_) renderHook();
    sceneBuilt_ = false;
    ++time.frameCount;
    inStep_ = false;
}

// Start may create more components. They land in pendingStart_, which the swap left empty, and the
// outer loop goes round until no more appear. A component that is disabled when its turn comes
// loses its pending flag, so enabling it later queues it again.
void Engine::ProcessStarts() {
    while (!pendingStart_.empty()) {
        startScratch_.swap(pendingStart_);
        for (Ref<Component>& ref : startScratch_) {
            Component* c = ref.Get();
            if (!c) continue;
            c->pendingStart_ = false;
            if (c->started_ || !c->isActiveAndEnabled()) continue;
            c->started_ = true;
            c->Start();
            if (!c->IsDestroyed() && c->isActiveAndEnabled()) AddToLists(c);
        }
        startScratch_.clear();
    }
}

// The count is taken up front: components added during the pass wait for the next one. Those
// removed during it become null in place, so no index shifts and nobody is skipped or called
// twice.
void Engine::RunList(int list, void (Component::*fn)()) {
    if (listDirty_[list]) CompactList(list);
    auto& v = lists_[list];
    const size_t n = v.size();
    for (size_t i = 0; i < n; ++i) {
        Component* c = v[i];
        if (c) (c->*fn)();
    }
    if (listDirty_[list]) CompactList(list);
}

// Closes the gaps in order and rewrites the slot each component remembers: [A, null, B] becomes
// [A, B] and B's slot goes from 2 to 1. It must not run while RunList is walking the same list.
void Engine::CompactList(int list) {
    auto& v = lists_[list];
    size_t w = 0;
    for (size_t r = 0; r < v.size(); ++r) {
        if (!v[r]) continue;
        v[w] = v[r];
        v[w]->listSlot_[list] = static_cast<int>(w);
        ++w;
    }
    v.resize(w);
    listDirty_[list] = false;
}

void Engine::AddToLists(Component* c) {
    unsigned mask = c->CallbackMask();
    for (int k = 0; k < kListCount; ++k) {
        // Bit k of the mask stands for list k. A slot of 0 or more means the component is already
        // in that list, so a repeated call adds nothing.
        if (!(mask & (1u << k)) || c->listSlot_[k] >= 0) continue;
        c->listSlot_[k] = static_cast<int>(lists_[k].size());
        lists_[k].push_back(c);
    }
}

void Engine::RemoveFromLists(Component* c) {
    for (int k = 0; k < kListCount; ++k) {
        int slot = c->listSlot_[k];
        if (slot < 0) continue;
        // Nulls the entry instead of erasing it, because RunList may be walking this list.
        if (slot < static_cast<int>(lists_[k].size()) && lists_[k][slot] == c) lists_[k][slot] = nullptr;
        c->listSlot_[k] = -1;
        listDirty_[k] = true;
    }
}

void Engine::OnComponentActiveChanged(Component* c, bool active) {
    if (active) {
        if (!c->enabledCalled_) {
            c->enabledCalled_ = true;
            c->OnEnable();
        }
        // OnEnable may have destroyed or disabled the component, so its state is read again before
        // it is listed or queued.
        if (c->IsDestroyed() || !c->isActiveAndEnabled()) return;
        if (c->started_) {
            AddToLists(c);
        } else if (!c->pendingStart_) {
            c->pendingStart_ = true;
            pendingStart_.push_back(Ref<Component>(c));
        }
    } else {
        // Leaves the lists before OnDisable runs. The enabledCalled_ flag ensures that OnDisable
        // only answers an earlier OnEnable.
        RemoveFromLists(c);
        if (c->enabledCalled_) {
            c->enabledCalled_ = false;
            c->OnDisable();
        }
    }
}

// ---------------------------------------------------------------- tree

GameObject* Engine::CreateObject(const std::string& name, GameObject* parent) {
    auto owned = std::make_unique<GameObject>(this, name);
    GameObject* o = owned.get();
    if (parent && !parent->IsDestroyed()) {
        parent->AdoptChild(std::move(owned));
    } else {
        o->sceneName_ = activeScene_;
        o->live_ = true;
        roots_.push_back(std::move(owned));
    }
    // Runs last, so Awake and OnEnable already see the object in its place in the tree.
    ActivateTree(o, o->parent_ ? o->parent_->activeInHierarchy_ : true);
    return o;
}

void Engine::ActivateTree(GameObject* o, bool parentActive) {
    bool now = parentActive && o->activeSelf_ && o->live_ && !o->destroying_;
    // An unchanged state ends the walk here, so a child that is switched off itself keeps its
    // subtree untouched when the parent turns on.
    if (now == o->activeInHierarchy_) return;
    o->activeInHierarchy_ = now;
    // Components may add or remove components while we walk: index, and re-check each step.
    for (size_t i = 0; i < o->components_.size(); ++i) {
        Component* c = o->components_[i].get();
        if (c->IsDestroyed()) continue;
        if (now) {
            if (!o->activeInHierarchy_) break;
            // Awake runs once, on the first activation, even for a disabled component; OnEnable
            // needs enabled_ as well.
            if (!c->awoken_) {
                c->awoken_ = true;
                c->Awake();
            }
            if (c->enabled_ && o->activeInHierarchy_ && !c->IsDestroyed()) OnComponentActiveChanged(c, true);
        } else {
            OnComponentActiveChanged(c, false);
            if (!routines_.empty()) StopRoutines(c, 0);
        }
    }
    if (o->activeInHierarchy_ != now) return;  // a callback flipped us again; that call did the children
    for (size_t i = 0; i < o->children_.size(); ++i)
        ActivateTree(o->children_[i].get(), o->activeInHierarchy_);
}

std::unique_ptr<GameObject> Engine::DetachFromTree(GameObject* o) {
    if (o->parent_) return o->parent_->DetachChild(o);
    for (size_t i = 0; i < roots_.size(); ++i)
        if (roots_[i].get() == o) {
            std::unique_ptr<GameObject> owned = std::move(roots_[i]);
            roots_.erase(roots_.begin() + static_cast<long>(i));
            return owned;
        }
    return nullptr;
}

void Engine::ReparentInternal(GameObject* o, GameObject* newParent) {
    // Ownership passes through this local. If the object is found in neither its parent nor the
    // roots, nothing changes.
    std::unique_ptr<GameObject> owned = DetachFromTree(o);
    if (!owned) return;
    if (newParent) {
        newParent->AdoptChild(std::move(owned));
    } else {
        owned->parent_ = nullptr;
        owned->SetLiveTree(true);
        roots_.push_back(std::move(owned));
    }
}

std::vector<GameObject*> Engine::Roots() const {
    std::vector<GameObject*> out;
    out.reserve(roots_.size());
    for (const auto& r : roots_) out.push_back(r.get());
    return out;
}

GameObject* Engine::Find(const std::string& name) const {
    for (const auto& r : roots_) {
        if (r->IsDestroyed()) continue;
        if (r->name == name) return r.get();
        if (GameObject* g = r->FindDeep(name)) return g;
    }
    return nullptr;
}

void Engine::DontDestroyOnLoad(GameObject* object) {
    if (!object || object->IsDestroyed()) return;
    // Climbs to the root because BuildScene decides root by root: passing a child keeps its whole
    // tree.
    GameObject* root = object;
    while (root->parent_) root = root->parent_;
    root->SetSceneNameTree("");
}

// ---------------------------------------------------------------- instantiate

// Points a reference that aimed inside the original tree at the copy.
struct Engine::Remapper : RefVisitor {
    const std::vector<CloneTarget>* targets = nullptr;
    void Visit(RefBase& ref) override {
        if (ref.index >= targets->size()) return;
        const CloneTarget& t = (*targets)[ref.index];
        // The generation must match too: an index alone could belong to an older object that once
        // used the same slot. References to objects outside the copied tree stay as they are.
        if (t.originalGeneration != 0 && t.originalGeneration == ref.generation) ref = t.copy;
    }
};

void Engine::NoteCopy(const Object& original, const Object& copy) {
    const uint32_t i = original.HandleIndex();
    // Grows to the size of the whole handle table at once, so later copies rarely resize.
    if (i >= cloneTargets_.size()) cloneTargets_.resize(std::max<size_t>(i + 1, HandleTable::slots.size()));
    cloneTargets_[i] = {original.HandleGeneration(), RefBase{copy.HandleIndex(), copy.HandleGeneration()}};
    cloneTouched_.push_back(i);
}

// Builds the copy without running any callback and returns it unowned; Instantiate takes
// ownership. Destroyed components and children are left out.
GameObject* Engine::CloneTree(const GameObject& src) {
    auto* o = new GameObject(this, src.name);
    o->CopyFrom(src);
    NoteCopy(src, *o);
    // Room for one more component and child where there are some: the game adds a mover to a pulled coin
    // and parents an effect under a copy while it plays, and that should not grow the lists.
    auto room = [](size_t n) { return n ? n + 1 : 0; };
    o->components_.reserve(room(src.components_.size()));
    for (const auto& c : src.components_) {
        if (c->IsDestroyed()) continue;
        Component* copy = c->CloneComponent();
        copy->owner_ = o;
        o->components_.emplace_back(copy);
        cloneComps_.push_back(copy);
        NoteCopy(*c, *copy);
    }
    o->children_.reserve(room(src.children_.size()));
    for (const auto& ch : src.children_) {
        if (ch->IsDestroyed()) continue;
        GameObject* child = CloneTree(*ch);
        child->parent_ = o;
        o->children_.emplace_back(child);
    }
    return o;
}

GameObject* Engine::Instantiate(const GameObject& original, GameObject* parent) {
    // A NAN position means "keep the local placement"; the other overload tests only x for it.
    return Instantiate(original, glm::vec3(NAN), glm::quat(), parent);
}

GameObject* Engine::Instantiate(const GameObject& original, const glm::vec3& position,
                                const glm::quat& rotation, GameObject* parent) {
    if (original.IsDestroyed()) {
        ZV_ERROR("scene", "Instantiate of a destroyed object \"%s\"", original.name.c_str());
        return nullptr;
    }
    cloneComps_.clear();
    cloneTouched_.clear();
    GameObject* root = CloneTree(original);
    root->name += "(Clone)";
    if (original.isTemplate_) root->activeSelf_ = true;

    // Point refs that aimed inside the original tree at the copy.
    Remapper remap;
    remap.targets = &cloneTargets_;
    // Done once every copy exists, so a reference to an object later in the tree also finds its
    // copy.
    for (Component* c : cloneComps_) c->VisitRefs(remap);
    // Only the touched entries are reset, which costs the size of this tree and not of the table.
    // The shared scratch must be empty before ActivateTree, whose callbacks may call Instantiate
    // again.
    for (uint32_t i : cloneTouched_) cloneTargets_[i].originalGeneration = 0;
    cloneTouched_.clear();
    cloneComps_.clear();

    std::unique_ptr<GameObject> owned(root);
    if (parent && !parent->IsDestroyed()) {
        parent->AdoptChild(std::move(owned));
    } else {
        root->SetSceneNameTree(activeScene_);
        root->SetLiveTree(true);
        roots_.push_back(std::move(owned));
    }
    // Set after parenting, since the values are in world space, and before activation, so Awake
    // sees the final position.
    if (!std::isnan(position.x)) {
        root->transform.SetPosition(position);
        root->transform.SetRotation(rotation);
    }
    ActivateTree(root, root->parent_ ? root->parent_->activeInHierarchy_ : true);
    return root;
}

// ---------------------------------------------------------------- destroy

void Engine::DestroyComponentCallbacks(Component* c) {
    if (c->IsDestroyed()) return;
    OnComponentActiveChanged(c, false);
    // A component that never woke gets no OnDestroy. Named calls and routines are dropped after
    // the callbacks, which also covers those the callbacks scheduled.
    if (c->awoken_) c->OnDestroy();
    CancelInvokes(c, nullptr);
    StopRoutines(c, 0);
}

void Engine::DestroyTreeCallbacks(GameObject* o) {
    // Set before any callback, so a nested Destroy of this object returns at once and ActivateTree
    // cannot switch it back on. Children go before the object's own components.
    o->destroying_ = true;
    for (size_t i = 0; i < o->children_.size(); ++i) DestroyTreeCallbacks(o->children_[i].get());
    for (size_t i = 0; i < o->components_.size(); ++i) DestroyComponentCallbacks(o->components_[i].get());
    o->activeInHierarchy_ = false;
}

void Engine::Destroy(GameObject* o) {
    if (!o || o->IsDestroyed() || o->destroying_) return;
    // Callbacks run while the handles still resolve and the object is still in the tree; only then
    // is it detached and marked.
    DestroyTreeCallbacks(o);
    std::unique_ptr<GameObject> owned = DetachFromTree(o);
    o->SetLiveTree(false);
    o->MarkDestroyedTree();
    if (owned) graveyardObjects_.push_back(std::move(owned));
}

void Engine::Destroy(GameObject* o, float seconds) {
    if (!o || o->IsDestroyed()) return;
    timedDestroys_.push_back({Ref<GameObject>(o), time.time + std::max(0.0f, seconds)});
}

void Engine::Destroy(Component* c) {
    if (!c || c->IsDestroyed() || !c->owner_) return;
    DestroyComponentCallbacks(c);
    // OnDestroy may itself have destroyed this component.
    if (c->IsDestroyed()) return;
    c->MarkDestroyed();
    if (auto owned = c->owner_->TakeComponent(c)) graveyardComponents_.push_back(std::move(owned));
}

void Engine::ProcessEndOfFrame() {
    if (!timedDestroys_.empty()) {
        for (size_t i = 0; i < timedDestroys_.size();) {
            if (!timedDestroys_[i].object) {
                timedDestroys_.erase(timedDestroys_.begin() + static_cast<long>(i));
            } else if (time.time + kTimeEps >= timedDestroys_[i].due) {
                GameObject* g = timedDestroys_[i].object.Get();
                // Erased before Destroy, whose callbacks may add entries to this list. The index
                // stays put because the next entry has moved into it.
                timedDestroys_.erase(timedDestroys_.begin() + static_cast<long>(i));
                Destroy(g);
            } else {
                ++i;
            }
        }
    }
    if (pendingLoad_) {
        // The first pass only raises progress to 0.9, so the scene is built a frame later at the
        // earliest.
        if (pendingLoad_->progress < 0.9f) {
            pendingLoad_->progress = 0.9f;
        } else if (pendingLoad_->allowSceneActivation) {
            auto load = pendingLoad_;
            // Cleared before building, so a load requested by the scene builder is kept for a
            // later frame.
            pendingLoad_.reset();
            BuildScene(load->name);
            load->progress = 1.0f;
            load->isDone = true;
        }
    }
    if (!pendingScene_.empty()) {
        std::string name = std::move(pendingScene_);
        pendingScene_.clear();
        BuildScene(name);
    }
    SweepRoutines();
    // Memory is freed here, after the callbacks of the frame have returned and dead routines are
    // swept.
    graveyardComponents_.clear();
    graveyardObjects_.clear();
    for (EngineSystem* s : systemOrder_) s->OnEndOfFrame();
    if (prefs_ && prefs_->Dirty()) prefs_->FlushSoon();  // a frame never waits for the disk
}

// ---------------------------------------------------------------- scenes

void Engine::RegisterScene(const std::string& name, std::function<void(Engine&)> build) {
    sceneBuilders_[name] = std::move(build);
}

void Engine::LoadScene(const std::string& name) {
    // A later call in the same frame replaces the earlier one.
    pendingScene_ = name;
}

std::shared_ptr<SceneLoad> Engine::LoadSceneAsync(const std::string& name) {
    pendingLoad_ = std::make_shared<SceneLoad>();
    pendingLoad_->name = name;
    return pendingLoad_;
}

void Engine::BuildScene(const std::string& name) {
    auto it = sceneBuilders_.find(name);
    if (it == sceneBuilders_.end()) {
        ZV_ERROR("scene", "no scene named \"%s\"; staying in \"%s\"", name.c_str(), activeScene_.c_str());
        return;
    }
    // Walks backwards because Destroy erases from roots_. Its callbacks may remove further roots,
    // hence the second bounds check.
    for (size_t i = roots_.size(); i-- > 0;) {
        if (i >= roots_.size()) continue;
        if (!roots_[i]->sceneName_.empty()) Destroy(roots_[i].get());
    }
    // Set before the builder runs, because CreateObject stamps new roots with it.
    activeScene_ = name;
    sceneBuilt_ = true;
    it->second(*this);
}

// ---------------------------------------------------------------- systems, settings

void Engine::AddSystem(std::type_index type, EngineSystem* s) {
    systems_[type].reset(s);
    systemOrder_.push_back(s);
    // Systems with equal Order() keep the order in which they were created.
    std::stable_sort(systemOrder_.begin(), systemOrder_.end(),
                     [](EngineSystem* a, EngineSystem* b) { return a->Order() < b->Order(); });
}

Prefs& Engine::prefs() {
    if (!prefs_) prefs_ = std::make_unique<Prefs>(prefsPathSet_ ? prefsPath_ : Prefs::DefaultPath());
    return *prefs_;
}

void Engine::SetPrefsPath(const std::string& path) {
    if (prefs_) {
        // Settings already open are written to their old path and closed; the next prefs() call
        // opens the new one. References obtained earlier from prefs() end here.
        prefs_->Flush();
        prefs_.reset();
    }
    prefsPath_ = path;
    prefsPathSet_ = true;
}

}  // namespace zv
