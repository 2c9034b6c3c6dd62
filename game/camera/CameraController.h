#pragma once
// The main camera: moved by the page's animation in the menu; once that animation reaches its running
// state ("CameraMenuRun") it follows the hero with a smoothed offset and angle offset. Inside tunnels it
// rises less than the hero climbs; placed shots hold it still for a while. Whatever the offsets do, the
// followed hero is kept in the picture: when his feet would drop below the bottom band or his head rise
// above the top band, the camera tilts just enough to keep him in (in a flight, enough to keep him in the
// lower third), and a pitch lowered for a flight comes back once the hero is down again.
#include <cstdint>
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/scene/Component.h"
#include "engine/scene/GameObject.h"

namespace zv {
class PhysicsWorld;
}

/// Camera controller, on the main camera.
struct CameraController : zv::ComponentT<CameraController> {
    float timeFollow = 0.25f;                  ///< smoothing time of the follow, seconds
    float originTimeFollow = 0.25f;            ///< default smoothing time (taken from timeFollow at creation)
    glm::vec3 originDeltaPoint{0.0f};          ///< default offset from the followed object
    glm::vec3 originPoint{0.0f, 6.8f, -9.0f};  ///< menu position, and the follow offset
    glm::vec3 originAngle{13.0f, 0.0f, 0.0f};  ///< menu angles, and the follow angle offset (degrees)
    glm::vec3 deltaPoint{0.0f};                ///< current offset
    glm::vec3 deltaAngle{0.0f};                ///< current angle offset (degrees)
    bool mesStartFollow = false;               ///< following has begun
    glm::vec3 velocityPoint{0.0f};             ///< smoothing state of the position
    glm::vec3 velocityRotate{0.0f};            ///< smoothing state of the angles
    zv::Ref<zv::GameObject> objectFollow;      ///< what the camera follows
    float heightBasic = -1.0f;                 ///< ground reference of the tunnel adjustment
    float heightUnder = -20.7f;                ///< reference when the hero is below heightBasic
    float numConver = 2.5f;                    ///< divisor of the tunnel adjustment
    float heightMaxAllow = 15.0f;    ///< height above the reference beyond which nothing is adjusted
    bool allowFollow = true;         ///< following is not suspended
    float frameHeight = 2.8f;        ///< height of the followed hero kept in the picture, world units
    float frameHalfWidth = 1.4f;     ///< half width of the followed hero kept in the picture, world units
    float frameMargin = 0.12f;       ///< share of the half view kept free above and below him
    float ceilingGap = 0.6f;         ///< least room kept between the camera and a roof above it
    float pitchReturnSpeed = 70.0f;  ///< degrees per second the pitch comes back after a flight

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void LateUpdate() override;
    void VisitRefs(zv::RefVisitor& v) override { v(objectFollow); }

    /// Prepares the menu camera.
    void CallStart();
    /// timeFollow = originTimeFollow.
    void ResetTimeFollow() { timeFollow = originTimeFollow; }
    /// deltaPoint = originDeltaPoint.
    void ResetDeltaPoint() { deltaPoint = originDeltaPoint; }
    /// deltaPoint += addMore.
    void UpdateDeltaPoint(const glm::vec3& addMore) { deltaPoint += addMore; }
    /// Follows another object.
    void SetObjectFollow(zv::GameObject* newObject) { objectFollow = newObject; }
    /// Puts the camera at originPoint with originAngle.
    void ResetPointAngle();
    /// Places the camera and suspends following for timeStay seconds, then follows with newTimeFollow.
    void SetPointAngle(const glm::vec3& newPoint, const glm::vec3& newAngle, float timeStay,
                       float newTimeFollow);
    /// Lowers the pitch offset by degrees, never below 0 (flights while climbing).
    void LowerPitch(float degrees);
    /// The follow offset after the tunnel adjustment for a hero at that height.
    glm::vec3 FollowOffset(float heroHeight) const;
    /// One smoothing step of a value towards a target (critically damped spring, as a smooth damp).
    static float SmoothDamp(float current, float target, float& velocity, float smoothTime, float dt);
    /// The same on an angle in degrees, taking the short way round.
    static float SmoothDampAngle(float current, float target, float& velocity, float smoothTime, float dt);
    /// The pitch (degrees, down positive) nearest to pitch that keeps a column from feet to feet +
    /// frameHeight inside the view seen from camera, with a vertical field of view fov (degrees); flying,
    /// it also keeps the column's middle in the lower third of the view where the feet allow it.
    float FramePitch(const glm::vec3& camera, const glm::vec3& feet, float pitch, float fov,
                     bool flying = false) const;

  private:
    // The parts of the framing that follow from the field of view and the margin alone.
    struct ViewAngles {
        float fov = -1.0f, margin = -1.0f;
        float tanHalf = 0.0f;  // tangent of half the vertical field of view
        float reach = 0.0f;    // degrees from the middle of the view to the edge of the kept band
        float third = 0.0f;    // degrees from the middle of the view to the top of its lower third
    };
    const ViewAngles& View(float fov) const;
    // The step factors of the smoothing for one smoothing time and frame time (compared bit for bit).
    struct Damping {
        float smoothTime = -1.0f, dt = -1.0f;
        float omega = 0.0f, decay = 0.0f;
    };
    const Damping& DampingFor(float smoothTime, float dt) const;
    // One smoothing step with its factors worked out.
    static float Damp(float current, float target, float& velocity, float omega, float decay, float dt);
    // Where the follow last placed the camera and how it turned it, and the change stamp of the camera's
    // chain right after.
    struct Placed {
        glm::vec3 position{0.0f};
        glm::vec3 angles{0.0f};
        uint64_t stamp = 0;
        bool valid = false;
    };
    // The last world rotation read from a transform and its Euler angles.
    struct EulerMemo {
        glm::quat rotation{1.0f, 0.0f, 0.0f, 0.0f};
        glm::vec3 angles{0.0f};
        bool valid = false;
        glm::vec3 Of(const zv::Transform& t);
    };
    // The band of pitches that keeps the hero in, for one distance ahead to his feet and height above
    // them, one height of him, one view and margin, flying or not (compared bit for bit).
    struct PitchBand {
        struct Key {
            float ahead = 0.0f, dy = 0.0f, height = 0.0f, fov = 0.0f, margin = 0.0f;
            int flying = -1;
        } key;
        float lowest = 0.0f, highest = 0.0f;
    };
    const PitchBand& Band(const glm::vec3& camera, const glm::vec3& feet, float fov, bool flying) const;
    mutable PitchBand band_;
    void CheckAnimation();
    void ScheduleCheck();
    mutable ViewAngles view_;
    mutable Damping damping_;
    Placed placed_;
    const zv::PhysicsWorld* physics_ = nullptr;
    EulerMemo heroAngles_, ownAngles_;
};
