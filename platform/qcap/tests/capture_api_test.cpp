// The nine exported functions, driven the way the studio and the recording
// library drive them, with the test devices.
#include "colour_bars.h"
#include "frame_recorder.h"
#include "libqcap.h"
#include "media_fixture.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <atomic>
#include <fstream>
#include <string>
#include <thread>

namespace {

using namespace std::chrono_literals;
using qcaptest::FrameRecorder;
using Clock = std::chrono::steady_clock;

const wchar_t kCamera[] = L"qcap-test:camera";
const wchar_t kMicrophoneName[] = L"Qelmora Test Microphone";
// Each gives width, height, frames a second and a format code; 25 a second makes a picture due
// every 40 ms, which the waits below reckon with.
const LIBQCAP_VIDEO_FORMAT kCamera1{1920, 1080, 25, LIBQCAP_FORMAT_MJPG};
const LIBQCAP_VIDEO_FORMAT kCamera2{1280, 720, 25, LIBQCAP_FORMAT_MJPG};
const LIBQCAP_VIDEO_FORMAT kMicVideo{640, 480, 25, 0};
// Two channels at 44100 Hz: 7056 bytes are 1764 sample frames of 4 bytes, exactly 40 ms.
const LIBQCAP_AUDIO_FORMAT kMicAudio{2, 44100, 7056};

// Widens byte by byte, which is right for ASCII names only.
std::wstring Wide(const std::string& text) { return std::wstring(text.begin(), text.end()); }

void SetEnv(const wchar_t* name, const std::wstring& value) {
    // A null value deletes the variable, so the setting falls back to the INI file or its default.
    SetEnvironmentVariableW(name, value.empty() ? nullptr : value.c_str());
}

// Clearing first keeps pictures of an earlier test from satisfying a wait in this one. The colour
// space is chosen before the start so that the first picture already has it. A failed create or
// selection gives -1, otherwise the result is that of the start.
int OpenCamera(int slot, const LIBQCAP_VIDEO_FORMAT& format, int colour_space) {
    FrameRecorder::For(slot).Clear();
    if (LIBQCAP_CREATE(slot, 0, kCamera, 0, &format, nullptr, FrameRecorder::Callback(), 0, 0, 0) != 0) return -1;
    if (LIBQCAP_SEL_COLSPACE(slot, colour_space, format.width, format.height) != 0) return -1;
    return LIBQCAP_START(slot);
}

// Writes the colour bars as a 24-bit BMP picture (rows bottom first, padded to 4 bytes).
void WriteBarsBmp(const std::string& path, int width, int height) {
    const std::vector<uint8_t> top_down = qcaptest::BarsBgr(width, height);
    // Rounds up to a multiple of 4: a width of 5 needs 15 bytes and gets 16, a width of 320 keeps
    // its 960.
    const int stride = (width * 3 + 3) & ~3;
    const uint32_t image = static_cast<uint32_t>(stride * height);
    BITMAPFILEHEADER file = {};
    BITMAPINFOHEADER info = {};
    // Stored low byte first, this is the signature "BM".
    file.bfType = 0x4D42;
    file.bfOffBits = sizeof file + sizeof info;
    file.bfSize = file.bfOffBits + image;
    info.biSize = sizeof info;
    info.biWidth = width;
    // A positive height declares the bottom row to come first, which is why the loop below counts
    // down.
    info.biHeight = height;
    info.biPlanes = 1;
    info.biBitCount = 24;
    info.biSizeImage = image;
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(&file), sizeof file);
    out.write(reinterpret_cast<const char*>(&info), sizeof info);
    // Zeroed once; the copies fill only width * 3 bytes, so the padding stays zero.
    std::vector<char> row(stride, 0);
    for (int y = height - 1; y >= 0; --y) {
        std::copy(top_down.begin() + static_cast<size_t>(y) * width * 3,
                  top_down.begin() + static_cast<size_t>(y + 1) * width * 3, row.begin());
        out.write(row.data(), stride);
    }
}

