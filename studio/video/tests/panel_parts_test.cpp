// The panel's parts that need no window: saved layouts in the settings file,
// the save-data callback, the snapshot name, the links to the tabs and the
// song-end watcher.
#include <gtest/gtest.h>

#include <regex>
#include <string>

#include "canvas_recorder.h"
#include "panel_fixture.h"
#include "panel_links.h"
#include "video/camera_presets.h"
#include "video/save_frame.h"
#include "video/song_end_watcher.h"

namespace {

// The "%g" text of a value as this system's runtime writes it.
std::wstring GText(double value) {
    // Runtimes differ in the digits of the exponent, e-08 or e-008, so the expected text is
    // produced here rather than written out.
    CString text;
    text.Format(L"%g", value);
    return std::wstring(text);
}

std::wstring IniText(LPCWSTR section, LPCWSTR key) {
    wchar_t text[64] = {};
    ::GetPrivateProfileStringW(section, key, L"<none>", text, 64, L".//SetInfo.ini");
    return text;
}

TEST(CameraPresets, SavedValuesComeBackAsTheyWereWritten) {
    ::DeleteFileW(L"SetInfo.ini");
    CameraPreset saved;
    saved.scaleX = 1.49012e-08;  // "%g" text longer than ten characters
    saved.scaleY = 1.25;
    saved.offsetX = -120.5;
    saved.offsetY = 64;
    // Whole numbers, because the person's position is read back as an int.
    saved.roleX = 240;
    saved.roleY = -30;
    saved.roleScale = 0.75;
    WriteCameraPreset(2, saved);

    EXPECT_EQ(IniText(L"CamPos2", L"x"), GText(1.49012e-08));
    EXPECT_GT(IniText(L"CamPos2", L"x").size(), 10u);
    EXPECT_EQ(IniText(L"CamPos2", L"sx"), L"-120.5");
    EXPECT_EQ(IniText(L"CamPos2", L"scamk"), L"0.75");

    const std::optional<CameraPreset> stored = ReadCameraPreset(2);
    ASSERT_TRUE(stored.has_value());
    const CameraPreset& read = *stored;
    EXPECT_DOUBLE_EQ(read.scaleX, 1.49012e-08);
    EXPECT_DOUBLE_EQ(read.scaleY, 1.25);
    EXPECT_DOUBLE_EQ(read.offsetX, -120.5);
    EXPECT_DOUBLE_EQ(read.offsetY, 64);
    EXPECT_DOUBLE_EQ(read.roleX, 240);
    EXPECT_DOUBLE_EQ(read.roleY, -30);
    EXPECT_DOUBLE_EQ(read.roleScale, 0.75);
}

TEST(CameraPresets, APresetNeverSavedOrMissingAKeyReadsAsNone) {
    ::DeleteFileW(L"SetInfo.ini");
    // With the settings file deleted, no key holds a text.
    EXPECT_FALSE(ReadCameraPreset(4).has_value());
    // Every key is needed: the missing one would read as zero.
    WriteCameraPreset(4, CameraPreset{1.0, 1.0, 0.0, 0.0, 0.0, 0.0, 1.0});
    // Zero offsets still count as saved: the check looks for empty text, not for a zero value.
    ASSERT_TRUE(ReadCameraPreset(4).has_value());
    ::WritePrivateProfileStringW(L"CamPos4", L"scamk", nullptr, L".//SetInfo.ini");
    // Writing nullptr removed the key; the six that remain are not enough.
    EXPECT_FALSE(ReadCameraPreset(4).has_value());
}

TEST(SaveFrameCallback, HandsTheCanvasToTheRecordingObjectOnly) {
    std::vector<unsigned char> frame(3110400, 16);
    // Relies on g_pCaptureMpeg being null at the start of the test.
    SaveFrameCallback(frame.data());  // no recording object: nothing happens

    videotest::CanvasRecorder recorder;
    g_pCaptureMpeg = &recorder;
    SaveFrameCallback(nullptr);
    // A null frame is dropped even though a recording object is set.
    EXPECT_EQ(recorder.Frames(), 0);
    SaveFrameCallback(frame.data());
    // Cleared before the assertions: a failing ASSERT leaves the test at once, and the global
    // would then point to a destroyed local.
    g_pCaptureMpeg = nullptr;
    ASSERT_EQ(recorder.Frames(), 1);
    const auto& call = recorder.LastCall();
    EXPECT_EQ(call.length, 3110400);
    EXPECT_FALSE(call.newFile);
    EXPECT_EQ(call.newFormat, 4);
    EXPECT_EQ(call.newWidth, 1280);
    EXPECT_EQ(call.newHeight, 720);
    EXPECT_EQ(call.flag, 0);
    EXPECT_TRUE(call.b1 && call.b2);
    EXPECT_EQ(call.i1 + call.i2, 0);
    EXPECT_EQ(call.value1, 1);
    EXPECT_EQ(call.value2, 3);
}

TEST(SnapshotFileName, IsACameraBitmapOnDriveD) {
    char* name = MakeSnapshotFileName();
    // The name holds 14 digits, year to second: the fixed 20 and the 12 that the pattern counts.
    EXPECT_TRUE(std::regex_match(name, std::regex(R"(D:\\Camera_20\d{12}\.bmp)"))) << name;
    delete[] name;
}

// The base class keeps the song length, so SetSongLength and ReadSongLength work here without
// further code.
class Tab : public MusicTabLink {
public:
    void ClearSongName() override {}
};

// An objects tab that does nothing: no slides, no content items and -1 for no selection. Only its
// lifetime matters to the test.
class Objects : public ObjectsTabLink {
public:
    int GetSecondSourceKind() const override { return 0; }
    void SetSecondSourceKind(int) override {}
    void SetClipPlaying(bool) override {}
    int GetSlideCount() const override { return 0; }
    int GetCurrentSlide() const override { return 0; }
    void SetCurrentSlide(int) override {}
    CString GetSlideFolder() const override { return L""; }
    void SetCurrentPicture(const CString&) override {}
    void ShowSlidePicture(CString) override {}
    int GetContentItemCount() const override { return 0; }
    int GetSelectedContentItem() const override { return -1; }
    void SetContentItemSelected(int, bool) override {}
    void ClickContentItem(int) override {}
};

// Both links are set inside the inner block, so leaving it destroys the tabs and has to clear the
// pointers. ReadSongLength goes through the music link and gives 0 before the tab exists and after
// it is gone.
TEST(PanelLinks, ATabThatGoesAwayLeavesNoPointer) {
    EXPECT_EQ(ReadSongLength(), 0);
    {
        Tab tab;
        g_pMusicTabLink = &tab;
        tab.SetSongLength(3000);
        EXPECT_EQ(ReadSongLength(), 3000);
        Objects objects;
        g_pObjectsTabLink = &objects;
    }
    EXPECT_EQ(g_pMusicTabLink.load(), nullptr);
    EXPECT_EQ(g_pObjectsTabLink, nullptr);
    EXPECT_EQ(ReadSongLength(), 0);
}

// A message-only window that keeps the ticket of the watcher's message.
class WatchTarget {
public:
    static constexpr UINT kMessage = WM_APP + 1;
    WatchTarget() {
        WNDCLASSW wc = {};
        wc.lpfnWndProc = &Proc;
        wc.hInstance = ::GetModuleHandleW(nullptr);
        // Each fixture registers this class again; after the first time the registration fails and
        // the existing class serves the new window.
        wc.lpszClassName = L"SongEndWatchTarget";
        ::RegisterClassW(&wc);
        window_ = ::CreateWindowExW(0, wc.lpszClassName, L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, wc.hInstance,
                                    nullptr);
    }
    ~WatchTarget() { ::DestroyWindow(window_); }
    HWND Window() const { return window_; }
    // Ticket of the first watcher message that arrives in time, 0 for none.
    WPARAM Wait(DWORD ms) {
        ::SetWindowLongPtrW(window_, GWLP_USERDATA, 0);
        // The slot is cleared first, so a ticket from an earlier wait does not count. A ticket of
        // 0 would look like no message, which is why the tests use other numbers.
        videotest::PumpUntil([&] { return ::GetWindowLongPtrW(window_, GWLP_USERDATA) != 0; }, ms);
        return static_cast<WPARAM>(::GetWindowLongPtrW(window_, GWLP_USERDATA));
    }

private:
    // The watcher posts from its own thread, but this runs on the test's thread, while PumpUntil
    // dispatches messages.
    static LRESULT CALLBACK Proc(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam) {
        if (message == kMessage) {
            ::SetWindowLongPtrW(hWnd, GWLP_USERDATA, static_cast<LONG_PTR>(wParam));
            return 0;
        }
        return ::DefWindowProcW(hWnd, message, wParam, lParam);
    }

