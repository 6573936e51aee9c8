// Qelmora-Video.exe started, changed, ended through its own close question and
// started again, as a person does: what it keeps across the exit, and what it
// leaves behind.
#include <gtest/gtest.h>

#include <windows.h>

#include <commctrl.h>
#include <dlgs.h>

#include <cstdint>
#include <string>
#include <vector>

#include "media_fixture.h"
#include "program_folder.h"
#include "screen_pixels.h"
#include "test_windows.h"

namespace {

using apptest::AllText;
using apptest::WaitFor;
using apptest::WindowText;

const wchar_t kTitle[] = L"Qelmora Video";
const UINT kSkinNotify = 10454;

// Every top-level window of the process, shown or hidden.
std::vector<HWND> TopWindowsOf(DWORD processId) {
    struct Search {
        DWORD pid;
        std::vector<HWND> found;
    } search{processId, {}};
    ::EnumWindows(
        [](HWND window, LPARAM param) -> BOOL {
            auto* s = reinterpret_cast<Search*>(param);
            DWORD pid = 0;
            ::GetWindowThreadProcessId(window, &pid);
            if (pid == s->pid) s->found.push_back(window);
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&search));
    return search.found;
}

// The process's top-level window with a control of this id of its own.
HWND WindowWithControl(HANDLE process, int id) {
    for (HWND window : TopWindowsOf(::GetProcessId(process)))
        if (::GetDlgItem(window, id) != nullptr) return window;
    return nullptr;
}

std::wstring ReadIni(const wchar_t* section, const wchar_t* key) {
    wchar_t text[260] = L"";
    ::GetPrivateProfileStringW(section, key, L"(none)", text, 260, L".//SetInfo.ini");
    return text;
}

int FilesMatching(const wchar_t* pattern) {
    WIN32_FIND_DATAW found;
    HANDLE find = ::FindFirstFileW(pattern, &found);
    if (find == INVALID_HANDLE_VALUE) return 0;
    int count = 0;
    do {
        ++count;
    } while (::FindNextFileW(find, &found));
    ::FindClose(find);
    return count;
}

class ProgramExit : public ::testing::Test {
protected:
    static void SetUpTestSuite() { ASSERT_TRUE(InstallProgramPictures()); }
    void SetUp() override {
        ::DeleteFileW(L"SetInfo.ini");
        ::DeleteFileW(L"transcoder.pid");
        RemoveFolderTree(L"Obj");
    }
    void TearDown() override {
        if (process_ != nullptr) {
            if (::WaitForSingleObject(process_, 0) != WAIT_OBJECT_0) ::TerminateProcess(process_, 1);
            ::WaitForSingleObject(process_, 10000);
            ::CloseHandle(process_);
            process_ = nullptr;
        }
        // A transcoder the program left running is ended here, whatever the test found.
        if (HANDLE orphan = TranscoderProcess()) {
            ::TerminateProcess(orphan, 1);
            ::WaitForSingleObject(orphan, 10000);
            ::CloseHandle(orphan);
        }
        ::DeleteFileW(L"ffmpeg.exe");
    }

    // Starts the program and waits for its main window.
    void Start() {
        std::wstring commandLine = L"\"" + apptest::ProgramFolder() + L"\\Qelmora-Video.exe\"";
        STARTUPINFOW startup = {sizeof startup};
        PROCESS_INFORMATION started = {};
        ASSERT_TRUE(::CreateProcessW(nullptr, &commandLine[0], nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup,
                                     &started));
        ::CloseHandle(started.hThread);
        process_ = started.hProcess;
        ASSERT_TRUE(WaitFor([&] { return (main_ = MainWindow()) != nullptr; }, 120)) << "no main window";
    }
    HWND MainWindow() const {
        for (HWND window : TopWindowsOf(::GetProcessId(process_)))
            if (::IsWindowVisible(window) && WindowText(window) == kTitle) return window;
        return nullptr;
    }
    // Closes through the exit question, answered OK, and waits for the end.
    void Exit() {
        ::PostMessageW(main_, WM_CLOSE, 0, 0);
        HWND box = nullptr;
        ASSERT_TRUE(WaitFor([&] {
            for (HWND window : apptest::WindowsOf(::GetProcessId(process_)))
                if (AllText(window).find(L"确定退出？") != std::wstring::npos) box = window;
            return box != nullptr;
        }));
        ::PostMessageW(box, WM_COMMAND, IDOK, 0);
        ASSERT_EQ(WAIT_OBJECT_0, ::WaitForSingleObject(process_, 30000)) << "the program did not end";
        DWORD code = 1;
        ::GetExitCodeProcess(process_, &code);
        EXPECT_EQ(0u, code);
        ::CloseHandle(process_);
        process_ = nullptr;
    }
    static HANDLE TranscoderProcess() {
        FILE* file = _wfopen(L"transcoder.pid", L"r");
        if (file == nullptr) return nullptr;
        unsigned long pid = 0;
        const int read = fscanf(file, "%lu", &pid);
        fclose(file);
        return read == 1 ? ::OpenProcess(SYNCHRONIZE | PROCESS_TERMINATE, FALSE, pid) : nullptr;
    }

