/*
 * Works out how many screen pixels one canvas unit covers, and derives the canvas size, safe area
 * and local-to-screen matrix from that factor. Nothing is cached here: each call reads the screen
 * size from the engine's input again. Enabling adds the canvas to the UI system and disabling
 * removes it.
 */
#include "engine/ui/Canvas.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Engine.h"
#include "engine/ui/UiSystem.h"

namespace zv {

float Canvas::ScaleFor(const glm::vec2& screen, const glm::vec2& reference, float match) {
    if (!(reference.x > 0.0f) || !(reference.y > 0.0f) || !(screen.x > 0.0f) || !(screen.y > 0.0f))
        return 1.0f;
    float m = std::clamp(std::isfinite(match) ? match : 0.0f, 0.0f, 1.0f);
    float logW = std::log2(screen.x / reference.x);
    float logH = std::log2(screen.y / reference.y);
    // Blending logarithms lets opposite ratios cancel: width 2x and height 0.5x at match 0.5 give
    // 2^(1 + (-1 - 1) * 0.5) = 1.
    return std::exp2(logW + (logH - logW) * m);
}

float Canvas::FitScaleFor(const glm::vec2& screen, const glm::vec2& reference) {
    if (!(reference.x > 0.0f) || !(reference.y > 0.0f) || !(screen.x > 0.0f) || !(screen.y > 0.0f))
        return 1.0f;
    // The smaller ratio keeps the whole reference area on screen: 1600x600 against 800x600 gives
    // min(2, 1) = 1.
    return std::min(screen.x / reference.x, screen.y / reference.y);
}

glm::vec2 Canvas::ScreenSize() const {
    const Input& in = engine().input;
    return {static_cast<float>(in.ScreenWidth()), static_cast<float>(in.ScreenHeight())};
}

float Canvas::ScaleFactor() const {
    if (fitReference) return FitScaleFor(ScreenSize(), referenceResolution);
    return ScaleFor(ScreenSize(), referenceResolution, matchWidthOrHeight);
}

UiRect Canvas::SafeRect() const {
    const glm::vec2 size = Size();
    const UiSystem* ui = engine().FindSystem<UiSystem>();
    if (!ui) return {0.0f, 0.0f, size.x, size.y};
    const glm::vec4 in =
        glm::max(ui->safeInsets, glm::vec4(0.0f)) / ScaleFactor();  // left, bottom, right, top
    // Insets larger than the canvas give a zero size, never a negative one.
    const float w = std::max(0.0f, size.x - in.x - in.z), h = std::max(0.0f, size.y - in.y - in.w);
    return {in.x, in.y, w, h};
}

glm::vec2 Canvas::Size() const {
    return ScreenSize() / ScaleFactor();
}

UiRect Canvas::LocalRect() const {
    glm::vec2 s = Size();
    return {0.0f, 0.0f, s.x, s.y};
}

glm::mat3 Canvas::LocalToScreen() const {
    float s = ScaleFactor();
    glm::mat3 m(1.0f);
    m[0][0] = s;
    m[1][1] = s;
    return m;
}

void Canvas::OnEnable() {
    engine().System<UiSystem>().AddCanvas(this);
}

void Canvas::OnDisable() {
    if (UiSystem* ui = engine().FindSystem<UiSystem>()) ui->RemoveCanvas(this);
}

}  // namespace zv
