// A presentation imported on the objects page as a user does it (add button,
// file dialog), exported by the registered SlideAutomation.exe into numbered
// slide pictures, shown as the second video on the keying engine's canvas and
// paged with real arrow key presses through the real video panel.
#include <gtest/gtest.h>

#include <windows.h>
#include <objidl.h>
#include <gdiplus.h>

#include <fstream>
#include <string>
#include <vector>

#include "Vistamat1080.h"
#include "dialog_answerer.h"
#include "panel_fixture.h"
#include "settings/CChildSetView_TabDlg_ObjSel.h"
#include "slide_server_control.h"
#include "test_windows.h"

namespace {

bool Exists(const std::wstring& path) { return ::GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES; }

std::vector<BYTE> g_canvasLuma;
void OnCanvas(unsigned char* frame) { g_canvasLuma.assign(frame, frame + 1080 * 1920); }

// Canvas pixels whose luma lies in [low, high]: the flat slides are red
// (luma about 90), green (about 125) and blue (about 75).
int CanvasPixelsBetween(int low, int high) {
    g_canvasLuma.clear();
    grabvideo();
    int count = 0;
    for (BYTE y : g_canvasLuma) count += y >= low && y <= high;
    return count;
}
int RedSlidePixels() { return CanvasPixelsBetween(84, 100); }
int GreenSlidePixels() { return CanvasPixelsBetween(116, 134); }

class SlideImportTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        registered = RunSlideServer(L"/RegServer") == 0;
        RemoveFolderTree(L"PPTImage");
        RemoveFolderTree(L"Obj");
        picturesInstalled = InstallProgramPictures();
        videoPanel = new videotest::PanelHost;
        panelOpen = videoPanel->Open();
        savedata(&OnCanvas);
        page = new CChildSetView_TabDlg_ObjSel;
        pageOpen = page->Create(CChildSetView_TabDlg_ObjSel::IDD, CWnd::FromHandle(videoPanel->Window()));
    }
    static void TearDownTestSuite() {
        if (page->GetSafeHwnd() != nullptr) page->DestroyWindow();
        delete page;
        savedata(nullptr);
        videoPanel->Close();
        delete videoPanel;
        EXPECT_EQ(0u, RunSlideServer(L"/UnregServer"));
    }
    void SetUp() override {
        ASSERT_TRUE(picturesInstalled);
        ASSERT_TRUE(registered);
        ASSERT_TRUE(panelOpen);
        ASSERT_TRUE(pageOpen);
    }

    // Presses the add button, picks the file in the import thread's dialog and
    // waits until the page took the import's slide state (its folder, set even
    // when no slide came). `serverSeen` tells whether SlideAutomation.exe ran meanwhile.
    static bool Import(const std::wstring& file, bool* serverSeen) {
        *serverSeen = false;
        page->TakeSlides(L"", 0);
        page->SendMessage(10454, CChildSetView_TabDlg_ObjSel::kAddContent, 0);
        HWND dialog = nullptr;
        if (!PumpMessagesUntil([&] { return (dialog = FindVisibleFileDialog()) != nullptr; }, 30000)) return false;
        AnswerFileDialog(dialog, file);
        return PumpMessagesUntil(
            [&] {
                *serverSeen = *serverSeen || SlideServerRunning();
                return !page->GetSlideFolder().IsEmpty();
            },
            300000);
    }

    static bool picturesInstalled, registered, panelOpen, pageOpen;
    static videotest::PanelHost* videoPanel;
    static CChildSetView_TabDlg_ObjSel* page;
};

bool SlideImportTest::picturesInstalled = false;
bool SlideImportTest::registered = false;
bool SlideImportTest::panelOpen = false;
bool SlideImportTest::pageOpen = false;
videotest::PanelHost* SlideImportTest::videoPanel = nullptr;
CChildSetView_TabDlg_ObjSel* SlideImportTest::page = nullptr;

