/*
 * Takes a daily goal from received text to paid reward, keeping its state in the global Modules
 * record. CheckReceived decides whether a text may be used, the two Reset methods unpack the
 * accepted text into run counters, and MissionItem and ChallengeLetter advance them. The pick-up
 * that reaches the goal moves the text from the Use field to the Old field, saves both and calls
 * GrantReward. That Old copy is what CheckReceived later compares against, so the same set is
 * refused for the rest of the day.
 */
#include "missions/MissionRules.h"

#include <algorithm>
#include <limits>

#include "core/Modules.h"
#include "engine/scene/GameObject.h"
#include "engine/util/Random.h"
#include "progress/SaveLoadData.h"

namespace {

// Adds without passing limit.
int AddCapped(int total, int64_t add, int64_t limit) {
    // The sum is made in 64 bits, so a total of 2147483600 plus 100 stops at a limit of 2147483647
    // instead of wrapping. A total already above the limit is lowered to it.
    int64_t v = static_cast<int64_t>(total) + add;
    return static_cast<int>(std::clamp<int64_t>(v, 0, limit));
}

}  // namespace

// Empty fields are kept, so the count is the number of semicolons plus one: "a;;b" gives three
// fields and an empty text gives one. The field count checks rely on this.
std::vector<std::string> MissionRules::Split(const std::string& text) {
    std::vector<std::string> out;
    size_t from = 0;
    while (true) {
        size_t at = text.find(';', from);
        out.push_back(text.substr(from, at == std::string::npos ? std::string::npos : at - from));
        if (at == std::string::npos) return out;
        from = at + 1;
    }
}

bool MissionRules::Number(const std::string& text, int& out) {
    // Nine digits reach at most 999999999, which fits an int. Signs, spaces and decimal points
    // fail the digit test, and out is left untouched on failure.
    if (text.empty() || text.size() > 9) return false;
    for (char c : text)
        if (c < '0' || c > '9') return false;
    out = Modules.IntParseFast(text);
    return true;
}

// The catalogue lists must be filled before this runs, or every set is refused. Fields 0 and 1 are
// not looked at one by one. As a mission, "x;y;2;20;0;500" means item 2, twenty pick-ups, reward
// kind 0 and amount 500, and it needs at least three items in the catalogue.
std::string MissionRules::CheckFields(GoalKind kind, const std::string& text) {
    if (text.empty() || text == "null") return "no set";
    auto f = Split(text);
    int a = 0, b = 0, c = 0;
    if (kind == GoalKind::mission) {
        if (f.size() != 6) return "a mission has 6 fields, not " + std::to_string(f.size());
        if (!Number(f[2], a) || a >= static_cast<int>(Modules.listMissions.size())) return "unknown item";
        if (!Number(f[3], b) || b < 1) return "count is not at least 1";
        if (!Number(f[4], c) || c >= kRewardKinds) return "unknown reward kind";
        if (!Number(f[5], a)) return "reward amount is not a number";
    } else {
        if (f.size() != 5) return "a challenge has 5 fields, not " + std::to_string(f.size());
        if (f[2].empty()) return "empty word";
        for (char ch : f[2]) {
            bool known = false;
            // Matching is by exact character, so lower case does not match an upper case name. A
            // letter may occur several times in the word.
            for (const auto& letter : Modules.listChallenge)
                if (letter && letter->name.size() == 1 && letter->name[0] == ch) known = true;
            if (!known) return "a letter outside the catalogue";
        }
        if (!Number(f[3], c) || c >= kRewardKinds) return "unknown reward kind";
        // Splitting at the first comma leaves any further comma in the second part, where Number
        // rejects it: "2,5" passes, "2,5,7" does not.
        size_t comma = f[4].find(',');
        if (comma == std::string::npos || !Number(f[4].substr(0, comma), a) ||
            !Number(f[4].substr(comma + 1), b) || b <= a)
            return "reward range is not min,max with max > min >= 0";
    }
    // Completed, the set is kept as the day's last one: it must read back, or it could pay twice.
    for (char ch : text)
        if (SaveLoadData::banKyTu.find(ch) == std::string::npos) return "text the save store cannot keep";
    return {};
}

std::string MissionRules::CheckReceived(GoalKind kind, const std::string& text) {
    std::string why = CheckFields(kind, text);
    if (!why.empty()) return why;
    const bool newDay = kind == GoalKind::mission ? Modules.newMissions : Modules.newChallenge;
    const std::string& old = kind == GoalKind::mission ? Modules.dataMissionsOld : Modules.dataChallengeOld;
    // On a new day the same text is accepted again, since the last completion no longer counts.
    if (!newDay && text == old) return "already completed today";
    return {};
}

// Reads the numbers without testing them, so the accepted text must have passed CheckFields. The
// count restarts at 0, so a mission has to be finished within one run.
void MissionRules::ResetMissions() {
    if (Modules.dataMissionsUse.empty()) return;
    auto f = Split(Modules.dataMissionsUse);
    if (f.size() != 6) return;
    Modules.indexItemMissions = Modules.IntParseFast(f[2]);
    Modules.totalItemMissions = Modules.IntParseFast(f[3]);
    Modules.indexBonusMissions = Modules.IntParseFast(f[4]);
    Modules.totalBonusMissions = Modules.IntParseFast(f[5]);
    Modules.runItemMissions = 0;
}

