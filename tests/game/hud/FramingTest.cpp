// The camera on the whole game: over ten minutes of autopilot play the hero stays whole in the picture
// and in its lower part (in flights too), the chaser never covers him, never shows as a sliver at the
// picture's bottom edge and never sinks into the ground, and no model reaches through the near plane
// (from the camera's own matrices, at a 9:16 window).
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include <gtest/gtest.h>

#include "autopilot/Autopilot.h"
#include "autopilot/AutopilotRun.h"
#include "camera/CameraController.h"
#include "core/Modules.h"
#include "core/PageMainGame.h"
#include "engine/core/Engine.h"
#include "engine/gfx/Camera.h"
#include "engine/gfx/MeshRenderer.h"
#include "engine/gfx/MeshShape.h"
#include "engine/physics/PhysicsWorld.h"
#include "progress/SaveLoadData.h"
#include "scene/GameScenes.h"
#include "world/EnemyController.h"

namespace {

// Screen bounds (normalised device coordinates) of the drawn parts of a tree, seen through viewProj.
struct Bounds {
    // Starts inside out, so the first projected point sets both corners.
    glm::vec2 lo{1e9f}, hi{-1e9f};
    // any tells that at least one corner was projected, and behind that some corner lay at or
    // behind the eye, where no screen position exists.
    bool any = false, behind = false;
    // A single corner behind the eye is enough to fail, because lo and hi then leave out part of
    // the model.
    bool Inside() const { return any && !behind && lo.x >= -1 && lo.y >= -1 && hi.x <= 1 && hi.y <= 1; }
    // The comparisons are strict, so boxes that only touch along an edge do not overlap, and an
    // empty box overlaps nothing.
    bool Overlaps(const Bounds& o) const {
        return any && o.any && lo.x < o.hi.x && o.lo.x < hi.x && lo.y < o.hi.y && o.lo.y < hi.y;
    }
};

// The three low bits of i choose the sign on x, y and z of a unit cube centred on the origin. For
// i = 5 (binary 101) the corner is (0.5, -0.5, 0.5) before the world matrix is applied.
void BoxCorners(const glm::mat4& world, glm::vec3 out[8]) {
    for (int i = 0; i < 8; ++i)
        out[i] =
            glm::vec3(world * glm::vec4(i & 1 ? 0.5f : -0.5f, i & 2 ? 0.5f : -0.5f, i & 4 ? 0.5f : -0.5f, 1));
}

// Widens b by each drawn part of the tree. It never resets b, so a caller must pass a new Bounds
// for every object it measures.
void Project(const zv::GameObject& o, const glm::mat4& viewProj, Bounds& b) {
    // An inactive object hides its whole subtree, while one that merely has no visible renderer
    // still lets its children be measured below.
    if (!o.activeInHierarchy()) return;
    if (auto* mr = o.GetComponent<zv::MeshRenderer>(); mr && mr->visible && mr->enabled()) {
        glm::vec3 c[8];
        BoxCorners(o.transform.LocalToWorld(), c);
        for (const glm::vec3& p : c) {
            const glm::vec4 clip = viewProj * glm::vec4(p, 1.0f);
            // Dividing by a w near zero or below it would throw the point far off or mirror it, so
            // the corner is only flagged and left out of the box.
            if (clip.w <= 0.01f) {
                b.behind = true;
                continue;
            }
            const glm::vec2 ndc = glm::vec2(clip) / clip.w;
            b.lo = glm::min(b.lo, ndc);
            b.hi = glm::max(b.hi, ndc);
            b.any = true;
        }
    }
    for (size_t i = 0; i < o.ChildCount(); ++i) Project(*o.Child(i), viewProj, b);
}

// True when a drawn part of the tree takes in a point of the near plane's rectangle inside the view (it
// would be seen cut open). Parts far from the camera are skipped at once.
bool CrossesNear(const zv::GameObject& o, const glm::vec3 (&nearPoints)[25], const zv::Camera& cam,
                 const glm::mat4& view, std::string& what) {
    // Walks the tree depth first and stops at the first hit. what is written only when the result
    // is true.
    if (!o.activeInHierarchy()) return false;
    if (auto* mr = o.GetComponent<zv::MeshRenderer>(); mr && mr->visible && mr->enabled()) {
        const glm::mat4& w = o.transform.LocalToWorld();
        // Half the sum of the axis lengths is never less than half the box's diagonal, so the
        // early skip cannot lose a box that reaches the eye. With sides 2, 1 and 4 it gives 3.5
        // against a true 2.29.
        const float reach = 0.5f * (glm::length(glm::vec3(w[0])) + glm::length(glm::vec3(w[1])) +
                                    glm::length(glm::vec3(w[2])));
        // The bounding radius belongs to the unscaled shape, so the largest axis scale is used to
        // cover a stretched one.
        const float s = std::max(
            {glm::length(glm::vec3(w[0])), glm::length(glm::vec3(w[1])), glm::length(glm::vec3(w[2]))});
        // The view looks along negative z, so the sign is turned to get a positive depth in front
        // of the camera.
        const float depth = -(view * glm::vec4(glm::vec3(w[3]), 1.0f)).z;
        const bool hidden = cam.HidesNearPart(depth, zv::ShapeBoundingRadius(mr->shape) * s);  // not drawn
        // The extra unit leaves room for the near plane's points, which lie a little way from the
        // eye itself.
        if (!hidden && glm::length(glm::vec3(w[3]) - glm::vec3(glm::inverse(view)[3])) < reach + 1.0f) {
            // In the box's own space rotation and scale are gone, and being inside is just each
            // coordinate lying within half a unit of the centre.
            const glm::mat4 toLocal = glm::inverse(w);
            for (const glm::vec3& p : nearPoints) {
                const glm::vec3 l = glm::vec3(toLocal * glm::vec4(p, 1.0f));
                if (std::abs(l.x) < 0.5f && std::abs(l.y) < 0.5f && std::abs(l.z) < 0.5f) {
                    what = o.name;
                    // Adds up to two ancestors, giving grandparent/parent/part, since a part's
                    // name alone may not tell which model was cut.
                    if (o.Parent()) what = o.Parent()->name + "/" + what;
                    if (o.Parent() && o.Parent()->Parent()) what = o.Parent()->Parent()->name + "/" + what;
                    return true;
                }
            }
        }
    }
    for (size_t i = 0; i < o.ChildCount(); ++i)
        if (CrossesNear(*o.Child(i), nearPoints, cam, view, what)) return true;
    return false;
}

TEST(Framing, TenMinutesOfPlayKeepTheHeroWholeInThePicture) {
    Modules = {};
    zv::Engine engine;
    engine.SetPrefsPath("");
    SaveLoadData::SetStore(&engine.prefs());
    // A fixed seed keeps the game's random choices repeatable, so the counts can be compared
    // between runs.
    engine.random.Seed(7);
    engine.input.SetScreenSize(540, 960);
    AutopilotRun::Attach(engine);
    StartGame(engine, ZV_CONTENT_DIR);
    long frames = 0, heroOut = 0, covered = 0, nearCut = 0, lowThird = 0;
    long flights = 0, flightHigh = 0, chaserShown = 0, sliver = 0, sunk = 0;
    // The raycast takes a bit mask, so the layer's index is turned into a single set bit.
    const int groundMask = 1 << engine.layers.NameToLayer("Ground");
    std::string firstCut;
    // Bounded by game time, not by a number of steps. At full speed 600 seconds make about 36000
    // steps of 1/60.
    while (engine.time.time < 600.0) {
        engine.Step(1.0f / 60.0f);
        // Camera and hero are looked up again after each step, so no pointer is kept across a step
        // that might destroy its object.
        zv::GameObject* camObject = engine.Find("Main Camera");
        zv::GameObject* hero = Modules.mainCharacter.Get();
        if (!camObject || !hero) continue;
        auto* cc = camObject->GetComponent<CameraController>();
        auto* cam = camObject->GetComponent<zv::Camera>();
        const bool running =
            Modules.statusGame == StatusGame::play || Modules.statusGame == StatusGame::flyScene;
        // Only frames in which the camera is really following a running hero count. Placed shots,
        // menus and bonus stretches are framed differently and would distort the rates.
        if (!cc || !cam || !cc->mesStartFollow || !cc->allowFollow || !running || Modules.useBonus) continue;
        const float aspect = 540.0f / 960.0f;
        const glm::mat4 view = cam->View(), proj = cam->Projection(aspect);
        Bounds h;
        Project(*hero, proj * view, h);
        if (!h.any) continue;  // hidden
        ++frames;
        if (!h.Inside()) {
            ++heroOut;
            // Setting this environment variable prints each offending frame with its state. The
            // counts are the same with or without it.
            if (std::getenv("ZV_FRAMING")) {
                const glm::vec3 hp = hero->transform.Position(), cp = camObject->transform.Position();
                std::printf(
                    "out t=%.2f status=%d jump=%d rocket=%d cable=%d hero=(%.2f,%.2f) cam=(%.2f,%.2f,%.2f) "
                    "pitch=%.1f ndc=(%.2f..%.2f, %.2f..%.2f)\n",
                    engine.time.time, (int)Modules.statusGame, Modules.useJumper, Modules.useRocket,
                    Modules.useCable, hp.x, hp.y, cp.x, cp.y, cp.z - hp.z,
                    camObject->transform.EulerAngles().x, h.lo.x, h.hi.x, h.lo.y, h.hi.y);
            }
        }
        // Only his lowest point is tested. The picture runs from -1 to 1, so its lower third ends
        // at -1/3.
        if (h.lo.y < -1.0f / 3.0f) ++lowThird;  // he stands in the lower third
        // Flying (jetpack, springs, cable) he stays in the lower part of the picture, under its middle.
        if (Modules.useRocket || Modules.useJumper || Modules.useCable) {
            ++flights;
            // The middle of his box decides: -0.7 to 0.1 has its middle at -0.3 and passes, while
            // -0.5 to 0.3 gives -0.1 and is counted.
            if (0.5f * (h.lo.y + h.hi.y) > -0.2f) {
                ++flightHigh;
                if (std::getenv("ZV_FRAMING"))
                    std::printf("flight high t=%.2f rocket=%d jumper=%d cable=%d ndc_y=%.2f..%.2f\n",
                                engine.time.time, Modules.useRocket, Modules.useJumper, Modules.useCable,
                                h.lo.y, h.hi.y);
            }
        }
        auto* page = camObject->GetComponent<PageMainGame>();
        if (zv::GameObject* chaser = page ? page->createEnemyLeft.Get() : nullptr) {
            Bounds c;
            Project(*chaser, proj * view, c);
            // Leaves out a chaser wholly below or beside the picture, which would otherwise count
            // as a sliver.
            if (c.any && !c.behind && c.hi.y > -1.0f && c.lo.x < 1.0f && c.hi.x > -1.0f) {
                ++chaserShown;
                // Seen, it shows a good part of itself, not a cap poking up at the bottom edge.
                const float seen = std::min(c.hi.y, 1.0f) - std::max(c.lo.y, -1.0f);
                // With a box from -1.6 to -0.8, 0.2 of its height of 0.8 is in the picture. That
                // is a quarter, under the 0.3 wanted, so it counts as a sliver.
                if (seen < 0.3f * (c.hi.y - c.lo.y)) {
                    ++sliver;
                    if (std::getenv("ZV_FRAMING"))
                        std::printf("sliver t=%.2f chaser_y=%.2f..%.2f\n", engine.time.time, c.lo.y, c.hi.y);
                }
            }
            // Shown, its feet are never below the ground under it.
            auto* ec = chaser->GetComponent<EnemyController>();
            if (ec && ec->MeshShown()) {
                // The ray starts 3 above the feet so that ground over a sunken chaser is still
                // hit, and its length of 6 reaches 3 below them. With feet at -0.5 and road at 0
                // the gap exceeds the 0.1 allowed, and the frame counts as sunk.
                const glm::vec3 at = chaser->transform.Position();
                zv::RaycastHit ground;
                const auto* physics = engine.FindSystem<zv::PhysicsWorld>();
                if (physics &&
                    physics->Raycast(at + glm::vec3(0, 3, 0), {0, -1, 0}, ground, 6.0f,
                                     static_cast<uint32_t>(groundMask), false) &&
                    at.y < ground.point.y - 0.1f) {
                    ++sunk;
                    if (std::getenv("ZV_FRAMING"))
                        std::printf("sunk t=%.2f chaser_y=%.2f ground=%.2f cam_y=%.2f hero_y=%.2f\n",
                                    engine.time.time, at.y, ground.point.y, camObject->transform.Position().y,
                                    hero->transform.Position().y);
                }
            }
            const float heroDepth = glm::length(hero->transform.Position() - camObject->transform.Position());
            const float chaserDepth =
                glm::length(chaser->transform.Position() - camObject->transform.Position());
            // Nearer than the hero and over the middle of him: it hides him.
            const glm::vec2 mid = 0.5f * (h.lo + h.hi);
            // The core is the middle half of his box in each direction: a width from -0.2 to 0.2
            // leaves -0.1 to 0.1. A chaser that only brushes his outline is therefore not counted.
            Bounds core{mid - 0.25f * (h.hi - h.lo), mid + 0.25f * (h.hi - h.lo), true, false};
            if (chaserDepth < heroDepth && c.Overlaps(core)) {
                ++covered;
                if (std::getenv("ZV_FRAMING"))
                    std::printf(
                        "covered t=%.2f status=%d dist=%d hero=(%.2f,%.2f,%.2f) chaser=(%.2f,%.2f,%.2f) "
                        "cam=(%.2f,%.2f,%.2f) hero_y=%.2f..%.2f chaser_y=%.2f..%.2f\n",
                        engine.time.time, (int)Modules.statusGame, Modules.distanceEnemy,
                        hero->transform.Position().x, hero->transform.Position().y,
                        hero->transform.Position().z, chaser->transform.Position().x,
                        chaser->transform.Position().y, chaser->transform.Position().z,
                        camObject->transform.Position().x, camObject->transform.Position().y,
                        camObject->transform.Position().z, h.lo.y, h.hi.y, c.lo.y, c.hi.y);
            }
        }
        // A 5 x 5 grid over the near plane's rectangle, in world space.
        const float halfH = cam->nearClip * std::tan(glm::radians(cam->FieldOfViewFor(aspect)) * 0.5f);
        const glm::mat4 viewToWorld = glm::inverse(view);
        glm::vec3 nearPoints[25];
        for (int i = 0; i < 25; ++i) {
            // The remainder and the quotient by 5 give column and row, each mapped to -1, -0.5, 0,
            // 0.5 or 1. Index 7 is column 2, row 1, so (0, -0.5).
            const glm::vec2 f{(i % 5) / 2.0f - 1.0f, (i / 5) / 2.0f - 1.0f};
            nearPoints[i] =
                glm::vec3(viewToWorld * glm::vec4(f.x * halfH * aspect, f.y * halfH, -cam->nearClip, 1));
        }
        const glm::vec3 eye = camObject->transform.Position();
        std::string what;
        // Stops at the first root that is cut, so nearCut counts frames and not models.
        for (size_t i = 0; i < engine.RootCount(); ++i)
            if (CrossesNear(*engine.Root(i), nearPoints, *cam, view, what)) {
                // Only the earliest cut is kept, for the failure message at the end.
                if (firstCut.empty()) firstCut = what;
                if (std::getenv("ZV_FRAMING"))
                    std::printf("cut t=%.2f %s status=%d rocket=%d cable=%d jumper=%d eye=(%.1f,%.1f,%.1f)\n",
                                engine.time.time, what.c_str(), (int)Modules.statusGame, Modules.useRocket,
                                Modules.useCable, Modules.useJumper, eye.x, eye.y, eye.z);
                ++nearCut;
                break;
            }
    }
    // Printed before the checks, so the whole picture is there even when the first of them ends
    // the test.
    std::printf(
        "framing: frames=%ld hero_out=%ld lower_third=%ld chaser_over_hero=%ld near_cut=%ld (%s) flights=%ld "
        "flight_high=%ld chaser_shown=%ld sliver=%ld sunk=%ld\n",
        frames, heroOut, lowThird, covered, nearCut, firstCut.c_str(), flights, flightHigh, chaserShown,
        sliver, sunk);
    // The limits below are shares of this count, and with too few frames they would say little.
    ASSERT_GT(frames, 20000);
    // The division is whole: 36000 frames allow 36 misses.
    EXPECT_LE(heroOut, frames / 1000) << "hero out of the picture in more than 0.1 % of frames";
    // The chaser copies jumps and drops from roofs with its delay, but stays under the hero in the picture.
    EXPECT_LE(covered, frames / 200) << "the chaser covers the hero in more than 0.5 % of frames";
    EXPECT_EQ(nearCut, 0) << "first model cut by the near plane: " << firstCut;
    // Multiplying before dividing keeps the whole-number share exact to the frame.
    EXPECT_GE(lowThird, frames * 85 / 100) << "the hero stands in the lower third but at the top of jumps";
    // At 1/60 of a second a step, 600 frames are ten seconds of flight.
    ASSERT_GT(flights, 600) << "the pilot flew too little to judge the flights";
    EXPECT_LE(flightHigh, flights / 200) << "flying, the hero stands above the lower third of the picture";
    // With fewer than 100 frames of the chaser in view this allows no sliver at all.
    EXPECT_LE(sliver, chaserShown / 100) << "the chaser shows only a sliver at the picture's bottom edge";
    EXPECT_EQ(sunk, 0) << "the chaser sank into the ground";
    // The store points into the local engine's preferences, which are destroyed with it when the
    // test returns, so the pointer must be cleared first.
    SaveLoadData::SetStore(nullptr);
    Modules = {};
}

}  // namespace
