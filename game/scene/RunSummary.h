#pragma once
// The run's figures on a result page: when the page opens, the score counts up and the coins show.
#include "engine/scene/Component.h"
#include "engine/scene/GameObject.h"

/// Run figures on a page.
struct RunSummary : zv::ComponentT<RunSummary> {
    /// Score label (counts up when it carries an EffectUpScore).
    zv::Ref<zv::GameObject> textScore;
    /// Coins label.
    zv::Ref<zv::GameObject> textCoin;
    /// Best score label.
    zv::Ref<zv::GameObject> textBest;

    void OnEnable() override;
    void VisitRefs(zv::RefVisitor& v) override { v(textScore)(textCoin)(textBest); }
};
