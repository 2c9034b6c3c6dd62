// The saved profile on a real SQLite file: the start-up load of a full profile (with and without
// opening the file), and one coin save (a scrambled write and a flushed transaction).
#include <benchmark/benchmark.h>

#include <unistd.h>
#include <cstdio>
#include <memory>
#include <string>

#include "core/LoadDataGame.h"
#include "core/Modules.h"
#include "engine/core/Engine.h"
#include "engine/prefs/Prefs.h"
#include "fakes/FakeDevice.h"
#include "progress/SaveLoadData.h"

namespace {

// Puts the process id in the name, so two benchmark processes running at once work on different
// files. Within one process the path is the same for every call, so the benchmarks here take turns
// on a single file.
std::string ProfilePath() {
    return "/tmp/zv_bench_profile_" + std::to_string(getpid()) + ".db";
}

// Resets the global Modules before setting its pointers, because the reset would wipe them. What
// it points at belongs to the caller, so it has to be called again whenever a new engine takes
// over.
void Wire(zv::Engine& engine, zv::FakeDevice& device) {
    Modules = {};
    Modules.engine = &engine;
    Modules.device = &device;
    SaveLoadData::SetStore(nullptr);
    SaveLoadData::ResetKey();
}

// Writes a profile with every key filled, as after a long time of play.
void WriteFullProfile(const std::string& path, zv::FakeDevice& device) {
    // Each benchmark and repetition reuses the path, so a file left by an earlier one is dropped
    // first.
    std::remove(path.c_str());
    // This engine lives only as long as the function. Callers open their own on the same path and
    // call Wire again before they load, since Modules.engine still refers to this one on return.
    zv::Engine engine;
    engine.SetPrefsPath(path);
    Wire(engine, device);
    LoadDataGame::LoadAll();
    // Set after LoadAll, so nothing it loads can replace these values. BM_LoadDataSave checks for
    // the coin total 98765, so change both together.
    Modules.totalScore = 1234567.0f, Modules.totalCoin = 98765, Modules.totalKey = 321,
    Modules.totalSkis = 44;
    Modules.totalHeadStart = 7, Modules.totalScoreBooster = 5;
    Modules.levelUpgradePower = Modules.levelUpgradeMagnet = Modules.levelUpgradeRocket = 6;
    Modules.levelUpgradeXPoint = Modules.levelUpgradeCable = Modules.levelUpgradeSkis = 10;
    Modules.codeHeroUse = "005", Modules.codeSkisUse = "008";
    Modules.listHeroUnlock = {"001", "002", "003", "004", "005", "006", "007"};
    Modules.listSkisUnlock = {"001", "002", "003", "004", "005", "006", "007", "008", "009", "010"};
    Modules.indexTypeTerrain = 2, Modules.indexRunTerrain = 17, Modules.pointRunTerrain = -153.25f;
    Modules.pointHeroTerrain = 2.5f;
    Modules.listCodeTerrain = "A01;A02;A07;B03;B04;B09;C01;C02;C05;C06;C08;C11;A03;A04";
    std::string missions;
    // Joins twenty entries with semicolons, none before the first: i = 0 gives "0-0-2-500" and i =
    // 3 gives ";3-111-2-500".
    for (int i = 0; i < 20; ++i)
        missions += (i ? ";" : "") + std::to_string(i) + "-" + std::to_string(i * 37) + "-2-500";
    Modules.dataMissionsUse = Modules.dataMissionsOld = missions;
    Modules.dataChallengeUse = Modules.dataChallengeOld = "ZORVANE;RUN;0;3;1000";
    Modules.namePlayOnline = "Runner42", Modules.nameRoomOnline = "Room7";
    Modules.bonusFirst = 1, Modules.bonusWin = 3, Modules.totalWin = 27, Modules.gameGuide = "NO";
    Modules.bonusFacebook = "Yes", Modules.clickRate = 1;
    // The assignments above only fill Modules; these calls store the values. A new profile field
    // needs both a value above and its save call here, or the load benchmarks run without it.
    Modules.SaveScore(), Modules.SaveCoin(), Modules.SaveKey(), Modules.SaveSkis(), Modules.SaveHeadStart();
    Modules.SaveScoreBooster(), Modules.SaveBodyHero(), Modules.SaveSkisHero(), Modules.SaveLevelRocket();
    Modules.SaveLevelPower(), Modules.SaveLevelMagnet(), Modules.SaveLevelXPoint(), Modules.SaveLevelCable();
    Modules.SaveLevelSkis(), Modules.SaveListHeroUnlock(), Modules.SaveListSkisUnlock(),
        Modules.SaveCheckLanguage();
    Modules.SaveRateGame(), Modules.SaveCheckInviteFB(), Modules.SaveGameGuide(), Modules.SaveDataMissions();
    Modules.SaveDataChallenge(), Modules.SaveDataMissionsOld(), Modules.SaveDataChallengeOld();
    Modules.SaveNetworkNamePlay(), Modules.SaveNetworkNameRoom(), Modules.SaveBonusWinFirst();
    Modules.SaveBonusFacebook(), Modules.SaveIndexTypeTerrain(), Modules.SaveIndexRunTerrain();
    Modules.SavePointRunTerrain(), Modules.SavePointHeroTerrain(), Modules.SaveCodeRunTerrain();
    Modules.SaveSettingValue();
}

void BM_LoadDataSave(benchmark::State& state) {
    zv::FakeDevice device;
    const std::string path = ProfilePath();
    WriteFullProfile(path, device);
    zv::Engine engine;
    engine.SetPrefsPath(path);
    for (auto _ : state) {
        // Inside the timed loop on purpose: it clears what the previous pass loaded, and the coin
        // total WriteFullProfile left behind, so the check after the loop sees only what
        // LoadDataSave read.
        Wire(engine, device);
        Modules.LoadDataSave();
        benchmark::DoNotOptimize(Modules.totalCoin);
    }
    if (Modules.totalCoin != 98765) state.SkipWithError("profile did not load");
    std::remove(path.c_str());
}

void BM_OpenFileAndLoadDataSave(benchmark::State& state) {
    zv::FakeDevice device;
    const std::string path = ProfilePath();
    WriteFullProfile(path, device);
    for (auto _ : state) {
        // Built anew on each pass, so the figure includes constructing and destroying the engine
        // as well as opening the file.
        zv::Engine engine;
        engine.SetPrefsPath(path);
        Wire(engine, device);
        Modules.LoadDataSave();
        benchmark::DoNotOptimize(Modules.totalCoin);
        // Drops the pointer to this pass's engine before the engine is destroyed at the closing
        // brace.
        Modules = {};
    }
    std::remove(path.c_str());
}

void BM_SaveCoin(benchmark::State& state) {
    zv::FakeDevice device;
    const std::string path = ProfilePath();
    WriteFullProfile(path, device);
    zv::Engine engine;
    engine.SetPrefsPath(path);
    Wire(engine, device);
    Modules.LoadDataSave();
    for (auto _ : state) {
        // Changes the value before each save, so no pass stores the number already there: the
        // first writes 98766, the next 98767.
        ++Modules.totalCoin;
        Modules.SaveCoin();
    }
    std::remove(path.c_str());
}

}  // namespace

// Each of the nine repetitions calls the function afresh, rewriting the profile outside the timed
// loop; only the aggregates over them are printed.
BENCHMARK(BM_LoadDataSave)->Unit(benchmark::kMicrosecond)->Repetitions(9)->ReportAggregatesOnly(true);
BENCHMARK(BM_OpenFileAndLoadDataSave)
    ->Unit(benchmark::kMicrosecond)
    ->Repetitions(9)
    ->ReportAggregatesOnly(true);
BENCHMARK(BM_SaveCoin)->Unit(benchmark::kMicrosecond)->Repetitions(9)->ReportAggregatesOnly(true);
BENCHMARK_MAIN();
