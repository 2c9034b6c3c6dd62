#include "camera/CameraController.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "core/Modules.h"
#include "engine/anim/Animator.h"
#include "engine/core/Engine.h"
#include "engine/gfx/Camera.h"
#include "engine/physics/PhysicsWorld.h"

namespace {

float DeltaAngle(float current, float target) {
    // fmod leaves a difference under a full turn exactly as it is, so only a larger one goes through it.
    float d = target - current;
    if (!(std::fabs(d) < 360.0f)) d = std::fmod(d, 360.0f);
    if (d > 180.0f) d -= 360.0f;
    if (d < -180.0f) d += 360.0f;
    return d;
}

// Angles in (-180, 180] so that an offset of 14 and a hero at 0 give 14, not 374.
glm::vec3 Signed(const glm::vec3& a) {
    glm::vec3 r;
    for (int i = 0; i < 3; ++i) r[i] = DeltaAngle(0.0f, a[i]);
    return r;
}

}  // namespace

void CameraController::Awake() {
    originTimeFollow = timeFollow;
    ResetPointAngle();  // the scene's first frame already looks where the menu will
}

void CameraController::OnEnable() {
    ScheduleCheck();
}

void CameraController::OnDisable() {
    CancelInvoke();
}

void CameraController::ScheduleCheck() {
    CancelInvoke("CheckAnimation");
    Invoke("CheckAnimation", 0.1f, [this] { CheckAnimation(); });
}

void CameraController::CallStart() {
    CancelInvoke();
    deltaPoint = glm::vec3(0.0f);
    deltaAngle = glm::vec3(0.0f);
    allowFollow = true;
    mesStartFollow = false;
    velocityPoint = velocityRotate = glm::vec3(0.0f);
    ResetPointAngle();
    timeFollow = originTimeFollow;
    ScheduleCheck();
}

void CameraController::CheckAnimation() {
    auto* animator = gameObject().GetComponent<zv::Animator>();
    if (animator && animator->enabled() && !animator->IsCurrentState("CameraMenuRun")) {
        ScheduleCheck();
        return;
    }
    if (!animator && Modules.statusGame == StatusGame::menu) {  // no animation: wait for the run to begin
        ScheduleCheck();
        return;
    }
    objectFollow = Modules.mainCharacter;
    if (animator) animator->SetEnabled(false);
    deltaPoint = originDeltaPoint = originPoint;
    deltaAngle = originAngle;
    mesStartFollow = true;
}

void CameraController::ResetPointAngle() {
    transform().SetPosition(originPoint + glm::vec3(0.0f, Modules.pointHeroTerrain, 0.0f));
    transform().SetEulerAngles(originAngle);
}

void CameraController::SetPointAngle(const glm::vec3& newPoint, const glm::vec3& newAngle, float timeStay,
                                     float newTimeFollow) {
    timeFollow = newTimeFollow;
    allowFollow = false;
    transform().SetPosition(newPoint);
    transform().SetEulerAngles(newAngle);
    velocityPoint = velocityRotate = glm::vec3(0.0f);
    CancelInvoke("ResumeFollow");
    Invoke("ResumeFollow", timeStay, [this] { allowFollow = true; });
}

void CameraController::LowerPitch(float degrees) {
    deltaAngle.x = std::max(0.0f, deltaAngle.x - degrees);
}

glm::vec3 CameraController::FollowOffset(float heroHeight) const {
    glm::vec3 offset = deltaPoint;
    const bool flying = Modules.useJumper || Modules.useRocket || Modules.useCable;
    const bool bonusHidden = Modules.useBonus;
    if (!flying && Modules.statusGame != StatusGame::flyScene && !bonusHidden && !Modules.allowUseHoverbike) {
        const float reference = heroHeight < heightBasic ? heightUnder : heightBasic;
        if (heroHeight < reference + heightMaxAllow && numConver != 0.0f)
            offset.y = deltaPoint.y - (heroHeight - reference) / numConver;
    }
    return offset;
}

