#pragma once
// The game's one process-wide record: wallet, run counters, power-up state, tuning, settings, track
// position, rivals, online data, scene references and the shared routines that work on them.
// MAIN THREAD ONLY: nothing here is locked or atomic.
//
// Every field starts at its start-up value; `Modules = {};` resets the whole record (tests). A new run
// resets the per-run fields, which live in the RunState base (ResetGame); the saved fields are
// overwritten from the profile at start-up (LoadDataSave) by the key table of progress/ProfileKeys.
// Each field's comment gives its unit, who writes it, and whether it is saved.
#include <cstdint>
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "core/GameEnums.h"
#include "core/GameHooks.h"
#include "core/RunState.h"
#include "device.h"
#include "engine/audio/AudioClip.h"
#include "engine/core/Ref.h"

namespace zv {
class Engine;
class GameObject;
class AudioSource;
class Http;
class Rooms;
class Settings;
class Notifications;
class Ads;
class VideoRecorder;
class Social;
struct SocialResult;
}  // namespace zv

/// The global game state (one instance: Modules).
struct ModulesRecord : RunState {
    // ---- Services (built by the program and handed in with GameServices::Use, or set by tests; not
    // owned, not saved; each may be missing) ----
    zv::Engine* engine = nullptr;                ///< the engine the game runs in; program, else data loader
    const zv::Settings* settings = nullptr;      ///< settings of the outside services; program
    zv::Device* device = nullptr;                ///< device services (id, language, clock, location); program
    zv::Http* http = nullptr;                    ///< web requests; program
    zv::Rooms* rooms = nullptr;                  ///< room service client; program (see OnlineService)
    zv::Notifications* notifications = nullptr;  ///< come-back reminders; program
    zv::Ads* ads = nullptr;                      ///< house adverts; program
    zv::VideoRecorder* recorder = nullptr;       ///< run video recorder; program
    zv::Social* social = nullptr;                ///< the social network; program
    /// Puts a text on the system clipboard; true when it is there; program (empty = none).
    std::function<bool(const std::string&)> copyText;
    /// Opens a mail draft with a subject and a body in the mail program; program (empty = none).
    std::function<bool(const std::string& subject, const std::string& body)> openMail;
    GameHooks hooks;  ///< calls into other parts' components; their owners

    // ---- Wallet and inventory (saved by the profile writers) ----
    int totalKey = 10;                ///< keys owned; pick-ups, rewards, save-me; saved "SaveKey"
    int totalCoin = 0;                ///< coins owned; game over, rewards, shop; saved "SaveCoin"
    float totalScore = 100.0f;        ///< best score ever (points); game over; saved "SaveScore"
    int totalSkis = 5;                ///< hoverboards owned; hoverboard use, pick-ups; saved "SaveSkis"
    int totalScoreBooster = 0;        ///< score boosters owned; shop, rewards; saved "SaveScoreBooster"
    int totalHeadStart = 0;           ///< head starts owned; shop, pick-ups; saved "SaveHeadStart"
    int levelUpgradePower = 0;        ///< super-sneakers level 0..maxLevelItem; shop; saved
    int levelUpgradeMagnet = 0;       ///< magnet level; shop; saved
    int levelUpgradeRocket = 0;       ///< jetpack level; shop; saved
    int levelUpgradeXPoint = 0;       ///< score-multiplier level; shop; saved
    int levelUpgradeCable = 0;        ///< hoverbike level; shop; saved
    int levelUpgradeSkis = 0;         ///< hoverboard level; shop; saved
    std::string codeHeroUse = "001";  ///< selected character code; character page; saved
    std::string codeSkisUse = "001";  ///< selected hoverboard code; character page; saved
    std::vector<std::string> listHeroUnlock{"001"};  ///< unlocked character codes; character page; saved
    std::vector<std::string> listSkisUnlock{"001"};  ///< unlocked hoverboard codes; character page; saved

