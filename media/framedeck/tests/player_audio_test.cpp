// Sound: blocks handed to the callback, pulled sound, cutting and mixing.
#include <gtest/gtest.h>

#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>

#include "framedeck/DEruzir.h"
#include "player_fixture.h"

using vezevaruri::DEruzir;

namespace playertest {
namespace {

TEST(Audio, PlayingClipHandsSoundBlocksToTheCallback) {
    DEruzir player;
    Recorder recorder;
    recorder.Register(player);
    ASSERT_EQ(player.start_editor(5, Media::kAvClip, true, nullptr, nullptr,
                                  DEruzir::get_default_audio_output_device(), -1, -1, FRAME_TYPE_VIDEO, 0, 0,
                                  VIDEO_FMT_YUYV422, false), 0);
    ASSERT_TRUE(WaitForPlaylistEnd(player, recorder));
    EXPECT_EQ(recorder.video, 51);
    EXPECT_GT(recorder.audio_blocks, 0);
    // About two seconds of 44.1 kHz 16-bit stereo reached the device.
    EXPECT_NEAR(double(recorder.audio_bytes), 2.0 * 176400, 0.25 * 176400);
}

TEST(Audio, AudioOnlySourceHandsItsSoundFromTheDecoder) {
    DEruzir player;
    Recorder recorder;
    recorder.Register(player);
    ASSERT_EQ(player.start_editor(5, Media::kTone, true, nullptr, nullptr, -1, -1, -1, FRAME_TYPE_VIDEO, 0, 0,
                                  VIDEO_FMT_YUYV422, false), 0);
    ASSERT_TRUE(WaitForPlaylistEnd(player, recorder));
    EXPECT_EQ(recorder.video, 0);
    EXPECT_NEAR(double(recorder.audio_bytes), 176400, 4000);  // 48 kHz resampled to 44.1 kHz
}

TEST(Audio, PullIsCappedAtOneSecondAndEndsWithTheRest) {
    DEruzir player;
    ASSERT_EQ(player.start_editor(5, Media::kTone, false, nullptr, nullptr, -1, -1, -1, FRAME_TYPE_VIDEO, 0, 0,
                                  VIDEO_FMT_YUYV422, false), 0);
    std::vector<BYTE> buffer(200000);
    long length = 200000;
    ASSERT_EQ(player.get_frame_data(FRAME_TYPE_AUDIO, buffer.data(), length), -2);  // 1 s is all there is
    EXPECT_NEAR(length, 176400, 4000);
    EXPECT_LE(length, 176400);
    length = 1000;
    EXPECT_EQ(player.get_frame_data(FRAME_TYPE_AUDIO, buffer.data(), length), -2);
    EXPECT_EQ(length, 0);
    player.stop_editor();
}

TEST(Audio, PullWithOddLengthsKeepsEveryByte) {
    // Packets of 48,000 samples decode to 192,000-byte blocks; asking for
    // 176,399 bytes at a time leaves a growing remainder in the carry.
    DEruzir player;
    ASSERT_EQ(player.start_editor(5, Media::kBigBlocks, false, nullptr, nullptr, -1, -1, -1, FRAME_TYPE_VIDEO, 0,
                                  0, VIDEO_FMT_YUYV422, false), 0);
    std::vector<BYTE> all;
    std::vector<BYTE> buffer(176399);
    for (int guard = 0; guard < 100; ++guard) {
        long length = long(buffer.size());
        const int rc = player.get_frame_data(FRAME_TYPE_AUDIO, buffer.data(), length);
        all.insert(all.end(), buffer.begin(), buffer.begin() + length);
        if (rc < 0) break;
        EXPECT_EQ(length, 176399);
    }
    player.stop_editor();
    ASSERT_EQ(all.size(), size_t(14 * 44100 * 4));
    const int16_t* samples = reinterpret_cast<const int16_t*>(all.data());
    for (size_t i = 0; i < all.size() / 2; ++i) {
        if (samples[i] != int16_t(i % 30011 - 15000)) {
            ADD_FAILURE() << "sample " << i << " is " << samples[i];
            break;
        }
    }
}

TEST(Audio, SeekByTimeRepositionsTheSound) {
    DEruzir player;
    ASSERT_EQ(player.start_editor(5, Media::kBigBlocks, false, nullptr, nullptr, -1, -1, -1, FRAME_TYPE_VIDEO, 0,
                                  0, VIDEO_FMT_YUYV422, false), 0);
    ASSERT_EQ(player.seek_time(5000, FRAME_TYPE_AUDIO), 0);
    std::vector<BYTE> buffer(4000);
    long length = long(buffer.size());
    ASSERT_EQ(player.get_frame_data(FRAME_TYPE_AUDIO, buffer.data(), length), 0);
    ASSERT_EQ(length, 4000);
    // The ramp tells the position: the packet that holds 5 s starts at
    // sample 4 x 48,000, and each sample is two 16-bit values.
    const int16_t first = reinterpret_cast<const int16_t*>(buffer.data())[0];
    EXPECT_EQ(first, int16_t((4 * 48000 * 2) % 30011 - 15000));
    player.stop_editor();
}

// An audio pull fills at most the asked bytes with sound and never a picture:
// not after a seek by time (which decodes pictures on its way), nor at the end
// of the input while the video decoder still holds pictures back.
TEST(Audio, PullNeverCopiesAPictureIntoTheSoundBuffer) {
    constexpr long kWanted = 40000;                   // about ten sound blocks
    constexpr size_t kGuard = 1 << 20;                // more than one picture: an overrun stays in it
    const size_t picture = size_t(Media::kWidth) * Media::kHeight * 2;
    std::vector<BYTE> buffer(size_t(kWanted) + kGuard);
    auto pull = [&](DEruzir& player, const char* step) {
        std::fill(buffer.begin(), buffer.end(), BYTE(0xA5));
        long length = kWanted;
        const int rc = player.get_frame_data(FRAME_TYPE_AUDIO, buffer.data(), length);
        EXPECT_LE(length, kWanted) << step;
        EXPECT_GE(length, 0) << step;
        const bool guardKept =
            std::all_of(buffer.begin() + kWanted, buffer.end(), [](BYTE b) { return b == 0xA5; });
        EXPECT_TRUE(guardKept) << step << ": bytes written after the caller's buffer";
        return rc;
    };

    DEruzir seeking;
    ASSERT_EQ(seeking.start_editor(5, Media::kAvClip, false, nullptr, nullptr, -1, -1, -1, FRAME_TYPE_VIDEO, 0, 0,
                                   VIDEO_FMT_YUYV422, false), 0);
    ASSERT_EQ(seeking.seek_time(500, FRAME_TYPE_AUDIO), 0);
    EXPECT_EQ(pull(seeking, "after a seek by time"), 0);
    EXPECT_EQ(pull(seeking, "the pull after it"), 0);
    seeking.stop_editor();

    DEruzir ending;
    ASSERT_EQ(ending.start_editor(5, Media::kAvBFrames, false, nullptr, nullptr, -1, -1, -1, FRAME_TYPE_VIDEO, 0, 0,
                                  VIDEO_FMT_YUYV422, false), 0);
    std::vector<BYTE> frame(picture);
    for (int i = 0; i < 3; ++i) {
        long length = long(frame.size());
        ASSERT_EQ(ending.get_frame_data(FRAME_TYPE_VIDEO, frame.data(), length), 0);
        ASSERT_EQ(size_t(length), picture);
    }
    int rc = 0;
    for (int guard = 0; guard < 100 && rc >= 0; ++guard) rc = pull(ending, "sound up to the end");
    EXPECT_EQ(rc, -2);
    // The pictures the decoder held back are still there for a video pull.
    long length = long(frame.size());
    EXPECT_EQ(ending.get_frame_data(FRAME_TYPE_VIDEO, frame.data(), length), 0);
    EXPECT_EQ(size_t(length), picture);
    ending.stop_editor();
}

TEST(ClipCutting, CutsARangeWithTheProgramOfTheWorkingDirectory) {
    // Without "ffmpeg.exe" nothing happens and the result is still 0.
    DeleteFileA("ffmpeg.exe");
    EXPECT_EQ(DEruzir::clip_media_file(Media::kLongClip, "none.avi", 1000, 2000), 0);
    EXPECT_EQ(GetFileAttributesA("none.avi"), INVALID_FILE_ATTRIBUTES);

    std::string program = std::string("Z:") + STUDIO_FFMPEG_EXE;  // the build machine's path under Wine
    for (char& c : program)
        if (c == '/') c = '\\';
    ASSERT_TRUE(CopyFileA(program.c_str(), "ffmpeg.exe", FALSE)) << program;
    CreateDirectoryA("my clips & more", nullptr);
    const char* target = "my clips & more\\cut \"part\".avi";  // a quote cannot be in a Windows name
    EXPECT_EQ(DEruzir::clip_media_file(Media::kLongClip, target, 1000, 2000), 0);
    EXPECT_EQ(GetFileAttributesA(target), INVALID_FILE_ATTRIBUTES);
    target = "my clips & more\\cut part.avi";
    EXPECT_EQ(DEruzir::clip_media_file(Media::kLongClip, target, 1000, 3000), 0);
    const long duration = DEruzir::get_file_duration(target);
    EXPECT_GE(duration, 1500);
    EXPECT_LE(duration, 2600);
    DeleteFileA("-dash.avi");
    EXPECT_EQ(DEruzir::clip_media_file(Media::kLongClip, "-dash.avi", 0, 1000), 0);
    EXPECT_NE(GetFileAttributesA("-dash.avi"), INVALID_FILE_ATTRIBUTES);
    DeleteFileA("ffmpeg.exe");
}

TEST(Mixing, MixesTwoBuffersWithGainsAndClamping) {
    struct Case {
        std::vector<int16_t> a, b;
        float gainA, gainB, gainOut;
        std::vector<int16_t> expected;
    } cases[] = {
        {{30000}, {30000}, 1.0f, 1.0f, 1.0f, {32767}},
        {{-30000}, {-30000}, 1.0f, 1.0f, 1.0f, {-32768}},
        {{100, 200}, {1, 2, 3, 4}, 1.0f, 1.0f, 0.5f, {50, 101, 1, 2}},  // the longer buffer alone at the end
        {{1000}, {}, 0.5f, 1.0f, 1.0f, {500}},
        {{-7}, {3}, 1.5f, 1.0f, 1.0f, {-7}},         // -10.5 truncates to -10, then + 3
        {{20000}, {}, 2.0f, 1.0f, 1.0f, {-25536}},   // 40,000 kept to 16 bits
    };
    for (const Case& c : cases) {
        std::vector<BYTE> out(64, 0xCD);
        long outLength = 2;  // appended after what is there
        DEruzir::mix_audio_buffer(reinterpret_cast<BYTE*>(const_cast<int16_t*>(c.a.data())), long(c.a.size() * 2),
                                  reinterpret_cast<BYTE*>(const_cast<int16_t*>(c.b.data())), long(c.b.size() * 2),
                                  out.data(), outLength, c.gainA, c.gainB, c.gainOut);
        ASSERT_EQ(outLength, long(2 + c.expected.size() * 2));
        EXPECT_EQ(out[0], 0xCD);
        for (size_t i = 0; i < c.expected.size(); ++i)
            EXPECT_EQ(reinterpret_cast<int16_t*>(out.data() + 2)[i], c.expected[i]) << i;
    }
}

}  // namespace
}  // namespace playertest
