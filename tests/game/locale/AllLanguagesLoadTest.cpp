// Loading the string table from missing or broken files: every read still gives a text, and the
// problem is logged with the file and the entry.
#include "locale/AllLanguages.h"

#include "engine/util/ContentDir.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

namespace {

const std::string tablePath = std::string(ZV_CONTENT_DIR) + "/strings/strings.json";
const std::string dataDir = ZV_TEST_DATA_DIR;

// Every test leaves the shipped table loaded again, whatever it loaded itself.
class StringTableLoad : public testing::Test {
  protected:
    void TearDown() override {
        unsetenv("ZORVANE_CONTENT_DIR");
        zv::ContentDir::Use("");
        testing::internal::CaptureStderr();
        AllLanguages::Load(tablePath);
        testing::internal::GetCapturedStderr();
    }

    // Loads `path` and returns what was logged; `clean` gets Load's answer.
    static std::string LoadLogged(const std::string& path, bool& clean) {
        testing::internal::CaptureStderr();
        clean = AllLanguages::Load(path);
        return testing::internal::GetCapturedStderr();
    }

    // Every message in every language reads as a non-empty text.
    static void ExpectEveryTextNonEmpty() {
        for (const Texts* texts : AllLanguages::SimpleEntries()) {
            for (int lang = 0; lang < AllLanguages::countLanguage; ++lang) {
                EXPECT_FALSE((*texts)[lang].empty()) << texts->Key();
            }
        }
        for (const TextsList* list : AllLanguages::NestedEntries()) {
            for (int i = 0; i < list->Size(); ++i) {
                for (int lang = 0; lang < AllLanguages::countLanguage; ++lang) {
                    EXPECT_FALSE((*list)[i][lang].empty()) << list->Key() << " " << i;
                }
            }
        }
    }
};

// Counts the lines of a log.
int Lines(const std::string& log) {
    int n = 0;
    for (char c : log) {
        n += c == '\n' ? 1 : 0;
    }
    return n;
}

}  // namespace

TEST_F(StringTableLoad, UnreadableFilesFallBackToKeyNamesWithOneLogLine) {
    struct Case {
        const char* name;
        std::string path;
        const char* reason;  // part of the log line
    };
    const Case cases[] = {
        {"missing file", dataDir + "/no_such_file.json", "cannot open"},
        {"truncated JSON", dataDir + "/broken.json", "not a valid UTF-8 JSON"},
        {"invalid UTF-8", dataDir + "/not_utf8.json", "not a valid UTF-8 JSON"},
        {"a directory", dataDir, "cannot open"},
    };
    for (const Case& c : cases) {
        bool clean = true;
        const std::string log = LoadLogged(c.path, clean);
        EXPECT_FALSE(clean) << c.name;
        EXPECT_EQ(Lines(log), 1) << c.name << ": " << log;
        EXPECT_EQ(log.rfind("[strings] " + c.path + ": ", 0), 0u) << c.name << ": " << log;
        EXPECT_NE(log.find(c.reason), std::string::npos) << c.name << ": " << log;
        EXPECT_EQ(AllLanguages::menuPlay[0], "menuPlay") << c.name;
        EXPECT_EQ(AllLanguages::menuPlay[7], "menuPlay") << c.name;
        EXPECT_EQ(AllLanguages::heroInfoHero[3][2], "heroInfoHero[3]") << c.name;
        EXPECT_TRUE(AllLanguages::IsLoaded()) << c.name;
        ExpectEveryTextNonEmpty();
    }
}

