// The main window in the test process (modeless): its frame (hit test, sizing,
// title band), title controls, status line and login area, as it paints them.
#include <gtest/gtest.h>

#include <windows.h>

#include <objidl.h>
#include <gdiplus.h>

#include <cstdint>
#include <cstdlib>
#include <vector>

#include "app/QelmoraVideoDlg.h"
#include "app/app_resource.h"
#include "login_state.h"
#include "loopback_http_server.h"
#include "program_folder.h"
#include "running_studio.h"
#include "settings_file.h"
#include "store/store_messages.h"
#include "test_pictures.h"

// Rectangles in failure messages as their corners.
void PrintTo(const CRect& r, std::ostream* os) {
    *os << "(" << r.left << ", " << r.top << ")-(" << r.right << ", " << r.bottom << ")";
}

namespace {

using apptest::WaitFor;

// Every pass: 80.6 % busy, memory 40 %, drive D: 75 % used, one second later.
SystemSample FakeSample() {
    // The counters persist between calls and grow by fixed steps, so the difference between two
    // successive samples is the same whichever pass takes them.
    static SystemSample s = [] {
        SystemSample first;
        // The third member is the day of the week, so the date is 14 March.
        first.now = SYSTEMTIME{2026, 3, 0, 14, 9, 30, 0, 0};
        return first;
    }();
    s.idle += 194;
    s.kernel += 900;  // includes the idle time
    s.user += 100;
    s.memoryLoad = 40;
    s.driveKnown = true;
    s.driveFree = 25;
    s.driveTotal = 100;
    // Seconds wrap without carrying into the minute, so the text up to "09:30:" stays fixed
    // however long the tests run.
    s.now.wSecond = WORD((s.now.wSecond + 1) % 60);
    return s;
}

// The client area as PaintClient draws it: 0xAARRGGBB rows.
class Painted {
public:
    // Has the dialog paint into a bitmap of its own instead of reading the screen, so windows
    // lying on top do not matter, then keeps a copy of the pixels.
    explicit Painted(CQelmoraVideoDlg& dlg) {
        CRect client;
        dlg.GetClientRect(&client);
        width_ = client.Width();
        BITMAPINFO info = {};
        // A negative height stores the top row first, so y counts downwards as in client
        // coordinates.
        info.bmiHeader = {sizeof info.bmiHeader, client.Width(), -client.Height(), 1, 32, BI_RGB};
        void* bits = nullptr;
        HBITMAP bitmap = ::CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
        CDC dc;
        dc.CreateCompatibleDC(nullptr);
        HGDIOBJ old = ::SelectObject(dc.m_hDC, bitmap);
        dlg.PaintClient(&dc);
        ::GdiFlush();
        // The bits belong to the bitmap, so they are copied before it is deleted. Rows of 32-bit
        // pixels have no padding, which lets Count index with y * width + x.
        const auto* p = static_cast<const uint32_t*>(bits);
        pixels_.assign(p, p + size_t(client.Width()) * client.Height());
        ::SelectObject(dc.m_hDC, old);
        ::DeleteObject(bitmap);
    }
    // Counts the pixels in area that pass test, which receives red, green and blue; the top byte
    // is ignored. The right and bottom edges are exclusive, and the area must lie inside the
    // client area because nothing is clipped.
    template <class Test>
    int Count(const CRect& area, Test test) const {
        int n = 0;
        for (int y = area.top; y < area.bottom; ++y)
            for (int x = area.left; x < area.right; ++x) {
                const uint32_t c = pixels_[size_t(y) * width_ + x];
                if (test(int(c >> 16) & 0xFF, int(c >> 8) & 0xFF, int(c) & 0xFF)) ++n;
            }
        return n;
    }

private:
    int width_ = 0;
    std::vector<uint32_t> pixels_;
};

// The status red (235, 15, 15) passes, while the background (29, 29, 29) fails. Demanding twice
// the other channels keeps greys out however bright they are.
bool Red(int r, int g, int b) { return r > 120 && r > 2 * g && r > 2 * b; }
// The text grey (165, 165, 165) passes and the background is too dark. The frame's grey (105)
// would pass as well, so counted areas must stay clear of the border.
bool Grey(int r, int g, int b) { return r > 70 && std::abs(r - g) < 12 && std::abs(g - b) < 12; }

class MainWindow : public ::testing::Test {
protected:
    // Builds one visible window for the whole suite, starting from a fresh settings file. The
    // sampler is replaced before Create, so the monitor does not start with real readings.
    static void SetUpTestSuite() {
        ASSERT_TRUE(InstallProgramPictures());
        ::SetEnvironmentVariableW(L"LIBQCAP_TEST_DEVICES", L"1");
        ::DeleteFileW(L"SetInfo.ini");
        WriteSetting(setting::kBlue, L"0");
        dlg = new CQelmoraVideoDlg;
        dlg->Status().SetSampler(&FakeSample);
        ASSERT_TRUE(dlg->Create(IDD_QELMORAVIDEO_DIALOG, nullptr));
        dlg->ShowWindow(SW_SHOW);
        // Noted right after showing, before a test can maximise or move the window.
        dlg->GetWindowRect(&placed);
    }
    static void TearDownTestSuite() {
        delete dlg;
        dlg = nullptr;
    }
    static CRect WindowRect() {
        CRect r;
        dlg->GetWindowRect(&r);
        return r;
    }
    // Shared by the suite's tests, so each one that changes the window or the login state has to
    // put it back.
    static CQelmoraVideoDlg* dlg;
    static CRect placed;
};
CQelmoraVideoDlg* MainWindow::dlg;
CRect MainWindow::placed;

TEST_F(MainWindow, IsPlacedInTheWorkAreaWithItsTitleControls) {
    CRect work;
    ::SystemParametersInfoW(SPI_GETWORKAREA, 0, &work, 0);
    // Centred in the work area, then moved 100 pixels left: in a work area of 1920 x 1040 at the
    // origin, the corner is (1920 - 1300) / 2 - 100 = 210 and (1040 - 950) / 2 = 45.
    EXPECT_EQ(CRect(CPoint(work.left + (work.Width() - 1300) / 2 - 100, work.top + (work.Height() - 950) / 2),
                    CSize(1300, 950)),
              placed);
    EXPECT_EQ(0, dlg->GetStyle() & WS_SYSMENU);
    EXPECT_NE(0, dlg->GetStyle() & WS_MINIMIZEBOX);
    EXPECT_EQ(dlg, g_pMainDlg);

    // The five square buttons are 22 pixels wide and stand 33 apart, counted from the right edge;
    // the shop button is wider, at 56.
    const struct {
        UINT id;
        CRect pos;
    } controls[] = {
        {CQelmoraVideoDlg::kClose, CRect(1267, 7, 1289, 29)},    {CQelmoraVideoDlg::kMaxRestore, CRect(1234, 7, 1256, 29)},
        {CQelmoraVideoDlg::kMinimise, CRect(1201, 7, 1223, 29)}, {CQelmoraVideoDlg::kHelp, CRect(1168, 7, 1190, 29)},
        {CQelmoraVideoDlg::kSettings, CRect(1135, 7, 1157, 29)}, {CQelmoraVideoDlg::kShop, CRect(1068, 7, 1124, 29)},
    };
    for (const auto& c : controls) {
        ZDUI_Control* control = dlg->GetDuiManager()->GetControlFromID(c.id);
        ASSERT_NE(nullptr, control) << c.id;
        EXPECT_EQ(c.pos, control->GetPos()) << c.id;
    }
    // The video panel on the left, the settings panel filling the rest.
    CRect panel;
    dlg->m_videoDlg.GetWindowRect(&panel);
    dlg->ScreenToClient(&panel);
    // The two panels leave a gap of 6 pixels, from 552 to 558, and both end 3 pixels above the
    // bottom of the 950 high window.
    EXPECT_EQ(CRect(4, 45, 552, 947), panel);
    dlg->m_setViewDlg.GetWindowRect(&panel);
    dlg->ScreenToClient(&panel);
    EXPECT_EQ(CRect(558, 45, 1300 - 6, 947), panel);
}

TEST_F(MainWindow, HitTestResizesAtTheEdgesAndCorners) {
    const CRect w = WindowRect();
    const int midX = w.CenterPoint().x, midY = w.CenterPoint().y;
    // Points are in screen coordinates, as WM_NCHITTEST expects. The sides win over the corners
    // and the top: (1, 1) gives HTLEFT, and a corner begins only further in, at (4, 4). Corners
    // reach 10 pixels from both edges, so 11 on either axis is already client area.
    const struct {
        int x, y;
        LRESULT hit;
    } cases[] = {
        {w.left, midY, HTLEFT},          {w.left + 3, midY, HTLEFT},         {w.right - 3, midY, HTRIGHT},
        {w.right - 1, w.top, HTRIGHT},  {midX, w.top + 3, HTTOP},           {midX, w.bottom - 1, HTBOTTOM},
        {w.left + 1, w.top + 1, HTLEFT}, {w.left + 4, w.top + 4, HTTOPLEFT}, {w.left + 10, w.top + 10, HTTOPLEFT},
        {w.right - 6, w.top + 8, HTTOPRIGHT},  {w.left + 9, w.bottom - 5, HTBOTTOMLEFT},
        {w.right - 10, w.bottom - 10, HTBOTTOMRIGHT}, {w.left + 11, w.top + 5, HTCLIENT},
        {w.left + 4, w.top + 11, HTCLIENT},  {midX, midY, HTCLIENT},
    };
    for (const auto& c : cases) {
        const LRESULT hit = dlg->SendMessage(WM_NCHITTEST, 0, MAKELPARAM(c.x, c.y));
        EXPECT_EQ(c.hit, hit) << "at " << c.x - w.left << ", " << c.y - w.top;
        // The hit test is also expected to switch the system's full-window dragging setting: on
        // over the client area, off at a resizing edge. It is read after each message because
        // every point may change it.
        BOOL fullDrag = -1;
        ::SystemParametersInfoW(SPI_GETDRAGFULLWINDOWS, 0, &fullDrag, 0);
        EXPECT_EQ(c.hit == HTCLIENT, fullDrag != FALSE) << "full-window dragging at " << c.x - w.left << ", "
                                                         << c.y - w.top;
    }
}

TEST_F(MainWindow, SizingStopsAtTheMinimumWithTheOppositeEdgeFixed) {
    // The minimum is 555 x 950. Dragging the left edge keeps the right one at 500, so left becomes
    // 500 - 555 = -55; dragging the top keeps the bottom at 800, so top becomes 800 - 950 = -150.
    // The dimension that is not being dragged grows too, to the right or downwards.
    const struct {
        UINT side;
        CRect expected;  // from (100, 200)-(500, 800), 400 x 600
    } cases[] = {
        {WMSZ_LEFT, CRect(-55, 200, 500, 1150)},   {WMSZ_RIGHT, CRect(100, 200, 655, 1150)},
        {WMSZ_TOP, CRect(100, -150, 655, 800)},    {WMSZ_BOTTOM, CRect(100, 200, 655, 1150)},
        {WMSZ_TOPLEFT, CRect(-55, -150, 500, 800)}, {WMSZ_TOPRIGHT, CRect(100, -150, 655, 800)},
        {WMSZ_BOTTOMLEFT, CRect(-55, 200, 500, 1150)}, {WMSZ_BOTTOMRIGHT, CRect(100, 200, 655, 1150)},
    };
    for (const auto& c : cases) {
        RECT r = {100, 200, 500, 800};
        dlg->SendMessage(WM_SIZING, c.side, reinterpret_cast<LPARAM>(&r));
        EXPECT_EQ(c.expected, CRect(r)) << "edge " << c.side;
    }
    RECT large = {0, 0, 1400, 1000};  // above the minimum: untouched
    dlg->SendMessage(WM_SIZING, WMSZ_BOTTOMRIGHT, reinterpret_cast<LPARAM>(&large));
    EXPECT_EQ(CRect(0, 0, 1400, 1000), CRect(large));
}

TEST_F(MainWindow, TitleBandDoubleClickMaximisesAndRestores) {
    auto* maxRes = dynamic_cast<ZDUI_CheckBox*>(dlg->GetDuiManager()->GetControlFromID(CQelmoraVideoDlg::kMaxRestore));
    ASSERT_NE(nullptr, maxRes);
    const CRect before = WindowRect();
    dlg->SendMessage(WM_LBUTTONDBLCLK, MK_LBUTTON, MAKELPARAM(600, 100));  // below the band: nothing
    EXPECT_FALSE(dlg->IsZoomed());

    dlg->SendMessage(WM_LBUTTONDBLCLK, MK_LBUTTON, MAKELPARAM(600, 10));
    // The check box and the button state must follow a double click in the band just as they would
    // a click on the button itself.
    EXPECT_TRUE(WaitFor([] { return dlg->IsZoomed() != FALSE; }, 10));
    EXPECT_TRUE(dlg->IsMaximisedByButton());
    EXPECT_TRUE(maxRes->GetCheck());
    CRect work;
    ::SystemParametersInfoW(SPI_GETWORKAREA, 0, &work, 0);
    // A maximised window may reach beyond the work area with its borders, so at least its width is
    // asked for.
    EXPECT_GE(WindowRect().Width(), work.Width());

    dlg->SendMessage(WM_LBUTTONDBLCLK, MK_LBUTTON, MAKELPARAM(600, 10));
    EXPECT_TRUE(WaitFor([] { return !dlg->IsZoomed(); }, 10));
    EXPECT_FALSE(maxRes->GetCheck());
    // Restoring has to return the exact former rectangle, which later tests rely on too.
    EXPECT_EQ(before, WindowRect());
}

TEST_F(MainWindow, TitleButtonSixShowsTheHiddenCameraWindow) {
    CCamRenDlg* camera = dlg->m_pCamRenDlg;
    ASSERT_NE(nullptr, camera);
    CRect work;
    ::SystemParametersInfoW(SPI_GETWORKAREA, 0, &work, 0);
    CRect placedAt;
    camera->GetWindowRect(&placedAt);
    // The window is 1100 wide and leaves 100 pixels to its right: in a work area 1920 wide it
    // spans 720 to 1820.
    EXPECT_EQ(CRect(CPoint(work.Width() - 1200, 100), CSize(1100, 690)), placedAt);
    EXPECT_FALSE(camera->IsWindowVisible());

    // The click goes through real button messages at the control's centre, so it tests the title
    // controls' own mouse handling.
    const CPoint button = dlg->GetDuiManager()->GetControlFromID(CQelmoraVideoDlg::kSettings)->GetPos().CenterPoint();
    dlg->SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(button.x, button.y));
    dlg->SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(button.x, button.y));
    EXPECT_TRUE(WaitFor([camera] { return camera->IsWindowVisible() != FALSE; }, 10));
    // Hidden again, as the test found it.
    camera->ShowWindow(SW_HIDE);
}