void CameraController::LateUpdate() {
    zv::GameObject* target = objectFollow.Get();
    if (!mesStartFollow || !target || !allowFollow) return;
    const float dt = engine().time.deltaTime;
    if (dt <= 0.0f) return;
    const glm::vec3 heroPos = target->transform.Position();
    const glm::vec3 goal = heroPos + FollowOffset(heroPos.y);
    glm::vec3 pos = transform().Position();
    const glm::vec3 was = pos;
    // One smoothing time for the six smoothed values, and mostly the same frame time as last frame.
    const Damping& damping = DampingFor(timeFollow, dt);
    const float omega = damping.omega, decay = damping.decay;
    for (int i = 0; i < 3; ++i) pos[i] = Damp(pos[i], goal[i], velocityPoint[i], omega, decay, dt);
    // A roof above (a tunnel the hero flies out of) holds the camera under it until it has passed.
    if (!physics_) physics_ = engine().FindSystem<zv::PhysicsWorld>();  // systems live as long as the engine
    if (const zv::PhysicsWorld* physics = physics_; physics && pos.y > was.y - ceilingGap) {
        zv::RaycastHit hit;
        const glm::vec3 from{pos.x, was.y, pos.z};
        if (physics->Raycast(from, {0.0f, 1.0f, 0.0f}, hit, pos.y - was.y + ceilingGap, zv::kAllLayers,
                             false))
            pos.y = std::min(pos.y, hit.point.y - ceilingGap);
    }
    const auto* cam = gameObject().GetComponent<zv::Camera>();
    const zv::Input& in = engine().input;
    const float aspect =
        static_cast<float>(in.ScreenWidth()) / static_cast<float>(std::max(1, in.ScreenHeight()));
    const float fov = cam ? cam->FieldOfViewFor(aspect) : 60.0f;
    if (cam) {
        // A quick lane change may not leave the hero behind the side of the picture.
        const float ahead = std::max(1.0f, heroPos.z - pos.z);
        const float reach =
            ahead * View(fov).tanHalf * aspect * (1.0f - std::clamp(frameMargin, 0.0f, 0.9f)) -
            frameHalfWidth;
        if (reach > 0.0f) pos.x = std::clamp(pos.x, heroPos.x - reach, heroPos.x + reach);
    }
    // While nothing on the camera's chain has changed since the follow last placed it, the same position
    // or angles would give the same local values again: a camera at rest is not placed anew.
    zv::Transform& self = transform();
    const bool untouched = placed_.valid && self.StampBelow(nullptr) == placed_.stamp;
    if (!untouched || std::memcmp(&placed_.position, &pos, sizeof pos) != 0) self.SetPosition(pos);
    const bool flying = Modules.useJumper || Modules.useRocket || Modules.useCable ||
                        Modules.statusGame == StatusGame::flyScene;
    if (!flying && deltaAngle.x < originAngle.x)
        deltaAngle.x = std::min(originAngle.x, deltaAngle.x + pitchReturnSpeed * dt);
    const glm::vec3 goalAngle = Signed(heroAngles_.Of(target->transform)) + deltaAngle;
    glm::vec3 angle = Signed(ownAngles_.Of(transform()));
    for (int i = 0; i < 3; ++i)
        angle[i] = Damp(angle[i], angle[i] + DeltaAngle(angle[i], goalAngle[i]), velocityRotate[i], omega,
                        decay, dt);
    if (cam) angle.x = FramePitch(pos, heroPos, angle.x, fov, flying);
    if (!untouched || std::memcmp(&placed_.angles, &angle, sizeof angle) != 0) self.SetEulerAngles(angle);
    placed_ = {pos, angle, self.StampBelow(nullptr), true};
}

float CameraController::FramePitch(const glm::vec3& camera, const glm::vec3& feet, float pitch, float fov,
                                   bool flying) const {
    const PitchBand& band = Band(camera, feet, fov, flying);
    if (band.lowest > band.highest) return 0.5f * (band.lowest + band.highest);  // too close: his middle
    return std::clamp(pitch, band.lowest, band.highest);
}

