// The saved profile: the start-up load and every writer. Every value is text in the scrambled store
// (integers in decimal, the best score rounded, positions as thousandths, lists joined by ";", dates as
// day;month;year); the format version, the launch counter and the time stamps are plain integers.
#include <cmath>
#include <limits>
#include <memory>

#include "Settings.h"
#include "core/Modules.h"
#include "engine/core/Engine.h"
#include "engine/prefs/Prefs.h"
#include "engine/util/Log.h"
#include "locale/AllLanguages.h"
#include "progress/SaveLoadData.h"
#include "web/GetCountryPlayer.h"

namespace {

// The device of the record, or (logged once) the desktop device when none was given.
zv::Device& CurrentDevice() {
    if (Modules.device) return *Modules.device;
    static std::unique_ptr<zv::DesktopDevice> fallback;
    if (!fallback) {
        ZV_WARN("Profile", "no device set; using the desktop device");
        fallback = std::make_unique<zv::DesktopDevice>(zv::Settings());
    }
    return *fallback;
}

// Rounds to the nearest integer, halves to even, saturating at the 32-bit range.
int RoundToInt(double value) {
    if (std::isnan(value)) return 0;
    const double r = std::nearbyint(value);
    if (r >= static_cast<double>(std::numeric_limits<int>::max())) return std::numeric_limits<int>::max();
    if (r <= static_cast<double>(std::numeric_limits<int>::min())) return std::numeric_limits<int>::min();
    return static_cast<int>(r);
}

std::vector<std::string> Split(const std::string& text, char sep) {
    std::vector<std::string> parts;
    std::string cur;
    for (char c : text) {
        if (c == sep) {
            parts.push_back(cur);
            cur.clear();
        } else {
            cur += c;
        }
    }
    parts.push_back(cur);
    return parts;
}

std::string Join(const std::vector<std::string>& items) {
    std::string out;
    for (size_t i = 0; i < items.size(); ++i) {
        if (i) out += ';';
        out += items[i];
    }
    return out;
}

void Save(const std::string& key, const std::string& value) {
    SaveLoadData::SaveData(key, value, true);
}
void SaveInt(const std::string& key, int value) {
    Save(key, std::to_string(value));
}
std::string Load(const std::string& key) {
    return SaveLoadData::LoadData(key, true);
}

// A scrambled integer, or fallback when missing or rejected.
int LoadInt(const std::string& key, int fallback) {
    const std::string v = Load(key);
    return v.empty() ? fallback : ModulesRecord::IntParseFast(v);
}

// A scrambled text, or fallback when missing or rejected.
std::string LoadText(const std::string& key, const std::string& fallback) {
    const std::string v = Load(key);
    return v.empty() ? fallback : v;
}

// A fixed-point value (thousandths, with an optional leading "-").
float LoadFixed(const std::string& key) {
    std::string v = LoadText(key, "0");
    bool negative = false;
    if (!v.empty() && v[0] == '-') {
        negative = true;
        std::string digits;
        for (char c : v)
            if (c != '-') digits += c;
        v = digits;
    }
    float value = static_cast<float>(ModulesRecord::IntParseFast(v)) / 1000.0f;
    return negative ? -value : value;
}

std::string FixedText(float value) {
    return std::to_string(RoundToInt(static_cast<double>(value) * 1000.0));
}

// An online name without spaces, or prefix + a random number 0..999 when that leaves nothing.
std::string LoadOnlineName(const std::string& key, const std::string& prefix) {
    std::string name;
    for (char c : Load(key))
        if (c != ' ') name += c;
    if (!name.empty()) return name;
    const int n = Modules.engine ? Modules.engine->random.RangeInt(0, 1000) : 0;
    return prefix + std::to_string(n);
}

const char* const kStampParts[6] = {"Year", "Month", "Day", "Hour", "Minute", "Second"};

}  // namespace

