// What the physics keeps between steps gives the answers working everything out again gives: the kept
// inverse of a sliding piece, and the lists it keeps of colliders and members.
#include <gtest/gtest.h>

#include <bit>
#include <cstring>
#include <random>

#include <glm/gtc/matrix_inverse.hpp>
#include <glm/gtc/quaternion.hpp>

#include "PhysicsFixture.h"
#include "engine/physics/AffineInverse.h"

using namespace zv;
using namespace zv::test;

namespace {

bool SameBits(const glm::mat4& a, const glm::mat4& b) {
    return std::memcmp(&a, &b, sizeof a) == 0;
}

// A float that is now and then a signed zero, a whole number, tiny or huge.
float Awkward(std::mt19937& rng) {
    std::uniform_real_distribution<float> u(-1.0f, 1.0f);
    switch (rng() % 8) {
        case 0:
            return 0.0f;
        case 1:
            return -0.0f;
        case 2:
            return static_cast<float>(static_cast<int>(rng() % 2001) - 1000);
        case 3:
            return u(rng) * 1e-6f;
        case 4:
            return u(rng) * 1e6f;
        default:
            return u(rng) * 300.0f;
    }
}

// A placement: a turn (quarter turns, arbitrary, or none), a scale (mirrored now and then), or raw entries.
glm::mat4 Placement(std::mt19937& rng) {
    std::uniform_real_distribution<float> u(-1.0f, 1.0f);
    glm::mat4 m(1.0f);
    switch (rng() % 4) {
        case 0:
            break;  // the track's unturned pieces (their zeros are +0)
        case 1:
            m = glm::mat4_cast(
                glm::angleAxis(1.5707964f * static_cast<float>(rng() % 4), glm::vec3(0, 1, 0)));
            break;
        case 2:
            m = glm::mat4_cast(
                glm::normalize(glm::quat(u(rng), u(rng), u(rng), u(rng)) + glm::quat(1e-3f, 0, 0, 0)));
            break;
        default:
            for (int c = 0; c < 3; ++c)
                for (int r = 0; r < 3; ++r) m[c][r] = Awkward(rng);
            for (int c = 0; c < 3; ++c) m[c][c] += 2.0f;  // keep it invertible most of the time
    }
    glm::vec3 scale(1.0f + u(rng), 1.0f + u(rng), rng() % 5 == 0 ? -0.5f : 1.0f);
    if (rng() % 2)
        m = m * glm::mat4(glm::vec4(scale.x, 0, 0, 0), glm::vec4(0, scale.y, 0, 0),
                          glm::vec4(0, 0, scale.z, 0), glm::vec4(0, 0, 0, 1));
    if (rng() % 6 == 0) m[rng() % 3][rng() % 3] = -0.0f;
    return m;
}

}  // namespace

TEST(Caches, SlidInverseIsTheFullInverseBitForBit) {
    std::mt19937 rng(12345);
    int zeros[2] = {0, 0};  // +0 and -0 in the translation part
    int flat = 0;           // uninvertible placements
    for (int i = 0; i < 20000; ++i) {
        glm::mat4 m = Placement(rng);
        m[3] = glm::vec4(Awkward(rng), Awkward(rng), Awkward(rng), 1.0f);
        glm::mat4 kept = glm::affineInverse(m);
        for (int k = 0; k < 4; ++k) {
            glm::mat4 slid = m;
            slid[3] = glm::vec4(Awkward(rng), Awkward(rng), Awkward(rng), 1.0f);
            ASSERT_TRUE(SameLinearPart(slid, m));
            glm::mat4 full = glm::affineInverse(slid);
            glm::mat4 fast = kept;
            if (!SlideInverse(fast, slid)) {
                EXPECT_TRUE(SameBits(fast, kept)) << "left alone when it cannot slide";
                fast = glm::affineInverse(slid);
                ++flat;
            }
            ASSERT_TRUE(SameBits(full, fast)) << "matrix " << i << " slide " << k;
            kept = fast;  // a piece slides on from the inverse it kept
            for (int r = 0; r < 3; ++r)
                if (full[3][r] == 0.0f) ++zeros[std::signbit(full[3][r]) ? 1 : 0];
        }
    }
    EXPECT_GT(zeros[0], 100) << "the cases must give +0 in the translation part";
    EXPECT_GT(zeros[1], 100) << "and -0";
    EXPECT_GT(flat, 0) << "and flat placements";
}

TEST(Caches, LinearPartsCompareBySignOfZeroToo) {
    glm::mat4 a(1.0f), b(1.0f);
    b[3] = glm::vec4(5, -0.0f, 2, 1);
    EXPECT_TRUE(SameLinearPart(a, b)) << "translation does not count";
    b[0][1] = -0.0f;
    EXPECT_FALSE(SameLinearPart(a, b)) << "-0 inverts to other zero signs than +0";
    b[0][1] = 0.0f;
    b[2][2] = 1.0000001f;
    EXPECT_FALSE(SameLinearPart(a, b));
}

