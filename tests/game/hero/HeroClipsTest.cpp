// The hero clips we ship: one for every slot, loading cleanly, moving only parts every character has, and
// the clip-start rules on a real clip player.
#include "HeroFixture.h"

#include "engine/anim/ClipPlayer.h"
#include "hero/HeroAttach.h"
#include "hero/HeroContent.h"

namespace {

// Checks the shipped clips against a built character, then drives the fixture's hero through moves
// and power-ups and reads what its clip player does. Two values have to be kept apart: typeAniRun
// is the running variant, which changes at once, and mesAniRunNow is the kind of the clip last
// started, which may be a one-shot such as a landing. The return from a one-shot to running
// happens only as the engine steps.
TEST(HeroClips, EverySlotHasAClipOnEveryPart) {
    zv::ClipLibrary lib;
    lib.LoadDirectory(std::string(ZV_CONTENT_DIR) + "/clips");
    zv::Engine engine;
    auto hero = HeroContent::LoadHero(ZV_CONTENT_DIR, "004");
    ASSERT_TRUE(hero);
    zv::GameObject* root = zv::ModelLoader::Build(engine, hero->model);
    for (const auto& name : HeroClips::Conventional("hero_").AllNames()) {
        auto clip = lib.Find(name);
        ASSERT_TRUE(clip) << name;
        EXPECT_GT(clip->length, 0.1f) << name;
        // The lookup does not match the root itself, so a track must name a part below it.
        for (const auto& track : clip->tracks)
            EXPECT_NE(HeroAttach::GetChildGameObject(*root, track.path), nullptr)
                << name << " " << track.path;
    }
}

using HeroAnimation = HeroFixture;

TEST_F(HeroAnimation, MissingClipKeepsTheRecordedKind) {
    hero->aniDownNormal = {"hero_noSuchClip"};
    hero->MoveDown(true);
    // The roll takes effect although its clip is missing: the movement does not depend on the
    // animation, and the recorded kind changes only when a clip starts.
    EXPECT_TRUE(hero->isDown);
    EXPECT_EQ(hero->mesAniRunNow, TypeAniRun::runNormal);
    // Without a clip player nothing plays either.
    hero->aniHero.Reset();
    hero->MoveUp(true);
    EXPECT_EQ(hero->statusHero, StatusHero::jump) << "the jump still happens";
    EXPECT_EQ(hero->mesAniRunNow, TypeAniRun::runNormal);
}

TEST_F(HeroAnimation, RunningSpeedIsCapped) {
    const zv::ClipState* s = hero->aniHero->GetState("hero_runNormal");
    EXPECT_TRUE(hero->aniHero->IsPlaying("hero_runNormal"));
    EXPECT_FLOAT_EQ(s->speed, 1.75f);
    EXPECT_EQ(s->wrapMode, zv::WrapMode::Loop);
}

TEST_F(HeroAnimation, BonusEntryClipReturnsToRunning) {
    hero->SetAniAddBonus();
    EXPECT_EQ(hero->mesAniRunNow, TypeAniRun::runBonus);
    // The limit of 100 steps turns a return that never comes into a failure instead of an endless
    // loop.
    ASSERT_TRUE(StepUntil([&] { return hero->mesAniRunNow == TypeAniRun::runNormal; }, 100));
    EXPECT_TRUE(hero->aniHero->IsPlaying("hero_runNormal"));
}

TEST_F(HeroAnimation, TrampolineStartIsNotFollowedByARunReturn) {
    Modules.useJumper = true;
    hero->SetAniAddJumper();
    EXPECT_EQ(hero->mesAniRunNow, TypeAniRun::runJumper);
    Steps(100);
    EXPECT_FALSE(hero->aniHero->IsPlaying()) << "the one-shot start stays stopped";
    EXPECT_EQ(hero->mesAniRunNow, TypeAniRun::runJumper);
    hero->MoveLeft(true);
    EXPECT_EQ(hero->mesAniRunNow, TypeAniRun::runJumper) << "no side step on the trampoline";
}

TEST_F(HeroAnimation, VariantRoutinesPlayTheNewRunningClip) {
    Modules.useMagnet = true;
    hero->SetAniAddMagnet();
    EXPECT_EQ(hero->typeAniRun, TypeAniRun::runMagnet);
    EXPECT_TRUE(hero->aniHero->IsPlaying("hero_runMagnet"));
    hero->SetAniAddRocket();
    EXPECT_EQ(hero->typeAniRun, TypeAniRun::runRocketMagnet);
    // useMagnet is still true here, so the result follows from the current variant and not from
    // the flag.
    hero->SetAniRemoveMagnet();
    EXPECT_EQ(hero->typeAniRun, TypeAniRun::runRocket);
    Modules.useMagnet = false;
    Modules.useSkis = true;
    // The flags are set first because the end of the flight reads them: skis on and magnet off
    // give runSkis. The variant is already that while the fallRocket clip still plays.
    hero->SetAniRemoveJumperRocketCable();
    EXPECT_EQ(hero->mesAniRunNow, TypeAniRun::fallRocket);
    EXPECT_EQ(hero->typeAniRun, TypeAniRun::runSkis);
    hero->SetAniRemoveSkis();
    EXPECT_EQ(hero->typeAniRun, TypeAniRun::runNormal);
}

TEST_F(HeroAnimation, CallSkisPlaysTheSummonThenRides) {
    Modules.useSkis = true;
    hero->addMoreMove = 3;  // a queued jump waits: the summon's end does not run the queue
    hero->SetAniCallSkis();
    // The variant is runSkis from the first moment, so the end of the summon clip knows which
    // running clip to play.
    EXPECT_EQ(hero->typeAniRun, TypeAniRun::runSkis);
    EXPECT_EQ(hero->mesAniRunNow, TypeAniRun::callSkis);
    ASSERT_TRUE(StepUntil([&] { return hero->mesAniRunNow == TypeAniRun::runSkis; }, 100));
    EXPECT_EQ(hero->addMoreMove, 3);
    EXPECT_EQ(hero->statusHero, StatusHero::run);
}

}  // namespace
