// The objects page in a test window: clicks on its content and layer
// thumbnails and buttons as a user makes them, with the engine and the video
// panel replaced by recorders, its hot keys, its imports and what it paints.
#include <gtest/gtest.h>

#include <windows.h>
#include <objidl.h>
#include <gdiplus.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include "browser_window_class.h"
#include "dialog_answerer.h"
#include "media_import.h"
#include "panel_state.h"
#include "screenshots.h"
#include "settings/CChildSetView_TabDlg_ObjSel.h"
#include "settings/objects_engine.h"
#include "test_windows.h"

namespace {

// Runs one real objects page through clicks, key presses, imports and painting, and checks both
// its own state and the calls it makes. InstallRecorders points the engine and panel function
// tables at lambdas that append a Call to a shared list, which Calls filters by name.
// ObjectsTabTest creates the page once for the whole suite, so stickers, selections and content
// entries carry over from test to test unless a test removes them. The last test builds a page of
// its own and relies on the lock and recorders the suite has set up.
constexpr int kWidth = 676, kHeight = 882;

// What the page asked of the engine and the video panel, in order.
struct Call {
    std::string name;
    // Their meaning depends on the call: width, height and slide flag for copycap2buf, but id,
    // width and height for copypic. Unused ones stay 0.
    int a = 0, b = 0, c = 0;
    unsigned centre = 0;  // copycap2buf: the pixel in the picture's centre (slides: BGRA, else BGR)
    // The centre pixel is left out of the comparison, so an expected Call can be written without
    // it; tests that care about the colour check centre themselves.
    bool operator==(const Call& o) const { return name == o.name && a == o.a && b == o.b && c == o.c; }
};
// Found by GoogleTest through the argument's namespace, so a failed comparison prints readable
// calls instead of raw bytes.
void PrintTo(const Call& call, std::ostream* os) { *os << call.name << "(" << call.a << ", " << call.b << ", " << call.c << ")"; }

// The page's sticker thread adds to this list as well as the test's own thread, which is why
// Record, Calls and ClearCalls take callLock.
std::vector<Call> calls;
// Initialised in ObjectsTabTest's SetUpTestSuite and kept to the end of the process, because the
// lifetime test after that suite records through it too.
CRITICAL_SECTION callLock;

void Record(const Call& call) {
    ::EnterCriticalSection(&callLock);
    calls.push_back(call);
    ::LeaveCriticalSection(&callLock);
}
// Returns a copy made under the lock, so the caller can examine it while the sticker thread goes
// on recording.
std::vector<Call> Calls(const char* name) {
    ::EnterCriticalSection(&callLock);
    std::vector<Call> found;
    for (const Call& call : calls)
        if (call.name == name) found.push_back(call);
    ::LeaveCriticalSection(&callLock);
    return found;
}
void ClearCalls() {
    ::EnterCriticalSection(&callLock);
    calls.clear();
    ::LeaveCriticalSection(&callLock);
}

void InstallRecorders() {
    // Both tables are filled by position: the order of the lambdas has to follow the order of the
    // fields.
    ObjectsEngine() = {
        [](int w, int h, const unsigned char* p, int slide) {
            Call call{"copycap2buf", w, h, slide};
            // Slides arrive with four bytes per pixel, other pictures with three; a wrong size
            // here would read the centre from the wrong place.
            const int bytes = slide ? 4 : 3;
            if (p != nullptr && w > 0 && h > 0) {
                // Rows are taken as tightly packed. For a 64 x 32 picture with 3 bytes per pixel
                // the offset is (16 * 64 + 32) * 3 = 3168. The picture is sampled here because the
                // buffer is the caller's and only this number is kept.
                const unsigned char* at = p + (size_t(h / 2) * w + w / 2) * bytes;
                // Blue is the first byte and lands in the low bits, so the value reads as
                // 0xRRGGBB: pure red gives 0xFF0000. A slide's alpha byte is ignored.
                call.centre = at[0] | at[1] << 8 | at[2] << 16;
            }
            Record(call);
        },
        [](int id) { Record({"selectpicc", id}); },
        [](int shown) { Record({"picdispoff", shown}); },
        [] { Record({"deletepic"}); },
        [](int preset) { Record({"setcap2tran90", preset}); },
        [](int id, int w, int h, int, int, const unsigned char*) { Record({"copypic", id, w, h}); },
    };
    ObjectsPanel() = {
        [](unsigned id) { Record({"control", int(id)}); },
        [](int n) { Record({"loadPreset", n}); },
        [] { Record({"syncSecondSourceBox"}); },
        [] { Record({"markSecondSourceShown"}); },
    };
}

// A flat picture as PNG (whatever its extension says: GDI+ reads the content).
void WritePicture(const wchar_t* path, int w, int h, BYTE r, BYTE g, BYTE b) {
    std::vector<BYTE> rgb(size_t(w) * h * 3);
    for (size_t i = 0; i < rgb.size(); i += 3) {
        // Blue goes first, the byte order of 24-bit GDI+ pictures, although the parameters come as
        // red, green, blue.
        rgb[i] = b;
        rgb[i + 1] = g;
        rgb[i + 2] = r;
    }
    SaveRgbAsPng(path, rgb.data(), w, h);
}

// True for folders as well as files; the tests use it for both.
bool Exists(const wchar_t* path) { return ::GetFileAttributesW(path) != INVALID_FILE_ATTRIBUTES; }

ULONG_PTR gdiplusToken;

// Host and page are static and shared by the tests of this suite. SetUp resets just the recorded
// calls and the kind of second source, so a test that adds stickers or selects entries has to tidy
// up for the next one.
class ObjectsTabTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        ::InitializeCriticalSection(&callLock);
        Gdiplus::GdiplusStartupInput input;
        Gdiplus::GdiplusStartup(&gdiplusToken, &input, nullptr);
        // Done before the page is created, so that its start already meets the recorders.
        InstallRecorders();
        InstallProgramPictures();
        // The working folder outlives a run: start from no material.
        RemoveFolderTree(L"Obj");
        RemoveFolderTree(L"PPTImage");
        RemoveFolderTree(L"outside");
        ::CreateDirectoryW(L"Obj", nullptr);
        ::CreateDirectoryW(L"Obj\\content", nullptr);
        // Two files that must be listed, one of them with an upper-case extension, followed by a
        // bitmap and a text file that must not be.
        WritePicture(L"Obj\\content\\red.png", 64, 32, 0xFF, 0, 0);
        WritePicture(L"Obj\\content\\green.JPG", 32, 32, 0, 0xFF, 0);
        WritePicture(L"Obj\\content\\stray.bmp", 8, 8, 0, 0, 0xFF);
        ::CloseHandle(::CreateFileW(L"Obj\\content\\notes.txt", GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr));
        host = new CWnd;
        host->CreateEx(0, AfxRegisterWndClass(0, nullptr, (HBRUSH)GetStockObject(BLACK_BRUSH)), L"objects test",
                       WS_POPUP | WS_VISIBLE, 20, 20, kWidth + 20, kHeight + 20, nullptr, nullptr);
        page = new CChildSetView_TabDlg_ObjSel;
        ASSERT_TRUE(page->Create(CChildSetView_TabDlg_ObjSel::IDD, host));
        page->MoveWindow(10, 10, kWidth, kHeight);
        page->ShowWindow(SW_SHOW);
        // The condition is never true, so this simply lets messages flow for 200 ms and the page
        // finish its start.
        PumpMessagesUntil([] { return false; }, 200);
    }
    static void TearDownTestSuite() {
        // The page goes before its parent window, and GDI+ is shut down last, once no page can be
        // drawing with it.
        delete page;
        page = nullptr;
        host->DestroyWindow();
        delete host;
        Gdiplus::GdiplusShutdown(gdiplusToken);
    }
    void SetUp() override {
        ClearCalls();
        // Tests start from the camera as second source, whatever the test before them chose.
        page->m_nSecondSourceKind = CChildSetView_TabDlg_ObjSel::kCamera2;
    }

    // The item lives on this stack frame. That works because SendMessage returns only after the
    // page has handled the click.
    static LRESULT ClickItem(UINT list, int index, const CString& path = CString()) {
        ImageListItem item;
        item.index = index;
        item.path = path;
        return page->SendMessage(WM_IMAGELIST_CLICK, (WPARAM)&item, list);
    }
    static void Press(UINT id) { page->SendMessage(10454, id, 0); }
    // Calls the hook procedure directly, so no real key press or keyboard focus change is needed.
    // The flags are the lParam of a key message: bit 30 says the key was down before, bit 31 that
    // it is being released.
    static void Key(WPARAM key, DWORD flags) { CChildSetView_TabDlg_ObjSel::KeyboardHookProc(HC_ACTION, key, LPARAM(flags)); }
    // A sticker with no picture: the animation thread passes it by.
    static void AddSticker(int id, bool visible) {
        GifOverlay sticker;
        sticker.id = id;
        sticker.visible = visible;
        // The animation thread walks the same list, so it is changed under its lock. The layer
        // entry added below must go with it: entry 3 + k and sticker k are matched by position
        // alone.
        page->m_overlays.Lock();
        page->m_overlays.Items().push_back(sticker);
        page->m_overlays.Unlock();
        page->m_layerList.AddItem(L"res/pptsel.bmp", L"sticker");
    }
    static int ContentIndexOf(const wchar_t* name) {
        // Compares the end of the path without regard to case and returns the first match, or -1
        // when the list has none.
        for (int i = 0; i < page->m_contentList.GetItemCount(); ++i)
            if (page->m_contentList.GetItemPath(i).Right((int)wcslen(name)).CompareNoCase(name) == 0) return i;
        return -1;
    }

    static CWnd* host;
    static CChildSetView_TabDlg_ObjSel* page;
};
CWnd* ObjectsTabTest::host;
CChildSetView_TabDlg_ObjSel* ObjectsTabTest::page;

