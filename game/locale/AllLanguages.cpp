/*
 * Defines the storage of the game's string table and the small functions around its loading state.
 * Arrays with one element per language run in parallel, so one language index picks the name,
 * code, flag and fonts together. Each message object is built from its key, and Load later fills
 * it with texts. SimpleEntries and NestedEntries gather the message objects into lists, which
 * Clear walks to put the keys back. The loaded flag ties this together: EnsureLoaded calls Load
 * only while it is false, and Clear sets it back to false so that the next EnsureLoaded fills the
 * table again.
 */
#include "locale/AllLanguages.h"

#include "engine/util/ContentDir.h"

// The position in this list is the language index used by the other arrays and by the texts. Index
// 7, for example, gives "日本語" here, "JP", "flag_jp" and "Noto Sans CJK JP" below. Insert or move a
// language in all of them at once: an array given too few values still compiles, with empty
// strings (or false) at its end.
const std::array<std::string, AllLanguages::countLanguage> AllLanguages::listLanguage = {
    "English", "Русский", "Français", "Deutsche", "Español",    "Português",
    "عربى",    "日本語",  "한국어",   "中文",     "Tiếng Việt",
};

// IndexOfShort searches these codes, and the profile stores them, so a changed code makes a stored
// one unknown. Some are country codes instead of ISO 639 language codes: Japanese is "JP", and
// "JA" finds nothing.
const std::array<std::string, AllLanguages::countLanguage> AllLanguages::listLangShort = {
    "EN", "RU", "FR", "DE", "ES", "PT", "SA", "JP", "KR", "CN", "VN",
};

// An element left out here would be false, so a new language needs its own true to be offered.
const std::array<bool, AllLanguages::countLanguage> AllLanguages::listSupport = {
    true, true, true, true, true, true, true, true, true, true, true,
};

// Not const, because the scene's resource list may replace the ids at run time. Clear does not
// restore these defaults; it resets messages only. The same holds for the two font lists.
std::array<std::string, AllLanguages::countLanguage> AllLanguages::listIconLang = {
    "flag_en", "flag_ru", "flag_fr", "flag_de", "flag_es", "flag_pt",
    "flag_sa", "flag_jp", "flag_kr", "flag_cn", "flag_vn",
};

// The Latin and Cyrillic languages share one family, including Vietnamese at index 10, after the
// CJK ones. Arabic, Japanese, Korean and Chinese (6 to 9) name families made for their scripts.
std::array<std::string, AllLanguages::countLanguage> AllLanguages::listFontLangA = {
    "Noto Sans Display", "Noto Sans Display", "Noto Sans Display", "Noto Sans Display",
    "Noto Sans Display", "Noto Sans Display", "Noto Kufi Arabic",  "Noto Sans CJK JP",
    "Noto Sans CJK KR",  "Noto Sans CJK SC",  "Noto Sans Display",
};

// Differs from the first list in the Latin, Cyrillic and Arabic families. The three CJK languages
// use the same family in both lists, so their titles and descriptions do not differ by family.
std::array<std::string, AllLanguages::countLanguage> AllLanguages::listFontLangB = {
    "Noto Sans",        "Noto Sans",        "Noto Sans",        "Noto Sans",        "Noto Sans", "Noto Sans",
    "Noto Sans Arabic", "Noto Sans CJK JP", "Noto Sans CJK KR", "Noto Sans CJK SC", "Noto Sans",
};

// A single value, not indexed by language, so the title is the same in all of them. Initialisers
// of static objects in other source files must not read it, since the order between files is not
// fixed.
const std::string AllLanguages::gameName = "Zorvane";

// A constant initial value, so it is already false before any static object with a run-time
// constructor is built. It says that the table was filled, not that the file was good: fallback
// texts count as filled too.
bool AllLanguages::loaded = false;

