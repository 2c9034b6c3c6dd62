#pragma once
// Animation clips as data: keyframes on named parts of a model (local position, Euler rotation in degrees,
// scale, and an alpha for UI parts), linearly interpolated, with events at times that call named routines.
#include <string>
#include <vector>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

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

/// The half-angle sine and cosine of one Euler angle, as the quaternion of the angles is built from.
struct HalfTurn {
    float s = 0.0f;  ///< sine of half the angle (the angle's own zero, sign kept, when it is zero)
    float c = 1.0f;  ///< cosine of half the angle
    /// Of an angle in degrees.
    static HalfTurn Of(float degrees);
};

/// The quaternion of Euler angles (Y-X-Z order) from their half turns: EulerToQuatComputed, bit for bit.
glm::quat QuatFromHalfTurns(const HalfTurn& x, const HalfTurn& y, const HalfTurn& z);

/// Rotation keys worked out ahead: the quaternions of the held ends and, between two keys, the half turns
/// of every angle that stays the same across the span (a span whose three angles stay has its whole
/// quaternion), so sampling turns only the angles that move.
struct PreparedRotation {
    /// One span between two keys.
    struct Span {
        unsigned char steady = 0;                 ///< bit i set: angle i is the same at both ends
        HalfTurn turn[3];                         ///< half turns of the steady angles
        glm::quat whole{1.0f, 0.0f, 0.0f, 0.0f};  ///< the quaternion when all three are steady
    };
    size_t keys = 0;                          ///< number of keys it was worked out for
    glm::quat first{1.0f, 0.0f, 0.0f, 0.0f};  ///< quaternion at and before the first key
    glm::quat last{1.0f, 0.0f, 0.0f, 0.0f};   ///< quaternion at and after the last key
    std::vector<Span> spans;                  ///< keys - 1 spans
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

    /// Rotation keys worked out ahead, one per track (empty until Prepare). The loader prepares its clips;
    /// a clip changed after Prepare must be prepared again (a track whose key count no longer matches is
    /// sampled the long way).
    std::vector<PreparedRotation> prepared;

    /// Works out the rotation keys ahead (keys are in rising time, as everywhere).
    void Prepare();
    /// Value of a channel at time t: linear between keys, held before the first and after the last.
    static glm::vec3 Sample(const std::vector<Key3>& keys, float t);
    /// Value of a one-value channel at time t.
    static float Sample(const std::vector<Key1>& keys, float t);
    /// The same values, searching from the span the last sample of that channel fell in (cursor; any
    /// value is correct, a good one saves the search).
    static glm::vec3 Sample(const std::vector<Key3>& keys, float t, unsigned& cursor);
    /// Of a one-value channel, from a cursor.
    static float Sample(const std::vector<Key1>& keys, float t, unsigned& cursor);
    /// The quaternion of a track's rotation at time t: EulerToQuat(Sample(rotation, t)), bit for bit.
    glm::quat SampleRotation(size_t track, float t, unsigned& cursor) const;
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