void MissionRules::ResetChallenge(zv::Random& random) {
    if (Modules.dataChallengeUse.empty()) return;
    auto f = Split(Modules.dataChallengeUse);
    if (f.size() != 5) return;
    Modules.listTextRequire.clear();
    Modules.listTextColect.clear();
    // Each character becomes its own string, one per position, which ChallengeLetter addresses by
    // index.
    for (char c : f[2]) Modules.listTextRequire.emplace_back(1, c);
    Modules.indexBonusChallenge = Modules.IntParseFast(f[3]);
    size_t comma = f[4].find(',');
    int lo = Modules.IntParseFast(f[4].substr(0, comma));
    int hi = comma == std::string::npos ? lo + 1 : Modules.IntParseFast(f[4].substr(comma + 1));
    // The reward is drawn once per arming, so the amount paid and the amount shown at completion
    // agree.
    Modules.totalBonusChallenge = random.RangeInt(lo, hi);
}

bool MissionRules::MissionItem() {
    // Items still on the track after the goal was reached pay nothing.
    if (Modules.dataMissionsUse.empty()) return false;
    ++Modules.runItemMissions;
    // With a total of 3, the first two items return false and the third goes on to finish the
    // mission.
    if (Modules.runItemMissions < Modules.totalItemMissions) return false;
    Modules.newMissions = false;
    // The copy must come before the clear below, or the day's completed set would be stored as
    // empty.
    Modules.dataMissionsOld = Modules.dataMissionsUse;
    Modules.SaveDataMissionsOld();
    Modules.dataMissionsUse.clear();
    Modules.SaveDataMissions();
    GrantReward(Modules.indexBonusMissions, Modules.totalBonusMissions);
    return true;
}

// The index is the letter's place in the word, which tells repeated letters apart. With one of
// three letters taken only index 1 counts; 0 and 2 return false and change nothing.
bool MissionRules::ChallengeLetter(int index) {
    if (Modules.dataChallengeUse.empty()) return false;
    // Only the next letter counts: a second copy armed before the first was taken counts once.
    if (index != static_cast<int>(Modules.listTextColect.size()) ||
        index >= static_cast<int>(Modules.listTextRequire.size()))
        return false;
    Modules.listTextColect.push_back(Modules.listTextRequire[static_cast<size_t>(index)]);
    if (Modules.listTextColect.size() < Modules.listTextRequire.size()) return false;
    Modules.newChallenge = false;
    Modules.dataChallengeOld = Modules.dataChallengeUse;
    Modules.SaveDataChallengeOld();
    Modules.dataChallengeUse.clear();
    Modules.SaveDataChallenge();
    GrantReward(Modules.indexBonusChallenge, Modules.totalBonusChallenge);
    return true;
}

// For example 30 becomes 100, 150 becomes 200, 250 stays at 200 and 251 becomes 300.
int64_t MissionRules::RoundCoins(int64_t amount) {
    amount = std::max<int64_t>(amount, 100);
    int64_t q = amount / 100, r = amount % 100;
    if (r > 50 || (r == 50 && q % 2 == 1)) ++q;
    return q * 100;
}

// Returns what the total really gained. With a cap of 10 and a total of 8, granting 5 stores 10
// and returns 2. If the total was above its cap it drops, and the result is held at 0 instead of
// going negative.
int64_t MissionRules::GrantReward(int kind, int64_t amount) {
    constexpr int64_t kMax = std::numeric_limits<int>::max();
    // A negative amount counts as 0, though for coins RoundCoins still raises that to 100.
    amount = std::max<int64_t>(amount, 0);
    switch (kind) {
        case 0: {
            const int before = Modules.totalCoin;
            Modules.totalCoin = AddCapped(Modules.totalCoin, RoundCoins(amount), kMax);
            Modules.SaveCoin();
            return std::max<int64_t>(0, static_cast<int64_t>(Modules.totalCoin) - before);
        }
        case 1: {
            const int before = Modules.totalKey;
            Modules.totalKey = AddCapped(Modules.totalKey, amount, kMax);
            Modules.SaveKey();
            return std::max<int64_t>(0, static_cast<int64_t>(Modules.totalKey) - before);
        }
        case 2: {
            const int before = Modules.totalSkis;
            Modules.totalSkis = AddCapped(Modules.totalSkis, amount, Modules.maxHoverboard);
            Modules.SaveSkis();
            return std::max<int64_t>(0, static_cast<int64_t>(Modules.totalSkis) - before);
        }
        case 3: {
            const int before = Modules.totalHeadStart;
            Modules.totalHeadStart = AddCapped(Modules.totalHeadStart, amount, Modules.maxHeadstart);
            Modules.SaveHeadStart();
            return std::max<int64_t>(0, static_cast<int64_t>(Modules.totalHeadStart) - before);
        }
        case 4: {
            const int before = Modules.totalScoreBooster;
            Modules.totalScoreBooster = AddCapped(Modules.totalScoreBooster, amount, Modules.maxScorebooster);
            Modules.SaveScoreBooster();
            return std::max<int64_t>(0, static_cast<int64_t>(Modules.totalScoreBooster) - before);
        }
        default:
            // An unknown kind changes no total and saves nothing.
            return 0;
    }
}