const CameraController::PitchBand& CameraController::Band(const glm::vec3& camera, const glm::vec3& feet,
                                                          float fov, bool flying) const {
    // Worked out again only when the distance or height to the feet, the hero's height, the view, the
    // margin or the flight changes: a camera settled behind a running hero asks the same many frames in
    // a row.
    PitchBand::Key key;
    key.ahead = std::max(0.5f, std::hypot(feet.x - camera.x, feet.z - camera.z));
    key.dy = camera.y - feet.y;
    key.height = frameHeight;
    key.fov = fov;
    key.margin = frameMargin;
    key.flying = flying ? 1 : 0;
    if (std::memcmp(&key, &band_.key, sizeof key) == 0) return band_;
    band_.key = key;
    const float ahead = key.ahead;
    // Angles below the horizon of the feet and the top of the head, and how far below or above the
    // middle of the view each may lie.
    const float feetDown = glm::degrees(std::atan2(key.dy, ahead));
    const float headDown = glm::degrees(std::atan2(key.dy - frameHeight, ahead));
    const ViewAngles& view = View(fov);
    const float reach = view.reach;
    const float lowest = feetDown - reach;  // a smaller pitch puts the feet below the band
    float highest = headDown + reach;       // a larger one puts the head above it
    // Flying, a larger one also puts his middle above the lower third, as far as the feet allow.
    if (flying && lowest <= highest) {
        const float midDown = glm::degrees(std::atan2(key.dy - 0.5f * frameHeight, ahead));
        const float third = view.third;
        highest = std::max(lowest, std::min(highest, midDown - third));
    }
    band_.lowest = lowest;
    band_.highest = highest;
    return band_;
}

glm::vec3 CameraController::EulerMemo::Of(const zv::Transform& t) {
    // The Euler angles of a world rotation, worked out again only when the rotation's bits change.
    const glm::quat q = t.Rotation();
    if (!valid || std::memcmp(&q, &rotation, sizeof q) != 0) {
        rotation = q;
        angles = zv::QuatToEuler(q);
        valid = true;
    }
    return angles;
}

const CameraController::ViewAngles& CameraController::View(float fov) const {
    // Worked out again only when the field of view or the margin changes (compared bit for bit).
    if (std::memcmp(&view_.fov, &fov, sizeof fov) != 0 ||
        std::memcmp(&view_.margin, &frameMargin, sizeof fov) != 0) {
        view_.fov = fov;
        view_.margin = frameMargin;
        view_.tanHalf = std::tan(glm::radians(fov) * 0.5f);
        view_.reach = glm::degrees(std::atan((1.0f - std::clamp(frameMargin, 0.0f, 0.9f)) * view_.tanHalf));
        view_.third = glm::degrees(std::atan(view_.tanHalf / 3.0f));
    }
    return view_;
}

const CameraController::Damping& CameraController::DampingFor(float smoothTime, float dt) const {
    if (std::memcmp(&damping_.smoothTime, &smoothTime, sizeof smoothTime) != 0 ||
        std::memcmp(&damping_.dt, &dt, sizeof dt) != 0) {
        damping_.smoothTime = smoothTime;
        damping_.dt = dt;
        smoothTime = std::max(0.0001f, smoothTime);
        damping_.omega = 2.0f / smoothTime;
        const float x = damping_.omega * dt;
        damping_.decay = 1.0f / (1.0f + x + 0.48f * x * x + 0.235f * x * x * x);
    }
    return damping_;
}

float CameraController::SmoothDamp(float current, float target, float& velocity, float smoothTime, float dt) {
    smoothTime = std::max(0.0001f, smoothTime);
    const float omega = 2.0f / smoothTime;
    const float x = omega * dt;
    const float decay = 1.0f / (1.0f + x + 0.48f * x * x + 0.235f * x * x * x);
    return Damp(current, target, velocity, omega, decay, dt);
}

float CameraController::Damp(float current, float target, float& velocity, float omega, float decay,
                             float dt) {
    const float change = current - target;
    const float temp = (velocity + omega * change) * dt;
    velocity = (velocity - omega * temp) * decay;
    float result = target + (change + temp) * decay;
    // Never overshoot the target.
    if ((target - current > 0.0f) == (result > target)) {
        result = target;
        velocity = dt > 0.0f ? (result - target) / dt : 0.0f;
    }
    return result;
}

float CameraController::SmoothDampAngle(float current, float target, float& velocity, float smoothTime,
                                        float dt) {
    return SmoothDamp(current, current + DeltaAngle(current, target), velocity, smoothTime, dt);
}
