// Qelmora-Video.exe run as a person runs it, in a fresh folder laid out like
// the run folder: start-up, what the screen shows, a second start, keys that
// close nothing, the update command and the exit question.
#include <gtest/gtest.h>

#include <windows.h>

#include <objidl.h>
#include <gdiplus.h>
#include <tlhelp32.h>

#include <algorithm>
#include <cstdlib>
#include <string>

#include <atltypes.h>

#include "canvas_recorder.h"
#include "program_folder.h"
#include "screen_pixels.h"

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

// How many pixels of the title control differ from the first (normal) cell of
// its picture laid over the window's background.
int TitleControlMismatches(const wchar_t* picture, int cells, bool stacked, const RECT& onScreen) {
    Gdiplus::Bitmap strip(picture);
    const int w = onScreen.right - onScreen.left, h = onScreen.bottom - onScreen.top;
    if (strip.GetLastStatus() != Gdiplus::Ok || int(strip.GetWidth()) != (stacked ? w : w * cells)) return w * h;
    const ScreenArea shown = ScreenArea::Capture(onScreen);
    int mismatches = 0;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            Gdiplus::Color c;
            strip.GetPixel(x, y, &c);
            const double a = c.GetA() / 255.0;
            const int expected[3] = {int(c.GetR() * a + 0x1D * (1 - a) + 0.5), int(c.GetG() * a + 0x1D * (1 - a) + 0.5),
                                     int(c.GetB() * a + 0x1D * (1 - a) + 0.5)};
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
        ::SetCursorPos(1500, 1500);  // away from every window of the program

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

TEST_F(Program, StartsPlacedWithTheKeyedPresenterOnBothScreensAndALiveStatusLine) {
    CRect work;
    ::SystemParametersInfoW(SPI_GETWORKAREA, 0, &work, 0);
    RECT placed;
    ::GetWindowRect(window, &placed);
    EXPECT_EQ(CRect(CPoint(work.left + (work.Width() - 1300) / 2 - 100, work.top + (work.Height() - 950) / 2),
                    CSize(1300, 950)),
              CRect(placed));
    EXPECT_TRUE(FileExists(L"registerax.marker")) << "RegisterAx.bat did not run";

    while (::GetTickCount64() - shownAt < 2000) WaitFor([] { return false; }, 0.1);
    const POINT origin = Origin(window);
    // The preview inside the video panel, without the meter at its right edge.
    const RECT preview = Offset(RECT{8, 49, 408, 849}, origin);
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
        WaitFor([&] { return (mismatches = TitleControlMismatches(c.picture, c.cells, c.stacked, c.place)) <= 10; }, 10);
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
