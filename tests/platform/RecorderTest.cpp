#include <gtest/gtest.h>

#include <filesystem>
#include <vector>

#include "recorder.h"

TEST(FfmpegRecorder, EncodesFramesAtThirtyASecondAndSkipsPausedOnes) {
    zv::FfmpegRecorder rec;
    if (!rec.Ready()) GTEST_SKIP() << "no H.264 encoder in this FFmpeg";
    const auto file =
        std::filesystem::temp_directory_path() / ("zv-rec-" + std::to_string(::getpid()) + ".mp4");
    ASSERT_TRUE(rec.Start(file.string()));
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
    zv::FfmpegRecorder rec;
    if (!rec.Ready()) GTEST_SKIP();
    EXPECT_FALSE(rec.Start("/nonexistent-folder/run.mp4"));
    EXPECT_EQ(rec.State(), zv::RecordState::idle);
}