// Starts each test with the test devices on and no files set, and closes all slots afterwards, so
// a test that fails halfway leaves no running device to the next. The variables belong to the
// whole process, hence the reset before each test.
class CaptureApi : public ::testing::Test {
protected:
    void SetUp() override {
        SetEnv(L"LIBQCAP_TEST_DEVICES", L"1");
        SetEnv(L"LIBQCAP_TEST_CAMERA_CLIP", L"");
        SetEnv(L"LIBQCAP_TEST_MICROPHONE_WAV", L"");
    }
    void TearDown() override {
        EXPECT_EQ(LIBQCAP_UNINIT_ALL(), 0);
        SetEnv(L"LIBQCAP_TEST_DEVICES", L"");
    }
};

// ---- enumeration -----------------------------------------------------------

struct Listed {
    int kind;
    std::wstring name, path;
};
// The enumeration callback has no parameter for user data, so the listing goes through globals.
// The strings are copied, so nothing depends on how long the pointers last.
std::vector<Listed> g_listed;
// Starts at 1, which is neither success (0) nor failure (-1), so a callback that never met the
// microphone shows up.
int g_create_in_callback = 1;

int ListDevice(int kind, const wchar_t* name, const wchar_t* path) {
    g_listed.push_back({kind, name, path});
    return 0;
}

// Opens slot 48 from inside the enumeration, by device name, as the recording library does.
int OpenMicrophoneWhileListing(int kind, const wchar_t* name, const wchar_t* path) {
    ListDevice(kind, name, path);
    if (kind == 1 && std::wstring(name) == kMicrophoneName)
        g_create_in_callback =
            LIBQCAP_CREATE(48, 1, name, 0, &kMicVideo, &kMicAudio, FrameRecorder::Callback(), 0, 0, 0);
    return 1;
}

// Runs first in the process: nothing has initialised the layer yet.
TEST_F(CaptureApi, EnumerationBeforeInitListsTestDevicesAndAllowsCreatingInside) {
    g_listed.clear();
    FrameRecorder::For(48).Clear();
    const int audio = LIBQCAP_ENUM_DEVICE(1, OpenMicrophoneWhileListing);
    EXPECT_EQ(audio, static_cast<int>(g_listed.size()));  // every callback ran before the return
    EXPECT_EQ(g_create_in_callback, 0);
    // The slot made inside the callback must outlast the enumeration and start without
    // LIBQCAP_INIT_ALL, which is called only further down.
    ASSERT_EQ(LIBQCAP_START(48), 0);
    EXPECT_TRUE(FrameRecorder::For(48).WaitFor(2));

    EXPECT_EQ(LIBQCAP_INIT_ALL(), 0);
    g_listed.clear();
    const int video = LIBQCAP_ENUM_DEVICE(0, ListDevice);
    EXPECT_EQ(video, static_cast<int>(g_listed.size()));
    bool camera_listed = false;
    for (const Listed& device : g_listed) {
        EXPECT_EQ(device.kind, 0);
        EXPECT_EQ(device.path.find(L'@'), std::wstring::npos) << "callers cut entries at the last @";
        camera_listed |= device.name == L"Qelmora Test Camera" && device.path == kCamera;
    }
    EXPECT_TRUE(camera_listed);
}

TEST_F(CaptureApi, TestDevicesAppearOnlyWhenEnabled) {
    // A value is set rather than removed so that an INI file cannot switch the devices back on.
    SetEnv(L"LIBQCAP_TEST_DEVICES", L"0");
    g_listed.clear();
    // No capture hardware exists under Wine: the system's cameras are none.
    EXPECT_EQ(LIBQCAP_ENUM_DEVICE(0, ListDevice), 0);
    LIBQCAP_ENUM_DEVICE(1, ListDevice);
    for (const Listed& device : g_listed) EXPECT_NE(device.name, kMicrophoneName);
    EXPECT_EQ(LIBQCAP_CREATE(7, 0, kCamera, 0, &kCamera1, nullptr, FrameRecorder::Callback(), 0, 0, 0), -1);
    EXPECT_EQ(LIBQCAP_CREATE(7, 0, L"", 0, &kCamera1, nullptr, FrameRecorder::Callback(), 0, 0, 0), -1);

    // An empty device text names the first camera: here the test camera.
    SetEnv(L"LIBQCAP_TEST_DEVICES", L"1");
    EXPECT_EQ(LIBQCAP_CREATE(7, 0, L"", 0, &kCamera1, nullptr, FrameRecorder::Callback(), 0, 0, 0), 0);
}

