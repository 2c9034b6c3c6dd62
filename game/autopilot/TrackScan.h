#pragma once
// What the pilot sees of the track: the boxes of the obstacles and ramps and the places of the power-ups
// and keys on the shown segments. A segment's parts are listed once (segments come from a pool and keep
// their trees), all segments' lists in shared arrays that keep their room. A collider read outside the
// window the pilot looks through keeps its place relative to its segment; while nothing under the segment
// has moved or resized it and the segment has only slid (no turn or scale), that place tells whether it
// can have come near the window, and it is read from the scene again only then. Every box handed out is
// the collider's bounds as they are now. A box wholly beside the stretch of track the pilot looks at is
// left out, found in the same way. A near collider is not read from the scene either while its placement
// below the segment stays put: the world matrix of each part on the way down differs from the last read
// one only in its translation, so the bounds are worked out again from the segment's place with the very
// sums the scene's matrix products make (checked against a real read when taken), to the bit.
#include <cstdint>
#include <vector>

#include <glm/glm.hpp>

#include "engine/core/Ref.h"
#include "engine/physics/Bounds.h"
#include "engine/scene/Component.h"
#include "engine/scene/GameObject.h"

namespace zv {
class Collider;
class GameObject;
class Transform;
}  // namespace zv

/// World bounds of an obstacle or ramp the pilot reads.
struct TrackBox {
    glm::vec3 min, max;  ///< world bounds
    bool ramp;           ///< a ramp (runs up onto what follows) rather than an obstacle
};

/// The pilot's reading of the shown segments.
class TrackScan {
  public:
    /// World z range (near, far) of the boxes handed out; a box reaching into it is handed out.
    glm::vec2 boxWindow{-3.0f, 90.0f};
    /// Half width of the track looked at: a box wholly beyond world x ±xReach is left out.
    float xReach = 1e30f;
    /// World z range (exclusive) of the pick-ups handed out.
    glm::vec2 itemWindow{2.0f, 60.0f};

    /// Appends the boxes of the segment's active obstacles and ramps that reach into boxWindow and within
    /// xReach, in the segment's tree order.
    void ReadBoxes(zv::GameObject& segment, std::vector<TrackBox>& boxes);
    /// Appends the world places of the segment's active power-ups and keys inside itemWindow, in the
    /// segment's tree order.
    void ReadItems(zv::GameObject& segment, std::vector<glm::vec3>& items);
    /// Colliders whose bounds were read from the scene so far (the rest were known to be far away).
    long BoundsRead() const { return boundsRead_; }
    /// Lets the engine see (and remap) the handles kept.
    void VisitRefs(zv::RefVisitor& v);

  private:
    /// Transforms from the segment down to a collider that its bounds can be worked out through.
    static constexpr int kMaxLevels = 4;
    struct Part {
        zv::Ref<zv::Collider> collider;
        bool ramp = false;
        bool known = false;                    // key, center and size describe the collider as last read
        bool away = false;                     // and xRange and zRange hold its place then
        bool replay = false;                   // and the fields from levels on give its bounds now
        uint64_t key = 0;                      // its transform's change stamp below the segment then
        glm::vec3 center, size;                // its shape then
        glm::vec2 xRange{0.0f}, zRange{0.0f};  // its bounds' x and z relative to the segment's place then
        int levels = 0;                        // transforms below the segment down to the collider's
        glm::vec3 step[kMaxLevels];            // what each of them adds to its parent's translation
        uint32_t signs = 0;                    // sign bits of the translations they were added to
        glm::vec3 centerXY, centerZ, half;     // the sums of the bounds' centre and half size that stay
    };
    struct Segment {
        zv::Ref<zv::GameObject> segment;
        uint32_t partsAt = 0, partsEnd = 0, itemsAt = 0, itemsEnd = 0;  // ranges in parts_ and items_
        glm::mat3 basis{1.0f};  // the segment's world turn and scale when its parts were last read
        uint64_t below = 0;     // its subtree's change stamp when its active parts were last checked
    };
    Segment& SegmentOf(zv::GameObject& segment) {
        const uint32_t handle = segment.HandleIndex();
        if (handle < byHandle_.size())
            if (const int at = byHandle_[handle]; at > 0 && segments_[at - 1].segment.Get() == &segment)
                return segments_[at - 1];
        return AddSegment(segment);
    }
    Segment& AddSegment(zv::GameObject& segment);  // lists a segment met for the first time
    // Reads the collider's bounds from the scene and keeps what replays them.
    zv::Bounds Take(Part& p, const zv::Collider& c, const zv::Transform& segment);
    // The bounds of a taken part with the segment's translation at; the sign bits met on the way down.
    static zv::Bounds Replay(const Part& p, glm::vec3 at, uint32_t& signs);
    void DropGoneSegments();

    std::vector<Segment> segments_;
    std::vector<Part> parts_;
    std::vector<zv::Ref<zv::GameObject>> items_;
    std::vector<int> byHandle_;  // entry + 1 by the segment's handle index (0 = none)
    long boundsRead_ = 0;
};
