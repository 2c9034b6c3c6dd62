#pragma once
// Samples clips onto the parts of an animated object and blends them by weight (rotations as
// quaternions), then writes the result: Transform parts get local position, rotation and scale; UI parts
// (with a RectTransform) get anchored position, z rotation and scale, and alpha. Channels that no clip
// keys are left alone. Storage is reused, so a steady animation allocates nothing.
#include <vector>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/anim/AnimationClip.h"
#include "engine/core/Ref.h"

namespace zv {

class GameObject;

/// One track's part, and where the last samples of its channels fell.
struct BoundPart {
    Ref<GameObject> target;           ///< the part (empty where it is missing)
    mutable unsigned cursor[4] = {};  ///< position, rotation, scale, alpha: sampling hints, any value works
};

/// The resolved parts of one clip on one object. The parts of a clip of up to kInlineParts tracks (a whole
/// character) are kept in the binding itself, so binding a clip, even for the first time mid-run,
/// allocates nothing.
struct ClipBinding {
    /// Tracks kept without a separate allocation.
    static constexpr size_t kInlineParts = 16;
    const AnimationClip* clip = nullptr;  ///< the clip the parts were resolved for
    bool distinct = false;                ///< no two tracks pose the same part

    ClipBinding() = default;
    /// Copies start unresolved (a copied object has its own parts).
    ClipBinding(const ClipBinding&) {}
    /// A move (a player's list of clips growing) starts unresolved too but keeps the room for parts.
    ClipBinding(ClipBinding&& other) noexcept : more_(std::move(other.more_)) { more_.clear(); }
    ClipBinding& operator=(const ClipBinding&) {
        clip = nullptr;
        count_ = 0;
        more_.clear();
        distinct = false;
        return *this;
    }
    ClipBinding& operator=(ClipBinding&& other) noexcept {
        return *this = static_cast<const ClipBinding&>(other);
    }
    /// Resolves the tracks of clip on root (once per clip; missing parts are logged once).
    void Bind(GameObject& root, const AnimationClip& clip);
    /// Number of resolved tracks.
    size_t size() const { return count_; }
    /// The part of track i (i < size()).
    const BoundPart& operator[](size_t i) const { return count_ > kInlineParts ? more_[i] : inline_[i]; }

  private:
    BoundPart* Parts() { return count_ > kInlineParts ? more_.data() : inline_; }
    BoundPart inline_[kInlineParts];
    std::vector<BoundPart> more_;  // the parts of a clip of more tracks
    size_t count_ = 0;
};

/// Weighted pose accumulation for one update.
class PoseMixer {
  public:
    /// Starts a new pose.
    void Begin() { used_ = 0; }
    /// Makes room for a pose of that many parts (so the first updates allocate nothing more).
    void Reserve(size_t parts) {
        if (entries_.capacity() < parts) entries_.reserve(parts);
    }
    /// Adds a clip sampled at time with a weight.
    void Add(const AnimationClip& clip, const ClipBinding& binding, float time, float weight);
    /// Writes the blended pose to the parts.
    void Apply();

  private:
    struct Entry {
        GameObject* target = nullptr;
        glm::vec3 position{0.0f};
        glm::vec4 rotation{0.0f};  // weighted quaternion sum (x, y, z, w)
        glm::vec3 scale{0.0f};
        float alpha = 0.0f;
        float wPosition = 0.0f, wRotation = 0.0f, wScale = 0.0f, wAlpha = 0.0f;
    };
    Entry& EntryFor(GameObject* target, size_t hint);
    Entry& Append(GameObject* target) {
        if (used_ == entries_.size()) entries_.emplace_back();
        Entry& e = entries_[used_++];
        e = Entry{};
        e.target = target;
        return e;
    }
    std::vector<Entry> entries_;
    size_t used_ = 0;
};

}  // namespace zv
