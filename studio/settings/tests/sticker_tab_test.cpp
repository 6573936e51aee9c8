// The stickers page in a test window with an overlay list and a layer list in
// place of the objects tab's, over the real keying engine: what a click on a
// thumbnail adds, where it lands, how the animation hands a GIF's frames on and
// what the canvas shows.
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "Vistamat1080.h"
#include "dialog_answerer.h"
#include "media_fixture.h"
#include "settings/CChildSetView_TabDlg_ObjSel.h"
#include "settings/ChildSetView_TabDlg_Gif.h"
#include "test_pictures.h"
#include "test_windows.h"

namespace {

// Holds the last frame's first 1080 × 1920 bytes, one luma byte per pixel, so pixel (x, y) sits at
// y * 1080 + x. It stays empty until the engine calls OnCanvas.
std::vector<BYTE> g_canvasLuma;
void OnCanvas(unsigned char* frame) { g_canvasLuma.assign(frame, frame + 1080 * 1920); }

using studio_test::WritePicture;

class StickerTabTest : public ::testing::Test {
protected:
    // The engine, the windows and the page are built once and shared by all tests here, so each
    // test has to leave both lists empty. The pictures must be on disk before the page is created,
    // because the page lists the folder then.
    static void SetUpTestSuite() {
        // Leftovers of an earlier run would upset the count of four listed files.
        RemoveFolderTree(L"Gifs");
        ::CreateDirectoryW(L"Gifs", nullptr);
        testmedia::ClipRecipe gif;
        gif.video_codec = "gif";
        gif.width = 40;
        gif.height = 30;
        gif.frames = 3;
        gif.fps = 10;
        std::string error;
        // The chain stops at the first file that cannot be written. The result is kept in a flag
        // so that SetUp can fail each test with the reason.
        fixtureOk = testmedia::WriteClip("Gifs/three.gif", gif, &error) &&
                    WritePicture(L"Gifs/white.png", 60, 40, RGB(255, 255, 255)) &&
                    WritePicture(L"Gifs/wide.png", 1200, 10, RGB(255, 0, 0)) &&
                    WritePicture(L"Gifs/full.PNG", 1080, 1920, RGB(0, 0, 255)) &&
                    WritePicture(L"Gifs/photo.jpg", 10, 10, RGB(0, 255, 0));
        fixtureError = error;
        std::ofstream("Gifs/notes.txt") << "no sticker";

        LoadFinished();
        savedata(&OnCanvas);
        host = new CWnd;
        host->CreateEx(0, AfxRegisterWndClass(0), L"stickers test", WS_POPUP | WS_VISIBLE, 20, 20, 500, 600, nullptr,
                       nullptr);
        layers = new ImageListCtrl;
        layers->Create(L"", WS_CHILD | WS_VISIBLE | SS_NOTIFY, CRect(0, 400, 480, 580), host, 4015);
        overlays = new StickerOverlays;
        page = new ChildSetView_TabDlg_Gif;
        page->AttachObjectsTab(overlays, layers);
        page->Create(ChildSetView_TabDlg_Gif::IDD, host);
        page->MoveWindow(0, 0, 480, 390);
        page->ShowWindow(SW_SHOW);
    }
    static void TearDownTestSuite() {
        // The page goes before the overlay list and layer list it was given. The host's window
        // takes the layer list's window with it, so the layers object is deleted only afterwards.
        // The canvas callback is withdrawn before the engine shuts down.
        page->DestroyWindow();
        delete page;
        delete overlays;
        host->DestroyWindow();
        delete layers;
        delete host;
        savedata(nullptr);
        ExitSystem();
    }
    void SetUp() override { ASSERT_TRUE(fixtureOk) << fixtureError; }
    // Empties both lists separately, since a test may have changed only one of them. The next test
    // can then count on its first sticker taking id 0.
    void TearDown() override {
        while (overlays->Count() > 0) overlays->Delete(0);
        layers->DeleteAllItems();
    }

