// The media probe and the PCM decoder against clips written for the test.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "FFMediaInfoReader.h"
#include "ansi_text.h"
#include "media_fixture.h"
#include "media_import.h"

namespace {

// Exercises FFMediaInfoReader and DecodeAudioToPcm on clips the fixture writes into the working
// directory. Probe tests open a file, compare the facts read from it, and check what repeated
// probes, failures and Close leave behind. Decoder tests write a clip, decode it to a raw file and
// inspect its size and samples. The two report success differently: Open returns 1,
// DecodeAudioToPcm returns 0.
std::string Write(const std::string& path, const testmedia::ClipRecipe& recipe) {
    std::string error;
    EXPECT_TRUE(testmedia::WriteClip(path, recipe, &error)) << error;
    return path;
}

testmedia::ClipRecipe Spec(const std::string& video, int fps, const std::string& audio, int channels) {
    testmedia::ClipRecipe recipe;
    recipe.video_codec = video;
    recipe.fps = fps;
    recipe.audio_codec = audio;
    recipe.channels = channels;
    return recipe;
}

// The ANSI form of a UTF-8 file name, as the callers hand paths over.
CStringA Ansi(const char* utf8) {
    // The path goes through UTF-16 because the source text is UTF-8 and ToThreadAnsi is given wide
    // text.
    wchar_t wide[MAX_PATH] = {};
    MultiByteToWideChar(CP_UTF8, 0, utf8, -1, wide, MAX_PATH);
    return ToThreadAnsi(CString(wide));
}

}  // namespace

