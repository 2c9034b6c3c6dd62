#include "engine/anim/PoseMixer.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "engine/scene/GameObject.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "engine/util/Log.h"

namespace zv {

namespace {
template <class V>
bool SameBits(const V& a, const V& b) {
    return std::memcmp(&a, &b, sizeof a) == 0;
}
// True when Transform::SetLocalRotation stores q as it is (it normalizes a rotation that is not one).
bool KeptAsGiven(const glm::quat& q) {
    return std::fabs(glm::dot(q, q) - 1.0f) < 1e-5f;
}
}  // namespace

void ClipBinding::Bind(GameObject& root, const AnimationClip& c) {
    if (clip == &c && count_ == c.tracks.size()) return;
    clip = &c;
    count_ = c.tracks.size();
    more_.clear();
    if (count_ > kInlineParts) more_.resize(count_);
    BoundPart* parts = Parts();
    for (size_t i = 0; i < count_; ++i) {
        const PartTrack& t = c.tracks[i];
        GameObject* part = nullptr;
        if (t.path.empty() || t.path == ".") {
            part = &root;
        } else {
            part = t.path.find('/') != std::string::npos ? root.FindChild(t.path) : root.FindDeep(t.path);
            if (!part)
                ZV_WARN("anim", "clip \"%s\": '%s' has no part \"%s\"; that track is skipped", c.name.c_str(),
                        root.name.c_str(), t.path.c_str());
        }
        parts[i] = BoundPart{};
        parts[i].target = part;
    }
    // Told once here, so each update can lay a fresh pose out without looking for parts already posed.
    distinct = true;
    for (size_t i = 0; i < count_ && distinct; ++i)
        if (const GameObject* part = parts[i].target.Get())
            for (size_t j = i + 1; j < count_ && distinct; ++j) distinct = parts[j].target.Get() != part;
}

PoseMixer::Entry& PoseMixer::EntryFor(GameObject* target, size_t hint) {
    // Clips of one model mostly key its parts in the same order: the entry at the track's own index is
    // tried first.
    if (hint < used_ && entries_[hint].target == target) return entries_[hint];
    for (size_t i = 0; i < used_; ++i)
        if (entries_[i].target == target) return entries_[i];
    return Append(target);
}

void PoseMixer::Add(const AnimationClip& clip, const ClipBinding& binding, float time, float weight) {
    if (!(weight > 0.0f) || binding.clip != &clip) return;
    const size_t tracks = std::min(clip.tracks.size(), binding.size());
    Reserve(used_ + tracks);
    // The first clip of a pose whose parts are all different only adds entries.
    const bool fresh = used_ == 0 && binding.distinct;
    for (size_t i = 0; i < tracks; ++i) {
        const BoundPart& part = binding[i];
        GameObject* target = part.target.Get();
        if (!target) continue;
        const PartTrack& t = clip.tracks[i];
        unsigned* cursor = part.cursor;
        Entry& e = fresh ? Append(target) : EntryFor(target, i);
        if (!t.position.empty()) {
            e.position += AnimationClip::Sample(t.position, time, cursor[0]) * weight;
            e.wPosition += weight;
        }
        if (!t.rotation.empty()) {
            glm::quat q = clip.SampleRotation(i, time, cursor[1]);
            glm::vec4 v{q.x, q.y, q.z, q.w};
            // Keep the sum in one hemisphere so opposite signs of one rotation do not cancel.
            if (e.wRotation > 0.0f && glm::dot(v, e.rotation) < 0.0f) v = -v;
            e.rotation += v * weight;
            e.wRotation += weight;
        }
        if (!t.scale.empty()) {
            e.scale += AnimationClip::Sample(t.scale, time, cursor[2]) * weight;
            e.wScale += weight;
        }
        if (!t.alpha.empty()) {
            e.alpha += AnimationClip::Sample(t.alpha, time, cursor[3]) * weight;
            e.wAlpha += weight;
        }
    }
}

void PoseMixer::Apply() {
    for (size_t i = 0; i < used_; ++i) {
        Entry& e = entries_[i];
        GameObject* o = e.target;
        glm::vec3 pos = e.wPosition > 0 ? e.position / e.wPosition : glm::vec3(0.0f);
        glm::vec3 scale = e.wScale > 0 ? e.scale / e.wScale : glm::vec3(1.0f);
        glm::quat rot{1.0f, 0.0f, 0.0f, 0.0f};
        if (e.wRotation > 0 && glm::length(e.rotation) > 1e-8f) {
            glm::vec4 n = glm::normalize(e.rotation);
            rot = glm::quat(n.w, n.x, n.y, n.z);
        }
        if (RectTransform* rt = o->GetComponent<RectTransform>()) {
            if (e.wPosition > 0) rt->anchoredPosition = glm::vec2(pos);
            if (e.wRotation > 0) {
                float z = QuatToEuler(rot).z;
                rt->rotation = z > 180.0f ? z - 360.0f : z;
            }
            if (e.wScale > 0) rt->scale = glm::vec2(scale);
        } else {
            // A part already where the pose puts it is left alone, so a held pose does not mark the model
            // moved every update (its world matrices, and what physics and the camera keep of them, stay).
            Transform& tf = o->transform;
            if (e.wPosition > 0 && !SameBits(tf.LocalPosition(), pos)) tf.SetLocalPosition(pos);
            if (e.wRotation > 0 && !(SameBits(tf.LocalRotation(), rot) && KeptAsGiven(rot)))
                tf.SetLocalRotation(rot);
            if (e.wScale > 0 && !SameBits(tf.LocalScale(), scale)) tf.SetLocalScale(scale);
        }
        if (e.wAlpha > 0) {
            float a = std::clamp(e.alpha / e.wAlpha, 0.0f, 1.0f);
            if (CanvasGroup* g = o->GetComponent<CanvasGroup>()) {
                g->alpha = a;
            } else {
                for (Graphic* gr : o->GetComponents<Graphic>()) gr->color.w = a;
            }
        }
    }
    used_ = 0;
}

}  // namespace zv
