// The camera lists with the capture layer's test camera and network sources
// from "ndi-sources.txt": the watcher's passes and pauses, the choices, and
// ending the window while the watcher works.
#include <gtest/gtest.h>

#include "camera/device_list.h"
#include "camera_host.h"
#include "capture_slots.h"
#include "clip_players.h"
#include "engine_recorder.h"
#include "libqcap.h"
#include "media_fixture.h"

using namespace camtest;

namespace {

constexpr DWORD kFastPeriod = 20;

// Whether a capture slot holds a device (starting a running slot changes nothing).
bool SlotOpen(int slot) { return LIBQCAP_START(slot) == 0; }

CString TestCameraPath() {
    DeviceEntries entries;
    {
        DeviceListBuilder builder(entries);
        LIBQCAP_ENUM_DEVICE(LIBQCAP_KIND_VIDEO, CaptureDeviceEnumCallback);
    }
    return entries.empty() ? CString() : EntryDevicePath(entries[0]);
}

int ListCount(HWND window, UINT id) { return (int)::SendDlgItemMessageW(window, id, CB_GETCOUNT, 0, 0); }
int ListSelection(HWND window, UINT id) { return (int)::SendDlgItemMessageW(window, id, CB_GETCURSEL, 0, 0); }
CString ListText(HWND window, UINT id, int item) {
    wchar_t text[256] = {};
    ::SendDlgItemMessageW(window, id, CB_GETLBTEXT, item, (LPARAM)text);
    return text;
}
int FindItem(HWND window, UINT id, const wchar_t* text) {
    for (int i = 0; i < ListCount(window, id); ++i) {
        if (ListText(window, id, i) == text) return i;
    }
    return -1;
}

class WatcherTest : public testing::Test {
protected:
    void SetUp() override {
        FreshWorkingFolder();
        RecordEngine();
        LIBQCAP_UNINIT_ALL();
    }
    void TearDown() override {
        window_.reset();
        UseEngineExports();
    }
    // Opens the window and waits for its first pass.
    CCamRenDlg& Open(DWORD period = kFastPeriod) {
        window_.reset(new CameraWindow(period));
        EXPECT_TRUE(WaitFor([&] { return Dlg().Watcher().PassCount() >= 1 && Dlg().Watcher().IsPaused(); }));
        return Dlg();
    }
    CCamRenDlg& Dlg() { return window_->Dlg(); }
    HWND Window() { return window_->Window(); }
    // Passes stop: over a long stretch at most the one under way completes.
    bool Resting() {
        const int before = Dlg().Watcher().PassCount();
        Pump(30 * kFastPeriod);
        return Dlg().Watcher().PassCount() <= before + 1 && Dlg().Watcher().IsPaused();
    }
    bool Running() {
        const int before = Dlg().Watcher().PassCount();
        return WaitFor([&] { return Dlg().Watcher().PassCount() >= before + 3; });
    }
    std::unique_ptr<CameraWindow> window_;
};

std::string WriteSourcesFile() {
    testmedia::ClipRecipe recipe;
    recipe.frames = 50;
    std::string error;
    EXPECT_TRUE(testmedia::WriteClip("net.mp4", recipe, &error)) << error;
    return "# studio sources\nStudio A=net.mp4\nB$x=net.mp4\n";
}

}  // namespace

TEST_F(WatcherTest, FirstPassOpensCameraOneAndRests) {
    CCamRenDlg& dlg = Open();
    ASSERT_EQ(1, ListCount(Window(), 6027));
    EXPECT_EQ(L"Qelmora Test Camera", ListText(Window(), 6027, 0));
    EXPECT_EQ(1, ListCount(Window(), 6028));
    EXPECT_TRUE(SlotOpen(kFirstVideoSlot));
    EXPECT_TRUE(Resting());
    // With no camera recorded, camera 1 takes the first capture device and its
    // list shows it; nothing is stored before the user chooses.
    EXPECT_EQ(0, ListSelection(Window(), 6027));
    EXPECT_EQ(-1, ListSelection(Window(), 6028));
    EXPECT_EQ(L"(none)", SetInfoValue(L"CamIndex"));
    EXPECT_EQ(dlg.m_hWatchThread != nullptr, true);
}

TEST_F(WatcherTest, DropDownResumesChoicePausesAndCloseCounts) {
    Open();
    window_->DropDown();
    EXPECT_TRUE(Running());
    window_->DropDown();  // resuming a running watcher does nothing
    window_->Choose(6027, 0);
    EXPECT_TRUE(Resting());
    EXPECT_FALSE(SetInfoValue(L"CamIndex").IsEmpty());
    // Closing pauses once more on top of the choice: one drop-down leaves it paused.
    window_->DropDown();
    EXPECT_TRUE(Running());
    window_->Choose(6027, 0);
    window_->Press(6059);
    EXPECT_FALSE(::IsWindowVisible(Window()));
    window_->DropDown();
    EXPECT_TRUE(Resting());
    window_->DropDown();
    EXPECT_TRUE(Running());
}