    // ---- Run fields not reset by ResetGame (the reset ones are in RunState; not saved) ----
    float totalScoreNow = 0.0f;       ///< score of the next rival to beat (points); HUD
    bool runAffterDownBonus = false;  ///< track keeps moving during the bonus background effect; hero
    float oldTimePlayCoin = 0.0f;     ///< game time a coin sound last started (s); sound, never reset

    // ---- Power-up durations and upgrade rules (tuning; not saved) ----
    glm::vec2 timeUseSkis{10.0f, 12.0f};   ///< hoverboard duration range (s)
    glm::vec2 timeUsePower{5.0f, 10.0f};   ///< super sneakers duration range (s)
    glm::vec2 timeUseMagnet{5.0f, 10.0f};  ///< magnet duration range (s)
    glm::vec2 timeUseRocket{5.0f, 10.0f};  ///< jetpack duration range (s)
    glm::vec2 timeUseXPoint{5.0f, 10.0f};  ///< multiplier duration range (s)
    glm::vec2 timeUseCable{5.0f, 10.0f};   ///< hoverbike duration range (s)
    int maxLevelItem = 10;                 ///< highest upgrade level
    float timeAddPerLevel = 3.0f;          ///< seconds added to both ends of a range per level
    int maxHoverboard = 9999;              ///< cap on totalSkis
    int maxHeadstart = 10;                 ///< cap on totalHeadStart
    int maxScorebooster = 7;               ///< cap on score boosters

    // ---- Speed and distances (tuning and run state; not saved) ----
    float maxSpeedGame = 1.5f;       ///< top of the normal speed ramp
    float moreSpeedAni = 0.0f;       ///< added to running clip speed; hero animation
    float maxSpeedAni = 1.75f;       ///< cap of running clip speed
    float speedAddUseRocket = 2.0f;  ///< base of speedAddMoreUse while flying
    float speedSlowCollider = 0.0f;  ///< speedAddMoreUse after a side hit
    int timeFarEnemy = 5;            ///< seconds after a (re)start until the chaser drops back
    float rangeReborn = 100.0f;      ///< save-me clearing radius factor (× speedGame, world units)
    float rangeRunObj = 100.0f;      ///< distance ahead used by obstacles (world units)
    float rangeShowCoin = 50.0f;     ///< distance used by pick-ups (world units)
    float rangeTakeOff = 30.0f;      ///< distance used by obstacles and pick-ups (world units)
    float rangeHireBack = 10.0f;     ///< distance behind the hero (world units)
    float timeShowChest = 1.5f;      ///< delay before the bonus road's speed ramp (s)

    // ---- Game flow ----
    bool autoTapPlay = false;  ///< start a run as soon as the main page shows; other pages; not saved
    std::string nextPageOpenBox = "ShowAchievement";  ///< page after the mystery-box page; not saved
    std::string gameGuide = "YES";  ///< "YES" while the tutorial is pending, else "NO"; saved "SaveGameGuide"
    int stepGuide = 0;              ///< current tutorial step; main page; not saved
    int totalUseGame = 0;           ///< launches, capped at 1000; data loader; saved plain "SaveTotalUseGame"
    int versionCode = 2;            ///< format version of the saved track position; constant

    // ---- Settings (saved by SaveSettingValue) ----
    int indexLanguage = 0;      ///< string-table language column 0..10; saved "SaveSetLanguage"
    int volumeBackground = 1;   ///< music on 1 / off 0, also the music volume; saved
    int volumeAction = 1;       ///< sound effects on 1 / off 0; saved
    int reducedEffect = 0;      ///< effects level 0 high, 1 medium, 2 low; saved
    int skyEffect = 0;          ///< sky effect switch; saved "SaveSkyEffect", not read back
    int showFps = 0;            ///< frame-rate overlay 1 shown, 0 hidden; settings dialog; saved
    int valueSensitivity = 60;  ///< swipe sensitivity; saved
    int countryEnemy = 1;       ///< rivals: 1 web-service players, other = friends; saved
    int curvedWorld = 1;        ///< bent-world view 1 on / 0 off; saved
    int clickRate = 0;          ///< non-zero once the rating prompt was answered; saved "SaveRateGame"
    int autoCheckLang = 1;      ///< 1 = detect the language at the next start; saved "SaveCheckLanguage"

