// The scrambled save store: round trips, rejected values, key stretching and deletion.
#include <gtest/gtest.h>

#include <random>

#include "game/progress/ProfileFixture.h"
#include "progress/SaveLoadData.h"

namespace {

using SaveStore = ProfileFixture;

// Tests the scrambled save store from the bottom up: the alphabet, the stretching of the key, the
// shifting of characters, and then saving and loading through a real settings store. A checked
// save writes the plain text and a scrambled copy under the key name plus "mh"; a checked load
// unscrambles the copy and returns the text only if both agree, otherwise an empty string. The key
// in use is static state shared by these calls, so a value must be loaded under the key it was
// saved with.
TEST(SaveLoadDataAlphabet, HoldsSixtySevenDistinctCharacters) {
    const std::string& a = SaveLoadData::banKyTu;
    ASSERT_EQ(a.size(), 67u);
    // Finding a character returns its first position, so a repeated one would report an earlier
    // index than its own. Unscrambling relies on one index per character.
    for (size_t i = 0; i < a.size(); ++i) EXPECT_EQ(a.find(a[i]), i) << "duplicate " << a[i];
    for (char c : std::string("09azAZ;-.,/")) EXPECT_NE(a.find(c), std::string::npos) << c;
}

// The key is stretched to the length of the text before foreign characters are skipped. "1 2" over
// four characters becomes "1 21", which leaves 1, 2, 1 and an untouched 0; skipping first would
// give 1, 2, 1, 2.
TEST(SaveLoadDataKey, StretchesAndSkipsCharactersOutsideTheAlphabet) {
    struct Case {
        std::string text, key;
        std::vector<int> positions;
    };
    const std::vector<Case> cases = {
        {"abc", "12345", {1, 2, 3}},       // key longer than the text: first L characters
        {"abcde", "12", {1, 2, 1, 2, 1}},  // shorter key repeats from its start
        {"abcd", "1234", {1, 2, 3, 4}},    // equal length
        {"abcd", "1 2", {1, 2, 1, 0}},     // the space is skipped, the last slot stays 0
        {"ab", "", {0, 0}},                // no key: no shift, no division by zero
    };
    for (const auto& c : cases)
        EXPECT_EQ(SaveLoadData::ViTriPhanTuKhoa(c.text, c.key), c.positions) << c.text << " / " << c.key;
}

// The key "000" shifts by nothing, so the last check shows the dropping of the space alone.
TEST(SaveLoadDataKey, ScrambleWrapsRoundTheAlphabet) {
    // "/" is the last entry (66); shifted by key "1" it wraps to index 0 ("0").
    EXPECT_EQ(SaveLoadData::MaHoaVigenere("/", "1"), "0");
    // The way back wraps as well: 0 - 1 lands on 66, the last entry.
    EXPECT_EQ(SaveLoadData::GiaiMaVigenere("0", "1"), "/");
    // Characters outside the alphabet are dropped.
    EXPECT_EQ(SaveLoadData::MaHoaVigenere("a b", "000"), "ab");
}

TEST(SaveLoadDataKey, KeptBuffersGiveWhatFreshOnesGive) {
    // Saves reuse their buffers: a short text after a long one must leave nothing of the long one.
    std::string out = "left over from an earlier, much longer scrambled value";
    // Longer than any text below and filled with 9, so leftover slots would be visible. The key "1
    // 2" leaves trailing slots unfilled: for the seven characters of "120;-35" the result is 1, 2,
    // 1, 2, 1, 0, 0, and the two zeros require the buffer to be cleared, not just resized.
    std::vector<int> positions(40, 9);
    for (const char* text : {"120;-35", "x", "", "Play42 with space", "a"}) {
        SaveLoadData::MaHoaVigenere(text, "7abcd", out);
        EXPECT_EQ(out, SaveLoadData::MaHoaVigenere(text, "7abcd")) << text;
        // Copied because the next call writes its result into the same buffer it would otherwise
        // read from.
        const std::string scrambled = out;
        SaveLoadData::GiaiMaVigenere(scrambled, "7abcd", out);
        EXPECT_EQ(out, SaveLoadData::GiaiMaVigenere(scrambled, "7abcd")) << text;
        SaveLoadData::ViTriPhanTuKhoa(text, "1 2", positions);
        EXPECT_EQ(positions, SaveLoadData::ViTriPhanTuKhoa(text, "1 2")) << text;
    }
    EXPECT_EQ(SaveLoadData::MaHoaVigenere("/", "1"), "0");  // pinned value, as before
}

TEST_F(SaveStore, ACheckedSaveStoresWhatTheFlaggedSaveStores) {
    SaveLoadData::SaveData("SaveCoin", "1250", true);
    const std::string plain = store().GetString("SaveCoin", "?"), copy = store().GetString("SaveCoinmh", "?");
    // Clears the store, so the entries compared below come from SaveChecked and not from the first
    // save.
    SaveLoadData::DeleteAllVar("");
    SaveLoadData::SaveChecked("SaveCoin", "SaveCoinmh", "1250");
    EXPECT_EQ(store().GetString("SaveCoin", "?"), plain);
    EXPECT_EQ(store().GetString("SaveCoinmh", "?"), copy);
    EXPECT_EQ(SaveLoadData::LoadData("SaveCoin", true), "1250");
}

TEST_F(SaveStore, ValuesOfTheAlphabetRoundTripAndOthersReadEmpty) {
    struct Case {
        std::string value;
        std::string expected;
    };
    const std::vector<Case> cases = {
        {"120;-35", "120;-35"}, {"001;004;007", "001;004;007"},
        {"Play42", "Play42"},   {"with space", ""},
        {"colon:", ""},         {"under_score", ""},
        {"caf\xc3\xa9", ""},    {"", ""},
    };
    for (const auto& c : cases) {
        // A value with foreign characters is still saved. Its copy lacks them, "withspace" for
        // "with space", so the checked load finds a difference and returns empty.
        SaveLoadData::SaveData("Key", c.value, true);
        EXPECT_EQ(SaveLoadData::LoadData("Key", true), c.expected) << c.value;
        EXPECT_EQ(SaveLoadData::LoadData("Key", false), c.value) << "plain read returns the entry";
    }
}

TEST_F(SaveStore, HandEditsAndMissingCopiesReadEmpty) {
    SaveLoadData::SaveData("SaveCoin", "250", true);
    store().SetString("SaveCoin", "99999");
    EXPECT_EQ(Read("SaveCoin"), "");

    SaveLoadData::SaveData("SaveKey", "7", true);
    // Without its copy a value cannot be verified, and the checked read treats it like an altered
    // one; the plain read still returns "7".
    store().DeleteKey("SaveKeymh");
    EXPECT_EQ(Read("SaveKey"), "");
    EXPECT_EQ(SaveLoadData::LoadData("SaveKey", false), "7");

    EXPECT_EQ(Read("NeverWritten"), "");
}

TEST_F(SaveStore, WritingWithoutTheFlagKeepsTheOldCopy) {
    SaveLoadData::SaveData("K", "abc", true);
    SaveLoadData::SaveData("K", "xyz", false);
    EXPECT_EQ(Read("K"), "");  // the old copy no longer matches
    // The copy made for "abc" has been there all along, so storing the same plain text again makes
    // the pair agree.
    SaveLoadData::SaveData("K", "abc", false);
    EXPECT_EQ(Read("K"), "abc");
}

TEST_F(SaveStore, DeleteVarRemovesBothEntriesAndDeleteAllEverything) {
    SaveLoadData::SaveData("A", "1", true);
    SaveLoadData::SaveData("B", "2", true);
    SaveLoadData::DeleteVar("A");
    EXPECT_FALSE(store().HasKey("A"));
    EXPECT_FALSE(store().HasKey("Amh"));
    EXPECT_EQ(Read("A"), "");
    EXPECT_EQ(Read("B"), "2");
    // The argument has no influence on what is deleted: the whole store is emptied.
    SaveLoadData::DeleteAllVar("ignored");
    EXPECT_EQ(store().Size(), 0u);
}

TEST_F(SaveStore, AnotherKeyRejectsEveryValue) {
    SaveLoadData::khoaBiMat = "abcde";
    SaveLoadData::SaveData("SaveCoin", "250", true);
    // The copy of "250" starts at index 2 + 10 = 12. With "v" at 31 it unscrambles to 12 - 31 + 67
    // = 48, not 2, so the value is rejected.
    SaveLoadData::khoaBiMat = "vwxyz";
    EXPECT_EQ(Read("SaveCoin"), "");
}

TEST_F(SaveStore, DeviceKeyIsTheFirstFiveCharactersUnlessNoneIsUsable) {
    EXPECT_TRUE(SaveLoadData::UseDeviceKey("9f86d081884c"));
    EXPECT_EQ(SaveLoadData::khoaBiMat, "9f86d");
    // Back to the default, so that the refused ids below are seen to leave it in place rather than
    // the earlier device key.
    SaveLoadData::ResetKey();
    for (const std::string id : {"", "     ", "\xc3\xa9\xc3\xa9\xc3\xa9"}) {
        EXPECT_FALSE(SaveLoadData::UseDeviceKey(id));
        EXPECT_EQ(SaveLoadData::khoaBiMat, SaveLoadData::DefaultKey());
    }
    // With the default key in use values still round trip.
    SaveLoadData::SaveData("SaveCoin", "12", true);
    EXPECT_EQ(Read("SaveCoin"), "12");
}

TEST(SaveLoadDataDefaultKey, SettingMustBeADigitAndFiveLowercaseLetters) {
    EXPECT_FALSE(SaveLoadData::SetDefaultKey("abcdef"));
    EXPECT_FALSE(SaveLoadData::SetDefaultKey("1abcd"));
    EXPECT_FALSE(SaveLoadData::SetDefaultKey("1abCde"));
    // The three refused keys, one without a digit, one too short and one with a capital, must
    // leave the default as it was.
    EXPECT_EQ(SaveLoadData::DefaultKey(), SaveLoadData::buildDefaultKey);
    EXPECT_TRUE(SaveLoadData::SetDefaultKey("3qwert"));
    // An accepted default also becomes the key in use at once.
    EXPECT_EQ(SaveLoadData::khoaBiMat, "3qwert");
    // The default is static and would outlive this test, so it is put back for the tests that run
    // afterwards.
    EXPECT_TRUE(SaveLoadData::SetDefaultKey(SaveLoadData::buildDefaultKey));
}

// Property: over random texts and keys, a text of alphabet characters survives scrambling and
// unscrambling, and a text with any other character never passes the store's check.
TEST_F(SaveStore, PropertyScrambleRoundTripsExactlyTheAlphabet) {
    // A fixed seed repeats the same texts and keys on each run, so a failure can be reproduced.
    std::mt19937 rng(1234);
    const std::string& a = SaveLoadData::banKyTu;
    const std::string others = " :_!@#$%^&*()=+[]{}|<>?~`'\"\t\n\xc3\xa9";
    // Builds n characters of the alphabet and, if asked, inserts one foreign character anywhere
    // from the front to the end, which makes the text n + 1 long.
    auto draw = [&](size_t n, bool foreign) {
        std::string s;
        for (size_t i = 0; i < n; ++i) s += a[rng() % a.size()];
        if (foreign)
            s.insert(s.begin() + static_cast<long>(rng() % (s.size() + 1)), others[rng() % others.size()]);
        return s;
    };
    for (int i = 0; i < 2000; ++i) {
        // Keys of 1 to 8 characters against texts of 1 to 40 cover both repeated and cut keys.
        const std::string key = draw(1 + rng() % 8, false);
        SaveLoadData::khoaBiMat = key;
        const bool foreign = i % 3 == 0;
        const std::string value = draw(1 + rng() % 40, foreign);
        // Must be equal for clean texts and different for foreign ones: the dropped character
        // makes the result one shorter, so it cannot match.
        ASSERT_EQ(SaveLoadData::GiaiMaVigenere(SaveLoadData::MaHoaVigenere(value, key), key) == value,
                  !foreign)
            << value << " / " << key;
        SaveLoadData::SaveData("P", value, true);
        ASSERT_EQ(Read("P"), foreign ? "" : value) << value << " / " << key;
    }
}

}  // namespace
