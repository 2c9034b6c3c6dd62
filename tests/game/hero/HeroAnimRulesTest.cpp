// Clip speeds, clip choice by variant and the variant transitions of the hero.
#include <gtest/gtest.h>

#include "hero/HeroAnimRules.h"

namespace {
using K = TypeAniRun;

// Compares the hero's animation rules with tables of expected results, without an engine or a
// hero. A running variant and a set of clip names go in; a choice of clip, kind, loop flag and
// speed class comes out, or an empty choice for which Has() is false. The speed class is then
// turned into a playback speed from the template's base speed. Further functions map one variant
// to the next when a power-up starts or ends.
TEST(HeroAnimRules, SpeedClassesAtDefaultBaseSpeed) {
    struct Row {
        SpeedClass c;
        float speed;
    };
    const Row rows[] = {{SpeedClass::running, 1.75f},    {SpeedClass::idle, 1.0f},
                        {SpeedClass::oneShot, 3.0f},     {SpeedClass::sideStep, 2.25f},
                        {SpeedClass::jump, 5.25f},       {SpeedClass::sneakerJump, 6.0f},
                        {SpeedClass::balloonRide, 1.75f}};
    for (const auto& r : rows)
        EXPECT_FLOAT_EQ(HeroAnimRules::Speed(3.0f, HeroAnimRules::Args(r.c, 0.0f, 1.75f)), r.speed)
            << static_cast<int>(r.c);
    // A slow template runs below the cap; moreSpeedAni adds before the cap.
    EXPECT_FLOAT_EQ(HeroAnimRules::Speed(1.0f, HeroAnimRules::Args(SpeedClass::running, 0.5f, 1.75f)), 1.5f);
    // Here 1.5 + 0.5 = 2.0 is held at the cap of 1.75, while 1.0 + 0.5 = 1.5 above stays under it.
    // The cap is for running: in the table a base of 3 still gives side steps 2.25 and jumps 5.25.
    EXPECT_FLOAT_EQ(HeroAnimRules::Speed(1.5f, HeroAnimRules::Args(SpeedClass::running, 0.5f, 1.75f)), 1.75f);
}

TEST(HeroAnimRules, JumpClipsBySneakersAndVariant) {
    const HeroClips c = HeroClips::Conventional("h_");
    struct Row {
        K v;
        bool power;
        K kind;
        bool loop;
        SpeedClass s;
    };
    // Sneakers make the jump loop at the faster sneakerJump speed only on foot, with or without
    // the magnet. On skis they choose another clip, but it plays once at the ordinary jump speed.
    const Row rows[] = {
        {K::runNormal, false, K::jumpNormal, false, SpeedClass::jump},
        {K::runNormal, true, K::jumpPower, true, SpeedClass::sneakerJump},
        {K::runMagnet, false, K::jumpMagnet, false, SpeedClass::jump},
        {K::runMagnet, true, K::jumpMagnetPower, true, SpeedClass::sneakerJump},
        {K::runSkis, true, K::jumpSkisPower, false, SpeedClass::jump},
        {K::runSkisMagnet, true, K::jumpSkisMagnetPower, false, SpeedClass::jump},
        {K::runSkisMagnet, false, K::jumpSkisMagnet, false, SpeedClass::jump},
    };
    for (const auto& r : rows) {
        const ClipChoice ch = HeroAnimRules::Jump(c, r.v, r.power);
        // Stops at an empty choice, whose kind, loop and speed would say nothing useful.
        ASSERT_TRUE(ch.Has());
        EXPECT_EQ(ch.kind, r.kind) << HeroAnimRules::KindName(r.kind);
        EXPECT_EQ(ch.loop, r.loop) << HeroAnimRules::KindName(r.kind);
        EXPECT_EQ(ch.speed, r.s) << HeroAnimRules::KindName(r.kind);
    }
    // Flight variants have no jump, roll or fall clip.
    EXPECT_FALSE(HeroAnimRules::Jump(c, K::runRocket, false).Has());
    EXPECT_FALSE(HeroAnimRules::Down(c, K::runJumper).Has());
    EXPECT_FALSE(HeroAnimRules::Side(c, K::runJumper, true).Has());
    EXPECT_FALSE(HeroAnimRules::Fall(c, K::runCable).Has());
}

TEST(HeroAnimRules, SideStepsAndFlightEnds) {
    const HeroClips c = HeroClips::Conventional("h_");
    EXPECT_EQ(HeroAnimRules::Side(c, K::runRocket, true).kind, K::moveRocketLeft);
    EXPECT_EQ((*HeroAnimRules::Side(c, K::runRocket, true).slot)[0], "h_leftRocket");
    EXPECT_EQ(HeroAnimRules::Side(c, K::runCableMagnet, false).kind, K::moveCableMagnetRight);
    EXPECT_EQ(HeroAnimRules::Side(c, K::runNormal, false).speed, SpeedClass::sideStep);
    // Landing has one clip for each kind of flight, so the magnet variant of the rocket ends with
    // the same fallRocket as the plain one.
    EXPECT_EQ(HeroAnimRules::EndFlight(c, K::runRocketMagnet).kind, K::fallRocket);
    EXPECT_EQ(HeroAnimRules::EndFlight(c, K::runJumper).kind, K::fallJumper);
    // Ending a flight while on foot gives an empty choice, so a call at the wrong moment starts no
    // landing clip.
    EXPECT_FALSE(HeroAnimRules::EndFlight(c, K::runNormal).Has());
    // Works on a copy because c is const. A variant that normally has a fall clip must also give
    // an empty choice when its list of names is empty.
    HeroClips noFalls = c;
    noFalls.aniFallNormal.clear();
    EXPECT_FALSE(HeroAnimRules::Fall(noFalls, K::runNormal).Has());
    EXPECT_EQ(HeroAnimRules::Run(c, K::runJumper).loop, true);
    EXPECT_FALSE(HeroAnimRules::Run(c, K::runBonus).Has());
}

TEST(HeroAnimRules, VariantTransitions) {
    // The transitions share the signature K to K, so a row can hold the function itself. Where a
    // power-up does not combine with the variant, as the magnet on the jumper or skis on the
    // rocket, the input comes back unchanged.
    struct Row {
        const char* name;
        K from;
        K (*f)(K);
        K to;
    };
    const Row rows[] = {
        {"magnet on normal", K::runNormal, HeroAnimRules::AddMagnet, K::runMagnet},
        {"magnet on skis", K::runSkis, HeroAnimRules::AddMagnet, K::runSkisMagnet},
        {"magnet on rocket", K::runRocket, HeroAnimRules::AddMagnet, K::runRocketMagnet},
        {"magnet on cable", K::runCable, HeroAnimRules::AddMagnet, K::runCableMagnet},
        {"magnet on jumper unchanged", K::runJumper, HeroAnimRules::AddMagnet, K::runJumper},
        {"magnet off skis", K::runSkisMagnet, HeroAnimRules::RemoveMagnet, K::runSkis},
        {"magnet off rocket", K::runRocketMagnet, HeroAnimRules::RemoveMagnet, K::runRocket},
        {"call skis normal", K::runNormal, HeroAnimRules::CallSkis, K::runSkis},
        {"call skis magnet", K::runMagnet, HeroAnimRules::CallSkis, K::runSkisMagnet},
        {"call skis rocket unchanged", K::runRocket, HeroAnimRules::CallSkis, K::runRocket},
        {"skis lost", K::runSkis, HeroAnimRules::RemoveSkis, K::runNormal},
        {"skis lost with magnet", K::runSkisMagnet, HeroAnimRules::RemoveSkis, K::runMagnet},
    };
    for (const auto& r : rows) EXPECT_EQ(r.f(r.from), r.to) << r.name;
    // The rocket and the cable replace whatever variant was running, so these take only whether
    // the magnet is on.
    EXPECT_EQ(HeroAnimRules::AddRocket(true), K::runRocketMagnet);
    EXPECT_EQ(HeroAnimRules::AddCable(false), K::runCable);
    // The arguments are skis first, then magnet; the two mixed cases below give different variants
    // and would catch a swap.
    EXPECT_EQ(HeroAnimRules::AfterFall(true, true), K::runSkisMagnet);
    EXPECT_EQ(HeroAnimRules::AfterFall(true, false), K::runSkis);
    EXPECT_EQ(HeroAnimRules::AfterFall(false, true), K::runMagnet);
    EXPECT_EQ(HeroAnimRules::AfterFall(false, false), K::runNormal);
}

TEST(HeroAnimRules, KindPredicates) {
    EXPECT_TRUE(HeroAnimRules::IsRunKind(K::runJumper));
    // Despite its name runBonus does not count as a run kind, which agrees with Run giving no clip
    // for it.
    EXPECT_FALSE(HeroAnimRules::IsRunKind(K::runBonus));
    EXPECT_FALSE(HeroAnimRules::IsRunKind(K::idleMenu));
    EXPECT_TRUE(HeroAnimRules::IsJumpKind(K::jumpSkisMagnetPower));
    // Falls are left out of the jump kinds and only accepted by the wider jump-or-fall test; side
    // steps belong to neither.
    EXPECT_FALSE(HeroAnimRules::IsJumpKind(K::fallNormal));
    EXPECT_TRUE(HeroAnimRules::IsJumpOrFallKind(K::fallJumper));
    EXPECT_FALSE(HeroAnimRules::IsJumpOrFallKind(K::moveNormalLeft));
    EXPECT_STREQ(HeroAnimRules::KindName(K::dieCatch), "dieCatch");
}

}  // namespace
