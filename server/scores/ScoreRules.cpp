/*
 * Turns raw form text into values the store can hold, by repairing it or by refusing it.
 * RecordFromForm runs the whole chain for a score post: a missing field, wrong table, bad id or
 * bad number fails the form, while name, avatar and country are cleaned and fall back to a
 * placeholder. CleanCountry and ParseLimit also serve the list requests. The functions share no
 * state, and a parser that fails leaves its output value untouched.
 */
#include "ScoreRules.h"

#include <algorithm>
#include <cctype>

namespace zvs {

namespace {

// Length of the valid UTF-8 sequence starting at s[i], or 0 when it is not one.
size_t Utf8Length(const std::string& s, size_t i) {
    auto b = [&](size_t k) { return static_cast<unsigned char>(s[k]); };
    unsigned char c = b(i);
    size_t n;
    uint32_t cp;
    if (c < 0x80) return 1;
    // 0xC0 and 0xC1 are left out because they could only start overlong forms of ASCII. Example:
    // C3 A9 gives 3, then 3 << 6 | 0x29 = 0xE9, length 2.
    if (c >= 0xC2 && c <= 0xDF) {
        n = 2;
        cp = c & 0x1F;
    } else if (c >= 0xE0 && c <= 0xEF) {
        n = 3;
        cp = c & 0x0F;
    } else if (c >= 0xF0 && c <= 0xF4) {
        n = 4;
        cp = c & 0x07;
    } else {
        return 0;
    }
    if (i + n > s.size()) return 0;
    for (size_t k = 1; k < n; ++k) {
        if ((b(i + k) & 0xC0) != 0x80) return 0;
        cp = (cp << 6) | (b(i + k) & 0x3F);
    }
    // Refuses overlong forms, such as E0 80 AF for 0x2F, and values beyond the end of Unicode.
    if ((n == 3 && cp < 0x800) || (n == 4 && (cp < 0x10000 || cp > 0x10FFFF))) return 0;
    if (cp >= 0xD800 && cp <= 0xDFFF) return 0;
    return n;
}

bool AllDigits(const std::string& s, size_t from) {
    // No digits at all is a failure, so the callers never hand std::stoi an empty string.
    if (from >= s.size()) return false;
    for (size_t i = from; i < s.size(); ++i)
        if (s[i] < '0' || s[i] > '9') return false;
    return true;
}

// Only s is lowered, so prefix must be given in lower case.
bool StartsWithNoCase(const std::string& s, const char* prefix) {
    size_t i = 0;
    for (; prefix[i]; ++i)
        if (i >= s.size() || std::tolower(static_cast<unsigned char>(s[i])) != prefix[i]) return false;
    return true;
}

const std::string* Field(const FormFields& form, const char* name) {
    auto it = form.find(name);
    return it == form.end() ? nullptr : &it->second;
}

}  // namespace

std::string CleanText(const std::string& text, size_t maxBytes) {
    std::string out;
    out.reserve(std::min(text.size(), maxBytes));
    for (size_t i = 0; i < text.size();) {
        size_t n = Utf8Length(text, i);
        if (n == 0) {
            // Skipping a single byte lets reading resume at the next valid character.
            ++i;
            continue;
        }
        char c = text[i];
        if (n == 1 && (c == ';' || c == '\r' || c == '\n' || c == '\0')) {
            ++i;
            continue;
        }
        // Stops at the first character that does not fit: with 63 of 64 bytes used, a two-byte
        // character ends the text at 63.
        if (out.size() + n > maxBytes) break;
        out.append(text, i, n);
        i += n;
    }
    return out;
}

std::string CleanAvatar(const std::string& text) {
    std::string a = CleanText(text, kAvatarMax);
    bool web =
        (StartsWithNoCase(a, "http://") && a.size() > 7) || (StartsWithNoCase(a, "https://") && a.size() > 8);
    if (!web) return "Null";
    for (char c : a)
        if (static_cast<unsigned char>(c) <= 0x20 || c == 0x7F) return "Null";
    return a;
}

std::string CleanCountry(const std::string& text) {
    std::string c = CleanText(text, kCountryMax);
    for (char& ch : c) ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
    return c.empty() ? "NULL" : c;
}

bool ParseLimit(const std::string& text, int& limit) {
    size_t from = (!text.empty() && (text[0] == '-' || text[0] == '+')) ? 1 : 0;
    if (!AllDigits(text, from)) return false;
    if (from == 1 && text[0] == '-') {
        limit = 1;
        return true;
    }
    size_t first = text.find_first_not_of('0', from);
    if (first == std::string::npos) {
        limit = 1;
        return true;
    }
    // Three or more significant digits are above the maximum anyway, and deciding by length keeps
    // std::stoi from overflowing. "007" has one significant digit and reads as 7.
    if (text.size() - first > 2) {
        limit = kLimitMax;
        return true;
    }
    int v = std::stoi(text.substr(first));
    limit = v < 1 ? 1 : (v > kLimitMax ? kLimitMax : v);
    return true;
}

bool ParseCount(const std::string& text, int& count) {
    if (text.size() > 3 || !AllDigits(text, 0)) return false;
    int v = std::stoi(text);
    if (v > kCountMax) return false;
    count = v;
    return true;
}

bool ParseScore(const std::string& text, int64_t& score) {
    // Eighteen digits always fit in int64_t, so std::stoll cannot overflow.
    if (text.size() > 18 || !AllDigits(text, 0)) return false;
    score = std::stoll(text);
    return true;
}

bool IsScoreTable(const FormFields& form) {
    const std::string* t = Field(form, "table");
    return t && *t == kScoreTable;
}

bool RecordFromForm(const FormFields& form, PlayerRecord& record, std::string& reason) {
    static const char* const required[] = {"table",   "idUser", "name", "avatar", "score",
                                           "country", "win",    "lose", "fail"};
    // Must come first: the lines below dereference Field without testing for null.
    for (const char* name : required)
        if (!Field(form, name)) {
            reason = std::string("missing ") + name;
            return false;
        }
    if (!IsScoreTable(form)) {
        reason = "unknown table";
        return false;
    }
    const std::string& id = *Field(form, "idUser");
    // A long id is refused, not cut, as cutting could make two devices share one row.
    if (id.empty() || id.size() > kIdUserMax || id == "Null") {
        reason = "bad idUser";
        return false;
    }
    PlayerRecord r;
    r.idUser = id;
    if (!ParseScore(*Field(form, "score"), r.score)) {
        reason = "bad score";
        return false;
    }
    if (!ParseCount(*Field(form, "win"), r.win) || !ParseCount(*Field(form, "lose"), r.lose) ||
        !ParseCount(*Field(form, "fail"), r.fail)) {
        reason = "bad win/lose/fail";
        return false;
    }
    r.name = CleanText(*Field(form, "name"), kNameMax);
    if (r.name.empty()) r.name = "Null";
    r.avatar = CleanAvatar(*Field(form, "avatar"));
    r.country = CleanCountry(*Field(form, "country"));
    // Assigned only after every check has passed, so a refused form leaves the caller's record as
    // it was.
    record = std::move(r);
    return true;
}

}  // namespace zvs
