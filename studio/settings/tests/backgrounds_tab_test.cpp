// The backgrounds page in a test window over "Obj\bk" of its working folder,
// the clip players' and engine's calls recorded (pictures still reach the real
// engine): what is listed, what a click and the start-up restore apply, what a
// delete removes, the path kept at exit and the import thread.
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "Vistamat1080.h"
#include "background_state.h"
#include "media_fixture.h"
#include "settings/CChlidSetView_TabDlg_VerticalBK.h"
#include "settings/background_materials.h"
#include "dialog_answerer.h"
#include "store/material_targets.h"
#include "test_pictures.h"
#include "test_windows.h"

namespace {

// Stands in for the players by logging calls as text in the order they arrive. The overrides end
// there, except SetBackgroundPicture, which also calls the base so the canvas test can see the
// picture.
struct RecordingTargets : StoreMaterialTargets {
    std::vector<std::wstring> calls;
    void PauseFrontOverlay() override { calls.push_back(L"pauseFront"); }
    void PauseBackground() override { calls.push_back(L"pauseBackground"); }
    void StopBackground() override { calls.push_back(L"stopBackground"); }
    void OpenBackground(const CString& path) override { calls.push_back(L"openBackground " + std::wstring(path)); }
    void OpenFrontOverlay(const CString& path) override { calls.push_back(L"openFront " + std::wstring(path)); }
    void ClearFrontOverlay() override { calls.push_back(L"clear"); }
    void SetBackgroundPicture(int w, int h, const BYTE* yuv) override {
        calls.push_back(L"picture " + std::to_wstring(w) + L"x" + std::to_wstring(h));
        StoreMaterialTargets::SetBackgroundPicture(w, h, yuv);
    }
};

std::vector<BYTE> g_canvasLuma;
// Copies the first 1080 * 1920 bytes of the frame, one luma byte per pixel in rows of 1080.
void OnCanvas(unsigned char* frame) { g_canvasLuma.assign(frame, frame + 1080 * 1920); }

using studio_test::WritePicture;

// True for folders as well as files, since just the presence of attributes is checked.
bool Exists(const std::wstring& path) { return ::GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES; }

// Reads the settings file itself rather than the page's state, so a test sees what was really
// written. A missing file or key gives an empty string.
std::wstring StoredBackground() {
    wchar_t text[300] = L"";
    ::GetPrivateProfileStringW(L"BK", L"bkpath", L"", text, 300, L".//SetInfo.ini");
    return text;
}

void StoreBackground(const wchar_t* path) { ::WritePrivateProfileStringW(L"BK", L"bkpath", path, L".//SetInfo.ini"); }

using Calls = std::vector<std::wstring>;

// Each test gets fresh material folders, no settings file and its own recorder, while the engine
// is started once for the whole suite. A test calls Open when its files and stored path are ready,
// because opening the page already lists the folder and restores the background.
class BackgroundsTabTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        LoadFinished();
        savedata(&OnCanvas);
    }
    static void TearDownTestSuite() {
        // The callback is taken off before the engine shuts down, so no frame is delivered during
        // the shutdown.
        savedata(nullptr);
        ExitSystem();
    }
    void SetUp() override {
        // Leftovers of an aborted run go first; a stray file would change the listing, and an old
        // settings file would restore a background.
        RemoveFolderTree(L"Obj");
        RemoveFolderTree(L"in");
        ::DeleteFileW(L"SetInfo.ini");
        ::CreateDirectoryW(L"Obj", nullptr);
        ::CreateDirectoryW(L"Obj\\bk", nullptr);
        ::CreateDirectoryW(L"in", nullptr);
        testmedia::ClipRecipe clip;
        clip.video_codec = "mpeg2video";
        clip.width = 64;
        clip.height = 48;
        clip.frames = 12;
        std::string error;
        ASSERT_TRUE(testmedia::WriteClip("Obj/bk/sea.mpg", clip, &error)) << error;
        // The other clips are byte copies of sea.mpg, including the .tgb ones. CAVE.MPG covers an
        // upper-case extension and a clip without a companion.
        for (const wchar_t* copy : {L"Obj\\bk\\sea_f.mpg", L"Obj\\bk\\deep.tgb", L"Obj\\bk\\deep_f.tgb",
                                    L"Obj\\bk\\CAVE.MPG"})
            ASSERT_TRUE(::CopyFileW(L"Obj\\bk\\sea.mpg", copy, FALSE));
        // White, so that the canvas test can recognise it by its brightness.
        ASSERT_TRUE(WritePicture(L"Obj\\bk\\sea.png", 64, 48, RGB(255, 255, 255)));
        ASSERT_TRUE(WritePicture(L"Obj\\bk\\sea_f.png", 64, 48, RGB(0, 0, 255)));
        std::ofstream("Obj\\bk\\notes.txt") << "no material";
        // The flag and the path are global and outlive a test, so both are put back to "no
        // background".
        PictureBackgroundFlag() = 0;
        BackgroundPath() = L"";
        // Set before a page is opened, so that calls made during start-up are recorded too.
        SetMaterialTargetsForTesting(&targets);
        host.CreateEx(0, AfxRegisterWndClass(0), L"backgrounds test", WS_POPUP | WS_VISIBLE, 20, 20, 480, 600, nullptr,
                      nullptr);
    }
    void TearDown() override {
        // The page is a child of the host and goes first. The recorder is taken off afterwards,
        // since closing the page may still use it and it is destroyed with the fixture.
        Close();
        host.DestroyWindow();
        SetMaterialTargetsForTesting(nullptr);
        RemoveFolderTree(L"Obj");
        RemoveFolderTree(L"in");
    }
    // ASSERT_TRUE leaves just this function on failure; the calling test goes on.
    void Open() {
        page = new CChlidSetView_TabDlg_VerticalBK;
        ASSERT_TRUE(page->Create(CChlidSetView_TabDlg_VerticalBK::IDD, &host));
        page->MoveWindow(0, 0, 460, 580);
        page->ShowWindow(SW_SHOW);
    }
    // Can be called twice: tests close the page to look at what is stored, and TearDown calls it
    // again. Setting page to null makes the second call do nothing.
    void Close() {
        if (page == nullptr) return;
        page->DestroyWindow();
        delete page;
        page = nullptr;
    }
    std::vector<std::wstring> Captions() {
        std::vector<std::wstring> captions;
        for (int i = 0; i < page->m_bkList.GetItemCount(); ++i) {
            const CString path = page->m_bkList.GetItemPath(i);
            captions.push_back(std::wstring(path.Mid(path.ReverseFind(L'\\') + 1)));
        }
        // Sorted by character code, so the expected lists do not depend on the order the folder is
        // read in. Capitals come first, which puts CAVE.MPG ahead of deep.tgb.
        std::sort(captions.begin(), captions.end());
        return captions;
    }
    // Compares the full path with case, and gives -1 when the material is not listed.
    int IndexOf(const wchar_t* name) {
        for (int i = 0; i < page->m_bkList.GetItemCount(); ++i)
            if (page->m_bkList.GetItemPath(i) == CString(L"Obj\\bk\\") + name) return i;
        return -1;
    }
    // What the grid sends for a click on (or the delete command of) that material.
    void Send(UINT message, const wchar_t* caption) {
        // The item lives on this stack frame; SendMessage returns after it has been handled, so
        // the pointer stays valid for the page.
        ImageListItem item;
        item.path = CString(L"Obj\\bk\\") + caption;
        item.name = caption;
        page->SendMessage(message, (WPARAM)&item, CChlidSetView_TabDlg_VerticalBK::kBackgroundListId);
    }
    // Empties the record as it reads it, so each check sees the calls made since the previous
    // Take.
    Calls Take() {
        Calls taken = targets.calls;
        targets.calls.clear();
        return taken;
    }
    // Clears the last frame and asks for a new one, so a stale picture cannot pass. The result is
    // -1 when no frame arrived; otherwise x 540, y 960 reads byte 960 * 1080 + 540 = 1037340.
    static int CanvasLumaAt(int x, int y) {
        g_canvasLuma.clear();
        grabvideo();
        return g_canvasLuma.empty() ? -1 : g_canvasLuma[(size_t)y * 1080 + x];
    }

    RecordingTargets targets;
    CWnd host;
    CChlidSetView_TabDlg_VerticalBK* page = nullptr;
};

