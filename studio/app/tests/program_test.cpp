// Qelmora-Video.exe run as a person runs it, in a fresh folder laid out like
// the run folder, on the test display's two monitors: start-up, what the
// screen shows, a second start, keys that close nothing, the update command,
// the camera window, the layout tiles, minimise, restore and maximise, and the
// exit question. Clicks are real mouse input at the controls' places.
#include <gtest/gtest.h>

#include <windows.h>

#include <objidl.h>
#include <gdiplus.h>
#include <tlhelp32.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include <atltypes.h>

#include "canvas_recorder.h"
#include "program_folder.h"
#include "screen_pixels.h"
#include "test_windows.h"

namespace {

using apptest::AllText;
using apptest::FileExists;
using apptest::WaitFor;
using apptest::WindowsOf;
using apptest::WindowText;
using videotest::kScreenGreen;
using videotest::kSkin;
using videotest::ScreenArea;

const wchar_t kTitle[] = L"Qelmora Video";

HANDLE StartProgram() {
    std::wstring commandLine = L"\"" + apptest::ProgramFolder() + L"\\Qelmora-Video.exe\"";
    STARTUPINFOW startup = {sizeof startup};
    PROCESS_INFORMATION process = {};
    if (!::CreateProcessW(nullptr, &commandLine[0], nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &process))
        return nullptr;
    ::CloseHandle(process.hThread);
    return process.hProcess;
}

HWND MainWindowOf(HANDLE process) {
    for (HWND window : WindowsOf(::GetProcessId(process)))
        if (WindowText(window) == kTitle) return window;
    return nullptr;
}

// The message box of the process whose texts contain `text`.
HWND MessageBoxOf(HANDLE process, const std::wstring& text) {
    for (HWND window : WindowsOf(::GetProcessId(process)))
        if (AllText(window).find(text) != std::wstring::npos) return window;
    return nullptr;
}

int CountProcesses(const wchar_t* exeName) {
    HANDLE snapshot = ::CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0);
    PROCESSENTRY32W entry = {sizeof entry};
    int n = 0;
    for (BOOL more = ::Process32FirstW(snapshot, &entry); more; more = ::Process32NextW(snapshot, &entry))
        if (_wcsicmp(entry.szExeFile, exeName) == 0) ++n;
    ::CloseHandle(snapshot);
    return n;
}

RECT Offset(const RECT& r, POINT by) { return RECT{r.left + by.x, r.top + by.y, r.right + by.x, r.bottom + by.y}; }

POINT Origin(HWND window) {
    RECT r;
    ::GetWindowRect(window, &r);
    return POINT{r.left, r.top};
}

// A point of the window (x, y from its top-left corner) on the screen.
POINT At(HWND window, int x, int y) {
    const POINT origin = Origin(window);
    return POINT{origin.x + x, origin.y + y};
}

CRect WindowRect(HWND window) {
    RECT r;
    ::GetWindowRect(window, &r);
    return r;
}

std::string Text(const RECT& r) {
    return "(" + std::to_string(r.left) + ", " + std::to_string(r.top) + ")-(" + std::to_string(r.right) + ", " +
           std::to_string(r.bottom) + ")";
}

// Away from every window of the program, so that no control shows its hover look.
void PointerAway() { ::SetCursorPos(1500, 1500); }

struct Monitor {
    CRect rect, work;
    bool primary;
};

std::vector<Monitor> Monitors() {
    std::vector<Monitor> found;
    ::EnumDisplayMonitors(
        nullptr, nullptr,
        [](HMONITOR monitor, HDC, LPRECT, LPARAM param) -> BOOL {
            MONITORINFO info = {sizeof info};
            ::GetMonitorInfoW(monitor, &info);
            reinterpret_cast<std::vector<Monitor>*>(param)->push_back(
                {info.rcMonitor, info.rcWork, (info.dwFlags & MONITORINFOF_PRIMARY) != 0});
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&found));
    return found;
}