// The string is the entry's key, spelled exactly like the member, and is what the text reads as
// after Clear. A new message needs three matching places: the declaration in the header, a
// definition here and a line in SimpleEntries. Without the last one it still compiles, but Clear
// passes it by and its old texts stay.
Texts AllLanguages::menuWaitMoment{"menuWaitMoment"};
Texts AllLanguages::menuTapToPlay{"menuTapToPlay"};
Texts AllLanguages::menuGetFree{"menuGetFree"};
Texts AllLanguages::menuOn{"menuOn"};
Texts AllLanguages::menuOff{"menuOff"};
Texts AllLanguages::menuLow{"menuLow"};
Texts AllLanguages::menuMedium{"menuMedium"};
Texts AllLanguages::menuHigh{"menuHigh"};
Texts AllLanguages::menuFriend{"menuFriend"};
Texts AllLanguages::menuCountry{"menuCountry"};
Texts AllLanguages::menuApply{"menuApply"};
Texts AllLanguages::menuCancel{"menuCancel"};
Texts AllLanguages::menuUpVideo{"menuUpVideo"};
Texts AllLanguages::menuMissions{"menuMissions"};
Texts AllLanguages::menuChallenge{"menuChallenge"};
Texts AllLanguages::menuTitleMissions{"menuTitleMissions"};
Texts AllLanguages::menuTitleChallenge{"menuTitleChallenge"};
Texts AllLanguages::menuNoMissions{"menuNoMissions"};
Texts AllLanguages::menuNoChallenge{"menuNoChallenge"};
Texts AllLanguages::menuNoteMissions{"menuNoteMissions"};
Texts AllLanguages::menuNoteChallenge{"menuNoteChallenge"};
Texts AllLanguages::menuTopRun{"menuTopRun"};
Texts AllLanguages::menuHero{"menuHero"};
Texts AllLanguages::menuShop{"menuShop"};
Texts AllLanguages::menuOnline{"menuOnline"};
Texts AllLanguages::menuPlay{"menuPlay"};
Texts AllLanguages::menuGetHoverboard{"menuGetHoverboard"};
Texts AllLanguages::menuGetKeys{"menuGetKeys"};
Texts AllLanguages::menuShare{"menuShare"};
Texts AllLanguages::menuButtonShare{"menuButtonShare"};
Texts AllLanguages::menuNoteShare{"menuNoteShare"};
Texts AllLanguages::menuInvite{"menuInvite"};
Texts AllLanguages::menuButtonInvite{"menuButtonInvite"};
// Load writes the coins per invited friend into this text. The amount is not remembered here:
// after Load(path, 500), then Clear and EnsureLoaded, the text is filled with the default 300
// again.
Texts AllLanguages::menuNoteInvite{"menuNoteInvite"};
Texts AllLanguages::menuFindOpponents{"menuFindOpponents"};
Texts AllLanguages::menuRate{"menuRate"};
Texts AllLanguages::menuButtonRate{"menuButtonRate"};
Texts AllLanguages::menuNoteRate{"menuNoteRate"};
Texts AllLanguages::menuNoteHoverboard{"menuNoteHoverboard"};
Texts AllLanguages::menuNoteKeys{"menuNoteKeys"};
Texts AllLanguages::menuPleaseWait{"menuPleaseWait"};
Texts AllLanguages::menuClickView{"menuClickView"};
Texts AllLanguages::menuSetting{"menuSetting"};
Texts AllLanguages::menuLanguage{"menuLanguage"};
Texts AllLanguages::menuBGMusic{"menuBGMusic"};
Texts AllLanguages::menuActionSound{"menuActionSound"};
Texts AllLanguages::menuLevelEffect{"menuLevelEffect"};
Texts AllLanguages::menuSkyEffect{"menuSkyEffect"};
Texts AllLanguages::menuSensitivity{"menuSensitivity"};
Texts AllLanguages::menuSpeedJump{"menuSpeedJump"};
// The spelling is part of the key, so correcting it means changing the member, this string and the
// data file's entry together.
Texts AllLanguages::menuCompititor{"menuCompititor"};
Texts AllLanguages::menuCurvedWorld{"menuCurvedWorld"};
Texts AllLanguages::menuShowFps{"menuShowFps"};
Texts AllLanguages::menuPrivacyPolicy{"menuPrivacyPolicy"};
Texts AllLanguages::menuQuitGame{"menuQuitGame"};
Texts AllLanguages::menuInforStart{"menuInforStart"};
Texts AllLanguages::menuInforEnd{"menuInforEnd"};
Texts AllLanguages::menuInforDetail{"menuInforDetail"};
Texts AllLanguages::menuMessageInvite{"menuMessageInvite"};
Texts AllLanguages::menuTitleInvite{"menuTitleInvite"};
Texts AllLanguages::playBonus{"playBonus"};
Texts AllLanguages::playRoad{"playRoad"};
// The Top and Down entries are the two halves of a result, "YOU" and "WIN" or "LOSE". The win and
// lose halves are separate entries even where the English is equal, so a language can word "YOU"
// differently in each.
Texts AllLanguages::playWinTop{"playWinTop"};
Texts AllLanguages::playLoseTop{"playLoseTop"};
Texts AllLanguages::playWinDown{"playWinDown"};
Texts AllLanguages::playLoseDown{"playLoseDown"};
Texts AllLanguages::playYouWin{"playYouWin"};
Texts AllLanguages::playYouLose{"playYouLose"};
Texts AllLanguages::playCoins{"playCoins"};
Texts AllLanguages::playWinXTimes{"playWinXTimes"};
Texts AllLanguages::playBonusTitle{"playBonusTitle"};
Texts AllLanguages::playBonusButton{"playBonusButton"};
Texts AllLanguages::playBonusContent{"playBonusContent"};
Texts AllLanguages::playHighScore{"playHighScore"};
Texts AllLanguages::playSwipeLeft{"playSwipeLeft"};
Texts AllLanguages::playSwipeRight{"playSwipeRight"};
Texts AllLanguages::playSwipeUp{"playSwipeUp"};
Texts AllLanguages::playSwipeDown{"playSwipeDown"};
Texts AllLanguages::playUseHoverboard{"playUseHoverboard"};
Texts AllLanguages::playUseHoverbike{"playUseHoverbike"};
Texts AllLanguages::playBeginMove{"playBeginMove"};
Texts AllLanguages::playSaveMe{"playSaveMe"};
Texts AllLanguages::playSetting{"playSetting"};
Texts AllLanguages::playGoHome{"playGoHome"};
Texts AllLanguages::playStartIn{"playStartIn"};
Texts AllLanguages::playKeyNeed{"playKeyNeed"};
Texts AllLanguages::heroCharacters{"heroCharacters"};
Texts AllLanguages::heroHoverboard{"heroHoverboard"};
Texts AllLanguages::heroNotEnough{"heroNotEnough"};
Texts AllLanguages::heroSelected{"heroSelected"};
Texts AllLanguages::heroUnlocked{"heroUnlocked"};
Texts AllLanguages::topScore{"topScore"};
Texts AllLanguages::topNoName{"topNoName"};
Texts AllLanguages::topDoubleCoin{"topDoubleCoin"};
Texts AllLanguages::topLoading{"topLoading"};
Texts AllLanguages::topTopFriend{"topTopFriend"};
Texts AllLanguages::topTopCountry{"topTopCountry"};
Texts AllLanguages::topTopWorld{"topTopWorld"};
Texts AllLanguages::topTopMultiplayer{"topTopMultiplayer"};
Texts AllLanguages::topLoginFacebook{"topLoginFacebook"};
// Another pair around a number: "GET" here and "COINS IMMEDIATELY" in topNoteGetEnd.
Texts AllLanguages::topNoteGetStart{"topNoteGetStart"};
Texts AllLanguages::topNoteGetEnd{"topNoteGetEnd"};
Texts AllLanguages::shopButtonBuy{"shopButtonBuy"};
Texts AllLanguages::shopBuyItem{"shopBuyItem"};
Texts AllLanguages::shopUpgrades{"shopUpgrades"};
Texts AllLanguages::shopSingleUse{"shopSingleUse"};
Texts AllLanguages::shopTotal{"shopTotal"};
Texts AllLanguages::shopUseRight{"shopUseRight"};
Texts AllLanguages::shopNotEnough{"shopNotEnough"};
Texts AllLanguages::shopMaxLevel{"shopMaxLevel"};
Texts AllLanguages::shopMaxNumber{"shopMaxNumber"};
Texts AllLanguages::shopHoverboard{"shopHoverboard"};
Texts AllLanguages::shopChestBox{"shopChestBox"};
Texts AllLanguages::shopHeadStart{"shopHeadStart"};
Texts AllLanguages::shopScoreBooster{"shopScoreBooster"};
Texts AllLanguages::shopJetpack{"shopJetpack"};
Texts AllLanguages::shopSneaker{"shopSneaker"};
Texts AllLanguages::shopCoinMagnet{"shopCoinMagnet"};
Texts AllLanguages::shop2xMultiplier{"shop2xMultiplier"};
Texts AllLanguages::shopHoverbike{"shopHoverbike"};
Texts AllLanguages::shopDetailUpgrades{"shopDetailUpgrades"};
Texts AllLanguages::shopDetailHoverboard{"shopDetailHoverboard"};
Texts AllLanguages::shopDetailChestbox{"shopDetailChestbox"};
Texts AllLanguages::shopDetailHeadstart{"shopDetailHeadstart"};
Texts AllLanguages::shopDetailScoreBooster{"shopDetailScoreBooster"};
Texts AllLanguages::otherNewHighScore{"otherNewHighScore"};
Texts AllLanguages::otherTapContinue{"otherTapContinue"};
Texts AllLanguages::otherTapOpen{"otherTapOpen"};
Texts AllLanguages::notifiTitle{"notifiTitle"};
Texts AllLanguages::notifiContent{"notifiContent"};
Texts AllLanguages::videoSave{"videoSave"};
Texts AllLanguages::videoOpenFolder{"videoOpenFolder"};
Texts AllLanguages::videoSaved{"videoSaved"};
Texts AllLanguages::videoNotSaved{"videoNotSaved"};
Texts AllLanguages::adsUpgradeMagnet{"adsUpgradeMagnet"};
Texts AllLanguages::adsUpgradeJetpack{"adsUpgradeJetpack"};
Texts AllLanguages::adsGetHoverboards{"adsGetHoverboards"};
Texts AllLanguages::adsGetKeys{"adsGetKeys"};
Texts AllLanguages::adsUpgradeMultiplier{"adsUpgradeMultiplier"};
Texts AllLanguages::adsRewardNote{"adsRewardNote"};
Texts AllLanguages::adsLabel{"adsLabel"};
Texts AllLanguages::adsPlayNow{"adsPlayNow"};
Texts AllLanguages::socialLoginTitle{"socialLoginTitle"};
Texts AllLanguages::socialNameHint{"socialNameHint"};
Texts AllLanguages::socialPictureHint{"socialPictureHint"};
Texts AllLanguages::socialOk{"socialOk"};
Texts AllLanguages::socialBadName{"socialBadName"};
Texts AllLanguages::socialBadPicture{"socialBadPicture"};
Texts AllLanguages::socialNoService{"socialNoService"};
Texts AllLanguages::socialNotDone{"socialNotDone"};
Texts AllLanguages::socialYourCode{"socialYourCode"};
Texts AllLanguages::socialFriendCode{"socialFriendCode"};
Texts AllLanguages::socialAddFriend{"socialAddFriend"};
Texts AllLanguages::socialFriendAdded{"socialFriendAdded"};
Texts AllLanguages::socialCodeUnknown{"socialCodeUnknown"};
Texts AllLanguages::socialCopyLink{"socialCopyLink"};
Texts AllLanguages::socialSendMail{"socialSendMail"};
Texts AllLanguages::socialLinkCopied{"socialLinkCopied"};
// The second argument is the number of items, so valid item indices here are 0 to 6. It has to
// grow along with the characters whose noteHero picks an item.
TextsList AllLanguages::heroInfoHero{"heroInfoHero", 7};
TextsList AllLanguages::heroInfoHoverboard{"heroInfoHoverboard", 10};
// This list and otherInfoItemBonus are read with the same reward kind, 0 to 4, one for the name
// and one for the description. Keep their sizes and item order equal.
TextsList AllLanguages::otherNameItemBonus{"otherNameItemBonus", 5};
TextsList AllLanguages::otherInfoItemBonus{"otherInfoItemBonus", 5};