TEST_F(BackgroundsTabTest, ListsClipsWithoutTheirCompanionsAndEveryPicture) {
    Open();
    // Clip companions (sea_f.mpg, deep_f.tgb) are left out, the picture one is not.
    EXPECT_EQ((std::vector<std::wstring>{L"CAVE.MPG", L"deep.tgb", L"sea.mpg", L"sea.png", L"sea_f.png"}), Captions());
    for (const wchar_t* thumbnail : {L"Obj\\bk\\sea.bmp", L"Obj\\bk\\deep.bmp", L"Obj\\bk\\CAVE.bmp"})
        EXPECT_TRUE(Exists(thumbnail)) << thumbnail;
    // The companion clip is not listed, and it gets no thumbnail either.
    EXPECT_FALSE(Exists(L"Obj\\bk\\sea_f.bmp"));
    EXPECT_TRUE(Take().empty()) << "nothing remembered, nothing shown";

    CRect list;
    page->m_bkList.GetWindowRect(&list);
    page->ScreenToClient(&list);
    // Follows from the 460 by 580 size given in Open: the list takes the full width down to 510
    // and the two buttons sit in the strip below it.
    EXPECT_EQ(CRect(0, 0, 460, 510), list);
    EXPECT_EQ(CRect(340, 532, 373, 564), page->m_pBtnAddBK->GetPos());
    EXPECT_EQ(CRect(390, 532, 423, 564), page->m_pBtnDelBK->GetPos());
    EXPECT_EQ(page, g_pBackgroundsTab);
}

