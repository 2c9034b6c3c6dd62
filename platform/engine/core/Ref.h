#pragma once
// Ref<T>: a generation-checked, non-owning handle to a scene object or component. It reads as empty once
// the object is destroyed. Never keep a raw pointer across frames; keep a Ref.
#include <type_traits>

#include "engine/core/Object.h"

namespace zv {

/// Untyped part of a handle; what Instantiate remaps.
struct RefBase {
    uint32_t index = 0;
    uint32_t generation = 0;
    /// The object, or nullptr if empty or destroyed.
    Object* GetObject() const { return HandleTable::Resolve(index, generation); }
};

/// Typed handle.
template <class T>
class Ref : public RefBase {
  public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    /// Handle to an object (nullptr gives an empty handle).
    Ref(T* object) {
        if (object && !object->IsDestroyed()) {
            index = object->HandleIndex();
            generation = object->HandleGeneration();
        }
    }
    /// Converts from a handle of a derived type.
    template <class U, class = std::enable_if_t<std::is_base_of_v<T, U> && !std::is_same_v<T, U>>>
    Ref(const Ref<U>& other) {
        index = other.index;
        generation = other.generation;
    }

    /// The object, or nullptr.
    T* Get() const { return static_cast<T*>(GetObject()); }
    T* operator->() const { return Get(); }
    T& operator*() const { return *Get(); }
    explicit operator bool() const { return GetObject() != nullptr; }
    bool operator==(const Ref& other) const { return Get() == other.Get(); }
    bool operator==(std::nullptr_t) const { return Get() == nullptr; }
    bool operator==(const T* other) const { return Get() == other; }
    /// Clears the handle.
    void Reset() { index = 0, generation = 0; }
};

}  // namespace zv
