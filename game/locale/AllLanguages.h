// The game's string table: every message in eleven languages, plus each language's name, code,
// flag and fonts. Main thread only.
//
// A page reads a message at the current language: AllLanguages::menuPlay[Modules.indexLanguage], or for a
// nested message AllLanguages::heroInfoHero[noteHero][Modules.indexLanguage]. The texts come from the
// UTF-8 data file content/strings/strings.json. Start-up calls Load(); any earlier read loads the default
// file by itself. A missing or broken file never fails a read: the text falls back to English, or to the
// entry's key name, and the problem is logged once with the file and the entry.
#pragma once

#include "locale/Texts.h"
#include "locale/TextsList.h"

#include <array>
#include <string>
#include <string_view>
#include <vector>

// The string table: static members only, never instantiated.
struct AllLanguages {
    AllLanguages() = delete;

    // Number of languages, indexed 0..10 in the order EN RU FR DE ES PT SA JP KR CN VN.
    static constexpr int countLanguage = Texts::countLanguage;
    // Coins per invited friend written into menuNoteInvite when no other amount is given.
    static constexpr int defaultCoinBonusInvite = 300;

    // Each language's own name, shown in the language list.
    static const std::array<std::string, countLanguage> listLanguage;
    // Each language's short code, the value the profile stores for the chosen language.
    static const std::array<std::string, countLanguage> listLangShort;
    // Whether each language may be chosen (all are).
    static const std::array<bool, countLanguage> listSupport;
    // Each language's flag sprite id; the scene's resource list may replace them.
    static std::array<std::string, countLanguage> listIconLang;
    // Each language's first font family (titles, buttons, counters); the resource list may replace them.
    static std::array<std::string, countLanguage> listFontLangA;
    // Each language's second font family (descriptions, notes, status lines); replaceable likewise.
    static std::array<std::string, countLanguage> listFontLangB;
    // The product title, part of the share, notification and recording texts.
    static const std::string gameName;

    // Menus, dialogs and settings.
    static Texts menuWaitMoment;      // "Wait a moment..."
    static Texts menuTapToPlay;       // "Tap to play"
    static Texts menuGetFree;         // "Get free Keys, Hoverboard"
    static Texts menuOn;              // "On"
    static Texts menuOff;             // "Off"
    static Texts menuLow;             // "Low"
    static Texts menuMedium;          // "Medium"
    static Texts menuHigh;            // "High"
    static Texts menuFriend;          // "Friend"
    static Texts menuCountry;         // "Country"
    static Texts menuApply;           // "Apply"
    static Texts menuCancel;          // "Cancel"
    static Texts menuUpVideo;         // "SHARE VIDEO"
    static Texts menuMissions;        // "MISSIONS"
    static Texts menuChallenge;       // "CHALLENGE"
    static Texts menuTitleMissions;   // "Collect items"
    static Texts menuTitleChallenge;  // "Collect letters"
    static Texts menuNoMissions;      // "No missions"
    static Texts menuNoChallenge;     // "No challenge"
    static Texts
        menuNoteMissions;  // "While running, you will see different items on your way. Pick them ..."
    static Texts
        menuNoteChallenge;    // "While running, you will see the alphabet shown on the road. Pick th..."
    static Texts menuTopRun;  // "TOP RUN"
    static Texts menuHero;    // "HERO"
    static Texts menuShop;    // "SHOP"
    static Texts menuOnline;  // "ONLINE"
    static Texts menuPlay;    // "PLAY"
    static Texts menuGetHoverboard;  // "GET HOVERBOARD"
    static Texts menuGetKeys;        // "GET KEYS"
    static Texts menuShare;          // "SHARE"
    static Texts menuButtonShare;    // "SHARE NOW"
    static Texts menuNoteShare;  // "Share this game with your friends on your Facebook page to unlock <..."
    static Texts menuInvite;     // "INVITE"
    static Texts menuButtonInvite;  // "INVITE NOW"
    static Texts menuNoteInvite;  // "Send out invitations to your friends <color=green>(300 coins/ frien..."
    static Texts menuFindOpponents;   // "FIND OPPONENTS"
    static Texts menuRate;            // "REVIEW"
    static Texts menuButtonRate;      // "RATE"
    static Texts menuNoteRate;        // "<color=green>Rate</color> and review."
    static Texts menuNoteHoverboard;  // "Click the button below to get free <color=green>HOVERBOARD</color>."
    static Texts menuNoteKeys;        // "Click the button below to get free <color=orange>KEYS</color>."
    static Texts menuPleaseWait;      // "Please wait!"
    static Texts menuClickView;       // "Click view"
    static Texts menuSetting;         // "SETTINGS"
    static Texts menuLanguage;        // "LANGUAGE"
    static Texts menuBGMusic;         // "BACKGROUND MUSIC"
    static Texts menuActionSound;     // "GAME SOUNDS"
    static Texts menuLevelEffect;     // "LEVEL OF EFFECTS"
    static Texts menuSkyEffect;       // "SKY EFFECTS"
    static Texts menuSensitivity;     // "SENSITIVITY"
    static Texts menuSpeedJump;       // "JUMP UP SPEED"
    static Texts menuCompititor;      // "COMPETITOR\n(Need to reset)"
    static Texts menuCurvedWorld;     // "CURVED WORLD"
    static Texts menuShowFps;         // "FPS COUNTER"
    static Texts menuPrivacyPolicy;   // "PRIVACY POLICY"
    static Texts menuQuitGame;        // "QUIT GAME"
    static Texts menuInforStart;      // "I scored"
    static Texts menuInforEnd;        // "points, in Zorvane, what about you?"
    static Texts menuInforDetail;     // "Zorvane is a fun, addicting, endless running game."
    static Texts menuMessageInvite;   // "Come play this great game!"
    static Texts menuTitleInvite;     // "INVITE FRIENDS"

