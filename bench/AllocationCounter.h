#pragma once
// Counts heap allocations: a benchmark program includes this once (it replaces the global operator new
// and delete) and reads gAllocations around the work it measures. Our operator delete frees what our
// operator new took from malloc. While a census is on, each allocation's call stack is also tallied in a
// fixed table (nothing allocated for it), so that a benchmark can list where its allocations come from.
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
#include <dlfcn.h>
#include <execinfo.h>

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <new>

/// Heap allocations made through operator new since the program started.
inline std::atomic<long> gAllocations{0};

namespace alloc_census {

constexpr int kDepth = 9;     // frames kept per stack
constexpr int kSites = 4096;  // distinct stacks kept; later new ones are counted as "other"

struct Site {
    void* frames[kDepth];
    int depth;
    long count;
};

inline std::atomic<bool> on{false};
inline std::atomic_flag lock = ATOMIC_FLAG_INIT;
inline Site sites[kSites];
inline long others = 0;
inline thread_local bool inside = false;

// Tallies the caller's stack (called from operator new while the census is on; never inlined, so that
// the two frames it skips are its own and operator new's).
[[gnu::noinline]] inline void Note() {
    if (inside) return;
    inside = true;
    void* frames[kDepth + 2];
    const int n = backtrace(frames, kDepth + 2);
    const int skip = n > 2 ? 2 : 0;  // Note and operator new
    uint64_t h = 1469598103934665603ull;
    for (int i = skip; i < n; ++i) h = (h ^ reinterpret_cast<uintptr_t>(frames[i])) * 1099511628211ull;
    while (lock.test_and_set(std::memory_order_acquire)) {
    }
    bool placed = false;
    for (int probe = 0; probe < 64 && !placed; ++probe) {
        Site& s = sites[(h + static_cast<uint64_t>(probe)) % kSites];
        if (s.count == 0) {
            s.depth = n - skip;
            std::copy(frames + skip, frames + n, s.frames);
            s.count = 1;
            placed = true;
        } else if (s.depth == n - skip && std::equal(frames + skip, frames + n, s.frames)) {
            ++s.count;
            placed = true;
        }
    }
    if (!placed) ++others;
    lock.clear(std::memory_order_release);
    inside = false;
}

/// Starts tallying stacks (clears an earlier tally).
inline void Start() {
    void* warm[2];
    inside = true;
    backtrace(warm, 2);  // the first call loads the unwinder, which allocates
    inside = false;
    for (Site& s : sites) s.count = 0;
    others = 0;
    on.store(true);
}

/// Stops tallying and prints the `top` commonest stacks to `out`, symbolised with addr2line.
inline void Report(FILE* out, int top, const char* title) {
    on.store(false);
    Site* order[kSites];
    int n = 0;
    long total = others;
    for (Site& s : sites)
        if (s.count > 0) {
            order[n++] = &s;
            total += s.count;
        }
    std::sort(order, order + n, [](const Site* a, const Site* b) { return a->count > b->count; });
    std::fprintf(out, "allocation census (%s): %ld allocations, %d stacks, %ld untallied\n", title, total, n,
                 others);
    for (int i = 0; i < n && i < top; ++i) {
        std::fprintf(out, "  %ld x\n", order[i]->count);
        for (int f = 0; f < order[i]->depth; ++f) {
            Dl_info info{};
            void* pc = static_cast<char*>(order[i]->frames[f]) - 1;  // inside the call, not after it
            if (!dladdr(pc, &info) || !info.dli_fname) {
                std::fprintf(out, "      %p\n", pc);
                continue;
            }
            char cmd[1024];
            std::snprintf(
                cmd, sizeof cmd, "addr2line -C -f -i -p -e '%s' %#lx 2>/dev/null", info.dli_fname,
                static_cast<unsigned long>(static_cast<char*>(pc) - static_cast<char*>(info.dli_fbase)));
            char line[1024];
            bool any = false;
            if (FILE* p = popen(cmd, "r")) {
                while (std::fgets(line, sizeof line, p)) {
                    std::fprintf(out, "      %s", line);
                    any = true;
                }
                pclose(p);
            }
            if (!any)
                std::fprintf(out, "      %s %s\n", info.dli_fname, info.dli_sname ? info.dli_sname : "?");
        }
    }
}

}  // namespace alloc_census

void* operator new(std::size_t n) {
    gAllocations.fetch_add(1, std::memory_order_relaxed);
    if (alloc_census::on.load(std::memory_order_relaxed)) alloc_census::Note();
    if (void* p = std::malloc(n ? n : 1)) return p;
    throw std::bad_alloc();
}
void operator delete(void* p) noexcept {
    std::free(p);
}
void operator delete(void* p, std::size_t) noexcept {
    std::free(p);
}
