#pragma once
// Scene objects: a name, an active flag, a layer, a parent, ordered children, a Transform and components.
// Created and destroyed through the Engine; held by others through Ref<GameObject>.
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "engine/core/Ref.h"
#include "engine/scene/Component.h"
#include "engine/scene/Transform.h"

namespace zv {

class Engine;

/// A node of the scene tree.
class GameObject : public Object {
  public:
    GameObject(Engine* engine, std::string name);
    ~GameObject() override;
    GameObject(const GameObject&) = delete;
    GameObject& operator=(const GameObject&) = delete;

    /// Position, rotation and scale.
    Transform transform;
    /// Layer index 0..31 (names in Engine::layers).
    int layer = 0;
    /// Free-form tag.
    std::string tag;

    /// The engine this object belongs to.
    Engine& engine() const { return *engine_; }
    /// Own active flag.
    bool activeSelf() const { return activeSelf_; }
    /// Active flag of this object and all its parents.
    bool activeInHierarchy() const { return activeInHierarchy_; }
    /// Shows or hides the object (and so its subtree); calls OnEnable / OnDisable.
    void SetActive(bool value);
    /// True for a template tree (inactive source of Instantiate).
    bool isTemplate() const { return isTemplate_; }
    /// Turns this object into a template: hidden, and copies made from it start active.
    void MakeTemplate();
    /// Name of the scene the object belongs to ("" for the kept-across-scenes set).
    const std::string& sceneName() const { return sceneName_; }

    /// Parent or nullptr for a root.
    GameObject* Parent() const { return parent_; }
    /// Moves this object under parent (nullptr = root). worldPositionStays keeps its world placement.
    void SetParent(GameObject* parent, bool worldPositionStays = true);
    /// Number of direct children.
    size_t ChildCount() const { return children_.size(); }
    /// Direct child i (in order).
    GameObject* Child(size_t i) const { return children_[i].get(); }
    /// Makes room for n direct children, so that adopting children up to that count allocates nothing.
    void ReserveChildren(size_t n) { children_.reserve(n); }
    /// Direct children this object holds without growing its list.
    size_t ChildCapacity() const { return children_.capacity(); }
    /// Position among the parent's children.
    int SiblingIndex() const;
    /// Moves this object to position i among its siblings.
    void SetSiblingIndex(int i);
    /// Direct child with that name, or a "a/b/c" path of direct children; nullptr if none.
    GameObject* FindChild(std::string_view nameOrPath) const;
    /// First object with that name in the subtree below this one, depth first; nullptr if none.
    GameObject* FindDeep(std::string_view name) const;
    /// True if this object is other or below it.
    bool IsChildOf(const GameObject* other) const;

    /// Adds a component; it wakes at once when the object is active.
    template <class T, class... Args>
    T* AddComponent(Args&&... args) {
        T* c = new T(std::forward<Args>(args)...);
        AttachComponent(c);
        return c;
    }
    /// First component of type T (or derived), or nullptr.
    template <class T>
    T* GetComponent() const {
        for (const auto& c : components_)
            if (!c->IsDestroyed())
                if (auto* t = ComponentCast<T>(c.get())) return t;
        return nullptr;
    }
    /// Every component of type T.
    template <class T>
    std::vector<T*> GetComponents() const {
        std::vector<T*> out;
        for (const auto& c : components_)
            if (!c->IsDestroyed())
                if (auto* t = ComponentCast<T>(c.get())) out.push_back(t);
        return out;
    }
    /// Like GetComponents, into a caller's list (cleared first) so a warm caller allocates nothing.
    template <class T>
    void GetComponentsNonAlloc(std::vector<T*>& out) const {
        out.clear();
        for (const auto& c : components_)
            if (!c->IsDestroyed())
                if (auto* t = ComponentCast<T>(c.get())) out.push_back(t);
    }
    /// First component of type T on this object or below (depth first); inactive ones only if asked.
    template <class T>
    T* GetComponentInChildren(bool includeInactive = false) const {
        if (includeInactive || activeInHierarchy_)
            if (T* t = GetComponent<T>()) return t;
        for (const auto& ch : children_)
            if (T* t = ch->GetComponentInChildren<T>(includeInactive)) return t;
        return nullptr;
    }
    /// Every component of type T on this object and below (depth first).
    template <class T>
    std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const {
        std::vector<T*> out;
        CollectInChildren<T>(out, includeInactive);
        return out;
    }
    /// Like GetComponentsInChildren, into a caller's list (cleared first) so a warm caller allocates nothing.
    template <class T>
    void GetComponentsInChildrenNonAlloc(std::vector<T*>& out, bool includeInactive = false) const {
        out.clear();
        CollectInChildren<T>(out, includeInactive);
    }
    /// First component of type T on this object or its parents.
    template <class T>
    T* GetComponentInParent() const {
        for (const GameObject* o = this; o; o = o->parent_)
            if (T* t = o->GetComponent<T>()) return t;
        return nullptr;
    }
    /// All components (live and destroyed-this-frame).
    const std::vector<std::unique_ptr<Component>>& Components() const { return components_; }

    // Engine bookkeeping.
    void AttachComponent(Component* c);
    std::unique_ptr<GameObject> DetachChild(GameObject* child);
    void AdoptChild(std::unique_ptr<GameObject> child, int index = -1);
    void UpdateActiveInHierarchy(bool parentActive);
    std::unique_ptr<Component> TakeComponent(Component* c);
    void MarkDestroyedTree();
    void SetSceneNameTree(const std::string& scene);
    void SetLiveTree(bool live);
    /// True while the object is part of the engine's scene tree.
    bool isLive() const { return live_; }
    void CopyFrom(const GameObject& src);  // flags and transform, not children or components

  private:
    template <class T>
    void CollectInChildren(std::vector<T*>& out, bool includeInactive) const {
        if (includeInactive || activeInHierarchy_)
            for (const auto& c : components_)
                if (!c->IsDestroyed())
                    if (auto* t = ComponentCast<T>(c.get())) out.push_back(t);
        for (const auto& ch : children_) ch->CollectInChildren<T>(out, includeInactive);
    }

    size_t IndexOfChild(const GameObject* child) const;  // children_.size() when not a child

    Engine* engine_;
    GameObject* parent_ = nullptr;
    std::vector<std::unique_ptr<GameObject>> children_;
    // Place among the parent's children when last put there. Children taken away before it only lower the
    // real place, so the search for it starts here and runs down first.
    size_t siblingHint_ = 0;
    std::vector<std::unique_ptr<Component>> components_;
    bool activeSelf_ = true;
    bool activeInHierarchy_ = false;
    bool destroying_ = false;
    bool isTemplate_ = false;
    bool live_ = false;
    std::string sceneName_;
    friend class Engine;
};

}  // namespace zv
