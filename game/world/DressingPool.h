#pragma once
// The segments' look-only pieces (ground models, side scenery, the districts' platforms, fences, lamps and
// far buildings), shared by the pooled segments. A segment only records where its pieces go and borrows
// them from here when it is placed on the track; the pieces of segments that are no longer shown come
// back first. So only the shown segments' pieces exist, however many segments the scenes' sequences hold.
// Pieces carry no colliders and nothing that plays. Lives on the segment pool's object.
#include <functional>
#include <map>
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "engine/scene/Component.h"
#include "engine/scene/GameObject.h"

struct TerrainInformation;

/// Where one look-only piece goes on a segment.
struct DressingPlace {
    /// Model name.
    std::string model;
    /// Name of the piece's own object, the model built under it (empty: the piece is the model's root).
    std::string object;
    /// Pieces with the same key are interchangeable (model, and tint when tinted).
    std::string key;
    /// Goes under the segment's ground object instead of its side scenery.
    bool onGround = false;
    /// When 0 or more, goes under that entry of the segment's dressingAnchors instead.
    int anchor = -1;
    /// The ground model's base takes this colour and its lanes a darker one.
    bool tinted = false;
    /// Tint colour when tinted.
    glm::vec4 tint{1.0f};
    /// Local position under the segment's side scenery.
    glm::vec3 position{0.0f};
    /// Rotation about y, degrees.
    float yaw = 0.0f;
    /// Scale along z (a stretched piece covers the segment's length).
    float stretch = 1.0f;
};

/// Dressing pieces lent to the shown segments.
struct DressingPool : zv::ComponentT<DressingPool> {
    /// Builds a model by name under parent (may be empty: the pieces are then bare objects).
    std::function<zv::GameObject*(const std::string& model, zv::GameObject& parent)> models;

    /// Puts the segment's pieces under its ground and side scenery (a segment that still wears them keeps
    /// them), after taking back the pieces of every segment that is no longer shown; a viewless engine
    /// (nothing is ever drawn) only takes back.
    void Dress(TerrainInformation& segment);
    /// Builds the free pieces at loading: for each key as many as `shown` segments could wear at once (the
    /// shown segments come from one scene, or two while one gives way to the next), so no piece is made,
    /// and no model read from disk, during a run. `scenes` holds each scene's pooled segments' places
    /// (null for a segment without pieces).
    void Stock(const std::vector<std::vector<const std::vector<DressingPlace>*>>& scenes, size_t shown);
    /// Gives a pooled segment, when it is made at loading, the room its pieces take (its list of worn
    /// pieces, its parents' children, its place among the wearers), so dressing it in a run allocates
    /// nothing.
    void Prepare(TerrainInformation& segment);
    /// Takes the pieces back from every segment that is not shown.
    void TakeBack();
    /// Builds a first piece of a model that is its own root; true (and kept as a free piece) when it is
    /// drawn shapes only, false (and gone) when it carries anything that acts, so it cannot be lent.
    bool Probe(const std::string& model);
    /// Pieces built so far (no more than were ever shown at once).
    int Made() const { return made_; }
    /// Remaps refs in copies.
    void VisitRefs(zv::RefVisitor& v) override {
        v(spare_)(wearers_);
        for (auto& [model, list] : free_) v(list);
    }

  private:
    zv::GameObject* Take(const DressingPlace& place);
    zv::GameObject* Make(const DressingPlace& place);  // a new piece for the place, tinted as it wants
    zv::GameObject* Build(const std::string& model, const std::string& object);
    void Return(TerrainInformation& segment);

    zv::Ref<zv::GameObject> spare_;                                     // inactive parent of the free ones
    std::vector<zv::Ref<TerrainInformation>> wearers_;                  // segments wearing pieces
    std::map<std::string, std::vector<zv::Ref<zv::GameObject>>> free_;  // free pieces by key
    int made_ = 0;
    size_t prepared_ = 0;  // segments given their room
};
