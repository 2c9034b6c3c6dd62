#pragma once
// A clip player on a model: clips by name, each with its own speed, time and wrap mode. Playing a clip
// stops the other clips of its layer (a stopped clip rewinds); a cross-fade blends into a clip instead.
// A play-once clip stops at its end, leaving its last pose. Events of a clip fire once per pass.
// AnimSystem advances players after the scripts' Update, on scaled time.
#include <memory>
#include <string>
#include <vector>

#include "engine/anim/AnimationClip.h"
#include "engine/anim/AnimationEvents.h"
#include "engine/anim/PoseMixer.h"
#include "engine/scene/Component.h"

namespace zv {

/// The playback state of one clip in a player.
struct ClipState {
    std::string name;                           ///< name the clip is played by
    std::shared_ptr<const AnimationClip> clip;  ///< the data
    float speed = 1.0f;                         ///< playback rate (negative plays backwards)
    float time = 0.0f;                          ///< seconds from the start
    WrapMode wrapMode = WrapMode::Once;         ///< behaviour at the end
    int layer = 0;                              ///< playing a clip stops the others of its layer
    bool playing = false;                       ///< advancing and posing the model
    float weight = 1.0f;                        ///< blend weight 0..1

    /// The clip's length in seconds.
    float length() const { return clip ? clip->length : 0.0f; }
    /// time / length (0 for an empty clip).
    float normalizedTime() const { return length() > 0.0f ? time / length() : 0.0f; }
    /// Sets time from a fraction of the length.
    void SetNormalizedTime(float n) { time = n * length(); }

    // Player bookkeeping.
    float fadeTarget = 1.0f;
    float fadeRate = 0.0f;  // weight per second towards fadeTarget (0 = no fade)
    bool freshStart = false;
    ClipBinding binding;
};

/// Plays clips on the parts of its object.
class ClipPlayer : public ComponentT<ClipPlayer> {
  public:
    /// Clip started when the player first runs, if set and playAutomatically.
    std::string defaultClip;
    /// Plays defaultClip when the player becomes active.
    bool playAutomatically = true;
    /// Handlers of the clips' events by function name (receivers on the object get them too).
    AnimationEventHandlers events;

    /// Adds a clip under a name ("" = the clip's own name); a clip of that name is replaced. Its state
    /// starts with the clip's wrap mode.
    ClipState* AddClip(std::shared_ptr<const AnimationClip> clip, const std::string& name = "");
    /// Removes a clip.
    void RemoveClip(const std::string& name);
    /// Number of clips.
    size_t ClipCount() const { return states_.size(); }
    /// The state of a clip, or nullptr.
    ClipState* GetState(const std::string& name);
    /// The state of a clip, or nullptr.
    const ClipState* GetState(const std::string& name) const;

    /// Plays a clip from its current time and stops the others of its layer; false when there is no such
    /// clip (nothing changes then).
    bool Play(const std::string& name);
    /// Fades a clip in over seconds while the others of its layer fade out (seconds <= 0: Play).
    bool CrossFade(const std::string& name, float seconds);
    /// Stops a clip and rewinds it.
    void Stop(const std::string& name);
    /// Stops every clip.
    void Stop();
    /// True while that clip plays.
    bool IsPlaying(const std::string& name) const;
    /// True while any clip plays.
    bool IsPlaying() const;
    /// Poses the model at the clips' current times without advancing them.
    void Sample();

    /// Advances the playing clips by dt seconds, poses the model and fires events (AnimSystem calls it).
    void Tick(float dt);

    void OnEnable() override;
    void OnDisable() override;

  private:
    void StopState(ClipState& s);
    void Pose();
    std::vector<ClipState> states_;
    PoseMixer mixer_;
    std::vector<AnimationEvent> firing_;
    bool autoPlayPending_ = false;
};

}  // namespace zv
