/*
 * Picks one mission and one challenge per UTC day from a text file that can be edited while the
 * service runs. Mission and Challenge take the mutex, let ReloadIfChanged look at the file, then
 * index the entries by day number modulo their count, so the same file and day give the same
 * answer to everyone. A reload parses into a fresh PoolEntries and replaces the current one only
 * when the whole text is good; a bad or missing file leaves the old entries in use.
 */
#include "DailyPool.h"

#include <sys/stat.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <sstream>

namespace zvs {

namespace {

// Reward kinds the game knows: coins, keys, hoverboards, head starts, score boosters.
constexpr int kKindMax = 4;
// Upper bounds that keep every number well inside what the game reads.
constexpr int64_t kAmountMax = 1000000000;
constexpr int kCountMax = 10000, kItemMax = 999;
constexpr size_t kWordMax = 32;

// Keeps empty fields: "a;;b" gives three and an empty string gives one, so the result has at least
// one element and ParseLine may read f[0]. A trailing separator adds an empty field, which then
// fails the count check.
std::vector<std::string> Split(const std::string& s, char sep) {
    std::vector<std::string> out;
    size_t from = 0;
    while (true) {
        size_t at = s.find(sep, from);
        out.push_back(s.substr(from, at == std::string::npos ? std::string::npos : at - from));
        if (at == std::string::npos) return out;
        from = at + 1;
    }
}

// Removing the carriage return as well lets files with Windows line ends parse.
std::string Trim(const std::string& s) {
    size_t a = s.find_first_not_of(" \t\r");
    if (a == std::string::npos) return {};
    size_t b = s.find_last_not_of(" \t\r");
    return s.substr(a, b - a + 1);
}

// Digits only, up to max.
bool Number(const std::string& s, int64_t max, int64_t& out) {
    // Ten digits at most keep v below 10000000000, so the loop cannot overflow an int64_t before
    // the check against max. Leading zeros count as digits.
    if (s.empty() || s.size() > 10) return false;
    int64_t v = 0;
    for (char c : s) {
        if (c < '0' || c > '9') return false;
        v = v * 10 + (c - '0');
    }
    if (v > max) return false;
    out = v;
    return true;
}

// Each refusal uses the comma operator: it sets why, then returns false. An entry is appended only
// after all its fields passed.
bool ParseLine(const std::vector<std::string>& f, PoolEntries& out, std::string& why) {
    int64_t a = 0, b = 0, c = 0, d = 0;
    if (f[0] == "mission") {
        if (f.size() != 5) return why = "a mission has 4 values: item;count;kind;amount", false;
        if (!Number(f[1], kItemMax, a)) return why = "item is not a number", false;
        if (!Number(f[2], kCountMax, b) || b < 1) return why = "count is not a number of at least 1", false;
        if (!Number(f[3], kKindMax, c)) return why = "reward kind is not 0 to 4", false;
        if (!Number(f[4], kAmountMax, d) || d < 1) return why = "amount is not a number of at least 1", false;
        out.missions.push_back({static_cast<int>(a), static_cast<int>(b), static_cast<int>(c), d});
        return true;
    }
    if (f[0] == "challenge") {
        if (f.size() != 4) return why = "a challenge has 3 values: word;kind;min,max", false;
        const std::string& word = f[1];
        if (word.empty() || word.size() > kWordMax) return why = "word is empty or too long", false;
        for (char ch : word)
            if (ch < 'A' || ch > 'Z') return why = "word is not made of the letters A to Z", false;
        if (!Number(f[2], kKindMax, a)) return why = "reward kind is not 0 to 4", false;
        auto range = Split(f[3], ',');
        // The size is tested first, so range[1] is not read when the comma is missing. Only whole
        // fields were trimmed, so "10, 20" is refused for its space, and "10,10" because max must
        // be above min.
        if (range.size() != 2 || !Number(range[0], kAmountMax, b) || !Number(range[1], kAmountMax, c) ||
            c <= b)
            return why = "range is not min,max with max > min >= 0", false;
        out.challenges.push_back({word, static_cast<int>(a), b, c});
        return true;
    }
    return why = "unknown entry (mission or challenge expected)", false;
}

}  // namespace

// All or nothing: one bad line refuses the whole text, and out is touched only at the end.
bool ParsePool(const std::string& text, PoolEntries& out, std::string& why) {
    PoolEntries entries;
    std::istringstream in(text);
    std::string line;
    int number = 0;
    while (std::getline(in, line)) {
        // Blank and comment lines count too, so the number in the message matches the one an
        // editor shows.
        ++number;
        line = Trim(line);
        if (line.empty() || line[0] == '#') continue;
        auto fields = Split(line, ';');
        for (auto& f : fields) f = Trim(f);
        std::string reason;
        if (!ParseLine(fields, entries, reason)) {
            why = "line " + std::to_string(number) + ": " + reason;
            return false;
        }
    }
    if (entries.missions.empty() || entries.challenges.empty()) {
        why = "the pool needs at least one mission and one challenge";
        return false;
    }
    out = std::move(entries);
    return true;
}

// Days since 1970 in UTC, rounded down on both sides of zero: 86399 gives day 0, 86400 gives 1 and
// -1 gives -1. Plain division would round toward zero and put -1 in day 0.
int64_t ServerDay(std::time_t now) {
    int64_t t = static_cast<int64_t>(now);
    return t >= 0 ? t / 86400 : (t - 86399) / 86400;
}

std::string DayText(int64_t day) {
    std::time_t t = static_cast<std::time_t>(day * 86400);
    std::tm tm{};
    gmtime_r(&t, &tm);
    char buf[40];
    std::snprintf(buf, sizeof buf, "%04d-%02d-%02d", tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday);
    return buf;
}

// Accepts exactly the form DayText writes and sets day only on success.
bool ParseDay(const std::string& text, int64_t& day) {
    int y = 0, m = 0, d = 0;
    char tail = 0;
    // The %c catches trailing text: a clean date fills three values, "2026-01-05x" fills four and
    // is refused.
    if (std::sscanf(text.c_str(), "%4d-%2d-%2d%c", &y, &m, &d, &tail) != 3) return false;
    if (y < 1970 || m < 1 || m > 12 || d < 1 || d > 31) return false;
    std::tm tm{};
    tm.tm_year = y - 1900, tm.tm_mon = m - 1, tm.tm_mday = d;
    std::time_t t = timegm(&tm);
    // timegm turns 30 February into a day in March, so writing the result back gives another text.
    // The same comparison refuses dates without leading zeros, such as 2026-1-5.
    if (DayText(ServerDay(t)) != text) return false;  // 2026-02-30 and the like
    day = ServerDay(t);
    return true;
}

// Does not read the file; an empty clock means the system time.
DailyPool::DailyPool(std::string path, std::function<std::time_t()> clock)
    : path_(std::move(path)), clock_(std::move(clock)) {
    if (!clock_) clock_ = [] { return std::time(nullptr); };
}

bool DailyPool::Reload() {
    std::lock_guard<std::mutex> lock(mutex_);
    return ReloadLocked();
}

// The caller must hold mutex_. It is not recursive, so code that already has the lock calls this
// and not Reload.
bool DailyPool::ReloadLocked() {
    struct stat st {};
    // The stamp is taken before reading, so an edit made during the read still shows as a change
    // at the next check. It is kept even when parsing fails, so a bad file is reported once and
    // not again until it changes; -1 stands for a file that cannot be found.
    if (stat(path_.c_str(), &st) == 0) {
        lastMtime_ = static_cast<int64_t>(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec;
        lastSize_ = static_cast<int64_t>(st.st_size);
    } else {
        lastMtime_ = lastSize_ = -1;
    }
    std::ifstream in(path_);
    if (!in) {
        std::fprintf(stderr, "zorvane-scores: cannot read the mission pool %s; keeping %zu entries\n",
                     path_.c_str(), entries_.missions.size() + entries_.challenges.size());
        return false;
    }
    std::stringstream text;
    text << in.rdbuf();
    PoolEntries entries;
    std::string why;
    if (!ParsePool(text.str(), entries, why)) {
        std::fprintf(stderr, "zorvane-scores: mission pool %s not used (%s); keeping %zu entries\n",
                     path_.c_str(), why.c_str(), entries_.missions.size() + entries_.challenges.size());
        return false;
    }
    entries_ = std::move(entries);
    std::fprintf(stderr, "zorvane-scores: mission pool %s: %zu missions, %zu challenges\n", path_.c_str(),
                 entries_.missions.size(), entries_.challenges.size());
    return true;
}

void DailyPool::ReloadIfChanged() {
    std::time_t now = std::time(nullptr);
    // At most one stat per second, however many requests arrive. This uses the system time and not
    // clock_, so a substituted clock does not affect it.
    if (now == lastCheck_) return;
    lastCheck_ = now;
    struct stat st {};
    int64_t mtime = -1, size = -1;
    if (stat(path_.c_str(), &st) == 0) {
        mtime = static_cast<int64_t>(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec;
        size = static_cast<int64_t>(st.st_size);
    }
    // Compares for any difference, not for a newer time, so putting back an older copy of the file
    // is noticed too.
    if (mtime != lastMtime_ || size != lastSize_) ReloadLocked();
}

std::string DailyPool::Mission() {
    std::lock_guard<std::mutex> lock(mutex_);
    ReloadIfChanged();
    if (entries_.missions.empty()) return "null";
    // A clock before 1970 would give a negative day and so a negative remainder; day 0 is used
    // instead, which keeps the index in range.
    int64_t day = std::max<int64_t>(0, ServerDay(clock_()));
    // Day 20000 with 7 missions gives 20000 % 7 = 1, so the answer starts with "m1;". Changing the
    // number of missions can change the pick for the current day.
    size_t i = static_cast<size_t>(day % static_cast<int64_t>(entries_.missions.size()));
    const PoolMission& m = entries_.missions[i];
    return "m" + std::to_string(i) + ";" + DayText(day) + ";" + std::to_string(m.item) + ";" +
           std::to_string(m.count) + ";" + std::to_string(m.kind) + ";" + std::to_string(m.amount);
}

std::string DailyPool::Challenge() {
    std::lock_guard<std::mutex> lock(mutex_);
    ReloadIfChanged();
    if (entries_.challenges.empty()) return "null";
    int64_t day = std::max<int64_t>(0, ServerDay(clock_()));
    // Counted over the challenges alone, so the two lists rotate independently when their lengths
    // differ.
    size_t i = static_cast<size_t>(day % static_cast<int64_t>(entries_.challenges.size()));
    const PoolChallenge& c = entries_.challenges[i];
    return "c" + std::to_string(i) + ";" + DayText(day) + ";" + c.word + ";" + std::to_string(c.kind) + ";" +
           std::to_string(c.min) + "," + std::to_string(c.max);
}

// Counts what is loaded now; unlike Mission and Challenge it does not look at the file first.
size_t DailyPool::Size() {
    std::lock_guard<std::mutex> lock(mutex_);
    return entries_.missions.size() + entries_.challenges.size();
}

}  // namespace zvs
