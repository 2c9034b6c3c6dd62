// Content files are read whole only when they are regular files under the size cap; a FIFO, a device, a
// folder, a missing file or an oversized one is refused with a reason, without blocking or reading on.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "engine/util/ContentFile.h"

namespace fs = std::filesystem;

TEST(ContentFile, ReadsRegularFilesUnderTheCapAndRefusesTheRest) {
    char tmpl[] = "/tmp/zv-content-file-XXXXXX";
    ASSERT_NE(mkdtemp(tmpl), nullptr);
    const fs::path dir = tmpl;
    { std::ofstream(dir / "small.json") << "{\"a\": 1}"; }
    { std::ofstream(dir / "big.json") << std::string(2000, ' '); }
    ASSERT_EQ(mkfifo((dir / "fifo.json").c_str(), 0600), 0);

    std::string text, why;
    EXPECT_TRUE(zv::ReadContentFile((dir / "small.json").string(), text, why));
    EXPECT_EQ(text, "{\"a\": 1}");
    EXPECT_TRUE(zv::ReadContentFile((dir / "big.json").string(), text, why, 2000));
    EXPECT_EQ(text.size(), 2000u);

    struct Case {
        std::string path;
        std::uintmax_t cap;
        const char* reason;
    };
    const Case refused[] = {
        {(dir / "big.json").string(), 1999, "is 2000 bytes, above the limit of 1999"},
#ifndef __EMSCRIPTEN__  // under node the file system reports no FIFOs or devices as such
        {(dir / "fifo.json").string(), zv::kMaxContentBytes, "not a regular file"},
        {"/dev/zero", zv::kMaxContentBytes, "not a regular file"},
#endif
        {dir.string(), zv::kMaxContentBytes, "not a regular file"},
        {(dir / "missing.json").string(), zv::kMaxContentBytes, "cannot be read"},
    };
    for (const Case& c : refused) {
        text = "stale";
        EXPECT_FALSE(zv::ReadContentFile(c.path, text, why, c.cap)) << c.path;
        EXPECT_EQ(why, c.reason) << c.path;
        EXPECT_TRUE(text.empty()) << c.path;
    }
    fs::remove_all(dir);
}
