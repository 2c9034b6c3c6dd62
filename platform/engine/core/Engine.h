#pragma once
// The engine: owns the scene tree, the clock, input, named calls, routines, scenes, layers, settings and
// the systems (physics, animation, sound, UI, ...) that plug into the frame. Main thread only.
//
// One frame (Step), in order:
//   1. platform events -> input state
//   2. as many fixed steps as the accumulated scaled time holds: every FixedUpdate, then each system's
//      fixed step (physics: solve, then collision and trigger callbacks)
//   3. every Update, then each system's update (animation, particles, UI, sound)
//   4. due named calls, then routines
//   5. every LateUpdate, then each system's late update
//   6. deferred destroys, a pending scene change, settings flush
//   7. render (windowed only): the render hook draws the 3D scene, then the UI canvas, then swaps; not in
//      a frame that built a new scene (its objects have not run a frame yet: the picture keeps the old
//      scene one frame longer rather than show the new one half made)
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <typeindex>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/input/Input.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Layers.h"
#include "engine/time/Routine.h"
#include "engine/time/Time.h"
#include "engine/util/Random.h"

namespace zv {

class Prefs;

/// A part of the engine that takes part in the frame (physics, animation, sound, UI, ...).
class EngineSystem {
  public:
    virtual ~EngineSystem() = default;
    /// After every FixedUpdate of one fixed step.
    virtual void OnFixedStep(float) {}
    /// After every Update.
    virtual void OnUpdate(float) {}
    /// After every LateUpdate.
    virtual void OnLateUpdate(float) {}
    /// At the end of the frame, after deferred destroys.
    virtual void OnEndOfFrame() {}
    /// Order among systems (lower runs first).
    virtual int Order() const { return 0; }
};

/// Progress of an asynchronous scene load.
struct SceneLoad {
    std::string name;
    float progress = 0.0f;             ///< 0..0.9 while loading, 1 when done
    bool isDone = false;               ///< the scene is built
    bool allowSceneActivation = true;  ///< when false, the load holds at 0.9
};

/// The engine instance.
class Engine {
  public:
    Engine();
    ~Engine();
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;

    /// Runs one frame of dt real seconds (see the frame order above).
    void Step(float dt);

    /// The clock.
    Time time;
    /// Input state.
    Input input;
    /// Layer names.
    Layers layers;
    /// The random source of game logic (seedable: the same seed gives the same runs).
    Random random;
    /// A second stream for cosmetic effects (particles), so effect settings never shift game draws.
    Random effectsRandom{0x5eedeffec7ull};
    /// Seeds both streams from one seed.
    void SeedRandom(uint64_t seed) {
        random.Seed(seed);
        effectsRandom.Seed(seed ^ 0x9e3779b97f4a7c15ull);
    }

    // Objects.
    /// A new active object at the root of the current scene, or under parent.
    GameObject* CreateObject(const std::string& name, GameObject* parent = nullptr);
    /// Deep copy of a tree under parent (nullptr = root), keeping its local placement. The copy's root
    /// is named "<name>(Clone)"; Refs inside the tree point at the copy. A template's copy starts active.
    GameObject* Instantiate(const GameObject& original, GameObject* parent = nullptr);
    /// Deep copy placed at a world position and rotation.
    GameObject* Instantiate(const GameObject& original, const glm::vec3& position, const glm::quat& rotation,
                            GameObject* parent = nullptr);
    /// Destroys an object and its subtree now: OnDisable/OnDestroy run, handles read empty, memory is
    /// freed at the end of the frame.
    void Destroy(GameObject* object);
    /// Destroys an object after seconds of scaled time.
    void Destroy(GameObject* object, float seconds);
    /// Destroys one component now.
    void Destroy(Component* component);
    /// Keeps a root object (and its subtree) across scene changes.
    void DontDestroyOnLoad(GameObject* object);
    /// Root objects (every scene, kept ones included), in order (a copy of the list).
    std::vector<GameObject*> Roots() const;
    /// Number of root objects; with Root(i) walks them without copying the list (per-frame callers).
    size_t RootCount() const { return roots_.size(); }
    /// Root object i, in order.
    GameObject* Root(size_t i) const { return roots_[i].get(); }
    /// First object with that name anywhere (active or not), depth first from the roots; or nullptr.
    GameObject* Find(const std::string& name) const;

    // Scenes.
    /// Registers a scene builder by name.
    void RegisterScene(const std::string& name, std::function<void(Engine&)> build);
    /// Replaces the current scene at the end of this frame (kept objects stay).
    void LoadScene(const std::string& name);
    /// Like LoadScene, with progress; the scene is built at the end of the next frame that allows it.
    std::shared_ptr<SceneLoad> LoadSceneAsync(const std::string& name);
    /// Name of the current scene.
    const std::string& ActiveScene() const { return activeScene_; }

    // Systems.
    /// The system of type T, created on first use.
    template <class T>
    T& System() {
        auto it = systems_.find(std::type_index(typeid(T)));
        if (it != systems_.end()) return static_cast<T&>(*it->second);
        auto* s = new T(*this);
        AddSystem(std::type_index(typeid(T)), s);
        return *s;
    }
    /// The system of type T if it exists.
    template <class T>
    T* FindSystem() const {
        auto it = systems_.find(std::type_index(typeid(T)));
        return it == systems_.end() ? nullptr : static_cast<T*>(it->second.get());
    }

    // Settings.
    /// Persistent settings, opened on first use at Prefs::DefaultPath() unless SetPrefsPath was called.
    Prefs& prefs();
    /// Chooses the settings file before first use ("" = memory only).
    void SetPrefsPath(const std::string& path);