// A piece that slid for a while and is then turned or stretched is found where it is now: the kept
// inverse of its turn is dropped when the turn changes.
TEST(Caches, PieceTurnedAfterSlidingIsFoundWhereItIs) {
    PhysicsScene s(false);
    GameObject* piece = s.AddPiece("wall", {0, 1, 4}, {1, 2, 1}, 20.0f);
    for (int i = 0; i < 5; ++i) s.Frame({{piece, {0, 0, -1.0f}}});
    RaycastHit hit;
    ASSERT_TRUE(s.world.Raycast({0, 1, 10}, {0, 0, 1}, hit));
    EXPECT_NEAR(hit.point.z, 18.5f, 1e-4f);
    // A quarter turn about Y carries the wall from +4 in depth to +4 in x.
    piece->transform.SetLocalEulerAngles({0, 90, 0});
    s.Frame({{piece, {0, 0, -1.0f}}});
    EXPECT_FALSE(s.world.Raycast({0, 1, 10}, {0, 0, 1}, hit));
    ASSERT_TRUE(s.world.Raycast({10, 1, 14}, {-1, 0, 0}, hit));
    EXPECT_NEAR(hit.point.x, 4.5f, 1e-4f);
    // Stretched twice as wide along its own depth (world x now): the wall reaches to x = 9.
    piece->transform.SetLocalScale({1, 1, 2});
    s.Frame({{piece, {0, 0, -1.0f}}});
    ASSERT_TRUE(s.world.Raycast({20, 1, 13}, {-1, 0, 0}, hit));
    EXPECT_NEAR(hit.point.x, 9.0f, 1e-4f);
}

// Pieces whose last collider goes in the middle of the list of groups: the groups after them still follow
// their pieces in the same step.
TEST(Caches, GroupsAfterOnesThatEmptyKeepFollowingTheirPieces) {
    PhysicsScene s(false);
    std::vector<GameObject*> pieces;
    for (int i = 0; i < 6; ++i)
        pieces.push_back(
            s.AddPiece("box" + std::to_string(i), {5.0f * static_cast<float>(i), 0, 0}, {1, 1, 1}, 30.0f));
    auto slide = [&] {
        std::vector<std::pair<GameObject*, glm::vec3>> moves;
        for (GameObject* p : pieces) moves.push_back({p, {0, 0, -3.0f}});
        s.Frame(moves);
    };
    slide();
    for (int i : {0, 2, 3}) pieces[i]->FindChild("box" + std::to_string(i))->SetActive(false);
    slide();
    slide();
    for (int i = 0; i < 6; ++i) {
        RaycastHit hit;
        bool any = s.world.Raycast({5.0f * static_cast<float>(i), 10, 21}, {0, -1, 0}, hit);
        if (i == 0 || i == 2 || i == 3) {
            EXPECT_FALSE(any) << "box " << i << " is hidden";
            continue;
        }
        ASSERT_TRUE(any) << "box " << i;
        EXPECT_EQ(hit.gameObject->name, "box" + std::to_string(i));
        EXPECT_NEAR(hit.point.y, 0.5f, 1e-4f);
    }
}

// A collider taken out of a pool piece that is then destroyed finds a new group in the freed slot, and that
// group lists it (a collider that left and came back is listed once, and a dropped list forgets it).
TEST(Caches, ColliderLeavingADestroyedPieceIsListedInItsNewGroup) {
    PhysicsScene s(false);
    GameObject* pool = s.engine.CreateObject("pool");
    GameObject* piece = s.AddPiece("crate", {0, 0, 0}, {1, 1, 1}, 20.0f, false, pool);
    s.Frame();
    RaycastHit hit;
    ASSERT_TRUE(s.world.Raycast({0, 10, 20}, {0, -1, 0}, hit));
    GameObject* crate = piece->FindChild("crate");
    GameObject* shelf = s.engine.CreateObject("shelf");
    crate->SetParent(shelf);
    s.engine.Destroy(piece);
    s.Frame();
    for (int i = 0; i < 3; ++i) {
        shelf->transform.SetPosition({0, 0, -2.0f * static_cast<float>(i + 1)});
        s.Frame();
        ASSERT_TRUE(s.world.Raycast({0, 10, 20 - 2.0f * static_cast<float>(i + 1)}, {0, -1, 0}, hit)) << i;
        EXPECT_EQ(hit.gameObject, crate);
        EXPECT_EQ(s.world.RaycastAll({0, 10, hit.point.z}, {0, -1, 0}).size(), 1u) << "listed once";
    }
}

// The body's own colliders are listed again when one joins or leaves it: a pick-up field given to the hero
// mid-run collects, and taken away it is let go.
TEST(Caches, ColliderGivenToTheBodyMidRunTakesPartAndStopsWhenTaken) {
    PhysicsScene s;
    s.AddPiece("nearCoin", {3, 1, 0}, {0.5f, 0.5f, 0.5f}, 0.0f, true);
    s.AddPiece("farCoin", {-3, 1, 0}, {0.5f, 0.5f, 0.5f}, 0.0f, true);
    for (int i = 0; i < 3; ++i) s.Frame();
    EXPECT_TRUE(s.Of("tenter").empty()) << "the hero box is 1 wide: the coins are out of reach";
    GameObject* field = s.engine.CreateObject("field", s.hero);
    auto* box = field->AddComponent<BoxCollider>();
    box->SetSize({7.0f, 1.0f, 1.0f});
    box->SetCenter({0, 1, 0});
    box->isTrigger = true;
    s.Frame();
    EXPECT_EQ(s.Of("tenter").size(), 2u);
    field->SetActive(false);
    s.Frame();
    EXPECT_EQ(s.Of("texit").size(), 2u);
    for (int i = 0; i < 3; ++i) s.Frame();
    EXPECT_EQ(s.Of("tenter").size(), 2u) << "the hidden field no longer collects";
}