TEST_F(BackgroundsTabTest, AClickAppliesTheBackgroundAndItsCompanion) {
    Open();
    struct Case {
        const wchar_t* caption;
        Calls calls;
        int pictureFlag;
    };
    // The cases share one page and their order matters. sea.png expects pauseBackground because
    // sea.mpg was opened just before it; sea_f.png follows a picture, so that call is absent.
    // Reordering the rows changes the expected calls.
    const Case cases[] = {
        {L"sea.mpg",
         {L"pauseFront", L"clear", L"openBackground Obj\\bk\\sea.mpg", L"openFront Obj\\bk\\sea_f.mpg"}, 0},
        // A picture after a clip pauses the clip; its picture companion plays too.
        {L"sea.png",
         {L"pauseFront", L"clear", L"pauseBackground", L"picture 64x48", L"openFront Obj\\bk\\sea_f.png"}, 1},
        {L"sea_f.png", {L"pauseFront", L"clear", L"picture 64x48"}, 1},
        // Encrypted clips and their companions go through the decrypting input.
        {L"deep.tgb",
         {L"pauseFront", L"clear", L"openBackground encrypt:Obj\\bk\\deep.tgb",
          L"openFront encrypt:Obj\\bk\\deep_f.tgb"}, 0},
        {L"CAVE.MPG", {L"pauseFront", L"clear", L"openBackground Obj\\bk\\CAVE.MPG"}, 0},
        {L"notes.txt", {L"pauseFront", L"clear"}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.caption);
        Send(WM_IMAGELIST_CLICK, c.caption);
        EXPECT_EQ(c.calls, Take());
        EXPECT_EQ(c.pictureFlag, PictureBackgroundFlag());
        // The path is taken over even for notes.txt, which opens nothing.
        EXPECT_EQ(std::wstring(L"Obj\\bk\\") + c.caption, std::wstring(BackgroundPath()));
    }
    // Beside the thumbnails, or from another list: nothing.
    page->SendMessage(WM_IMAGELIST_CLICK, 0, CChlidSetView_TabDlg_VerticalBK::kBackgroundListId);
    ImageListItem item;
    item.name = L"sea.mpg";
    // The id differs from kBackgroundListId, so the page has to ignore the click although an item
    // comes with it.
    page->SendMessage(WM_IMAGELIST_CLICK, (WPARAM)&item, 4011);
    EXPECT_TRUE(Take().empty());
}

