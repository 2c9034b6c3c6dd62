// The clip player: play by name, stop the others, speed, time, wrap, events, cross-fade.
#include "AnimFixture.h"

#include <cstring>

#include "engine/anim/ClipPlayer.h"

using namespace zv;
using namespace zv::test;

namespace {
// Counts events on the model, as a game component would.
struct HitCounter : ComponentT<HitCounter>, AnimationEventReceiver {
    std::vector<std::string> seen;
    bool OnAnimationEvent(const AnimationEvent& e) override {
        if (e.function != "Hit") return false;
        seen.push_back(e.stringParameter + "@" + std::to_string(static_cast<int>(e.floatParameter * 10)));
        return true;
    }
};
}  // namespace

using ClipPlayerTest = AnimFixture;

TEST_F(ClipPlayerTest, PlaySamplesTheModelAndStopsTheOthers) {
    auto* p = model->AddComponent<ClipPlayer>();
    p->AddClip(MoveClip("run", 1.0f, 10.0f, {}, WrapMode::Loop));
    p->AddClip(MoveClip("jump", 0.5f, -5.0f));
    EXPECT_FALSE(p->Play("missing"));
    EXPECT_FALSE(p->IsPlaying());
    ASSERT_TRUE(p->Play("run"));
    Run(3);  // 0.3 s
    EXPECT_NEAR(ArmX(), 3.0f, 1e-4f);
    EXPECT_TRUE(p->IsPlaying("run"));
    p->Play("jump");
    EXPECT_FALSE(p->IsPlaying("run"));
    EXPECT_FLOAT_EQ(p->GetState("run")->time, 0.0f);  // stopping rewinds
    Run(2);
    EXPECT_NEAR(ArmX(), -2.0f, 1e-4f);  // 0.2 of 0.5 s towards -5
}

TEST_F(ClipPlayerTest, LoopWrapsOnceStopsAtItsEndLeavingThePose) {
    auto* p = model->AddComponent<ClipPlayer>();
    p->AddClip(MoveClip("loop", 1.0f, 10.0f, {}, WrapMode::Loop));
    p->AddClip(MoveClip("once", 1.0f, 10.0f));
    p->Play("loop");
    Run(13);  // 1.3 s
    EXPECT_TRUE(p->IsPlaying("loop"));
    EXPECT_NEAR(p->GetState("loop")->time, 0.3f, 1e-4f);
    EXPECT_NEAR(ArmX(), 3.0f, 1e-3f);
    p->Play("once");
    Run(9);
    EXPECT_TRUE(p->IsPlaying());
    Run(2);
    EXPECT_FALSE(p->IsPlaying());  // the player has stopped: a game waiting for the clip's end moves on
    EXPECT_NEAR(ArmX(), 10.0f, 1e-4f);
    EXPECT_FLOAT_EQ(p->GetState("once")->time, 0.0f);
    // Playing it again starts over; a clip already playing continues from its time.
    p->Play("once");
    Run(2);
    EXPECT_NEAR(ArmX(), 2.0f, 1e-4f);
    p->Play("once");
    Run(1);
    EXPECT_NEAR(ArmX(), 3.0f, 1e-4f);
}

TEST_F(ClipPlayerTest, SpeedTimeAndWrapAreSetPerClip) {
    auto* p = model->AddComponent<ClipPlayer>();
    p->AddClip(MoveClip("jump", 2.0f, 20.0f));
    ClipState* s = p->GetState("jump");
    // What a hero controller does: speed 5.25, time 0, looping, then play.
    s->speed = 5.25f;
    s->time = 0.0f;
    s->wrapMode = WrapMode::Loop;
    p->Play("jump");
    Run(1);
    EXPECT_NEAR(s->time, 0.525f, 1e-5f);
    EXPECT_NEAR(s->normalizedTime(), 0.2625f, 1e-5f);
    Run(4);  // 2.625 s of clip: wrapped once
    EXPECT_TRUE(p->IsPlaying("jump"));
    EXPECT_NEAR(s->time, 0.625f, 1e-4f);
    EXPECT_FLOAT_EQ(s->length(), 2.0f);
    // Scaled time: at timeScale 0 the player holds still.
    engine.time.timeScale = 0.0f;
    Run(5);
    EXPECT_NEAR(s->time, 0.625f, 1e-4f);
}

