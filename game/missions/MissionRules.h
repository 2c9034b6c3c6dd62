#pragma once
// The rules of the daily goals: which downloaded sets are usable, arming the accepted set for a run,
// counting mission items and challenge letters, and paying the reward. Works on the global record;
// the panels and dialogs call these. Main thread only.
#include <cstdint>
#include <string>
#include <vector>

namespace zv {
class Random;
}

/// The two kinds of daily goal.
enum class GoalKind { mission, challenge };

/// Rules of missions and challenges.
struct MissionRules {
    /// Reward kinds: coins, keys, hoverboards, head starts, score boosters.
    static constexpr int kRewardKinds = 5;

    /// Why a received set cannot be used ("" = usable): null or empty, wrong field count, equal to the
    /// set completed today, a field that is not what it must be, or text the save store cannot keep.
    static std::string CheckReceived(GoalKind kind, const std::string& text);
    /// Field checks alone (no day rule), against the catalogue sizes of the record.
    static std::string CheckFields(GoalKind kind, const std::string& text);

    /// Arms the accepted mission for a run (nothing when none is accepted).
    static void ResetMissions();
    /// Arms the accepted challenge for a run, drawing its reward from its range.
    static void ResetChallenge(zv::Random& random);

    /// One mission item picked up; true when it completed the mission (and the reward was paid).
    static bool MissionItem();
    /// One challenge letter at position index picked up; true when it completed the challenge.
    static bool ChallengeLetter(int index);

    /// Pays reward kind with amount (coins rounded to hundreds, at least 100; capped kinds lowered to
    /// their cap; totals never overflow) and saves it; returns the amount granted.
    static int64_t GrantReward(int kind, int64_t amount);
    /// Coins as paid: at least 100, rounded to the nearest hundred (halves to the even hundred).
    static int64_t RoundCoins(int64_t amount);

    /// The fields of a set split at ";".
    static std::vector<std::string> Split(const std::string& text);
    /// A non-negative number of at most 9 digits; false otherwise.
    static bool Number(const std::string& text, int& out);
};