    /// Called at step 7 of each frame (windowed builds draw there), except in a frame that built a scene.
    std::function<void()> renderHook;
    /// Set when nothing will ever draw this scene (the headless game): work whose only reader is a view,
    /// such as placing blob shadows, is then skipped. Play never depends on it.
    bool viewless = false;
    /// Called at step 1 before input is applied (windowed builds pump platform events there).
    std::function<void()> eventHook;

    // Bookkeeping used by Component and GameObject.
    void OnComponentActiveChanged(Component* c, bool active);
    void ScheduleInvoke(Component* owner, std::string_view name, float delay, float rate, bool repeat,
                        std::function<void()> fn);
    void CancelInvokes(const Component* owner, const std::string_view* name);
    bool HasInvoke(const Component* owner, const std::string_view* name) const;
    RoutineId StartRoutine(Component* owner, Routine routine);
    void StopRoutines(const Component* owner, RoutineId id);  // id 0 = all of owner
    void ActivateTree(GameObject* o, bool parentActive);
    void ReparentInternal(GameObject* o, GameObject* newParent);
    /// Number of pending named calls (for tests and benchmarks).
    size_t PendingInvokeCount() const;
    /// Number of running routines.
    size_t RoutineCount() const { return routines_.size(); }
    /// Objects waiting to be freed at the end of the frame.
    size_t GraveyardSize() const { return graveyardObjects_.size() + graveyardComponents_.size(); }

  private:
    struct InvokeEntry {
        Ref<Component> owner;
        const Component* ownerPtr = nullptr;
        std::string_view name;  // one of invokeNames_
        double due = 0.0;
        float rate = 0.0f;
        bool repeat = false;
        bool cancelled = true;
        uint64_t seq = 0;
        std::function<void()> fn;
    };
    struct RoutineEntry {
        Ref<Component> owner;
        const Component* ownerPtr = nullptr;
        RoutineId id = 0;
        Routine::Handle handle;
        long lastFrame = -1;
        bool dead = false;
    };
    struct TimedDestroy {
        Ref<GameObject> object;
        double due;
    };
    enum { kListFixed, kListUpdate, kListLate, kListCount };

    void AddSystem(std::type_index type, EngineSystem* s);
    void ProcessStarts();
    void RunList(int list, void (Component::*fn)());
    void CompactList(int list);
    void AddToLists(Component* c);
    void RemoveFromLists(Component* c);
    void ProcessInvokes();
    void ProcessRoutines();
    bool TickRoutine(Routine::Handle h);
    void SweepRoutines();
    static void DestroyChain(Routine::Handle h);
    void ArmWait(Routine::Handle h);
    bool WaitDone(RoutineWait& w) const;
    void ProcessEndOfFrame();
    void DestroyTreeCallbacks(GameObject* o);
    void DestroyComponentCallbacks(Component* c);
    void BuildScene(const std::string& name);
    std::unique_ptr<GameObject> DetachFromTree(GameObject* o);
    struct Remapper;
    GameObject* CloneTree(const GameObject& src);
    void NoteCopy(const Object& original, const Object& copy);
    // Instantiate's bookkeeping, kept between copies so a warm Instantiate allocates only the copy: the
    // copy of each original, by the original's handle index (generation 0 = none), the indices set, and
    // the copied components in tree order.
    struct CloneTarget {
        uint32_t originalGeneration = 0;
        RefBase copy;
    };
    std::vector<CloneTarget> cloneTargets_;
    std::vector<uint32_t> cloneTouched_;
    std::vector<Component*> cloneComps_;

    std::vector<std::unique_ptr<GameObject>> roots_;
    std::vector<std::unique_ptr<GameObject>> graveyardObjects_;
    std::vector<std::unique_ptr<Component>> graveyardComponents_;
    std::vector<TimedDestroy> timedDestroys_;
    std::vector<Component*> lists_[kListCount];
    bool listDirty_[kListCount] = {};
    std::vector<Ref<Component>> pendingStart_;
    std::vector<Ref<Component>> startScratch_;
    void RecycleInvoke(InvokeEntry* e);
    void PurgeCancelledInvokes();
    std::string_view InternInvokeName(std::string_view name);
    // Every name a call was scheduled under, kept for the engine's life: entries point into it, so that
    // scheduling a call copies no name.
    struct NameHash {
        using is_transparent = void;
        size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
    };
    std::unordered_set<std::string, NameHash, std::equal_to<>> invokeNames_;
    // Named calls: entries live in invokeStore_ for the engine's life and are recycled through
    // invokeFree_; invokeHeap_ is a min-heap on (due, seq) holding every scheduled entry (cancelled ones
    // stay until they surface or a purge drops them).
    std::vector<std::unique_ptr<InvokeEntry>> invokeStore_;
    std::vector<InvokeEntry*> invokeFree_;
    std::vector<InvokeEntry*> invokeHeap_;
    size_t cancelledInHeap_ = 0;
    std::vector<InvokeEntry*> dueScratch_;
    uint64_t invokeSeq_ = 0;
    std::vector<RoutineEntry> routines_;
    RoutineId nextRoutineId_ = 1;
    double accumulator_ = 0.0;
    std::unordered_map<std::type_index, std::unique_ptr<EngineSystem>> systems_;
    std::vector<EngineSystem*> systemOrder_;
    std::unordered_map<std::string, std::function<void(Engine&)>> sceneBuilders_;
    std::string activeScene_;
    std::string pendingScene_;
    std::shared_ptr<SceneLoad> pendingLoad_;
    std::unique_ptr<Prefs> prefs_;
    std::string prefsPath_;
    bool prefsPathSet_ = false;
    bool inStep_ = false;
    bool sceneBuilt_ = false;  // this frame built a scene: it is not drawn
};

}  // namespace zv