void ModulesRecord::LoadDataSave() {
    zv::Device& device = CurrentDevice();
    SaveLoadData::UseDeviceKey(device.UniqueId());

    // Counters, selections and upgrade levels.
    {
        const std::string best = Load("SaveScore");
        totalScore = best.empty() ? 100.0f : static_cast<float>(IntParseFast(best));
    }
    totalCoin = LoadInt("SaveCoin", 0);
    totalKey = LoadInt("SaveKey", 0);
    totalSkis = LoadInt("SaveSkis", 5);
    totalHeadStart = LoadInt("SaveHeadStart", 3);
    totalScoreBooster = LoadInt("SaveScoreBooster", 0);
    codeHeroUse = LoadText("SaveBodyHero", "001");
    codeSkisUse = LoadText("SaveSkisHero", "001");
    levelUpgradeRocket = LoadInt("SaveLevelRocket", 0);
    levelUpgradePower = LoadInt("SaveLevelPower", 0);
    levelUpgradeMagnet = LoadInt("SaveLevelMagnet", 0);
    levelUpgradeXPoint = LoadInt("SaveLevelXPoint", 0);
    levelUpgradeCable = LoadInt("SaveLevelCable", 0);
    levelUpgradeSkis = LoadInt("SaveLevelSkis", 0);

    // Owned characters and hoverboards.
    listHeroUnlock = Split(LoadText("SaveHeroUnlock", "001"), ';');
    listSkisUnlock = Split(LoadText("SaveSkisUnlock", "001"), ';');
    bonusFacebook = LoadText("SaveBonusFacebook", "No");

    // Language: detected from the device while asked to, else the stored choice.
    autoCheckLang = LoadInt("SaveCheckLanguage", 1);
    bool detected = false;
    if (autoCheckLang == 1) {
        const std::string code = GetCountryPlayer::ToCountryCode(device.SystemLanguage());
        const int index = AllLanguages::IndexOfShort(code);
        if (index >= 0 && AllLanguages::listSupport[static_cast<size_t>(index)]) {
            indexLanguage = index;
            autoCheckLang = 0;
            SaveCheckLanguage();
            // Only the language is written: the player's other stored settings stay as they are.
            Save("SaveSetLanguage", AllLanguages::listLangShort[static_cast<size_t>(index)]);
            detected = true;
        }
    }
    if (!detected) {
        int index = AllLanguages::IndexOfShort(LoadText("SaveSetLanguage", "EN"));
        if (index < 0) index = 0;
        if (AllLanguages::listSupport[static_cast<size_t>(index)]) indexLanguage = index;
        if (indexLanguage < 0 || indexLanguage >= AllLanguages::countLanguage) indexLanguage = 0;
    }

    if (fbName == "Null") fbName = AllLanguages::topNoName[indexLanguage];

    // Settings.
    volumeBackground = LoadInt("SaveSetVolumeBG", 1);
    volumeAction = LoadInt("SaveSetVolumeAT", 1);
    reducedEffect = LoadInt("SaveReducedEffect", 0);
    valueSensitivity = LoadInt("SaveSensitivity", 60);
    countryEnemy = LoadInt("SaveCountryEnemy", 1);
    curvedWorld = LoadInt("SaveCurvedWorld", 1);
    clickRate = LoadInt("SaveRateGame", 0);
    coinMaxInvite = LoadInt("SaveCheckInviteFB", 5000);

    // Format version of the track resume point: a different version drops it once.
    if (zv::Prefs* store = SaveLoadData::Store()) {
        if (store->GetInt("SaveVersionCode", 0) != versionCode) {
            store->SetInt("SaveVersionCode", versionCode);
            store->Flush();
            for (const char* key :
                 {"SaveIndexTypeTerrain", "SaveIndexRunTerrain", "SavePointRunTerrain", "SaveCodeRunTerrain"})
                SaveLoadData::DeleteVar(key);
        }
    }

    // Track resume point.
    indexTypeTerrain = LoadInt("SaveIndexTypeTerrain", 0);
    indexRunTerrain = LoadInt("SaveIndexRunTerrain", 0);
    pointRunTerrain = LoadFixed("SavePointRunTerrain");
    pointHeroTerrain = LoadFixed("SavePointHeroTerrain");
    listCodeTerrain = Load("SaveCodeRunTerrain");

    gameGuide = LoadText("SaveGameGuide", "YES");

    // Day change: a new mission and challenge set and a fresh invitation allowance once per day.
    {
        const std::vector<std::string> parts = Split(LoadText("SaveOldDay", "1;1;2000"), ';');
        const zv::LocalDateTime today = device.Now();
        const bool sameDay = parts.size() >= 3 && IntParseFast(parts[0]) == today.day &&
                             IntParseFast(parts[1]) == today.month && IntParseFast(parts[2]) == today.year;
        if (!sameDay) {
            newMissions = true;
            newChallenge = true;
            Save("SaveOldDay", std::to_string(today.day) + ";" + std::to_string(today.month) + ";" +
                                   std::to_string(today.year));
            coinMaxInvite = 5000;
            SaveCheckInviteFB();
        } else {
            newMissions = false;
            newChallenge = false;
        }
    }

    dataMissionsUse = Load("SaveDataMissions");
    dataChallengeUse = Load("SaveDataChallenge");
    dataMissionsOld = Load("SaveDataMissionsOld");
    dataChallengeOld = Load("SaveDataChallengeOld");

    namePlayOnline = LoadOnlineName("NetworkNamePlay", "Play");
    nameRoomOnline = LoadOnlineName("NetworkNameRoom", "Room");

    {
        const std::vector<std::string> parts = Split(LoadText("SaveBonusWinFirst", "0;0;0"), ';');
        auto part = [&](size_t i) { return i < parts.size() ? IntParseFast(parts[i]) : 0; };
        bonusFirst = part(0);
        bonusWin = part(1);
        totalWin = part(2);
    }
}

