#pragma once
// The daily mission and challenge sets: a pool of entries read from a text file the operator edits,
// one mission and one challenge drawn per server day. The file is re-read when it changes (checked at
// most once a second) or on Reload (SIGHUP); a file that does not read cleanly keeps the last good pool.
// Thread-safe.
#include <cstdint>
#include <ctime>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

namespace zvs {

/// One mission of the pool: collect `count` of catalogue item `item`, paid `amount` of reward `kind`.
struct PoolMission {
    int item = 0, count = 1, kind = 0;
    int64_t amount = 0;
};

/// One challenge of the pool: spell `word`, paid a draw from min..max-1 of reward `kind`.
struct PoolChallenge {
    std::string word;
    int kind = 0;
    int64_t min = 0, max = 1;
};

/// The entries of a pool file.
struct PoolEntries {
    std::vector<PoolMission> missions;
    std::vector<PoolChallenge> challenges;
};

/// Reads a pool file's text; false with a reason ("line 3: ...") when any line is wrong or a kind of
/// entry is missing.
bool ParsePool(const std::string& text, PoolEntries& out, std::string& why);

/// The server day of a moment: days since 1970-01-01 in UTC.
int64_t ServerDay(std::time_t now);
/// A server day as YYYY-MM-DD.
std::string DayText(int64_t day);
/// Reads YYYY-MM-DD (UTC); false when it is not a date.
bool ParseDay(const std::string& text, int64_t& day);

/// The pool behind GetMissions.php and GetChallenge.php.
class DailyPool {
  public:
    /// A pool over path; clock gives the current time (the system clock when empty).
    explicit DailyPool(std::string path, std::function<std::time_t()> clock = {});
    /// Reads the file now; false (and the last good pool kept) when it does not read cleanly.
    bool Reload();
    /// The mission set of today: "m<id>;<day>;item;count;kind;amount", or "null" with no pool.
    std::string Mission();
    /// The challenge set of today: "c<id>;<day>;word;kind;min,max", or "null" with no pool.
    std::string Challenge();
    /// Entries in the pool in use.
    size_t Size();

  private:
    void ReloadIfChanged();
    bool ReloadLocked();
    std::string path_;
    std::function<std::time_t()> clock_;
    std::mutex mutex_;
    PoolEntries entries_;
    std::time_t lastCheck_ = 0;
    int64_t lastMtime_ = -1;
    int64_t lastSize_ = -1;
};

}  // namespace zvs
