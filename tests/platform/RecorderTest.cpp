#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <memory>
#include <vector>

#include "recorder.h"

namespace {

// The recorder on the module built beside the tests.
std::vector<std::string> BuiltModule() {
    return {ZV_RECORDER_MODULE};
}

}  // namespace

TEST(FfmpegRecorder, EncodesFramesAtThirtyASecondAndSkipsPausedOnes) {
    zv::FfmpegRecorder rec(BuiltModule());
    ASSERT_TRUE(rec.Ready()) << "the video module is built with the tests";
    const auto file =
        std::filesystem::temp_directory_path() / ("zv-rec-" + std::to_string(::getpid()) + ".mp4");
    EXPECT_EQ(rec.EncoderName(), "");  // the module is only loaded when recording starts
    ASSERT_TRUE(rec.Start(file.string()));
    EXPECT_NE(rec.EncoderName(), "");
    EXPECT_FALSE(rec.Start(file.string()));  // one recording at a time
    std::vector<uint8_t> rgba(64 * 48 * 4, 128);
    int pushed = 0;
    for (int frame = 0; frame < 60; ++frame) {  // one second at 60 frames a second
        const double t = frame / 60.0;
        if (frame == 30) {
            EXPECT_TRUE(rec.Pause());
        }
        if (frame == 45) {
            EXPECT_TRUE(rec.Resume());
        }
        if (rec.WantsFrame(t)) ++pushed;
        rec.PushFrame(rgba.data(), 64, 48, t);
    }
    EXPECT_EQ(pushed, 15 + 8);  // every other frame, none while paused
    EXPECT_TRUE(rec.Stop());
    EXPECT_FALSE(rec.Stop());
    EXPECT_EQ(rec.LastFile(), file.string());
    EXPECT_GT(std::filesystem::file_size(file), 200u);
    std::filesystem::remove(file);
}

TEST(FfmpegRecorder, UnwritableFileIsRefused) {
    zv::FfmpegRecorder rec(BuiltModule());
    ASSERT_TRUE(rec.Ready());
    EXPECT_FALSE(rec.Start("/nonexistent-folder/run.mp4"));
    EXPECT_EQ(rec.State(), zv::RecordState::idle);
}

TEST(FfmpegRecorder, LentFramesGoBackOnceAndStaleOnesAtOnce) {
    zv::FfmpegRecorder rec(BuiltModule());
    ASSERT_TRUE(rec.Ready());
    const auto file =
        std::filesystem::temp_directory_path() / ("zv-lent-" + std::to_string(::getpid()) + ".mp4");
    // Lent pixels: a red picture, bottom row first as GL reads it.
    std::vector<uint8_t> rgba(64 * 48 * 4);
    for (size_t i = 0; i < rgba.size(); i += 4) rgba[i] = 255, rgba[i + 3] = 255;
    std::atomic<int> released{0};
    std::atomic<int> twice{0};
    auto lend = [&](double readAt) {
        auto done = std::make_shared<std::atomic<bool>>(false);
        rec.PushReadFrame(rgba.data(), 64, 48, readAt, [&, done] {
            if (done->exchange(true)) ++twice;
            ++released;
        });
    };
    lend(0.0);  // not recording: given back at once
    EXPECT_EQ(released.load(), 1);
    ASSERT_TRUE(rec.Start(file.string()));
    rec.TakeThumbnail();
    int booked = 0;
    for (int frame = 0; frame < 60; ++frame) {
        const double t = 1.0 + frame / 60.0;
        if (rec.BookFrame(t)) {
            ++booked;
            lend(t);
        }
    }
    EXPECT_EQ(booked, 30);
    lend(0.5);  // read before this recording began: stale, given back at once
    EXPECT_TRUE(rec.Stop());
    rec.WaitFinished();                          // the file is finished off the caller's thread
    EXPECT_EQ(released.load(), 1 + booked + 1);  // every lent frame came back, once
    EXPECT_EQ(twice.load(), 0);
    EXPECT_GT(std::filesystem::file_size(file), 200u);
    const zv::Picture thumb = rec.Thumbnail();
    ASSERT_EQ(thumb.width, 64);
    ASSERT_EQ(thumb.height, 48);
    EXPECT_GT(thumb.rgba[0], 200);  // red, from the lent pixels
    EXPECT_LT(thumb.rgba[1], 50);
    std::filesystem::remove(file);
}

TEST(FfmpegRecorder, WithoutAUsableModuleItIsNeverReadyAndNothingBreaks) {
    const auto dir = std::filesystem::temp_directory_path() / ("zv-nomod-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    const auto notModule = dir / "zorvane-recorder.so";
    std::ofstream(notModule) << "not a library\n";
    const auto file = dir / "run.mp4";
    struct Case {
        const char* what;
        std::vector<std::string> places;
        bool readyBeforeStart;
    };
    const Case cases[] = {
        {"no module in any place", {(dir / "missing" / "zorvane-recorder.so").string()}, false},
        {"no place at all", {}, false},
        {"a relative place is never used", {"zorvane-recorder.so"}, false},
        {"a file that is no library", {notModule.string()}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        zv::FfmpegRecorder rec(c.places);
        EXPECT_EQ(rec.Ready(), c.readyBeforeStart);
        EXPECT_FALSE(rec.Start(file.string()));
        EXPECT_FALSE(rec.Ready());  // after a failed load: the never-ready path from now on
        EXPECT_EQ(rec.State(), zv::RecordState::idle);
        EXPECT_FALSE(rec.BookFrame(1.0));
        int released = 0;
        std::vector<uint8_t> rgba(16 * 16 * 4);
        rec.PushReadFrame(rgba.data(), 16, 16, 1.0, [&] { ++released; });
        EXPECT_EQ(released, 1);  // lent pixels come back at once
        rec.PushFrame(rgba.data(), 16, 16, 1.0);
        EXPECT_FALSE(rec.Stop());
        EXPECT_EQ(rec.LastFile(), "");
        EXPECT_EQ(rec.EncoderName(), "");
        EXPECT_FALSE(std::filesystem::exists(file));
    }
    std::filesystem::remove_all(dir);
}
