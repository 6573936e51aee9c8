// Qelmora-Video.exe with material files it cannot read, as a person meets them:
// files that are no pictures or clips cut short, imported as backgrounds with
// the page's own add button and its file dialog, then the studio ended through
// its close question and started again; and unreadable pictures already lying
// in the material folders when the studio starts.
#include <gtest/gtest.h>

#include <windows.h>

#include <dlgs.h>

#include <set>
#include <string>
#include <vector>

#include "media_fixture.h"
#include "program_folder.h"
#include "running_studio.h"
#include "screen_pixels.h"
#include "test_pictures.h"
#include "test_windows.h"

namespace {

using apptest::AllText;
using apptest::RunningStudio;
using apptest::WaitFor;

const int kBackgroundList = 4006;
const wchar_t kUnreadable[] = L"加载失败";

// A clip of 50 frames cut after `keep` bytes (its index, at the end, is lost).
bool WriteClipCutShort(const std::wstring& path, size_t keep) {
    testmedia::ClipRecipe recipe;
    recipe.frames = 50;
    std::string error;
    if (!testmedia::WriteClip("whole.mp4", recipe, &error)) return false;
    const std::string whole = apptest::ReadFileBytes(L"whole.mp4");
    ::DeleteFileW(L"whole.mp4");
    return whole.size() > keep && apptest::WriteTextFile(path, whole.substr(0, keep));
}

std::wstring FullPath(const std::wstring& name) {
    wchar_t full[MAX_PATH] = L"";
    ::GetFullPathNameW(name.c_str(), MAX_PATH, full, nullptr);
    return full;
}

std::set<std::wstring> FilesIn(const std::wstring& folder) {
    std::set<std::wstring> names;
    WIN32_FIND_DATAW found;
    HANDLE find = ::FindFirstFileW((folder + L"\\*").c_str(), &found);
    if (find == INVALID_HANDLE_VALUE) return names;
    do {
        if (!(found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)) names.insert(found.cFileName);
    } while (::FindNextFileW(find, &found));
    ::FindClose(find);
    return names;
}

// The program's shown windows whose texts tell of a picture or clip it could not read.
std::vector<HWND> UnreadableBoxes(const RunningStudio& studio) {
    std::vector<HWND> boxes;
    for (HWND window : apptest::WindowsOf(::GetProcessId(studio.Process())))
        if (AllText(window).find(kUnreadable) != std::wstring::npos) boxes.push_back(window);
    return boxes;
}

// The main window as the screen shows it: its dark client area with the
// engine's logo in the title band (a black screen has neither).
bool MainWindowDrawn(HWND main) {
    const RECT client = videotest::ClientOnScreen(main);
    const videotest::ScreenArea band = videotest::ScreenArea::Capture(RECT{client.left, client.top, client.left + 400, client.top + 40});
    const videotest::ScreenArea logo = videotest::ScreenArea::Capture(RECT{client.left + 10, client.top + 12, client.left + 98, client.top + 36});
    const auto notBackground = [](int r, int g, int b) { return r != 0x1D || g != 0x1D || b != 0x1D; };
    return band.CountNear(0x1D, 0x1D, 0x1D, 2) > 4000 && logo.Count(notBackground) > 200;
}

class ProgramMaterials : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(InstallProgramPictures());
        ::DeleteFileW(L"SetInfo.ini");
        apptest::SetSetting(L"SetInfo", L"Blue", L"0");
        // As `tools/studio run` starts it: the test camera stands in for hardware.
        ::SetEnvironmentVariableW(L"LIBQCAP_TEST_DEVICES", L"1");
        // No material of an earlier run: each test lays out its own.
        RemoveFolderTree(L"Obj");
        RemoveFolderTree(L"Gifs");
        ::CreateDirectoryW(L"Obj", nullptr);
        ::CreateDirectoryW(L"Obj\\bk", nullptr);
        ASSERT_TRUE(studio_test::WritePicture(L"Obj\\bk\\sky.jpg", 270, 480, RGB(0x30, 0x60, 0xC0)));
        ::SetCursorPos(1500, 1500);
    }

    // Starts the studio: its main window, or a box telling of a file it could
    // not read, whichever shows first.
    void Start() {
        ASSERT_TRUE(studio_.Start(120) || !UnreadableBoxes(studio_).empty()) << "no main window";
    }

    // The backgrounds page, shown through its side bar button.
    HWND ShowBackgrounds() {
        studio_.ShowSettingsPage(1);
        HWND page = nullptr;
        EXPECT_TRUE(WaitFor([&] {
            HWND list = apptest::FindControl(studio_.Main(), kBackgroundList);
            page = list != nullptr ? ::GetParent(list) : nullptr;
            return page != nullptr && ::IsWindowVisible(page);
        }, 30));
        return page;
    }

    // Chooses the file with the page's add button and the file dialog.
    void Import(HWND page, const std::wstring& file) {
        RECT client;
        ::GetClientRect(page, &client);
        apptest::Click(page, POINT{client.right - 120 + 16, client.bottom - 48 + 16});
        HWND dialog = nullptr;
        ASSERT_TRUE(WaitFor([&] {
            for (HWND window : apptest::WindowsOf(::GetProcessId(studio_.Process())))
                if (::GetDlgItem(window, cmb13) != nullptr || ::GetDlgItem(window, edt1) != nullptr) dialog = window;
            return dialog != nullptr;
        }, 60)) << "no file dialog";
        HWND field = ::GetDlgItem(dialog, cmb13) != nullptr ? ::GetDlgItem(dialog, cmb13) : ::GetDlgItem(dialog, edt1);
        const std::wstring path = FullPath(file);
        ::SendMessageW(field, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(path.c_str()));
        ::PostMessageW(dialog, WM_COMMAND, IDOK, 0);
    }

    RunningStudio studio_;
};

