#pragma once
// Base of everything a Ref<T> can point at: scene objects and components. Each live object owns a slot in
// a process-wide handle table; a slot's generation changes when the object is destroyed, so handles to it
// read as empty from then on. Main thread only.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace zv {

class Object;

/// A slot of the handle table.
struct HandleSlot {
    Object* object = nullptr;
    uint32_t generation = 1;
};

/// The handle table: index + generation identify a live object.
struct HandleTable {
    /// Gives a new object a slot; returns its index and writes its generation.
    static uint32_t Acquire(Object* object, uint32_t& generation);
    /// Marks the slot dead (handles read empty) and recycles it.
    static void Release(uint32_t index);
    /// The object at index if the generation still matches, else nullptr.
    static Object* Resolve(uint32_t index, uint32_t generation) {
        if (index >= slots.size()) return nullptr;
        const HandleSlot& s = slots[index];
        return s.generation == generation ? s.object : nullptr;
    }
    /// Number of live objects (for leak checks in tests).
    static size_t LiveCount();

    static std::vector<HandleSlot> slots;
    static std::vector<uint32_t> freeList;
};

/// Something with a name and a handle. Its memory comes from a pool of freed blocks by size: the scene
/// makes and drops the same kinds of objects and components all the time (track pieces, pulled coins,
/// timer panels), so once warm that takes no heap allocation. Main thread only.
class Object {
  public:
    /// A block for an object of n bytes, from the pool when one of that size was freed.
    static void* operator new(std::size_t n);
    /// Keeps the block for the next object of its size.
    static void operator delete(void* p, std::size_t n) noexcept;
    Object();
    Object(const Object& other);
    Object& operator=(const Object&) = delete;
    virtual ~Object();

    /// Object's name.
    std::string name;

    /// Index of this object's handle slot.
    uint32_t HandleIndex() const { return handleIndex_; }
    /// Generation of this object's handle slot.
    uint32_t HandleGeneration() const { return handleGeneration_; }
    /// True once Destroy was called (handles already read empty; memory freed at the end of the frame).
    bool IsDestroyed() const { return destroyed_; }

  protected:
    /// Invalidates every handle to this object now (memory stays until the owner frees it).
    void InvalidateHandle();
    bool destroyed_ = false;

  private:
    uint32_t handleIndex_ = 0;
    uint32_t handleGeneration_ = 0;
};

}  // namespace zv
