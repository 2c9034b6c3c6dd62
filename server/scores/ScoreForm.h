#pragma once
// Reads an application/x-www-form-urlencoded body into named fields, strictly: a broken percent escape
// makes the whole body unreadable instead of being guessed at. Thread-safe (no shared state).
#include <map>
#include <string>

namespace zvs {

/// Decoded form fields by name; a name given twice keeps its last value.
using FormFields = std::map<std::string, std::string>;

/// Decodes one percent-encoded component ('+' is a space); false on a broken escape.
bool DecodeFormComponent(const std::string& text, std::string& out);

/// Splits and decodes a form body; false when any part is broken (fields then holds nothing).
bool ParseFormBody(const std::string& body, FormFields& fields);

}  // namespace zvs