// Gives access to the live message objects, not copies: a change made through these pointers is
// what the pages read. Keep the order in step with the definitions above, as the header promises
// table order.
const std::vector<Texts*>& AllLanguages::SimpleEntries() {
    // Built on the first call and kept until the program ends, so the returned reference stays
    // valid. Only addresses are stored, which makes the list correct even if it is built before
    // the messages themselves are constructed.
    static const std::vector<Texts*> entries = {
        &menuWaitMoment,
        &menuTapToPlay,
        &menuGetFree,
        &menuOn,
        &menuOff,
        &menuLow,
        &menuMedium,
        &menuHigh,
        &menuFriend,
        &menuCountry,
        &menuApply,
        &menuCancel,
        &menuUpVideo,
        &menuMissions,
        &menuChallenge,
        &menuTitleMissions,
        &menuTitleChallenge,
        &menuNoMissions,
        &menuNoChallenge,
        &menuNoteMissions,
        &menuNoteChallenge,
        &menuTopRun,
        &menuHero,
        &menuShop,
        &menuOnline,
        &menuPlay,
        &menuGetHoverboard,
        &menuGetKeys,
        &menuShare,
        &menuButtonShare,
        &menuNoteShare,
        &menuInvite,
        &menuButtonInvite,
        &menuNoteInvite,
        &menuFindOpponents,
        &menuRate,
        &menuButtonRate,
        &menuNoteRate,
        &menuNoteHoverboard,
        &menuNoteKeys,
        &menuPleaseWait,
        &menuClickView,
        &menuSetting,
        &menuLanguage,
        &menuBGMusic,
        &menuActionSound,
        &menuLevelEffect,
        &menuSkyEffect,
        &menuSensitivity,
        &menuSpeedJump,
        &menuCompititor,
        &menuCurvedWorld,
        &menuShowFps,
        &menuPrivacyPolicy,
        &menuQuitGame,
        &menuInforStart,
        &menuInforEnd,
        &menuInforDetail,
        &menuMessageInvite,
        &menuTitleInvite,
        &playBonus,
        &playRoad,
        &playWinTop,
        &playLoseTop,
        &playWinDown,
        &playLoseDown,
        &playYouWin,
        &playYouLose,
        &playCoins,
        &playWinXTimes,
        &playBonusTitle,
        &playBonusButton,
        &playBonusContent,
        &playHighScore,
        &playSwipeLeft,
        &playSwipeRight,
        &playSwipeUp,
        &playSwipeDown,
        &playUseHoverboard,
        &playUseHoverbike,
        &playBeginMove,
        &playSaveMe,
        &playSetting,
        &playGoHome,
        &playStartIn,
        &playKeyNeed,
        &heroCharacters,
        &heroHoverboard,
        &heroNotEnough,
        &heroSelected,
        &heroUnlocked,
        &topScore,
        &topNoName,
        &topDoubleCoin,
        &topLoading,
        &topTopFriend,
        &topTopCountry,
        &topTopWorld,
        &topTopMultiplayer,
        &topLoginFacebook,
        &topNoteGetStart,
        &topNoteGetEnd,
        &shopButtonBuy,
        &shopBuyItem,
        &shopUpgrades,
        &shopSingleUse,
        &shopTotal,
        &shopUseRight,
        &shopNotEnough,
        &shopMaxLevel,
        &shopMaxNumber,
        &shopHoverboard,
        &shopChestBox,
        &shopHeadStart,
        &shopScoreBooster,
        &shopJetpack,
        &shopSneaker,
        &shopCoinMagnet,
        &shop2xMultiplier,
        &shopHoverbike,
        &shopDetailUpgrades,
        &shopDetailHoverboard,
        &shopDetailChestbox,
        &shopDetailHeadstart,
        &shopDetailScoreBooster,
        &otherNewHighScore,
        &otherTapContinue,
        &otherTapOpen,
        &notifiTitle,
        &notifiContent,
        &videoSave,
        &videoOpenFolder,
        &videoSaved,
        &videoNotSaved,
        &adsUpgradeMagnet,
        &adsUpgradeJetpack,
        &adsGetHoverboards,
        &adsGetKeys,
        &adsUpgradeMultiplier,
        &adsRewardNote,
        &adsLabel,
        &adsPlayNow,
        &socialLoginTitle,
        &socialNameHint,
        &socialPictureHint,
        &socialOk,
        &socialBadName,
        &socialBadPicture,
        &socialNoService,
        &socialNotDone,
        &socialYourCode,
        &socialFriendCode,
        &socialAddFriend,
        &socialFriendAdded,
        &socialCodeUnknown,
        &socialCopyLink,
        &socialSendMail,
        &socialLinkCopied,
    };
    return entries;
}