TEST_F(CaptureApi, SystemAudioInputsOpenOrFailCleanly) {
    // Wine lists an audio input whose filter has no output pin: opening it must fail, not crash.
    SetEnv(L"LIBQCAP_TEST_DEVICES", L"0");
    g_listed.clear();
    LIBQCAP_ENUM_DEVICE(1, ListDevice);
    for (const Listed& device : g_listed) {
        const int created = LIBQCAP_CREATE(48, 1, device.path.c_str(), 0, &kMicVideo, &kMicAudio,
                                           FrameRecorder::Callback(), 0, 0, 0);
        EXPECT_TRUE(created == 0 || created == -1);
        if (created == 0) {
            EXPECT_EQ(LIBQCAP_START(48), 0);
            EXPECT_EQ(LIBQCAP_STOP(48), 0);
        }
        // Destroying gives 0 for a slot that was created and -1 for an empty one, so it must match
        // the create. It also frees slot 48 for the next device.
        EXPECT_EQ(LIBQCAP_DESTROY(48), created);
    }
}

// ---- pictures --------------------------------------------------------------

TEST_F(CaptureApi, CamerasDeliverTheKnownPictureInTheirSlotsFormats) {
    // One small picture serves both slots, so the test covers decoding, replaying a single-frame
    // file, scaling and both colour conversions. The name from the environment is used as it
    // stands, relative to the working directory.
    WriteBarsBmp("bars.bmp", 320, 240);
    SetEnv(L"LIBQCAP_TEST_CAMERA_CLIP", L"bars.bmp");
    ASSERT_EQ(OpenCamera(7, kCamera1, LIBQCAP_COLSPACE_YUYV422), 0);
    ASSERT_EQ(OpenCamera(8, kCamera2, LIBQCAP_COLSPACE_BGR24), 0);
    ASSERT_TRUE(FrameRecorder::For(7).WaitFor(3));
    ASSERT_TRUE(FrameRecorder::For(8).WaitFor(3));
    for (const auto& record : FrameRecorder::For(7).Records()) {
        EXPECT_EQ(record.slot, 7);
        EXPECT_EQ(record.kind, 0);
        EXPECT_EQ(record.bytes, 1920u * 1080 * 2);
    }
    for (const auto& record : FrameRecorder::For(8).Records()) {
        EXPECT_EQ(record.slot, 8);
        EXPECT_EQ(record.kind, 0);
        EXPECT_EQ(record.bytes, 1280u * 720 * 3);
    }
    EXPECT_LE(qcaptest::WorstYuyvError(FrameRecorder::For(7).Last().data(), 1920, 1080), 3);
    EXPECT_LE(qcaptest::WorstBgrError(FrameRecorder::For(8).Last().data(), 1280, 720), 3);

    // A new colour space applies while the slot runs.
    ASSERT_EQ(LIBQCAP_SEL_COLSPACE(7, LIBQCAP_COLSPACE_BGR24, 640, 360), 0);
    // Pictures in the old format may still arrive after the call, so the loop waits for the first
    // one of 691,200 bytes. The time limit keeps a missing switch from hanging the test.
    const auto give_up = Clock::now() + 60s;
    while (FrameRecorder::For(7).Records().back().bytes != 640u * 360 * 3 && Clock::now() < give_up)
        std::this_thread::sleep_for(10ms);
    EXPECT_LE(qcaptest::WorstBgrError(FrameRecorder::For(7).Last().data(), 640, 360), 3);
}

