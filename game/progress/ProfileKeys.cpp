#include "progress/ProfileKeys.h"

#include "core/Modules.h"
#include "engine/util/Log.h"

namespace {

using M = ModulesRecord;
using K = ProfileKind;

// The order of the scrambled rows is the order of the start-up load (and of its corrections: the
// language after "SaveSetLanguage", the version check before the first resume-point row, the day change
// at "SaveOldDay"). Changing a key or a kind changes the stored format: saves of earlier builds would
// read as defaults.
const ProfileKey kKeys[] = {
    {"SaveScore", &M::totalScore, K::bestScore, "100", profileRead},
    {"SaveCoin", &M::totalCoin, K::integer, "0", profileRead},
    {"SaveKey", &M::totalKey, K::integer, "0", profileRead},
    {"SaveSkis", &M::totalSkis, K::integer, "5", profileRead},
    {"SaveHeadStart", &M::totalHeadStart, K::integer, "3", profileRead},
    {"SaveScoreBooster", &M::totalScoreBooster, K::integer, "0", profileRead},
    {"SaveBodyHero", &M::codeHeroUse, K::text, "001", profileRead},
    {"SaveSkisHero", &M::codeSkisUse, K::text, "001", profileRead},
    {"SaveLevelRocket", &M::levelUpgradeRocket, K::integer, "0", profileRead},
    {"SaveLevelPower", &M::levelUpgradePower, K::integer, "0", profileRead},
    {"SaveLevelMagnet", &M::levelUpgradeMagnet, K::integer, "0", profileRead},
    {"SaveLevelXPoint", &M::levelUpgradeXPoint, K::integer, "0", profileRead},
    {"SaveLevelCable", &M::levelUpgradeCable, K::integer, "0", profileRead},
    {"SaveLevelSkis", &M::levelUpgradeSkis, K::integer, "0", profileRead},
    {"SaveHeroUnlock", &M::listHeroUnlock, K::list, "001", profileRead},
    {"SaveSkisUnlock", &M::listSkisUnlock, K::list, "001", profileRead},
    {"SaveBonusFacebook", &M::bonusFacebook, K::text, "No", profileRead},
    {"SaveCheckLanguage", &M::autoCheckLang, K::integer, "1", profileRead},
    {"SaveSetLanguage", &M::indexLanguage, K::languageCode, "EN", profileSetting},
    {"SaveSetVolumeBG", &M::volumeBackground, K::integer, "1", profileSetting},
    {"SaveSetVolumeAT", &M::volumeAction, K::integer, "1", profileSetting},
    {"SaveReducedEffect", &M::reducedEffect, K::integer, "0", profileSetting},
    {"SaveSkyEffect", &M::skyEffect, K::integer, "0", profileSetting | profileNotRead},
    {"SaveSensitivity", &M::valueSensitivity, K::integer, "60", profileSetting},
    {"SaveCountryEnemy", &M::countryEnemy, K::integer, "1", profileSetting},
    {"SaveCurvedWorld", &M::curvedWorld, K::integer, "1", profileSetting},
    {"SaveShowFps", &M::showFps, K::integer, "0", profileSetting},
    {"SaveRateGame", &M::clickRate, K::integer, "0", profileRead},
    {"SaveCheckInviteFB", &M::coinMaxInvite, K::integer, "5000", profileRead},
    {"SaveIndexTypeTerrain", &M::indexTypeTerrain, K::integer, "0", profileResumePoint},
    {"SaveIndexRunTerrain", &M::indexRunTerrain, K::integer, "0", profileResumePoint},
    {"SavePointRunTerrain", &M::pointRunTerrain, K::fixedPoint, "0", profileResumePoint},
    {"SavePointHeroTerrain", &M::pointHeroTerrain, K::fixedPoint, "0", profileRead},  // kept on a new version
    {"SaveCodeRunTerrain", &M::listCodeTerrain, K::text, "", profileResumePoint},
    {"SaveGameGuide", &M::gameGuide, K::text, "YES", profileRead},
    {"SaveOldDay", std::monostate{}, K::date, "1;1;2000", profileRead},
    {"SaveDataMissions", &M::dataMissionsUse, K::text, "", profileRead},
    {"SaveDataChallenge", &M::dataChallengeUse, K::text, "", profileRead},
    {"SaveDataMissionsOld", &M::dataMissionsOld, K::text, "", profileRead},
    {"SaveDataChallengeOld", &M::dataChallengeOld, K::text, "", profileRead},
    {"NetworkNamePlay", &M::namePlayOnline, K::onlineName, "Play", profileRead},
    {"NetworkNameRoom", &M::nameRoomOnline, K::onlineName, "Room", profileRead},
    {"SaveBonusWinFirst", std::array{&M::bonusFirst, &M::bonusWin, &M::totalWin}, K::counters, "0;0;0",
     profileRead},
    // Written and read by the country lookup (GetCountryPlayer), not by the record.
    {"CodeCountry", std::monostate{}, K::text, "", profileNotRead},
    // Plain entries: the stored format version (checked by the load) and the launch counter (the data
    // loader). The free-reward time stamps are plain too, under "GetKey"/"GetSkis" + "Year" ... "Second".
    {"SaveVersionCode", &M::versionCode, K::plainInteger, "0", profileNotRead},
    {"SaveTotalUseGame", &M::totalUseGame, K::plainInteger, "0", profileNotRead},
};

}  // namespace

std::span<const ProfileKey> ProfileKeys::All() {
    return kKeys;
}

const ProfileKey* ProfileKeys::Of(const ProfileField& field) {
    for (const ProfileKey& row : kKeys)
        if (!std::holds_alternative<std::monostate>(field) && row.field == field) return &row;
    ZV_ERROR("Profile", "no saved key holds this field; nothing written");
    return nullptr;
}
