// The magnet on the shipped track for two minutes of game time: every pulled coin is counted exactly
// once, goes back to its segment, and no coin is ever left loose in the scene.
#include <gtest/gtest.h>

#include <map>

#include "core/Modules.h"
#include "engine/ui/Label.h"
#include "game/world/WorldFixture.h"
#include "hero/MagnetController.h"
#include "hero/MoveToMagnet.h"
#include "world/ItemInformation.h"

// Steps the shipped track at 60 frames a second and compares, for each coin, whether a pull runs
// now with whether one ran a frame earlier. A change to pulled counts as a pull, a change back as
// an arrival. At the end the arrivals must equal both the player's coin counter and the number in
// the on-screen label.
TEST(MagnetTrack, EveryPulledCoinCountsOnceAndGoesHome) {
    WorldFixture w;
    Modules.engine = &w.engine;
    zv::GameObject* text = w.engine.CreateObject("TextCoin");
    text->AddComponent<zv::Label>();
    Modules.textCoinPlay = text;
    w.hero->transform.SetPosition({0.0f, 1.0f, 0.0f});
    zv::GameObject* model = w.engine.CreateObject("Magnet", w.hero);
    model->transform.SetLocalPosition({0.0f, 1.0f, 0.0f});
    model->AddComponent<MagnetController>()->speedMove = 0.5f;
    Modules.useMagnet = true;
    w.track->ResetTerrain();
    Modules.statusGame = StatusGame::play;

    std::map<const ItemInformation*, bool> pulling;
    int arrivals = 0, pulls = 0;
    const int frames = 2 * 60 * 60;
    for (int f = 0; f < frames; ++f) {
        w.engine.Step(1.0f / 60.0f);
        // Inactive objects have to be searched as well: an arrived coin is switched off, so
        // skipping it would hide the end of its pull.
        for (zv::GameObject* root : w.engine.Roots())
            for (ItemInformation* item : root->GetComponentsInChildren<ItemInformation>(true)) {
                if (item->typeItem != TypeItems::coin) continue;
                // A coin seen for the first time gets an entry of false, so a pull already running
                // then still counts.
                bool& was = pulling[item];
                const bool now = MoveToMagnet::Pulling(item->gameObject()) != nullptr;
                if (now && !was) ++pulls;
                if (!now && was) {
                    ++arrivals;
                    ASSERT_NE(item->gameObject().Parent(), nullptr) << "a coin left loose after its pull";
                    EXPECT_FALSE(item->gameObject().activeSelf());
                }
                was = now;
            }
    }
    EXPECT_GT(pulls, 50);
    // Pulls and arrivals alternate for each coin, so the difference is the number still in flight:
    // 130 pulls and 127 arrivals leave 3.
    EXPECT_LE(pulls - arrivals, 40) << "only the coins in flight at the end are still pulled";
    EXPECT_EQ(Modules.coinPlayer, arrivals);
    EXPECT_EQ(text->GetComponent<zv::Label>()->text, std::to_string(arrivals));
    std::printf("magnet on the shipped track, 120 s: %d coins pulled, %d counted\n", pulls,
                Modules.coinPlayer);
}
