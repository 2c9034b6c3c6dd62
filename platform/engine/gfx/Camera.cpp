#include "engine/gfx/Camera.h"
#include "engine/gfx/CameraCaptureHook.h"

#include <algorithm>

#include <glm/gtc/matrix_transform.hpp>

#include "engine/scene/GameObject.h"

namespace zv {

CameraCaptureHook::Capture CameraCaptureHook::capture;

float Camera::FieldOfViewFor(float aspect) const {
    float fov = std::clamp(fieldOfView, 1.0f, 179.0f);
    aspect = std::max(aspect, 0.01f);
    if (fitAspect > 0.0f && aspect < fitAspect) {
        const float half = std::atan(std::tan(glm::radians(fov) * 0.5f) * fitAspect / aspect);
        fov = std::min(glm::degrees(2.0f * half), 170.0f);
    }
    return fov;
}

glm::mat4 Camera::Projection(float aspect) const {
    float n = std::max(nearClip, 0.001f);
    float f = std::max(farClip, n + 0.01f);
    return glm::perspective(glm::radians(FieldOfViewFor(aspect)), std::max(aspect, 0.01f), n, f);
}

glm::mat4 Camera::View() const {
    // The object looks along +Z; GL views look along -Z, so mirror Z after the inverse transform.
    glm::mat4 world = transform().LocalToWorld();
    // Drop scale so a scaled parent does not distort the view.
    glm::vec3 x = glm::normalize(glm::vec3(world[0])), y = glm::normalize(glm::vec3(world[1]));
    glm::vec3 z = glm::normalize(glm::vec3(world[2]));
    glm::mat4 rigid(glm::vec4(x, 0), glm::vec4(y, 0), glm::vec4(z, 0), world[3]);
    glm::mat4 flip = glm::scale(glm::mat4(1.0f), glm::vec3(1, 1, -1));
    return flip * glm::inverse(rigid);
}

}  // namespace zv
