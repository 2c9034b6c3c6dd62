// Pulling fields and pulled coins on a small scene: a segment with coins, a hero, a magnet model.
#include <gtest/gtest.h>

#include "core/Modules.h"
#include "engine/core/Engine.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/ui/Label.h"
#include "hero/MagnetController.h"
#include "hero/MoveToMagnet.h"
#include "world/ItemInformation.h"

namespace {

// Checks how a pulling field takes coins off a segment, flies them in and hands them back, on a
// bare scene without a hero controller. A scan gives a coin in reach a mover, which detaches it,
// switches its collider off and moves it towards its target step by step. On arrival the coin is
// counted in Modules.coinPlayer and put back on its segment, hidden, at its old local position.
// Tests follow this through MoveToMagnet::Pulling, which gives the working mover or null, and
// through Modules, whose flags also decide which of several fields may work.
struct MagnetScene : ::testing::Test {
    zv::Engine engine;
    zv::GameObject* segment = nullptr;
    zv::GameObject* hero = nullptr;
    zv::GameObject* coinText = nullptr;

    void SetUp() override {
        Modules = {};
        Modules.engine = &engine;
        Modules.statusGame = StatusGame::play;
        engine.System<zv::PhysicsWorld>();
        segment = engine.CreateObject("Segment");
        segment->transform.SetPosition({0.0f, 0.0f, 0.0f});
        hero = engine.CreateObject("Hero");
        hero->transform.SetPosition({0.0f, 1.0f, 0.0f});
        Modules.mainCharacter = hero;
        coinText = engine.CreateObject("TextCoin");
        coinText->AddComponent<zv::Label>();
        Modules.textCoinPlay = coinText;
    }
    void TearDown() override { Modules = {}; }

