#pragma once
// A counting score text for the result pages: over timeEffect fixed steps the number counts up while the
// label swells to colorEffect and addSizeFont points larger and shrinks back, then settles on the score.
#include <glm/glm.hpp>

#include "engine/scene/Component.h"

namespace zv {
class Label;
}

/// Counting text, on a label.
struct EffectUpScore : zv::ComponentT<EffectUpScore> {
    int timeEffect = 10;                               ///< length, fixed steps
    glm::vec4 colorEffect{1.0f, 0.92f, 0.016f, 1.0f};  ///< colour at the peak (yellow)
    int addSizeFont = 5;                               ///< points added at the peak
    int runTime = 0, timeHalfEffect = 5;               ///< step counter, half length
    bool mesEffect = false;                            ///< counting
    glm::vec4 oldColor{1.0f};                          ///< colour at rest
    float oldSize = 20.0f;                             ///< font size at rest
    float stepScore = 0.0f;                            ///< points per step
    glm::vec4 stepColor{0.0f};                         ///< colour change per step
    float stepSize = 0.0f;                             ///< size change per step
    bool runUp = true;                                 ///< swelling (else shrinking)
    float scoreNew = 0.0f, scoreRun = 0.0f;            ///< target and shown score
    float sizeRun = 20.0f;                             ///< size before rounding

    void Awake() override;
    void FixedUpdate() override;
    /// Starts counting up to score.
    void StartEffect(float score);

  private:
    zv::Label* MyText() const;
};