    // ---- Saved track position (track controller; saved) ----
    int indexTypeTerrain = 0;       ///< district index the track starts in
    int indexRunTerrain = 0;        ///< index of the next segment in the sequence
    float pointRunTerrain = 0.0f;   ///< distance position in the sequence (world units)
    float pointHeroTerrain = 0.0f;  ///< hero height on the starting segment (world units)
    std::string listCodeTerrain;    ///< encoded segment sequence in use

    // ---- Rivals and social data ----
    std::string fbID = "Null";          ///< social user id, "Null" = logged out; social; not saved
    std::string fbName = "Null";        ///< player's display name; social, profile load; not saved
    std::string fbLinkAvatar = "Null";  ///< avatar address; social; not saved
    std::string fbMyAvatar;             ///< sprite id of the downloaded avatar, "" none; social; not saved
    std::string fbEnemyAvatar;          ///< sprite id of the online opponent's avatar; rooms; not saved
    std::vector<std::string> fbAvatarEnemy;  ///< rival avatar addresses, next rival last; rival lists
    std::vector<std::string> fbNameEnemy;    ///< rival names, same order; rival lists
    std::vector<float> fbHighScore;          ///< rival best scores (points), same order; rival lists
    std::string bonusFacebook = "No";        ///< social login reward granted "No"/"Yes"; saved
    glm::vec4 colorListLine{235.0f / 255.0f, 235.0f / 255.0f, 235.0f / 255.0f, 1.0f};  ///< odd-row tint
    int coinBonusInvite = 300;  ///< coins per invited friend
    int coinMaxInvite = 5000;   ///< invitation coins still available today; saved "SaveCheckInviteFB"
    std::string codeHeroReward = "002";  ///< the character sharing unlocks
    std::string linkSocial =
        "http://127.0.0.1:8470/social";  ///< social data service (setting social.base_url)

    // ---- Web services (addresses are settings: base address + script; not saved) ----
    std::string linkPost = "PostScoreZV.php";                         ///< score post address
    std::string linkGet = "GetScoreZV.php";                           ///< world list address
    std::string linkGetCountry = "GetScoreCountryZV.php";             ///< country list address
    std::string linkGetDataMultiplayer = "GetDataMultiplayerZV.php";  ///< online list address
    std::string linkGetMissions = "GetMissions.php";                  ///< missions address
    std::string linkGetChallenge = "GetChallenge.php";                ///< challenge address
    float requestTime = 0.1f;                ///< polling step of a pending request (s)
    float maxTime = 10.0f;                   ///< polling limit of a request (s)
    std::string linkStoreGame = "?index=0";  ///< store address (setting)
    std::string linkIconGame;                ///< icon address (setting)
    std::string linkChange;                  ///< redirect address (setting)
    std::string linkShortFB;                 ///< short share address (setting)
    std::string linkPrivacyPolicy =
        "https://zorvane.example/privacy";  ///< privacy policy page; "privacy.address" in the settings wins

    // ---- Rewards and adverts (not saved) ----
    std::string itemBonusViewAds =
        "Skis";  ///< reward of the next rewarded video: "Skis", "Key", "DoubleCoins"
    glm::vec2 numberSkisBonus{1.0f, 3.0f};  ///< range of hoverboards granted by a reward
    glm::vec2 numberKeyBonus{1.0f, 2.0f};   ///< range of keys granted by a reward
    int timeShowInterstitial = 2;           ///< period of the advert pace counter
    int runTimeShowInterstitial = 0;        ///< the advert pace counter