TEST_F(ClipPlayerTest, EventsReachReceiversAndHandlersOncePerPass) {
    auto* counter = model->AddComponent<HitCounter>();
    auto* p = model->AddComponent<ClipPlayer>();
    p->AddClip(MoveClip("step", 1.0f, 1.0f, {0.0f, 0.45f}, WrapMode::Loop));
    int byName = 0;
    p->events.On("Hit", [&](const AnimationEvent&) { ++byName; });
    p->Play("step");
    Run(25, 0.1f);  // 2.5 s: three starts (0, 1, 2) and passes of 0.45 at 0.45, 1.45, 2.45
    EXPECT_EQ(counter->seen.size(), 6u);
    EXPECT_EQ(byName, 6);
    EXPECT_EQ(counter->seen[0], "step@0");
    EXPECT_EQ(counter->seen[1], "step@4");
    // Rewinding a playing clip and playing it again is a new pass: the event at 0 fires again.
    p->GetState("step")->time = 0.0f;
    p->Play("step");
    Run(1);
    EXPECT_EQ(byName, 7);
    // A handler that destroys the model mid-event leaves nothing dangling.
    p->events.On("Hit", [&](const AnimationEvent&) { engine.Destroy(model); });
    Run(10);
    SUCCEED();
}

TEST_F(ClipPlayerTest, CrossFadeBlendsThenStopsTheOld) {
    auto* p = model->AddComponent<ClipPlayer>();
    auto a = MoveClip("a", 1.0f, 0.0f, {}, WrapMode::Loop);  // holds x = 0
    auto b = MoveClip("b", 1.0f, 0.0f, {}, WrapMode::Loop);
    b->tracks[0].position = {{0.0f, {10, 0, 0}}};  // holds x = 10
    p->AddClip(a);
    p->AddClip(b);
    p->Play("a");
    Run(1);
    p->CrossFade("b", 0.4f);
    Run(2);  // halfway
    EXPECT_NEAR(ArmX(), 5.0f, 1e-3f);
    EXPECT_TRUE(p->IsPlaying("a"));
    Run(2);
    EXPECT_NEAR(ArmX(), 10.0f, 1e-3f);
    Run(1);
    EXPECT_FALSE(p->IsPlaying("a"));
    EXPECT_TRUE(p->IsPlaying("b"));
}

TEST_F(ClipPlayerTest, DefaultClipPlaysByItselfAndCopiesBindTheirOwnParts) {
    auto* p = model->AddComponent<ClipPlayer>();
    p->AddClip(MoveClip("idle", 1.0f, 10.0f, {}, WrapMode::Loop));
    p->defaultClip = "idle";
    Run(1);
    EXPECT_TRUE(p->IsPlaying("idle"));
    // A copy of the model animates its own arm, not the original's.
    model->MakeTemplate();
    float before = ArmX();
    GameObject* copy = engine.Instantiate(*model);
    Run(3);
    EXPECT_FLOAT_EQ(ArmX(), before);
    GameObject* copyArm = copy->FindDeep("arm");
    ASSERT_NE(copyArm, nullptr);
    EXPECT_GT(copyArm->transform.LocalPosition().x, 0.0f);
}

namespace {

// A one-second clip holding each named part at an x position.
std::shared_ptr<AnimationClip> HoldClip(const std::string& name,
                                        const std::vector<std::pair<std::string, float>>& parts) {
    auto c = std::make_shared<AnimationClip>();
    c->name = name;
    c->length = 1.0f;
    for (const auto& [path, x] : parts) {
        PartTrack t;
        t.path = path;
        t.position = {{0.0f, {x, 0, 0}}};
        c->tracks.push_back(t);
    }
    return c;
}

}  // namespace

TEST_F(ClipPlayerTest, MixerBlendsPartsWhateverOrderTheClipsComeIn) {
    // The mixer remembers which entry each part took last time; a different set or order of clips must
    // still give every part its own blend.
    const auto hold = HoldClip;
    auto a = hold("a", {{"arm", 2.0f}});
    auto b = hold("b", {{"body", 10.0f}, {"arm", 4.0f}});
    GameObject* body = model->FindChild("body");
    ClipBinding ba, bb;
    ba.Bind(*model, *a);
    bb.Bind(*model, *b);
    PoseMixer mixer;
    struct Round {
        std::vector<std::pair<const AnimationClip*, const ClipBinding*>> adds;
        float arm, body;
    };
    const Round rounds[] = {
        {{{a.get(), &ba}, {b.get(), &bb}}, 3.0f, 10.0f},
        {{{b.get(), &bb}, {a.get(), &ba}}, 3.0f, 10.0f},
        {{{b.get(), &bb}}, 4.0f, 10.0f},
        {{{a.get(), &ba}}, 2.0f, 10.0f},  // body is left alone
        {{{a.get(), &ba}, {b.get(), &bb}}, 3.0f, 10.0f},
    };
    for (size_t r = 0; r < std::size(rounds); ++r) {
        body->transform.SetLocalPosition({-1, 0, 0});
        mixer.Begin();
        for (const auto& [clip, binding] : rounds[r].adds) mixer.Add(*clip, *binding, 0.0f, 1.0f);
        mixer.Apply();
        EXPECT_FLOAT_EQ(ArmX(), rounds[r].arm) << "round " << r;
        const bool bodyPosed = rounds[r].adds.size() > 1 || rounds[r].adds[0].first == b.get();
        EXPECT_FLOAT_EQ(body->transform.LocalPosition().x, bodyPosed ? rounds[r].body : -1.0f)
            << "round " << r;
    }
}