TEST_F(CaptureApi, GeneratedSceneIsAGreenScreenPacedAt25FramesASecond) {
    // Taken before the camera opens, so the time measured can only be longer than the playing time
    // and the lower bound stays true.
    const auto started = Clock::now();
    ASSERT_EQ(OpenCamera(7, kCamera1, LIBQCAP_COLSPACE_YUYV422), 0);
    // Record 50 is the 51st picture: 50 intervals of 40 ms make the 2000 ms below.
    ASSERT_TRUE(FrameRecorder::For(7).WaitFor(51));
    const auto records = FrameRecorder::For(7).Records();
    // Frame n is due n * 40 ms after the start and never comes early.
    EXPECT_GE(records[50].when - started, 2000ms);
    EXPECT_LE(records[50].when - started, 10s);  // generous: the machine is shared

    const std::vector<uint8_t> picture = FrameRecorder::For(7).Last();
    const qcaptest::Yuv screen = qcaptest::ExpectedYuv({0, 177, 64});
    // YUYV stores two pixels as Y, U, Y, V, so the shared U and V sit at offsets 1 and 3.
    EXPECT_NEAR(picture[0], screen.y, 3);  // top-left pixel pair
    EXPECT_NEAR(picture[1], screen.u, 3);
    EXPECT_NEAR(picture[3], screen.v, 3);
}

TEST_F(CaptureApi, ClipPlaysInOrderAndLoops) {
    testmedia::ClipRecipe clip;
    clip.frames = 6;
    std::string error;
    ASSERT_TRUE(testmedia::WriteClip("six.avi", clip, &error)) << error;
    SetEnv(L"LIBQCAP_TEST_CAMERA_CLIP", L"six.avi");
    ASSERT_EQ(OpenCamera(7, {320, 240, 25, 0}, LIBQCAP_COLSPACE_YUYV422), 0);
    // Fourteen pictures cover two full passes of six and the start of a third: record 6 must match
    // frame 0 again, record 13 frame 1.
    ASSERT_TRUE(FrameRecorder::For(7).WaitFor(14));
    const auto records = FrameRecorder::For(7).Records();
    for (int i = 0; i < 14; ++i) EXPECT_NEAR(records[i].middle, testmedia::FrameLuma(i % 6), 3) << "frame " << i;
}

// ---- slot life -------------------------------------------------------------

std::atomic<bool> g_in_slow_callback{false};

// Holds the delivery for 300 ms, far longer than a frame interval, so that a stop is likely to
// meet a running callback. The flag is true just for that time.
void SlowCallback(int) {
    g_in_slow_callback = true;
    std::this_thread::sleep_for(300ms);
    g_in_slow_callback = false;
}

TEST_F(CaptureApi, StopWaitsForASleepingCallbackAndNoneRunsUntilTheNextStart) {
    ASSERT_EQ(OpenCamera(7, {640, 360, 25, 0}, LIBQCAP_COLSPACE_YUYV422), 0);
    FrameRecorder::For(7).SetHook(SlowCallback);
    ASSERT_TRUE(FrameRecorder::For(7).WaitFor(1));
    EXPECT_EQ(LIBQCAP_STOP(7), 0);
    // Were the flag still set, the stop would have returned in the middle of a callback.
    EXPECT_FALSE(g_in_slow_callback);
    const size_t delivered = FrameRecorder::For(7).Count();
    std::this_thread::sleep_for(500ms);
    EXPECT_EQ(FrameRecorder::For(7).Count(), delivered);
    EXPECT_EQ(LIBQCAP_STOP(7), 0);  // stopping a stopped slot is harmless
    FrameRecorder::For(7).SetHook(nullptr);
    ASSERT_EQ(LIBQCAP_START(7), 0);
    // The recorder keeps its count over a stop and start, so the wait is for two more than before.
    EXPECT_TRUE(FrameRecorder::For(7).WaitFor(delivered + 2));
}

