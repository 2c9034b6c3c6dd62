/*
 * Writes the score, coins and totalScore from Modules into the page's labels whenever the
 * component is enabled.
 */
#include "scene/RunSummary.h"

#include "core/Modules.h"
#include "core/UiHooks.h"
#include "engine/util/Numbers.h"
#include "hud/EffectUpScore.h"

void RunSummary::OnEnable() {
    if (zv::GameObject* score = textScore.Get()) {
        // Without the effect component the rounded score is written at once.
        if (auto* effect = score->GetComponent<EffectUpScore>())
            effect->StartEffect(Modules.scorePlayer);
        else
            UiHooks::SetText(score, zv::FormatInt(zv::RoundToEven(Modules.scorePlayer)));
    }
    UiHooks::SetText(textCoin.Get(), std::to_string(Modules.coinPlayer));
    UiHooks::SetText(textBest.Get(), zv::FormatInt(zv::RoundToEven(Modules.totalScore)));
}
