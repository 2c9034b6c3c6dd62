// One message of the string table in every language. Main thread only.
#pragma once

#include <array>
#include <string>
#include <string_view>

// One message in the eleven languages, read with the current language index.
class Texts {
  public:
    // Number of languages each message holds (EN RU FR DE ES PT SA JP KR CN VN).
    static constexpr int countLanguage = 11;

    // A message named `key`; until the table loads every language reads as the key itself.
    explicit Texts(std::string_view key);

    // The text in language `indexLanguage`; a bad index reads as English, logged once per message.
    const std::string& operator[](int indexLanguage) const;

    // The message's key in the data file (e.g. "menuPlay").
    const std::string& Key() const { return key; }

    // Sets the text of one language (used by the table loader).
    void SetText(int indexLanguage, std::string text);

    // Puts the key name in every language: the last-resort text when the data has none.
    void ResetToKey();

    // The text in a language without loading the table or checking the index (index must be valid).
    const std::string& Raw(int indexLanguage) const { return values[static_cast<size_t>(indexLanguage)]; }

  private:
    std::string key;                                // name of the entry in the data file
    std::array<std::string, countLanguage> values;  // one text per language, in language order
    mutable bool loggedBadIndex = false;            // a bad index has been reported for this message
};