TEST_F(ClipPlayerTest, MixerBlendsTracksThatShareAPartAndRebindsToAnotherClip) {
    // Two tracks of one clip on the same part blend like two clips would; a binding moved to another clip
    // tells again whether its parts are all different.
    const auto clip = HoldClip;
    auto apart = clip("apart", {{"body", 10.0f}, {"arm", 2.0f}});
    auto shared = clip("shared", {{"arm", 2.0f}, {"body", 10.0f}, {"arm", 6.0f}});
    GameObject* body = model->FindChild("body");
    ClipBinding binding;
    PoseMixer mixer;
    struct Round {
        const AnimationClip* clip;
        float arm, body;
    } rounds[] = {{apart.get(), 2.0f, 10.0f}, {shared.get(), 4.0f, 10.0f}, {apart.get(), 2.0f, 10.0f}};
    for (size_t r = 0; r < std::size(rounds); ++r) {
        binding.Bind(*model, *rounds[r].clip);
        EXPECT_EQ(binding.distinct, rounds[r].clip == apart.get()) << "round " << r;
        mixer.Begin();
        mixer.Add(*rounds[r].clip, binding, 0.0f, 1.0f);
        mixer.Apply();
        EXPECT_FLOAT_EQ(ArmX(), rounds[r].arm) << "round " << r;
        EXPECT_FLOAT_EQ(body->transform.LocalPosition().x, rounds[r].body) << "round " << r;
    }
}

TEST_F(ClipPlayerTest, AHeldPoseLeavesPartsAloneUntilSomethingElseMovesThem) {
    // A part already where the pose puts it is not set again (nothing is marked moved), but a part moved
    // by someone else between updates is put back, bit for bit.
    auto* p = model->AddComponent<ClipPlayer>();
    auto hold = MoveClip("hold", 1.0f, 0.0f, {}, WrapMode::Loop);
    hold->tracks[0].position = {{0.0f, {10, -0.0f, 0}}};
    hold->tracks[0].rotation = {{0.0f, {0, 90, 0}}, {1.0f, {0, 90, 0}}};
    p->AddClip(hold);
    p->Play("hold");
    Run(1);
    const glm::vec3 pos = arm->transform.LocalPosition();
    const glm::quat rot = arm->transform.LocalRotation();
    EXPECT_FLOAT_EQ(pos.x, 10.0f);
    const uint64_t placed = Transform::PlacementChanges();
    Run(3);
    EXPECT_EQ(Transform::PlacementChanges(), placed);
    struct Nudge {
        glm::vec3 pos;
        glm::quat rot;
    } nudges[] = {{{3, 0, 0}, rot},
                  {pos, glm::quat(1, 0, 0, 0)},
                  {{10, -0.0f, 0}, rot}};  // the last: equal but for a zero's sign
    for (const Nudge& n : nudges) {
        arm->transform.SetLocalPosition(n.pos);
        arm->transform.SetLocalRotation(n.rot);
        Run(1);
        EXPECT_EQ(std::memcmp(&arm->transform.LocalPosition(), &pos, sizeof pos), 0);
        EXPECT_EQ(std::memcmp(&arm->transform.LocalRotation(), &rot, sizeof rot), 0);
    }
}

TEST_F(ClipPlayerTest, ClipsOfManyPartsPoseEveryPart) {
    // A character's clips fit in the binding itself; a clip of more parts than that poses all of them
    // too, and the binding can go back to a small clip.
    const size_t count = ClipBinding::kInlineParts + 4;
    std::vector<std::pair<std::string, float>> many;
    std::vector<GameObject*> parts;
    for (size_t i = 0; i < count; ++i) {
        many.emplace_back("part" + std::to_string(i), static_cast<float>(i) + 1.0f);
        parts.push_back(engine.CreateObject(many.back().first, model));
    }
    auto big = HoldClip("big", many);
    auto small = HoldClip("small", {{"part2", -7.0f}});
    auto* p = model->AddComponent<ClipPlayer>();
    p->AddClip(big);
    p->AddClip(small);
    for (const char* clip : {"big", "small", "big"}) {
        p->Play(clip);
        Run(1);
        const bool isBig = std::string(clip) == "big";
        EXPECT_EQ(p->GetState(clip)->binding.size(), isBig ? count : 1u);
        for (size_t i = 0; i < count; ++i)
            EXPECT_FLOAT_EQ(parts[i]->transform.LocalPosition().x, isBig || i != 2 ? i + 1.0f : -7.0f)
                << clip << " part " << i;
    }
}