TEST_F(MainWindow, StatusLineOfAnOverloadedPassIsRed) {
    // The text is empty until the monitor thread has finished its first pass.
    ASSERT_TRUE(WaitFor([] { return !dlg->Status().Line().text.IsEmpty(); }, 10));
    const StatusLine line = dlg->Status().Line();
    // Position 0 makes this a prefix check; the seconds are left out because they change with each
    // pass.
    EXPECT_EQ(0, line.text.Find(L"CPU：81%    内存：40%    D盘：75.00%    2026-03-14 09:30:")) << CStringA(line.text).GetString();
    EXPECT_TRUE(line.overload);
    const Painted painted(*dlg);
    // The line's own rectangle: x 100, width (left of the help button - 300).
    const CRect help = dlg->GetDuiManager()->GetControlFromID(CQelmoraVideoDlg::kHelp)->GetPos();
    // Its right edge is 100 + (help.left - 300) = help.left - 200, matching the rectangle the
    // painting code uses.
    const CRect status(100, 10, help.left - 200, 40);
    EXPECT_GT(painted.Count(status, Red), 100);
    // The whole line takes one colour, so an overload caused by the processor alone leaves no grey
    // in the memory or drive text.
    EXPECT_EQ(0, painted.Count(status, Grey));
}

TEST(StatusLine, PassesTable) {
    const auto sample = [](ULONGLONG idle, ULONGLONG kernel, ULONGLONG user, int memory) {
        SystemSample s;
        s.idle = idle;
        s.kernel = kernel;
        s.user = user;
        s.memoryLoad = memory;
        return s;
    };
    // The start lies beyond 32 bits, so arithmetic on the low words alone would be caught by the
    // cases below.
    const SystemSample start = sample(0x1'0000'0000ull, 0x2'0000'0000ull, 0, 10);
    const struct {
        ULONGLONG idle, kernel, user;  // differences from `start`
        int memory;
        int cpu;
        bool overload;
    } cases[] = {
        {194, 900, 100, 10, 81, true},                           // 80.6 %
        {195, 900, 100, 10, 80, false},                          // 80.5 % rounds down
        {0, 0, 0, 10, 0, false},                                 // no time passed
        {1000, 1000, 0, 10, 0, false},                           // idle
        {0, 0x1'0000'0000ull, 0x1'0000'0000ull, 81, 100, true},  // beyond 32 bits; memory over 80
    };
    for (const auto& c : cases) {
        // Case values are added to the start, so only the differences decide the result.
        const SystemSample after = sample(start.idle + c.idle, start.kernel + c.kernel, start.user + c.user, c.memory);
        EXPECT_EQ(c.cpu, CpuLoadPercent(start, after)) << c.idle << "/" << c.kernel << "/" << c.user;
        CString drive;
        EXPECT_EQ(c.overload, MakeStatusLine(start, after, drive).overload) << c.idle << "/" << c.kernel;
    }
    // A failed drive query keeps the last drive text.
    CString drive = L"D盘：12.50%";
    // The drive is left unknown here, and the counters equal the start's, so the processor load is
    // 0.
    SystemSample after = sample(start.idle, start.kernel, start.user, 10);
    EXPECT_NE(-1, MakeStatusLine(start, after, drive).text.Find(L"D盘：12.50%"));
    after.driveKnown = true;
    // One third free means 66.666... % used, shown as 66.67.
    after.driveFree = 1;
    after.driveTotal = 3;
    EXPECT_NE(-1, MakeStatusLine(start, after, drive).text.Find(L"D盘：66.67%"));
}