    // Play screen.
    static Texts playBonus;        // "BONUS"
    static Texts playRoad;         // "ROAD"
    static Texts playWinTop;       // "YOU"
    static Texts playLoseTop;      // "YOU"
    static Texts playWinDown;      // "WIN"
    static Texts playLoseDown;     // "LOSE"
    static Texts playYouWin;       // "YOU WIN"
    static Texts playYouLose;      // "YOU LOSE"
    static Texts playCoins;        // "coins"
    static Texts playWinXTimes;    // "WIN ? TIMES"
    static Texts playBonusTitle;   // "BONUS"
    static Texts playBonusButton;  // "OKAY"
    static Texts
        playBonusContent;         // "You get <color=orange>5000</color> coins and unlock the <color=gree..."
    static Texts playHighScore;   // "HIGH SCORE"
    static Texts playSwipeLeft;   // "Swipe left"
    static Texts playSwipeRight;  // "Swipe right"
    static Texts playSwipeUp;     // "Swipe up"
    static Texts playSwipeDown;   // "Swipe down"
    static Texts playUseHoverboard;  // "Double tap to\nuse <color=lime>HOVERBOARD</color>"
    static Texts playUseHoverbike;   // "To use <color=lime>HOVERBIKE</color>\nTap the button with the icon"
    static Texts playBeginMove;      // "Gorgeous moves!\n<color=lime>Let's GO!</color>"
    static Texts playSaveMe;         // "Save me!"
    static Texts playSetting;        // "SETTINGS"
    static Texts playGoHome;         // "HOME"
    static Texts playStartIn;        // "Resume in"
    static Texts playKeyNeed;        // "NEED KEYS:"

    // Hero page.
    static Texts heroCharacters;  // "CHARACTERS"
    static Texts heroHoverboard;  // "HOVERBOARD"
    static Texts heroNotEnough;   // "NOT ENOUGH"
    static Texts heroSelected;    // "SELECTED"
    static Texts heroUnlocked;    // "UNLOCKED"

    // Leaderboards and social.
    static Texts topScore;           // "SCORE"
    static Texts topNoName;          // "No name"
    static Texts topDoubleCoin;      // "Double coins"
    static Texts topLoading;         // "Loading"
    static Texts topTopFriend;       // "TOP FRIEND"
    static Texts topTopCountry;      // "TOP COUNTRY"
    static Texts topTopWorld;        // "TOP WORLD"
    static Texts topTopMultiplayer;  // "MULTIPLAYER"
    static Texts topLoginFacebook;   // "FACEBOOK LOG IN"
    static Texts topNoteGetStart;    // "GET"
    static Texts topNoteGetEnd;      // "COINS IMMEDIATELY"