TEST_F(SlideImportTest, APresentationBecomesSlidesOnTheCanvasPagedByTheArrowKeys) {
    bool serverSeen = false;
    ASSERT_TRUE(Import(SlideFixturePath(L"three_slides.pptx"), &serverSeen));
    ASSERT_EQ(page->GetSlideCount(), 3);
    EXPECT_TRUE(serverSeen);
    EXPECT_EQ(page->GetSecondSourceKind(), CChildSetView_TabDlg_ObjSel::kSlides);
    EXPECT_EQ(page->GetCurrentSlide(), 1);
    const std::wstring folder = (LPCWSTR)page->GetSlideFolder();
    EXPECT_EQ(folder.substr(folder.size() - 22), L"\\PPTImage\\three_slides");
    Gdiplus::GdiplusStartupInput input;
    ULONG_PTR gdiplus = 0;
    Gdiplus::GdiplusStartup(&gdiplus, &input, nullptr);
    for (int n = 1; n <= 4; ++n) {
        const std::wstring picture = folder + L"\\幻灯片" + std::to_wstring(n) + L".JPG";
        if (n == 4) {
            EXPECT_FALSE(Exists(picture));
            break;
        }
        Gdiplus::Bitmap bitmap(picture.c_str());
        ASSERT_EQ(Gdiplus::Ok, bitmap.GetLastStatus()) << n;
        EXPECT_EQ(1280u, bitmap.GetWidth());
        EXPECT_EQ(720u, bitmap.GetHeight());
    }
    Gdiplus::GdiplusShutdown(gdiplus);
    // The server quits after the export.
    EXPECT_TRUE(PumpMessagesUntil([] { return !SlideServerRunning(); }, 60000));

    // Slide 1 (red) is the second video on the canvas.
    EXPECT_GT(RedSlidePixels(), 20000);
    EXPECT_LT(GreenSlidePixels(), 2000);

    // While the second source is shown, a real press of the right arrow (its
    // release) turns to slide 2 (green) through the panel, the left one back.
    videoPanel->Panel().MarkSecondSourceShown();
    ASSERT_TRUE(PressKey(videoPanel->Window(), VK_RIGHT));
    EXPECT_TRUE(PumpMessagesUntil([] { return page->GetCurrentSlide() == 2; }, 30000));
    EXPECT_EQ(page->m_strCurrentPicture, page->GetSlideFolder() + L"\\幻灯片2.JPG");
    EXPECT_GT(GreenSlidePixels(), 20000);
    EXPECT_LT(RedSlidePixels(), 2000);
    ASSERT_TRUE(PressKey(videoPanel->Window(), VK_LEFT));
    EXPECT_TRUE(PumpMessagesUntil([] { return page->GetCurrentSlide() == 1; }, 30000));
    EXPECT_GT(RedSlidePixels(), 20000);
    // Enter reaches the panel too and changes nothing there: the next arrow,
    // queued behind it, still pages from slide 1 to slide 2.
    ASSERT_TRUE(PressKey(videoPanel->Window(), VK_RETURN));
    ASSERT_TRUE(PressKey(videoPanel->Window(), VK_RIGHT));
    EXPECT_TRUE(PumpMessagesUntil([] { return page->GetCurrentSlide() == 2; }, 30000));
    EXPECT_EQ(page->GetSecondSourceKind(), CChildSetView_TabDlg_ObjSel::kSlides);
    EXPECT_TRUE(videoPanel->Panel().m_bShowCam1);

    // A second import of the same presentation finds its pictures: no server starts.
    ASSERT_TRUE(Import(SlideFixturePath(L"three_slides.pptx"), &serverSeen));
    EXPECT_EQ(page->GetSlideCount(), 3);
    EXPECT_FALSE(serverSeen);
    EXPECT_EQ(page->GetCurrentSlide(), 1);
    EXPECT_GT(RedSlidePixels(), 20000);
}

TEST_F(SlideImportTest, ARejectedFileLeavesNoSlidesAndNoFolder) {
    // A zip header and nothing more: the office suite cannot read it.
    ::CreateDirectoryW(L"outside", nullptr);
    {
        std::ofstream broken("outside\\broken.pptx", std::ios::binary);
        broken << std::string("PK\x03\x04", 4) << std::string(60, '\0');
    }
    wchar_t full[MAX_PATH];
    ::GetFullPathNameW(L"outside\\broken.pptx", MAX_PATH, full, nullptr);
    const int items = page->m_contentList.GetItemCount();
    bool serverSeen = false;
    ASSERT_TRUE(Import(full, &serverSeen));
    // The result came back with no slides; the server has ended.
    EXPECT_TRUE(serverSeen);
    EXPECT_GE(page->GetSlideFolder().Find(L"broken"), 0);
    EXPECT_TRUE(PumpMessagesUntil([] { return !SlideServerRunning(); }, 60000));
    EXPECT_EQ(page->GetSlideCount(), 0);
    EXPECT_EQ(page->GetCurrentSlide(), 0);
    EXPECT_FALSE(Exists(L"PPTImage\\broken"));
    EXPECT_EQ(page->m_contentList.GetItemCount(), items);
}

}  // namespace
