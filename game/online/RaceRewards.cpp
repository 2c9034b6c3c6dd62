/*
 * Works out what an online win pays and words its title, from the arguments and constant tables
 * alone.
 */
#include "online/RaceRewards.h"

#include "locale/AllLanguages.h"

// With 10 wins and nothing paid before, steps 1 and 2 both apply: 6000 coins, level 2, title
// number 10. With level 1 already paid, only the 5000 are added.
RaceReward RaceRewards::Milestone(int totalWinAfter, int bonusWinBefore) {
    RaceReward r;
    r.bonusWinAfter = bonusWinBefore;
    struct Step {
        int wins, level, coins;
    };
    // The coins of each milestone on its own; reaching one pays every unpaid one up to it.
    static constexpr Step kSteps[] = {{3, 1, 1000}, {10, 2, 5000}, {30, 3, 10000}};
    if (totalWinAfter > kMaxWins) return r;
    for (const Step& s : kSteps) {
        if (totalWinAfter < s.wins || bonusWinBefore >= s.level) continue;
        r.coins += s.coins;
        r.bonusWinAfter = s.level;
        r.titleNumber = s.wins;
    }
    return r;
}

std::string RaceRewards::Title(int titleNumber, int language) {
    std::string text = AllLanguages::playWinXTimes[language];
    const std::string n = std::to_string(titleNumber);
    // The search resumes after the inserted digits, and each question mark is replaced.
    for (size_t at = text.find('?'); at != std::string::npos; at = text.find('?', at + n.size()))
        text.replace(at, 1, n);
    return text;
}