TEST_F(ObjectsTabTest, StartsWithItsFoldersListsAndLink) {
    EXPECT_TRUE(Exists(L"PPTImage"));
    EXPECT_EQ(g_pObjSelDlg, page);
    // The cast matters: a base class pointer may differ in address from the page pointer when
    // there are several bases.
    EXPECT_EQ(g_pObjectsTabLink, static_cast<ObjectsTabLink*>(page));
    // The whole scene, the person and the second video are present without any sticker.
    EXPECT_EQ(page->m_layerList.GetItemCount(), 3);
    EXPECT_EQ(page->m_layerList.GetItemPath(0), L"res/wholesel.bmp");
    // Pictures by extension, any case; thumbnails and other files are not content.
    EXPECT_EQ(page->m_contentList.GetItemCount(), 2);
    // The two pictures are looked up by name because the order of the listing is not part of the
    // check. The count of 2 holds while this test comes before the import test, which leaves
    // another picture in the list.
    EXPECT_GE(ContentIndexOf(L"red.png"), 0);
    EXPECT_GE(ContentIndexOf(L"green.JPG"), 0);
    EXPECT_TRUE(page->m_bClipPlaying);
    EXPECT_NE(CChildSetView_TabDlg_ObjSel::s_hKeyboardHook, nullptr);
    CRect list;
    page->m_layerList.GetWindowRect(&list);
    page->ScreenToClient(&list);
    // The rectangle runs from x = 35 to 35 + 636 = 671 in page coordinates.
    EXPECT_EQ(list, CRect(35, 610, 35 + kWidth - 40, 820));
}