void ModulesRecord::SaveNewDateTime(const std::string& prefix) {
    zv::Prefs* store = SaveLoadData::Store();
    if (!store) {
        ZV_ERROR("Profile", "no settings store; time stamp %s not kept", prefix.c_str());
        return;
    }
    const zv::LocalDateTime now = CurrentDevice().Now();
    const int values[6] = {now.year, now.month, now.day, now.hour, now.minute, now.second};
    for (int i = 0; i < 6; ++i) store->SetInt(prefix + kStampParts[i], values[i]);
    store->Flush();
}

zv::LocalDateTime ModulesRecord::LoadOldDateTime(const std::string& firstSave) const {
    const zv::LocalDateTime now = CurrentDevice().Now();
    zv::Prefs* store = SaveLoadData::Store();
    if (!store) return now;
    const int nowValues[6] = {now.year, now.month, now.day, now.hour, now.minute, now.second};
    int v[6];
    for (int i = 0; i < 6; ++i) v[i] = store->GetInt(firstSave + kStampParts[i], nowValues[i]);
    const zv::LocalDateTime stamp{v[0], v[1], v[2], v[3], v[4], v[5]};
    if (!stamp.IsValid()) {
        ZV_WARN("Profile", "time stamp %s is not a valid date; taking it as now", firstSave.c_str());
        return now;
    }
    return stamp;
}

void ModulesRecord::SaveSettingValue() {
    const int index = (indexLanguage >= 0 && indexLanguage < AllLanguages::countLanguage) ? indexLanguage : 0;
    Save("SaveSetLanguage", AllLanguages::listLangShort[static_cast<size_t>(index)]);
    SaveInt("SaveSetVolumeBG", volumeBackground);
    SaveInt("SaveSetVolumeAT", volumeAction);
    SaveInt("SaveReducedEffect", reducedEffect);
    SaveInt("SaveSkyEffect", skyEffect);
    SaveInt("SaveSensitivity", valueSensitivity);
    SaveInt("SaveCountryEnemy", countryEnemy);
    SaveInt("SaveCurvedWorld", curvedWorld);
}

