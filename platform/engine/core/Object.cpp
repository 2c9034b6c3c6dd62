#include "engine/core/Object.h"

namespace zv {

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
