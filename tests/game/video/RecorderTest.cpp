/*
 * Drives the recorder through fake and null sources, checking its states, its refusals and where
 * it puts finished files. A Recorder is attached to a source and a working file first; one button
 * then starts, pauses and resumes, and a stop makes the recording available for upload until it is
 * shared. The size helper is tested apart, as plain arithmetic.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "device.h"
#include "fakes/FakeRecorder.h"
#include "recorder.h"
#include "video/Recorder.h"

// A null source and a NullRecorder must behave alike: each action is refused and the status stays
// 0.
TEST(Recorder, NeverReadyDoesNothing) {
    for (zv::VideoRecorder* source :
         {static_cast<zv::VideoRecorder*>(nullptr), static_cast<zv::VideoRecorder*>(new zv::NullRecorder)}) {
        Recorder r;
        r.Attach(source, "/tmp/x.mp4");
        r.ButtonRecord();
        EXPECT_EQ(r.statusRecord, 0);
        EXPECT_FALSE(r.StopRecord());
        EXPECT_FALSE(r.TakeThumbnail());
        EXPECT_FALSE(r.PlayRecord());
        EXPECT_FALSE(r.ButtonUploadVideo());  // the upload button switches itself off
        delete source;
    }
}

// The status values seen here are 0 for stopped, 1 for recording and 2 for paused.
TEST(Recorder, RecordPauseResumeStopAndShare) {
    zv::FakeRecorder fake;
    Recorder r;
    r.Attach(&fake, "/tmp/zv-work.mp4");
    EXPECT_FALSE(r.PlayRecord());  // nothing recorded yet: nothing to play
    r.ButtonRecord();
    EXPECT_EQ(r.statusRecord, 1);
    r.ButtonRecord();
    EXPECT_EQ(r.statusRecord, 2);
    r.ButtonRecord();
    EXPECT_EQ(r.statusRecord, 1);
    r.ButtonRecord();  // paused again; stop while paused still stops
    r.ButtonStopRecord();
    EXPECT_EQ(r.statusRecord, 0);
    EXPECT_EQ(fake.state, zv::RecordState::idle);
    EXPECT_TRUE(r.ButtonUploadVideo());
    r.ShareDone();
    EXPECT_FALSE(r.ButtonUploadVideo());
}

TEST(Recorder, SavesIntoTheVideosFolderByDateAndScore) {
    // The process id in the name keeps test processes running at the same time out of each other's
    // folder.
    const auto dir = std::filesystem::temp_directory_path() / ("zv-videos-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    { std::ofstream(dir / "work.mp4") << "mp4"; }
    zv::FakeRecorder fake;
    fake.lastFile = (dir / "work.mp4").string();
    Recorder r;
    r.Attach(&fake, fake.lastFile);
    const std::string saved = r.SaveRecord(dir.string(), {2026, 12, 25, 5, 7, 9}, 1234);
    EXPECT_EQ(saved, (dir / "Zorvane/run-20261225-050709-1234.mp4").string());
    EXPECT_TRUE(std::filesystem::exists(saved));
    std::filesystem::remove_all(dir);
}

// 540 x 960 scaled to a height of 720 gives a width of 405, which drops to the even 404.
TEST(VideoSize, AtMost720HighWithEvenSides) {
    int w = 0, h = 0;
    zv::VideoSizeFor(540, 960, w, h);
    EXPECT_EQ(w, 404);
    EXPECT_EQ(h, 720);
    zv::VideoSizeFor(641, 481, w, h);  // small enough: only made even
    EXPECT_EQ(w, 640);
    EXPECT_EQ(h, 480);
}
