// The saved profile: the start-up load and every writer, both driven by the key table of ProfileKeys.
// Every value is text in the scrambled store (integers in decimal, the best score rounded, positions as
// thousandths, lists joined by ";", dates as day;month;year); the format version, the launch counter
// and the time stamps are plain integers.
#include <array>
#include <charconv>
#include <cmath>
#include <limits>
#include <span>
#include <string>
#include <vector>

#include "core/Modules.h"
#include "engine/core/Engine.h"
#include "engine/prefs/Prefs.h"
#include "engine/util/Log.h"
#include "locale/AllLanguages.h"
#include "progress/ProfileKeys.h"
#include "progress/SaveLoadData.h"
#include "web/GetCountryPlayer.h"

namespace {

// Local date and time from the record's device, or from the system clock when no device was given.
zv::LocalDateTime Now() {
    return Modules.device ? Modules.device->Now() : zv::LocalNow();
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

// A fixed-point text (thousandths, with an optional leading "-": every "-" is then dropped).
float ParseFixed(std::string v) {
    bool negative = false;
    if (!v.empty() && v[0] == '-') {
        negative = true;
        std::string digits;
        for (char c : v)
            if (c != '-') digits += c;
        v = digits;
    }
    const float value = static_cast<float>(ModulesRecord::IntParseFast(v)) / 1000.0f;
    return negative ? -value : value;
}

// The language index of a stored short code: its place in the list, 0 when the list lacks it.
int LanguageOfCode(const std::string& code) {
    const int index = AllLanguages::IndexOfShort(code);
    return index < 0 ? 0 : index;
}

template <class T>
T* FieldOf(ModulesRecord& m, const ProfileKey& row) {
    auto* member = std::get_if<T ModulesRecord::*>(&row.field);
    return member ? &(m.**member) : nullptr;
}

// Appends an integer's decimal text (as std::to_string writes it) without a string of its own.
void AppendInt(std::string& out, int value) {
    char digits[16];
    const auto end = std::to_chars(digits, digits + sizeof digits, value).ptr;
    out.append(digits, end);
}

// The stored text of a row's field, by its kind, into out (replaced; its room is kept between saves).
void Encode(ModulesRecord& m, const ProfileKey& row, std::string& out) {
    out.clear();
    switch (row.kind) {
        case ProfileKind::integer:
        case ProfileKind::plainInteger:
            if (int* v = FieldOf<int>(m, row)) AppendInt(out, *v);
            break;
        case ProfileKind::bestScore:
            if (float* v = FieldOf<float>(m, row)) AppendInt(out, RoundToInt(*v));
            break;
        case ProfileKind::fixedPoint:
            if (float* v = FieldOf<float>(m, row))
                AppendInt(out, RoundToInt(static_cast<double>(*v) * 1000.0));
            break;
        case ProfileKind::text:
        case ProfileKind::onlineName:
            if (std::string* v = FieldOf<std::string>(m, row)) out.assign(*v);
            break;
        case ProfileKind::list:
            if (auto* v = FieldOf<std::vector<std::string>>(m, row))
                for (size_t i = 0; i < v->size(); ++i) {
                    if (i) out += ';';
                    out += (*v)[i];
                }
            break;
        case ProfileKind::languageCode:
            if (int* v = FieldOf<int>(m, row)) {
                const int index = (*v >= 0 && *v < AllLanguages::countLanguage) ? *v : 0;
                out.assign(AllLanguages::listLangShort[static_cast<size_t>(index)]);
            }
            break;
        case ProfileKind::date: {
            const zv::LocalDateTime today = Now();
            AppendInt(out, today.day);
            out += ';';
            AppendInt(out, today.month);
            out += ';';
            AppendInt(out, today.year);
            break;
        }
        case ProfileKind::counters:
            if (const auto* f = std::get_if<std::array<int ModulesRecord::*, 3>>(&row.field)) {
                AppendInt(out, m.*(*f)[0]);
                out += ';';
                AppendInt(out, m.*(*f)[1]);
                out += ';';
                AppendInt(out, m.*(*f)[2]);
            }
            break;
    }
}

// Sets a row's field from a stored text (the row's default when the store had none).
void Decode(ModulesRecord& m, const ProfileKey& row, const std::string& text) {
    switch (row.kind) {
        case ProfileKind::integer:
        case ProfileKind::plainInteger:
            if (int* v = FieldOf<int>(m, row)) *v = ModulesRecord::IntParseFast(text);
            break;
        case ProfileKind::bestScore:
            if (float* v = FieldOf<float>(m, row)) *v = static_cast<float>(ModulesRecord::IntParseFast(text));
            break;
        case ProfileKind::fixedPoint:
            if (float* v = FieldOf<float>(m, row)) *v = ParseFixed(text);
            break;
        case ProfileKind::text:
        case ProfileKind::onlineName:
            if (std::string* v = FieldOf<std::string>(m, row)) *v = text;
            break;
        case ProfileKind::list:
            if (auto* v = FieldOf<std::vector<std::string>>(m, row)) *v = Split(text, ';');
            break;
        case ProfileKind::languageCode:
            // Taken only when that language is supported; a negative index becomes 0.
            if (int* v = FieldOf<int>(m, row)) {
                const int index = LanguageOfCode(text);
                if (AllLanguages::listSupport[static_cast<size_t>(index)]) *v = index;
                if (*v < 0 || *v >= AllLanguages::countLanguage) *v = 0;
            }
            break;
        case ProfileKind::counters:
            if (const auto* f = std::get_if<std::array<int ModulesRecord::*, 3>>(&row.field)) {
                const std::vector<std::string> parts = Split(text, ';');
                for (size_t i = 0; i < 3; ++i)
                    m.*(*f)[i] = i < parts.size() ? ModulesRecord::IntParseFast(parts[i]) : 0;
            }
            break;
        case ProfileKind::date:
            break;
    }
}

// The stored text of a scrambled row, or its first-launch default when absent or rejected.
std::string Stored(const ProfileKey& row) {
    const std::string v = SaveLoadData::LoadData(row.key, true);
    return v.empty() ? row.firstLaunch : v;
}

// A row's store key and its check copy's key, made once per row (rows are saved at every pick-up).
struct RowNames {
    std::string key;
    std::string check;
};

const RowNames& NamesOf(const ProfileKey& row) {
    static const std::vector<RowNames> names = [] {
        std::vector<RowNames> out;
        for (const ProfileKey& r : ProfileKeys::All()) out.push_back({r.key, std::string(r.key) + "mh"});
        return out;
    }();
    const std::span<const ProfileKey> all = ProfileKeys::All();
    if (&row >= all.data() && &row < all.data() + all.size())
        return names[static_cast<size_t>(&row - all.data())];
    static RowNames other;  // a row from outside the table; main thread only
    other.key.assign(row.key);
    other.check.assign(row.key).append("mh");
    return other;
}

void Write(ModulesRecord& m, const ProfileKey* row) {
    if (!row) return;
    const RowNames& names = NamesOf(*row);
    static std::string encoded;  // kept between saves; main thread only
    Encode(m, *row, encoded);
    SaveLoadData::SaveChecked(names.key, names.check, encoded);
}

void Write(ModulesRecord& m, const ProfileField& field) {
    Write(m, ProfileKeys::Of(field));
}

// Language detection while asked to, else the stored choice; the player's name follows the language.
void LoadLanguage(ModulesRecord& m, const ProfileKey& row) {
    bool detected = false;
    if (m.autoCheckLang == 1) {
        const std::string device = m.device ? m.device->SystemLanguage() : "";
        const std::string code = GetCountryPlayer::ToCountryCode(device);
        const int index = AllLanguages::IndexOfShort(code);
        if (index >= 0 && AllLanguages::listSupport[static_cast<size_t>(index)]) {
            m.indexLanguage = index;
            m.autoCheckLang = 0;
            m.SaveCheckLanguage();
            // Only the language is written: the player's other stored settings stay as they are.
            Write(m, &row);
            detected = true;
        }
    }
    if (!detected) Decode(m, row, Stored(row));
    if (m.fbName == "Null") m.fbName = AllLanguages::topNoName[m.indexLanguage];
}

// A different stored format version drops the resume-point rows once.
void DropOldResumePoint(ModulesRecord& m) {
    zv::Prefs* store = SaveLoadData::Store();
    const ProfileKey* version = ProfileKeys::Of(&ModulesRecord::versionCode);
    if (!store || !version) return;
    if (store->GetInt(version->key, ModulesRecord::IntParseFast(version->firstLaunch)) == m.versionCode)
        return;
    store->SetInt(version->key, m.versionCode);
    store->Flush();
    for (const ProfileKey& row : ProfileKeys::All())
        if (row.flags & profileResumePoint) SaveLoadData::DeleteVar(row.key);
}

// Once per calendar day: a new mission and challenge set is due and the invitation allowance refills.
void DayChange(ModulesRecord& m, const ProfileKey& row) {
    const std::vector<std::string> parts = Split(Stored(row), ';');
    const zv::LocalDateTime today = Now();
    const bool sameDay = parts.size() >= 3 && ModulesRecord::IntParseFast(parts[0]) == today.day &&
                         ModulesRecord::IntParseFast(parts[1]) == today.month &&
                         ModulesRecord::IntParseFast(parts[2]) == today.year;
    m.newMissions = !sameDay;
    m.newChallenge = !sameDay;
    if (sameDay) return;
    Write(m, &row);
    if (const ProfileKey* invite = ProfileKeys::Of(&ModulesRecord::coinMaxInvite)) {
        Decode(m, *invite, invite->firstLaunch);
        Write(m, invite);
    }
}

// An online name without spaces, or the row's prefix and a random number 0..999 when that leaves none.
void LoadOnlineName(ModulesRecord& m, const ProfileKey& row) {
    std::string name;
    for (char c : SaveLoadData::LoadData(row.key, true))
        if (c != ' ') name += c;
    if (name.empty()) {
        const int n = m.engine ? m.engine->random.RangeInt(0, 1000) : 0;
        name = row.firstLaunch + std::to_string(n);
    }
    Decode(m, row, name);
}

const char* const kStampParts[6] = {"Year", "Month", "Day", "Hour", "Minute", "Second"};

}  // namespace

void ModulesRecord::LoadDataSave() {
    if (device)
        SaveLoadData::UseDeviceKey(device->UniqueId());
    else
        ZV_WARN("Profile", "no device given; the profile keeps the build's key and the system clock");

    bool versionChecked = false;
    for (const ProfileKey& row : ProfileKeys::All()) {
        if (row.flags & profileNotRead) continue;
        if ((row.flags & profileResumePoint) && !versionChecked) {
            DropOldResumePoint(*this);
            versionChecked = true;
        }
        switch (row.kind) {
            case ProfileKind::languageCode:
                LoadLanguage(*this, row);
                break;
            case ProfileKind::date:
                DayChange(*this, row);
                break;
            case ProfileKind::onlineName:
                LoadOnlineName(*this, row);
                break;
            default:
                Decode(*this, row, Stored(row));
                break;
        }
    }
}

void ModulesRecord::SaveNewDateTime(const std::string& prefix) {
    zv::Prefs* store = SaveLoadData::Store();
    if (!store) {
        ZV_ERROR("Profile", "no settings store; time stamp %s not kept", prefix.c_str());
        return;
    }
    const zv::LocalDateTime now = Now();
    const int values[6] = {now.year, now.month, now.day, now.hour, now.minute, now.second};
    for (int i = 0; i < 6; ++i) store->SetInt(prefix + kStampParts[i], values[i]);
    store->FlushSoon();
}

zv::LocalDateTime ModulesRecord::LoadOldDateTime(const std::string& firstSave) const {
    const zv::LocalDateTime now = Now();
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
    for (const ProfileKey& row : ProfileKeys::All())
        if (row.flags & profileSetting) Write(*this, &row);
}

void ModulesRecord::SaveScore() {
    Write(*this, &ModulesRecord::totalScore);
}
void ModulesRecord::SaveCoin() {
    Write(*this, &ModulesRecord::totalCoin);
}
void ModulesRecord::SaveKey() {
    Write(*this, &ModulesRecord::totalKey);
}
void ModulesRecord::SaveSkis() {
    Write(*this, &ModulesRecord::totalSkis);
}
void ModulesRecord::SaveHeadStart() {
    Write(*this, &ModulesRecord::totalHeadStart);
}
void ModulesRecord::SaveScoreBooster() {
    Write(*this, &ModulesRecord::totalScoreBooster);
}
void ModulesRecord::SaveBodyHero() {
    Write(*this, &ModulesRecord::codeHeroUse);
}
void ModulesRecord::SaveSkisHero() {
    Write(*this, &ModulesRecord::codeSkisUse);
}
void ModulesRecord::SaveLevelRocket() {
    Write(*this, &ModulesRecord::levelUpgradeRocket);
}
void ModulesRecord::SaveLevelPower() {
    Write(*this, &ModulesRecord::levelUpgradePower);
}
void ModulesRecord::SaveLevelMagnet() {
    Write(*this, &ModulesRecord::levelUpgradeMagnet);
}
void ModulesRecord::SaveLevelXPoint() {
    Write(*this, &ModulesRecord::levelUpgradeXPoint);
}
void ModulesRecord::SaveLevelCable() {
    Write(*this, &ModulesRecord::levelUpgradeCable);
}
void ModulesRecord::SaveLevelSkis() {
    Write(*this, &ModulesRecord::levelUpgradeSkis);
}
void ModulesRecord::SaveListHeroUnlock() {
    Write(*this, &ModulesRecord::listHeroUnlock);
}
void ModulesRecord::SaveListSkisUnlock() {
    Write(*this, &ModulesRecord::listSkisUnlock);
}
void ModulesRecord::SaveCheckLanguage() {
    Write(*this, &ModulesRecord::autoCheckLang);
}
void ModulesRecord::SaveRateGame() {
    Write(*this, &ModulesRecord::clickRate);
}
void ModulesRecord::SaveCheckInviteFB() {
    Write(*this, &ModulesRecord::coinMaxInvite);
}
void ModulesRecord::SaveGameGuide() {
    Write(*this, &ModulesRecord::gameGuide);
}
void ModulesRecord::SaveDataMissions() {
    Write(*this, &ModulesRecord::dataMissionsUse);
}
void ModulesRecord::SaveDataChallenge() {
    Write(*this, &ModulesRecord::dataChallengeUse);
}
void ModulesRecord::SaveDataMissionsOld() {
    Write(*this, &ModulesRecord::dataMissionsOld);
}
void ModulesRecord::SaveDataChallengeOld() {
    Write(*this, &ModulesRecord::dataChallengeOld);
}
void ModulesRecord::SaveNetworkNamePlay() {
    Write(*this, &ModulesRecord::namePlayOnline);
}
void ModulesRecord::SaveNetworkNameRoom() {
    Write(*this, &ModulesRecord::nameRoomOnline);
}
void ModulesRecord::SaveBonusFacebook() {
    Write(*this, &ModulesRecord::bonusFacebook);
}
void ModulesRecord::SaveIndexTypeTerrain() {
    Write(*this, &ModulesRecord::indexTypeTerrain);
}
void ModulesRecord::SaveIndexRunTerrain() {
    Write(*this, &ModulesRecord::indexRunTerrain);
}
void ModulesRecord::SavePointRunTerrain() {
    Write(*this, &ModulesRecord::pointRunTerrain);
}
void ModulesRecord::SavePointHeroTerrain() {
    Write(*this, &ModulesRecord::pointHeroTerrain);
}
void ModulesRecord::SaveCodeRunTerrain() {
    Write(*this, &ModulesRecord::listCodeTerrain);
}
void ModulesRecord::SaveBonusWinFirst() {
    Write(*this, std::array{&ModulesRecord::bonusFirst, &ModulesRecord::bonusWin, &ModulesRecord::totalWin});
}
