#pragma once
// The checks and clean-ups applied to every form value before it reaches the store: the only table
// name accepted, the list size, the record's fields. A request that fails a check stores nothing.
#include <cstdint>
#include <string>

#include "ScoreForm.h"
#include "ScoreStore.h"

namespace zvs {

/// The one table name the game sends for scores.
inline constexpr const char* kScoreTable = "useZorvaneRun";
/// Longest name, avatar address and country code kept, in bytes.
inline constexpr size_t kNameMax = 64, kAvatarMax = 512, kCountryMax = 8, kIdUserMax = 128;
/// Most online results one post may add per counter.
inline constexpr int kCountMax = 100;
/// Most rows a list answers.
inline constexpr int kLimitMax = 30;

/// Removes ';', CR, LF and NUL, drops bytes that are not valid UTF-8, and cuts to at most maxBytes
/// without splitting a character.
std::string CleanText(const std::string& text, size_t maxBytes);
/// An avatar address as stored: "Null" unless the cleaned value is an http:// or https:// address.
std::string CleanAvatar(const std::string& text);
/// A country code as stored and compared: cleaned, ASCII upper case; "NULL" when empty.
std::string CleanCountry(const std::string& text);
/// Reads a list size: an optional sign and digits, clamped to 1..30; false when it is not a number.
bool ParseLimit(const std::string& text, int& limit);
/// Reads a counter: 1 to 3 digits, at most 100; false otherwise.
bool ParseCount(const std::string& text, int& count);
/// Reads a score: 1 to 18 digits; false otherwise.
bool ParseScore(const std::string& text, int64_t& score);
/// True when the form names the score table.
bool IsScoreTable(const FormFields& form);
/// Builds a record from a post's form; false (with a reason for the log, never a value) when a field
/// is missing or wrong.
bool RecordFromForm(const FormFields& form, PlayerRecord& record, std::string& reason);

}  // namespace zvs