TEST_F(ObjectsTabTest, LayerClicksChooseWhatThePreviewMoves) {
    AddSticker(7, false);
    struct Case {
        int index, mode;
    };
    // A sticker's mode is its id, so entry 3 gives 7. Index 9 lies past the end and leaves the
    // mode as it was.
    for (const Case& c : {Case{1, kSelectPerson}, Case{2, kSelectSecondVideo}, Case{0, kSelectWholeCamera}, Case{3, 7},
                          Case{9, 7}}) {
        SCOPED_TRACE(c.index);
        EXPECT_EQ(ClickItem(CChildSetView_TabDlg_ObjSel::kLayerList, c.index), 1);
        EXPECT_EQ(g_nSelectMode, c.mode);
    }
    // One call for two clicks: the index past the end must not select a sticker in the engine
    // again.
    EXPECT_EQ(Calls("selectpicc"), (std::vector<Call>{{"selectpicc", 7}}));
    // The box follows the sticker just selected, which was added hidden.
    EXPECT_FALSE(page->m_pCheckBoxShowGif->GetCheck());
    // A click on the grid's empty area.
    EXPECT_EQ(page->SendMessage(WM_IMAGELIST_CLICK, 0, CChildSetView_TabDlg_ObjSel::kLayerList), 1);

    // Show and hide the selected sticker, then delete it with the button.
    page->m_layerList.SetItemSelected(3, true);
    ClearCalls();
    // The sticker starts hidden, so the first press shows it (1) and the second hides it (0).
    Press(CChildSetView_TabDlg_ObjSel::kShowSticker);
    Press(CChildSetView_TabDlg_ObjSel::kShowSticker);
    EXPECT_EQ(Calls("picdispoff"), (std::vector<Call>{{"picdispoff", 1}, {"picdispoff", 0}}));
    Press(CChildSetView_TabDlg_ObjSel::kDeleteSticker);
    EXPECT_EQ(Calls("deletepic").size(), 1u);
    // The sticker and its layer entry have to vanish together, or later entries would stand for
    // the wrong stickers.
    EXPECT_TRUE(page->m_overlays.Items().empty());
    EXPECT_EQ(page->m_layerList.GetItemCount(), 3);
    // The fixed entries are no stickers.
    page->m_layerList.SetItemSelected(1, true);
    Press(CChildSetView_TabDlg_ObjSel::kDeleteSticker);
    EXPECT_EQ(page->m_layerList.GetItemCount(), 3);
    // Clears the selection, since the next test works on the same page.
    page->m_layerList.SetItemSelected(1, false);
}

TEST_F(ObjectsTabTest, TheGridsDeleteCommandRemovesTheSticker) {
    AddSticker(2, true);
    AddSticker(5, true);
    ImageListItem copy;
    // Index 3 is the first sticker, id 2; the sticker with id 5 stands at index 4.
    copy.index = 3;
    page->SendMessage(WM_IMAGELIST_DELETE, (WPARAM)&copy, CChildSetView_TabDlg_ObjSel::kLayerList);
    ASSERT_EQ(page->m_overlays.Items().size(), 1u);
    EXPECT_EQ(page->m_overlays.Items()[0].id, 5);
    // The sticker is selected in the engine by its id on the way to being deleted.
    EXPECT_EQ(Calls("selectpicc"), (std::vector<Call>{{"selectpicc", 2}}));
    // The same index on the content list is not a sticker.
    page->SendMessage(WM_IMAGELIST_DELETE, (WPARAM)&copy, CChildSetView_TabDlg_ObjSel::kContentList);
    EXPECT_EQ(page->m_overlays.Items().size(), 1u);
    // After the first deletion the sticker with id 5 has moved to position 0, so index 3 now means
    // that one.
    copy.index = 3;
    page->SendMessage(WM_IMAGELIST_DELETE, (WPARAM)&copy, CChildSetView_TabDlg_ObjSel::kLayerList);
    EXPECT_TRUE(page->m_overlays.Items().empty());
    // This message removes the sticker but not the grid's entry, so the test deletes both entries
    // itself, the higher index first so that the lower one does not shift.
    page->m_layerList.DeleteItem(4);
    page->m_layerList.DeleteItem(3);
}

