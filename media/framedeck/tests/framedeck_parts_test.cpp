// Tests of the player's inner parts, linked from the library's objects.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <cstdarg>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

extern "C" {
#include <libavformat/avformat.h>
#include <libavutil/frame.h>
#include <libavutil/imgutils.h>
}

#include "adapter_scan.h"
#include "hw_decoding.h"
#include "media_fixture.h"
#include "audio_carry.h"
#include "clip_cutting.h"
#include "frame_delivery.h"
#include "hw_device_list.h"
#include "library_state.h"
#include "ndi_sources.h"
#include "pixel_formats.h"
#include "player_core.h"
#include "source_path.h"
#include "video_clock.h"

namespace vezevaruri {
namespace {

TEST(AudioCarry, HoldsALargeBlockAfterALargeLeftover) {
    // The worst case of the pull path: 176,399 bytes left over, then a
    // 192,000-byte block appended (more than a 352,800-byte buffer holds).
    std::vector<unsigned char> source(176399 + 192000);
    // i * 7 alone would repeat every 256 bytes; the slowly growing second term makes a shifted or
    // swapped block show up in the comparison.
    for (size_t i = 0; i < source.size(); ++i) source[i] = static_cast<unsigned char>(i * 7 + i / 251);
    AudioCarry carry;
    carry.Append(source.data(), 176399);
    carry.Append(source.data() + 176399, 192000);
    ASSERT_EQ(carry.size(), source.size());
    std::vector<unsigned char> out(source.size());
    // One byte more than the leftover is asked for, so this read crosses the seam between the two
    // blocks. The next asks for more than the 191,999 bytes that remain and must get just those.
    size_t got = carry.Take(out.data(), 176400);
    got += carry.Take(out.data() + got, out.size());
    EXPECT_EQ(got, source.size());
    EXPECT_EQ(out, source);
    EXPECT_EQ(carry.size(), 0u);
}

TEST(AudioCarry, KeepsOrderAcrossPartialTakes) {
    AudioCarry carry;
    const unsigned char first[] = {1, 2, 3, 4, 5};
    const unsigned char second[] = {6, 7, 8};
    carry.Append(first, 5);
    unsigned char out[8] = {};
    EXPECT_EQ(carry.Take(out, 3), 3u);
    carry.Append(second, 3);
    // Two bytes of the first block and three of the second are left, so a request for 10 yields 5,
    // exactly the room left in out.
    EXPECT_EQ(carry.Take(out + 3, 10), 5u);
    const unsigned char expected[] = {1, 2, 3, 4, 5, 6, 7, 8};
    EXPECT_EQ(std::memcmp(out, expected, 8), 0);
}

TEST(VideoClock, StaysFiniteWithoutADecoderTimeBase) {
    VideoClock clock;
    // Frames without timestamps are predicted from the clock; a decoder time
    // base of 0 used to make the clock NaN.
    double t = 0;
    // Each call falls back to 0.04 s: the returned times run 0, 0.04, 0.08, 0.12, 0.16 and the
    // clock ends at 0.2.
    for (int i = 0; i < 5; ++i) t = clock.Synchronise(false, 0, 0.0, 0);
    EXPECT_TRUE(std::isfinite(t));
    EXPECT_TRUE(std::isfinite(clock.clock()));
    EXPECT_NEAR(clock.clock(), 5 * 0.04, 1e-9);
}

TEST(VideoClock, FollowsTimestampsAndRepeatedFields) {
    VideoClock clock;
    EXPECT_DOUBLE_EQ(clock.Synchronise(true, 2.0, 0.04, 0), 2.0);
    EXPECT_NEAR(clock.clock(), 2.04, 1e-12);
    // Without a timestamp the predicted 2.04 is returned. The one repeated field adds half a
    // frame, so the clock moves on by 0.06 to 2.10.
    EXPECT_NEAR(clock.Synchronise(false, 0, 0.04, 1), 2.04, 1e-12);
    EXPECT_NEAR(clock.clock(), 2.04 + 0.04 + 0.02, 1e-12);
}

TEST(VideoClock, DelayFollowsTheAudioClock) {
    VideoClock clock;
    clock.Reset(1.0);
    EXPECT_DOUBLE_EQ(clock.Delay(1.0, false, 0, true), 0.0);  // no step: last delay (0 after reset)
    // Each call below is 0.04 after the one before, because Delay measures from the timestamp it
    // was last given.
    EXPECT_NEAR(clock.Delay(1.04, false, 0, true), 0.04, 1e-12);
    // The step of 0.04 plus the lag of 1.08 - 1.10 = -0.02 leaves 0.02.
    EXPECT_NEAR(clock.Delay(1.08, true, 1.10, true), 0.02, 1e-12);  // audio ahead: shorter
    EXPECT_NEAR(clock.Delay(1.12, true, 1.00, false), 0.04, 1e-12);  // other speeds: no correction
    // 0.04 + (1.16 - 2.00) would be -0.80, which is raised to 0.
    EXPECT_DOUBLE_EQ(clock.Delay(1.16, true, 2.00, true), 0.0);     // never negative
}

TEST(VideoClock, PacedWaitIsCappedAt40MsOverSpeed) {
    EXPECT_EQ(PacedWaitMs(30, 1.0f), 30);
    EXPECT_EQ(PacedWaitMs(100, 1.0f), 40);
    // At half speed 60 ms becomes 120, above the cap of 40 / 0.5 = 80. At double speed, in the
    // next line, 40 ms becomes 20, which is also the cap there.
    EXPECT_EQ(PacedWaitMs(60, 0.5f), 80);
    EXPECT_EQ(PacedWaitMs(40, 2.0f), 20);
}

TEST(ClipCutting, WritesTimesAsHoursMinutesSeconds) {
    // Hours, minutes and seconds are written without leading zeros, while milliseconds always take
    // three digits: 1005 ms ends in .005.
    EXPECT_EQ(ClipTime(1005), "0:0:1.005");
    EXPECT_EQ(ClipTime(62500), "0:1:2.500");
    EXPECT_EQ(ClipTime(3723004), "1:2:3.004");
}

TEST(ClipCutting, QuotesArgumentsSoTheyReadBackUnchanged) {
    // The expected texts follow the Windows rules for splitting a command line. Backslashes count
    // as plain characters unless a quote follows, so those before an inner quote or the closing
    // one are doubled. An empty argument needs its quotes or it would vanish.
    struct Case {
        const char* argument;
        const char* quoted;
    } cases[] = {
        {"copy", "copy"},
        {"", "\"\""},
        {"C:\\my clips\\a.mp4", "\"C:\\my clips\\a.mp4\""},
        {"a\" -f null \"b", "\"a\\\" -f null \\\"b\""},
        {"dir with space\\", "\"dir with space\\\\\""},
        {"x\\\"y", "\"x\\\\\\\"y\""},
    };
    for (const Case& c : cases) EXPECT_EQ(QuoteArgument(c.argument), c.quoted) << c.argument;
}

TEST(ClipCutting, BuildsTheCommandLine) {
    // The output name begins with a dash, which ffmpeg would read as an option; the file: prefix
    // prevents that. The input name needs quotes only for its space.
    const auto args = ClipArguments("in put.mpg", "-out.mp4", 1005, 62500);
    EXPECT_EQ(ClipCommandLine(args),
              "ffmpeg -ss 0:0:1.005 -to 0:1:2.500 -accurate_seek -i \"in put.mpg\" -vcodec copy "
              "-acodec copy file:-out.mp4 -y");
    // A command line that gets too long comes back empty instead of cut short.
    EXPECT_EQ(ClipCommandLine(ClipArguments(std::string(1100, 'a'), "b.mp4", 0, 1)), "");
}

TEST(SourcePath, ClassifiesPrefixesAndExtensions) {
    EXPECT_EQ(ClassifySource("encrypt:D:\\a.tgb", true).open_name, "crypto:D:\\a.tgb");
    EXPECT_EQ(ClassifySource("encrypt:D:\\a.tgb", true).kind, SourceKind::kEncrypted);
    // Prefixes count only in their exact case and at the very start of the path; otherwise the
    // path is plain media.
    EXPECT_EQ(ClassifySource("ENCRYPT:a.tgb", true).kind, SourceKind::kMedia);
    EXPECT_EQ(ClassifySource("x/encrypt:a.tgb", true).kind, SourceKind::kMedia);
    EXPECT_EQ(ClassifySource("NDI:Cam 1", true).kind, SourceKind::kNetwork);
    EXPECT_EQ(ClassifySource("NDI:Cam 1", true).open_name, "Cam 1");
    // With network sources switched off the same text is taken for an ordinary path.
    EXPECT_EQ(ClassifySource("NDI:Cam 1", false).kind, SourceKind::kMedia);

    EXPECT_TRUE(IsStillPicture("a.JPG"));
    EXPECT_TRUE(IsStillPicture("c:\\x.y\\p.jpeg"));
    // The dot belongs to a folder, so the last component has no extension.
    EXPECT_FALSE(IsStillPicture("c:\\x.png\\clip"));
    EXPECT_FALSE(IsStillPicture("clip.mp4"));

    EXPECT_TRUE(IsAudioOnly("song.MP3"));
    // The name as opened, with its crypto: prefix, still ends in the extension, so encrypted music
    // is recognised too.
    EXPECT_TRUE(IsAudioOnly("crypto:a.flac"));
    EXPECT_FALSE(IsAudioOnly("clip.mp4"));
    // Part of a listed extension is not enough.
    EXPECT_FALSE(IsAudioOnly("a.mp"));
    EXPECT_FALSE(IsAudioOnly("noextension"));
}

TEST(PixelFormats, MapsTheOldNumbersByName) {
    EXPECT_EQ(PixelFormatOf(0), AV_PIX_FMT_YUV420P);
    EXPECT_EQ(PixelFormatOf(1), AV_PIX_FMT_YUYV422);
    EXPECT_EQ(PixelFormatOf(3), AV_PIX_FMT_BGR24);
    EXPECT_EQ(PixelFormatOf(17), AV_PIX_FMT_BGR8);
    EXPECT_EQ(PixelFormatOf(27), AV_PIX_FMT_ABGR);
    EXPECT_EQ(PixelFormatOf(28), AV_PIX_FMT_BGRA);
    EXPECT_EQ(PixelFormatOf(30), AV_PIX_FMT_GRAY16LE);
    // An unknown number must give AV_PIX_FMT_NONE, which StartLocked relies on to refuse the
    // start.
    EXPECT_EQ(PixelFormatOf(999), AV_PIX_FMT_NONE);
    // YUYV is packed into one plane, while YUV420P has three.
    EXPECT_TRUE(IsDeliveredAsOnePlane(1));
    EXPECT_FALSE(IsDeliveredAsOnePlane(0));
}

TEST(FrameDelivery, PacksPlanarPicturesWithoutGaps) {
    AVFrame* picture = av_frame_alloc();
    picture->format = AV_PIX_FMT_YUV420P;
    picture->width = 6;
    picture->height = 4;
    ASSERT_GE(av_frame_get_buffer(picture, 32), 0);  // rows padded to 32 bytes
    // Each sample tells its place as plane * 50 + row * 10 + column, at most 112 here, so the
    // padding value 0xEE (238) cannot be mistaken for picture data.
    for (int p = 0; p < 3; ++p)
        for (int y = 0; y < (p ? 2 : 4); ++y)
            for (int x = 0; x < 32; ++x)
                picture->data[p][y * picture->linesize[p] + x] = x < (p ? 3 : 6) ? uint8_t(p * 50 + y * 10 + x) : 0xEE;
    // The player allocates tight pictures; a padded one shows the packing.
    FrameDelivery delivery;
    delivery.Configure(0, 6, 4);
    std::vector<BYTE> out(64, 0);
    long length = 0;
    // With a buffer and no callback the picture is copied straight out; the player's preview uses
    // the opposite combination.
    delivery.Deliver(picture, out.data(), &length, nullptr, 0, nullptr);
    // 24 luma bytes and two chroma planes of 3 x 2 bytes make 36, so U starts at 24 and V at 30.
    EXPECT_EQ(length, 6 * 4 + 2 * 3 * 2);
    EXPECT_EQ(out[5], 5);
    EXPECT_EQ(out[6], 10);           // next row follows at once
    EXPECT_EQ(out[24], 50);          // U plane after 24 luma bytes
    EXPECT_EQ(out[24 + 3], 60);
    EXPECT_EQ(out[30], 100);         // V plane
    EXPECT_EQ(std::count(out.begin(), out.begin() + length, 0xEE), 0);
    av_frame_free(&picture);
}

TEST(NetworkSources, ListIsBoundedByTheBuffer) {
    std::vector<NetworkSource> sources = {{"Cam A", "a"}, {"Cam B", "b"}};
    char buffer[NDI_SOURCES_BUFFER_SIZE];
    // Filling the buffer with text first shows whether the function clears it: the list itself
    // takes 12 bytes, so byte 20 would otherwise still be an x.
    std::memset(buffer, 'x', sizeof buffer);
    buffer[sizeof buffer - 1] = '\0';
    EXPECT_EQ(FormatSourceList(sources, buffer, sizeof buffer), 2);
    EXPECT_STREQ(buffer, "Cam A,Cam B,");
    EXPECT_EQ(buffer[20], '\0');  // the old text is cleared

    // Names that do not fit are left out; the text stays terminated.
    std::vector<NetworkSource> many(400, NetworkSource{"Studio camera", "u"});
    const int count = FormatSourceList(many, buffer, sizeof buffer);
    // "Studio camera" and its comma take 14 bytes, and one byte of the buffer is kept for the
    // terminator. Only whole names may be counted.
    EXPECT_EQ(count, (NDI_SOURCES_BUFFER_SIZE - 1) / 14);
    EXPECT_EQ(std::strlen(buffer), size_t(count) * 14);

    EXPECT_EQ(FormatSourceList({}, buffer, sizeof buffer), 0);
    EXPECT_STREQ(buffer, "");
}

TEST(AdapterScan, FindsNvidiaInAnyAdapter) {
    EXPECT_FALSE(AnyNvidiaAdapter({}));
    // The match is case-sensitive, so the lowercase name does not count.
    EXPECT_FALSE(AnyNvidiaAdapter({L"Intel(R) UHD Graphics", L"nvidia lowercase"}));
    EXPECT_TRUE(AnyNvidiaAdapter({L"Microsoft Basic Render Driver", L"NVIDIA GeForce RTX 3060"}));
    // Narrowed by the low byte of each character: U+014E ('N' + 0x100) still reads as 'N'.
    EXPECT_TRUE(AnyNvidiaAdapter({std::wstring(L"\u014EVIDIA")}));
}

TEST(HwDeviceList, FailedCreationsLeaveTheListUnchanged) {
    HwDeviceList& list = HwDeviceList::Shared();
    // The list is shared within the process, so devices left by an earlier test have to go before
    // entries are counted.
    list.FreeAll();
    EXPECT_NE(list.CreateFromDescription("nosuchtype"), 0);
    // This description begins with a known type, yet its failure must not leave an entry behind
    // either.
    EXPECT_NE(list.CreateFromDescription("dxva2=x@missing"), 0);
    EXPECT_EQ(list.Count(), 0);
    EXPECT_EQ(list.RefByName("missing"), nullptr);
}

TEST(HwDeviceList, NamesDevicesAndStaysConsistentUnderConcurrentPlayers) {
    HwDeviceList& list = HwDeviceList::Shared();
    list.FreeAll();
    std::string name;
    int error = 0;
    AVBufferRef* device = list.CreateDefault(AV_HWDEVICE_TYPE_DXVA2, &name, &error);
    // A machine without DXVA2 says nothing about the list, so the test is skipped there rather
    // than failed.
    if (!device) GTEST_SKIP() << "no DXVA2 device here (" << error << ")";
    // The name is the type followed by a number from 0 up: "dxva2" and "0", then "dxva2" and "1".
    EXPECT_EQ(name, "dxva20");
    AVBufferRef* again = list.CreateDefault(AV_HWDEVICE_TYPE_DXVA2, &name, &error);
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(name, "dxva21");
    EXPECT_EQ(list.RefByType(AV_HWDEVICE_TYPE_DXVA2), nullptr);  // two of the type: none chosen
    // These are the caller's own references; the list keeps its own until FreeAll, so both have to
    // be released.
    av_buffer_unref(&again);
    av_buffer_unref(&device);
    list.FreeAll();

    // Players start and stop on their own threads: creating, finding and
    // emptying the list at once must not corrupt it.
    std::vector<std::thread> players;
    // Four threads run ten rounds each. A round finds or creates a device and drops its reference,
    // and rounds 4 and 9 also empty the list while the others may be using it.
    for (int t = 0; t < 4; ++t) {
        players.emplace_back([&list] {
            for (int i = 0; i < 10; ++i) {
                AVBufferRef* d = list.RefByType(AV_HWDEVICE_TYPE_DXVA2);
                // No device is returned when the list is empty and also when two threads have just
                // created one each, so both cases lead to a new one.
                if (!d) d = list.CreateDefault(AV_HWDEVICE_TYPE_DXVA2, nullptr, nullptr);
                av_buffer_unref(&d);
                if (i % 5 == 4) list.FreeAll();
            }
        });
    }
    for (std::thread& t : players) t.join();
    list.FreeAll();
    EXPECT_EQ(list.Count(), 0);
    device = list.CreateDefault(AV_HWDEVICE_TYPE_DXVA2, &name, &error);
    // Numbering starts at 0 again once the list is empty, whatever the threads created before.
    EXPECT_EQ(name, "dxva20");
    av_buffer_unref(&device);
    list.FreeAll();
}

// FFmpeg may log from its decoding threads, so the collected text needs a lock.
std::mutex g_log_lock;
std::string g_log;

void KeepLog(void*, int level, const char* format, va_list args) {
    // Higher levels are more verbose in FFmpeg, so this keeps information messages, warnings and
    // errors and drops the rest.
    if (level > AV_LOG_INFO) return;
    char line[1024];
    vsnprintf(line, sizeof line, format, args);
    std::lock_guard<std::mutex> guard(g_log_lock);
    g_log += line;
}

// Decodes a whole clip through the automatic hardware path; the luma of
// each frame's first pixel, and what the path logged.
std::vector<int> DecodeThroughHardwarePath(const char* path, std::string* log) {
    {
        std::lock_guard<std::mutex> guard(g_log_lock);
        g_log.clear();
    }
    // The log callback applies to the whole process, which is why the default one is put back
    // after decoding.
    av_log_set_callback(&KeepLog);
    std::vector<int> lumas;
    AVFormatContext* input = nullptr;
    if (avformat_open_input(&input, path, nullptr, nullptr) < 0) return lumas;
    avformat_find_stream_info(input, nullptr);
    AVStream* stream = input->streams[0];
    const AVCodec* decoder = avcodec_find_decoder(stream->codecpar->codec_id);
    AVCodecContext* context = avcodec_alloc_context3(decoder);
    avcodec_parameters_to_context(context, stream->codecpar);
    {
        // The inner block ends the HwDecoding object before the context it was given is freed.
        HwDecoding hw(stream, context, decoder);
        std::string error;
        // This opens the decoder as well; there is no avcodec_open2 call here.
        EXPECT_EQ(hw.SetUpDecoder(&error), 0) << error;
        AVPacket* packet = av_packet_alloc();
        AVFrame* frame = av_frame_alloc();
        // One packet may yield no frame or several, so everything ready is taken after each
        // packet. Retrieve has to bring the pixels into ordinary memory before data[0] is read.
        auto drain = [&] {
            while (avcodec_receive_frame(context, frame) >= 0) {
                if (hw.Retrieve(frame) == 0) {
                    EXPECT_FALSE(HwDecoding::IsHardwareFrame(frame));
                    lumas.push_back(frame->data[0][0]);
                }
                av_frame_unref(frame);
            }
        };
        while (av_read_frame(input, packet) >= 0) {
            avcodec_send_packet(context, packet);
            av_packet_unref(packet);
            drain();
        }
        // The null packet makes the decoder give out the frames it still holds back; without it
        // the last ones of the clip would be missing from the count.
        avcodec_send_packet(context, nullptr);
        drain();
        av_packet_free(&packet);
        av_frame_free(&frame);
    }
    avcodec_free_context(&context);
    avformat_close_input(&input);
    av_log_set_callback(&av_log_default_callback);
    std::lock_guard<std::mutex> guard(g_log_lock);
    *log = g_log;
    return lumas;
}

TEST(HwDecoding, DecodesEveryFrameOnANewDefaultDeviceOrInSoftware) {
    testmedia::ClipRecipe clip;
    clip.video_codec = "libx264";
    std::string error;
    ASSERT_TRUE(testmedia::WriteClip("hw.mp4", clip, &error)) << error;
    HwDeviceList::Shared().FreeAll();
    // The second pass shows that a start after FreeAll works just like the first, with a new
    // device or in software.
    for (int start = 0; start < 2; ++start) {
        std::string log;
        const std::vector<int> lumas = DecodeThroughHardwarePath("hw.mp4", &log);
        ASSERT_EQ(lumas.size(), 25u);
        // Encoding is lossy, so the luma may be off by 2. Comparing by index also catches frames
        // that are lost, doubled or out of order.
        for (int i = 0; i < 25; ++i) EXPECT_NEAR(lumas[size_t(i)], testmedia::FrameLuma(i), 2) << i;
        // The route taken depends on the machine, and the log is what tells which it was; one of
        // the two messages has to be there.
        const bool newDevice = log.find("Using auto hwaccel type dxva2 with new default device.") != std::string::npos;
        const bool software = log.find("Auto hwaccel disabled: no device found.") != std::string::npos;
        EXPECT_TRUE(newDevice || software) << log;
        if (newDevice) {
            EXPECT_EQ(HwDeviceList::Shared().Count(), 1);
            // A second decoder finds the existing device instead.
            std::string again;
            DecodeThroughHardwarePath("hw.mp4", &again);
            EXPECT_NE(again.find("Using auto hwaccel type dxva2 with existing device dxva20."), std::string::npos)
                << again;
        }
        HwDeviceList::Shared().FreeAll();  // as each stop does
    }
}


// Answers the adapter scan as given for as long as it lives, then puts the
// process's own answer back.
class AdapterAnswer {
public:
    explicit AdapterAnswer(bool nvidia) {
        NvidiaAdapter();  // the scan of a prepared library has ended
        // The scan's flags are saved and replaced under one lock, so no other thread sees a
        // mixture of the two answers.
        std::lock_guard<std::mutex> guard(Library().scan_lock);
        saved_ = Library();
        // The scan is marked as finished along with its answer, so that the value set here is
        // taken as the result.
        Library().scan_started = Library().scanned = true;
        Library().nvidia = nvidia;
    }
    ~AdapterAnswer() {
        std::lock_guard<std::mutex> guard(Library().scan_lock);
        Library().scan_started = saved_.scan_started;
        Library().scanned = saved_.scanned;
        Library().nvidia = saved_.nvidia;
    }

private:
    // Only the three flags are kept, since the library state as a whole holds a mutex and cannot
    // be copied.
    struct {
        bool scan_started, scanned, nvidia;
        void operator=(const LibraryState& state) {
            scan_started = state.scan_started;
            scanned = state.scanned;
            nvidia = state.nvidia;
        }
    } saved_;
};

long g_preview_length = 0;

// Keeps the byte count of the last video picture, which stays 0 if no preview arrives.
int CountPreview(int, FRAME_TYPE type, BYTE*, long length, void*) {
    if (type == FRAME_TYPE_VIDEO) g_preview_length = length;
    return 0;
}

// Without an NVIDIA adapter a still goes to a decoder that works on several
// frames at once; with one, to a decoder on a single thread.
TEST(PreviewFrame, ComesForAStillOnEitherDecoderRoute) {
    testmedia::ClipRecipe still;
    still.video_codec = "png";
    still.frames = 1;
    std::string error;
    ASSERT_TRUE(testmedia::WriteClip("preview-still.png", still, &error)) << error;
    // Each answer sends OpenDecoders down another branch, and the preview must come out of both.
    for (const bool nvidia : {false, true}) {
        // Declared before the player, so the answer is in place for Start and outlives the player
        // in each round.
        AdapterAnswer answer(nvidia);
        PlayerCore player;
        // Without a callback for the next source no playlist thread is started.
        player.RegisterCallbacks(nullptr, &CountPreview, nullptr);
        g_preview_length = 0;
        StartRequest request;
        request.path = "preview-still.png";
        request.format = VIDEO_FMT_BGR24;
        EXPECT_EQ(player.Start(request), 0) << nvidia;
        // BGR24 takes three bytes per pixel and the rows have no gaps. The spare bytes that each
        // pool buffer has after the picture must not be counted in the delivered length.
        EXPECT_EQ(g_preview_length, long(still.width) * still.height * 3) << nvidia;
        player.StopEditor();
    }
}

}  // namespace
}  // namespace vezevaruri