// Kept apart from the simple messages because each element holds several texts, which a caller
// must reach through Size and Item.
const std::vector<TextsList*>& AllLanguages::NestedEntries() {
    static const std::vector<TextsList*> entries = {
        &heroInfoHero,
        &heroInfoHoverboard,
        &otherNameItemBonus,
        &otherInfoItemBonus,
    };
    return entries;
}

// Cheap to call before each read, since a filled table costs one test. It also leaves a table
// filled from another path as it is, and does not switch it to the default file.
void AllLanguages::EnsureLoaded() {
    if (!loaded) {
        // The result is dropped on purpose of the fallback rule: a bad file has been logged by
        // Load and the texts remain readable. Load has to set the flag in that case too, or each
        // later call would read the file again.
        Load(DefaultPath());
    }
}

bool AllLanguages::IsLoaded() {
    return loaded;
}

// Pointers and references to the messages stay valid, since the objects are reset in place and not
// replaced.
void AllLanguages::Clear() {
    for (Texts* texts : SimpleEntries()) {
        texts->ResetToKey();
    }
    // The inner loop is needed because a list has no single key text to reset; together the four
    // lists hold 7 + 10 + 5 + 5 = 27 texts.
    for (TextsList* list : NestedEntries()) {
        for (int i = 0; i < list->Size(); ++i) {
            list->Item(i).ResetToKey();
        }
    }
    // Without this, EnsureLoaded would take the table as filled and the pages would go on showing
    // key names.
    loaded = false;
}

// Joined anew at each call, so it follows the content folder in force at that moment. It does not
// check that the file exists; that shows only in Load.
std::string AllLanguages::DefaultPath() {
    return zv::ContentDir::Get() + "/strings/strings.json";
}

// Compares whole codes and is case-sensitive: "KR" gives 8, while "kr", "KOR" and an empty code
// give -1.
int AllLanguages::IndexOfShort(std::string_view code) {
    for (int i = 0; i < countLanguage; ++i) {
        if (listLangShort[static_cast<size_t>(i)] == code) {
            return i;
        }
    }
    // Callers must test for this before indexing: cast to size_t, -1 becomes a huge number far
    // outside the language arrays.
    return -1;
}