TEST_F(MainWindow, LoginAreaShowsTheLoginLinkWhileNobodyIsLoggedIn) {
    const CRect shop = dlg->GetDuiManager()->GetControlFromID(CQelmoraVideoDlg::kShop)->GetPos();
    // The link's rectangle, from 70 to 10 pixels left of the shop button.
    const CRect login(shop.left - 70, 7, shop.left - 10, 37);
    ASSERT_EQ(0, LoginState.load());
    const Painted loggedOut(*dlg);
    EXPECT_GT(loggedOut.Count(login, Grey), 60);
    // Row 35 alone holds the underline, 60 pixels long; 55 leaves room for softened ends.
    EXPECT_GE(loggedOut.Count(CRect(shop.left - 70, 35, shop.left - 10, 36), Grey), 55);  // the underline

    LoginState = 1;  // without "Mould/user.jpg": the area stays empty
    const Painted loggedIn(*dlg);
    // Put back before the check, so the following tests find nobody logged in.
    LoginState = 0;
    EXPECT_EQ(0, loggedIn.Count(login, Grey));
}

TEST_F(MainWindow, LoginAreaClickBringsBackTheStorePage) {
    CChlidSetViewDlg& settings = dlg->m_setViewDlg;
    // Moves to the music page and marks its radio button first, so that the click has something to
    // undo.
    settings.SendMessage(WM_ZDUI_NOTIFY, CChlidSetViewDlg::kTabMusic, 0);
    settings.m_pRadioBoxMp3->SetCheck(true);
    ASSERT_EQ(&settings.m_mp3Dlg, settings.CurrentPage());
    const CRect shop = dlg->GetDuiManager()->GetControlFromID(CQelmoraVideoDlg::kShop)->GetPos();
    // Inside the link, which covers 70 to 10 pixels left of the shop button.
    const LPARAM at = MAKELPARAM(shop.left - 40, 20);
    dlg->SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, at);
    dlg->SendMessage(WM_LBUTTONUP, 0, at);
    EXPECT_EQ(&settings.m_cefTabDlg, settings.CurrentPage());
    EXPECT_TRUE(settings.m_pRadioBoxCef->GetCheck());
    EXPECT_FALSE(settings.m_pRadioBoxMp3->GetCheck());
    EXPECT_FALSE(settings.m_mp3Dlg.IsWindowVisible());
}

