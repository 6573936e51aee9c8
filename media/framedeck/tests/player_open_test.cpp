// Opening sources: information, every kind of path, and the failures.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <fstream>

#include "framedeck/DEruzir.h"
#include "player_fixture.h"

using vezevaruri::DEruzir;
using vezevaruri::FILE_INFO;

namespace playertest {
namespace {

// Starts with no window, no target rectangle and audio device -1, so the tests here see the
// pictures only through registered callbacks. With both frame limits at -1 the whole source plays,
// and a width and height of 0 keep the source's own size.
int StartSilent(DEruzir& player, const char* path, bool play = true, int w = 0, int h = 0,
                VIDEO_FMT format = VIDEO_FMT_YUYV422, long startFrame = -1, long endFrame = -1) {
    return player.start_editor(7, path, play, nullptr, nullptr, -1, startFrame, endFrame, FRAME_TYPE_VIDEO, w, h,
                               format, false);
}

// The test main has already prepared the library and got 0 for it, so a further call answers 1.
TEST(Library, PreparesOnceAndAnswersDeviceQueries) {
    EXPECT_EQ(DEruzir::prepare_all(), 1);
    EXPECT_EQ(DEruzir::init_get_ndi_sources(), 0);
    EXPECT_EQ(DEruzir::get_audio_device_count(), -1);
    EXPECT_EQ(DEruzir::get_default_audio_input_device(), -1);
    // An index without a device, 0 as well as a negative one, gives an empty string and not null.
    EXPECT_STREQ(DEruzir::get_audio_device_info(0), "");
    EXPECT_STREQ(DEruzir::get_audio_device_info(-5), "");
    EXPECT_GE(DEruzir::get_default_audio_output_device(), 0);  // the null sound device
}

// The expected values follow from the fixture's media: 25 frames at 25 fps last 1000 ms, 100
// frames last 4000 ms. The encrypted path must report the same figures as the plain clip.
TEST(FileInfo, ReportsWhatTheMediaHold) {
    struct Case {
        const char* path;
        int duration_ms;
        int frames;
        float rate;
        int width, height;
    } cases[] = {
        {Media::kClip, 1000, 25, 25.0f, 320, 240},
        {Media::kLongClip, 4000, 100, 25.0f, 320, 240},
        {Media::kAvClip, 2000, 50, 25.0f, 320, 240},
        {Media::kTone, 1000, 0, 0.0f, 0, 0},  // audio only: the duration alone
        {"encrypt:clip.tgb", 1000, 25, 25.0f, 320, 240},
    };
    for (const Case& c : cases) {
        FILE_INFO info;
        // The pattern makes a field that the call leaves unwritten visible: a forgotten width
        // would read 0x5A5A5A5A and not 320, and reserved would not be 0.
        std::memset(&info, 0x5A, sizeof info);
        ASSERT_EQ(DEruzir::get_file_info(c.path, &info), 0) << c.path;
        // The duration comes from the container, so it may differ a little; 60 ms is one and a
        // half frames at 25 fps.
        EXPECT_NEAR(info.duration_ms, c.duration_ms, 60) << c.path;
        EXPECT_EQ(info.total_video_frames, c.frames) << c.path;
        EXPECT_EQ(info.reserved, 0);
        EXPECT_FLOAT_EQ(info.frame_rate, c.rate) << c.path;
        EXPECT_EQ(info.width, c.width) << c.path;
        EXPECT_EQ(info.height, c.height) << c.path;
    }
    EXPECT_EQ(DEruzir::get_file_total_video_frames(Media::kClip), 25);
    EXPECT_FLOAT_EQ(DEruzir::get_file_frame_rate(Media::kClip), 25.0f);
    EXPECT_NEAR(DEruzir::get_file_duration(Media::kClip), 1000, 60);
}

TEST(FileInfo, FailsCleanlyOnWhatIsNotReadableMedia) {
    FILE_INFO info;
    std::memset(&info, 0x5A, sizeof info);
    // A null path is refused before the struct is written, while a path that merely cannot be
    // opened zeroes it. Callers can see either state after -1.
    EXPECT_EQ(DEruzir::get_file_info(nullptr, &info), -1);
    EXPECT_EQ(info.width, 0x5A5A5A5A);  // untouched
    for (const char* path : {"missing.avi", Media::kNotMedia, Media::kCutHeader, "NDI:Cam"}) {
        EXPECT_EQ(DEruzir::get_file_info(path, &info), -1) << path;
        EXPECT_EQ(info.width, 0) << path;  // zeroed
        EXPECT_EQ(DEruzir::get_file_duration(path), -1) << path;
        EXPECT_EQ(DEruzir::get_file_total_video_frames(path), -1) << path;
        EXPECT_EQ(DEruzir::get_file_frame_rate(path), -1.0f) << path;
    }
}

TEST(Start, RefusesWhatCannotPlay) {
    DEruzir player;
    Recorder recorder;
    recorder.Register(player);
    for (const char* path : {"", "missing.avi", Media::kNotMedia, Media::kCutHeader}) {
        EXPECT_EQ(StartSilent(player, path), -1) << path;
        // A failed start must leave nothing open: stop_editor answers -1 because there is nothing
        // to stop, and the same object can try the next path.
        EXPECT_EQ(player.stop_editor(), -1) << path;  // left stopped
    }
    EXPECT_EQ(player.start_editor(1, nullptr, true, nullptr, nullptr, -1, -1, -1, FRAME_TYPE_VIDEO, 0, 0,
                                  VIDEO_FMT_YUYV422, false), -1);
    // Start frame 5 lies after end frame 3, so the range is empty and the start fails although the
    // clip itself is readable.
    EXPECT_EQ(StartSilent(player, Media::kClip, true, 0, 0, VIDEO_FMT_YUYV422, 5, 3), -1);
    // The one recorder saw all the refused starts, so a count of 0 shows that none of them got as
    // far as a preview frame.
    EXPECT_EQ(recorder.video, 0);
}

TEST(Start, AcceptsAStillPictureWithItsPreviewFrame) {
    DEruzir player;
    Recorder recorder;
    recorder.Register(player);
    ASSERT_EQ(StartSilent(player, Media::kStill, true, 0, 0, VIDEO_FMT_BGR24), 0);
    // No wait is needed here, because the preview frame is delivered before start_editor returns.
    EXPECT_GE(recorder.video, 1);  // the preview frame came during the start
    // BGR24 takes three bytes a pixel with no padding between rows: 320 * 240 * 3 = 230400 bytes.
    EXPECT_EQ(recorder.Lengths().at(0), long(Media::kWidth) * Media::kHeight * 3);
    // The start asked for 0 by 0, and the getters answer with the size that was really chosen, the
    // picture's own.
    EXPECT_EQ(player.get_editor_out_width(), Media::kWidth);
    EXPECT_EQ(player.get_editor_out_height(), Media::kHeight);
    EXPECT_EQ(player.stop_editor(), 0);
}

TEST(Start, RemembersWhatItWasGiven) {
    DEruzir player;
    EXPECT_EQ(player.get_frame_position(FRAME_TYPE_VIDEO), -1);
    EXPECT_EQ(player.get_current_audio_output_device(), -1);
    RECT rect = {10, 20, 110, 220};
    // The clip must have an audio stream here, since device 3 is reported as in use only when
    // there is sound to play.
    ASSERT_EQ(player.start_editor(42, Media::kAvClip, true, nullptr, &rect, 3, -1, -1, FRAME_TYPE_VIDEO, 160, 120,
                                  VIDEO_FMT_BGR24, false), 0);
    EXPECT_EQ(player.get_editor_id(), 42);
    EXPECT_EQ(player.get_editor_need_play(), 1);
    EXPECT_EQ(player.get_editor_wnd_target(), nullptr);
    EXPECT_EQ(player.get_editor_target_rect()->bottom, 220);
    EXPECT_EQ(player.get_editor_out_width(), 160);
    EXPECT_EQ(player.get_editor_out_height(), 120);
    EXPECT_EQ(player.get_current_audio_output_device(), 3);
    player.set_volume(40);
    EXPECT_EQ(player.get_volume(), 40);
    // A negative speed is not taken over: the getter still gives 1.0, while 2.0 is accepted.
    player.set_playback_speed(-1.0f);
    EXPECT_FLOAT_EQ(player.get_playback_speed(), 1.0f);
    player.set_playback_speed(2.0f);
    EXPECT_FLOAT_EQ(player.get_playback_speed(), 2.0f);
    EXPECT_EQ(player.stop_editor(), 0);
    // The getter answers for the running output, so it gives 0 once the player has stopped. The 40
    // set before is not lost and shows again after the next start.
    EXPECT_EQ(player.get_volume(), 0);  // no playback output now
    EXPECT_EQ(player.stop_editor(), -1);

    // Without an audio stream the device in use is -1.
    ASSERT_EQ(player.start_editor(42, Media::kClip, true, nullptr, nullptr, 3, -1, -1, FRAME_TYPE_VIDEO, 0, 0,
                                  VIDEO_FMT_BGR24, false), 0);
    EXPECT_EQ(player.get_current_audio_output_device(), -1);
    EXPECT_EQ(player.get_volume(), 40);  // kept for later starts
    EXPECT_FLOAT_EQ(player.get_playback_speed(), 2.0f);
    player.stop_editor();
}

TEST(Start, OpensEncryptedMediaWithTheKeySetting) {
    DEruzir player;
    Recorder recorder;
    recorder.Register(player);
    const std::string path = std::string("encrypt:") + Media::kEncrypted;
    ASSERT_EQ(StartSilent(player, path.c_str()), 0);
    // A correct first picture proves more than a successful start: the decrypted data decodes to
    // frame 0.
    EXPECT_EQ(recorder.Frames().at(0), 0);
    player.stop_editor();
    EXPECT_EQ(StartSilent(player, Media::kEncrypted), -1);  // without the prefix it is noise

    // Another key and IV in the settings file: media made with them open,
    // media made with the default do not.
    const std::string key = "00112233445566778899aabbccddeeff";
    // Key and IV are written as 32 hex digits each, which makes the 16 bytes that AES-128-CBC
    // needs for both.
    const std::string iv = "0f0e0d0c0b0a09080706050403020100";
    ASSERT_TRUE(EncryptFile(Media::kClip, "other.tgb", key, iv));
    // The library was prepared long before this file exists, yet the next start uses it, so the
    // settings must be read when a source is opened.
    std::ofstream("framedeck.ini") << "[encrypt]\r\nkey=" << key << "\r\niv=" << iv << "\r\n";
    EXPECT_EQ(StartSilent(player, "encrypt:other.tgb"), 0);
    player.stop_editor();
    EXPECT_EQ(StartSilent(player, path.c_str()), -1);
    // The file lies in the working folder that the tests share. Left behind, it would make later
    // opens of media encrypted with the default key fail.
    std::remove("framedeck.ini");
}

TEST(NetworkSources, ListsAndOpensOnlyTheListedSources) {
    // Old text in the buffer shows that an empty list still overwrites it with an empty string.
    char buffer[vezevaruri::NDI_SOURCES_BUFFER_SIZE] = "old text";
    std::remove("ndi-sources.txt");
    EXPECT_EQ(DEruzir::get_ndi_sources(buffer), 0);
    EXPECT_STREQ(buffer, "");
    EXPECT_EQ(DEruzir::get_ndi_sources(nullptr), -1);

    // Each line is a name, an equals sign and the path to open. The listing returns the number of
    // entries and writes only the names, each followed by a comma, the last one too.
    std::ofstream("ndi-sources.txt") << "STUDIO (Cam 1)=" << Media::kClip << "\nStage=" << Media::kLongClip << "\n";
    EXPECT_EQ(DEruzir::get_ndi_sources(buffer), 2);
    EXPECT_STREQ(buffer, "STUDIO (Cam 1),Stage,");

    DEruzir player;
    Recorder recorder;
    recorder.Register(player);
    // The whole text after the prefix is the name, spaces and brackets included. An unlisted name
    // and an empty one are refused below.
    ASSERT_EQ(StartSilent(player, "NDI:STUDIO (Cam 1)"), 0);
    ASSERT_TRUE(WaitFor([&] { return recorder.video >= 5; }));
    player.stop_editor();
    EXPECT_EQ(StartSilent(player, "NDI:Nobody"), -1);
    EXPECT_EQ(StartSilent(player, "NDI:"), -1);
    std::remove("ndi-sources.txt");
}

}  // namespace
}  // namespace playertest
