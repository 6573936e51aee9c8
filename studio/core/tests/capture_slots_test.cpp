// Capture slots feeding the keying engine, in a program of its own (it ends
// with the closing flag set): the test camera opened at start reaches the
// composed canvas keyed with the stored settings; the frame receiver reads no
// byte past what it was given and hands nothing on once the program closes.
#include <gtest/gtest.h>

#include <windows.h>

#include <atomic>
#include <functional>
#include <vector>

#include "Vistamat1080.h"
#include "capture_slots.h"
#include "closing_flag.h"
#include "first_camera.h"
#include "settings_file.h"
#include "stored_keying.h"

namespace {

constexpr size_t kLumaBytes = size_t(1080) * 1920;
constexpr size_t kChromaBytes = size_t(540) * 960;

std::atomic<int> g_hookFrames{0};
std::vector<unsigned char> g_canvas;

void OnFrame(unsigned char*) { ++g_hookFrames; }
void OnCanvas(unsigned char* frame) { g_canvas.assign(frame, frame + kLumaBytes + 2 * kChromaBytes); }

// Composes frames every 40 ms, as the video panel's clock does, until the condition holds.
bool ComposeUntil(const std::function<bool()>& condition, double seconds = 60) {
    const ULONGLONG end = GetTickCount64() + ULONGLONG(seconds * 1000);
    while (GetTickCount64() < end) {
        grabvideo();
        if (condition()) return true;
        Sleep(40);
    }
    return false;
}

// A buffer of `bytes` whose last byte lies right before a page that faults when read.
class GuardedBuffer {
public:
    explicit GuardedBuffer(size_t bytes) {
        SYSTEM_INFO info;
        GetSystemInfo(&info);
        const size_t page = info.dwPageSize;
        const size_t span = (bytes + page - 1) / page * page;
        base_ = static_cast<unsigned char*>(VirtualAlloc(nullptr, span + page, MEM_COMMIT | MEM_RESERVE, PAGE_READWRITE));
        DWORD old = 0;
        VirtualProtect(base_ + span, page, PAGE_NOACCESS, &old);
        data_ = base_ + span - bytes;
        memset(data_, 0x80, bytes);
    }
    ~GuardedBuffer() { VirtualFree(base_, 0, MEM_RELEASE); }
    const unsigned char* data() const { return data_; }

private:
    unsigned char* base_;
    unsigned char* data_;
};

class CaptureSlots : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        SetEnvironmentVariableW(L"LIBQCAP_TEST_DEVICES", L"1");
        DeleteFileW(L"SetInfo.ini");
        LoadFinished();
        RunframeCallBack(&OnFrame);
        savedata(&OnCanvas);
    }
    static void TearDownTestSuite() {
        CloseCaptureDevices();
        ExitSystem();
        DeleteFileW(L"SetInfo.ini");
    }
};

TEST_F(CaptureSlots, SlotFormatsAreThoseOfTheEngineInputs) {
    const CaptureSlotFormat* first = CaptureFormatOf(kFirstVideoSlot);
    const CaptureSlotFormat* second = CaptureFormatOf(kSecondVideoSlot);
    ASSERT_NE(nullptr, first);
    ASSERT_NE(nullptr, second);
    EXPECT_EQ(nullptr, CaptureFormatOf(kMicrophoneSlot));
    EXPECT_EQ(LIBQCAP_COLSPACE_YUYV422, first->colourSpace);
    EXPECT_EQ(1920u * 1080u * 2u, first->frameBytes);
    EXPECT_EQ(LIBQCAP_COLSPACE_BGR24, second->colourSpace);
    EXPECT_EQ(1280u * 720u * 3u, second->frameBytes);
    for (const CaptureSlotFormat* f : {first, second}) {
        EXPECT_EQ(25, f->device.frame_rate);
        EXPECT_EQ(LIBQCAP_FORMAT_MJPG, f->device.format);
    }
}

// The test camera shows a presenter before a green screen; the stored keying
// (Blue=0) keys green, so the canvas shows skin and no screen green.
TEST_F(CaptureSlots, TestCameraOpenedAtStartReachesTheCanvasKeyed) {
    ASSERT_TRUE(WriteSetting(setting::kBlue, L"0"));
    ApplyStoredKeying();
    ASSERT_TRUE(OpenFirstCameraAtStart());
    ASSERT_TRUE(ComposeUntil([] { return g_hookFrames >= 10; })) << "no camera frame reached the engine";

    int skin = 0, screen = 0;
    const unsigned char* u = g_canvas.data() + kLumaBytes;
    const unsigned char* v = u + kChromaBytes;
    for (size_t i = 0; i < kChromaBytes; ++i) {
        if (v[i] > 140 && u[i] < 118) ++skin;
        if (v[i] < 80) ++screen;
    }
    EXPECT_GT(skin, 1000);
    EXPECT_LT(screen, skin / 100) << "screen green left in the canvas";
    CloseCaptureDevices();
}

TEST_F(CaptureSlots, OnlyWholeFramesAreHandedOn) {
    CloseCaptureDevices();
    for (int slot : {kFirstVideoSlot, kSecondVideoSlot}) {
        const unsigned whole = CaptureFormatOf(slot)->frameBytes;
        GuardedBuffer shortBuffer(whole - 1);
        EXPECT_EQ(0, CaptureFrameCallback(slot, LIBQCAP_KIND_VIDEO, shortBuffer.data(), whole - 1));
        GuardedBuffer wholeBuffer(whole);
        EXPECT_EQ(0, CaptureFrameCallback(slot, LIBQCAP_KIND_VIDEO, wholeBuffer.data(), whole));
    }
    // The whole first-video frame is a new frame for the engine; the short one was not.
    const int before = g_hookFrames;
    GuardedBuffer shortFirst(CaptureFormatOf(kFirstVideoSlot)->frameBytes - 2);
    grabvideo();
    const int afterWhole = g_hookFrames;
    CaptureFrameCallback(kFirstVideoSlot, LIBQCAP_KIND_VIDEO, shortFirst.data(),
                         CaptureFormatOf(kFirstVideoSlot)->frameBytes - 2);
    grabvideo();
    EXPECT_EQ(before + 1, afterWhole);
    EXPECT_EQ(afterWhole, g_hookFrames.load());
}

// Last in this program: the closing flag cannot be cleared.
TEST_F(CaptureSlots, NothingArrivesOnceTheProgramCloses) {
    const unsigned whole = CaptureFormatOf(kFirstVideoSlot)->frameBytes;
    GuardedBuffer frame(whole);
    CaptureFrameCallback(kFirstVideoSlot, LIBQCAP_KIND_VIDEO, frame.data(), whole);
    grabvideo();
    const int before = g_hookFrames;
    ASSERT_GT(before, 0);

    SetProgramClosing();
    CaptureFrameCallback(kFirstVideoSlot, LIBQCAP_KIND_VIDEO, frame.data(), whole);
    grabvideo();
    EXPECT_EQ(before, g_hookFrames.load());
}

}  // namespace
