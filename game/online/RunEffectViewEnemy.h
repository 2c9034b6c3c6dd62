#pragma once
// The opponent-view panel of the play screen during an online race: the opponent's avatar, its live
// picture (a loading mark until the first frame) and, once the race is decided, "YOU WIN" or "YOU LOSE".
// StartView decides the result once per race and does its bookkeeping: a win counts, pays a milestone
// reward (coins credited and saved together with the milestone's paid mark) and saves; a loss counts.
// HideEffect, when the result has been shown long enough, presents it: the run stops if the hero is
// still running (so the run's coins are banked once, by the result dialog), the banner shows the result
// and the reward, and the result dialog opens. Main thread only.
#include <functional>
#include <string>

#include <glm/glm.hpp>

#include <memory>

#include "engine/audio/AudioClip.h"
#include "engine/scene/Component.h"
#include "engine/scene/GameObject.h"

namespace zv {
struct UiPicture;
}

/// The opponent-view panel component.
class RunEffectViewEnemy : public zv::ComponentT<RunEffectViewEnemy> {
  public:
    using ObjRef = zv::Ref<zv::GameObject>;
    ObjRef textMessage;                             ///< the result text
    glm::vec4 colorWin{0.2f, 1.0f, 0.35f, 1.0f};    ///< result colour on a win
    glm::vec4 colorLose{1.0f, 0.25f, 0.25f, 1.0f};  ///< result colour on a loss
    zv::AudioClipPtr audioEffect;                   ///< played when the result shows
    ObjRef avatarEnemy;                             ///< the opponent's avatar
    ObjRef imageCheck;                              ///< the live picture
    ObjRef imageLoading;                            ///< shown until the first frame arrives
    ObjRef containUIPlay;                           ///< the play screen's in-run controls
    bool statusRun = false;                         ///< a result was decided in this race
    bool mesWin = true;                             ///< the decided result is a win
    std::string stringTitle;                        ///< reward title ("" = none)
    int bonusCoins = 0;                             ///< reward coins (0 = none)
    float resultSeconds = 1.6f;                     ///< how long the panel shows the result
    /// The opponent's avatar picture when one arrived (empty = placeholder).
    std::function<std::shared_ptr<const zv::UiPicture>()> enemyAvatar;

    void Update() override;
    void VisitRefs(zv::RefVisitor& v) override;

    /// Prepares the panel for a new race and shows it.
    void ResetView();
    /// Decides the race (once; later calls change nothing).
    void StartView(bool gameWin);
    /// Counts a loss without showing it (the hero left the track: the run ends as a game over).
    void CountLossQuietly();
    /// Presents the decided result: stops the run, banner, result dialog.
    void HideEffect();
    /// The big result banner: type 0 win, 1 loss; the title and coins lines only with a reward.
    static void ShowMessageWinLose(int typeMessage, const std::string& textTitle, int valueBonus);

  private:
    void CountWin();
};