void ModulesRecord::SaveScore() {
    SaveInt("SaveScore", RoundToInt(totalScore));
}
void ModulesRecord::SaveCoin() {
    SaveInt("SaveCoin", totalCoin);
}
void ModulesRecord::SaveKey() {
    SaveInt("SaveKey", totalKey);
}
void ModulesRecord::SaveSkis() {
    SaveInt("SaveSkis", totalSkis);
}
void ModulesRecord::SaveHeadStart() {
    SaveInt("SaveHeadStart", totalHeadStart);
}
void ModulesRecord::SaveScoreBooster() {
    SaveInt("SaveScoreBooster", totalScoreBooster);
}
void ModulesRecord::SaveBodyHero() {
    Save("SaveBodyHero", codeHeroUse);
}
void ModulesRecord::SaveSkisHero() {
    Save("SaveSkisHero", codeSkisUse);
}
void ModulesRecord::SaveLevelRocket() {
    SaveInt("SaveLevelRocket", levelUpgradeRocket);
}
void ModulesRecord::SaveLevelPower() {
    SaveInt("SaveLevelPower", levelUpgradePower);
}
void ModulesRecord::SaveLevelMagnet() {
    SaveInt("SaveLevelMagnet", levelUpgradeMagnet);
}
void ModulesRecord::SaveLevelXPoint() {
    SaveInt("SaveLevelXPoint", levelUpgradeXPoint);
}
void ModulesRecord::SaveLevelCable() {
    SaveInt("SaveLevelCable", levelUpgradeCable);
}
void ModulesRecord::SaveLevelSkis() {
    SaveInt("SaveLevelSkis", levelUpgradeSkis);
}
void ModulesRecord::SaveListHeroUnlock() {
    Save("SaveHeroUnlock", Join(listHeroUnlock));
}
void ModulesRecord::SaveListSkisUnlock() {
    Save("SaveSkisUnlock", Join(listSkisUnlock));
}
void ModulesRecord::SaveCheckLanguage() {
    SaveInt("SaveCheckLanguage", autoCheckLang);
}
void ModulesRecord::SaveRateGame() {
    SaveInt("SaveRateGame", clickRate);
}
void ModulesRecord::SaveCheckInviteFB() {
    SaveInt("SaveCheckInviteFB", coinMaxInvite);
}
void ModulesRecord::SaveGameGuide() {
    Save("SaveGameGuide", gameGuide);
}
void ModulesRecord::SaveDataMissions() {
    Save("SaveDataMissions", dataMissionsUse);
}
void ModulesRecord::SaveDataChallenge() {
    Save("SaveDataChallenge", dataChallengeUse);
}
void ModulesRecord::SaveDataMissionsOld() {
    Save("SaveDataMissionsOld", dataMissionsOld);
}
void ModulesRecord::SaveDataChallengeOld() {
    Save("SaveDataChallengeOld", dataChallengeOld);
}
void ModulesRecord::SaveNetworkNamePlay() {
    Save("NetworkNamePlay", namePlayOnline);
}
void ModulesRecord::SaveNetworkNameRoom() {
    Save("NetworkNameRoom", nameRoomOnline);
}
void ModulesRecord::SaveBonusWinFirst() {
    Save("SaveBonusWinFirst",
         std::to_string(bonusFirst) + ";" + std::to_string(bonusWin) + ";" + std::to_string(totalWin));
}
void ModulesRecord::SaveBonusFacebook() {
    Save("SaveBonusFacebook", bonusFacebook);
}
void ModulesRecord::SaveIndexTypeTerrain() {
    SaveInt("SaveIndexTypeTerrain", indexTypeTerrain);
}
void ModulesRecord::SaveIndexRunTerrain() {
    SaveInt("SaveIndexRunTerrain", indexRunTerrain);
}
void ModulesRecord::SavePointRunTerrain() {
    Save("SavePointRunTerrain", FixedText(pointRunTerrain));
}
void ModulesRecord::SavePointHeroTerrain() {
    Save("SavePointHeroTerrain", FixedText(pointHeroTerrain));
}
void ModulesRecord::SaveCodeRunTerrain() {
    Save("SaveCodeRunTerrain", listCodeTerrain);
}
