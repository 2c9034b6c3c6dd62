/*
 * Animates a label's number, colour and size in fixed steps. Awake records the resting look,
 * StartEffect derives the change per step from it, and FixedUpdate applies the changes until it
 * restores that look.
 */
#include "hud/EffectUpScore.h"

#include <cmath>

#include "engine/scene/GameObject.h"
#include "engine/ui/Label.h"
#include "engine/util/Numbers.h"

zv::Label* EffectUpScore::MyText() const {
    return gameObject().GetComponent<zv::Label>();
}

void EffectUpScore::Awake() {
    timeHalfEffect = timeEffect / 2;
    if (zv::Label* label = MyText()) {
        oldColor = label->color;
        oldSize = label->fontSize;
    }
}

void EffectUpScore::StartEffect(float score) {
    scoreNew = score;
    // A length of zero puts the whole score into one step.
    stepScore = timeEffect != 0 ? score / static_cast<float>(timeEffect) : score;
    const float half = timeHalfEffect > 0 ? static_cast<float>(timeHalfEffect) : 1.0f;
    stepColor = (colorEffect - oldColor) / half;
    stepSize = static_cast<float>(addSizeFont) / half;
    scoreRun = 0.0f;
    sizeRun = oldSize;
    runTime = 0;
    mesEffect = true;
    runUp = true;
}

void EffectUpScore::FixedUpdate() {
    if (!mesEffect) return;
    zv::Label* label = MyText();
    scoreRun += stepScore;
    if (label) label->text = zv::FormatInt(zv::RoundToEven(scoreRun));
    // With a half length of 5, steps 1 to 5 swell, step 6 turns round, 7 to 11 shrink and 12
    // settles.
    if (runTime < timeHalfEffect) {
        runTime += 1;
        const float sign = runUp ? 1.0f : -1.0f;
        // The unrounded size is kept apart so that fractional steps add up.
        sizeRun += sign * stepSize;
        if (label) {
            label->color += sign * stepColor;
            label->fontSize = std::round(sizeRun);
        }
    } else if (runUp) {
        runUp = false;
        runTime = 0;
    } else {
        mesEffect = false;
        if (label) {
            label->text = zv::FormatInt(zv::RoundToEven(scoreNew));
            label->color = oldColor;
            label->fontSize = oldSize;
        }
    }
}
