// The shared routines of sharing: the share-link dialog and the character it unlocks.
#include <algorithm>
#include <charconv>
#include <cstdio>

#include "core/Modules.h"
#include "locale/AllLanguages.h"
#include "social.h"

namespace {

// The best score in the float's general decimal form: up to seven significant digits, no separators.
std::string GeneralForm(float value) {
    char buffer[32];
#if defined(__cpp_lib_to_chars)
    auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::general, 7);
    return ec == std::errc() ? std::string(buffer, end) : std::string("0");
#else
    // The browser's standard library has no floating-point to_chars; its C locale always writes a point.
    const int n = std::snprintf(buffer, sizeof buffer, "%.7g", static_cast<double>(value));
    return n > 0 && n < static_cast<int>(sizeof buffer) ? std::string(buffer, static_cast<size_t>(n))
                                                        : std::string("0");
#endif
}

}  // namespace

void ModulesRecord::ClickShareFB() {
    if (!social) return;
    const int lang = indexLanguage;
    // The detail ends its sentence itself in every language: no second full stop before the score.
    std::string detail = AllLanguages::menuInforDetail[lang];
    while (!detail.empty() && (detail.back() == '.' || detail.back() == ' ')) detail.pop_back();
    const std::string description = detail + ". " + AllLanguages::menuInforStart[lang] + " " +
                                    GeneralForm(totalScore) + " " + AllLanguages::menuInforEnd[lang];
    social->ShareLink(linkChange + linkStoreGame, AllLanguages::gameName, description, linkIconGame,
                      [](const zv::SocialResult& r) { Modules.RewardShareFB(r); });
}

void ModulesRecord::RewardShareFB(const zv::SocialResult& result) {
    (void)result;  // posted, cancelled or failed: the character is given all the same
    if (CheckReceivedFB()) return;
    listHeroUnlock.push_back(codeHeroReward);
    SaveListHeroUnlock();
}

bool ModulesRecord::CheckReceivedFB() const {
    return std::find(listHeroUnlock.begin(), listHeroUnlock.end(), codeHeroReward) != listHeroUnlock.end();
}