TEST(MediaProbe, ReadsTheFactsOfEachKindOfFile) {
    struct Case {
        const char* name;
        testmedia::ClipRecipe recipe;
        int width, height, frameRate, frames, channels, sampleRate;
        bool hasVideoCodec, hasAudioCodec;
    };
    const Case cases[] = {
        // No video: size 0, rate stays 25.
        {"probe_audio_only.wav", Spec("", 25, "pcm_s16le", 1), 0, 0, 25, 0, 1, 44100, false, true},
        // Container with a frame count.
        {"probe_stereo.mp4", Spec("mpeg4", 25, "aac", 2), 320, 240, 25, 25, 2, 44100, true, true},
        // No frame count in the header and no audio: every video packet counted.
        {"probe_no_count.mpg", Spec("mpeg1video", 25, "", 0), 320, 240, 25, 25, 0, 0, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Write(c.name, c.recipe);
        FFMediaInfoReader reader;
        ASSERT_EQ(1, reader.Open(c.name));
        EXPECT_EQ(c.width, reader.GetWidth());
        EXPECT_EQ(c.height, reader.GetHeight());
        EXPECT_EQ(c.frameRate, reader.GetFrameRate());
        EXPECT_EQ(c.frames, reader.GetFrames());
        EXPECT_EQ(c.channels, reader.GetChannels());
        EXPECT_EQ(c.sampleRate, reader.GetSampleRate());
        EXPECT_EQ(c.hasVideoCodec, !reader.GetVideoCodecName().empty());
        EXPECT_EQ(c.hasAudioCodec, !reader.GetAudioCodecName().empty());
        EXPECT_FALSE(reader.GetFormatName().empty());
        if (c.width > 0) {
            // The clip's 25 frames at 25 a second make 1,000 ms, and 80 ms allows for two frames
            // either way.
            EXPECT_NEAR(1000, reader.GetVideoDuration(), 80);
        }
        // A second probe without Close changes nothing.
        EXPECT_EQ(0, reader.Probe());
        EXPECT_EQ(c.width, reader.GetWidth());
        reader.Close();
        // Close clears what was read, so the format name goes back to empty.
        EXPECT_TRUE(reader.GetFormatName().empty());
    }
}

TEST(MediaProbe, FractionalRateIsTruncated) {
    // The fixture writes whole rates only: ffmpeg.exe makes the NTSC clip.
    ASSERT_TRUE(RunTranscoder(L"ffmpeg.exe -v error -f lavfi -i testsrc=r=30000/1001:d=1:s=160x120 "
                              L"-c:v mpeg4 -y probe_ntsc.mp4",
                              120000));
    FFMediaInfoReader reader;
    ASSERT_EQ(1, reader.Open("probe_ntsc.mp4"));
    // 30000/1001 is about 29.97, and the fraction is dropped, not rounded to 30.
    EXPECT_EQ(29, reader.GetFrameRate());
}

TEST(MediaProbe, FailureReportsItsTextAndTheReaderStaysUsable) {
    std::ofstream("probe_notes.txt") << "not a clip\n";
    Write("probe_after.mp4", Spec("mpeg4", 25, "", 0));
    FFMediaInfoReader reader;
    EXPECT_EQ(0, reader.Open("probe_missing.mp4"));
    EXPECT_STRNE("", reader.GetErrorText());
    EXPECT_EQ(0, reader.Open("probe_notes.txt"));
    // The same reader goes from two failures straight to a good file with no Close between, so a
    // failed Open must leave nothing that blocks the next one.
    EXPECT_EQ(1, reader.Open("probe_after.mp4"));
    EXPECT_EQ(320, reader.GetWidth());
}

TEST(MediaProbe, ChineseFileNames) {
    Write("探测片段.mp4", Spec("mpeg4", 25, "aac", 2));
    FFMediaInfoReader reader;
    ASSERT_EQ(1, reader.Open(Ansi("探测片段.mp4")));
    EXPECT_EQ(320, reader.GetWidth());
    EXPECT_EQ(2, reader.GetChannels());
}

TEST(DecodeAudioToPcm, ResamplesMono48kToStereo44k) {
    testmedia::ClipRecipe recipe = Spec("", 25, "pcm_s16le", 1);
    recipe.sample_rate = 48000;
    recipe.audio_seconds = 1.0;
    Write("pcm_in.wav", recipe);
    ASSERT_EQ(0, DecodeAudioToPcm("pcm_in.wav", "pcm_out.raw"));
    std::ifstream in("pcm_out.raw", std::ios::binary);
    std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // One second at 44,100 stereo 16-bit frames of 4 bytes.
    EXPECT_NEAR(44100.0 * 4, double(bytes.size()), 4.0 * 64);
    ASSERT_GE(bytes.size(), 4000u);
    const int16_t* samples = reinterpret_cast<const int16_t*>(bytes.data());
    int loud = 0;
    // One step is a stereo frame of two samples. The bound i + 1 keeps the right-hand sample
    // inside the buffer should the byte count end in a partial frame.
    for (size_t i = 0; i + 1 < bytes.size() / 2; i += 2) {
        EXPECT_EQ(samples[i], samples[i + 1]);  // mono spread to both sides
        if (samples[i] > 3000 || samples[i] < -3000) ++loud;
        // Stops at the first differing pair instead of reporting one failure for each of some
        // 44,100 frames.
        if (HasFailure()) break;
    }
    // Equal channels alone would also hold for silence, so enough samples must be clearly loud,
    // beyond 3,000 of a possible 32,767.
    EXPECT_GT(loud, 1000);
}

TEST(DecodeAudioToPcm, FailuresReturnMinusOne) {
    std::ofstream("pcm_notes.txt") << "not audio\n";
    Write("pcm_silent_video.mp4", Spec("mpeg4", 25, "", 0));
    EXPECT_EQ(-1, DecodeAudioToPcm("pcm_missing.wav", "pcm_a.raw"));
    EXPECT_EQ(-1, DecodeAudioToPcm("pcm_notes.txt", "pcm_b.raw"));
    // A clip that is sound as a file but has no audio stream to decode.
    EXPECT_EQ(-1, DecodeAudioToPcm("pcm_silent_video.mp4", "pcm_c.raw"));
    EXPECT_EQ(-1, DecodeAudioToPcm("pcm_in.wav", "no such folder\\out.raw"));
    // A path longer than the routine's copy is cut, not overrun.
    EXPECT_EQ(-1, DecodeAudioToPcm(std::string(3000, 'a').c_str(), "pcm_d.raw"));
}