TEST_F(BackgroundsTabTest, APictureBackgroundReachesTheCanvas) {
    Open();
    const int before = CanvasLumaAt(540, 960);
    Send(WM_IMAGELIST_CLICK, L"sea.png");
    // The bound is 230 and not 255 to leave room for the conversion from RGB to luma. The value
    // from before the click serves as a hint in the failure message.
    EXPECT_GE(CanvasLumaAt(540, 960), 230) << "white background over " << before;
}

TEST_F(BackgroundsTabTest, StartUpRestoresTheRememberedBackgroundByItsLowerCasedExtension) {
    struct Case {
        const wchar_t* stored;
        Calls calls;
        int pictureFlag;
    };
    const Case cases[] = {
        {L"Obj\\bk\\sea.mpg", {L"openBackground Obj\\bk\\sea.mpg"}, 0},
        {L"Obj\\bk\\CAVE.MPG", {L"openBackground Obj\\bk\\CAVE.MPG"}, 0},
        {L"Obj\\bk\\deep.tgb", {L"openBackground encrypt:Obj\\bk\\deep.tgb"}, 0},
        // No clip plays yet: nothing to pause; companions wait for a click.
        {L"Obj\\bk\\sea.png", {L"picture 64x48"}, 1},
        {L"Obj\\bk\\gone.mpg", {}, 0},
        {L"Obj\\bk\\notes.txt", {}, 0},
        {L"", {}, 0},
    };
    // Each round opens a new page, as a program start would. Close writes the path back to the
    // settings file, and the next round overwrites it with its own.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stored);
        StoreBackground(c.stored);
        // Starts from 1, so an expected 0 shows that opening the page reset the flag.
        PictureBackgroundFlag() = 1;
        Open();
        EXPECT_EQ(c.calls, Take());
        EXPECT_EQ(c.pictureFlag, PictureBackgroundFlag());
        // The remembered path survives even when its file is gone or is no material, as with
        // gone.mpg and notes.txt.
        EXPECT_EQ(std::wstring(c.stored), std::wstring(BackgroundPath()));
        Close();
    }
}

TEST_F(BackgroundsTabTest, TheBackgroundPathIsKeptAtExit) {
    Open();
    Send(WM_IMAGELIST_CLICK, L"deep.tgb");
    EXPECT_EQ(L"", StoredBackground()) << "written only at exit";
    Close();
    EXPECT_EQ(L"Obj\\bk\\deep.tgb", StoredBackground());
    // The store page may have changed it since the last click.
    Open();
    // Changes the global without a click. Finding this value in the file afterwards shows that
    // closing stores the current path and not the last one clicked.
    BackgroundPath() = L"Mould\\sky\\x.jpg";
    Close();
    EXPECT_EQ(L"Mould\\sky\\x.jpg", StoredBackground());
}

// A picture whose name the ANSI code page cannot hold is still the background
// at the next start (the settings file keeps every character).
TEST_F(BackgroundsTabTest, ABackgroundNamedOutsideTheCodePageComesBack) {
    // The first name has an accented letter and an emoji that takes two UTF-16 units, the second
    // is Korean; no single ANSI code page covers both.
    for (const wchar_t* name : {L"Mañana 🎤.png", L"노래.png"}) {
        SCOPED_TRACE(testing::PrintToString(std::wstring(name)));
        ::DeleteFileW(L"SetInfo.ini");
        const std::wstring path = std::wstring(L"Obj\\bk\\") + name;
        ASSERT_TRUE(WritePicture(path.c_str(), 64, 48, RGB(0, 128, 255)));
        Open();
        Send(WM_IMAGELIST_CLICK, name);
        // Drops the calls of the click, so the later check sees just those of the second opening.
        Take();
        Close();
        EXPECT_EQ(path, StoredBackground());
        // With the global emptied, the path found after reopening can have come from the settings
        // file alone.
        BackgroundPath() = L"";
        Open();
        EXPECT_EQ(Calls{L"picture 64x48"}, Take());
        EXPECT_EQ(path, std::wstring(BackgroundPath()));
        Close();
    }
}