// The grid's delete menu on one layer entry: 1 its entry is enabled, 0 greyed,
// -1 no menu. A helper thread reads the menu while this thread is in its loop,
// then closes it.
struct GridItems : ImageListCtrl {
    // m_items is not open to outside code. Naming it through a derived class yields a pointer to
    // member of ImageListCtrl itself, which can be applied to a plain grid without a cast.
    static CRect Rect(ImageListCtrl& grid, int index) { return CRect((grid.*(&GridItems::m_items))[index].rect); }
};

int DeleteEntryState(ImageListCtrl& grid, int index) {
    CPoint at = GridItems::Rect(grid, index).CenterPoint();
    grid.ClientToScreen(&at);
    // Taken before the helper starts, because the helper has to search the windows of this thread,
    // not its own.
    const DWORD thread = ::GetCurrentThreadId();
    std::atomic<int> state{-1};
    std::atomic<bool> shown{false};
    std::thread reader([&] {
        // Ends when a state has been read or when the main thread reports that the menu call is
        // over, so the join below cannot wait for a menu that never comes.
        while (state < 0 && !shown) {
            HWND menu = nullptr;
            ::EnumThreadWindows(
                thread,
                [](HWND window, LPARAM param) -> BOOL {
                    wchar_t name[16] = L"";
                    ::GetClassNameW(window, name, 16);
                    // "#32768" is the window class of popup menus. Returning TRUE goes on to the
                    // next window, FALSE stops at the menu found.
                    if (wcscmp(name, L"#32768") != 0 || !::IsWindowVisible(window)) return TRUE;
                    *reinterpret_cast<HWND*>(param) = window;
                    return FALSE;
                },
                reinterpret_cast<LPARAM>(&menu));
            DWORD_PTR hmenu = 0;
            // The timeout keeps the helper from hanging if the menu's thread does not answer; the
            // loop then tries again.
            if (menu != nullptr && ::SendMessageTimeoutW(menu, 0x01E1 /* MN_GETHMENU */, 0, 0, SMTO_BLOCK, 5000, &hmenu) &&
                hmenu != 0) {
                // Looks at the first entry by position. The Escape posted next ends the menu's
                // loop, without which the SendMessage on the main thread would not return.
                state = (::GetMenuState(HMENU(hmenu), 0, MF_BYPOSITION) & (MF_GRAYED | MF_DISABLED)) ? 0 : 1;
                ::PostMessageW(menu, WM_KEYDOWN, VK_ESCAPE, 0);
                break;
            }
            ::Sleep(15);
        }
    });
    // Blocks for as long as a menu is open, which is why the reading happens on another thread.
    grid.SendMessage(WM_CONTEXTMENU, (WPARAM)grid.m_hWnd, MAKELPARAM(at.x, at.y));
    shown = true;  // the menu's loop is over, or no menu came up
    reader.join();
    return state;
}

// Entry 3 + k stands for sticker k: the whole scene, the person and the second
// video cannot be deleted, through the menu or its command.
TEST_F(ObjectsTabTest, TheFixedLayerEntriesCannotBeDeleted) {
    AddSticker(9, true);
    // The menu is opened at the centre of an entry's rectangle, so the layout has to include the
    // new sticker first.
    page->m_layerList.RecalcLayout();
    for (int index = 0; index < 3; ++index) {
        SCOPED_TRACE(index);
        EXPECT_EQ(0, DeleteEntryState(page->m_layerList, index));
        // The command as an enabled entry would send it: no question, nothing removed.
        DialogAnswerer yes = DialogAnswerer::PressButton(IDYES);
        page->m_layerList.SendMessage(WM_COMMAND, ID_IMAGELIST_DELETE, 0);
        // Had a question come up, the answerer would have pressed Yes and counted it; zero shows
        // that the command was refused before asking.
        EXPECT_EQ(0, yes.Count());
        EXPECT_EQ(page->m_layerList.GetItemCount(), 4);
        EXPECT_EQ(page->m_overlays.Items().size(), 1u);
    }
    EXPECT_EQ(1, DeleteEntryState(page->m_layerList, 3));  // a sticker's entry can go
    // Leaves the shared page with its three fixed entries again, the sticker list and the grid
    // brought back in step.
    page->m_overlays.Lock();
    page->m_overlays.Items().clear();
    page->m_overlays.Unlock();
    page->m_layerList.DeleteItem(3);
}