TEST_F(StringTableLoad, MissingTextsFallBackToEnglishThenToTheKeyName) {
    bool clean = true;
    const std::string path = dataDir + "/missing_language.json";
    const std::string log = LoadLogged(path, clean);
    EXPECT_FALSE(clean);

    // A language column missing from an entry reads as English.
    EXPECT_EQ(AllLanguages::menuPlay[1], "PLAY");
    EXPECT_EQ(AllLanguages::menuPlay[2], "JOUER");
    EXPECT_NE(log.find(path + ": entry 'menuPlay' has no text for RU; those show English"), std::string::npos)
        << log;

    // No English: the key name stands in for it; empty and non-text values count as missing.
    EXPECT_EQ(AllLanguages::menuOn[0], "menuOn");
    EXPECT_EQ(AllLanguages::menuOn[1], "Вкл.");
    EXPECT_EQ(AllLanguages::menuOn[2], "menuOn");
    EXPECT_EQ(AllLanguages::menuOn[3], "menuOn");
    EXPECT_NE(log.find("entry 'menuOn' has no text for EN, FR, DE, ES"), std::string::npos) << log;

    // A malformed entry, a missing one and an unknown one each name the entry.
    EXPECT_EQ(AllLanguages::menuOff[4], "menuOff");
    EXPECT_NE(log.find("entry 'menuOff' is not an object"), std::string::npos) << log;
    EXPECT_EQ(AllLanguages::menuShop[0], "menuShop");
    EXPECT_NE(log.find("entries missing ('menuWaitMoment', 'menuTapToPlay'"), std::string::npos) << log;
    EXPECT_NE(log.find("unknown simple entry 'menuPlya' ignored"), std::string::npos) << log;
    EXPECT_NE(log.find("unknown section 'comment' ignored"), std::string::npos) << log;

    // Nested lists: items present are used, short lists and non-lists are reported.
    EXPECT_EQ(AllLanguages::heroInfoHero[0][7], "名前：マックス");
    EXPECT_EQ(AllLanguages::heroInfoHero[5][7], "heroInfoHero[5]");
    EXPECT_NE(log.find("nested entry 'heroInfoHero' has 1 items, the game uses 7"), std::string::npos) << log;
    EXPECT_NE(log.find("nested entry 'otherNameItemBonus' is missing or not a list"), std::string::npos)
        << log;
    EXPECT_NE(log.find("nested entry 'heroInfoHoverboard' is missing"), std::string::npos) << log;

    // One line per problem, each naming the file.
    EXPECT_EQ(Lines(log), 10) << log;
    ExpectEveryTextNonEmpty();
}

TEST_F(StringTableLoad, BadIndexesReadTheFirstEntryAndLogOnce) {
    bool clean = false;
    LoadLogged(tablePath, clean);
    ASSERT_TRUE(clean);

    testing::internal::CaptureStderr();
    EXPECT_EQ(AllLanguages::menuSetting[-1], "SETTINGS");
    EXPECT_EQ(AllLanguages::menuSetting[11], "SETTINGS");
    EXPECT_EQ(&AllLanguages::heroInfoHoverboard[10], &AllLanguages::heroInfoHoverboard[0]);
    EXPECT_EQ(&AllLanguages::heroInfoHoverboard[-3], &AllLanguages::heroInfoHoverboard[0]);
    const std::string log = testing::internal::GetCapturedStderr();
    EXPECT_NE(log.find("[strings] language index -1 out of range for 'menuSetting'"), std::string::npos)
        << log;
    EXPECT_NE(log.find("[strings] item index 10 out of range for 'heroInfoHoverboard'"), std::string::npos)
        << log;
    EXPECT_EQ(Lines(log), 2) << log;
}

TEST_F(StringTableLoad, FirstReadLoadsTheTableFromTheContentDirectory) {
    setenv("ZORVANE_CONTENT_DIR", (dataDir + "/lazy").c_str(), 1);
    zv::ContentDir::Use("");
    EXPECT_EQ(AllLanguages::DefaultPath(), dataDir + "/lazy/strings/strings.json");
    AllLanguages::Clear();
    EXPECT_FALSE(AllLanguages::IsLoaded());

    testing::internal::CaptureStderr();
    EXPECT_EQ(AllLanguages::notifiTitle[8], "Zorvane!");
    const std::string log = testing::internal::GetCapturedStderr();
    EXPECT_TRUE(AllLanguages::IsLoaded());
    EXPECT_NE(log.find(dataDir + "/lazy/strings/strings.json: 157 entries missing"), std::string::npos)
        << log;

    // An empty setting means the built-in content directory.
    setenv("ZORVANE_CONTENT_DIR", "", 1);
    zv::ContentDir::Use("");
    EXPECT_EQ(AllLanguages::DefaultPath(), tablePath);
}
