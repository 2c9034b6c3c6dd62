/*
 * Passes the scene's icons, templates, sound pool and clips on to the global tables that other
 * code reads. Everything happens once, in Start, so a reader that runs earlier still sees the
 * previous contents. Language entries are merged one by one, while the lists and clips replace
 * what Modules held.
 */
#include "core/ListResourcesGame.h"

#include "core/Modules.h"
#include "engine/audio/AudioSource.h"
#include "engine/scene/GameObject.h"

void ListResourcesGame::Start() {
    for (int i = 0; i < AllLanguages::countLanguage; ++i) {
        const auto k = static_cast<size_t>(i);
        // An empty entry is skipped, so a scene can override the flag of one language and leave
        // the others as the table has them. The fonts follow the same rule.
        if (!listIconLang[k].empty()) AllLanguages::listIconLang[k] = listIconLang[k];
        if (!listFontLangA[k].empty()) AllLanguages::listFontLangA[k] = listFontLangA[k];
        if (!listFontLangB[k].empty()) AllLanguages::listFontLangB[k] = listFontLangB[k];
    }
    // Unlike the language entries, these are assigned without a test, so an empty list or id here
    // also empties the one in Modules.
    Modules.listIconItem = listIconItem;
    Modules.listIconBonus = listIconBonus;
    Modules.listMissions = listMissions;
    Modules.listChallenge = listChallenge;
    Modules.iconHeadStart = iconHeadStart;
    Modules.iconScoreBooster = iconScoreBooster;
    Modules.iconAvatarNull = iconAvatarNull;
    Modules.audioSource = audioSource;

    Modules.audioBackgrond = audioBackgrond;
    Modules.audioRoadBonus = audioRoadBonus;
    Modules.audioButton = audioButton;
    Modules.audioTapPlay = audioTapPlay;
    Modules.audioOpenBox = audioOpenBox;
    Modules.audioSwipeMove = audioSwipeMove;
    Modules.audioSwipeUp = audioSwipeUp;
    Modules.audioSwipeDown = audioSwipeDown;
    Modules.audioUpSkis = audioUpSkis;
    Modules.audioCollider = audioCollider;
    Modules.audioColliderDie = audioColliderDie;
    Modules.audioSurprise = audioSurprise;
    Modules.audioShowMessage = audioShowMessage;
    Modules.audioRocket = audioRocket;
    Modules.audioCable = audioCable;
    Modules.audioTrapoline = audioTrapoline;
    Modules.audioBrokenGlass = audioBrokenGlass;
    Modules.audioParReborn = audioParReborn;
    Modules.audioParColSkis = audioParColSkis;
    Modules.audioBonusText = audioBonusText;
    Modules.audioEatBonusBox = audioEatBonusBox;
    Modules.audioPoStart = audioPoStart;
    Modules.audioPoNear = audioPoNear;
    Modules.audioPoFar = audioPoFar;

    // The label's font (the language's second font) is applied by the label itself from the table.
    if (zv::GameObject* label = textWaitAMoment.Get(); label && Modules.hooks.setText)
        Modules.hooks.setText(*label, AllLanguages::menuWaitMoment[Modules.indexLanguage]);
}