// The process's shown top-level window that covers exactly this rectangle.
HWND WindowCovering(HANDLE process, const CRect& rect) {
    for (HWND candidate : WindowsOf(::GetProcessId(process), L"")) {
        RECT r;
        ::GetWindowRect(candidate, &r);
        if (CRect(r) == rect) return candidate;
    }
    return nullptr;
}

// The camera and keying window: the process's top-level window with the camera 1 list.
HWND CameraWindowOf(HANDLE process) {
    struct Search {
        DWORD pid;
        HWND found;
    } search{::GetProcessId(process), nullptr};
    ::EnumWindows(
        [](HWND window, LPARAM param) -> BOOL {
            auto* s = reinterpret_cast<Search*>(param);
            DWORD pid = 0;
            ::GetWindowThreadProcessId(window, &pid);
            if (pid != s->pid || ::GetDlgItem(window, 6027) == nullptr) return TRUE;
            s->found = window;
            return FALSE;
        },
        reinterpret_cast<LPARAM>(&search));
    return search.found;
}

// The preview inside the video panel, without the meter at its right edge.
RECT PreviewOnScreen(HWND window) { return Offset(RECT{8, 49, 408, 849}, Origin(window)); }

bool PresenterIn(const RECT& area) { return ScreenArea::Capture(area).CountNear(kSkin[0], kSkin[1], kSkin[2]) > 1000; }

// How many pixels of a skin control on the screen differ from one cell of its
// picture (cells side by side, or stacked) laid over the background grey.
int CellMismatches(const wchar_t* picture, int cells, bool stacked, int cell, int background, const RECT& onScreen) {
    Gdiplus::Bitmap strip(picture);
    const int w = onScreen.right - onScreen.left, h = onScreen.bottom - onScreen.top;
    if (strip.GetLastStatus() != Gdiplus::Ok || int(strip.GetWidth()) != (stacked ? w : w * cells)) return w * h;
    const int left = stacked ? 0 : cell * w, top = stacked ? cell * h : 0;
    const ScreenArea shown = ScreenArea::Capture(onScreen);
    int mismatches = 0;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            Gdiplus::Color c;
            strip.GetPixel(left + x, top + y, &c);
            const double a = c.GetA() / 255.0;
            const int expected[3] = {int(c.GetR() * a + background * (1 - a) + 0.5),
                                     int(c.GetG() * a + background * (1 - a) + 0.5),
                                     int(c.GetB() * a + background * (1 - a) + 0.5)};
            const uint8_t* p = &shown.bgra[(size_t(y) * w + x) * 4];
            if (std::abs(p[2] - expected[0]) > 24 || std::abs(p[1] - expected[1]) > 24 || std::abs(p[0] - expected[2]) > 24)
                ++mismatches;
        }
    return mismatches;
}

class Program : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        ASSERT_TRUE(InstallProgramPictures());
        ::DeleteFileW(L"SetInfo.ini");
        ::WritePrivateProfileStringW(L"SetInfo", L"Blue", L"0", L".//SetInfo.ini");
        ::DeleteFileW(L"registerax.marker");
        ::DeleteFileW(L"update.exe.ran");
        ASSERT_TRUE(apptest::WriteTextFile(L"RegisterAx.bat", "@echo off\r\necho ran> registerax.marker\r\n"));
        ASSERT_TRUE(::CopyFileW(apptest::HelperProgram().c_str(), L"update.exe", FALSE));
        ::SetEnvironmentVariableW(L"LIBQCAP_TEST_DEVICES", L"1");
        Gdiplus::GdiplusStartupInput input;
        Gdiplus::GdiplusStartup(&gdiplus, &input, nullptr);
        PointerAway();

        process = StartProgram();
        ASSERT_NE(nullptr, process);
        ASSERT_TRUE(WaitFor([] { return (window = MainWindowOf(process)) != nullptr; }, 120))
            << "no main window";
        shownAt = ::GetTickCount64();
    }
    static void TearDownTestSuite() {
        if (process != nullptr) {
            if (::WaitForSingleObject(process, 0) != WAIT_OBJECT_0) ::TerminateProcess(process, 1);
            ::CloseHandle(process);
        }
        Gdiplus::GdiplusShutdown(gdiplus);
    }
    void SetUp() override {
        ASSERT_NE(nullptr, window);
        ASSERT_EQ(WAIT_TIMEOUT, ::WaitForSingleObject(process, 0)) << "the program ended";
    }

    static ULONG_PTR gdiplus;
    static HANDLE process;
    static HWND window;
    static ULONGLONG shownAt;
};
ULONG_PTR Program::gdiplus;
HANDLE Program::process;
HWND Program::window;
ULONGLONG Program::shownAt;