TEST_F(ObjectsTabTest, APictureBecomesTheSecondVideo) {
    const int red = ContentIndexOf(L"red.png");
    ASSERT_GE(red, 0);
    EXPECT_EQ(ClickItem(CChildSetView_TabDlg_ObjSel::kContentList, red, page->m_contentList.GetItemPath(red)), 1);
    EXPECT_EQ(page->GetSecondSourceKind(), CChildSetView_TabDlg_ObjSel::kContentPicture);
    // A still picture has nothing to play, so both the flag and the play box go off.
    EXPECT_FALSE(page->m_bClipPlaying);
    EXPECT_FALSE(page->m_pCheckBoxPlay->GetCheck());
    const std::vector<Call> handed = Calls("copycap2buf");
    ASSERT_EQ(handed.size(), 1u);
    // 64 x 32 fits: its own size, 24-bit BGR, no slide.
    EXPECT_EQ(handed[0], (Call{"copycap2buf", 64, 32, 0}));
    // Red stands in the high byte, so this also proves that the channels were not swapped on the
    // way.
    EXPECT_EQ(handed[0].centre, 0xFF0000u);
    EXPECT_EQ(Calls("markSecondSourceShown").size(), 1u);
}

TEST_F(ObjectsTabTest, AClipPlaysAsTheSecondVideo) {
    page->SetClipPlaying(false);
    // The file does not exist and index 0 is some other entry: the extension of the path given
    // decides, in capitals too.
    ClickItem(CChildSetView_TabDlg_ObjSel::kContentList, 0, L"Obj\\content\\absent.MP4");
    EXPECT_EQ(page->GetSecondSourceKind(), CChildSetView_TabDlg_ObjSel::kContentClip);
    EXPECT_TRUE(page->m_bClipPlaying);
    EXPECT_TRUE(page->m_pCheckBoxPlay->GetCheck());
    EXPECT_TRUE(Calls("copycap2buf").empty());
    EXPECT_EQ(Calls("markSecondSourceShown").size(), 1u);
    // The play box pauses and resumes only a clip.
    Press(CChildSetView_TabDlg_ObjSel::kPlayClip);
    // The same button stops and restarts, and neither press changes the kind of second source.
    EXPECT_FALSE(page->m_bClipPlaying);
    Press(CChildSetView_TabDlg_ObjSel::kPlayClip);
    EXPECT_TRUE(page->m_bClipPlaying);
}

TEST_F(ObjectsTabTest, DeletingContentTakesAThumbnailOnlyWithItsClip) {
    // Three files share one base name: a picture, a clip and the clip's thumbnail. Deleting the
    // picture must not take the thumbnail, which belongs to the clip.
    WritePicture(L"Obj\\content\\same.png", 8, 8, 1, 2, 3);
    WritePicture(L"Obj\\content\\same.bmp", 8, 8, 1, 2, 3);
    ::CopyFileW(L"Obj\\content\\same.png", L"Obj\\content\\same.mpg", FALSE);
    page->m_contentList.AddItem(L"Obj\\content\\same.png", L"same.png");
    int index = ContentIndexOf(L"same.png");
    ASSERT_GE(index, 0);
    page->m_contentList.SetItemSelected(index, true);
    Press(CChildSetView_TabDlg_ObjSel::kDeleteContent);
    EXPECT_FALSE(Exists(L"Obj\\content\\same.png"));
    EXPECT_TRUE(Exists(L"Obj\\content\\same.bmp"));  // the clip's thumbnail stays
    EXPECT_LT(ContentIndexOf(L"same.png"), 0);

    page->m_contentList.AddItem(L"Obj\\content\\same.bmp", L"same.mpg");
    // The entry just added is the last one. It is found by position because its path and its shown
    // name differ in extension.
    index = page->m_contentList.GetItemCount() - 1;
    page->m_contentList.SetItemSelected(index, true);
    // Read before the deletion, since the entry is gone afterwards.
    const CString clip = page->m_contentList.GetItemPath(index);
    Press(CChildSetView_TabDlg_ObjSel::kDeleteContent);
    EXPECT_FALSE(Exists(clip));
    EXPECT_FALSE(Exists(L"Obj\\content\\same.bmp"));
    // Nothing selected: nothing deleted.
    const int count = page->m_contentList.GetItemCount();
    // The selected entry went with the last deletion, so this press finds no selection.
    Press(CChildSetView_TabDlg_ObjSel::kDeleteContent);
    EXPECT_EQ(page->m_contentList.GetItemCount(), count);
}