std::atomic<int> g_replacement_frames{0};

int ReplacementCallback(int, int, const void*, unsigned) {
    ++g_replacement_frames;
    return 0;
}

TEST_F(CaptureApi, CreateReplacesTheDeviceOfARunningSlot) {
    ASSERT_EQ(OpenCamera(7, {640, 360, 25, 0}, LIBQCAP_COLSPACE_YUYV422), 0);
    ASSERT_TRUE(FrameRecorder::For(7).WaitFor(2));

    // An unknown device changes nothing: the slot keeps running.
    EXPECT_EQ(LIBQCAP_CREATE(7, 0, L"no such camera", 0, &kCamera1, nullptr, ReplacementCallback, 0, 0, 0), -1);
    const size_t before = FrameRecorder::For(7).Count();
    EXPECT_TRUE(FrameRecorder::For(7).WaitFor(before + 2));

    g_replacement_frames = 0;
    ASSERT_EQ(LIBQCAP_CREATE(7, 0, kCamera, 0, &kCamera2, nullptr, ReplacementCallback, 0, 0, 0), 0);
    // Read after the create returns: the old device must be closed by then, so even one more
    // picture counts as an error.
    const size_t old_frames = FrameRecorder::For(7).Count();
    std::this_thread::sleep_for(300ms);
    EXPECT_EQ(FrameRecorder::For(7).Count(), old_frames);  // the old device is closed
    EXPECT_EQ(g_replacement_frames, 0);                    // the new one waits for its start
    ASSERT_EQ(LIBQCAP_START(7), 0);
    const auto give_up = Clock::now() + 60s;
    while (g_replacement_frames < 2 && Clock::now() < give_up) std::this_thread::sleep_for(10ms);
    EXPECT_GE(g_replacement_frames, 2);
    EXPECT_EQ(FrameRecorder::For(7).Count(), old_frames);
}