    HWND window_;
};

// A music tab whose length the watcher reads, and the window it reports to.
class SongEndWatch : public testing::Test {
protected:
    void SetUp() override { g_pMusicTabLink = &tab; }

    // Members are destroyed in reverse order, so the watcher's thread has ended before the window
    // it posts to and the tab it reads go away.
    Tab tab;
    WatchTarget target;
    SongEndWatcher watcher;  // joined first
};

TEST_F(SongEndWatch, PostsAtTheSongsEndAfterItsSteps) {
    tab.SetSongLength(200);
    watcher.Start(target.Window(), WatchTarget::kMessage, 7);
    EXPECT_EQ(target.Wait(10000), 7u);
    // The length is compared at 0, 40, 80, 120, 160 and 200 ms of counted time, with five waits
    // between. The thread returns after posting, so the count no longer changes.
    EXPECT_EQ(watcher.StepsTaken(), 5);

    // A negative length (the song failed to open) ends at once.
    tab.SetSongLength(-1);
    watcher.Start(target.Window(), WatchTarget::kMessage, 8);
    EXPECT_EQ(target.Wait(10000), 8u);
    // The first comparison, 0 >= -1, already holds, so no wait is made; Start has also set the
    // count back from 5.
    EXPECT_EQ(watcher.StepsTaken(), 0);
}

TEST_F(SongEndWatch, EndsSilentlyWhenTheLengthBecomesZeroOrItIsStopped) {
    tab.SetSongLength(600000);
    watcher.Start(target.Window(), WatchTarget::kMessage, 1);
    ::Sleep(100);
    tab.SetSongLength(0);
    // The thread reads the zero after its current wait of 40 ms and returns without posting, well
    // within this time.
    EXPECT_EQ(target.Wait(500), 0u);

    tab.SetSongLength(600000);
    watcher.Start(target.Window(), WatchTarget::kMessage, 2);
    const DWORD start = ::GetTickCount();
    // The stop event wakes the thread out of its wait, and Stop returns only after joining it, so
    // no message can be posted afterwards.
    watcher.Stop();
    // The wide limit allows for a slow machine and still lies far below the 600000 ms length.
    EXPECT_LT(::GetTickCount() - start, 60000u);  // not the song's ten minutes
    EXPECT_EQ(target.Wait(300), 0u);
}

}  // namespace
