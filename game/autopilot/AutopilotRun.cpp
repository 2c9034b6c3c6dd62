/*
 * Drives a whole game session in a loop of fixed 1/60 s frames and reports how the pilot fared.
 * Play attaches the pilot components, starts the game, steps the engine until the asked game time
 * has passed, then prints from the pilot's stats, its shopper and the shared Modules state. The
 * speed meter has to bracket the engine step, since its closing call books the time under the kind
 * its opening call chose.
 */
#include "autopilot/AutopilotRun.h"
#include "autopilot/AutopilotGoals.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>

#include "core/Modules.h"
#include "engine/scene/GameObject.h"
#include "progress/SaveLoadData.h"

#include "autopilot/Autopilot.h"
#include "autopilot/AutopilotOnline.h"
#include "autopilot/AutopilotSceneSpeed.h"
#include "engine/core/Engine.h"
#include "scene/GameScenes.h"

// The object is kept over scene loads, so the stats gathered by its component last for the whole
// session.
Autopilot* AutopilotRun::Attach(zv::Engine& engine) {
    zv::GameObject* o = engine.CreateObject("Autopilot");
    engine.DontDestroyOnLoad(o);
    return o->AddComponent<Autopilot>();
}

// The stats are copied because the run under way is appended before the median is taken, and the
// pilot's own list must stay as it was. With finished runs of 40 s and 60 s and 10 s under way,
// the line says runs=3 and cut_off=1.
std::string AutopilotRun::Summary(const Autopilot& pilot, double simSpeed) {
    char line[256];
    AutopilotStats all = pilot.stats;
    const float cutOff = pilot.CurrentRunSeconds();
    const bool hasCutOff = cutOff > 0.0f;
    // Taken before the append, so a run that was merely interrupted cannot pass for the worst; it
    // stands in only when no run has finished.
    const float worst = all.runSeconds.empty() ? cutOff : all.Worst();
    if (hasCutOff) all.runSeconds.push_back(cutOff);
    std::snprintf(line, sizeof line,
                  "autoplay: runs=%zu median_run_s=%.1f worst_run_s=%.1f cut_off=%d sim_speed=%.0f",
                  all.runSeconds.size(), static_cast<double>(all.Median()), static_cast<double>(worst),
                  hasCutOff ? 1 : 0, simSpeed);
    return line;
}