    HANDLE process_ = nullptr;
    HWND main_ = nullptr;
};

// The camera window (an owned pop-up) goes down with the main window: the
// keying values moved before the exit must still be there after the next start.
TEST_F(ProgramExit, KeyingValuesSurviveAnExitAndAStart) {
    Start();
    HWND camera = nullptr;
    ASSERT_TRUE(WaitFor([&] { return (camera = WindowWithControl(process_, 5022)) != nullptr; }, 60));
    // A click at the right end of the strength slider (强度, 0 to 300).
    HWND strength = ::GetDlgItem(camera, 5022);
    RECT client;
    ::GetClientRect(strength, &client);
    const LPARAM end = MAKELPARAM(client.right - 1, client.bottom / 2);
    ::SendMessageW(strength, WM_LBUTTONDOWN, MK_LBUTTON, end);
    ::SendMessageW(strength, WM_LBUTTONUP, 0, end);
    ASSERT_EQ(300, int(::SendMessageW(strength, TBM_GETPOS, 0, 0)));
    Exit();
    EXPECT_EQ(L"300", ReadIni(L"SetInfo", L"BridgeValue"));
    EXPECT_EQ(L"3", ReadIni(L"SetInfo", L"CutLeft"));

    Start();
    ASSERT_TRUE(WaitFor([&] { return (camera = WindowWithControl(process_, 5029)) != nullptr; }, 60));
    // An edit of another process answers its text only to WM_GETTEXT.
    wchar_t shown[16] = L"";
    EXPECT_TRUE(WaitFor([&] {
        ::SendMessageW(::GetDlgItem(camera, 5029), WM_GETTEXT, 16, reinterpret_cast<LPARAM>(shown));
        return std::wstring(shown) == L"300";
    }, 30)) << "the strength edit shows " << testing::PrintToString(std::wstring(shown));
    EXPECT_EQ(300, int(::SendMessageW(::GetDlgItem(camera, 5022), TBM_GETPOS, 0, 0)));
    Exit();
}

// The rows of pure red (the red tone curve's pen) in one column of the camera
// window's red curve square (client x; y from 50 to 305), as the screen shows them.
std::vector<int> RedCurveRows(HWND camera, int x) {
    const RECT client = videotest::ClientOnScreen(camera);
    const RECT column = {client.left + x, client.top + 50, client.left + x + 1, client.top + 306};
    const videotest::ScreenArea shown = videotest::ScreenArea::Capture(column);
    std::vector<int> rows;
    for (int y = 0; y < 256; ++y) {
        const uint8_t* p = &shown.bgra[size_t(y) * 4];
        if (p[2] > 200 && p[1] < 60 && p[0] < 60) rows.push_back(50 + y);
    }
    return rows;
}

// True when the column shows the red curve and every red pixel in it lies
// above the row (the curve bent up there).
bool RedCurveAbove(HWND camera, int x, int row) {
    const std::vector<int> rows = RedCurveRows(camera, x);
    return !rows.empty() && rows.back() < row;
}

// The red tone curve bent with the mouse: after an exit and a start, the
// editor draws the bent curve it applies, not the straight line it started from.
TEST_F(ProgramExit, ABentToneCurveIsDrawnBentAfterAStart) {
    ::DeleteFileW(L"adminset.ini");
    ::SetEnvironmentVariableW(L"LIBQCAP_TEST_DEVICES", L"1");
    Start();
    HWND camera = nullptr;
    auto showCamera = [&] {
        ASSERT_TRUE(WaitFor([&] { return (camera = WindowWithControl(process_, 5022)) != nullptr; }, 60));
        RECT frame;
        ::GetWindowRect(main_, &frame);
        ASSERT_TRUE(ClickScreen(POINT{frame.left + 1146, frame.top + 18}));  // the settings button
        ASSERT_TRUE(WaitFor([&] { return ::IsWindowVisible(camera) != FALSE; }, 30));
        ::SetCursorPos(1500, 1500);
    };
    showCamera();
    // The straight red curve runs from (15, 305) to (270, 50): at x = 100 it is
    // at y = 220. Its middle is taken up by 70 pixels.
    ASSERT_TRUE(WaitFor([&] { return !RedCurveRows(camera, 100).empty(); }, 30));
    EXPECT_FALSE(RedCurveAbove(camera, 100, 200));
    const LPARAM press = MAKELPARAM(142, 178);
    ::PostMessageW(camera, WM_MOUSEMOVE, 0, press);
    ::PostMessageW(camera, WM_LBUTTONDOWN, MK_LBUTTON, press);
    for (int y = 172; y >= 108; y -= 8) ::PostMessageW(camera, WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(142, y));
    ::PostMessageW(camera, WM_LBUTTONUP, 0, MAKELPARAM(142, 108));
    EXPECT_TRUE(WaitFor([&] { return RedCurveAbove(camera, 100, 200); }, 30)) << "the drag did not bend the curve";
    videotest::SaveScreenshot("tone_curve_bent.png");
    Exit();
    wchar_t red[260] = L"";
    ::GetPrivateProfileStringW(L"first video", L"RED", L"", red, 260, L".//adminset.ini");
    EXPECT_NE(std::wstring::npos, std::wstring(red).find(L"142-108")) << "stored: " << testing::PrintToString(std::wstring(red));

    Start();
    showCamera();
    ASSERT_TRUE(WaitFor([&] { return !RedCurveRows(camera, 100).empty(); }, 30));
    EXPECT_TRUE(WaitFor([&] { return RedCurveAbove(camera, 100, 200); }, 10))
        << "the editor draws the straight line again";
    videotest::SaveScreenshot("tone_curve_after_start.png");
    Exit();
}

// A clip import whose transcoder still runs when the program ends without its
// close path (killed, as a crash or the task manager ends it): no closing poll
// runs then, only the program's kill-on-close job can end the transcoder; and
// no unfinished clip is left for the next start to list.
TEST_F(ProgramExit, AnImportEndsWithTheProgramAndLeavesNoUnfinishedClip) {
    ASSERT_TRUE(::CopyFileW(apptest::HelperProgram().c_str(), L"ffmpeg.exe", FALSE));
    testmedia::ClipRecipe recipe;
    recipe.video_codec = "mpeg4";
    recipe.width = 320;
    recipe.height = 240;
    recipe.frames = 5;
    std::string error;
    ASSERT_TRUE(testmedia::WriteClip("import source.mp4", recipe, &error)) << error;
    wchar_t source[MAX_PATH] = L"";
    ::GetFullPathNameW(L"import source.mp4", MAX_PATH, source, nullptr);

    Start();
    HWND layers = nullptr;
    ASSERT_TRUE(WaitFor([&] { return (layers = apptest::FindControl(main_, 4024)) != nullptr; }, 60));
    ::PostMessageW(::GetParent(layers), kSkinNotify, 4007, 0);  // the objects page's add button
    HWND dialog = nullptr;
    ASSERT_TRUE(WaitFor([&] {
        for (HWND window : apptest::WindowsOf(::GetProcessId(process_)))
            if (::GetDlgItem(window, cmb13) != nullptr || ::GetDlgItem(window, edt1) != nullptr) dialog = window;
        return dialog != nullptr;
    }, 60));
    HWND field = ::GetDlgItem(dialog, cmb13) != nullptr ? ::GetDlgItem(dialog, cmb13) : ::GetDlgItem(dialog, edt1);
    ::SendMessageW(field, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(source));
    ::PostMessageW(dialog, WM_COMMAND, IDOK, 0);
    HANDLE transcoder = nullptr;
    ASSERT_TRUE(WaitFor([&] { return (transcoder = TranscoderProcess()) != nullptr; }, 60)) << "no transcoder started";

    ASSERT_TRUE(::TerminateProcess(process_, 1));
    ASSERT_EQ(WAIT_OBJECT_0, ::WaitForSingleObject(process_, 30000)) << "the program did not end";
    EXPECT_EQ(WAIT_OBJECT_0, ::WaitForSingleObject(transcoder, 30000)) << "the transcoder outlived the program";
    ::CloseHandle(transcoder);
    EXPECT_EQ(0, FilesMatching(L"Obj\\content\\*.mpg"));
    EXPECT_EQ(0, FilesMatching(L"Obj\\content\\*.bmp"));
}

}  // namespace
