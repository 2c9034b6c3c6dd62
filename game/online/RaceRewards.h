#pragma once
// The online win milestones: 3, 10 and 30 wins each pay once, in order; a later milestone also pays the
// ones skipped. Pure rules, no state.
#include <string>

/// What one win pays.
struct RaceReward {
    int coins = 0;          ///< coins paid (0 = no milestone reached)
    int bonusWinAfter = 0;  ///< the highest milestone paid after this win
    int titleNumber = 0;    ///< the wins the title names (3, 10, 30; 0 = none)
};

/// The milestone table.
struct RaceRewards {
    RaceRewards() = delete;
    /// Most wins that count towards the milestones.
    static constexpr int kMaxWins = 100;
    /// The reward of a win that brought the count to totalWinAfter with bonusWinBefore paid so far.
    static RaceReward Milestone(int totalWinAfter, int bonusWinBefore);
    /// The reward title of a number of wins in a language ("WIN ? TIMES" with ? = the number).
    static std::string Title(int titleNumber, int language);
};
