// The run video's read-back: frames come back whole and in order, a few frames later, lent in place until
// released; a full ring skips frames instead of waiting.
#include <GLES3/gl3.h>

#include <thread>
#include <vector>

#include "RenderFixture.h"
#include "engine/render/FrameCapture.h"

namespace {

struct Lent {
    int red = -1;  // red of the first pixel (the colour the frame was cleared to)
    int width = 0, height = 0;
    double readAt = -1.0;
    long atStep = 0;
    zv::FrameCapture::Release release;
};

void Clear(int red) {
    glClearColor(red / 255.0f, 0.5f, 0.25f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT);
}

}  // namespace

TEST(FrameCapture, FramesComeBackWholeAFewFramesLaterAndAFullRingSkips) {
    zv::Window& window = zvtest::SharedWindow();
    ASSERT_TRUE(window.IsOpen());
    const int w = window.Width(), h = window.Height();
    zv::FrameCapture capture;
    std::vector<Lent> lent;
    long step = 0;
    auto use = [&](const uint8_t* rgba, int width, int height, double readAt, zv::FrameCapture::Release r) {
        lent.push_back({rgba[0], width, height, readAt, step, std::move(r)});
    };
    // Takes on every other frame, the picture cleared to a new red each frame.
    for (step = 1; step <= 8; ++step) {
        Clear(static_cast<int>(step) * 20);
        capture.Step(w, h, step % 2 == 1, step / 10.0, use);
        for (Lent& l : lent)
            if (l.release) l.release(), l.release = nullptr;  // scaled at once, as the recorder does
    }
    // Taken on frames 1, 3, 5, 7; each lent three frames later (copy read on the next frame, then two).
    ASSERT_EQ(lent.size(), 3u);
    for (size_t i = 0; i < lent.size(); ++i) {
        const long taken = 1 + 2 * static_cast<long>(i);
        EXPECT_EQ(lent[i].atStep, taken + 3);
        EXPECT_NEAR(lent[i].red, taken * 20, 1) << "frame " << taken;
        EXPECT_DOUBLE_EQ(lent[i].readAt, taken / 10.0);
        EXPECT_EQ(lent[i].width, w);
        EXPECT_EQ(lent[i].height, h);
    }
    EXPECT_EQ(capture.Dropped(), 0);
    lent.clear();
    // Nothing given back: once every buffer is filled or lent, takes are skipped, never waited for.
    for (; step <= 16; ++step) {
        Clear(10);
        capture.Step(w, h, true, step / 10.0, use);
    }
    EXPECT_GT(capture.Dropped(), 0);
    EXPECT_LE(lent.size(), static_cast<size_t>(zv::FrameCapture::kBuffers));
    // Given back (as the recorder's worker does, from its thread): the ring runs again.
    std::thread([&] {
        for (Lent& l : lent) l.release(), l.release = nullptr;
    }).join();
    const size_t before = lent.size();
    const long dropped = capture.Dropped();
    for (int i = 0; i < 8; ++i, ++step) {
        Clear(200);
        capture.Step(w, h, i % 2 == 0, step / 10.0, use);
        for (size_t k = before; k < lent.size(); ++k)
            if (lent[k].release) lent[k].release(), lent[k].release = nullptr;
    }
    EXPECT_GT(lent.size(), before);
    EXPECT_EQ(capture.Dropped(), dropped);
    EXPECT_NEAR(lent.back().red, 200, 1);
    // Left alone, with each frame given back as it comes, it empties and goes quiet.
    size_t given = before;
    for (int i = 0; i < 8; ++i, ++step) {
        for (; given < lent.size(); ++given)
            if (lent[given].release) lent[given].release(), lent[given].release = nullptr;
        capture.Step(w, h, false, step / 10.0, use);
    }
    EXPECT_FALSE(capture.Busy());
}

static void HalfSize(int width, int height, int& outWidth, int& outHeight) {
    outWidth = width / 2 & ~1;
    outHeight = height / 2 & ~1;
}

TEST(FrameCapture, ScalesOnTheGpuMakesBuffersAtTheFirstTakeAndFreesThem) {
    zv::Window& window = zvtest::SharedWindow();
    ASSERT_TRUE(window.IsOpen());
    const int w = window.Width(), h = window.Height();
    zv::FrameCapture capture;
    capture.ScaleWith(HalfSize);
    Clear(90);
    capture.Prepare(w, h);  // the driver's first use only: no buffers are kept
    EXPECT_FALSE(capture.Allocated());
    EXPECT_FALSE(capture.Busy());
    std::vector<Lent> lent;
    std::vector<uint8_t> last;  // the last pixel of the first frame lent (top right corner)
    auto use = [&](const uint8_t* rgba, int width, int height, double readAt, zv::FrameCapture::Release r) {
        if (lent.empty())
            last.assign(rgba + (size_t(width) * height - 1) * 4, rgba + size_t(width) * height * 4);
        lent.push_back({rgba[0], width, height, readAt, 0, nullptr});
        r();
    };
    for (int step = 1; step <= 6; ++step) {
        Clear(120);
        capture.Step(w, h, step == 1, step / 10.0, use);
        if (step == 1) {
            EXPECT_TRUE(capture.Allocated());
        }
    }
    ASSERT_EQ(lent.size(), 1u);
    EXPECT_EQ(lent[0].width, w / 2 & ~1);
    EXPECT_EQ(lent[0].height, h / 2 & ~1);
    EXPECT_NEAR(lent[0].red, 120, 1);
    ASSERT_EQ(last.size(), 4u);
    EXPECT_NEAR(last[0], 120, 1);  // the whole picture is in the scaled frame, up to its far corner
    EXPECT_NEAR(last[1], 128, 1);
    EXPECT_FALSE(capture.Busy());
    EXPECT_TRUE(capture.Free());
    EXPECT_FALSE(capture.Allocated());
    // Taken again after being freed: made anew.
    Clear(60);
    for (int step = 7; step <= 11; ++step) capture.Step(w, h, step == 7, step / 10.0, use);
    ASSERT_EQ(lent.size(), 2u);
    EXPECT_NEAR(lent[1].red, 60, 1);
}
