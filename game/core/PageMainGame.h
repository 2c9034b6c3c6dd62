#pragma once
// The main game page: hands the screen's objects to the global state, shows the menu, starts a run on a
// tap (start animation, chaser running in, then play with the HUD and the run-start buttons), runs the
// tutorial, prepares the rival panel, shows the menu counters' gains, reacts to the back key and opens
// the other pages and dialogs from the menu. Lives on the main camera with the track and camera
// controllers. Split over PageMainGame.cpp (lifecycle, run start) and PageMainGame_hud.cpp (tutorial,
// run-start buttons, rival panel, counters, menu buttons).
#include <functional>
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "engine/scene/Component.h"
#include "engine/scene/GameObject.h"

class HeroController;
struct EnemyController;
struct CameraController;
struct TerrainController;

/// Main game page controller.
class PageMainGame : public zv::ComponentT<PageMainGame> {
  public:
    /// Seconds a run-start button stays on screen when unused (outside the tutorial).
    static constexpr float kRunStartButtonSeconds = 6.0f;
    using ObjRef = zv::Ref<zv::GameObject>;
    // Page containers and layouts.
    ObjRef containMainGame, containHeroConstruct, containAchievement, containShopItem, containHighScore,
        containOpenBox;                   ///< the six pages, one shown at a time
    ObjRef containUIMenu, containUIPlay;  ///< menu layer and play layer (HUD)
    // HUD texts, parents and templates.
    ObjRef textTotalSkis, textTotalKeys;                                ///< menu counters
    ObjRef textCoinPlay, textScorePlay, textXPointPlay, textHighScore;  ///< play counters
    ObjRef containMesItems, containButtonBuy, containEffectAddPoint;    ///< HUD parents
    ObjRef panelShowEatItemsLeft, panelShowEatItemsRight, panelShowBuyItems,
        panelEffectAddPoint;  ///< templates
    // Panels.
    ObjRef panelHighScoreNow, panelViewEnemy, panelGameGuide, panelMissions, panelChallenge, panelBonus,
        panelCrackGlass, panelFakeCity;  ///< play-screen panels
    // Models.
    ObjRef enemyLeft;  ///< chaser template
    glm::vec3 pointStartEnemyLeft{-1.4f, 0.0f, -2.6f},
        pointStartEnemyRight{1.4f, 0.0f, -2.6f};   ///< chaser start
    ObjRef policeCar;                              ///< template of the parked chaser vehicle
    glm::vec3 pointPoliceCar{-2.6f, 0.0f, -5.0f};  ///< where the vehicle is parked
    glm::vec3 pointShowHero{0.0f, 0.0f, -3.0f};    ///< where the start scene begins the hero's run
    ObjRef itemShoeLeft, itemShoeRight, itemMagnet, itemRocket, itemCable;  ///< power-up models
    // Dialogs.
    ObjRef mesSaveMeBox, mesPauseGame, mesCountTime, mesNotEnoughKey, mesSetting, getSkisBox, getKeysBox,
        missionsBox, challengeBox, listLanguageBox, rateBox, shareFBBox, inviteFBBox, networkBox, roomBox,
        bonusFirstBox, findOpponentsBox, resultOnlineBox;  ///< the dialogs
    // Effects and others.
    ObjRef panelBGEffectBonus, panelTextEffectBonus, panelTextEffectWinLose, parSpeedFly, parReborn,
        parSkisCollider;  ///< effects
    ObjRef parentResultOnline, parentCam, parentSkis, parentKey, textSkis, textKey, textNeedKeys,
        textTotalKeySave, butShareVideo, buttonPause;  ///< others
    // Swipe thresholds (the input component reads them).
    float minSwipeDistY = 50.0f, minSwipeDistX = 50.0f;        ///< swipe thresholds, reference pixels
    float originSwipeDistY = 50.0f, originSwipeDistX = 50.0f;  ///< thresholds at creation
    // Menu counters and rival retries.
    int oldValueSkis = 0, oldValueKeys = 0;  ///< last shown hoverboard and key totals
    int maxTime = 5;                         ///< rival list retries
    int Runtime = 0;                         ///< retries used
    // Start animation.
    bool mesAniStart = false;                                     ///< the start scene runs
    float timeAniStart = 0.0f, runTimeAniStart = 0.0f;            ///< its length and elapsed time, seconds
    glm::vec3 pointHeroTarget{0.0f}, pointEnemyLeftTarget{0.0f};  ///< where hero and chaser go
    // Created objects.
    ObjRef createEnemyLeft;  ///< the chaser
    ObjRef carPolice;        ///< the parked vehicle
    // Labels.
    ObjRef textTapToPlay, textButMission, textButChallenge, textButTopRun, textButHero, textButShop,
        textButOnline, textButApply, textButCancel, textButUpVideo, textFindOpponents, textTitleBonusFirst,
        textContentBonusFirst, textButtonBonusFirst, textNoteGetFree, textButShare,
        textButInvite;  ///< localised labels
    /// Uses a run-start item ("headStart", "scoreBooster"): the shop's item rules; empty = the button only
    /// closes (and advances the tutorial).
    std::function<void(const std::string&)> onRunStartItem;
    /// The first segment of the track (parent of the parked vehicle); empty = scene root.
    std::function<zv::GameObject*()> firstSegment;