TEST_F(ObjectsTabTest, SoundButtonAndVolumeSlider) {
    // The shared page may come with either state, so the test sets its own starting point.
    page->m_bSoundOn = false;
    Press(CChildSetView_TabDlg_ObjSel::kSound);
    EXPECT_TRUE(page->m_bSoundOn);
    EXPECT_EQ(page->m_volumeSlider.GetPos(), 100);
    Press(CChildSetView_TabDlg_ObjSel::kSound);
    EXPECT_FALSE(page->m_bSoundOn);
    EXPECT_EQ(page->m_volumeSlider.GetPos(), 0);
    // A drag ends: sound on at the slider's place, the sound box off.
    page->m_pCheckBoxVolume->SetCheck(true, true);
    page->m_volumeSlider.SetPos(40);
    page->m_volumeSlider.SetFocus();
    // A moving thumb changes nothing yet; the sound comes on with the end of the scroll.
    page->SendMessage(WM_HSCROLL, SB_THUMBTRACK, CChildSetView_TabDlg_ObjSel::kVolume);
    EXPECT_FALSE(page->m_bSoundOn);
    page->SendMessage(WM_HSCROLL, SB_ENDSCROLL, CChildSetView_TabDlg_ObjSel::kVolume);
    EXPECT_TRUE(page->m_bSoundOn);
    EXPECT_FALSE(page->m_pCheckBoxVolume->GetCheck());
    Press(CChildSetView_TabDlg_ObjSel::kSound);
    EXPECT_FALSE(page->m_bSoundOn);
    Press(CChildSetView_TabDlg_ObjSel::kSound);
    // Switching back on returns to full volume: the 40 set by the drag is not remembered.
    EXPECT_EQ(page->m_volumeSlider.GetPos(), 100);
}

TEST_F(ObjectsTabTest, PositionButtonsPlaceTheSecondVideo) {
    // The four ids map to presets 0 to 3 by their distance from 4019.
    for (UINT id = 4019; id <= 4022; ++id) Press(id);
    EXPECT_EQ(Calls("setcap2tran90"), (std::vector<Call>{{"setcap2tran90", 0}, {"setcap2tran90", 1},
                                                         {"setcap2tran90", 2}, {"setcap2tran90", 3}}));
}

TEST_F(ObjectsTabTest, HotKeysActOnReleasesAndRepeatsOnly) {
    // Bit 30 is the earlier key state and bit 31 the release. A first press has neither, a held
    // key repeats with bit 30, and a release has both.
    constexpr DWORD kFirstPress = 0x00000001, kRepeat = 0x40000001, kRelease = 0xC0000001;
    struct Case {
        int code;
        WPARAM key;
        DWORD flags;
        const char* call;  // null: nothing
        int argument;
    };
    // HC_NOREMOVE means the message was only peeked at and will come again, so acting on it would
    // run the command twice.
    const Case cases[] = {
        {HC_ACTION, '2', kFirstPress, nullptr, 0},     {HC_ACTION, '2', kRelease, "loadPreset", 2},
        {HC_ACTION, '4', kRepeat, "loadPreset", 4},     {HC_NOREMOVE, '3', kRelease, nullptr, 0},
        {HC_ACTION, '6', kRelease, "control", 5104},    {HC_ACTION, '5', kRelease, nullptr, 0},
        {HC_ACTION, VK_F2, kRelease, nullptr, 0},      {HC_ACTION, VK_RETURN, kRelease, "control", 6002},
        {HC_ACTION, VK_RETURN, kFirstPress, nullptr, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.key << " " << std::hex << c.flags);
        ClearCalls();
        CChildSetView_TabDlg_ObjSel::KeyboardHookProc(c.code, c.key, LPARAM(c.flags));
        const std::vector<Call> seen = calls;
        if (c.call == nullptr) {
            EXPECT_TRUE(seen.empty());
        } else {
            ASSERT_FALSE(seen.empty());
            // Compares the first call alone, because "6" is followed by a second one, checked
            // below.
            EXPECT_EQ(seen[0], (Call{c.call, c.argument}));
        }
    }
    // "6" shows or hides the second source, then the panel's box follows.
    ClearCalls();
    Key('6', kRelease);
    EXPECT_EQ(calls, (std::vector<Call>{{"control", 5104}, {"syncSecondSourceBox"}}));

    // Typing into an edit control: "2046" loads nothing.
    CEdit edit;
    edit.Create(WS_CHILD | WS_VISIBLE, CRect(0, 0, 50, 20), page, 1);
    edit.SetFocus();
    ClearCalls();
    // These are releases, which would act if the edit control did not have the focus.
    for (WPARAM key : {'2', '0', '4', '6'}) Key(key, kRelease);
    EXPECT_TRUE(calls.empty());
    edit.DestroyWindow();

    // Typing into a store page (a password "123456") loads nothing either.
    WNDCLASSW pageClass = {};
    // A bare window under the browser's class name is enough, because the page recognises a store
    // page by the class of the focused window.
    pageClass.lpfnWndProc = ::DefWindowProcW;
    pageClass.hInstance = ::GetModuleHandleW(nullptr);
    pageClass.lpszClassName = kBrowserWindowClass;
    ::RegisterClassW(&pageClass);
    HWND storePage = ::CreateWindowExW(0, kBrowserWindowClass, L"", WS_CHILD | WS_VISIBLE, 0, 0, 50, 20,
                                       page->GetSafeHwnd(), nullptr, pageClass.hInstance, nullptr);
    ASSERT_NE(nullptr, storePage);
    ::SetFocus(storePage);
    ClearCalls();
    for (WPARAM key : {'1', '2', '3', '4', '5', '6'}) Key(key, kRelease);
    EXPECT_TRUE(calls.empty());
    ::DestroyWindow(storePage);

    // Slides page through the video panel.
    page->m_nSecondSourceKind = CChildSetView_TabDlg_ObjSel::kSlides;
    ClearCalls();
    Key(VK_RIGHT, kRelease);
    Key(VK_LEFT, kRelease);
    EXPECT_EQ(calls, (std::vector<Call>{{"control", 6008}, {"control", 6009}}));
}

