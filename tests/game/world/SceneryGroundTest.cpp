// Every piece of the shipped track stands on something: each drawn part of the side scenery and of the
// obstacles of every segment (glass and light beams aside) is joined, part by part, to the ground or to a
// piece that stands on it, and none is a big near-black block (a hole in the picture rather than a thing).
// Pick-ups hover by design.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/Engine.h"
#include "engine/gfx/MeshRenderer.h"
#include "engine/scene/GameObject.h"
#include "engine/util/ContentDir.h"
#include "world/ItemInformation.h"
#include "world/SegmentFactory.h"
#include "world/TrackContentLoader.h"

namespace {

constexpr float kTouch = 0.12f;  // parts this close count as joined, world units

struct Part {
    glm::vec3 lo{1e9f}, hi{-1e9f};
    std::string name;
    bool Touches(const Part& o) const {
        for (int a = 0; a < 3; ++a)
            if (lo[a] > o.hi[a] + kTouch || o.lo[a] > hi[a] + kTouch) return false;
        return true;
    }
};

// The drawn parts under o with their world bounds (templates sit at the origin), pick-ups left out.
void Gather(const zv::GameObject& o, std::vector<Part>& parts, std::vector<std::string>& dark,
            const std::string& path) {
    if (o.GetComponent<ItemInformation>()) return;
    auto* mr = o.GetComponent<zv::MeshRenderer>();
    if (mr && !mr->material.transparent) {  // glass and beams of light are no things that stand
        Part p;
        p.name = path + "/" + o.name;
        const glm::mat4& w = o.transform.LocalToWorld();
        for (int i = 0; i < 8; ++i) {
            const glm::vec3 c = glm::vec3(
                w * glm::vec4(i & 1 ? 0.5f : -0.5f, i & 2 ? 0.5f : -0.5f, i & 4 ? 0.5f : -0.5f, 1.0f));
            p.lo = glm::min(p.lo, c);
            p.hi = glm::max(p.hi, c);
        }
        parts.push_back(p);
        const glm::vec3 colour = glm::vec3(mr->material.color) + mr->material.emissive;
        const glm::vec3 s = p.hi - p.lo;
        const float face = std::max({s.x * s.y, s.y * s.z, s.x * s.z});
        if (glm::dot(colour, glm::vec3(0.3f, 0.59f, 0.11f)) < 0.1f && face > 1.2f) dark.push_back(p.name);
    }
    for (size_t i = 0; i < o.ChildCount(); ++i) Gather(*o.Child(i), parts, dark, path);
}

TEST(SceneryGround, EveryPartOfEverySegmentIsJoinedToTheGround) {
    zv::Engine engine;
    const TrackContent content = TrackContentLoader::LoadOrFallback(TrackContentLoader::DefaultDir());
    ASSERT_GT(content.templates.size(), 10u);
    SegmentFactory factory(engine, content,
                           SegmentFactory::ContentModels(engine, zv::ContentDir::Get() + "/models"));
    zv::GameObject* parent = engine.CreateObject("Templates");
    std::vector<std::string> floating, dark;
    size_t total = 0;
    for (const SegmentTemplate& t : content.templates) {
        zv::GameObject* seg = factory.BuildTemplate(t, *parent);
        std::vector<Part> parts;
        for (const char* group : {"TwoSide", "Displays", "Insteads"})
            if (zv::GameObject* g = seg->FindChild(group)) Gather(*g, parts, dark, t.code + "/" + group);
        total += parts.size();
        // Flood from what stands on the ground (or reaches below it) through parts that touch.
        std::vector<bool> held(parts.size(), false);
        std::vector<size_t> open;
        for (size_t i = 0; i < parts.size(); ++i)
            if (parts[i].lo.y <= kTouch) held[i] = true, open.push_back(i);
        while (!open.empty()) {
            const size_t i = open.back();
            open.pop_back();
            for (size_t j = 0; j < parts.size(); ++j)
                if (!held[j] && parts[i].Touches(parts[j])) held[j] = true, open.push_back(j);
        }
        for (size_t i = 0; i < parts.size(); ++i)
            if (!held[i]) {
                char line[256];
                std::snprintf(line, sizeof line, "%s bottom %.2f x[%.1f,%.1f] z[%.1f,%.1f]",
                              parts[i].name.c_str(), parts[i].lo.y, parts[i].lo.x, parts[i].hi.x,
                              parts[i].lo.z, parts[i].hi.z);
                floating.push_back(line);
            }
    }
    EXPECT_GT(total, 500u);
    std::string f, d;
    for (const auto& s : floating) f += "\n  " + s;
    for (const auto& s : dark) d += "\n  " + s;
    EXPECT_TRUE(floating.empty()) << floating.size() << " parts float:" << f;
    EXPECT_TRUE(dark.empty()) << dark.size() << " big near-black parts:" << d;
}

}  // namespace
