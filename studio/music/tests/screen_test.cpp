// The tab as it appears on the screen: rows filled, one selected, one titled
// "50%"; pixels read off the screen and a screenshot for people to look at
// (build/screenshots/music_tab.png).
#include <gtest/gtest.h>

#include <memory>

#include "GlyphStage.h"
#include "atlimage.h"
#include "audioplayer/QelAudioPlayer.h"
#include "music/music_tab_state.h"
#include "music_test_env.h"
#include "song_fixtures.h"
#include "song_server.h"
#include "tab_host.h"

using namespace musictest;

namespace {

const auto* const kEnvironment = ::testing::AddGlobalTestEnvironment(new MusicEnvironment);

// Tab coordinates become screen coordinates by adding this point: At(5, 85) reads the screen at
// (65, 145).
const CPoint kOrigin(60, 60);  // the tab's client area on the screen

// The colour comes from the screen's own device context, so it is what is visible there, including
// another window that lies on top.
COLORREF ScreenPixel(int x, int y) {
    HDC screen = ::GetDC(nullptr);
    const COLORREF c = ::GetPixel(screen, x, y);
    ::ReleaseDC(nullptr, screen);
    return c;
}

// The weights add up to 1000, so the result stays within 0 to 255; white gives 255000 / 1000 =
// 255.
int Luma(COLORREF c) { return (GetRValue(c) * 299 + GetGValue(c) * 587 + GetBValue(c) * 114) / 1000; }

// Each channel is compared by itself and the tolerance is inclusive: with 24, a red of 200 still
// matches 224 but not 225.
bool Near(COLORREF a, COLORREF b, int tolerance) {
    return abs(GetRValue(a) - GetRValue(b)) <= tolerance && abs(GetGValue(a) - GetGValue(b)) <= tolerance &&
           abs(GetBValue(a) - GetBValue(b)) <= tolerance;
}

class MusicTabScreen : public ::testing::Test {
protected:
    // Runs once, and the tests share the window it leaves. The song file and the catalog must be
    // in place before the TabHost, because the tab queries the database as it starts. The host is
    // then made topmost, since the tests read pixels off the real screen and a covering window
    // would change them.
    static void SetUpTestSuite() {
        PutSong(L"SC_ONE", true);
        server = new SongServer;
        std::vector<CatalogRow> rows = {{L"SC_ONE", L"月亮代表我的心", L"邓丽君"},
                                        {L"SC_TWO", L"50%", L"进度"},
                                        {L"SC_THREE", L"甜蜜蜜", L"邓丽君"}};
        // Brings the list to 15 rows, with the codes SC_10 to SC_21 after the three named ones.
        for (int i = 0; i < 12; ++i) rows.push_back({L"SC_" + std::to_wstring(10 + i), L"歌曲" + std::to_wstring(i), L"歌手"});
        server->SetCatalog(rows);
        host = new TabHost(kOrigin.x, kOrigin.y);
        ::SetWindowPos(host->Window(), HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
        host->DoubleClickRow(0);  // loaded: its name in the title line
        // Row 2 is selected while row 0 is the loaded one, so the tests find a selected cell and a
        // plain one in different rows.
        host->Tab().m_listSongs.SetItemState(2, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
        ::RedrawWindow(host->Window(), nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW | RDW_ALLCHILDREN);
        Pump(500);
    }
    // The tab goes while its server still answers. The player and the lyric are stopped before the
    // song's files are deleted.
    static void TearDownTestSuite() {
        delete host;
        delete server;
        qel_player_stop();
        KaraokeLyricStop();
        RemoveSong(L"SC_ONE");
    }

    static COLORREF At(int x, int y) { return ScreenPixel(kOrigin.x + x, kOrigin.y + y); }
    // A cell of the list in the tab's client coordinates.
    static CRect Cell(int row, int column) {
        CRect cell;
        host->Tab().m_listSongs.GetSubItemRect(row, column, LVIR_BOUNDS, cell);
        // For column 0 the list control reports the bounds of the whole row, so the cell's right
        // edge is taken from where column 1 begins.
        if (column == 0) {
            CRect next;
            host->Tab().m_listSongs.GetSubItemRect(row, 1, LVIR_BOUNDS, next);
            cell.right = next.left;
        }
        // The list reports rectangles in its own client area, while At() counts from the tab's
        // corner.
        host->Tab().m_listSongs.MapWindowPoints(&host->Tab(), &cell);
        return cell;
    }

    // Static because the suite's setup makes them once; each test gets a new fixture object but
    // the same window.
    static SongServer* server;
    static TabHost* host;
};
SongServer* MusicTabScreen::server;
TabHost* MusicTabScreen::host;

TEST_F(MusicTabScreen, BackgroundAndSelectedCell) {
    EXPECT_EQ(ChlidSetView_Mp3Dlg::kBackColor, At(5, 85));
    EXPECT_EQ(ChlidSetView_Mp3Dlg::kBackColor, At(400, 650));
    // The points lie close to the cell's left edge, so that they hit the background and not the
    // text.
    const CRect selected = Cell(2, 0);
    EXPECT_EQ(CMyMp3ListCtrl::kSelectedBack, At(selected.left + 1, selected.top + 1));
    EXPECT_EQ(CMyMp3ListCtrl::kSelectedBack, At(selected.left + 3, selected.CenterPoint().y));
    const CRect plain = Cell(0, 2);
    EXPECT_EQ(CMyMp3ListCtrl::kCellBack, At(plain.left + 3, plain.top + 1));
}

TEST_F(MusicTabScreen, FiftyPercentRowIsAHalfFilledBar) {
    CRect bar = Cell(1, 1);
    bar.DeflateRect(3, 2);  // the cell's margin and the bar's frame
    const int y = bar.top;  // above the centred "50%", which crosses the middle
    // For a bar 100 pixels wide the samples are at 25 (filled) and 75 (empty), then at 47 and 53
    // on both sides of the middle, which leaves 3 pixels for rounding.
    EXPECT_EQ(CMyMp3ListCtrl::kSelectedBack, At(bar.left + bar.Width() / 4, y));
    EXPECT_EQ(::GetSysColor(COLOR_BTNFACE), At(bar.left + bar.Width() * 3 / 4, y));
    // The fill ends in the middle.
    EXPECT_EQ(CMyMp3ListCtrl::kSelectedBack, At(bar.left + bar.Width() / 2 - 3, y));
    EXPECT_EQ(::GetSysColor(COLOR_BTNFACE), At(bar.left + bar.Width() / 2 + 3, y));
}

TEST_F(MusicTabScreen, HeaderGradient) {
    HWND header = ListView_GetHeader(host->Tab().m_listSongs.m_hWnd);
    CRect rect;
    ::GetWindowRect(header, &rect);
    ::ScreenToClient(host->Tab().m_hWnd, (POINT*)&rect.left);
    ::ScreenToClient(host->Tab().m_hWnd, (POINT*)&rect.right);
    // Makes sure that the two samples below are well apart; with almost no height they could fall
    // on the same line.
    ASSERT_GT(rect.Height(), 10);
    // Between captions: the second column's caption is centred, its left quarter is bare.
    const int x = Cell(0, 1).left + 20;
    const int top = Luma(At(x, rect.top + 1));
    // A rectangle's bottom is exclusive, so bottom - 2 is the last line but one, matching top + 1
    // at the other end.
    const int bottom = Luma(At(x, rect.bottom - 2));
    EXPECT_GT(top, bottom);
    (void)top;
}

TEST_F(MusicTabScreen, CurrentSongLabelInItsColour) {
    int red = 0;
    // Counts matching pixels in a box instead of checking fixed points, so the exact glyph shapes
    // and their smoothed edges don't matter.
    for (int y = 7; y < 40; ++y)
        for (int x = 10; x < 80; ++x)
            if (Near(At(x, y), ChlidSetView_Mp3Dlg::kCurrentSongColor, 24)) ++red;
    EXPECT_GT(red, 20);
    // The loaded song's name follows it in the same colour.
    int name = 0;
    // Starts at x = 90, to the right of the label's box that ends at 79, so none of the pixels
    // counted above count again.
    for (int y = 7; y < 40; ++y)
        for (int x = 90; x < 300; ++x)
            if (Near(At(x, y), ChlidSetView_Mp3Dlg::kCurrentSongColor, 24)) ++name;
    EXPECT_GT(name, 20);
}

TEST_F(MusicTabScreen, SavesAScreenshot) {
    ::RedrawWindow(host->Window(), nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ALLCHILDREN);
    Pump(200);
    CImage shot;
    ASSERT_TRUE(shot.Create(TabHost::kWidth, TabHost::kHeight, 24));
    HDC screen = ::GetDC(nullptr);
    HDC dc = shot.GetDC();
    ::BitBlt(dc, 0, 0, TabHost::kWidth, TabHost::kHeight, screen, kOrigin.x, kOrigin.y, SRCCOPY);
    // The image's bitmap is selected into this context until it is released, which has to happen
    // before Save reads it.
    shot.ReleaseDC();
    ::ReleaseDC(nullptr, screen);
    const char* build = getenv("STUDIO_TEST_BINARY_DIR");
    ASSERT_NE(nullptr, build);
    // A build folder "/w/build/tests" becomes "Z:\w\build\tests". Each byte is widened by itself,
    // which fits ASCII paths.
    std::wstring folder = L"Z:";
    for (const char* p = build; *p; ++p) folder += *p == '/' ? L'\\' : (wchar_t)*p;
    // Steps out of the test program's folder: "Z:\w\build\tests\..\screenshots" is
    // "Z:\w\build\screenshots". Only this last folder is created, and one that exists already is
    // kept.
    folder += L"\\..\\screenshots";
    ::CreateDirectoryW(folder.c_str(), nullptr);
    const std::wstring file = folder + L"\\music_tab.png";
    // CImage picks the picture format from the file name's ending.
    EXPECT_EQ(S_OK, shot.Save(file.c_str()));
    EXPECT_TRUE(FileExists(file.c_str()));
}

}  // namespace
