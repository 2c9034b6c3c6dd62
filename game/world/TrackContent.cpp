/*
 * Finds kinds and templates by name, splits the scenes into normal and bonus ones, and builds a
 * plain track in code. The lookups scan front to back and return a pointer into the vector itself,
 * so a result holds only until that vector grows or is destroyed. The scene lists hold indexes
 * into scenes, in their stored order, rather than copies.
 */
#include "world/TrackContent.h"

const ObstacleKind* TrackContent::FindObstacle(const std::string& name) const {
    for (const auto& k : obstacleKinds)
        if (k.name == name) return &k;
    return nullptr;
}

const ItemKind* TrackContent::FindItem(const std::string& name) const {
    for (const auto& k : itemKinds)
        if (k.name == name) return &k;
    return nullptr;
}

const SegmentTemplate* TrackContent::FindTemplate(const std::string& code) const {
    for (const auto& t : templates)
        if (t.code == code) return &t;
    return nullptr;
}

std::vector<int> TrackContent::NormalScenes() const {
    std::vector<int> out;
    for (size_t i = 0; i < scenes.size(); ++i)
        if (!scenes[i].bonus) out.push_back(static_cast<int>(i));
    return out;
}

std::vector<int> TrackContent::BonusScenes() const {
    std::vector<int> out;
    for (size_t i = 0; i < scenes.size(); ++i)
        if (scenes[i].bonus) out.push_back(static_cast<int>(i));
    return out;
}

// Counts a code each time it appears: the fallback's three scenes of eight entries give 24, though
// they share one template.
int TrackContent::TotalEntries() const {
    int n = 0;
    for (const auto& s : scenes) n += static_cast<int>(s.sequence.size());
    return n;
}

TrackContent TrackContent::Fallback() {
    TrackContent c;
    ObstacleKind low;
    low.name = "barrierLow";
    low.length = 1.0f;
    ColliderSpec box;
    box.center = {0.0f, 0.75f, 0.0f};
    box.size = {4.0f, 1.5f, 1.0f};
    low.colliders.push_back(box);
    c.obstacleKinds.push_back(low);
    for (int side = 0; side < 2; ++side) {
        ObstacleKind wall;
        wall.name = side == 0 ? "edgeLeft" : "edgeRight";
        wall.model = "world_edge";
        wall.length = 10.0f;
        ColliderSpec w;
        // Spans y 0 to 14, above LaneBounds::kMinTop. At the default 7.7 units out, the half width
        // of 0.3 puts the inner face 7.4 units out.
        w.center = {0.0f, 7.0f, 0.0f};
        w.size = {0.6f, 14.0f, 10.0f};
        w.typeBarrier = 2;  // neverFall
        w.isWallLeft = side == 0;
        w.isWallRight = side == 1;
        w.neverDestroy = true;
        wall.colliders.push_back(w);
        c.obstacleKinds.push_back(wall);
    }
    c.laneBounds.left = "edgeLeft";
    c.laneBounds.right = "edgeRight";
    ItemKind coin;
    coin.name = "coin";
    c.itemKinds.push_back(coin);
    SegmentTemplate plain;
    plain.code = "E00";
    plain.length = 30.0f;
    plain.file = "(built-in)";
    c.templates.push_back(plain);
    const char* names[3] = {"plainA", "plainB", "plainBonus"};
    for (int i = 0; i < 3; ++i) {
        SceneSequence s;
        s.name = names[i];
        s.bonus = i == 2;
        // Each scene runs the one 30-unit template eight times, 240 units in all.
        s.sequence.assign(8, "E00");
        s.file = "(built-in)";
        c.scenes.push_back(s);
    }
    return c;
}
