#pragma once
// A first-in first-out queue of at most N values in a fixed ring: pushing and popping never allocate.
#include <array>
#include <cassert>
#include <cstddef>

/// Ring-buffer queue of capacity N (oldest first).
template <typename T, size_t N>
class FixedQueue {
  public:
    /// Number of values held.
    size_t size() const { return count_; }
    /// True when nothing is held.
    bool empty() const { return count_ == 0; }
    /// True when N values are held.
    bool full() const { return count_ == N; }
    /// Most values the queue holds.
    static constexpr size_t capacity() { return N; }
    /// Drops every value.
    void clear() { head_ = count_ = 0; }
    /// Appends a value; when full, the oldest is dropped to make room.
    void push_back(const T& v) {
        if (count_ == N) pop_front();
        items_[(head_ + count_) % N] = v;
        ++count_;
    }
    /// The oldest value (the queue must not be empty).
    const T& front() const {
        assert(count_ > 0 && "front() of an empty FixedQueue");
        return items_[head_];
    }
    /// Drops the oldest value (nothing when empty).
    void pop_front() {
        if (count_ == 0) return;
        head_ = (head_ + 1) % N;
        --count_;
    }

  private:
    std::array<T, N> items_{};
    size_t head_ = 0, count_ = 0;
};
