/*
 * Holds one message's text per language; reading by operator[] first asks AllLanguages to load the
 * table, while the writers skip that, so the loader can call them during a load.
 */
#include "locale/Texts.h"

#include "locale/AllLanguages.h"

#include <cstdio>

Texts::Texts(std::string_view key) : key(key) {
    ResetToKey();
}

const std::string& Texts::operator[](int indexLanguage) const {
    AllLanguages::EnsureLoaded();
    if (indexLanguage < 0 || indexLanguage >= countLanguage) {
        if (!loggedBadIndex) {
            std::fprintf(stderr, "[strings] language index %d out of range for '%s'; showing English\n",
                         indexLanguage, key.c_str());
            loggedBadIndex = true;
        }
        // Slot 0 is English, the same slot the loader falls back to.
        indexLanguage = 0;
    }
    return values[static_cast<size_t>(indexLanguage)];
}

void Texts::SetText(int indexLanguage, std::string text) {
    if (indexLanguage < 0 || indexLanguage >= countLanguage) {
        return;
    }
    values[static_cast<size_t>(indexLanguage)] = std::move(text);
}

void Texts::ResetToKey() {
    values.fill(key);
}
