// The test devices' parts: settings, the looping file reader, the generated scene and tone.
#include "media_fixture.h"
#include "test_devices/green_screen_scene.h"
#include "test_devices/media_file_reader.h"
#include "test_devices/test_device_settings.h"
#include "test_devices/tone_generator.h"

extern "C" {
#include <libavutil/frame.h>
}

#include <gtest/gtest.h>
#include <windows.h>

#include <cmath>
#include <fstream>

namespace qcap {
namespace {

// Widens byte by byte, which is right only for ASCII text such as the file names used here.
std::wstring Wide(const std::string& text) { return std::wstring(text.begin(), text.end()); }

// The tests write their files by relative name, so this is the folder they land in. The trailing
// backslash lets a relative clip name be appended directly.
std::wstring WorkingFolder() {
    wchar_t folder[MAX_PATH];
    GetCurrentDirectoryW(MAX_PATH, folder);
    return std::wstring(folder) + L"\\";
}

// Sets a variable for the length of a scope. The destructor deletes it, whatever it held before,
// and only the name's pointer is kept, so the name must outlive the object; the tests pass
// literals.
class Environment {
public:
    Environment(const wchar_t* name, const wchar_t* value) : name_(name) { SetEnvironmentVariableW(name, value); }
    ~Environment() { SetEnvironmentVariableW(name_, nullptr); }

private:
    const wchar_t* name_;
};

TEST(TestDeviceSettings, IniBesideTheLibraryAndEnvironmentAbove) {
    const std::wstring folder = WorkingFolder();
    {
        // The inner block closes the stream, so the text is on disk before the settings are
        // loaded.
        std::ofstream ini("libqcap.ini");
        ini << "[TestDevices]\nEnabled=1\nCameraClip=clips\\presenter.mp4\nMicrophoneWav=D:\\voice.wav\n";
    }
    TestDeviceSettings settings = LoadTestDeviceSettings(folder);
    EXPECT_TRUE(settings.enabled);
    EXPECT_EQ(settings.camera_clip, folder + L"clips\\presenter.mp4");  // relative to the INI's folder
    EXPECT_EQ(settings.microphone_wav, L"D:\\voice.wav");
    {
        // Both variables must win over the INI, which still says Enabled=1. The clip from the
        // environment is expected exactly as given, without the folder in front.
        Environment off(L"LIBQCAP_TEST_DEVICES", L"0");
        Environment clip(L"LIBQCAP_TEST_CAMERA_CLIP", L"other.avi");
        settings = LoadTestDeviceSettings(folder);
        EXPECT_FALSE(settings.enabled);
        EXPECT_EQ(settings.camera_clip, L"other.avi");
    }
    DeleteFileW(L"libqcap.ini");
    // The block's end removed both variables and the INI is deleted, so only the defaults are
    // left: disabled, with no clip.
    settings = LoadTestDeviceSettings(folder);
    EXPECT_FALSE(settings.enabled);
    EXPECT_TRUE(settings.camera_clip.empty());
    // The environment alone can switch the devices on, with no INI present.
    Environment on(L"LIBQCAP_TEST_DEVICES", L"1");
    EXPECT_TRUE(LoadTestDeviceSettings(folder).enabled);
}

TEST(MediaFileReader, PlaysTheClipOverAndOver) {
    testmedia::ClipRecipe clip;
    clip.fps = 10;
    clip.frames = 5;
    std::string error;
    ASSERT_TRUE(testmedia::WriteClip("five.avi", clip, &error)) << error;
    MediaFileReader reader;
    ASSERT_TRUE(reader.Open(Wide("five.avi"), AVMEDIA_TYPE_VIDEO));
    EXPECT_DOUBLE_EQ(reader.FrameRate(), 10.0);
    // Twelve reads of a five-frame clip cross its end twice: read 5 must show frame 0 again and
    // read 11 frame 1. Each frame has its own luma, so a skipped or repeated frame at the wrap is
    // noticed.
    for (int i = 0; i < 12; ++i) {
        const AVFrame* frame = reader.Next();
        ASSERT_NE(frame, nullptr) << i;
        // Steps down rows by linesize, since FFmpeg may pad a row beyond the picture's width.
        const int luma = frame->data[0][frame->linesize[0] * 100 + 100];
        EXPECT_NEAR(luma, testmedia::FrameLuma(i % 5), 3) << "frame " << i;
    }
}

TEST(MediaFileReader, MissingOrEmptyFilesDoNotOpen) {
    MediaFileReader missing, empty, silent_video;
    EXPECT_FALSE(missing.Open(L"no such clip.avi", AVMEDIA_TYPE_VIDEO));
    // Creates a file of zero bytes, so it exists but holds no stream.
    std::ofstream("empty.avi").close();
    EXPECT_FALSE(empty.Open(L"empty.avi", AVMEDIA_TYPE_VIDEO));
    testmedia::ClipRecipe clip;  // video only: no audio stream to play
    std::string error;
    ASSERT_TRUE(testmedia::WriteClip("video only.avi", clip, &error)) << error;
    EXPECT_FALSE(silent_video.Open(L"video only.avi", AVMEDIA_TYPE_AUDIO));
}

// True only if all three bytes equal the screen colour exactly; a blended edge pixel counts as
// presenter.
bool IsScreen(const PictureView& view, int x, int y) {
    const uint8_t* p = view.planes[0] + y * view.strides[0] + x * 3;
    return p[0] == GreenScreenScene::kScreen[0] && p[1] == GreenScreenScene::kScreen[1] &&
           p[2] == GreenScreenScene::kScreen[2];
}

TEST(GreenScreenScene, PresenterSwaysInFrontOfTheScreen) {
    GreenScreenScene scene;
    PictureView view = scene.Render(0);
    ASSERT_EQ(view.width, GreenScreenScene::kWidth);
    EXPECT_TRUE(IsScreen(view, 0, 0));
    EXPECT_TRUE(IsScreen(view, view.width - 1, 0));
    EXPECT_FALSE(IsScreen(view, view.width / 2, 250));              // the face
    EXPECT_FALSE(IsScreen(view, view.width / 2, view.height - 1));  // the body reaches the bottom
    const int centre_at_rest = view.width / 2;
    view = scene.Render(1.5);  // a quarter sway later the presenter stands to the right
    // The face has left the spot 90 pixels left of the centre and now covers one a sixth of the
    // width to its right.
    EXPECT_TRUE(IsScreen(view, centre_at_rest - 90, 250));
    EXPECT_FALSE(IsScreen(view, centre_at_rest + view.width / 6, 250));
}

TEST(ToneGenerator, ChannelsCarryTonesWhoseLoudnessMoves) {
    ToneGenerator tone(2, 44100);
    // Loudness of one channel of interleaved stereo: starting at the channel number and stepping
    // by two picks its samples, and half the vector's size is their count.
    auto rms = [](const std::vector<int16_t>& s, int channel) {
        double sum = 0;
        for (size_t i = channel; i < s.size(); i += 2) sum += static_cast<double>(s[i]) * s[i];
        return std::sqrt(sum / (s.size() / 2));
    };
    const std::vector<int16_t> first = tone.Next(1764);
    const double left0 = rms(first, 0), right0 = rms(first, 1);
    // Each block is 1764 / 44100 = 40 ms, so twelve skipped blocks make 480 ms.
    for (int i = 0; i < 12; ++i) tone.Next(1764);  // half a second later
    const std::vector<int16_t> later = tone.Next(1764);
    EXPECT_GT(left0, 1000);
    EXPECT_GT(right0, 300);  // the right channel starts near its quietest
    // Indices 100 and 101 are left and right of the same sample frame, so equal values would
    // suggest one tone copied to both channels.
    EXPECT_NE(first[100], first[101]);
    EXPECT_GT(std::abs(rms(later, 0) - left0), 1000);  // the level meter moves
}

}  // namespace
}  // namespace qcap
