// The content folder lookup: the --content value, then $ZORVANE_CONTENT_DIR, then the installed folder
// relative to the executable, then a folder beside it, then the source tree's.
#include "engine/util/ContentDir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace fs = std::filesystem;

namespace {

// A scratch tree laid out like an installation: <root>/usr/games (the executable's folder) and
// <root>/usr/share/games/zorvane/content, plus a source tree's content folder.
class ContentDirLookup : public testing::Test {
  protected:
    void SetUp() override {
        root = fs::temp_directory_path() /
               ("zv_contentdir_" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "_" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(root);
        fs::create_directories(root / "usr/games");
        fs::create_directories(root / "src/content");
        exeDir = (root / "usr/games").string();
        installed = (root / "usr/share/games/zorvane/content").string();
        beside = (root / "usr/games/content").string();
        source = (root / "src/content").string();
    }
    void TearDown() override { fs::remove_all(root); }

    fs::path root;
    std::string exeDir, installed, beside, source;
};

TEST_F(ContentDirLookup, TakesTheFirstThatApplies) {
    struct Case {
        const char* what;
        std::string flag;
        const char* env;
        bool makeInstalled, makeBeside;
        std::string want;
    };
    const std::string userDir = (root / "mine").string();  // never created: asked for, so still taken
    const Case cases[] = {
        {"the flag beats everything", userDir, "/env/content", true, true, userDir},
        {"the environment beats the folders", "", "/env/content", true, true, "/env/content"},
        {"an empty environment value is not set", "", "", true, true, installed},
        {"installed beats beside the executable", "", nullptr, true, true, installed},
        {"beside the executable beats the source tree", "", nullptr, false, true, beside},
        {"the source tree is the last folder", "", nullptr, false, false, source},
    };
    for (const Case& c : cases) {
        fs::remove_all(installed);
        fs::remove_all(beside);
        if (c.makeInstalled) fs::create_directories(installed);
        if (c.makeBeside) fs::create_directories(beside);
        EXPECT_EQ(zv::ContentDir::Pick(zv::ContentDir::Candidates(c.flag, c.env, exeDir, source)), c.want)
            << c.what;
    }
}

TEST_F(ContentDirLookup, NothingFoundFallsBackToARelativeFolder) {
    fs::remove_all(source);
    EXPECT_EQ(zv::ContentDir::Pick(zv::ContentDir::Candidates("", nullptr, exeDir, source)), "content");
    EXPECT_EQ(zv::ContentDir::Pick(zv::ContentDir::Candidates("", nullptr, "", "")), "content");
}

TEST(ContentDir, UseKeepsTheFlagForTheWholeProcess) {
    const std::string before = zv::ContentDir::Get();
    EXPECT_TRUE(fs::is_directory(before)) << before;  // tests find the source tree's content
    EXPECT_EQ(zv::ContentDir::Use("/some/where"), "/some/where");
    EXPECT_EQ(zv::ContentDir::Get(), "/some/where");
    zv::ContentDir::Use("");
    EXPECT_EQ(zv::ContentDir::Get(), before);
    EXPECT_TRUE(fs::is_directory(zv::ContentDir::ExecutableDir()));
}

}  // namespace