    /// A segment coin at a local position: pick-up record, a visible child and a trigger collider.
    zv::GameObject* Coin(const glm::vec3& local, TypeItems kind = TypeItems::coin) {
        zv::GameObject* coin = engine.CreateObject("Coin", segment);
        coin->transform.SetLocalPosition(local);
        coin->AddComponent<ItemInformation>()->typeItem = kind;
        // A field passes over a coin whose child is inactive, so the visible child is what makes
        // this one fit to be pulled.
        engine.CreateObject("Mesh", coin);
        auto* box = coin->AddComponent<zv::BoxCollider>();
        box->isTrigger = true;
        box->SetSize({1.0f, 1.0f, 1.0f});
        return coin;
    }
    /// A field on a model at a world position (under the hero, as when attached).
    MagnetController* Field(TypeMagnet type, const glm::vec3& at, float radius = 10.0f) {
        // The model is a child of the hero but is placed in world space. Moving the hero
        // afterwards would carry the field along, so tests that raise the hero do it first.
        zv::GameObject* model = engine.CreateObject("Field", hero);
        model->transform.SetPosition(at);
        auto* f = model->AddComponent<MagnetController>();
        f->typeMagnet = type;
        f->radiusMagnet = radius;
        return f;
    }
    void Steps(int n) {
        // Uses the engine's own fixed step, so with 0.02 s a call of Steps(6) spans 0.12 s and
        // contains one scan at the 0.1 s interval.
        for (int i = 0; i < n; ++i) engine.Step(engine.time.fixedDeltaTime);
    }
    std::string CoinText() const { return coinText->GetComponent<zv::Label>()->text; }
};

// Lays four coins and keys around one field, of which only the first qualifies. The rest fail on
// one point each: distance, a hidden child, or the kind of pick-up.
TEST_F(MagnetScene, TheMagnetPullsCountsOnceAndReturnsTheCoinToItsPlace) {
    Modules.useMagnet = true;
    MagnetController* field = Field(TypeMagnet::magnet, {0.0f, 1.0f, 0.0f});
    // The speed is chosen so that the coin is still in flight after the first 6 steps and home
    // again after 20 more, which lets both states be checked.
    field->speedMove = 0.5f;
    zv::GameObject* coin = Coin({2.0f, 1.0f, 3.0f});
    // Forty units away against a radius of 10, so it stays out of reach for the whole test.
    zv::GameObject* farCoin = Coin({0.0f, 1.0f, 40.0f});
    zv::GameObject* hiddenCoin = Coin({1.0f, 1.0f, 1.0f});
    hiddenCoin->Child(0)->SetActive(false);  // not yet revealed
    zv::GameObject* key = Coin({-1.0f, 1.0f, 1.0f}, TypeItems::key);

    Steps(6);  // first scan after 0.1 s
    ASSERT_NE(MoveToMagnet::Pulling(*coin), nullptr);
    EXPECT_EQ(coin->Parent(), nullptr) << "a pulled coin leaves its segment";
    // With its collider off, the coin cannot also be picked up by contact on its way, which would
    // count it twice.
    EXPECT_FALSE(coin->GetComponent<zv::BoxCollider>()->enabled());
    EXPECT_TRUE(coin->GetComponent<ItemInformation>()->pulledByMagnet);
    EXPECT_EQ(MoveToMagnet::Pulling(*farCoin), nullptr);
    EXPECT_EQ(MoveToMagnet::Pulling(*hiddenCoin), nullptr);
    EXPECT_EQ(MoveToMagnet::Pulling(*key), nullptr);

    Steps(20);
    EXPECT_EQ(Modules.coinPlayer, 1);
    EXPECT_EQ(CoinText(), "1");
    EXPECT_EQ(MoveToMagnet::Pulling(*coin), nullptr);
    EXPECT_EQ(coin->Parent(), segment);
    EXPECT_EQ(coin->transform.LocalPosition(), glm::vec3(2.0f, 1.0f, 3.0f)) << "back where it was laid";
    EXPECT_FALSE(coin->activeSelf());
    EXPECT_TRUE(coin->GetComponent<zv::BoxCollider>()->enabled());
    EXPECT_FALSE(coin->GetComponent<ItemInformation>()->pulledByMagnet);
    // The magnet still runs during these steps. The returned coin lies within its radius, but it
    // is inactive and must not be taken again.
    Steps(20);
    EXPECT_EQ(Modules.coinPlayer, 1) << "counted once";
}

// A segment's coins are used over and over. The mover stays on the coin, disabled, after a flight
// and is switched on for the next one, so repeated pulls add no components and each showing counts
// once.
TEST_F(MagnetScene, ACoinShownAgainIsPulledAgainByTheSameMover) {
    MagnetController* field = Field(TypeMagnet::magnet, {0.0f, 1.0f, 0.0f});
    field->speedMove = 0.5f;
    zv::GameObject* coin = Coin({2.0f, 1.0f, 3.0f});
    Steps(6);
    MoveToMagnet* first = MoveToMagnet::Pulling(*coin);
    ASSERT_NE(first, nullptr);
    Steps(20);
    ASSERT_EQ(MoveToMagnet::Pulling(*coin), nullptr);
    EXPECT_FALSE(coin->GetComponent<MoveToMagnet>()->enabled()) << "the mover rests on the coin";

    coin->SetActive(true);  // the segment comes round again and shows its coin
    Steps(6);
    EXPECT_EQ(MoveToMagnet::Pulling(*coin), first);
    EXPECT_EQ(coin->GetComponents<MoveToMagnet>().size(), 1u);
    EXPECT_EQ(coin->Parent(), nullptr) << "taken off its segment afresh";
    EXPECT_FALSE(coin->GetComponent<zv::BoxCollider>()->enabled());
    Steps(20);
    EXPECT_EQ(Modules.coinPlayer, 2);
    EXPECT_EQ(coin->Parent(), segment);
    EXPECT_EQ(coin->transform.LocalPosition(), glm::vec3(2.0f, 1.0f, 3.0f));
    EXPECT_FALSE(coin->activeSelf());
}

// Watches one flight step by step along z, from 3 down to 0. The distance to the target may only
// shrink, and the coin must not come out on the other side.
TEST_F(MagnetScene, EachStepMovesAtMostItsLengthAndNeverPastTheTarget) {
    MagnetController* field = Field(TypeMagnet::magnet, {0.0f, 1.0f, 0.0f});
    field->speedMove = 0.7f;
    // A tiny end radius makes the coin fly almost all the way in. With a larger one it would be
    // counted earlier, and the last short step would not be tested.
    field->radiusEnd = 0.01f;
    zv::GameObject* coin = Coin({0.0f, 1.0f, 3.0f});
    Steps(6);
    ASSERT_NE(MoveToMagnet::Pulling(*coin), nullptr);
    const glm::vec3 target = field->gameObject().transform.Position();
    float last = glm::length(coin->transform.Position() - target);
    // The limit of 500 steps keeps a coin that does not arrive from looping forever; the count
    // after the loop would then fail.
    for (int i = 0; i < 500 && MoveToMagnet::Pulling(*coin); ++i) {
        Steps(1);
        const glm::vec3 p = coin->transform.Position();
        // Must come before the checks: a coin that has just arrived is already back on its segment
        // at z = 3, so its position would look like a jump away from the target.
        if (!MoveToMagnet::Pulling(*coin)) break;
        EXPECT_GE(p.z, target.z - 1e-5f) << "overshot the target";
        EXPECT_LE(glm::length(p - target), last);
        last = glm::length(p - target);
    }
    EXPECT_EQ(Modules.coinPlayer, 1);
}

// Several fields can be on the hero at once, and the flags set their order. While useMagnet is set
// the lane fields do nothing, even though this scene has no magnet field that could take the coin.
TEST_F(MagnetScene, MagnetFirstThenSneakersThenBoard) {
    // Sneakers' and board's fields around the hero; a coin passed over in the lane.
    Modules.useMagnet = true;
    Modules.usePower = true;
    Modules.useSkis = true;
    hero->transform.SetPosition({0.0f, 6.0f, 0.0f});
    Field(TypeMagnet::sneaker, {0.0f, 6.0f, 0.0f});
    Field(TypeMagnet::hoverboard, {0.0f, 6.0f, 0.0f});
    // Five units below the raised hero and half a unit behind, so it is a coin that the hero has
    // just passed over.
    zv::GameObject* coin = Coin({0.0f, 1.0f, -0.5f});
    Steps(10);
    EXPECT_EQ(MoveToMagnet::Pulling(*coin), nullptr) << "the magnet's turn: lane fields rest";

    Modules.useMagnet = false;  // the magnet ends: the sneakers take over
    Steps(6);
    auto* mover = MoveToMagnet::Pulling(*coin);
    ASSERT_NE(mover, nullptr);
    EXPECT_EQ(mover->myMagnet.Get(), hero) << "lane fields pull towards the hero";
}

// A lane field works only while the flag of its own power-up is set. The coin, the field and the
// hero stay as they are, and useSkis alone starts the pull.
TEST_F(MagnetScene, ANarrowFieldRestsWhenItsPowerUpDoesNotRun) {
    hero->transform.SetPosition({0.0f, 6.0f, 0.0f});
    Field(TypeMagnet::hoverboard, {0.0f, 6.0f, 0.0f});  // e.g. the spare board on the hero's back
    zv::GameObject* coin = Coin({0.0f, 1.0f, -0.5f});
    Steps(10);
    EXPECT_EQ(MoveToMagnet::Pulling(*coin), nullptr);
    Modules.useSkis = true;
    Steps(6);
    EXPECT_NE(MoveToMagnet::Pulling(*coin), nullptr);
}

// Compares three coins at the same height below the hero. Only the one in the same lane and
// already passed is taken; one lane to the side (x = 5) or 2 units ahead is left lying.
TEST_F(MagnetScene, SneakersTakeTheLaneOnly) {
    Modules.usePower = true;
    hero->transform.SetPosition({0.0f, 6.0f, 0.0f});
    Field(TypeMagnet::sneaker, {0.0f, 6.0f, 0.0f});
    zv::GameObject* sameLane = Coin({0.0f, 1.0f, -0.5f});
    zv::GameObject* nextLane = Coin({5.0f, 1.0f, -0.5f});
    zv::GameObject* ahead = Coin({0.0f, 1.0f, 2.0f});
    Steps(6);
    EXPECT_NE(MoveToMagnet::Pulling(*sameLane), nullptr);
    EXPECT_EQ(MoveToMagnet::Pulling(*nextLane), nullptr);
    EXPECT_EQ(MoveToMagnet::Pulling(*ahead), nullptr);
    // Long enough for the first coin to arrive and for many more scans, so the count of 1 also
    // shows that the other two are not taken later.
    Steps(100);
    EXPECT_EQ(Modules.coinPlayer, 1);
}

// Ends the game in mid-flight. The coin goes home and is hidden as after an arrival, but it is not
// added to the total.
TEST_F(MagnetScene, ACrashReturnsAPulledCoinUncounted) {
    MagnetController* field = Field(TypeMagnet::magnet, {0.0f, 1.0f, 0.0f});
    // Very slow on purpose, so that the coin is still on its way when the status changes.
    field->speedMove = 0.05f;
    zv::GameObject* coin = Coin({0.0f, 1.0f, 5.0f});
    Steps(6);
    ASSERT_NE(MoveToMagnet::Pulling(*coin), nullptr);
    Modules.statusGame = StatusGame::over;
    Steps(2);
    EXPECT_EQ(MoveToMagnet::Pulling(*coin), nullptr);
    EXPECT_EQ(coin->Parent(), segment);
    EXPECT_EQ(coin->transform.LocalPosition(), glm::vec3(0.0f, 1.0f, 5.0f));
    EXPECT_FALSE(coin->activeSelf());
    EXPECT_EQ(Modules.coinPlayer, 0);
}

// The target can vanish while a coin flies towards it, for instance when its model is removed. The
// mover must notice this and return the coin uncounted instead of following an object that is
// gone.
TEST_F(MagnetScene, ATargetThatGoesAwayReturnsTheCoin) {
    MagnetController* field = Field(TypeMagnet::magnet, {0.0f, 1.0f, 0.0f});
    field->speedMove = 0.05f;
    zv::GameObject* coin = Coin({0.0f, 1.0f, 5.0f});
    Steps(6);
    ASSERT_NE(MoveToMagnet::Pulling(*coin), nullptr);
    engine.Destroy(&field->gameObject());  // the magnet model is removed
    Steps(2);
    EXPECT_EQ(MoveToMagnet::Pulling(*coin), nullptr);
    EXPECT_EQ(coin->Parent(), segment);
    EXPECT_EQ(Modules.coinPlayer, 0);
}

// Places a coin just after a scan. One step later it must still lie there, and after 6 steps, or
// 0.12 s, the next scan must have found it.
TEST_F(MagnetScene, ScansAtMostTenTimesASecond) {
    Field(TypeMagnet::magnet, {0.0f, 1.0f, 0.0f});
    Steps(6);  // first scan done
    zv::GameObject* coin = Coin({0.0f, 1.0f, 5.0f});
    Steps(1);
    EXPECT_EQ(MoveToMagnet::Pulling(*coin), nullptr) << "no scan 0.02 s after the last";
    Steps(5);
    EXPECT_NE(MoveToMagnet::Pulling(*coin), nullptr);
}

// Calls SetupCoins directly, without waiting for a scan. It returns true only when it starts a
// pull, so a coin already in flight is refused and gets no second mover.
TEST_F(MagnetScene, SetupCoinsTwiceAddsOneMover) {
    MagnetController* field = Field(TypeMagnet::magnet, {0.0f, 1.0f, 0.0f});
    zv::GameObject* coin = Coin({0.0f, 1.0f, 5.0f});
    EXPECT_TRUE(field->SetupCoins(*coin, field->gameObject()));
    EXPECT_FALSE(field->SetupCoins(*coin, field->gameObject()));
    EXPECT_EQ(coin->GetComponents<MoveToMagnet>().size(), 1u);
}

// A mover can be put on a coin ahead of time and left switched off. Such a coin must behave like
// one that gets its mover at the first pull, which is checked by flying one of each side by side.
TEST_F(MagnetScene, ACoinBuiltWithARestingMoverWaitsAndFliesLikeOneWithout) {
    MagnetController* field = Field(TypeMagnet::magnet, {0.0f, 1.0f, 0.0f});
    field->speedMove = 0.3f;
    zv::GameObject* bare = Coin({2.0f, 1.0f, 3.0f});
    zv::GameObject* rested = Coin({-2.0f, 1.0f, 3.0f});
    MoveToMagnet::Rest(*rested);
    MoveToMagnet::Rest(*rested);  // a second call adds nothing
    ASSERT_EQ(rested->GetComponents<MoveToMagnet>().size(), 1u);
    MoveToMagnet* resting = rested->GetComponent<MoveToMagnet>();
    EXPECT_EQ(MoveToMagnet::Pulling(*rested), nullptr);
    EXPECT_EQ(rested->Parent(), segment) << "a resting mover leaves its coin on the segment";
    EXPECT_TRUE(rested->GetComponent<zv::BoxCollider>()->enabled());

    // A copy of a rested coin (as a pooled segment is made) rests as well.
    zv::GameObject* copy = engine.Instantiate(*rested, segment);
    EXPECT_EQ(copy->Parent(), segment);
    EXPECT_FALSE(copy->GetComponent<MoveToMagnet>()->enabled());
    // The copy lies on the same spot as its source and would be pulled as well, making the final
    // count 3 instead of 2.
    engine.Destroy(copy);

    Steps(6);
    ASSERT_EQ(MoveToMagnet::Pulling(*rested), resting) << "the pull switches on the coin's own mover";
    ASSERT_NE(MoveToMagnet::Pulling(*bare), nullptr);
    EXPECT_EQ(rested->GetComponents<MoveToMagnet>().size(), 1u);
    EXPECT_EQ(rested->Parent(), nullptr);
    // The coins start at x = 2 and x = -2 with the field at x = 0, so at equal speed and timing
    // their paths differ only in the sign of x. A mover that began one step late would break the
    // match at once.
    for (int i = 0; i < 8; ++i) {
        Steps(1);
        const glm::vec3 a = bare->transform.Position();
        const glm::vec3 b = rested->transform.Position();
        EXPECT_EQ(b, glm::vec3(-a.x, a.y, a.z)) << "step " << i;  // mirror images, bit for bit
    }
    Steps(30);
    EXPECT_EQ(Modules.coinPlayer, 2);
    EXPECT_EQ(rested->Parent(), segment);
    EXPECT_EQ(rested->transform.LocalPosition(), glm::vec3(-2.0f, 1.0f, 3.0f));
}

}  // namespace