    // ---- Missions and challenges ----
    bool newMissions = false;                  ///< a new mission set is due; profile load (day change)
    bool newChallenge = false;                 ///< a new challenge set is due; profile load (day change)
    std::string dataMissionsUse;               ///< mission set in use; saved "SaveDataMissions"
    std::string dataChallengeUse;              ///< challenge set in use; saved "SaveDataChallenge"
    std::string dataMissionsNew;               ///< freshly downloaded mission set; not saved
    std::string dataChallengeNew;              ///< freshly downloaded challenge set; not saved
    std::string dataMissionsOld;               ///< completed mission set; saved "SaveDataMissionsOld"
    std::string dataChallengeOld;              ///< completed challenge set; saved "SaveDataChallengeOld"
    int indexItemMissions = 0;                 ///< current mission's item index
    int totalItemMissions = 0;                 ///< current mission's target count
    int runItemMissions = 0;                   ///< current mission's progress
    int indexBonusMissions = 0;                ///< mission reward kind 0..4
    int totalBonusMissions = 0;                ///< mission reward amount
    int indexBonusChallenge = 0;               ///< challenge reward kind 0..4
    int totalBonusChallenge = 0;               ///< challenge reward amount
    std::vector<std::string> listTextRequire;  ///< challenge letters still to collect
    std::vector<std::string> listTextColect;   ///< challenge letters collected
    bool autoGetMissions = true;               ///< fetch a new mission set automatically
    bool autoGetChallenge = true;              ///< fetch a new challenge set automatically

    // ---- Online match ----
    std::string namePlayOnline;               ///< online player name; saved "NetworkNamePlay"
    std::string nameRoomOnline;               ///< online room name; saved "NetworkNameRoom"
    std::vector<std::string> listNamePlayer;  ///< names in the room; rooms
    zv::Ref<zv::GameObject> networkManager;   ///< the room manager; rooms
    int winNow = 0;                           ///< wins waiting for the next score post
    int loseNow = 0;                          ///< losses waiting for the next score post
    int failNow = 0;                          ///< broken-off races waiting for the next score post
    int bonusWin = 0;                         ///< win milestone reached; saved "SaveBonusWinFirst"
    int totalWin = 0;                         ///< wins in total; saved "SaveBonusWinFirst"
    int bonusFirst = 0;  ///< 1 once the first-run bonus was granted; saved "SaveBonusWinFirst"

    // ---- Private fields of the in-run dialogs ----
    std::string codeSkisReward = "002";  ///< hoverboard the first-run bonus unlocks
    int oldTypeMessage = 2;              ///< kind of the last bonus-road banner

    // ---- Resources (resource list at start-up; not saved) ----
    std::vector<std::string> listIconItem;               ///< power-up icon sprite ids
    std::vector<std::string> listIconBonus;              ///< reward icon sprite ids
    std::vector<zv::Ref<zv::GameObject>> listMissions;   ///< mission templates
    std::vector<zv::Ref<zv::GameObject>> listChallenge;  ///< challenge templates
    std::string iconHeadStart;                           ///< head-start icon sprite id
    std::string iconScoreBooster;                        ///< score-booster icon sprite id
    std::string iconAvatarNull;                          ///< empty avatar sprite id
    std::vector<zv::Ref<zv::AudioSource>> audioSource;   ///< one-shot effect pool
    zv::AudioClipPtr audioBackgrond, audioRoadBonus, audioButton, audioTapPlay, audioOpenBox, audioSwipeMove,
        audioSwipeUp, audioSwipeDown, audioUpSkis, audioCollider, audioColliderDie, audioSurprise,
        audioShowMessage, audioRocket, audioCable, audioTrapoline, audioBrokenGlass, audioParReborn,
        audioParColSkis, audioBonusText, audioEatBonusBox, audioPoStart, audioPoNear,
        audioPoFar;                       ///< the 24 sound clips; empty = skipped
    float maxPitchCoin = 0.95f;           ///< ceiling of the coin pitch
    float minPitchCoin = 0.75f;           ///< coin pitch at the start of a series
    float numChangePith = 0.04f;          ///< coin pitch step
    glm::vec2 KTCScenes{480.0f, 800.0f};  ///< reference screen size for swipe distances (px)

