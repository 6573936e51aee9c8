// Qelmora-Video.exe with material files it cannot read, as a person meets them:
// files that are no pictures or clips cut short, imported as backgrounds and as
// objects with each page's own add button and its file dialog, then the studio
// ended through its close question and started again; and unreadable pictures
// already lying in the material folders when the studio starts.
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

const wchar_t kUnreadable[] = L"加载失败";

// A page of the settings panel that imports material files into a folder.
struct MaterialPage {
    int sideBarIndex;  // its button in the panel's side bar
    int gridId;        // the grid of what the folder holds
    const wchar_t* folder;
    const char* shots;  // the screenshots' name
    // Where its add button lies in the page's client area.
    POINT (*addButton)(const RECT& client);
};

const MaterialPage kBackgrounds = {1, 4006, L"Obj\\bk", "background_import_unreadable",
                                   [](const RECT& client) { return POINT{client.right - 120 + 16, client.bottom - 48 + 16}; }};
const MaterialPage kObjects = {5, 4023, L"Obj\\content", "objects_import_unreadable",
                               [](const RECT&) { return POINT{10 + 16, 560 + 16}; }};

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
        ::CreateDirectoryW(L"Obj\\content", nullptr);
        ASSERT_TRUE(studio_test::WritePicture(L"Obj\\bk\\sky.jpg", 270, 480, RGB(0x30, 0x60, 0xC0)));
        ASSERT_TRUE(studio_test::WritePicture(L"Obj\\content\\desk.jpg", 480, 270, RGB(0xC0, 0x80, 0x30)));
        ::SetCursorPos(1500, 1500);
    }

    // Starts the studio: its main window, or a box telling of a file it could
    // not read, whichever shows first.
    void Start() {
        ASSERT_TRUE(studio_.Start(120) || !UnreadableBoxes(studio_).empty()) << "no main window";
    }

    // The page, shown through its side bar button.
    HWND Show(const MaterialPage& material) {
        studio_.ShowSettingsPage(material.sideBarIndex);
        HWND page = nullptr;
        EXPECT_TRUE(WaitFor([&] {
            HWND grid = apptest::FindControl(studio_.Main(), material.gridId);
            page = grid != nullptr ? ::GetParent(grid) : nullptr;
            return page != nullptr && ::IsWindowVisible(page);
        }, 30));
        return page;
    }

    // Chooses the file with the page's add button and the file dialog.
    void Import(const MaterialPage& material, HWND page, const std::wstring& file) {
        RECT client;
        ::GetClientRect(page, &client);
        apptest::Click(page, material.addButton(client));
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

    void ImportFilesThatCannotBeRead(const MaterialPage& material);

    RunningStudio studio_;
};

// Each file the page cannot read is told by name, and nothing of it stays: no
// copy in the page's folder, no clip, no thumbnail, no new tile in its grid. At
// the next start no box holds the window up and the folder holds what it held.
void ProgramMaterials::ImportFilesThatCannotBeRead(const MaterialPage& material) {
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
    const std::set<std::wstring> before = FilesIn(material.folder);

    Start();
    ASSERT_TRUE(WaitFor([&] { return MainWindowDrawn(studio_.Main()); }, 30));
    HWND page = Show(material);
    ASSERT_NE(nullptr, page);
    const HWND grid = apptest::FindControl(studio_.Main(), material.gridId);
    WaitFor([] { return false; }, 1);
    const videotest::ScreenArea gridBefore = videotest::ScreenArea::Capture(videotest::ClientOnScreen(grid));
    int shot = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.hard);
        Import(material, page, c.file);
        std::vector<HWND> boxes;
        const std::wstring told = std::wstring(c.file) + L"加载失败！";
        const bool said = WaitFor([&] {
            boxes = UnreadableBoxes(studio_);
            return boxes.size() == 1 && AllText(boxes[0]).find(told) != std::wstring::npos;
        }, 90);
        videotest::SaveScreenshot(std::string(material.shots) + "_" + std::to_string(++shot) + ".png");
        EXPECT_TRUE(said) << "the page did not say that it cannot read the file";
        // Enter answers the boxes.
        for (HWND box : boxes) apptest::PressKeyIn(box, VK_RETURN);
        EXPECT_TRUE(WaitFor([&] { return UnreadableBoxes(studio_).empty(); }, 10));
        EXPECT_EQ(before, FilesIn(material.folder));
        // The grid looks as it did: no empty tile came.
        WaitFor([] { return false; }, 1);
        EXPECT_EQ(gridBefore.bgra, videotest::ScreenArea::Capture(gridBefore.rect).bgra) << "the grid changed";
    }
    ASSERT_TRUE(studio_.Close());

    Start();
    // Well after the window came: no box at all.
    EXPECT_TRUE(WaitFor([&] { return studio_.Main() != nullptr && MainWindowDrawn(studio_.Main()); }, 30));
    WaitFor([] { return false; }, 5);
    EXPECT_TRUE(UnreadableBoxes(studio_).empty());
    EXPECT_EQ(before, FilesIn(material.folder));
    EXPECT_TRUE(studio_.Close());
}

TEST_F(ProgramMaterials, BackgroundImportsThatCannotBeReadAreToldAndLeaveNothing) {
    ImportFilesThatCannotBeRead(kBackgrounds);
}

TEST_F(ProgramMaterials, ObjectImportsThatCannotBeReadAreToldAndLeaveNothing) {
    ImportFilesThatCannotBeRead(kObjects);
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