int AutopilotRun::Play(zv::Engine& engine, const AutopilotRunOptions& options) {
    Autopilot* pilot = AutopilotRun::Attach(engine);
    pilot->skill = std::clamp(options.skill, 0.0f, 1.0f);
    pilot->spend = options.spend;
    AutopilotOnline* online = options.online ? AutopilotOnline::Attach(engine) : nullptr;
    StartGame(engine, options.contentDir);
    const auto wallStart = std::chrono::steady_clock::now();
    constexpr float kFrame = 1.0f / 60.0f;
    long frame = 0;
    double playWall = -1.0, playGame = 0.0;  // when the first run began: the speed after start-up
    AutopilotSceneSpeed sceneSpeed;
    const bool trace = std::getenv("ZV_TRACE") != nullptr;  // read once: the loop runs unthrottled
    while (engine.time.time < options.seconds) {
        sceneSpeed.Begin();
        engine.Step(kFrame);
        sceneSpeed.End(kFrame);
        // Checked after a step and latched once playWall is no longer negative, so later runs do
        // not move the mark.
        if (playWall < 0.0 && Modules.statusGame == StatusGame::play) {
            playWall = std::chrono::duration<double>(std::chrono::steady_clock::now() - wallStart).count();
            playGame = engine.time.time;
        }
        // The frame count grows only while tracing; 300 frames of 1/60 s make the 5 s between
        // lines.
        if (trace && ++frame % 300 == 0) {
            zv::GameObject* h = Modules.mainCharacter.Get();
            glm::vec3 p = h ? h->transform.Position() : glm::vec3(0);
            std::printf(
                "t=%.0f scene=%s status=%d score=%.0f speed=%.2f guide=%s step=%d hero=(%.1f,%.1f,%.1f) "
                "dist=%d keys=%d\n",
                engine.time.time, engine.ActiveScene().c_str(), (int)Modules.statusGame, Modules.scorePlayer,
                Modules.speedGame, Modules.gameGuide.c_str(), Modules.stepGuide, p.x, p.y, p.z,
                Modules.distanceEnemy, Modules.totalKey);
        }
    }
    const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - wallStart).count();
    const double simSpeed = wall > 0.0 ? engine.time.time / wall : 0.0;
    const AutopilotStats& s = pilot->stats;
    // Leaves out the start-up: with 300 game seconds in 10 wall seconds and the first run at game
    // second 5 and wall second 4, simSpeed is 30 while this gives 295 / 6, about 49. It stays 0
    // when no run began.
    const double steady =
        playWall >= 0.0 && wall > playWall ? (engine.time.time - playGame) / (wall - playWall) : 0.0;
    if (options.printDetails)
        std::printf(
            "autoplay details: crash_front=%d crash_side=%d caught=%d fell_out=%d other=%d save_mes=%d "
            "declined=%d purchases=%d boxes_opened=%d unfinished_run_s=%.1f start_up_wall_s=%.2f "
            "sim_speed_after_start_up=%.0f balloon_flights=%d bonus_roads=%d prize_boxes=%d%s "
            "missions_done=%d challenges_done=%d\n",
            s.crashFront, s.crashSide, s.caught, s.fellOut, s.otherEnds, s.saveMes, s.declined,
            pilot->shopper.purchases, pilot->shopper.boxesOpened,
            static_cast<double>(pilot->CurrentRunSeconds()), playWall, steady, s.balloonFlights, s.bonusRoads,
            s.prizeBoxes, sceneSpeed.Line().c_str(), AutopilotGoals::MissionsDone(),
            AutopilotGoals::ChallengesDone());
    if (options.printDetails) {
        // Position k names the TypeItems value k, the index used for pickedUp, so the names must
        // follow the enum's order and the loop bound must match the table.
        static const char* kNames[20] = {
            "coin",       "key",          "sneaker",   "magnet",     "jetpack",     "trampoline", "xpoint",
            "hoverboard", "scoreBooster", "headStart", "mysteryBox", "hoverbike",   "balloon",    "missions",
            "challenge",  "nextGate",     "roadBonus", "boxBonus",   "startTunner", "endTunner"};
        std::printf("autoplay pickups:");
        for (int k = 0; k < 20; ++k) std::printf(" %s=%d", kNames[k], s.pickedUp[k]);
        std::printf("\n");
        // Every coin touched or pulled in must show on the run counters.
        const long collected = s.pickedUp[static_cast<int>(TypeItems::coin)] + s.coinsPulledIn;
        // The coins of a run still under way are not in the finished total yet, so the live
        // counter is added only then.
        const long counted =
            s.coinsOfFinishedRuns + (pilot->CurrentRunSeconds() > 0.0f ? Modules.coinPlayer : 0);
        const AutopilotShopper& shop = pilot->shopper;
        std::printf(
            "autoplay purchases: purchases=%d boxes_opened=%d settings_changed=%d coins_spent=%ld "
            "prices_charged=%ld wrong_charges=%d coins_now=%d\n",
            shop.purchases, shop.boxesOpened, shop.settingsChanged, shop.coinsSpent, shop.pricesCharged,
            shop.wrongCharges, Modules.totalCoin);
        // The wallet's ledger: what it held, what runs banked and boxes paid, what was spent; the rest is
        // the other rewards (the first-run bonus, missions). The saved profile must hold the wallet.
        const long banked = s.coinsOfFinishedRuns;
        // The other rewards are what the ledger cannot explain: starting at 100, banking 500, 50
        // from boxes and 300 spent gives 350, so an end of 400 leaves 50.
        std::printf(
            "autoplay wallet: coins_start=%ld banked=%ld box_coins=%ld spent=%ld coins_end=%d "
            "other_rewards=%ld saved_coins=%s\n",
            shop.coinsAtStart, banked, shop.boxCoins, shop.coinsSpent, Modules.totalCoin,
            Modules.totalCoin - (shop.coinsAtStart + banked + shop.boxCoins - shop.coinsSpent),
            SaveLoadData::LoadData("SaveCoin", true).c_str());
        std::printf("autoplay coins: counted=%ld collected=%ld (touched %d, pulled in %d)\n", counted,
                    collected, s.pickedUp[static_cast<int>(TypeItems::coin)], s.coinsPulledIn);
    }
    std::printf("%s\n", Summary(*pilot, simSpeed).c_str());
    if (online) std::printf("%s\n", online->Summary().c_str());
    std::fflush(stdout);
    return 0;
}