TEST_F(CaptureApi, BadArgumentsFailWithoutSideEffects) {
    // A running slot is the target of many of the calls below, so the end of the test can tell
    // whether a refused call disturbed it.
    ASSERT_EQ(OpenCamera(7, {640, 360, 25, 0}, LIBQCAP_COLSPACE_YUYV422), 0);
    const auto cb = FrameRecorder::Callback();
    const LIBQCAP_VIDEO_FORMAT zero_rate{640, 360, 0, 0}, odd{641, 360, 25, 0}, bad_code{640, 360, 25, 3};
    // A stereo frame takes 4 bytes, and 7055 leaves a remainder of 3.
    const LIBQCAP_AUDIO_FORMAT half_sample{2, 44100, 7055};
    // The calls run in order while the table is being built, and the loop after it only compares
    // results. Braced initialisers guarantee this order.
    const struct {
        const char* what;
        int result;
    } calls[] = {
        {"slot -1", LIBQCAP_CREATE(-1, 0, kCamera, 0, &kCamera1, nullptr, cb, 0, 0, 0)},
        {"slot 64", LIBQCAP_CREATE(64, 0, kCamera, 0, &kCamera1, nullptr, cb, 0, 0, 0)},
        {"no device text", LIBQCAP_CREATE(7, 0, nullptr, 0, &kCamera1, nullptr, cb, 0, 0, 0)},
        {"no callback", LIBQCAP_CREATE(7, 0, kCamera, 0, &kCamera1, nullptr, nullptr, 0, 0, 0)},
        {"no video format", LIBQCAP_CREATE(7, 0, kCamera, 0, nullptr, nullptr, cb, 0, 0, 0)},
        {"no audio format", LIBQCAP_CREATE(7, 1, kMicrophoneName, 0, &kMicVideo, nullptr, cb, 0, 0, 0)},
        {"kind 2", LIBQCAP_CREATE(7, 2, kCamera, 0, &kCamera1, &kMicAudio, cb, 0, 0, 0)},
        {"camera as audio", LIBQCAP_CREATE(7, 1, kCamera, 0, &kCamera1, &kMicAudio, cb, 0, 0, 0)},
        {"frame rate 0", LIBQCAP_CREATE(7, 0, kCamera, 0, &zero_rate, nullptr, cb, 0, 0, 0)},
        {"odd width", LIBQCAP_CREATE(7, 0, kCamera, 0, &odd, nullptr, cb, 0, 0, 0)},
        {"format code 3", LIBQCAP_CREATE(7, 0, kCamera, 0, &bad_code, nullptr, cb, 0, 0, 0)},
        {"buffer of half a sample", LIBQCAP_CREATE(7, 1, kMicrophoneName, 0, &kMicVideo, &half_sample, cb, 0, 0, 0)},
        {"colour space 2", LIBQCAP_SEL_COLSPACE(7, 2, 640, 360)},
        {"odd 4:2:2 width", LIBQCAP_SEL_COLSPACE(7, 1, 641, 360)},
        {"zero height", LIBQCAP_SEL_COLSPACE(7, 3, 640, 0)},
        {"colour space of an empty slot", LIBQCAP_SEL_COLSPACE(9, 1, 640, 360)},
        {"start an empty slot", LIBQCAP_START(9)},
        {"stop an empty slot", LIBQCAP_STOP(9)},
        {"destroy an empty slot", LIBQCAP_DESTROY(9)},
        {"start slot 64", LIBQCAP_START(64)},
        {"stop slot -3", LIBQCAP_STOP(-3)},
        {"destroy slot 1000", LIBQCAP_DESTROY(1000)},
        {"property page of an empty slot", LIBQCAP_DISPLAY_PROPPAGE(9)},
        {"test camera has no property page", LIBQCAP_DISPLAY_PROPPAGE(7)},
        {"enumerate kind 2", LIBQCAP_ENUM_DEVICE(2, ListDevice)},
        {"enumerate without callback", LIBQCAP_ENUM_DEVICE(0, nullptr)},
    };
    for (const auto& call : calls) EXPECT_EQ(call.result, -1) << call.what;

    // Slot 7 still runs with its own format and callback.
    const size_t before = FrameRecorder::For(7).Count();
    ASSERT_TRUE(FrameRecorder::For(7).WaitFor(before + 2));
    // 460,800 bytes: neither the size nor the colour space of the refused calls has taken hold.
    EXPECT_EQ(FrameRecorder::For(7).Records().back().bytes, 640u * 360 * 2);
}

std::atomic<int> g_own_stop{0}, g_own_uninit{0}, g_other_start{0};

void CallTheLayerFromTheCallback(int slot) {
    // The stored result doubles as the guard: the refusal of -1 makes later calls return at once,
    // and 0 means not yet tried.
    if (g_own_stop != 0) return;  // once
    // Stopping waits for a running callback, so from inside the slot's own callback it would wait
    // for itself; it has to be refused. The same goes for closing all slots.
    g_own_stop = LIBQCAP_STOP(slot);
    g_own_uninit = LIBQCAP_UNINIT_ALL();
    g_other_start = LIBQCAP_START(9);
}

TEST_F(CaptureApi, CallbackMayDriveOtherSlotsButNotItsOwn) {
    FrameRecorder::For(9).Clear();
    ASSERT_EQ(LIBQCAP_CREATE(9, 0, kCamera, 0, &kCamera2, nullptr, FrameRecorder::Callback(), 0, 0, 0), 0);
    g_own_stop = 0;
    ASSERT_EQ(OpenCamera(7, {640, 360, 25, 0}, LIBQCAP_COLSPACE_YUYV422), 0);
    FrameRecorder::For(7).SetHook(CallTheLayerFromTheCallback);
    const size_t before = FrameRecorder::For(7).Count();
    // The hook may be set in the middle of a delivery, so three more pictures make sure that a
    // whole hooked callback has run.
    ASSERT_TRUE(FrameRecorder::For(7).WaitFor(before + 3));
    EXPECT_EQ(g_own_stop, -1);
    EXPECT_EQ(g_own_uninit, -1);
    EXPECT_EQ(g_other_start, 0);
    EXPECT_TRUE(FrameRecorder::For(9).WaitFor(2));
    FrameRecorder::For(7).SetHook(nullptr);
}