// The studio's two monitors: the main window opens on the primary one, the
// output window fills the portrait one beside it.
TEST_F(Program, StartsPlacedWithTheKeyedPresenterOnBothScreensAndALiveStatusLine) {
    const std::vector<Monitor> monitors = Monitors();
    ASSERT_EQ(2u, monitors.size());
    EXPECT_EQ(CRect(0, 0, 1920, 1080), monitors[0].rect);
    EXPECT_TRUE(monitors[0].primary);
    EXPECT_EQ(CRect(1920, 0, 3000, 1920), monitors[1].rect);
    CRect work;
    ::SystemParametersInfoW(SPI_GETWORKAREA, 0, &work, 0);
    EXPECT_EQ(monitors[0].work, work);
    RECT placed;
    ::GetWindowRect(window, &placed);
    EXPECT_EQ(CRect(CPoint(work.left + (work.Width() - 1300) / 2 - 100, work.top + (work.Height() - 950) / 2),
                    CSize(1300, 950)),
              CRect(placed));
    CRect onPrimary;
    EXPECT_TRUE(onPrimary.IntersectRect(&placed, &monitors[0].rect) && onPrimary == CRect(placed));
    EXPECT_NE(nullptr, WindowCovering(process, monitors[1].rect)) << "no output window on the portrait monitor";
    EXPECT_TRUE(FileExists(L"registerax.marker")) << "RegisterAx.bat did not run";

    while (::GetTickCount64() - shownAt < 2000) WaitFor([] { return false; }, 0.1);
    const POINT origin = Origin(window);
    const RECT preview = PreviewOnScreen(window);
    const RECT output = {1920, 0, 3000, 1920};
    ASSERT_TRUE(WaitFor([&] {
        return ScreenArea::Capture(preview).CountNear(kSkin[0], kSkin[1], kSkin[2]) > 1000 &&
               ScreenArea::Capture(output).CountNear(kSkin[0], kSkin[1], kSkin[2]) > 5000;
    }, 60)) << "skin in the preview: " << ScreenArea::Capture(preview).CountNear(kSkin[0], kSkin[1], kSkin[2])
            << ", in the output: " << ScreenArea::Capture(output).CountNear(kSkin[0], kSkin[1], kSkin[2]);
    EXPECT_EQ(0, ScreenArea::Capture(preview).CountNear(kScreenGreen[0], kScreenGreen[1], kScreenGreen[2]));
    EXPECT_EQ(0, ScreenArea::Capture(output).CountNear(kScreenGreen[0], kScreenGreen[1], kScreenGreen[2]));

    // The engine's logo and the status line; the clock in it moves.
    const auto notBackground = [](int r, int g, int b) { return r != 0x1D || g != 0x1D || b != 0x1D; };
    EXPECT_GT(ScreenArea::Capture(Offset(RECT{10, 12, 98, 36}, origin)).Count(notBackground), 200);
    const RECT status = Offset(RECT{100, 10, 960, 40}, origin);  // left of the login area
    const auto text = [](int r, int g, int b) { return std::max({r, g, b}) > 90; };
    EXPECT_GT(ScreenArea::Capture(status).Count(text), 200);
    const ScreenArea before = ScreenArea::Capture(status);
    EXPECT_TRUE(WaitFor([&] { return ScreenArea::Capture(status).bgra != before.bgra; }, 10)) << "the time stands still";
    EXPECT_TRUE(videotest::SaveScreenshot("studio_main_window.png"));
}