TEST_F(ObjectsTabTest, ArrowKeysWalkTheContentList) {
    page->m_nSecondSourceKind = CChildSetView_TabDlg_ObjSel::kContentPicture;
    // Starts with no selection, whatever earlier tests left selected.
    for (int i = 0; i < page->m_contentList.GetItemCount(); ++i) page->m_contentList.SetItemSelected(i, false);
    ASSERT_GE(page->m_contentList.GetItemCount(), 2);
    Key(VK_RIGHT, 0xC0000001);  // nothing selected: the first item
    EXPECT_EQ(page->GetSelectedContentItem(), 0);
    Key(VK_RIGHT, 0xC0000001);
    EXPECT_EQ(page->GetSelectedContentItem(), 1);
    // Each step shows the picture it lands on, so two steps hand over two pictures.
    EXPECT_EQ(Calls("copycap2buf").size(), 2u);
    Key(VK_LEFT, 0x40000001);
    EXPECT_EQ(page->GetSelectedContentItem(), 0);
    Key(VK_LEFT, 0x40000001);  // at the first item: stays
    EXPECT_EQ(page->GetSelectedContentItem(), 0);
    // The step back to the first item adds the third picture; the press at the start of the list
    // shows nothing again.
    EXPECT_EQ(Calls("copycap2buf").size(), 3u);
    page->m_contentList.SetItemSelected(0, false);
}

TEST_F(ObjectsTabTest, TheCameraWindowsCamera2Writes) {
    // What the camera window does when camera 2 gets a capture device.
    page->m_nSecondSourceKind = CChildSetView_TabDlg_ObjSel::kContentClip;
    page->SetClipPlaying(true);
    // Goes through the link interface, as the camera window does, and passes a plain number: 1 has
    // to stay equal to kCamera2.
    g_pObjectsTabLink->SetSecondSourceKind(1);
    g_pObjectsTabLink->SetClipPlaying(false);
    EXPECT_EQ(page->GetSecondSourceKind(), CChildSetView_TabDlg_ObjSel::kCamera2);
    EXPECT_FALSE(page->m_bClipPlaying);
    EXPECT_FALSE(page->m_pCheckBoxPlay->GetCheck());
}

TEST_F(ObjectsTabTest, SlidesOfAnEarlierExportAreCountedAndShown) {
    ::CreateDirectoryW(L"PPTImage\\deck", nullptr);
    // The slides carry different colours, so the centre pixel tells which one was shown. The files
    // hold PNG data despite their name, so no JPEG loss blurs the exact comparison.
    WritePicture(L"PPTImage\\deck\\幻灯片1.JPG", 320, 180, 0x20, 0x40, 0x80);
    WritePicture(L"PPTImage\\deck\\幻灯片2.JPG", 320, 180, 0x80, 0x40, 0x20);
    WritePicture(L"PPTImage\\deck\\notes.jpg", 8, 8, 0, 0, 0);  // not ".JPG": not counted
    CString folder;
    // The presentation itself does not exist: the count of 2 comes from the slides already in the
    // folder.
    EXPECT_EQ(CChildSetView_TabDlg_ObjSel::ExportSlides(L"Z:\\nowhere\\deck.pptx", L"deck", &folder), 2);
    wchar_t current[MAX_PATH];
    ::GetCurrentDirectoryW(MAX_PATH, current);
    // The folder comes back as a full path, so it stays valid if the working folder changes.
    EXPECT_EQ(folder, CString(current) + L"\\PPTImage\\deck");
    page->TakeSlides(folder, 2);
    EXPECT_EQ(page->GetSlideCount(), 2);
    // Slides are counted from 1, and taking them shows the first one at once.
    EXPECT_EQ(page->GetCurrentSlide(), 1);
    EXPECT_EQ(page->m_strCurrentPicture, folder + L"\\幻灯片1.JPG");
    const std::vector<Call> handed = Calls("copycap2buf");
    ASSERT_EQ(handed.size(), 1u);
    // The 320 x 180 source arrives as 1280 x 720, four times its size, with the slide flag set.
    EXPECT_EQ(handed[0], (Call{"copycap2buf", 1280, 720, 1}));
    EXPECT_EQ(handed[0].centre, 0x204080u);  // stretched over the whole slide (BGRA)
    // An unreadable slide reaches the engine black.
    page->ShowSlidePicture(folder + L"\\幻灯片9.JPG");
    // The picture is still handed over, so the slide shown before does not stay on screen.
    EXPECT_EQ(Calls("copycap2buf").back().centre, 0u);
}

TEST_F(ObjectsTabTest, AnExportWithoutPowerPointLeavesNoFolder) {
    // No automation server is registered here: nothing is exported.
    CString folder;
    EXPECT_EQ(CChildSetView_TabDlg_ObjSel::ExportSlides(L"Z:\\nowhere\\talk.pptx", L"talk", &folder), 0);
    EXPECT_FALSE(Exists(folder));
    // Zero slides also clears the count and position that the test before this one left on the
    // shared page.
    page->TakeSlides(folder, 0);
    EXPECT_EQ(page->GetSlideCount(), 0);
    EXPECT_EQ(page->GetCurrentSlide(), 0);
    EXPECT_TRUE(Calls("copycap2buf").empty());
}