// The counterpart of Red: (40, 40, 230) passes, and the red test picture does not.
bool Blue(int r, int g, int b) { return b > 120 && b > 2 * r && b > 2 * g; }

// The user's picture after a login is decoded once, when it arrives: the
// window paints what it kept, whatever happens to the file later, and a picture
// of more pixels than any picture needs is refused, not decoded.
TEST_F(MainWindow, LoginAreaPaintsThePictureKeptWhenItArrived) {
    ::CreateDirectoryW(L"served", nullptr);
    ASSERT_TRUE(studio_test::WritePicture(L"served\\face.png", 300, 200, RGB(230, 40, 40)));
    // 36 million pixels in a single colour: a small file that would be large once decoded.
    ASSERT_TRUE(studio_test::WritePicture(L"served\\vast.png", 6000, 6000, RGB(40, 40, 230)));
    LoopbackHttpServer server([](const TestHttpRequest& request) {
        TestHttpReply reply;
        // Drops the leading slash of the request, so "/face.png" is answered with served\face.png.
        reply.body = apptest::ReadFileBytes(L"served\\" + std::wstring(request.target.begin() + 1, request.target.end()));
        return reply;
    });
    CChlidSetView_TabDlg_Cef& store = dlg->m_setViewDlg.m_cefTabDlg;
    auto logIn = [&](const char* picture) {
        const std::string url = server.Url(picture);
        const std::wstring wide(url.begin(), url.end());
        // The picture is painted only while this is non-zero, so it is set before the store hears
        // of the login.
        LoginState = 1;
        // SendMessage returns after the message is handled, so the pointer into the local string
        // is valid for the whole call.
        store.SendMessage(WM_STORE_LOGIN, reinterpret_cast<WPARAM>(wide.c_str()), 0);
        EXPECT_TRUE(WaitFor([&] { return !store.IsFetchingUserPicture(); }, 60));
        WaitFor([] { return false; }, 0.5);  // the fetch's end reaches the window
    };
    const CRect shop = dlg->GetDuiManager()->GetControlFromID(CQelmoraVideoDlg::kShop)->GetPos();
    // A square of 36 pixels. The circle in it covers about 3.14 * 18 * 18 = 1018 pixels, so more
    // than 600 red ones prove the picture is there and allow for the blended rim.
    const CRect picture(shop.left - 58, 3, shop.left - 22, 39);

    logIn("/face.png");
    const Painted arrived(*dlg);
    EXPECT_GT(arrived.Count(picture, Red), 600);
    // Overwrites the stored file with a blue picture: the next paint must still be red, showing
    // that it uses the kept pixels and does not read the file.
    ASSERT_TRUE(studio_test::WritePicture(L"Mould\\user.jpg", 300, 200, RGB(40, 40, 230)));
    const Painted later(*dlg);
    EXPECT_GT(later.Count(picture, Red), 600);
    EXPECT_EQ(0, later.Count(picture, Blue));

    logIn("/vast.png");
    const Painted refused(*dlg);
    // Neither blue nor red: the refused picture is not shown, and the one from the previous login
    // does not stay in its place.
    EXPECT_EQ(0, refused.Count(picture, Blue));
    EXPECT_EQ(0, refused.Count(picture, Red));
    LoginState = 0;
}

}  // namespace

int main(int argc, char** argv) {
    testing::InitGoogleTest(&argc, argv);
    Gdiplus::GdiplusStartupInput input;
    ULONG_PTR token = 0;
    // GDI+ must be running before a window paints. The suite deletes its dialog inside
    // RUN_ALL_TESTS, so the window is gone before the shutdown.
    Gdiplus::GdiplusStartup(&token, &input, nullptr);
    const int rc = RUN_ALL_TESTS();
    Gdiplus::GdiplusShutdown(token);
    return rc;
}