TEST_F(BackgroundsTabTest, DeletingRemovesTheMaterialAndOnlyAClipsThumbnail) {
    Open();
    // Makes sea.mpg the current background, so the first deletion below hits another material and
    // the second hits the one in use.
    Send(WM_IMAGELIST_CLICK, L"sea.mpg");
    Take();
    // Not the background: player C plays on; sea.bmp is sea.mpg's thumbnail.
    Send(WM_IMAGELIST_DELETE, L"sea.png");
    EXPECT_TRUE(Take().empty());
    EXPECT_FALSE(Exists(L"Obj\\bk\\sea.png"));
    EXPECT_TRUE(Exists(L"Obj\\bk\\sea.bmp"));

    // The delete button: the selected item, here the current background.
    ASSERT_GE(IndexOf(L"sea.mpg"), 0);
    ASSERT_TRUE(page->m_bkList.SetItemSelected(IndexOf(L"sea.mpg"), true));
    const int count = page->m_bkList.GetItemCount();
    page->DuiMessageHandler(CChlidSetView_TabDlg_VerticalBK::kDeleteId, page->m_pBtnDelBK);
    // Deleting the material in use stops the player; the deletion of sea.png above recorded no
    // call.
    EXPECT_EQ(Calls{L"stopBackground"}, Take());
    EXPECT_EQ(count - 1, page->m_bkList.GetItemCount());
    EXPECT_EQ(-1, IndexOf(L"sea.mpg"));
    EXPECT_FALSE(Exists(L"Obj\\bk\\sea.mpg"));
    EXPECT_FALSE(Exists(L"Obj\\bk\\sea.bmp"));
    EXPECT_TRUE(Exists(L"Obj\\bk\\sea_f.mpg")) << "companions stay";

    // With nothing selected the button does nothing.
    page->DuiMessageHandler(CChlidSetView_TabDlg_VerticalBK::kDeleteId, page->m_pBtnDelBK);
    EXPECT_EQ(count - 1, page->m_bkList.GetItemCount());
    EXPECT_TRUE(Take().empty());
}

// The import thread's file dialog, once it shows: another thread's dialog box.
HWND FindImportDialog() {
    // The enumeration callback cannot capture anything, so the caller's thread id and the result
    // travel through its LPARAM.
    struct Search {
        DWORD thread;
        HWND found;
    } search = {::GetCurrentThreadId(), nullptr};
    ::EnumWindows(
        [](HWND window, LPARAM param) -> BOOL {
            Search* s = reinterpret_cast<Search*>(param);
            DWORD process = 0;
            const DWORD thread = ::GetWindowThreadProcessId(window, &process);
            wchar_t cls[16] = L"";
            ::GetClassNameW(window, cls, 16);
            // "#32770" is the window class of dialog boxes. Message boxes share it, so the thread
            // check is what keeps a box on the page's own thread from being taken for the import
            // dialog.
            if (process != ::GetCurrentProcessId() || thread == s->thread || wcscmp(cls, L"#32770") != 0 ||
                !::IsWindowVisible(window))
                return TRUE;
            s->found = window;
            // FALSE ends the enumeration at the first match; TRUE above moves on to the next
            // window.
            return FALSE;
        },
        (LPARAM)&search);
    return search.found;
}