    void Awake() override;
    void Start() override;
    void Update() override;
    void VisitRefs(zv::RefVisitor& v) override;

    // Scene calls.
    /// The tap-to-play area.
    void ClickPlayGame(bool playAudio);
    /// End of the page's play animation: the start scene begins.
    void StartMainGame();
    /// Prepares the menu and a new run.
    void ResetGame();
    /// Sets every label's text and font in the current language.
    void ChangeAllLanguage();
    /// True when none of the dialogs is open.
    bool CheckNoMessageShow() const;
    /// Shows the mission panel and briefly the challenge panel for accepted ones.
    void ShowMissionsChallenge();
    /// Destroys and recreates the run-start buttons.
    void ReCreateButtonItemBuys();
    /// "Need keys: N".
    void UpdateNeedKeys(long long total);
    /// A tutorial action ("left", "right", "up", "down", "skis", "headStart"); advances a matching step.
    void GuideAction(const std::string& action);
    /// A run-start button was tapped.
    void RunStartButtonClick(zv::GameObject* button, const std::string& code);
    /// True while the tutorial waits for that action.
    bool GuideWaits(const std::string& action) const;

    // Menu buttons (each plays the button sound first).
    void ButtonPauseGameClick();  ///< opens the pause dialog (not online)
    void ButtonSettingClick();    ///< opens the settings dialog
    void ButtonRankingClick();    ///< opens the results page
    void ButtonHeroClick();       ///< opens the characters page
    void ButtonShopClick();       ///< opens the shop page
    void ButtonOnlineClick();     ///< opens the find-opponent dialog
    void ButtonSkisMenuClick();   ///< opens the free hoverboard dialog
    void ButtonKeyMenuClick();    ///< opens the free keys dialog
    void ButtonMissionsClick();   ///< opens the missions dialog
    void ButtonChallengeClick();  ///< opens the challenge dialog
    void ButtonShareFacebook();   ///< shares the store link (through the share dialog until "002" is owned)
    void ButtonInviteFacebook();  ///< opens the invitation dialog (sends at once when no coins are left)
    /// Closes another page and shows the menu again.
    void ButtonBackToMenu();

    /// The hero controller of the current hero, or null.
    HeroController* Hero() const;
    /// The chaser controller, or null.
    EnemyController* Chaser() const;

  private:
    void HandOver() const;
    void CreateCharacters();
    void WireHero(HeroController& hero);
    // A balloon pick-up of the track (what the hero's balloon is copied from), found once.
    const zv::GameObject* BalloonPickUp();
    ObjRef balloonPickUp_;
    void FinishStartScene();
    void StartTutorial();
    void EndTutorial();
    void CreateButtonItemBuys();

    void CallButtonItemBuy(float pointX, float pointY, const std::string& icon, int total,
                           const std::string& code);
    void CheckAvatarEnemy();
    void UpdateAvatarEnemy();
    void EffectAddSkisKeys();
    void OpenPage(const ObjRef& page);
    void OpenDialog(const ObjRef& dialog);
};
