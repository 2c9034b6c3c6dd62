// The stored text of the save store, byte for byte: a fixed key and value must give these entries, so a
// change of the alphabet's order, of the key stretch or of the shift cannot pass unnoticed (every profile
// on every device would read as defaults after it).
#include <gtest/gtest.h>

#include "game/progress/ProfileFixture.h"
#include "progress/SaveLoadData.h"

namespace {

using SaveStoreBytes = ProfileFixture;

TEST_F(SaveStoreBytes, FixedKeyAndValueGiveTheseStoredEntries) {
    struct Case {
        const char* device;  // device identifier the key is bound to ("" = the build's default key)
        const char* value;
        const char* stored;  // the scrambled copy under the key + "mh"
    };
    const Case cases[] = {
        {"", "120;-35", "8mzqnpc"},                  // default key "7kzvrm", longer than the value
        {"", "zZ", "Ge"},                            // both ends of the letters wrap round
        {"", "a b,c", "hKtD"},                       // the space is dropped, its key slot still used
        {"9f86d081884c", "Play42;-/", "YAiEhba45"},  // the device key "9f86d" repeats over the value
        {"9f86d081884c", "0123456789abc", "9ga9helfemjqk"},
    };
    for (const Case& c : cases) {
        SaveLoadData::ResetKey();
        if (*c.device) {
            ASSERT_TRUE(SaveLoadData::UseDeviceKey(c.device));
        }
        SaveLoadData::SaveData("SaveCoin", c.value, true);
        EXPECT_EQ(Plain("SaveCoin"), c.value);
        EXPECT_EQ(Plain("SaveCoinmh"), c.stored) << c.value;
    }
}

TEST_F(SaveStoreBytes, StoredEntriesWrittenByHandReadBack) {
    // A store written by an earlier build (the entries as above) must still read on this one.
    store().SetString("SaveKey", "120;-35");
    store().SetString("SaveKeymh", "8mzqnpc");
    EXPECT_EQ(Read("SaveKey"), "120;-35");
    ASSERT_TRUE(SaveLoadData::UseDeviceKey("9f86d081884c"));
    store().SetString("SaveKey", "Play42;-/");
    store().SetString("SaveKeymh", "YAiEhba45");
    EXPECT_EQ(Read("SaveKey"), "Play42;-/");
}

}  // namespace
