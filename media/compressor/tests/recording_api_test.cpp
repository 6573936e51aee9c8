// The recording library through its exports, as the studio and other callers
// use it: microphone levels, recordings in every format, and bad input.
#include "ICaptureMpeg.h"
#include "moov_relocation.h"
#include "recording_fixture.h"
#include "recording_probe.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <climits>
#include <functional>
#include <thread>

namespace {

using namespace recording;

constexpr int kWidth = 320;
constexpr int kHeight = 240;
// Each frame lasts 40 ms, so 50 frames make 2 s.
constexpr int kFrames = 50;  // 2 s

// An empty value removes the variable, because a null pointer deletes it. This changes the Win32
// environment of the process; the C runtime's getenv reads its own copy and would not see it.
void SetEnv(const char* name, const std::string& value) {
    SetEnvironmentVariableA(name, value.empty() ? nullptr : value.c_str());
}

// ---- microphone ------------------------------------------------------------
// These run first: the microphone must work before anything initialised the
// capture layer (the studio starts it before the capture devices).

// Stereo sample pairs whose pattern repeats every 64 pairs, so that every
// 128-pair window the meter reads holds exactly two periods.
std::vector<int16_t> Periodic(const std::function<double(int)>& left, const std::function<double(int)>& right) {
    // 88,192 pairs. A 40 ms buffer of 1,764 pairs is not a whole number of 64-pair periods, so the
    // meter's windows start at shifting phases; two full periods give the same RMS from any phase.
    const int pairs = 64 * 1378;  // about 2 s
    std::vector<int16_t> samples(static_cast<size_t>(pairs) * 2);
    for (int i = 0; i < pairs; ++i) {
        // Rounded before narrowing, as a plain cast would cut toward zero and lower the RMS
        // slightly.
        samples[static_cast<size_t>(2 * i)] = static_cast<int16_t>(std::lround(left(i % 64)));
        samples[static_cast<size_t>(2 * i + 1)] = static_cast<int16_t>(std::lround(right(i % 64)));
    }
    return samples;
}

// Half a period up and half down: the RMS of a square wave is its amplitude.
double Square(int i, double amplitude) { return i < 32 ? amplitude : -amplitude; }
// A sine's peak is its RMS times the root of 2, so 3000 peaks near 4243 and stays well inside 16
// bits. acos(-1) is pi.
double Sine(int i, double rms) { return rms * std::sqrt(2.0) * std::sin(2 * std::acos(-1.0) * i / 64); }

// 20 x log10(rms / 10), truncated: what the studio's meters show.
int Expected(double rms) { return static_cast<int>(20 * std::log10(rms / 10)); }

// One microphone input together with the two meter values it must produce.
struct Signal {
    const char* name;
    std::vector<int16_t> samples;
    int left;
    int right;
};

// The channels differ by a factor of 10, that is 20 dB, so swapped channels would be noticed.
// Silence has no logarithm and is reported as INT_MIN.
std::vector<Signal> Signals() {
    return {
        {"square wave", Periodic([](int i) { return Square(i, 1000); }, [](int i) { return Square(i, 100); }),
         Expected(1000), Expected(100)},
        {"tone", Periodic([](int i) { return Sine(i, 3000); }, [](int i) { return Sine(i, 300); }), Expected(3000),
         Expected(300)},
        {"silence", Periodic([](int) { return 0.0; }, [](int) { return 0.0; }), INT_MIN, INT_MIN},
    };
}

std::string WavFor(const Signal& signal) {
    const std::string path = std::string("mic ") + signal.name + ".wav";
    // EXPECT and not ASSERT, because a fatal check can only be used in a function returning void.
    EXPECT_TRUE(WriteWav(path, signal.samples));
    return path;
}

TEST(Microphone, LevelsOfKnownSignalsAcrossTwoStartsAndEnds) {
    // Stays set for the process; the later microphone tests rely on it without setting it again.
    SetEnv("LIBQCAP_TEST_DEVICES", "1");
    const std::vector<Signal> signals = Signals();
    // Fixed numbers guard the formula in Expected itself: 20 x log10(300) is 49.54 and must be cut
    // to 49, not rounded to 50.
    ASSERT_EQ(signals[0].left, 40);
    ASSERT_EQ(signals[1].left, 49);
    // The second round shows that the device opens again after an end, starting from the levels
    // the silence left behind.
    for (int round = 0; round < 2; ++round) {
        for (const Signal& signal : signals) {
            SCOPED_TRACE(signal.name);
            // The file has to be chosen before AudioStart, since a start with the device already
            // open does not pick up a new one.
            SetEnv("LIBQCAP_TEST_MICROPHONE_WAV", WavFor(signal));
            EXPECT_TRUE(AudioStart(1));
            // The levels change some time after the start, and until then the previous signal's
            // values are still readable. Both channels must therefore match in the same poll.
            EXPECT_TRUE(WaitFor([&] { return GetVolumeInLeft() == signal.left && GetVolumeInRight() == signal.right; }))
                << GetVolumeInLeft() << " " << GetVolumeInRight();
            AudioEnd();
        }
    }
}

TEST(Microphone, ASecondStartKeepsTheOpenDeviceAndTheEndFreezesTheLevels) {
    const std::vector<Signal> signals = Signals();
    SetEnv("LIBQCAP_TEST_MICROPHONE_WAV", WavFor(signals[0]));
    ASSERT_TRUE(AudioStart(1));
    ASSERT_TRUE(WaitFor([&] { return GetVolumeInLeft() == 40 && GetVolumeInRight() == 20; }));

    SetEnv("LIBQCAP_TEST_MICROPHONE_WAV", WavFor(signals[1]));
    EXPECT_TRUE(AudioStart(1));  // the device is open already: nothing is reopened
    // With one measurement in four 40 ms buffers, 600 ms holds at least three. Had the tone been
    // opened, the left level would now read 49.
    Sleep(600);
    EXPECT_EQ(GetVolumeInLeft(), 40);

    AudioEnd();
    // Longer than two measuring intervals, so a device still running would have had time to
    // report.
    Sleep(400);
    EXPECT_EQ(GetVolumeInLeft(), 40);  // the last values stay
    EXPECT_EQ(GetVolumeInRight(), 20);
}

TEST(Microphone, TheNewestCompressorRecordsTheMicrophone) {
    SetEnv("LIBQCAP_TEST_MICROPHONE_WAV", WavFor(Signals()[1]));
    ASSERT_TRUE(AudioStart(1));
    // Never starts a recording. It exists so that there are two compressors and the microphone's
    // sound has to reach the newer one.
    ICaptureMpeg* older = CreateCompressor();
    ICaptureMpeg* c = CreateCompressor();
    std::remove("microphone.mp4");
    ASSERT_EQ(c->StartCapture("microphone.mp4", COMPRESSOR_FORMAT_MP4, kWidth, kHeight, 0, true, true, 0, 0, 0, 0,
                              false),
              S_OK);
    for (int i = 0; i < kFrames; ++i) {
        EXPECT_EQ(PutFrame(c, YuvFrame(kWidth, kHeight, i)), S_OK);
        // The microphone delivers in real time, so frames put without a pause would run far ahead
        // of their sound.
        Sleep(40);  // frames in real time, like the studio's frame clock
    }
    EXPECT_EQ(c->StopCapture(), S_OK);
    c->ReleaseCompressor();
    // Both compressors are released while the microphone still runs, and it is ended afterwards.
    older->ReleaseCompressor();
    AudioEnd();

    const probe::FileInfo info = probe::ReadFile("microphone.mp4");
    const probe::StreamInfo* video = info.Find(AVMEDIA_TYPE_VIDEO);
    const probe::StreamInfo* audio = info.Find(AVMEDIA_TYPE_AUDIO);
    ASSERT_TRUE(video && audio);
    EXPECT_EQ(video->packets, kFrames);
    // Less than the full 2 s is asked for, because the microphone's buffers do not start and end
    // exactly with the frames.
    EXPECT_GT(audio->end - audio->start, 1.5);
    // The tone reached the file (the level control may have moved it a little).
    EXPECT_NEAR(probe::DecodedLevels("microphone.mp4", 0.5, 1.5).left, 20 * std::log10(3000.0 / 32768), 4.0);
}

TEST(Microphone, ReleasingARecordingCompressorWhileTheMicrophoneFeedsItIsSafe) {
    SetEnv("LIBQCAP_TEST_MICROPHONE_WAV", WavFor(Signals()[0]));
    ASSERT_TRUE(AudioStart(1));
    // Five rounds, since a clash between the release and the microphone's delivery depends on
    // timing. Each round writes the same file again.
    for (int i = 0; i < 5; ++i) {
        ICaptureMpeg* c = CreateCompressor();
        ASSERT_EQ(c->StartCapture("released.mkv", COMPRESSOR_FORMAT_MKV, kWidth, kHeight, 0, true, true, 0, 0, 0, 0,
                                  false),
                  S_OK);
        PutFrame(c, YuvFrame(kWidth, kHeight, 0));
        // Long enough for about two 40 ms microphone buffers to arrive during the recording.
        Sleep(100);
        c->ReleaseCompressor();  // still recording: it is stopped first
    }
    AudioEnd();
    // The release alone has to finish the last file well enough for the demuxer to open it;
    // StopCapture is not called.
    const probe::FileInfo info = probe::ReadFile("released.mkv");
    EXPECT_TRUE(info.opened);
}

// ---- recordings ------------------------------------------------------------

struct FormatCase {
    // The extension need not match the container: record.flv holds QuickTime, because the format
    // index decides.
    const char* file;
    int index;
    bool lossless;
    const char* container;  // FFmpeg's demuxer name holds this
    AVCodecID video;
    AVCodecID audio;
    int audio_frame;  // samples per encoder frame; 0: the decoder does not return them all
};

// 2 s of sound are fed; the encoder gets every whole frame of it.
int64_t EncodedSamples(const FormatCase& c) { return kFrames * kBufferPairs / c.audio_frame * c.audio_frame; }

// FFmpeg's WMA decoder drops the start of the sound and its encoder the end:
// for WMV only the steps between sound and silence can be compared.
const FormatCase kFormats[] = {
    {"record.mpg", COMPRESSOR_FORMAT_MPG, false, "mpeg", AV_CODEC_ID_MPEG2VIDEO, AV_CODEC_ID_MP2, 1152},
    {"record.wmv", COMPRESSOR_FORMAT_WMV, false, "asf", AV_CODEC_ID_WMV2, AV_CODEC_ID_WMAV2, 0},
    {"record.mp4", COMPRESSOR_FORMAT_MP4, false, "mp4", AV_CODEC_ID_H264, AV_CODEC_ID_AAC, 1024},
    {"record.flv", COMPRESSOR_FORMAT_MOV, false, "mov", AV_CODEC_ID_MPEG4, AV_CODEC_ID_AAC, 1024},
    {"record.avi", COMPRESSOR_FORMAT_AVI, false, "avi", AV_CODEC_ID_MPEG2VIDEO, AV_CODEC_ID_PCM_S16LE, 1764},
    {"lossless.avi", COMPRESSOR_FORMAT_AVI, true, "avi", AV_CODEC_ID_FFV1, AV_CODEC_ID_PCM_S16LE, 1764},
    {"record.mkv", COMPRESSOR_FORMAT_MKV, false, "matroska", AV_CODEC_ID_H264, AV_CODEC_ID_AC3, 1536},
};

// The sound of frame i: a tone from frame 10 to frame 39, silence around it,
// so that the steps show where the sound sits against the picture.
constexpr int kToneFrom = 10;
// Exclusive: the last frame with tone is 39. The sound thus runs from 0.4 s to 1.6 s.
constexpr int kToneTo = 40;
std::vector<uint8_t> SoundOfFrame(int i) { return i >= kToneFrom && i < kToneTo ? ToneBuffer(i) : SilentBuffer(); }

// What each container writes when it is finalised.
void ExpectTrailer(const FormatCase& c) {
    // The checks below look for what a muxer writes on closing, so a recording that was cut off
    // would fail them. A byte search shows that the structure is there, not where it is.
    const std::vector<uint8_t> bytes = probe::Bytes(c.file);
    ASSERT_GT(bytes.size(), 4u);
    switch (c.index) {
        case COMPRESSOR_FORMAT_MPG:
            // A program stream's end is the flush of the packets the muxer
            // still holds: the frame count and the sound's end show it.
            break;
        case COMPRESSOR_FORMAT_WMV:  // simple index object
            EXPECT_TRUE(probe::Contains(bytes, {0x90, 0x08, 0x00, 0x33, 0xB1, 0xE5, 0xCF, 0x11, 0x89, 0xF4, 0x00,
                                                0xA0, 0xC9, 0x03, 0x49, 0xCB}));
            break;
        case COMPRESSOR_FORMAT_MP4:
        case COMPRESSOR_FORMAT_MOV: {
            const std::vector<std::string> atoms = probe::TopLevelAtoms(c.file);
            // MoveMoovToFront moves an index only when it is the last atom, so this is also the
            // precondition for the relocation step in the recording test.
            EXPECT_EQ(atoms.back(), "moov");  // the index, written last
            break;
        }
        case COMPRESSOR_FORMAT_AVI:
            EXPECT_TRUE(probe::Contains(bytes, {'i', 'd', 'x', '1'}));
            break;
        case COMPRESSOR_FORMAT_MKV:  // cues
            EXPECT_TRUE(probe::Contains(bytes, {0x1C, 0x53, 0xBB, 0x6B}));
            break;
    }
}

// Luma the encoder sees for frame i: the YUV frames carry it directly; the
// BGRA grey of lossless AVI is converted to limited-range luma first.
double ExpectedLuma(const FormatCase& c, int i) {
    const int grey = testmedia::FrameLuma(i);
    // Maps 0..255 onto 16..235: grey 0 becomes 16, 100 becomes 101.9 and 255 becomes 235.
    return c.lossless ? 16 + grey * 219.0 / 255 : grey;
}

void ExpectPlaysTheSame(const std::string& original, const std::string& relocated) {
    const probe::FileInfo a = probe::ReadFile(original), b = probe::ReadFile(relocated);
    // Fatal, because the loop uses one index for both lists.
    ASSERT_EQ(a.streams.size(), b.streams.size());
    for (size_t i = 0; i < a.streams.size(); ++i) {
        EXPECT_EQ(a.streams[i].packets, b.streams[i].packets);
        // Compared without tolerance: relocation changes chunk offsets and leaves timestamps
        // alone.
        EXPECT_DOUBLE_EQ(a.streams[i].end, b.streams[i].end);
    }
    // The encoded pictures are the same bytes in both files, so decoding must give equal values
    // and not just similar ones.
    EXPECT_EQ(probe::DecodedLuma(original, 32), probe::DecodedLuma(relocated, 32));
}

TEST(Recording, EveryFormatHoldsItsStreamsFramesAndSoundInStep) {
    for (const FormatCase& c : kFormats) {
        SCOPED_TRACE(c.file);
        std::remove(c.file);
        ICaptureMpeg* compressor = CreateCompressor();
        // The lossless flag goes in as the fifth argument. For AVI it selects FFV1 and makes the
        // encoder expect BGRA frames instead of YUV.
        ASSERT_EQ(compressor->StartCapture(c.file, c.index, kWidth, kHeight, c.lossless, true, true, 0, 0, 0, 0,
                                           false),
                  S_OK);
        EXPECT_FALSE(compressor->IsClosed());
        for (int i = 0; i < kFrames; ++i) {
            const std::vector<uint8_t> frame =
                c.lossless ? BgraFrame(kWidth, kHeight, testmedia::FrameLuma(i)) : YuvFrame(kWidth, kHeight, i);
            EXPECT_EQ(PutFrame(compressor, frame), S_OK);
            // Picture and sound are fed in step, one 40 ms buffer for each 40 ms frame, so the
            // encoder does not wait long for either.
            EXPECT_EQ(PutAudio(compressor, SoundOfFrame(i)), S_OK);  // through the microphone clean-up
        }
        EXPECT_EQ(compressor->StopCapture(), S_OK);
        // The recorder reports closed after the stop and before the release, so the stop itself
        // must finish the file.
        EXPECT_TRUE(compressor->IsClosed());
        compressor->ReleaseCompressor();

        const probe::FileInfo info = probe::ReadFile(c.file);
        ASSERT_TRUE(info.opened);
        EXPECT_NE(info.container.find(c.container), std::string::npos) << info.container;
        // Fatal, like the stream check below, because the pointers are dereferenced from there on.
        ASSERT_EQ(info.streams.size(), 2u);
        const probe::StreamInfo* video = info.Find(AVMEDIA_TYPE_VIDEO);
        const probe::StreamInfo* audio = info.Find(AVMEDIA_TYPE_AUDIO);
        ASSERT_TRUE(video && audio);
        EXPECT_EQ(video->codec, c.video);
        EXPECT_EQ(audio->codec, c.audio);
        EXPECT_EQ(video->packets, kFrames);
        EXPECT_EQ(video->width, kWidth);
        EXPECT_EQ(video->height, kHeight);
        EXPECT_EQ(audio->channels, 2);
        EXPECT_EQ(audio->sample_rate, kRate);
        EXPECT_NEAR(video->end - video->start, kFrames * 0.040, 0.0401);  // within one frame
        // Finds where the sound begins and ends in the decoded file, which shows the silence
        // before and after the tone survived.
        const probe::Span sound = probe::SoundSpan(c.file, 0.003);
        // Measured from the first picture and not from zero, since a container may start its clock
        // elsewhere. The tone should begin 0.4 s and end 1.6 s after it.
        EXPECT_NEAR(sound.first, video->start + kToneFrom * 0.040, 0.040);  // sound and picture in step
        EXPECT_NEAR(sound.last, video->start + kToneTo * 0.040, 0.040);
        // Every encoder was drained: all the sound that was encoded comes back.
        if (c.audio_frame) {
            // 50 x 1,764 = 88,200 pairs were fed. MP2 takes 1,152 at a time, so 76 whole frames or
            // 87,552 pairs must come back; for AAC it is 86 frames or 88,064. The condition also
            // keeps the zero of WMV out of the division.
            EXPECT_GE(probe::DecodedSamples(c.file), EncodedSamples(c));
        }

        const std::vector<double> luma = probe::DecodedLuma(c.file, 32);
        // Fatal, so that a short result does not get indexed past its end.
        ASSERT_EQ(luma.size(), 32u);
        for (int i = 0; i < 32; ++i) EXPECT_NEAR(luma[static_cast<size_t>(i)], ExpectedLuma(c, i), 3.0) << "frame " << i;
        const probe::Levels levels = probe::DecodedLevels(c.file, 0.6, 1.5);
        EXPECT_NEAR(levels.left, -20, 3.0);
        // The left channel is fed about twice as strong as the right, which is 6 dB. Swapped
        // channels would give -6.
        EXPECT_NEAR(levels.left - levels.right, 6, 1.0);  // channels in their places

        ExpectTrailer(c);
        // Only these two formats use the atom layout that has a moov to move.
        if (c.index == COMPRESSOR_FORMAT_MP4 || c.index == COMPRESSOR_FORMAT_MOV) {
            const std::string fast = std::string("fast ") + c.file;
            std::remove(fast.c_str());
            // 0 is also returned when nothing was moved, so the order of the atoms is checked
            // next.
            ASSERT_EQ(compressor::MoveMoovToFront(c.file, fast.c_str()), 0);
            const std::vector<std::string> atoms = probe::TopLevelAtoms(fast);
            // Makes sure of the two entries read below, with at least one more atom for the media
            // data.
            ASSERT_GE(atoms.size(), 3u);
            EXPECT_EQ(atoms[0], "ftyp");
            EXPECT_EQ(atoms[1], "moov");  // the index now comes before the media data
            ExpectPlaysTheSame(c.file, fast);
        }
    }
}

TEST(Recording, TheDefaultNamesAndTheLibrarysLog) {
    // The whole log is compared at the end, so lines from earlier tests must go.
    std::remove("log.txt");
    std::remove("OutPut.flv");
    ICaptureMpeg* c = CreateCompressor();
    ASSERT_EQ(c->StartCapture(nullptr, 0, kWidth, kHeight, 0, true, true, 0, 0, 0, 0, false), S_OK);
    EXPECT_TRUE(c->IsClosed());  // no path: nothing opened yet
    // With no file open the format can still be chosen. The null path stands for the default name,
    // OutPut.flv.
    c->SetParams(COMPRESSOR_FORMAT_MOV, nullptr);
    // This call opens the file, which StartCapture left undone for want of a path.
    ASSERT_EQ(c->Init(nullptr, kWidth, kHeight, true, true, 0), S_OK);
    EXPECT_EQ(c->Init(nullptr, kWidth, kHeight, true, true, 0), S_OK);  // already open: nothing done
    for (int i = 0; i < 10; ++i) {
        PutFrame(c, YuvFrame(kWidth, kHeight, i));
        PutAudio(c, ToneBuffer(i));
    }
    EXPECT_EQ(c->StopCapture(), S_OK);
    c->ReleaseCompressor();
    const probe::FileInfo info = probe::ReadFile("OutPut.flv");
    EXPECT_NE(info.container.find("mov"), std::string::npos);  // QuickTime whatever the name
    ASSERT_TRUE(info.Find(AVMEDIA_TYPE_VIDEO));
    EXPECT_EQ(info.Find(AVMEDIA_TYPE_VIDEO)->packets, 10);
    // An exact match, so the second Init must not have logged anything and the audio must close
    // before the video.
    EXPECT_EQ(ReadText("log.txt"),
              "create compressor succeed\r\ninit compressor succeed\r\nclose audio\r\nclose video\r\n");
}

TEST(Recording, BitrateZeroMeansThreeBitsAPixelAndAFrame) {
    ICaptureMpeg* c = CreateCompressor();
    std::remove("full hd.mpg");
    // The bitrate argument is 0 and audio is switched off.
    ASSERT_EQ(c->StartCapture("full hd.mpg", COMPRESSOR_FORMAT_MPG, 1920, 1080, 0, true, false, 0, 0, 0, 0, false),
              S_OK);
    for (int i = 0; i < 3; ++i) PutFrame(c, YuvFrame(1920, 1080, i));
    EXPECT_EQ(c->StopCapture(), S_OK);
    c->ReleaseCompressor();
    const probe::FileInfo info = probe::ReadFile("full hd.mpg");
    ASSERT_TRUE(info.Find(AVMEDIA_TYPE_VIDEO));
    // 1920 x 1080 x 3 = 6,220,800 bits per second, as the file itself declares it.
    EXPECT_EQ(info.Find(AVMEDIA_TYPE_VIDEO)->bit_rate, 6220800);
    EXPECT_EQ(info.Find(AVMEDIA_TYPE_VIDEO)->packets, 3);
    EXPECT_FALSE(info.Find(AVMEDIA_TYPE_AUDIO));  // audio disabled: no audio stream
}

TEST(Recording, WithoutHardwareEncodersMp4FallsBackToTheStandardH264Encoder) {
    std::remove("hardware.mp4");
    ICaptureMpeg* c = CreateCompressor();
    // The last argument asks for a hardware encoder; its absence must not fail the start.
    ASSERT_EQ(c->StartCapture("hardware.mp4", COMPRESSOR_FORMAT_MP4, kWidth, kHeight, 0, true, true, 0, 0, 0, 0, true),
              S_OK);
    for (int i = 0; i < 5; ++i) {
        PutFrame(c, YuvFrame(kWidth, kHeight, i));
        PutAudio(c, ToneBuffer(i));
    }
    EXPECT_EQ(c->StopCapture(), S_OK);
    c->ReleaseCompressor();
    const probe::FileInfo info = probe::ReadFile("hardware.mp4");
    ASSERT_TRUE(info.Find(AVMEDIA_TYPE_VIDEO));
    // The fallback has to keep the codec, not merely produce some playable video.
    EXPECT_EQ(info.Find(AVMEDIA_TYPE_VIDEO)->codec, AV_CODEC_ID_H264);
    EXPECT_EQ(info.Find(AVMEDIA_TYPE_VIDEO)->packets, 5);
}

TEST(Recording, AFrameWithANewPathStartsTheNextFileAfterTheSoundCaughtUp) {
    std::remove("first part.mpg");
    std::remove("second part.mp4");
    ICaptureMpeg* c = CreateCompressor();
    ASSERT_EQ(c->StartCapture("first part.mpg", COMPRESSOR_FORMAT_MPG, kWidth, kHeight, 0, true, true, 0, 0, 0, 0,
                              false),
              S_OK);
    for (int i = 0; i < 25; ++i) {
        PutFrame(c, YuvFrame(kWidth, kHeight, i));
        PutAudio(c, ToneBuffer(i));
    }
    const std::vector<uint8_t> first_of_next = YuvFrame(640, 360, 25);
    // This frame brings the settings of the next file with it: path, format and size. It is the
    // first picture of the new file and not the last of the old one.
    EXPECT_EQ(c->PutVideoFrame(first_of_next.data(), static_cast<int>(first_of_next.size()), "second part.mp4",
                               COMPRESSOR_FORMAT_MP4, 640, 360, 0, true, true, 0, 0, 1, 3),
              S_OK);
    // Sound put after the switching frame belongs to the second file, so frame 25 still gets its
    // own buffer.
    PutAudio(c, ToneBuffer(25));
    for (int i = 26; i < 50; ++i) {
        PutFrame(c, YuvFrame(640, 360, i));
        PutAudio(c, ToneBuffer(i));
    }
    EXPECT_EQ(c->StopCapture(), S_OK);
    c->ReleaseCompressor();

    const probe::FileInfo first = probe::ReadFile("first part.mpg");
    const probe::FileInfo second = probe::ReadFile("second part.mp4");
    ASSERT_TRUE(first.Find(AVMEDIA_TYPE_VIDEO) && first.Find(AVMEDIA_TYPE_AUDIO));
    ASSERT_TRUE(second.Find(AVMEDIA_TYPE_VIDEO) && second.Find(AVMEDIA_TYPE_AUDIO));
    EXPECT_EQ(first.Find(AVMEDIA_TYPE_VIDEO)->packets, 25);
    // The first file must not be closed before the sound for its last picture has been written.
    EXPECT_NEAR(probe::SoundSpan("first part.mpg", 0.003).last, first.Find(AVMEDIA_TYPE_VIDEO)->end, 0.040);
    const probe::StreamInfo& video = *second.Find(AVMEDIA_TYPE_VIDEO);
    // 25 packets in each file add up to the 50 frames put, so the switch neither lost nor repeated
    // one.
    EXPECT_EQ(video.packets, 25);
    EXPECT_EQ(video.width, 640);
    EXPECT_NEAR(video.start, 0.0, 0.001);  // the new file's clock starts afresh
    EXPECT_NEAR(video.end - video.start, 1.0, 0.0401);
    EXPECT_NEAR(probe::SoundSpan("second part.mp4", 0.003).first, video.start, 0.040);
    const std::vector<double> luma = probe::DecodedLuma("second part.mp4", 1);
    ASSERT_EQ(luma.size(), 1u);
    // The first picture of the second file must be frame 25 itself.
    EXPECT_NEAR(luma[0], testmedia::FrameLuma(25), 3.0);
}

// Shift of the first audio packet against the first video packet, in the
// audio stream's ticks, of an MPG recording.
int64_t AudioShiftTicks(const char* file) {
    ICaptureMpeg* c = CreateCompressor();
    EXPECT_EQ(c->StartCapture(file, COMPRESSOR_FORMAT_MPG, kWidth, kHeight, 0, true, true, 0, 0, 0, 0, false), S_OK);
    for (int i = 0; i < 25; ++i) {
        PutFrame(c, YuvFrame(kWidth, kHeight, i));
        PutAudio(c, ToneBuffer(i));
    }
    c->StopCapture();
    c->ReleaseCompressor();
    const probe::FileInfo info = probe::ReadFile(file);
    // A value no real shift can have, so a missing stream makes the comparison fail instead of
    // looking like no shift.
    if (!info.Find(AVMEDIA_TYPE_AUDIO) || !info.Find(AVMEDIA_TYPE_VIDEO)) return INT64_MIN;
    return info.Find(AVMEDIA_TYPE_AUDIO)->first_pts - info.Find(AVMEDIA_TYPE_VIDEO)->first_pts;  // both 1/90,000
}

TEST(Recording, DelayIniShiftsTheSoundByUnitsOf3600Ticks) {
    // Without the file, the first recording below has to create it.
    std::remove("delay.ini");
    // The containers and encoders have an offset of their own. Subtracting this baseline leaves
    // just what the setting adds.
    const int64_t plain = AudioShiftTicks("delay 0.mpg");
    EXPECT_EQ(ReadText("delay.ini"), "0");  // created with the current shift
    ASSERT_TRUE(WriteText("delay.ini", "5"));
    // The file is read anew for each recording. 3600 ticks of 1/90,000 s are 40 ms, so 5 units
    // delay the sound by 200 ms.
    EXPECT_EQ(AudioShiftTicks("delay 5.mpg") - plain, 5 * 3600);
    ASSERT_TRUE(WriteText("delay.ini", "-2"));
    // Two units early is 80 ms. The exact shift is thrown away here, because holding the start at
    // 0 may shorten it.
    const probe::FileInfo info = [] {
        AudioShiftTicks("delay -2.mpg");
        return probe::ReadFile("delay -2.mpg");
    }();
    ASSERT_TRUE(info.Find(AVMEDIA_TYPE_AUDIO));
    EXPECT_GE(info.Find(AVMEDIA_TYPE_AUDIO)->start, 0.0);  // pulled earlier, never below 0
    // The file outlives this test, and a shift left in it would move the sound of later
    // recordings.
    ASSERT_TRUE(WriteText("delay.ini", "0"));
}

// ---- bad input ---------------------------------------------------------------

TEST(BadInput, ClearResultsForMissingShortOrMisplacedData) {
    ICaptureMpeg* c = CreateCompressor();
    const std::vector<uint8_t> frame = YuvFrame(kWidth, kHeight, 0);
    // Data without a recording is accepted with S_OK and dropped; the packet count at the end
    // shows that this frame was not kept for later.
    EXPECT_EQ(PutFrame(c, frame), S_OK);  // before the recording: ignored
    EXPECT_EQ(PutAudio(c, ToneBuffer(0)), S_OK);
    // Stopping when nothing was started is no error either.
    EXPECT_EQ(c->StopCapture(), S_OK);

    std::remove("bad input.mkv");
    ASSERT_EQ(c->StartCapture("bad input.mkv", COMPRESSOR_FORMAT_MKV, kWidth, kHeight, 0, true, true, 0, 0, 0, 0,
                              false),
              S_OK);
    EXPECT_EQ(c->StartCapture("other.mkv", COMPRESSOR_FORMAT_MKV, kWidth, kHeight, 0, true, true, 0, 0, 0, 0, false),
              E_FAIL);  // one recording at a time
    EXPECT_EQ(c->PutVideoFrame(nullptr, static_cast<int>(frame.size()), nullptr, 0, 0, 0, 0, false, false, 0, 0, 0,
                               0),
              E_FAIL);
    EXPECT_EQ(c->PutVideoFrame(frame.data(), 0, nullptr, 0, 0, 0, 0, false, false, 0, 0, 0, 0), E_FAIL);
    // 76,800 bytes, while a 320 x 240 frame in 4:2:0 needs 115,200.
    EXPECT_EQ(c->PutVideoFrame(frame.data(), kWidth * kHeight, nullptr, 0, 0, 0, 0, false, false, 0, 0, 0, 0),
              E_FAIL);  // luma only: too short for the frame size
    EXPECT_EQ(c->PutVideoFrame(frame.data(), static_cast<int>(frame.size()), "next.mkv", 9, kWidth, kHeight, 0,
                               false, false, 0, 0, 0, 0),
              E_FAIL);  // no such format
    // A 1920 x 1080 frame needs 3,110,400 bytes. The size is checked against the new file's
    // dimensions, and the refused frame must not end the current recording.
    EXPECT_EQ(c->PutVideoFrame(frame.data(), static_cast<int>(frame.size()), "next.mkv", COMPRESSOR_FORMAT_MKV, 1920,
                               1080, 0, false, false, 0, 0, 0, 0),
              E_FAIL);  // too short for the new file's size
    EXPECT_EQ(c->PutAudioData(nullptr, 7056, nullptr, 0, 0, 0, 0, false, false, 0, 0, 0, 0), E_FAIL);
    // The temporary vector lives until the end of the full expression, so the pointer is valid
    // during the call. A negative length must be refused before it is used as a size.
    EXPECT_EQ(c->PutAudioData(ToneBuffer(0).data(), -1, nullptr, 0, 0, 0, 0, false, false, 0, 0, 0, 0), E_FAIL);
    // The recording goes on after all the refused calls.
    EXPECT_EQ(PutFrame(c, frame), S_OK);
    EXPECT_EQ(WriteAudioFrame(ToneBuffer(0).data(), 7056), -2);  // the audio ring is never active
    EXPECT_EQ(c->SetRingFlag(), S_OK);
    EXPECT_EQ(c->ResetAudioRing(), S_OK);
    EXPECT_EQ(c->ClearVideoThrottle(), S_OK);
    EXPECT_EQ(c->StopCapture(), S_OK);
    c->ReleaseCompressor();
    // One packet: the good frame. Neither the early frame nor a refused one reached the file.
    EXPECT_EQ(probe::ReadFile("bad input.mkv").Find(AVMEDIA_TYPE_VIDEO)->packets, 1);
}

TEST(BadInput, AFileOrEncoderThatCannotBeOpenedFailsTheStartWithALogLine) {
    // A plain file whose name is then used as a folder, so that opening a path below it must fail.
    ASSERT_TRUE(WriteText("not a folder", "x"));
    struct Case {
        const char* name;
        const char* path;
        int format;
        int width;
        int sample_rate;
        const char* logged;
    } cases[] = {
        {"missing folder", "no such folder\\a.mpg", COMPRESSOR_FORMAT_MPG, kWidth, 0, "cannot open"},
        {"a file as folder", "not a folder\\a.mkv", COMPRESSOR_FORMAT_MKV, kWidth, 0, "cannot open"},
        {"odd width for H.264", "odd.mp4", COMPRESSOR_FORMAT_MP4, kWidth + 1, 0, "cannot open the video encoder"},
        {"rate MP2 cannot encode", "rate.mpg", COMPRESSOR_FORMAT_MPG, kWidth, 12345, "cannot open the audio encoder"},
        {"no such format", nullptr, 7, kWidth, 0, "unknown output format"},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        std::remove("log.txt");
        ICaptureMpeg* c = CreateCompressor();
        // A null path marks the case that fails later: StartCapture succeeds without opening
        // anything, and the unknown format comes to light in Init.
        if (k.path) {
            EXPECT_EQ(c->StartCapture(k.path, k.format, k.width, kHeight, 0, true, true, 0, k.sample_rate, 0, 0,
                                      false),
                      E_FAIL);
        } else {
            ASSERT_EQ(c->StartCapture(nullptr, 0, k.width, kHeight, 0, true, true, 0, 0, 0, 0, false), S_OK);
            c->SetParams(k.format, nullptr);
            EXPECT_EQ(c->Init(nullptr, k.width, kHeight, true, true, 0), E_FAIL);
        }
        EXPECT_TRUE(c->IsClosed());
        // Two lines are expected, the general failure and the specific reason, and no line
        // claiming success.
        const std::string log = ReadText("log.txt");
        EXPECT_NE(log.find("init compressor failed"), std::string::npos) << log;
        EXPECT_NE(log.find(k.logged), std::string::npos) << log;
        EXPECT_EQ(log.find("init compressor succeed"), std::string::npos);
        // Stop and release must also work on a compressor whose start failed.
        c->StopCapture();
        c->ReleaseCompressor();
    }
    // In these two cases the path itself was fine and the encoder failed, so a file could have
    // been left over.
    EXPECT_FALSE(probe::ReadFile("odd.mp4").opened);  // nothing half-made left behind
    EXPECT_FALSE(probe::ReadFile("rate.mpg").opened);
}

TEST(BadInput, SoundBeyondEightySecondsAheadIsRefusedWithOrWithoutProcessing) {
    // Runs once with audio processing off and once with it on, since the limit must hold on both
    // paths.
    for (int processing = 0; processing < 2; ++processing) {
        SCOPED_TRACE(processing ? "processing on" : "processing off");
        ICaptureMpeg* c = CreateCompressor();
        c->SetAudioProcessing(processing);
        ASSERT_EQ(c->StartCapture("ahead.mkv", COMPRESSOR_FORMAT_MKV, kWidth, kHeight, 0, true, true, 0, 0, 0, 0,
                                  false),
                  S_OK);
        const std::vector<uint8_t> pcm = ToneBuffer(0);
        // Without video nothing is encoded: 2,000 buffers fill the 80 s buffer exactly.
        for (int i = 0; i < 2000; ++i) ASSERT_EQ(PutAudio(c, pcm), S_OK) << i;
        // 2,000 buffers of 40 ms are 80 s, or 14,112,000 bytes. Number 2,001 finds no room and is
        // refused instead of overwriting older sound.
        EXPECT_EQ(PutAudio(c, pcm), E_FAIL);
        c->StopCapture();
        c->ReleaseCompressor();
    }
}

TEST(BadInput, SetParamsWhileAFileIsOpenIsRefusedWithAMessage) {
    ICaptureMpeg* c = CreateCompressor();
    std::remove("open.mpg");
    ASSERT_EQ(c->StartCapture("open.mpg", COMPRESSOR_FORMAT_MPG, kWidth, kHeight, 0, true, false, 0, 0, 0, 0, false),
              S_OK);
    std::wstring shown;
    // SetParams shows a modal message box and does not return until it is answered, so a second
    // thread has to be waiting before the call.
    std::thread answer([&] {
        HWND box = nullptr;
        // Polls for the box by its title. If it never appears within the wait, the thread ends and
        // the empty text fails the comparison below.
        WaitFor([&] { return (box = FindWindowW(nullptr, L"Error")) != nullptr; });
        if (!box) return;
        // Visits the box's child windows one after another and returns when done. The callback
        // cannot capture, so the address of the string travels in the LPARAM.
        EnumChildWindows(
            box,
            [](HWND child, LPARAM text) {
                wchar_t buffer[256] = {};
                GetWindowTextW(child, buffer, 256);
                // The button is a child too; searching for the function's name picks out the
                // message.
                if (wcsstr(buffer, L"SetParams")) *reinterpret_cast<std::wstring*>(text) = buffer;
                return TRUE;
            },
            reinterpret_cast<LPARAM>(&shown));
        // Acts as a click on OK. Posted rather than sent, so this thread does not wait for the box
        // to handle it.
        PostMessageW(box, WM_COMMAND, IDOK, 0);
    });
    c->SetParams(COMPRESSOR_FORMAT_MKV, "elsewhere.mkv");
    // The other thread writes the string, so it may be read only after the join.
    answer.join();
    // The text tells the user to call SetParams before Init, and that the setting failed and the
    // defaults are used.
    EXPECT_EQ(shown, L"请在调用Init之前调用SetParams函数！\n参数设置失败，使用默认参数。");
    PutFrame(c, YuvFrame(kWidth, kHeight, 0));
    EXPECT_EQ(c->StopCapture(), S_OK);
    c->ReleaseCompressor();
    // The refused call changed neither path nor format: the frame put afterwards is in the first
    // file, and the second was never made.
    EXPECT_EQ(probe::ReadFile("open.mpg").Find(AVMEDIA_TYPE_VIDEO)->packets, 1);  // the recording kept its file
    EXPECT_FALSE(probe::ReadFile("elsewhere.mkv").opened);
}

}  // namespace
