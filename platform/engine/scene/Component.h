#pragma once
// Components: behaviour attached to a scene object. The engine calls their callbacks in the frame order
// written at Engine::Step; only components that are enabled and whose object is active in the hierarchy
// get them. Derive game components from ComponentT<Derived> so they can be copied by Instantiate and so
// the engine only walks the callbacks a class actually overrides.
#include <functional>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include <glm/glm.hpp>

#include "engine/core/Ref.h"
#include "engine/time/Routine.h"

namespace zv {

class GameObject;
class Transform;
class Engine;
class Collider;

/// One contact point of a collision.
struct ContactPoint {
    glm::vec3 point{0.0f};   ///< world position on the touching faces
    glm::vec3 normal{0.0f};  ///< world normal pointing from the other collider to ours
};

/// What a collision callback is told.
struct Collision {
    Collider* collider = nullptr;        ///< the other collider
    GameObject* gameObject = nullptr;    ///< the other collider's object
    std::vector<ContactPoint> contacts;  ///< world contact points of the touch
    glm::vec3 relativeVelocity{0.0f};    ///< our velocity minus the other's
};

/// Visits every Ref a component holds so Instantiate can point the copy's refs at the copied tree.
class RefVisitor {
  public:
    virtual ~RefVisitor() = default;
    /// Visits one handle (may rewrite it).
    virtual void Visit(RefBase& ref) = 0;
    template <class T>
    RefVisitor& operator()(Ref<T>& ref) {
        Visit(ref);
        return *this;
    }
    template <class T>
    RefVisitor& operator()(std::vector<Ref<T>>& refs) {
        for (auto& r : refs) Visit(r);
        return *this;
    }
};

/// Bits telling which callbacks a component class overrides.
enum CallbackBits : unsigned {
    kCbFixedUpdate = 1u << 0,
    kCbUpdate = 1u << 1,
    kCbLateUpdate = 1u << 2,
};

/// Base of all components.
class Component : public Object {
  public:
    Component() = default;
    Component(const Component& other);
    ~Component() override;

    /// Owning scene object.
    GameObject& gameObject() const { return *owner_; }
    /// Owning object's transform.
    Transform& transform() const;
    /// The engine the object lives in.
    Engine& engine() const;

    /// Enabled flag (a disabled component gets no callbacks).
    bool enabled() const { return enabled_; }
    /// Enables or disables; calls OnEnable / OnDisable when that changes what is active.
    void SetEnabled(bool value);
    /// Enabled and on an object active in the hierarchy.
    bool isActiveAndEnabled() const;

    // Callbacks, called by the engine.
    virtual void Awake() {}
    virtual void OnEnable() {}
    virtual void Start() {}
    virtual void FixedUpdate() {}
    virtual void Update() {}
    virtual void LateUpdate() {}
    virtual void OnDisable() {}
    virtual void OnDestroy() {}
    virtual void OnCollisionEnter(const Collision&) {}
    virtual void OnCollisionExit(const Collision&) {}
    virtual void OnTriggerEnter(Collider&) {}
    virtual void OnTriggerExit(Collider&) {}

    /// A copy of this component for Instantiate (ComponentT implements it).
    virtual Component* CloneComponent() const = 0;
    /// True when this component is of the class whose tag is given, or derives from it (ComponentT
    /// classes answer for themselves and their bases; see ComponentCast).
    virtual bool IsA(const void* tag) const { return tag == TagOf<Component>(); }
    /// The tag of a class (the address of one byte per class).
    template <class T>
    static const void* TagOf() {
        static const char tag = 0;
        return &tag;
    }
    /// Visits the Refs the component holds; override when it holds any.
    virtual void VisitRefs(RefVisitor&) {}
    /// Which frame callbacks the class overrides (ComponentT implements it).
    virtual unsigned CallbackMask() const { return kCbFixedUpdate | kCbUpdate | kCbLateUpdate; }

    // Named calls: run on scaled time, survive the object being hidden, die with the component. The engine
    // keeps one copy of each name ever used, so names are a fixed set (function names), not made per call.
    /// Calls fn once after seconds.
    void Invoke(std::string_view name, float seconds, std::function<void()> fn);
    /// Calls fn after delay, then every rate seconds.
    void InvokeRepeating(std::string_view name, float delay, float rate, std::function<void()> fn);
    /// Cancels every pending call of that name.
    void CancelInvoke(std::string_view name);
    /// Cancels every pending call of this component.
    void CancelInvoke();
    /// True while a call of that name is pending.
    bool IsInvoking(std::string_view name) const;
    /// True while any call is pending.
    bool IsInvoking() const;

    // Routines: stop when the object is deactivated or the component destroyed.
    /// Starts a routine; it runs to its first wait at once. Returns an id for StopCoroutine.
    RoutineId StartCoroutine(Routine routine);
    /// Stops one routine.
    void StopCoroutine(RoutineId id);
    /// Stops every routine of this component.
    void StopAllCoroutines();

    // Engine bookkeeping.
    GameObject* owner_ = nullptr;
    bool enabled_ = true;
    bool awoken_ = false;
    bool started_ = false;
    bool enabledCalled_ = false;  ///< OnEnable was called and OnDisable not yet
    int listSlot_[3] = {-1, -1, -1};
    bool pendingStart_ = false;
    /// Frees the handle now (Destroy); memory goes at the end of the frame.
    void MarkDestroyed() { InvalidateHandle(); }
};

namespace detail {
template <class D>
constexpr unsigned MaskOf() {
    unsigned m = 0;
    if constexpr (!std::is_same_v<decltype(&D::FixedUpdate), void (Component::*)()>) m |= kCbFixedUpdate;
    if constexpr (!std::is_same_v<decltype(&D::Update), void (Component::*)()>) m |= kCbUpdate;
    if constexpr (!std::is_same_v<decltype(&D::LateUpdate), void (Component::*)()>) m |= kCbLateUpdate;
    return m;
}
}  // namespace detail

/// Base for concrete components: copying through the copy constructor, the callback mask, and the class
/// test that GetComponent uses instead of a dynamic_cast.
template <class Derived, class Base = Component>
class ComponentT : public Base {
  public:
    using Base::Base;
    /// The class this ComponentT was made for (a class deriving from it without ComponentT differs).
    using ComponentSelf = Derived;
    Component* CloneComponent() const override { return new Derived(static_cast<const Derived&>(*this)); }
    unsigned CallbackMask() const override { return detail::MaskOf<Derived>(); }
    bool IsA(const void* tag) const override {
        return tag == Component::TagOf<Derived>() || tag == Component::TagOf<Base>() || Base::IsA(tag);
    }
};

/// c as a T, or nullptr. For a class made with ComponentT the class test answers exactly: every class
/// derived from it reaches its IsA through the chain of bases. Other classes (bases such as Collider)
/// use a dynamic_cast.
template <class T>
T* ComponentCast(Component* c) {
    if constexpr (requires { typename T::ComponentSelf; }) {
        if constexpr (std::is_same_v<typename T::ComponentSelf, T>)
            return c->IsA(Component::TagOf<T>()) ? static_cast<T*>(c) : nullptr;
        else
            return dynamic_cast<T*>(c);
    } else {
        return dynamic_cast<T*>(c);
    }
}

}  // namespace zv
