#include "engine/anim/PoseMixer.h"

#include <algorithm>

#include "engine/scene/GameObject.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "engine/util/Log.h"

namespace zv {

void ClipBinding::Bind(GameObject& root, const AnimationClip& c) {
    if (clip == &c && targets.size() == c.tracks.size()) return;
    clip = &c;
    targets.clear();
    targets.reserve(c.tracks.size());
    for (const PartTrack& t : c.tracks) {
        GameObject* part = nullptr;
        if (t.path.empty() || t.path == ".") {
            part = &root;
        } else {
            part = t.path.find('/') != std::string::npos ? root.FindChild(t.path) : root.FindDeep(t.path);
            if (!part)
                ZV_WARN("anim", "clip \"%s\": '%s' has no part \"%s\"; that track is skipped", c.name.c_str(),
                        root.name.c_str(), t.path.c_str());
        }
        targets.emplace_back(part);
    }
    // Told once here, so each update can lay a fresh pose out without looking for parts already posed.
    distinct = true;
    for (size_t i = 0; i < targets.size() && distinct; ++i)
        if (const GameObject* part = targets[i].Get())
            for (size_t j = i + 1; j < targets.size() && distinct; ++j) distinct = targets[j].Get() != part;
}

PoseMixer::Entry& PoseMixer::Append(GameObject* target) {
    if (used_ == entries_.size()) entries_.emplace_back();
    Entry& e = entries_[used_++];
    e = Entry{};
    e.target = target;
    return e;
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
    const size_t tracks = std::min(clip.tracks.size(), binding.targets.size());
    Reserve(used_ + tracks);
    // The first clip of a pose whose parts are all different only adds entries.
    const bool fresh = used_ == 0 && binding.distinct;
    for (size_t i = 0; i < tracks; ++i) {
        GameObject* target = binding.targets[i].Get();
        if (!target) continue;
        const PartTrack& t = clip.tracks[i];
        Entry& e = fresh ? Append(target) : EntryFor(target, i);
        if (!t.position.empty()) {
            e.position += AnimationClip::Sample(t.position, time) * weight;
            e.wPosition += weight;
        }
        if (!t.rotation.empty()) {
            glm::quat q = EulerToQuat(AnimationClip::Sample(t.rotation, time));
            glm::vec4 v{q.x, q.y, q.z, q.w};
            // Keep the sum in one hemisphere so opposite signs of one rotation do not cancel.
            if (e.wRotation > 0.0f && glm::dot(v, e.rotation) < 0.0f) v = -v;
            e.rotation += v * weight;
            e.wRotation += weight;
        }
        if (!t.scale.empty()) {
            e.scale += AnimationClip::Sample(t.scale, time) * weight;
            e.wScale += weight;
        }
        if (!t.alpha.empty()) {
            e.alpha += AnimationClip::Sample(t.alpha, time) * weight;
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
            if (e.wPosition > 0) o->transform.SetLocalPosition(pos);
            if (e.wRotation > 0) o->transform.SetLocalRotation(rot);
            if (e.wScale > 0) o->transform.SetLocalScale(scale);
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