TEST_F(WatcherTest, CameraOneTakingCameraTwosDeviceClosesSlotEight) {
    const CString camera = TestCameraPath();
    ASSERT_FALSE(camera.IsEmpty());
    ::WritePrivateProfileStringW(L"SetInfo", L"CamIndex1", camera, L".//SetInfo.ini");
    Open();
    EXPECT_EQ(0, ListSelection(Window(), 6028));
    ASSERT_EQ(0, OpenCaptureSlot(kSecondVideoSlot, camera));
    window_->Choose(6027, 0);
    EXPECT_FALSE(SlotOpen(kSecondVideoSlot));
    EXPECT_EQ(-1, ListSelection(Window(), 6028));
    EXPECT_TRUE(SlotOpen(kFirstVideoSlot));
    EXPECT_EQ(camera, SetInfoValue(L"CamIndex"));
}

TEST_F(WatcherTest, SelectionWithoutValidItemDoesNothing) {
    Open();
    window_->DropDown();
    EXPECT_TRUE(Running());
    window_->Choose(6027, -1);
    EXPECT_TRUE(Running());  // not paused
    EXPECT_EQ(L"(none)", SetInfoValue(L"CamIndex"));
    window_->Choose(6027, 0);
    EXPECT_TRUE(Resting());
}

// A pass swaps the device list in before it fills the lists again: a choice
// made in between opens the device its item shows, not what now stands at
// that position of the list.
TEST_F(WatcherTest, AChoiceOpensTheDeviceItsItemShows) {
    const CString camera = TestCameraPath();
    ASSERT_FALSE(camera.IsEmpty());
    Open();
    ASSERT_EQ(L"Qelmora Test Camera", ListText(Window(), 6027, 0));
    for (const DeviceEntries& swapped : {DeviceEntries{}, DeviceEntries{L"Other$@other-device", L"NDI:Studio A@"}}) {
        SCOPED_TRACE(swapped.size());
        CaptureDeviceList().Replace(swapped);
        window_->Choose(6027, 0);
        EXPECT_EQ(std::wstring(camera), std::wstring(SetInfoValue(L"CamIndex")));
        window_->Choose(6028, 0);
        EXPECT_EQ(std::wstring(camera), std::wstring(SetInfoValue(L"CamIndex1")));
        ::DeleteFileW(L"SetInfo.ini");
    }
}

TEST_F(WatcherTest, NetworkChoicesOpenThePlayers) {
    ASSERT_TRUE(WriteFile(L"ndi-sources.txt", WriteSourcesFile()));
    Open();
    ASSERT_EQ(3, ListCount(Window(), 6027));
    const int a = FindItem(Window(), 6027, L"NDI:Studio A");
    const int b = FindItem(Window(), 6028, L"NDI:Bx");
    ASSERT_GE(a, 0);
    ASSERT_GE(b, 0);
    // With no camera recorded, camera 1 shows the capture device it opened, none of the network entries.
    EXPECT_EQ(FindItem(Window(), 6027, L"Qelmora Test Camera"), ListSelection(Window(), 6027));

    window_->Choose(6027, a);
    EXPECT_TRUE(WaitFor([&] { return Dlg().FirstVideoNetworkSource() == L"NDI:Studio A"; }));
    EXPECT_EQ(L"NDI:Studio A", ClipPlayer::GetPlayState(g_firstVideoPlayer.Id()).path);
    EXPECT_FALSE(SlotOpen(kFirstVideoSlot));

    window_->Choose(6028, b);
    EXPECT_TRUE(WaitFor([&] { return ClipPlayer::GetPlayState(g_secondVideoPlayer.Id()).path == L"NDI:B$x"; }));

    // The second video refuses what the first video plays.
    window_->Choose(6028, a);
    Pump(300);
    EXPECT_EQ(L"NDI:B$x", ClipPlayer::GetPlayState(g_secondVideoPlayer.Id()).path);

    // Camera 1 on a capture device forgets the source, so choosing it again opens it.
    window_->Choose(6027, FindItem(Window(), 6027, L"Qelmora Test Camera"));
    EXPECT_TRUE(Dlg().FirstVideoNetworkSource().IsEmpty());
    EXPECT_TRUE(SlotOpen(kFirstVideoSlot));
    window_->Choose(6027, a);
    EXPECT_TRUE(WaitFor([&] { return Dlg().FirstVideoNetworkSource() == L"NDI:Studio A"; }));
    EXPECT_FALSE(SlotOpen(kFirstVideoSlot));
    g_firstVideoPlayer.Stop();
    g_secondVideoPlayer.Stop();
}

TEST_F(WatcherTest, ChoicesDuringFastPassesDoNotDeadlock) {
    ASSERT_TRUE(WriteFile(L"ndi-sources.txt", "A=none.mp4\n"));
    Open(1);
    window_->DropDown();
    const int before = Dlg().Watcher().PassCount();
    for (int i = 0; i < 40; ++i) {
        window_->Choose(6028, 0);
        window_->DropDown();
        Pump(5);
    }
    EXPECT_TRUE(WaitFor([&] { return Dlg().Watcher().PassCount() > before + 5; }));
    EXPECT_LT(window_->Close(), 15000u);
}

TEST_F(WatcherTest, EndingTheWindowEndsTheWatcherPromptly) {
    for (bool running : {false, true}) {
        SCOPED_TRACE(running ? "running" : "paused");
        Open(5000);
        if (running) {
            window_->DropDown();
            EXPECT_FALSE(Dlg().Watcher().IsPaused());
        }
        EXPECT_LT(window_->Close(), 4000u);
        window_.reset();
    }
}