    // What the list sends for a click on the thumbnail with that caption.
    static void ClickSticker(const wchar_t* caption) {
        ImageListItem item;
        item.path = CString(L"Gifs/") + caption;
        item.name = caption;
        // SendMessage returns only after the page has handled the click, so the item may live on
        // the stack and callers can check the lists at once.
        page->SendMessage(WM_IMAGELIST_CLICK, (WPARAM)&item, ChildSetView_TabDlg_Gif::kStickerListId);
    }
    // Copies the newest sticker under the lock, as the animation thread may be stepping it. The
    // list must not be empty.
    static GifOverlay Last() {
        overlays->Lock();
        GifOverlay last = overlays->Items().back();
        overlays->Unlock();
        return last;
    }
    // Ids in list order, not sorted, so the last one belongs to the sticker added last.
    static std::vector<int> Ids() {
        std::vector<int> ids;
        overlays->Lock();
        for (const GifOverlay& sticker : overlays->Items()) ids.push_back(sticker.id);
        overlays->Unlock();
        return ids;
    }
    // Clearing first keeps an older frame from being taken for the new one. If grabvideo delivers
    // nothing the result is -1, which no luma byte can equal.
    static int CanvasLumaAt(int x, int y) {
        g_canvasLuma.clear();
        grabvideo();
        return g_canvasLuma.empty() ? -1 : g_canvasLuma[(size_t)y * 1080 + x];
    }