TEST_F(CaptureApi, DestroyAndUninitCloseTheSlots) {
    ASSERT_EQ(OpenCamera(7, {640, 360, 25, 0}, LIBQCAP_COLSPACE_YUYV422), 0);
    FrameRecorder::For(48).Clear();
    ASSERT_EQ(LIBQCAP_CREATE(48, 1, kMicrophoneName, 0, &kMicVideo, &kMicAudio, FrameRecorder::Callback(), 0, 0, 0), 0);
    ASSERT_EQ(LIBQCAP_START(48), 0);
    ASSERT_TRUE(FrameRecorder::For(7).WaitFor(1));
    ASSERT_TRUE(FrameRecorder::For(48).WaitFor(1));

    EXPECT_EQ(LIBQCAP_DESTROY(7), 0);
    // Slot 7 was closed while running, without a stop; the count taken now must still hold when it
    // is checked again below.
    const size_t camera_frames = FrameRecorder::For(7).Count();
    EXPECT_EQ(LIBQCAP_START(7), -1);
    EXPECT_EQ(LIBQCAP_UNINIT_ALL(), 0);
    const size_t buffers = FrameRecorder::For(48).Count();
    std::this_thread::sleep_for(300ms);
    EXPECT_EQ(FrameRecorder::For(7).Count(), camera_frames);
    EXPECT_EQ(FrameRecorder::For(48).Count(), buffers);
    EXPECT_EQ(LIBQCAP_START(48), -1);
    EXPECT_EQ(LIBQCAP_UNINIT_ALL(), 0);
    // The layer stays usable.
    ASSERT_EQ(OpenCamera(7, {640, 360, 25, 0}, LIBQCAP_COLSPACE_YUYV422), 0);
    EXPECT_TRUE(FrameRecorder::For(7).WaitFor(1));
}

