// The recording pipeline from the inside: the bounded frame queue, the idle
// encode thread and a disk that fills up.
#include "media_compressor.h"
#include "memory_target.h"
#include "recording_fixture.h"
#include "recording_probe.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <random>

namespace {

using compressor::MediaCompressor;
using namespace recording;

constexpr int kWidth = 320;
constexpr int kHeight = 240;

// Sums the kernel and user time of the whole process, so the encode thread's work counts although
// the test thread asks. A sleeping thread adds nothing, which lets the difference of two readings
// show polling.
double ProcessCpuSeconds() {
    FILETIME created, exited, kernel, user;
    GetProcessTimes(GetCurrentProcess(), &created, &exited, &kernel, &user);
    // A FILETIME counts 100 ns steps in two 32-bit halves. The high half is widened before the
    // shift, and 1e7 steps make one second.
    auto seconds = [](const FILETIME& t) {
        return static_cast<double>(static_cast<uint64_t>(t.dwHighDateTime) << 32 | t.dwLowDateTime) / 1e7;
    };
    return seconds(kernel) + seconds(user);
}

TEST(Pipeline, FramesBeyondTheQueuesBoundAreDroppedAndLaterFramesKeepRealTime) {
    std::remove("log.txt");
    std::remove("bounded.mp4");
    auto* c = new MediaCompressor();
    ASSERT_EQ(c->StartCapture("bounded.mp4", 2, kWidth, kHeight, 0, true, true, 0, 0, 0, 0, false), S_OK);
    // No sound yet: after the first frame the encoder waits for it, so the queue fills.
    ASSERT_EQ(PutFrame(c, YuvFrame(kWidth, kHeight, 0)), S_OK);
    // The first frame must have left the queue before the flood: were it still there, 50 frames
    // instead of 49 would be dropped.
    ASSERT_TRUE(WaitFor([&] { return c->QueuedFrames() == 0; }));
    // Of these 149 frames 100 stay queued and 49 are dropped. A dropped frame still returns S_OK,
    // so the counter is what tells.
    for (int i = 1; i < 150; ++i) ASSERT_EQ(PutFrame(c, YuvFrame(kWidth, kHeight, i)), S_OK);
    EXPECT_EQ(c->QueuedFrames(), MediaCompressor::kMaxQueuedFrames);
    EXPECT_EQ(c->DroppedFrames(), 49u);

    for (int i = 0; i < 200; ++i) ASSERT_EQ(PutAudio(c, ToneBuffer(i)), S_OK);  // 8 s of sound
    // The backlog has to drain first, or the full queue would drop some of the next 50 frames as
    // well.
    ASSERT_TRUE(WaitFor([&] { return c->QueuedFrames() == 0; }));
    for (int i = 150; i < 200; ++i) ASSERT_EQ(PutFrame(c, YuvFrame(kWidth, kHeight, i)), S_OK);
    EXPECT_EQ(c->StopCapture(), S_OK);
    c->ReleaseCompressor();

    const probe::FileInfo info = probe::ReadFile("bounded.mp4");
    const probe::StreamInfo* video = info.Find(AVMEDIA_TYPE_VIDEO);
    const probe::StreamInfo* audio = info.Find(AVMEDIA_TYPE_AUDIO);
    ASSERT_TRUE(video && audio);
    // 1 first frame + 100 queued + 50 late ones. Without the gap they would end at 151 x 0.04 =
    // 6.04 s instead of 200 x 0.04 = 8 s.
    EXPECT_EQ(video->packets, 151);
    EXPECT_NEAR(video->end, 8.0, 0.0401);  // the gap of the dropped frames stays in the timeline
    EXPECT_NEAR(audio->end, video->end, 0.040);
    EXPECT_NE(ReadText("log.txt").find("49 video frames dropped"), std::string::npos);
}

TEST(Pipeline, TheEncodeThreadSleepsWhileThereIsNothingToDo) {
    auto* c = new MediaCompressor();
    ASSERT_EQ(c->StartCapture("idle.mkv", 5, kWidth, kHeight, 0, true, true, 0, 0, 0, 0, false), S_OK);
    const double idle_from = ProcessCpuSeconds();
    Sleep(1000);
    // A thread spinning through this second would use close to 1 s of processor time.
    EXPECT_LT(ProcessCpuSeconds() - idle_from, 0.25) << "no work, no processor time";

    // Frames waiting for sound that does not come: the thread waits, it does not poll.
    for (int i = 0; i < 5; ++i) PutFrame(c, YuvFrame(kWidth, kHeight, i));
    // Gives the thread time to finish what it can do with these frames, so that the next reading
    // covers waiting alone.
    Sleep(300);
    const double waiting_from = ProcessCpuSeconds();
    Sleep(1000);
    EXPECT_LT(ProcessCpuSeconds() - waiting_from, 0.25);
    EXPECT_EQ(c->StopCapture(), S_OK);
    c->ReleaseCompressor();
}

// One 4:2:0 frame of random bytes, 320 x 240 x 3 / 2 = 115,200 of them. Noise hardly compresses,
// so the small target fills quickly. The generator is passed by reference, so successive frames
// differ.
std::vector<uint8_t> NoiseFrame(std::mt19937& random) {
    std::vector<uint8_t> frame(static_cast<size_t>(kWidth * kHeight * 3 / 2));
    for (uint8_t& b : frame) b = static_cast<uint8_t>(random());
    return frame;
}

TEST(Pipeline, AFullDiskEndsTheRecordingWithClearErrorsAndAPlayablePart) {
    struct Case {
        const char* file;
        int format;
        bool plays;  // whether the container can be played without its end
    } cases[] = {{"full.mpg", 0, true}, {"full.mkv", 5, true}, {"full.avi", 4, true}, {"full.mp4", 2, false}};
    std::mt19937 random(3);
    for (const Case& k : cases) {
        SCOPED_TRACE(k.file);
        std::remove("log.txt");
        // The test keeps its own reference, because the written bytes are read after the
        // compressor is released. The capacity is 307,200 bytes.
        auto target = std::make_shared<MemoryTarget>(300 * 1024);
        auto* c = new MediaCompressor();
        c->SetOutputTarget(target);
        ASSERT_EQ(c->StartCapture(k.file, k.format, kWidth, kHeight, 0, true, true, 2000000, 0, 0, 0, false), S_OK);
        bool refused = false;
        for (int i = 0; i < 1500 && !refused; ++i) {
            // Either producer may be the first to see the failure. When the frame is refused, the
            // sound is not offered any more.
            refused = PutFrame(c, NoiseFrame(random)) == E_FAIL || PutAudio(c, ToneBuffer(i)) == E_FAIL;
            if (i % 25 == 24) Sleep(50);  // let the encoder reach the end of the space
        }
        EXPECT_TRUE(refused) << "producers hear of the full disk";
        EXPECT_TRUE(target->Full());
        // The stop reports the failed recording, yet the compressor must still end up closed.
        EXPECT_EQ(c->StopCapture(), E_FAIL);
        EXPECT_TRUE(c->IsClosed());
        c->ReleaseCompressor();
        EXPECT_NE(ReadText("log.txt").find("recording failed"), std::string::npos);

        // The probe opens files by path, so the bytes that fitted are copied to a real file.
        const std::string part = std::string("part of ") + k.file;
        ASSERT_TRUE(WriteText(part, std::string(target->Data().begin(), target->Data().end())));
        if (k.plays) {
            const probe::FileInfo info = probe::ReadFile(part);
            ASSERT_TRUE(info.Find(AVMEDIA_TYPE_VIDEO));
            EXPECT_GT(info.Find(AVMEDIA_TYPE_VIDEO)->packets, 0);
            EXPECT_FALSE(probe::DecodedLuma(part, 3).empty());
        }
    }
}

}  // namespace