    // Shop.
    static Texts shopButtonBuy;       // "BUY"
    static Texts shopBuyItem;         // "BUY ITEMS"
    static Texts shopUpgrades;        // "UPGRADES"
    static Texts shopSingleUse;       // "SINGLE USE"
    static Texts shopTotal;           // "Total:"
    static Texts shopUseRight;        // "Use right after purchase"
    static Texts shopNotEnough;       // "Not enough coin"
    static Texts shopMaxLevel;        // "Maximum level"
    static Texts shopMaxNumber;       // "Maximum number"
    static Texts shopHoverboard;      // "HOVERBOARD"
    static Texts shopChestBox;        // "CHEST BOX"
    static Texts shopHeadStart;       // "HEADSTART"
    static Texts shopScoreBooster;    // "SCOREBOOSTER"
    static Texts shopJetpack;         // "JETPACK"
    static Texts shopSneaker;         // "SUPER SNEAKER"
    static Texts shopCoinMagnet;      // "COIN MAGNET"
    static Texts shop2xMultiplier;    // "2X MULTIPLIER"
    static Texts shopHoverbike;       // "HOVERBIKE"
    static Texts shopDetailUpgrades;  // "Increase time to use"
    static Texts
        shopDetailHoverboard;  // "If you hit an object while riding a hoverboard, your run won't end."
    static Texts
        shopDetailChestbox;  // "It is a mystery gift box, with ramdom prizes inside, such as, coins..."
    static Texts shopDetailHeadstart;     // "Lets you use HOVERBIKE at any time."
    static Texts shopDetailScoreBooster;  // "Boost your score while running."

    // Rewards and boxes.
    static Texts otherNewHighScore;  // "NEW HIGH SCORE"
    static Texts otherTapContinue;   // "Tap to continue"
    static Texts otherTapOpen;       // "Tap to open!"

    // Reminders.
    static Texts notifiTitle;    // "Zorvane"
    static Texts notifiContent;  // "You can be the best! Hurry back and put your skills at test!"
    // Run videos.
    static Texts videoSave;
    static Texts videoOpenFolder;
    static Texts videoSaved;
    static Texts videoNotSaved;
    // House adverts.
    static Texts adsUpgradeMagnet;
    static Texts adsUpgradeJetpack;
    static Texts adsGetHoverboards;
    static Texts adsGetKeys;
    static Texts adsUpgradeMultiplier;
    static Texts adsRewardNote;
    static Texts adsLabel;
    static Texts adsPlayNow;
    // Social account, invites and sharing.
    static Texts socialLoginTitle;   // "YOUR PLAYER"
    static Texts socialNameHint;     // "Your name"
    static Texts socialPictureHint;  // "Or the path of a PNG picture"
    static Texts socialOk;           // "OK"
    static Texts socialBadName;      // "Use 1 to 24 Latin letters, digits or - . , /"
    static Texts socialBadPicture;   // "That file is not a PNG picture we can use"
    static Texts socialNoService;    // "The service cannot be reached. Try again later."
    static Texts socialNotDone;      // "That did not work. Try again."
    static Texts socialYourCode;     // "YOUR INVITE CODE"
    static Texts socialFriendCode;   // "A friend's code"
    static Texts socialAddFriend;    // "ADD FRIEND"
    static Texts socialFriendAdded;  // "is now your friend!"
    static Texts socialCodeUnknown;  // "That code is unknown, your own, or already a friend's"
    static Texts socialCopyLink;     // "COPY LINK"
    static Texts socialSendMail;     // "SEND BY MAIL"
    static Texts socialLinkCopied;   // "Link copied"
    // Nested messages, addressed by an item index first.
    static TextsList heroInfoHero;        // per character's noteHero (7 items)
    static TextsList heroInfoHoverboard;  // per hoverboard's noteSkis (10 items)
    static TextsList otherNameItemBonus;  // per reward kind 0..4: its name
    static TextsList otherInfoItemBonus;  // per reward kind 0..4: what it does

    // Fills the table from the data file at `path`, writing `coinBonusInvite` into menuNoteInvite;
    // returns false (after logging) when the file or any entry was missing or broken.
    static bool Load(const std::string& path, int coinBonusInvite = defaultCoinBonusInvite);
    // Loads the default data file unless the table has already been filled.
    static void EnsureLoaded();
    // True once the table has been filled (from a file or with fallbacks).
    static bool IsLoaded();
    // Forgets the texts (every text reads as its key name) so that the next read loads the default file
    // again.
    static void Clear();
    // The default data file: strings/strings.json in the content folder (zv::ContentDir).
    static std::string DefaultPath();
    // The index of short code `code` in listLangShort, or -1 when no language has it.
    static int IndexOfShort(std::string_view code);
    // Every simple message, in table order (129).
    static const std::vector<Texts*>& SimpleEntries();
    // Every nested message, in table order (4).
    static const std::vector<TextsList*>& NestedEntries();

  private:
    static bool loaded;  // the table has been filled
};