    // ---- Scene references (empty until assigned; not saved) ----
    zv::Ref<zv::GameObject> mainCharacter;                          ///< the hero; main page
    std::vector<zv::Ref<zv::GameObject>> listHeroUse, listSkisUse;  ///< character/hoverboard templates
    zv::Ref<zv::GameObject> facebookController;                     ///< social controller
    zv::Ref<zv::GameObject> listResources;             ///< object with the rival list loader; data loader
    zv::Ref<zv::GameObject> poolTerrains, poolOthers;  ///< segment pool, pick-up pool; loading screen
    zv::Ref<zv::GameObject> textDebug;                 ///< debug text
    zv::Ref<zv::GameObject> itemShoeLeft, itemShoeRight, itemMagnet, itemRocket,
        itemCable;                                                                       ///< power-up models
    zv::Ref<zv::GameObject> textCoinPlay, textScorePlay, textXPointPlay, textHighScore;  ///< HUD texts
    zv::Ref<zv::GameObject> panelShowEatItemsLeft, panelShowEatItemsRight, panelEffectAddPoint,
        panelHighScoreNow, panelViewEnemy, panelGameGuide, panelMissions, panelChallenge, panelBonus,
        panelCrackGlass, panelBGEffectBonus, panelTextEffectBonus, panelTextEffectWinLose,
        panelFakeCity;  ///< HUD panels
    zv::Ref<zv::GameObject> containMesItems, containButtonBuy, containEffectAddPoint,
        parentResultOnline;  ///< HUD containers
    zv::Ref<zv::GameObject> mesSaveMeBox, mesNotEnoughKey, bonusFirstBox, resultOnlineBox;  ///< dialogs
    zv::Ref<zv::GameObject> containMainGame, containHeroConstruct, containAchievement, containShopItem,
        containHighScore, containOpenBox;                             ///< the six pages
    zv::Ref<zv::GameObject> parReborn, parSkisCollider, parSpeedFly;  ///< particle effects

    // ---- Run lifecycle ----
    /// Prepares the global state for a new run.
    void ResetGame();
    /// Resets the state for continuing a run after save-me.
    void RebornGame();
    /// Pays for save-me and revives the hero; false (nothing changed) when keys are short.
    bool HandleReborn();
    /// The free reward marked in itemBonusViewAds: "Skis" hoverboards or "Key" keys from their ranges.
    void RewardKeysSkis();
    /// Steps the advert pace counter (runTimeShowInterstitial, period timeShowInterstitial) at the end of a
    /// run; true when it stood at 0, i.e. this run end shows the interstitial.
    bool CheckShowAds();
    /// Enables the share-video button while a recording is available, else greys it out.
    void SetStatusButShareVideo(zv::GameObject* button);
    /// Ends the run: banks the coins, stores a new best score, opens the next page.
    void HandleGameOver();
    /// What CheckFallOutOfWorld found.
    enum class WorldExit { none, bonusRoadFall, leftWorld };
    /// The hero's per-frame world check while playing: a fall on the bonus road ends the bonus road;
    /// below -50 or beyond ±10 sideways ends the run at once, without a save-me offer.
    WorldExit CheckFallOutOfWorld(const glm::vec3& heroPosition);
    /// Forbids or allows the head start (hoverbike) in tunnels and the tutorial.
    void SetAllowHoverbike(bool allow);
    /// Duration range (s) of a timed power-up, upgrades included.
    glm::vec2 GetTimeItemUse(TypeItems kind) const;
    /// Number of fixed physics steps in that many seconds (rounded up).
    int SecondsToTimePerFrame(int seconds) const;
    /// Fast decimal parse of a digit string (no sign, no checks; wraps in 32 bits).
    static int IntParseFast(const std::string& text);
    /// Keys that the next save-me costs (2^timeSaveMe, saturated).
    int64_t SaveMeCost() const;

    // ---- Social sharing ----
    /// Opens the share-link dialog for the store link; its answer goes to RewardShareFB.
    void ClickShareFB();
    /// Whatever the share dialog's outcome: unlocks codeHeroReward once and saves the characters.
    void RewardShareFB(const zv::SocialResult& result);
    /// True when listHeroUnlock holds codeHeroReward.
    bool CheckReceivedFB() const;

