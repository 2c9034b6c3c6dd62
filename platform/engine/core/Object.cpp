#include "engine/core/Object.h"

#include <new>

namespace zv {

namespace {

#if defined(__SANITIZE_ADDRESS__)
constexpr bool kPooled = false;  // the sanitizer watches every block itself
#else
constexpr bool kPooled = true;
#endif
constexpr std::size_t kGrain = 16;        // block sizes are rounded up to this
constexpr std::size_t kMaxPooled = 4096;  // larger objects go to the heap as they are

// Freed blocks by rounded size; never freed itself, so objects destroyed at exit still find it.
std::vector<void*>* FreeBlocks(std::size_t rounded) {
    static auto* buckets = new std::vector<std::vector<void*>>(kMaxPooled / kGrain + 1);
    return &(*buckets)[rounded / kGrain];
}

std::size_t Rounded(std::size_t n) {
    return (n + kGrain - 1) / kGrain * kGrain;
}

}  // namespace

void* Object::operator new(std::size_t n) {
    const std::size_t size = Rounded(n ? n : 1);
    if (!kPooled || size > kMaxPooled) return ::operator new(n);
    std::vector<void*>* free = FreeBlocks(size);
    if (free->empty()) return ::operator new(size);
    void* p = free->back();
    free->pop_back();
    return p;
}

void Object::operator delete(void* p, std::size_t n) noexcept {
    if (!p) return;
    const std::size_t size = Rounded(n ? n : 1);
    if (!kPooled || size > kMaxPooled) return ::operator delete(p);
    try {
        FreeBlocks(size)->push_back(p);
    } catch (const std::bad_alloc&) {
        ::operator delete(p);  // no room to keep it: back to the heap
    }
}

std::vector<HandleSlot> HandleTable::slots(1);  // slot 0 is never used: an empty Ref has index 0
std::vector<uint32_t> HandleTable::freeList;

uint32_t HandleTable::Acquire(Object* object, uint32_t& generation) {
    uint32_t index;
    if (!freeList.empty()) {
        index = freeList.back();
        freeList.pop_back();
    } else {
        index = static_cast<uint32_t>(slots.size());
        slots.push_back({});
    }
    slots[index].object = object;
    generation = slots[index].generation;
    return index;
}

void HandleTable::Release(uint32_t index) {
    if (index == 0 || index >= slots.size()) return;
    slots[index].object = nullptr;
    ++slots[index].generation;
    if (slots[index].generation == 0) slots[index].generation = 1;
    freeList.push_back(index);
}

size_t HandleTable::LiveCount() {
    return slots.size() - 1 - freeList.size();
}

Object::Object() {
    handleIndex_ = HandleTable::Acquire(this, handleGeneration_);
}

Object::Object(const Object& other) : name(other.name) {
    handleIndex_ = HandleTable::Acquire(this, handleGeneration_);
}

Object::~Object() {
    InvalidateHandle();
}

void Object::InvalidateHandle() {
    if (handleIndex_ != 0) {
        HandleTable::Release(handleIndex_);
        handleIndex_ = 0;
    }
    destroyed_ = true;
}

}  // namespace zv
