#pragma once
// The game scene's resource list: hands the language flags and fonts to the string table, and the
// icons, mission and challenge templates, sound player pool and sound clips to the global state.
// Main thread only.
#include <array>
#include <string>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/scene/Component.h"
#include "locale/AllLanguages.h"

namespace zv {
class AudioSource;
}

/// Start-up resource list.
class ListResourcesGame : public zv::ComponentT<ListResourcesGame> {
  public:
    /// Flag sprite id per language ("" keeps the table's own).
    std::array<std::string, AllLanguages::countLanguage> listIconLang;
    /// First font family per language ("" keeps the table's own).
    std::array<std::string, AllLanguages::countLanguage> listFontLangA;
    /// Second font family per language ("" keeps the table's own).
    std::array<std::string, AllLanguages::countLanguage> listFontLangB;
    /// Power-up icon sprite ids.
    std::vector<std::string> listIconItem;
    /// Reward icon sprite ids.
    std::vector<std::string> listIconBonus;
    /// Mission templates.
    std::vector<zv::Ref<zv::GameObject>> listMissions;
    /// Challenge templates.
    std::vector<zv::Ref<zv::GameObject>> listChallenge;
    /// Head-start, score-booster and empty-avatar sprite ids.
    std::string iconHeadStart, iconScoreBooster, iconAvatarNull;
    /// The one-shot effect pool.
    std::vector<zv::Ref<zv::AudioSource>> audioSource;
    /// The sound clips, one per cue (empty = that cue is silent).
    zv::AudioClipPtr audioBackgrond, audioRoadBonus, audioButton, audioTapPlay, audioOpenBox, audioSwipeMove,
        audioSwipeUp, audioSwipeDown, audioUpSkis, audioCollider, audioColliderDie, audioSurprise,
        audioShowMessage, audioRocket, audioCable, audioTrapoline, audioBrokenGlass, audioParReborn,
        audioParColSkis, audioBonusText, audioEatBonusBox, audioPoStart, audioPoNear, audioPoFar;
    /// The "wait a moment" label.
    zv::Ref<zv::GameObject> textWaitAMoment;

    void Start() override;
    void VisitRefs(zv::RefVisitor& v) override {
        v(listMissions)(listChallenge)(audioSource)(textWaitAMoment);
    }
};