TEST_F(CaptureApi, VanishedClipStopsDeliveringAndTheNextCreateFails) {
    testmedia::ClipRecipe clip;
    clip.video_codec = "rawvideo";  // big frames: the file is read while it plays
    clip.frames = 10;
    std::string error;
    ASSERT_TRUE(testmedia::WriteClip("vanishing.avi", clip, &error)) << error;
    SetEnv(L"LIBQCAP_TEST_CAMERA_CLIP", L"vanishing.avi");
    ASSERT_EQ(OpenCamera(7, {320, 240, 25, 0}, LIBQCAP_COLSPACE_YUYV422), 0);
    ASSERT_TRUE(FrameRecorder::For(7).WaitFor(2));

    // Cut the file to nothing while it plays, like a camera pulled out.
    HANDLE file = CreateFileW(L"vanishing.avi", GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                              nullptr, OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(file, INVALID_HANDLE_VALUE);
    // The new handle stands at position 0, so this cuts the file to zero bytes.
    EXPECT_TRUE(SetEndOfFile(file));
    CloseHandle(file);

    // Data already read may still yield pictures, so the loop runs until a whole second brings
    // none; a playing clip would bring about 25. If the limit is reached first, seen is out of
    // date and the check below fails.
    size_t seen = FrameRecorder::For(7).Count();
    const auto give_up = Clock::now() + 60s;
    for (;;) {
        std::this_thread::sleep_for(1s);
        const size_t now = FrameRecorder::For(7).Count();
        if (now == seen || Clock::now() > give_up) break;
        seen = now;
    }
    EXPECT_EQ(FrameRecorder::For(7).Count(), seen) << "frames keep coming from a vanished clip";
    // Opening the empty file fails, and the slot keeps its old device, which refuses to start
    // again since its clip failed.
    EXPECT_EQ(LIBQCAP_CREATE(7, 0, kCamera, 0, &kCamera1, nullptr, FrameRecorder::Callback(), 0, 0, 0), -1);
    EXPECT_EQ(LIBQCAP_START(7), -1);
}

// ---- microphone ------------------------------------------------------------

double Rms(const std::vector<uint8_t>& pcm) {
    // Root mean square over the samples of both channels together, a measure of loudness; an empty
    // buffer gives 0 instead of a division by zero.
    const auto* samples = reinterpret_cast<const int16_t*>(pcm.data());
    double sum = 0;
    const size_t count = pcm.size() / 2;
    for (size_t i = 0; i < count; ++i) sum += static_cast<double>(samples[i]) * samples[i];
    return count ? std::sqrt(sum / count) : 0;
}

TEST_F(CaptureApi, MicrophoneDeliversToneBuffersOf40Milliseconds) {
    FrameRecorder::For(48).Clear();
    ASSERT_EQ(LIBQCAP_CREATE(48, 1, kMicrophoneName, 0, &kMicVideo, &kMicAudio, FrameRecorder::Callback(), 0, 0, 0), 0);
    EXPECT_EQ(LIBQCAP_SEL_COLSPACE(48, 1, 640, 480), -1);  // no pictures from a microphone
    const auto started = Clock::now();
    ASSERT_EQ(LIBQCAP_START(48), 0);
    // Record 25 is the 26th buffer and due after 25 intervals of 40 ms, hence the 1000 ms below.
    ASSERT_TRUE(FrameRecorder::For(48).WaitFor(26));
    const auto records = FrameRecorder::For(48).Records();
    for (const auto& record : records) {
        EXPECT_EQ(record.slot, 48);
        EXPECT_EQ(record.kind, 1);
        EXPECT_EQ(record.bytes, 7056u);
    }
    EXPECT_GE(records[25].when - started, 1000ms);
    EXPECT_LE(records[25].when - started, 10s);
    // At its quietest the tone peaks at 12000 * 0.10 = 1200, an RMS of about 850, so 300 only
    // rules out silence.
    EXPECT_GT(Rms(FrameRecorder::For(48).Last()), 300);
}

TEST_F(CaptureApi, MicrophonePlaysAWavFileInALoop) {
    testmedia::ClipRecipe clip;
    clip.video_codec.clear();
    clip.audio_codec = "pcm_s16le";
    // Mono at 48000 Hz differs from the slot's stereo at 44100 Hz, so the samples must be
    // resampled and spread over two channels.
    clip.channels = 1;
    clip.sample_rate = 48000;
    clip.audio_seconds = 0.2;
    std::string error;
    ASSERT_TRUE(testmedia::WriteClip("short tone.wav", clip, &error)) << error;
    SetEnv(L"LIBQCAP_TEST_MICROPHONE_WAV", Wide("short tone.wav"));
    FrameRecorder::For(48).Clear();
    ASSERT_EQ(LIBQCAP_CREATE(48, 1, kMicrophoneName, 0, &kMicVideo, &kMicAudio, FrameRecorder::Callback(), 0, 0, 0), 0);
    ASSERT_EQ(LIBQCAP_START(48), 0);
    // A pass of 200 ms fills five buffers, so twelve need the file to start over twice.
    ASSERT_TRUE(FrameRecorder::For(48).WaitFor(12));  // 480 ms from a 200 ms file
    for (const auto& record : FrameRecorder::For(48).Records()) EXPECT_EQ(record.bytes, 7056u);
    // The file's half-scale tone, spread from mono to both channels at -3 dB.
    EXPECT_NEAR(Rms(FrameRecorder::For(48).Last()), 0.5 * 32767 / 2, 1500);

    // The name is checked at create, before any start: the file cannot be opened, so no device is
    // made.
    SetEnv(L"LIBQCAP_TEST_MICROPHONE_WAV", L"missing.wav");
    EXPECT_EQ(LIBQCAP_CREATE(48, 1, kMicrophoneName, 0, &kMicVideo, &kMicAudio, FrameRecorder::Callback(), 0, 0, 0), -1);
}

}  // namespace
