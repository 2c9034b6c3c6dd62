#pragma once
// The new-best-score page shown after a run that beat the best score: the score counts up under its
// title, a trophy slides in, and a tap continues to the mystery boxes or the leaderboard page.
// Main thread only.
#include <glm/glm.hpp>

#include "engine/scene/Component.h"
#include "engine/scene/GameObject.h"

namespace zv {
class Engine;
}

/// The new-best-score page controller (on the page's root).
class PageHighScore : public zv::ComponentT<PageHighScore> {
  public:
    zv::Ref<zv::GameObject> textHighScore;       ///< the new best score (counts up)
    zv::Ref<zv::GameObject> textTitleHighScore;  ///< "NEW HIGH SCORE"
    zv::Ref<zv::GameObject> textTapToContinue;   ///< "Tap to continue"
    zv::Ref<zv::GameObject> myHero;              ///< what walks in
    glm::vec2 pointBeginHero{-320.0f, 40.0f};    ///< where it starts (canvas units from the centre)
    glm::vec2 pointShowHero{0.0f, 40.0f};        ///< where it stops
    float angleBeginHero = -25.0f;               ///< its tilt at the start, degrees (straightens on the way)
    float speedMove = 3.0f;                      ///< world units per second (one unit is 60 canvas units)

    /// Builds the page's contents under root (the page container) and adds the controller.
    static PageHighScore* BuildInto(zv::Engine& e, zv::GameObject& root);

    void OnEnable() override;
    void Update() override;
    void VisitRefs(zv::RefVisitor& v) override {
        v(textHighScore)(textTitleHighScore)(textTapToContinue)(myHero);
    }

    /// Fills the page.
    void CallStart();
    /// Continues: to the mystery-box page when boxes wait, else to the leaderboard page.
    void TapToContinue();

  private:
    float startDistance_ = 1.0f;
};
