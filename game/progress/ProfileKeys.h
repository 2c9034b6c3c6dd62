#pragma once
// The saved profile's keys, in one table: each key with the record field it holds, how the value is
// stored, and its first-launch default (the stored text that an absent or rejected value reads as).
// The start-up load walks the table in its order; every writer finds its row by field and stores the
// text the row's kind gives. Main thread only.
#include <array>
#include <span>
#include <string>
#include <variant>
#include <vector>

struct ModulesRecord;

/// How a value is stored.
enum class ProfileKind {
    integer,       ///< decimal digits, leading "-" when negative
    bestScore,     ///< a float rounded to the nearest integer, halves to even
    fixedPoint,    ///< a float × 1000 rounded like the best score
    text,          ///< the text unchanged
    list,          ///< entries joined by ";"
    languageCode,  ///< the short code of the language at the field's index
    date,          ///< day;month;year of the local date (no field: the load's own day stamp)
    onlineName,    ///< a text without spaces; absent reads as the default plus a number 0..999
    counters,      ///< three integers joined by ";"
    plainInteger,  ///< an integer entry of the store, not scrambled
};

/// Extra facts about a row.
enum ProfileFlag : unsigned {
    profileRead = 0,          ///< read by the start-up load
    profileNotRead = 1u,      ///< written but not read by the start-up load
    profileSetting = 2u,      ///< written by SaveSettingValue (in table order)
    profileResumePoint = 4u,  ///< dropped when the stored format version differs
};

/// The record field (or fields) a row holds.
using ProfileField =
    std::variant<std::monostate, int ModulesRecord::*, float ModulesRecord::*, std::string ModulesRecord::*,
                 std::vector<std::string> ModulesRecord::*, std::array<int ModulesRecord::*, 3>>;

/// One saved key.
struct ProfileKey {
    const char* key;          ///< the store key ("SaveCoin")
    ProfileField field;       ///< the field it holds
    ProfileKind kind;         ///< how the value is stored
    const char* firstLaunch;  ///< stored text of the default when absent or rejected
    unsigned flags;           ///< ProfileFlag bits
};

/// The table of saved keys.
struct ProfileKeys {
    ProfileKeys() = delete;
    /// Every row, scrambled keys in load order first, then the plain entries.
    static std::span<const ProfileKey> All();
    /// The row holding a field; nullptr (logged) when no row does.
    static const ProfileKey* Of(const ProfileField& field);
};