TEST_F(ObjectsTabTest, AnImportedPictureIsCopiedAndListed) {
    ::CreateDirectoryW(L"outside", nullptr);
    WritePicture(L"outside\\blue.png", 16, 16, 0, 0, 0xFF);
    wchar_t full[MAX_PATH];
    ::GetFullPathNameW(L"outside\\blue.png", MAX_PATH, full, nullptr);
    // Earlier tests change the list, so the check counts from its present length.
    const int before = page->m_contentList.GetItemCount();
    Press(CChildSetView_TabDlg_ObjSel::kAddContent);
    HWND dialog = nullptr;
    // The press returns before the dialog is up, so messages are pumped until it appears or 30
    // seconds have passed.
    ASSERT_TRUE(PumpMessagesUntil([&] { return (dialog = FindVisibleProcessDialog()) != nullptr; }, 30000));
    AnswerFileDialog(dialog, full);
    ASSERT_TRUE(PumpMessagesUntil([&] { return page->m_contentList.GetItemCount() == before + 1; }, 30000));
    EXPECT_TRUE(Exists(L"Obj\\content\\blue.png"));
    EXPECT_EQ(page->GetSecondSourceKind(), CChildSetView_TabDlg_ObjSel::kContentPicture);
    // The new entry is appended, so it has the index that was the old count, and it points at the
    // copy, not at the file chosen.
    EXPECT_EQ(page->m_contentList.GetItemPath(before), L"Obj\\content\\blue.png");
}

TEST_F(ObjectsTabTest, PaintsBarsCaptionAndControls) {
    // Paints the page and its children at once; the 300 ms after it let the remaining messages and
    // the screen catch up.
    page->RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ALLCHILDREN);
    PumpMessagesUntil([] { return false; }, 300);
    CRect screen;
    page->GetWindowRect(&screen);
    ASSERT_TRUE(studio_test::SaveScreenshot(L"settings_objects.png", screen));
    HDC dc = ::GetDC(nullptr);
    auto at = [&](int x, int y) {
        // Reads from the screen, so the window must be visible and uncovered. GetPixel puts red in
        // the low byte, and the next line turns that into 0xRRGGBB.
        const COLORREF c = ::GetPixel(dc, screen.left + x, screen.top + y);
        return unsigned(GetRValue(c)) << 16 | unsigned(GetGValue(c)) << 8 | GetBValue(c);
    };
    EXPECT_EQ(at(10, 26), 0xEFC015u);
    EXPECT_EQ(at(kWidth - 8, 601), 0xEFC015u);
    EXPECT_EQ(at(10, 24), 0x1D1D1Du);
    // With a width of 676 the bar is still there at x = 668 and gone at 672.
    EXPECT_EQ(at(kWidth - 4, 26), 0x1D1D1Du);  // the bars end 6 pixels short of the edge
    EXPECT_EQ(at(kWidth / 2, 596), 0x1D1D1Du);
    // Some caption ink in its box, and the add button's picture at (10, 560).
    bool ink = false;
    // Searches the caption's box and stops at the first pixel that differs from the background, so
    // the check does not depend on font or letter shapes.
    for (int y = 4; y < 24 && !ink; ++y)
        for (int x = 3; x < 35 && !ink; ++x) ink = at(x, y) != 0x1D1D1Du;
    EXPECT_TRUE(ink);
    // Sixteen pixels in from the button's corner both ways.
    EXPECT_NE(at(26, 576), 0x1D1D1Du);
    ::ReleaseDC(nullptr, dc);
}

TEST(ObjectsTabLifetime, EndsTheStickerThreadBeforeItsStickers) {
    CWnd host;
    host.CreateEx(0, AfxRegisterWndClass(0), L"lifetime", WS_POPUP, 0, 0, 100, 100, nullptr, nullptr);
    // Uses a page of its own, because deleting it is what is being tested.
    auto* page = new CChildSetView_TabDlg_ObjSel;
    ASSERT_TRUE(page->Create(CChildSetView_TabDlg_ObjSel::IDD, &host));
    // Removes the copypic calls of earlier tests, so that the wait below sees this page's thread.
    ClearCalls();
    page->m_overlays.Add(L"res\\btn_volume.png", 4);
    // Waits until the thread has handed over at least one frame; otherwise the deletion might
    // happen before it ever worked on the sticker.
    ASSERT_TRUE(PumpMessagesUntil([] { return !Calls("copypic").empty(); }, 10000));
    delete page;  // joins the thread, then frees the sticker
    // Counted after the deletion. A thread still alive would add frames during the 300 ms that
    // follow.
    const size_t handed = Calls("copypic").size();
    ::Sleep(300);
    EXPECT_EQ(Calls("copypic").size(), handed);
    host.DestroyWindow();
}

}  // namespace
