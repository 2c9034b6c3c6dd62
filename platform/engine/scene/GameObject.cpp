/*
 * Keeps the scene tree, in which a node owns its children and components while parent_ is a plain
 * pointer back. DetachChild gives a child's ownership away and AdoptChild takes it, passing scene
 * name and live flag down the subtree. Changes of activity go to the engine's ActivateTree, and
 * only live objects wake components on attaching. Destroyed nodes can stay in the lists for a
 * while, so lookups by name skip them.
 */
#include "engine/scene/GameObject.h"

#include <algorithm>

#include "engine/core/Engine.h"
#include "engine/util/Log.h"

namespace zv {

GameObject::GameObject(Engine* engine, std::string n) : transform(this), engine_(engine) {
    name = std::move(n);
}

GameObject::~GameObject() {
    // Children and components go with us; their handles were invalidated by Destroy already.
    children_.clear();
    // Clearing by hand frees children before this object's own components; plain member
    // destruction would run the other way round.
    components_.clear();
}

void GameObject::SetActive(bool value) {
    if (activeSelf_ == value) return;
    activeSelf_ = value;
    if (isTemplate_ && value) isTemplate_ = false;  // a shown template is a plain object again
    // Objects being built outside the tree (Instantiate) or destroyed are not live.
    if (IsDestroyed() || !live_) return;
    // A root has no parent to hide it, so it counts as having an active one.
    engine_->ActivateTree(this, parent_ ? parent_->activeInHierarchy_ : true);
}

void GameObject::MakeTemplate() {
    SetActive(false);
    isTemplate_ = true;
}

void GameObject::SetParent(GameObject* newParent, bool worldPositionStays) {
    if (newParent == parent_) return;
    // IsChildOf is also true for the object itself, so this refuses both cases that would close a
    // loop and make walks up parent_ endless.
    if (newParent && newParent->IsChildOf(this)) {
        ZV_ERROR("scene", "cannot put \"%s\" under its own child \"%s\"", name.c_str(),
                 newParent->name.c_str());
        return;
    }
    // The world placement, when it is to be kept (a piece moved under a new parent as it is skips it).
    glm::vec3 worldPos(0.0f), worldScale(1.0f);
    glm::quat worldRot(1.0f, 0.0f, 0.0f, 0.0f);
    // Read before the move, because the world values depend on the parent.
    if (worldPositionStays) {
        worldPos = transform.Position();
        worldRot = transform.Rotation();
        worldScale = transform.LossyScale();
    }
    engine_->ReparentInternal(this, newParent);
    if (worldPositionStays) {
        transform.SetPosition(worldPos);
        transform.SetRotation(worldRot);
        glm::vec3 parentScale = newParent ? newParent->transform.LossyScale() : glm::vec3(1.0f);
        glm::vec3 s = worldScale;
        // World scale 6 under a parent of scale 2 gives local 3; an axis where the parent is 0
        // keeps the world value instead of dividing by zero.
        for (int i = 0; i < 3; ++i)
            s[i] = parentScale[i] != 0.0f ? worldScale[i] / parentScale[i] : worldScale[i];
        transform.SetLocalScale(s);
    } else {
        transform.MarkDirty();
    }
    // The new parent may be hidden where the old one was shown, or the reverse, so activity is
    // worked out again after the move.
    engine_->ActivateTree(this, newParent ? newParent->activeInHierarchy_ : true);
}

size_t GameObject::IndexOfChild(const GameObject* child) const {
    const size_t n = children_.size();
    if (n == 0) return n;
    const size_t start = std::min(child->siblingHint_, n - 1);
    // Runs from the hint down to 0: with hint 5 and two earlier siblings gone from a long list, it
    // tries 5, 4, then finds 3.
    for (size_t i = start + 1; i-- > 0;)
        if (children_[i].get() == child) return i;
    // A sibling inserted earlier pushes the child above its hint, so the rest is searched too.
    for (size_t i = start + 1; i < n; ++i)
        if (children_[i].get() == child) return i;
    return n;
}

int GameObject::SiblingIndex() const {
    if (!parent_) return 0;
    const size_t i = parent_->IndexOfChild(this);
    return i < parent_->children_.size() ? static_cast<int>(i) : 0;
}

void GameObject::SetSiblingIndex(int index) {
    if (!parent_) return;
    auto& list = parent_->children_;
    int from = SiblingIndex();
    index = std::clamp(index, 0, static_cast<int>(list.size()) - 1);
    auto moved = std::move(list[from]);
    list.erase(list.begin() + from);
    // The index counts places after the removal, so it is the final one: moving A to 2 in A B C D
    // gives B C A D.
    list.insert(list.begin() + index, std::move(moved));
    siblingHint_ = static_cast<size_t>(index);
}

// Takes the first child matching each part and never backtracks to a namesake. An empty path gives
// nullptr, and "a/" finds the same child as "a".
GameObject* GameObject::FindChild(std::string_view path) const {
    const GameObject* cur = this;
    while (!path.empty()) {
        size_t slash = path.find('/');
        std::string_view part = path.substr(0, slash);
        const GameObject* next = nullptr;
        for (const auto& c : cur->children_)
            if (!c->IsDestroyed() && c->name == part) {
                next = c.get();
                break;
            }
        if (!next) return nullptr;
        cur = next;
        if (slash == std::string_view::npos) break;
        path.remove_prefix(slash + 1);
    }
    return cur == this ? nullptr : const_cast<GameObject*>(cur);
}

GameObject* GameObject::FindDeep(std::string_view n) const {
    for (const auto& c : children_) {
        if (c->IsDestroyed()) continue;
        // A child's whole subtree is searched before its next sibling; a destroyed child hides its
        // subtree too.
        if (c->name == n) return c.get();
        if (GameObject* g = c->FindDeep(n)) return g;
    }
    return nullptr;
}

bool GameObject::IsChildOf(const GameObject* other) const {
    for (const GameObject* o = this; o; o = o->parent_)
        if (o == other) return true;
    return false;
}

void GameObject::AttachComponent(Component* c) {
    // Set before Awake, which may reach the transform or engine through the owner.
    c->owner_ = this;
    components_.emplace_back(c);
    if (activeInHierarchy_ && !IsDestroyed() && live_) {
        c->awoken_ = true;
        c->Awake();
        // Awake may have disabled or destroyed the component or hidden the object, so all three
        // are checked again before the engine is told.
        if (c->enabled_ && activeInHierarchy_ && !c->IsDestroyed())
            engine_->OnComponentActiveChanged(c, true);
    }
}

std::unique_ptr<GameObject> GameObject::DetachChild(GameObject* child) {
    const size_t i = IndexOfChild(child);
    if (i >= children_.size()) return nullptr;
    auto out = std::move(children_[i]);
    children_.erase(children_.begin() + static_cast<long>(i));
    out->parent_ = nullptr;
    transform.NoteLeftBelow();
    return out;
}

void GameObject::AdoptChild(std::unique_ptr<GameObject> child, int index) {
    child->parent_ = this;
    child->transform.MarkDirty();  // a new parent: a new world matrix
    child->SetSceneNameTree(sceneName_);
    child->SetLiveTree(live_);
    // With three children, -1, 3 and 7 all append at 3.
    if (index < 0 || index >= static_cast<int>(children_.size())) index = static_cast<int>(children_.size());
    // Must come before the insert, which moves from child and leaves it null.
    child->siblingHint_ = static_cast<size_t>(index);
    children_.insert(children_.begin() + index, std::move(child));
}

std::unique_ptr<Component> GameObject::TakeComponent(Component* c) {
    for (size_t i = 0; i < components_.size(); ++i)
        if (components_[i].get() == c) {
            auto out = std::move(components_[i]);
            components_.erase(components_.begin() + static_cast<long>(i));
            return out;
        }
    return nullptr;
}

// Frees nothing: the objects stay in their lists with handles invalidated.
void GameObject::MarkDestroyedTree() {
    for (auto& c : components_) c->MarkDestroyed();
    for (auto& ch : children_) ch->MarkDestroyedTree();
    InvalidateHandle();
}

void GameObject::SetLiveTree(bool live) {
    live_ = live;
    for (auto& ch : children_) ch->SetLiveTree(live);
}

void GameObject::SetSceneNameTree(const std::string& scene) {
    sceneName_ = scene;
    for (auto& ch : children_) ch->SetSceneNameTree(scene);
}

// Parent, scene name and live flag are left alone, and the copy of a template is not itself a
// template.
void GameObject::CopyFrom(const GameObject& src) {
    name = src.name;
    layer = src.layer;
    tag = src.tag;
    activeSelf_ = src.activeSelf_;
    isTemplate_ = false;
    transform.CopyLocalFrom(src.transform);
}

}  // namespace zv
