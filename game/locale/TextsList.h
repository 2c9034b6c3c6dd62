// A nested message of the string table: a fixed number of items, each in every language. Main thread only.
#pragma once

#include "locale/Texts.h"

#include <string>
#include <string_view>
#include <vector>

// A list of messages addressed by an item index (a character, a hoverboard, a reward kind).
class TextsList {
  public:
    // A list named `key` with `count` items, named "key[i]" until the table loads.
    TextsList(std::string_view key, int count);

    // The item at `indexItem`; a bad index reads as item 0, logged once per list.
    const Texts& operator[](int indexItem) const;

    // Number of items the game addresses.
    int Size() const { return static_cast<int>(items.size()); }

    // The list's key in the data file (e.g. "heroInfoHero").
    const std::string& Key() const { return key; }

    // The item at `indexItem` for the table loader (index must be valid).
    Texts& Item(int indexItem) { return items[static_cast<size_t>(indexItem)]; }

  private:
    std::string key;                      // name of the entry in the data file
    std::vector<Texts> items;             // one message per item, fixed size
    mutable bool loggedBadIndex = false;  // a bad item index has been reported for this list
};
