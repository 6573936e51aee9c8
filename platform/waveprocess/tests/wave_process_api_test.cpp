// The exported class as the recording library calls it.
#include "WaveProcess.h"
#include "signals.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// Both directions return -1 before the start and again after the stop, even with a valid buffer.
TEST(CWaveProcess, RefusesPcmWhileNotStarted) {
    CWaveProcess process;
    unsigned char pcm[16] = {};
    EXPECT_EQ(process.put_frame(pcm, 16), -1);
    EXPECT_EQ(process.get_frame(pcm, 16), -1);
    EXPECT_EQ(process.start_process(), 0);
    EXPECT_EQ(process.put_frame(pcm, 16), 16);
    EXPECT_EQ(process.stop_process(), 0);
    EXPECT_EQ(process.put_frame(pcm, 16), -1);
    EXPECT_EQ(process.get_frame(pcm, 16), -1);
}

TEST(CWaveProcess, HandsBackAMicrophoneBufferInPiecesOfTheCallersCapacity) {
    CWaveProcess process;
    process.start_process();
    std::vector<int16_t> buffer = wavetest::Tone(0.04, -20, -20);  // 1,764 frames: 7,056 bytes
    ASSERT_EQ(buffer.size() * 2, 7056u);
    EXPECT_EQ(process.put_frame(reinterpret_cast<unsigned char*>(buffer.data()), 7056), 7056);

    std::vector<unsigned char> out(8192);
    EXPECT_EQ(process.get_frame(out.data(), 4096), 4096);  // MP4's encoder frame
    // The 7056 bytes less the 4096 already taken leave 2960, which is 740 whole frames and fits
    // the 4092 usable bytes of this capacity.
    EXPECT_EQ(process.get_frame(out.data(), 4095), 2960);  // whole frames only
    EXPECT_EQ(process.get_frame(out.data(), 4096), 0);     // nothing more ready
    EXPECT_EQ(process.get_frame(out.data(), 3), 0);

    // A null buffer is an error only with a positive length; with length 0 there is nothing to
    // read and 0 comes back.
    EXPECT_EQ(process.put_frame(nullptr, 16), -1);
    EXPECT_EQ(process.get_frame(nullptr, 16), -1);
    EXPECT_EQ(process.put_frame(nullptr, 0), 0);

    process.put_frame(reinterpret_cast<unsigned char*>(buffer.data()), 7056);
    EXPECT_EQ(process.reset_process(), 0);  // a recording ended: its rest is not handed to the next
    EXPECT_EQ(process.get_frame(out.data(), 8192), 0);
    // Resetting leaves the object started, so PCM is accepted again without another start_process,
    // and only this new buffer comes back.
    process.put_frame(reinterpret_cast<unsigned char*>(buffer.data()), 7056);
    EXPECT_EQ(process.get_frame(out.data(), 8192), 7056);
}

}  // namespace