TEST_F(Program, TitleControlsShowTheirPicturesAtTheirPlaces) {
    ::SetWindowPos(window, nullptr, 0, 0, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    ASSERT_TRUE(WaitFor([] { return Origin(window).x == 0 && Origin(window).y == 0; }, 10));
    const struct {
        const wchar_t* picture;
        int cells;
        bool stacked;
        RECT place;
    } controls[] = {
        {L"res\\btn_close.png", 4, true, {1267, 7, 1289, 29}}, {L"res\\btn_maxres.png", 8, false, {1234, 7, 1256, 29}},
        {L"res\\btn_min.png", 4, true, {1201, 7, 1223, 29}},   {L"res\\btn_help.png", 4, true, {1168, 7, 1190, 29}},
        {L"res\\btn_set.png", 4, true, {1135, 7, 1157, 29}},   {L"res\\btn_mall.png", 4, true, {1068, 7, 1124, 29}},
    };
    for (const auto& c : controls) {
        int mismatches = -1;
        // Painting may still be on its way after the move.
        WaitFor([&] { return (mismatches = CellMismatches(c.picture, c.cells, c.stacked, 0, 0x1D, c.place)) <= 10; },
                10);
        EXPECT_LE(mismatches, 10) << c.picture;
    }
}

TEST_F(Program, EnterAndEscapeCloseNothing) {
    ::PostMessageW(window, WM_KEYDOWN, VK_RETURN, 0);
    ::PostMessageW(window, WM_KEYDOWN, VK_ESCAPE, 0);
    WaitFor([] { return false; }, 1.5);
    EXPECT_TRUE(::IsWindowVisible(window));
    EXPECT_EQ(nullptr, MessageBoxOf(process, L"确定退出？"));
}

TEST_F(Program, ASecondStartShowsTheMessageAndEndsWithoutAWindow) {
    HANDLE second = StartProgram();
    ASSERT_NE(nullptr, second);
    HWND box = nullptr;
    bool mainWindowSeen = false;
    EXPECT_TRUE(WaitFor([&] {
        mainWindowSeen |= MainWindowOf(second) != nullptr;
        return (box = MessageBoxOf(second, L"应用程序已启动!")) != nullptr;
    }, 60));
    if (box != nullptr) ::PostMessageW(box, WM_COMMAND, IDOK, 0);
    EXPECT_EQ(WAIT_OBJECT_0, ::WaitForSingleObject(second, 30000));
    EXPECT_FALSE(mainWindowSeen);
    if (::WaitForSingleObject(second, 0) != WAIT_OBJECT_0) ::TerminateProcess(second, 1);
    ::CloseHandle(second);
}

TEST_F(Program, CheckForUpdatesStartsTheUpdaterInTheFolder) {
    ::PostMessageW(window, WM_COMMAND, 32993, 0);
    EXPECT_TRUE(WaitFor([] { return FileExists(L"update.exe.ran"); }, 30));
}

// The first start has no camera recorded: camera 1's list shows the camera
// that plays. The window's close button lies in the band that drags the
// window; one click closes it all the same.
TEST_F(Program, TheCameraWindowShowsItsLiveCameraAndClosesWithOneClick) {
    ASSERT_TRUE(ClickScreen(At(window, 1146, 18)));  // the settings button
    HWND camera = nullptr;
    ASSERT_TRUE(WaitFor([&] { return (camera = CameraWindowOf(process)) != nullptr && ::IsWindowVisible(camera); }, 30));
    HWND first = ::GetDlgItem(camera, 6027);
    LRESULT item = CB_ERR;
    ASSERT_TRUE(WaitFor([&] { return (item = ::SendMessageW(first, CB_GETCURSEL, 0, 0)) != CB_ERR; }, 30))
        << "camera 1's list shows nothing";
    wchar_t text[128] = L"";
    ::SendMessageW(first, CB_GETLBTEXT, item, reinterpret_cast<LPARAM>(text));
    EXPECT_STREQ(L"Qelmora Test Camera", text);
    // ... and a person sees it there: text in the list's field.
    const auto light = [](int r, int g, int b) { return std::min({r, g, b}) > 0x90; };
    EXPECT_TRUE(WaitFor([&] { return ScreenArea::Capture(videotest::ClientOnScreen(first)).Count(light) > 30; }, 10));
    PointerAway();
    EXPECT_TRUE(videotest::SaveScreenshot("studio_camera_window.png"));

    RECT frame;
    ::GetWindowRect(camera, &frame);
    ASSERT_TRUE(ClickScreen(POINT{frame.right - 33 + 11, frame.top + 7 + 11}));
    EXPECT_TRUE(WaitFor([&] { return !::IsWindowVisible(camera); }, 10)) << "one click did not close the window";
    PointerAway();
}

// A tile that was never saved loads nothing: the presenter stays where it is.
TEST_F(Program, ALayoutTileNeverSavedLeavesThePresenter) {
    ASSERT_TRUE(WaitFor([&] { return PresenterIn(PreviewOnScreen(window)); }, 30));
    ASSERT_TRUE(ClickScreen(At(window, 4 + 520, 45 + 64)));  // tile 1, beside its save button
    PointerAway();
    EXPECT_FALSE(WaitFor([&] { return !PresenterIn(PreviewOnScreen(window)); }, 3)) << "the presenter vanished";
}

// The camera button is highlighted (its checked cells) while the camera is on
// screen, like the slides button while slides are.
TEST_F(Program, TheCameraButtonIsHighlightedWhileTheCameraIsShown) {
    const RECT button = Offset(RECT{4 + 460, 45 + 452, 4 + 542, 45 + 534}, Origin(window));
    const auto shows = [&](int cell) {
        return WaitFor([&] { return CellMismatches(L"res\\btn_showcam.png", 8, false, cell, 0x33, button) <= 30; }, 10);
    };
    const int kNormal = 0, kChecked = 4;
    const POINT centre = {(button.left + button.right) / 2, (button.top + button.bottom) / 2};
    // The pointer leaves the button over the panel, so that the button drops its hover look.
    const POINT beside = At(window, 4 + 30, 45 + 850);
    ASSERT_TRUE(WaitFor([&] { return PresenterIn(PreviewOnScreen(window)); }, 30));
    EXPECT_TRUE(shows(kChecked));
    ASSERT_TRUE(ClickScreen(centre));
    ::SetCursorPos(beside.x, beside.y);
    EXPECT_TRUE(WaitFor([&] { return !PresenterIn(PreviewOnScreen(window)); }, 10)) << "the camera stayed";
    EXPECT_TRUE(shows(kNormal));
    ASSERT_TRUE(ClickScreen(centre));
    ::SetCursorPos(beside.x, beside.y);
    EXPECT_TRUE(WaitFor([&] { return PresenterIn(PreviewOnScreen(window)); }, 10)) << "the camera did not come back";
    EXPECT_TRUE(shows(kChecked));
}

// On the desktop's window manager: the minimise button takes the window off
// the screen, the task bar's restore brings it back working where it was, the
// maximise button fills the primary monitor and a double click on the title
// band restores it.
TEST_F(Program, MinimiseRestoreAndMaximiseWorkAsOnADesktop) {
    RECT placed;
    ::GetWindowRect(window, &placed);
    ASSERT_TRUE(ClickScreen(At(window, 1212, 18)));  // minimise
    PointerAway();
    EXPECT_TRUE(WaitFor([] { return ::IsIconic(window) != FALSE; }, 10));
    EXPECT_TRUE(WaitFor([&] { return !PresenterIn(Offset(RECT{8, 49, 408, 849}, POINT{placed.left, placed.top})); }, 10))
        << "the minimised window is still on the screen";

    ::PostMessageW(window, WM_SYSCOMMAND, SC_RESTORE, 0);
    ASSERT_TRUE(WaitFor([] { return !::IsIconic(window) && ::IsWindowVisible(window); }, 10)) << "not restored";
    EXPECT_TRUE(WaitFor([&] { return WindowRect(window) == CRect(placed); }, 10))
        << "restored at " << Text(WindowRect(window)) << " instead of " << Text(placed);
    EXPECT_TRUE(WaitFor([&] { return PresenterIn(PreviewOnScreen(window)); }, 10)) << "the preview stands still";
    const RECT status = Offset(RECT{100, 10, 960, 40}, Origin(window));
    const ScreenArea before = ScreenArea::Capture(status);
    EXPECT_TRUE(WaitFor([&] { return ScreenArea::Capture(status).bgra != before.bgra; }, 10)) << "the time stands still";

    ASSERT_TRUE(ClickScreen(At(window, 1245, 18)));  // maximise
    PointerAway();
    CRect work;
    ::SystemParametersInfoW(SPI_GETWORKAREA, 0, &work, 0);
    EXPECT_TRUE(WaitFor([&] { return ::IsZoomed(window) && WindowRect(window) == work; }, 10))
        << "maximised to " << Text(WindowRect(window));
    // Drawn at the new size: the close button at the monitor's right edge.
    const RECT close = {work.right - 33, work.top + 7, work.right - 11, work.top + 29};
    EXPECT_TRUE(WaitFor([&] { return CellMismatches(L"res\\btn_close.png", 4, true, 0, 0x1D, close) <= 10; }, 10));
    EXPECT_TRUE(WaitFor([&] { return PresenterIn(PreviewOnScreen(window)); }, 10));
    EXPECT_TRUE(videotest::SaveScreenshot("studio_maximised.png"));

    ASSERT_TRUE(ClickScreen(At(window, 700, 5), 2));  // the title band, left of the login area
    PointerAway();
    EXPECT_TRUE(WaitFor([&] { return !::IsZoomed(window) && WindowRect(window) == CRect(placed); }, 10))
        << "the double click left the window at " << Text(WindowRect(window));
}

// Last: it ends the program.
TEST_F(Program, CloseAsksCancelKeepsItOkEndsItCleanly) {
    ::PostMessageW(window, WM_CLOSE, 0, 0);
    HWND box = nullptr;
    ASSERT_TRUE(WaitFor([&] { return (box = MessageBoxOf(process, L"确定退出？")) != nullptr; }));
    EXPECT_EQ(L"退出", WindowText(box));
    ::PostMessageW(box, WM_COMMAND, IDCANCEL, 0);
    ASSERT_TRUE(WaitFor([&] { return !::IsWindow(box); }));
    WaitFor([] { return false; }, 1);
    EXPECT_TRUE(::IsWindowVisible(window));
    EXPECT_EQ(WAIT_TIMEOUT, ::WaitForSingleObject(process, 0));

    ::PostMessageW(window, WM_CLOSE, 0, 0);
    ASSERT_TRUE(WaitFor([&] { return (box = MessageBoxOf(process, L"确定退出？")) != nullptr; }));
    ::PostMessageW(box, WM_COMMAND, IDOK, 0);
    ASSERT_EQ(WAIT_OBJECT_0, ::WaitForSingleObject(process, 30000)) << "the program did not end";
    DWORD code = 1;
    ::GetExitCodeProcess(process, &code);
    EXPECT_EQ(0u, code);
    EXPECT_EQ(0, CountProcesses(L"Qelmora-Video.exe"));
}

}  // namespace