    static bool fixtureOk;
    static std::string fixtureError;
    static CWnd* host;
    static ImageListCtrl* layers;
    static StickerOverlays* overlays;
    static ChildSetView_TabDlg_Gif* page;
};

bool StickerTabTest::fixtureOk = false;
std::string StickerTabTest::fixtureError;
CWnd* StickerTabTest::host = nullptr;
ImageListCtrl* StickerTabTest::layers = nullptr;
StickerOverlays* StickerTabTest::overlays = nullptr;
ChildSetView_TabDlg_Gif* StickerTabTest::page = nullptr;

TEST_F(StickerTabTest, ListsTheGifAndPngFilesOfTheFolder) {
    // three.gif, white.png, wide.png and full.PNG; not the .jpg or .txt.
    EXPECT_EQ(4, page->m_stickerList.GetItemCount());
    CRect list;
    // The page was resized to 480 x 390 after its creation, so the list must have followed it. The
    // rectangle comes in screen coordinates and is compared in the page's own.
    page->m_stickerList.GetWindowRect(&list);
    page->ScreenToClient(&list);
    EXPECT_EQ(CRect(0, 0, 480, 390), list);
}

TEST_F(StickerTabTest, TwentyStickersTakeIdsZeroToNineteenAndTheTwentyFirstIsRefused) {
    for (int i = 0; i < StickerOverlays::kMaxStickers; ++i) ClickSticker(L"white.png");
    std::vector<int> expected;
    for (int i = 0; i < StickerOverlays::kMaxStickers; ++i) expected.push_back(i);
    EXPECT_EQ(expected, Ids());
    EXPECT_EQ(20, layers->GetItemCount());
    EXPECT_EQ(CString(L"Gifs/white.png"), layers->GetItemPath(19));

    // Must exist before the click: the message box opens inside SendMessage, which would wait for
    // an answer.
    DialogAnswerer answer = DialogAnswerer::PressButton(IDOK);
    ClickSticker(L"white.png");
    ASSERT_EQ(1, answer.Count());
    EXPECT_NE(std::wstring::npos, answer.Seen()[0].find(L"添加gif已达上限！"));
    EXPECT_EQ(20, overlays->Count());
    EXPECT_EQ(20, layers->GetItemCount());

    // A freed id is taken again by the next sticker, which joins the end.
    overlays->Delete(3);
    // Ids 0 to 19 without 3 are in use, so the lowest free one is 3 and the order becomes 0, 1, 2,
    // 4 ... 19, 3.
    ClickSticker(L"white.png");
    EXPECT_EQ(3, Ids().back());
    EXPECT_EQ(20, overlays->Count());
}

TEST_F(StickerTabTest, PlacesStickersInsideTheCanvas) {
    struct Case {
        const wchar_t* file;
        int width, height;
    };
    // One picture smaller than the canvas, one wider than it, and one exactly its size.
    const Case cases[] = {{L"white.png", 60, 40}, {L"wide.png", 1200, 10}, {L"full.PNG", 1080, 1920}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        for (int round = 0; round < 5; ++round) {
            ClickSticker(c.file);
            const GifOverlay s = Last();
            EXPECT_EQ(c.width, s.width);
            EXPECT_EQ(c.height, s.height);
            EXPECT_TRUE(s.visible);
            // A 60 pixel wide picture may start at 0 to 1019. From 1080 up that range would be
            // empty, so the sticker has to start at 0.
            if (c.width >= 1080) EXPECT_EQ(0, s.x);
            else EXPECT_TRUE(s.x >= 0 && s.x < 1080 - c.width) << s.x;
            if (c.height >= 1920) EXPECT_EQ(0, s.y);
            else EXPECT_TRUE(s.y >= 0 && s.y < 1920 - c.height) << s.y;
            overlays->Delete(0);
        }
    }
}

TEST_F(StickerTabTest, AnimationHandsEachGifFrameOnceThenRestsOnePass) {
    ClickSticker(L"three.gif");
    ASSERT_EQ(3, Last().frameCount);
    // Four bytes per pixel, 4800 in all, with the opacity in the fourth.
    const size_t bytes = 40 * 30 * 4;
    std::vector<std::vector<BYTE>> handed;
    std::vector<int> next;
    for (int pass = 0; pass < 5; ++pass) {
        overlays->AnimationPass();
        const GifOverlay s = Last();
        handed.emplace_back(s.pixels, s.pixels + bytes);
        next.push_back(s.frame);
    }
    // The frame field names the frame to hand next. Passes one to three hand frames 0, 1 and 2 and
    // leave 1, 2 and 3; at 3, the frame count, the fourth pass only wraps to 0, and the fifth
    // hands frame 0 again.
    EXPECT_EQ((std::vector<int>{1, 2, 3, 0, 1}), next);
    // Frames 0, 1 and 2 differ; the rest hands nothing; frame 0 comes again.
    EXPECT_NE(handed[0], handed[1]);
    EXPECT_NE(handed[1], handed[2]);
    // During the rest the pixels of frame 2 stay in place.
    EXPECT_EQ(handed[2], handed[3]);
    EXPECT_EQ(handed[0], handed[4]);
    EXPECT_EQ(255, handed[0][3]) << "opaque frame";
}

TEST_F(StickerTabTest, AStickerShowsInTheCanvasUntilDeleted) {
    ClickSticker(L"white.png");
    const GifOverlay s = Last();
    // The centre of the 60 x 40 picture, which lies within the canvas wherever the sticker landed.
    const int x = s.x + 30, y = s.y + 20;
    // Measured with the sticker already added but before its first pass. The comparison after the
    // deletion therefore also relies on a sticker drawing nothing until a pass hands it a frame.
    const int before = CanvasLumaAt(x, y);
    overlays->AnimationPass();
    EXPECT_GE(CanvasLumaAt(x, y), 230) << "white sticker over " << before;
    overlays->Delete(0);
    EXPECT_EQ(before, CanvasLumaAt(x, y));
    EXPECT_EQ(0, overlays->Count());
}

// As the panel wires them: the click lands in the objects page's overlays and
// layer list, whose buttons hide, show and delete the sticker on the canvas.
TEST_F(StickerTabTest, OnTheObjectsPageAStickerIsHiddenShownAndDeleted) {
    InstallProgramPictures();
    CChildSetView_TabDlg_ObjSel objects;
    ASSERT_TRUE(objects.Create(CChildSetView_TabDlg_ObjSel::IDD, host));
    // A running thread could hand the frame on before the "before" value is read.
    objects.m_overlays.StopAnimation();  // passes are made by hand below
    page->AttachObjectsTab(&objects.m_overlays, &objects.m_layerList);
    ClickSticker(L"white.png");
    // Put back at once, ahead of the assertions: a failing ASSERT leaves the test, and the shared
    // page would keep pointers into the local objects page.
    page->AttachObjectsTab(overlays, layers);
    ASSERT_EQ(1, objects.m_overlays.Count());
    // Three rows are there before the click, so the sticker is row 3, and three remain after its
    // deletion.
    ASSERT_EQ(4, objects.m_layerList.GetItemCount());
    EXPECT_EQ(CString(L"Gifs/white.png"), objects.m_layerList.GetItemPath(3));
    objects.m_overlays.Lock();
    const GifOverlay s = objects.m_overlays.Items()[0];
    objects.m_overlays.Unlock();
    const int x = s.x + 30, y = s.y + 20;
    const int before = CanvasLumaAt(x, y);
    objects.m_overlays.AnimationPass();
    EXPECT_GE(CanvasLumaAt(x, y), 230) << "white sticker over " << before;

    objects.m_layerList.SetItemSelected(3, true);
    const auto press = [&objects](UINT id) { objects.SendMessage(10454, id, 0); };
    // The same button hides and shows the selected row's sticker. No pass is made in between, so
    // the frame already handed must survive the hiding.
    press(CChildSetView_TabDlg_ObjSel::kShowSticker);
    EXPECT_EQ(before, CanvasLumaAt(x, y)) << "hidden";
    EXPECT_FALSE(objects.m_overlays.Items()[0].visible);
    press(CChildSetView_TabDlg_ObjSel::kShowSticker);
    EXPECT_GE(CanvasLumaAt(x, y), 230) << "shown again";
    press(CChildSetView_TabDlg_ObjSel::kDeleteSticker);
    EXPECT_EQ(before, CanvasLumaAt(x, y)) << "deleted";
    EXPECT_EQ(0, objects.m_overlays.Count());
    EXPECT_EQ(3, objects.m_layerList.GetItemCount());
    objects.DestroyWindow();
}

TEST_F(StickerTabTest, AnUnreadableFileBecomesAStickerThatIsNeverHandedOn) {
    // Written after the page listed the folder: the grids report the bad thumbnail.
    std::ofstream("Gifs/broken.gif") << "not a picture";
    // Answers the message box about the bad thumbnail, which would otherwise hold up the click.
    DialogAnswerer answer = DialogAnswerer::PressButton(IDOK);
    ClickSticker(L"broken.gif");
    ::DeleteFileW(L"Gifs/broken.gif");
    for (int pass = 0; pass < 3; ++pass) overlays->AnimationPass();
    // The sticker still takes a place and id 0, but with no frames its frame field stays 0 through
    // all three passes.
    const GifOverlay s = Last();
    EXPECT_EQ(0, s.width);
    EXPECT_EQ(0, s.frameCount);
    EXPECT_EQ(0, s.frame);
    EXPECT_EQ(0, s.id);
}

TEST_F(StickerTabTest, AClickBesideTheThumbnailsOrFromAnotherListDoesNothing) {
    // A null item stands for a click beside the thumbnails.
    page->SendMessage(WM_IMAGELIST_CLICK, 0, ChildSetView_TabDlg_Gif::kStickerListId);
    ImageListItem item;
    item.name = L"white.png";
    // Here an item is given, but the control id is the layer list's, so the page must ignore it.
    page->SendMessage(WM_IMAGELIST_CLICK, (WPARAM)&item, 4015);
    EXPECT_EQ(0, overlays->Count());
    EXPECT_EQ(0, layers->GetItemCount());
}

TEST_F(StickerTabTest, TheAnimationThreadStepsStickersUntilStopped) {
    ClickSticker(L"three.gif");
    ASSERT_TRUE(overlays->StartAnimation());
    // Reaching frame 2 takes at least two passes by the thread; 20 seconds is only the upper
    // limit.
    EXPECT_TRUE(PumpMessagesUntil([] { return Last().frame >= 2; }, 20000));
    overlays->StopAnimation();
    const int frame = Last().frame;
    // The condition never holds, so this simply lets 300 ms pass in which a thread still running
    // could step the sticker.
    PumpMessagesUntil([] { return false; }, 300);
    EXPECT_EQ(frame, Last().frame) << "stepped after the stop";
}

TEST_F(StickerTabTest, EscEnterAndSystemKeysAreSwallowed) {
    for (UINT message : {WM_KEYDOWN, WM_SYSKEYDOWN}) {
        for (WPARAM key : {VK_ESCAPE, VK_RETURN}) {
            // The message is built by hand and passed straight to the filter. TRUE means it goes
            // no further, so Esc and Enter never reach the dialog's cancel and OK handling.
            MSG msg = {page->GetSafeHwnd(), message, key, 0, 0, {0, 0}};
            EXPECT_TRUE(page->PreTranslateMessage(&msg)) << message << " " << key;
        }
    }
    MSG alt = {page->GetSafeHwnd(), WM_SYSKEYDOWN, 'F', 0, 0, {0, 0}};
    EXPECT_TRUE(page->PreTranslateMessage(&alt));
    EXPECT_TRUE(::IsWindow(page->GetSafeHwnd()));
}

}  // namespace
