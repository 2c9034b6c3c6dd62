#pragma once
// Counts heap allocations: a benchmark program includes this once (it replaces the global operator new
// and delete) and reads gAllocations around the work it measures. Our operator delete frees what our
// operator new took from malloc.
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
#include <atomic>
#include <cstdlib>
#include <new>

/// Heap allocations made through operator new since the program started.
inline std::atomic<long> gAllocations{0};

void* operator new(std::size_t n) {
    gAllocations.fetch_add(1, std::memory_order_relaxed);
    if (void* p = std::malloc(n ? n : 1)) return p;
    throw std::bad_alloc();
}
void operator delete(void* p) noexcept {
    std::free(p);
}
void operator delete(void* p, std::size_t) noexcept {
    std::free(p);
}