// Each file the page cannot read is told by name, and nothing of it stays: no
// copy in "Obj\bk", no clip, no thumbnail. At the next start no box holds the
// window up and the folder holds what it held.
TEST_F(ProgramMaterials, ImportsThatCannotBeReadAreToldAndLeaveNothing) {
    const struct {
        const wchar_t* file;
        const char* hard;
    } cases[] = {
        {L"empty.png", "a picture of no bytes"},
        {L"notes.jpg", "a text named as a picture"},
        {L"half clip.mp4", "a clip cut in the middle, its index lost"},
        {L"head only.mp4", "a clip cut after its first 48 bytes"},
    };
    ASSERT_TRUE(apptest::WriteTextFile(L"empty.png", ""));
    ASSERT_TRUE(apptest::WriteTextFile(L"notes.jpg", "Shopping: milk, eggs, bread.\r\n"));
    ASSERT_TRUE(WriteClipCutShort(L"half clip.mp4", 9000));
    ASSERT_TRUE(WriteClipCutShort(L"head only.mp4", 48));
    const std::set<std::wstring> before = FilesIn(L"Obj\\bk");

    Start();
    ASSERT_TRUE(WaitFor([&] { return MainWindowDrawn(studio_.Main()); }, 30));
    HWND page = ShowBackgrounds();
    ASSERT_NE(nullptr, page);
    int shot = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.hard);
        Import(page, c.file);
        std::vector<HWND> boxes;
        const std::wstring told = std::wstring(c.file) + L"加载失败！";
        const bool said = WaitFor([&] {
            boxes = UnreadableBoxes(studio_);
            return boxes.size() == 1 && AllText(boxes[0]).find(told) != std::wstring::npos;
        }, 90);
        videotest::SaveScreenshot("background_import_unreadable_" + std::to_string(++shot) + ".png");
        EXPECT_TRUE(said) << "the page did not say that it cannot read the file";
        if (boxes.empty()) continue;
        // Enter answers the box.
        apptest::PressKeyIn(boxes[0], VK_RETURN);
        EXPECT_TRUE(WaitFor([&] { return UnreadableBoxes(studio_).empty(); }, 10));
        EXPECT_EQ(before, FilesIn(L"Obj\\bk"));
    }
    ASSERT_TRUE(studio_.Close());

    Start();
    // Well after the window came: no box at all.
    EXPECT_TRUE(WaitFor([&] { return studio_.Main() != nullptr && MainWindowDrawn(studio_.Main()); }, 30));
    WaitFor([] { return false; }, 5);
    EXPECT_TRUE(UnreadableBoxes(studio_).empty());
    EXPECT_EQ(before, FilesIn(L"Obj\\bk"));
    EXPECT_TRUE(studio_.Close());
}

// Pictures the studio cannot read already in its material folders (left by an
// older version, copied in by hand): the start goes on, the window is drawn, and
// one message, in front and answered by Enter, names them all.
TEST_F(ProgramMaterials, UnreadablePicturesAtTheStartAreToldOnceAfterTheWindowIsDrawn) {
    ASSERT_TRUE(apptest::WriteTextFile(L"Obj\\bk\\broken.png", ""));
    ASSERT_TRUE(apptest::WriteTextFile(L"Obj\\bk\\letter.jpg", "Dear studio,\r\n"));
    ::CreateDirectoryW(L"Gifs", nullptr);
    ASSERT_TRUE(apptest::WriteTextFile(L"Gifs\\torn.png", "\x89PNG\r\n"));

    Start();
    HWND box = nullptr;
    const bool one = WaitFor([&] {
        const std::vector<HWND> boxes = UnreadableBoxes(studio_);
        box = boxes.size() == 1 ? boxes[0] : nullptr;
        return box != nullptr;
    }, 60);
    WaitFor([] { return false; }, 1);
    videotest::SaveScreenshot("startup_unreadable_pictures.png");
    ASSERT_TRUE(one) << UnreadableBoxes(studio_).size() << " boxes";
    EXPECT_EQ(1u, UnreadableBoxes(studio_).size());
    const std::wstring text = AllText(box);
    for (const wchar_t* name : {L"broken.png", L"letter.jpg", L"torn.png"})
        EXPECT_NE(std::wstring::npos, text.find(name)) << testing::PrintToString(text);
    // Behind the box the window is up and drawn.
    ASSERT_NE(nullptr, studio_.Main());
    EXPECT_TRUE(::IsWindowVisible(studio_.Main()));
    EXPECT_TRUE(MainWindowDrawn(studio_.Main()));
    // The box is in front: a key press goes to it.
    EXPECT_TRUE(WaitFor([&] { return ::GetForegroundWindow() == box; }, 10));
    INPUT enter[2] = {};
    for (INPUT& in : enter) {
        in.type = INPUT_KEYBOARD;
        in.ki.wVk = VK_RETURN;
    }
    enter[1].ki.dwFlags = KEYEVENTF_KEYUP;
    ASSERT_EQ(2u, ::SendInput(2, enter, sizeof(INPUT)));
    EXPECT_TRUE(WaitFor([&] { return !::IsWindow(box); }, 10)) << "Enter did not answer the box";
    WaitFor([] { return false; }, 2);
    EXPECT_TRUE(UnreadableBoxes(studio_).empty());
    // The files stay where they are: they are only left out.
    EXPECT_EQ((std::set<std::wstring>{L"broken.png", L"letter.jpg", L"sky.jpg"}), FilesIn(L"Obj\\bk"));
    EXPECT_TRUE(studio_.Close());
}

}  // namespace
