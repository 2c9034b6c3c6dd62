// Cost of writing the settings store: one flush after changing a few keys (what the game does when a
// profile value changes) and after changing many.
#include <benchmark/benchmark.h>

#include <stdlib.h>

#include <filesystem>
#include <string>

#include "engine/prefs/Prefs.h"

namespace {

std::string TempStore() {
    char tmpl[] = "/tmp/zv-bench-prefs-XXXXXX";
    if (!mkdtemp(tmpl)) return "";
    return std::string(tmpl) + "/prefs.db";
}

// Flush after changing state.range(0) keys of a 200-key profile.
void BM_FlushChangedKeys(benchmark::State& state) {
    std::string path = TempStore();
    {
        zv::Prefs prefs(path);
        for (int k = 0; k < 200; ++k)
            prefs.SetString("Save" + std::to_string(k), "value" + std::to_string(k));
        prefs.Flush();
        int round = 0;
        for (auto _ : state) {
            ++round;
            for (int k = 0; k < state.range(0); ++k) prefs.SetInt("Save" + std::to_string(k), round);
            benchmark::DoNotOptimize(prefs.Flush());
        }
    }
    std::filesystem::remove_all(std::filesystem::path(path).parent_path());
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_FlushChangedKeys)->Arg(1)->Arg(10)->Arg(200)->Unit(benchmark::kMicrosecond);

// Opening a 200-key store (start-up).
void BM_OpenStore(benchmark::State& state) {
    std::string path = TempStore();
    {
        zv::Prefs prefs(path);
        for (int k = 0; k < 200; ++k)
            prefs.SetString("Save" + std::to_string(k), "value" + std::to_string(k));
    }
    for (auto _ : state) {
        zv::Prefs prefs(path);
        benchmark::DoNotOptimize(prefs.Size());
    }
    std::filesystem::remove_all(std::filesystem::path(path).parent_path());
}
BENCHMARK(BM_OpenStore)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