    // ---- Sound ----
    /// Plays a one-shot effect on the first idle player of the pool; typeCoin marks a coin sound.
    void PlayAudioClipFree(const zv::AudioClipPtr& audio, bool typeCoin);
    /// (Re)starts a looping music clip on the object's sound source (added when missing).
    void PlayAudioClipLoop(const zv::AudioClipPtr& audio, zv::GameObject* tran);

    // ---- Saved profile ----
    /// Reads the whole saved profile into the record.
    void LoadDataSave();
    /// Stores the current local date and time under prefix + "Year" ... "Second" (plain integers).
    void SaveNewDateTime(const std::string& prefix);
    /// The date and time stored under a prefix; missing or invalid parts read as now.
    zv::LocalDateTime LoadOldDateTime(const std::string& firstSave) const;
    /// Writes every setting, in order, from the language to the bent view.
    void SaveSettingValue();
    /// Switches the shown language (not saved); a player without a name of their own follows it.
    void UseLanguage(int index);
    void SaveScore();             ///< writes "SaveScore" (best score rounded)
    void SaveCoin();              ///< writes "SaveCoin"
    void SaveKey();               ///< writes "SaveKey"
    void SaveSkis();              ///< writes "SaveSkis"
    void SaveHeadStart();         ///< writes "SaveHeadStart"
    void SaveScoreBooster();      ///< writes "SaveScoreBooster"
    void SaveBodyHero();          ///< writes "SaveBodyHero"
    void SaveSkisHero();          ///< writes "SaveSkisHero"
    void SaveLevelRocket();       ///< writes "SaveLevelRocket"
    void SaveLevelPower();        ///< writes "SaveLevelPower"
    void SaveLevelMagnet();       ///< writes "SaveLevelMagnet"
    void SaveLevelXPoint();       ///< writes "SaveLevelXPoint"
    void SaveLevelCable();        ///< writes "SaveLevelCable"
    void SaveLevelSkis();         ///< writes "SaveLevelSkis"
    void SaveListHeroUnlock();    ///< writes "SaveHeroUnlock"
    void SaveListSkisUnlock();    ///< writes "SaveSkisUnlock"
    void SaveCheckLanguage();     ///< writes "SaveCheckLanguage"
    void SaveRateGame();          ///< writes "SaveRateGame"
    void SaveCheckInviteFB();     ///< writes "SaveCheckInviteFB"
    void SaveGameGuide();         ///< writes "SaveGameGuide"
    void SaveDataMissions();      ///< writes "SaveDataMissions"
    void SaveDataChallenge();     ///< writes "SaveDataChallenge"
    void SaveDataMissionsOld();   ///< writes "SaveDataMissionsOld"
    void SaveDataChallengeOld();  ///< writes "SaveDataChallengeOld"
    void SaveNetworkNamePlay();   ///< writes "NetworkNamePlay"
    void SaveNetworkNameRoom();   ///< writes "NetworkNameRoom"
    void SaveBonusWinFirst();     ///< writes "SaveBonusWinFirst" (first;win;total)
    void SaveBonusFacebook();     ///< writes "SaveBonusFacebook"
    void SaveIndexTypeTerrain();  ///< writes "SaveIndexTypeTerrain"
    void SaveIndexRunTerrain();   ///< writes "SaveIndexRunTerrain"
    void SavePointRunTerrain();   ///< writes "SavePointRunTerrain" (fixed-point ×1000)
    void SavePointHeroTerrain();  ///< writes "SavePointHeroTerrain" (fixed-point ×1000)
    void SaveCodeRunTerrain();    ///< writes "SaveCodeRunTerrain"

  private:
    void HideIfPresent(const zv::Ref<zv::GameObject>& object) const;
    void SetTextIfPresent(const zv::Ref<zv::GameObject>& object, const std::string& text) const;
    void OpenPage(const zv::Ref<zv::GameObject>& page) const;
    float GameTime() const;
};

/// The one record of the game.
extern ModulesRecord Modules;
