#pragma once
// Animation clips as data: keyframes on named parts of a model (local position, Euler rotation in degrees,
// scale, and an alpha for UI parts), linearly interpolated, with events at times that call named routines.
#include <string>
#include <vector>

#include <glm/glm.hpp>

namespace zv {

/// How a clip behaves at its end.
enum class WrapMode {
    Once,   ///< stops at the end (and rewinds), leaving the last pose
    Loop,   ///< starts over
    Clamp,  ///< holds the last pose and keeps playing
};

/// A key of a three-value channel.
struct Key3 {
    float time = 0.0f;      ///< seconds from the clip's start
    glm::vec3 value{0.0f};  ///< the channel's value at that time
};

/// A key of a one-value channel.
struct Key1 {
    float time = 0.0f;   ///< seconds from the clip's start
    float value = 0.0f;  ///< the channel's value at that time
};

/// The keys of one part. An empty channel leaves that property of the part alone.
struct PartTrack {
    /// Part name, or a "a/b" path of children, from the animated object ("" = the object itself).
    std::string path;
    std::vector<Key3> position;  ///< local position (anchored position x, y on UI parts)
    std::vector<Key3> rotation;  ///< local Euler degrees, Y-X-Z order (z only on UI parts)
    std::vector<Key3> scale;     ///< local scale (x, y on UI parts)
    std::vector<Key1> alpha;  ///< UI opacity 0..1 (a canvas group's alpha, else the graphics' colour alpha)
};

/// A call made when playback passes a time.
struct AnimationEvent {
    float time = 0.0f;            ///< seconds from the clip's start
    std::string function;         ///< name of the routine to call
    std::string stringParameter;  ///< optional argument
    float floatParameter = 0.0f;  ///< optional argument
    int intParameter = 0;         ///< optional argument
};

/// A clip.
struct AnimationClip {
    /// Name the clip is found by.
    std::string name;
    /// Seconds.
    float length = 0.0f;
    /// Wrap mode a player starts it with.
    WrapMode wrapMode = WrapMode::Once;
    /// Keyed parts.
    std::vector<PartTrack> tracks;
    /// Events, sorted by time.
    std::vector<AnimationEvent> events;

    /// Value of a channel at time t: linear between keys, held before the first and after the last.
    static glm::vec3 Sample(const std::vector<Key3>& keys, float t);
    /// Value of a one-value channel at time t.
    static float Sample(const std::vector<Key1>& keys, float t);
};

/// Result of moving a playback time along a clip.
struct ClipAdvance {
    float time = 0.0f;   ///< the new time (where to sample)
    bool ended = false;  ///< a play-once clip reached its end (or its start, playing backwards)
};

/// Moves time by delta seconds (negative plays backwards) under a wrap mode, appending every event passed
/// to events: each event once per pass, one at the start time too when includeStart is set (a fresh play).
/// A huge step runs at most a few passes of a looping clip.
ClipAdvance AdvanceClip(const AnimationClip& clip, WrapMode wrap, float time, float delta, bool includeStart,
                        std::vector<AnimationEvent>& events);

}  // namespace zv
