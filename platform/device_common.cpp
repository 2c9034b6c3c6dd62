/*
 * Checks calendar dates, turns locale names into English language names and reads the system clock
 * as local time. The three functions do not call one another, share no changing state and need no
 * order of calls. Bad input is reported through the result: false for an impossible date, an empty
 * string for a locale that names no known language.
 */
#include "device.h"

// What every platform's device shares: calendar checks, the local clock and locale names.
#include <cctype>
#include <ctime>
#include <map>

namespace zv {

bool LocalDateTime::IsValid() const {
    // The month must be checked before it indexes kDays below; 0 or 13 would read outside the
    // table.
    if (year < 1 || year > 9999 || month < 1 || month > 12 || day < 1) return false;
    if (hour < 0 || hour > 23 || minute < 0 || minute > 59 || second < 0 || second > 59) return false;
    static const int kDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    // Century years are leap only when divisible by 400: 2000 has a 29 February, 1900 does not.
    const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
    const int days = kDays[month - 1] + (month == 2 && leap ? 1 : 0);
    return day <= days;
}

std::string DesktopDevice::LanguageFromLocale(const std::string& locale) {
    if (locale.empty() || locale == "C" || locale == "POSIX") return "";
    std::string lang, region;
    size_t i = 0;
    // The cast matters because isalpha and tolower are undefined for negative char values.
    // "cs_CZ.UTF-8" gives lang "cs" and region "CZ", stopping at the dot; "C.UTF-8" gives "c",
    // which the table lacks, so the result is empty.
    while (i < locale.size() && std::isalpha(static_cast<unsigned char>(locale[i])))
        lang += static_cast<char>(std::tolower(static_cast<unsigned char>(locale[i++])));
    if (i < locale.size() && (locale[i] == '_' || locale[i] == '-')) {
        ++i;
        while (i < locale.size() && std::isalpha(static_cast<unsigned char>(locale[i])))
            region += static_cast<char>(std::toupper(static_cast<unsigned char>(locale[i++])));
    }
    // Only Chinese depends on the second part, which may be a region or a script: "zh_TW" and
    // "zh-Hant" both give Traditional Chinese, plain "zh" gives "Chinese".
    if (lang == "zh") {
        if (region == "TW" || region == "HK" || region == "MO" || region == "HANT")
            return "Traditional Chinese";
        if (region == "CN" || region == "SG" || region == "HANS") return "Simplified Chinese";
        return "Chinese";
    }
    static const std::map<std::string, std::string> kNames = {
        {"af", "Afrikaans"},      {"ar", "Arabic"},         {"eu", "Basque"},
        {"be", "Belarusian"},     {"bg", "Bulgarian"},      {"ca", "Catalan"},
        {"cs", "Czech"},          {"da", "Danish"},         {"nl", "Dutch"},
        {"en", "English"},        {"et", "Estonian"},       {"fo", "Faroese"},
        {"fi", "Finnish"},        {"fr", "French"},         {"de", "German"},
        {"el", "Greek"},          {"he", "Hebrew"},         {"iw", "Hebrew"},
        {"hu", "Hungarian"},      {"is", "Icelandic"},      {"id", "Indonesian"},
        {"it", "Italian"},        {"ja", "Japanese"},       {"ko", "Korean"},
        {"lv", "Latvian"},        {"lt", "Lithuanian"},     {"nb", "Norwegian"},
        {"nn", "Norwegian"},      {"no", "Norwegian"},      {"pl", "Polish"},
        {"pt", "Portuguese"},     {"ro", "Romanian"},       {"ru", "Russian"},
        {"sr", "Serbo-Croatian"}, {"hr", "Serbo-Croatian"}, {"bs", "Serbo-Croatian"},
        {"sh", "Serbo-Croatian"}, {"sk", "Slovak"},         {"sl", "Slovenian"},
        {"es", "Spanish"},        {"sv", "Swedish"},        {"th", "Thai"},
        {"tr", "Turkish"},        {"uk", "Ukrainian"},      {"vi", "Vietnamese"},
    };
    auto it = kNames.find(lang);
    return it == kNames.end() ? "" : it->second;
}

LocalDateTime LocalNow() {
    std::time_t t = std::time(nullptr);
    std::tm tm{};
    localtime_r(&t, &tm);
    // The values fill LocalDateTime by position, so they must follow its field order. tm counts
    // years from 1900 and months from 0.
    return {tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday, tm.tm_hour, tm.tm_min, tm.tm_sec};
}

}  // namespace zv