TEST_F(BackgroundsTabTest, TheImportThreadBringsAPictureInAndANonMediaFileLeavesNothing) {
    ASSERT_TRUE(WritePicture(L"in\\beach.jpg", 32, 16, RGB(0, 255, 0)));
    std::ofstream("in\\bad.mp4") << "not a clip";
    Open();
    // The dialog is given a full path, because a bare name would be looked up in whatever folder
    // it happens to show.
    wchar_t folder[MAX_PATH];
    ::GetFullPathNameW(L"in", MAX_PATH, folder, nullptr);
    struct Case {
        const wchar_t* file;
        bool added;
    };
    for (const Case& c : {Case{L"beach.jpg", true}, Case{L"bad.mp4", false}}) {
        SCOPED_TRACE(c.file);
        // Taken anew in each round, since the first one leaves beach.jpg in the list.
        const int count = page->m_bkList.GetItemCount();
        // A file the page cannot read is told in a box on the page's thread.
        DialogAnswerer told = DialogAnswerer::PressButton(IDOK);
        page->DuiMessageHandler(CChlidSetView_TabDlg_VerticalBK::kAddId, page->m_pBtnAddBK);
        HWND dialog = nullptr;
        // Messages are pumped while waiting because the page lives on this thread; a plain sleep
        // would keep it from handling what the import sends.
        ASSERT_TRUE(PumpMessagesUntil([&] { return (dialog = FindImportDialog()) != nullptr; }, 60000));
        AnswerFileDialog(dialog, std::wstring(folder) + L"\\" + c.file);
        ASSERT_TRUE(PumpMessagesUntil([&] { return !::IsWindow(dialog); }, 60000));
        if (c.added) {
            // The closed dialog does not mean the import is over, so the test waits for the new
            // item itself before checking the name and the file.
            ASSERT_TRUE(PumpMessagesUntil([&] { return page->m_bkList.GetItemCount() == count + 1; }, 60000));
            EXPECT_GE(IndexOf(c.file), 0);
            EXPECT_TRUE(Exists(std::wstring(L"Obj\\bk\\") + c.file));
        } else {
            ASSERT_TRUE(PumpMessagesUntil([&] { return told.Count() == 1; }, 200000)) << "nothing was said";
            EXPECT_NE(std::wstring::npos, told.Seen()[0].find(std::wstring(c.file) + L"加载失败！"));
            // Imports run one at a time: the next dialog shows once this import is over.
            page->DuiMessageHandler(CChlidSetView_TabDlg_VerticalBK::kAddId, page->m_pBtnAddBK);
            HWND next = nullptr;
            ASSERT_TRUE(PumpMessagesUntil([&] { return (next = FindImportDialog()) != nullptr; }, 200000));
            ::PostMessageW(next, WM_COMMAND, IDCANCEL, 0);
            ASSERT_TRUE(PumpMessagesUntil([&] { return !::IsWindow(next); }, 60000));
            EXPECT_EQ(count, page->m_bkList.GetItemCount());
        }
        // Checked for both files: a good import must not bring up a box, and a bad one brings up
        // exactly one.
        EXPECT_EQ(c.added ? 0 : 1, told.Count());
    }
    // Only what was listed before, the picture and the thumbnails remain.
    for (const wchar_t* stray : {L"Obj\\bk\\bad.mp4", L"Obj\\bk\\bad.bmp"}) EXPECT_FALSE(Exists(stray)) << stray;
}

// Calls the import directly on the test's thread, without a page, dialog or message box.
TEST_F(BackgroundsTabTest, ImportingAnUnreadableClipGivesNoItemAndNoThumbnail) {
    std::ofstream("in\\bad.mpg") << "not a clip";
    MaterialImport result;
    EXPECT_FALSE(CChlidSetView_TabDlg_VerticalBK::ImportBackgroundFile(L"in\\bad.mpg", &result));
    WIN32_FIND_DATAW found;
    // No page was opened in this test and SetUp makes no .bmp, so one found here could come from
    // the import alone.
    HANDLE find = ::FindFirstFileW(L"Obj\\bk\\*.bmp", &found);
    EXPECT_EQ(INVALID_HANDLE_VALUE, find) << "a thumbnail was made";
    // The check above does not end the test, so a handle that was found after all still has to be
    // closed.
    if (find != INVALID_HANDLE_VALUE) ::FindClose(find);
}

}  // namespace
