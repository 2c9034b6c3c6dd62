/*
 * Builds a fixed list of messages named after their list and picks one by index.
 */
#include "locale/TextsList.h"

#include <cstdio>

TextsList::TextsList(std::string_view key, int count) : key(key) {
    items.reserve(static_cast<size_t>(count));
    for (int i = 0; i < count; ++i) {
        // For the key "heroInfoHero" the first item becomes "heroInfoHero[0]"; this->key is needed
        // because the string_view parameter hides the member.
        items.emplace_back(this->key + "[" + std::to_string(i) + "]");
    }
}

const Texts& TextsList::operator[](int indexItem) const {
    if (indexItem < 0 || indexItem >= Size()) {
        if (!loggedBadIndex) {
            std::fprintf(stderr, "[strings] item index %d out of range for '%s' (%d items); showing item 0\n",
                         indexItem, key.c_str(), Size());
            loggedBadIndex = true;
        }
        indexItem = 0;
    }
    return items[static_cast<size_t>(indexItem)];
}
