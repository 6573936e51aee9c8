// The song list: cell texts, type-ahead finds, columns that keep their widths
// and the extra wheel line, on the tab's own list.
#include <gtest/gtest.h>

#include <memory>

#include "music_test_env.h"
#include "song_server.h"
#include "tab_host.h"

using namespace musictest;

namespace {

// The initializer runs before main, so the environment is registered before any test starts. gtest
// takes ownership of the object and deletes it, which is why nothing here does.
const auto* const kEnvironment = ::testing::AddGlobalTestEnvironment(new MusicEnvironment);

// Each test gets its own server and tab. The catalogue has to be set before the TabHost is built,
// because the six rows are expected in the list as soon as the constructor returns. The tests
// address rows by their place in this catalogue: Alpha is row 1, alphabet row 4, Delta row 5.
class SongList : public ::testing::Test {
protected:
    void SetUp() override {
        server.SetCatalog({{L"A100", L"月亮代表我的心", L"邓丽君"},
                           {L"A101", L"Alpha", L"a"},
                           {L"A102", L"beta", L"b"},
                           {L"A103", L"Gamma", L"c"},
                           {L"A104", L"alphabet", L"d"},
                           {L"A105", L"Delta", L"e"}});
        host.reset(new TabHost);
        ASSERT_EQ(6, List().GetItemCount());
    }

    CMyMp3ListCtrl& List() { return host->Tab().m_listSongs; }

    // A notification as the list sends it to the tab, which reflects it back.
    LRESULT NotifyTab(NMHDR& header, UINT code) {
        // The callers pass the hdr member, which comes first in the notification structures, so
        // its address is also that of the whole structure and the handler can fill in the rest.
        // The return value is the handler's own answer.
        header.hwndFrom = List().m_hWnd;
        header.idFrom = ChlidSetView_Mp3Dlg::IDC_SONG_LIST;
        header.code = code;
        return host->Tab().SendMessage(WM_NOTIFY, header.idFrom, (LPARAM)&header);
    }

    // Declared before the host, so it is destroyed after it: the server outlives the tab that
    // talks to it.
    SongServer server;
    std::unique_ptr<TabHost> host;
};

// A null expected text means the buffer must stay untouched: a column past the last, a row past
// the last and row -1.
TEST_F(SongList, DispInfoTextsAreCutToTheListsBuffer) {
    struct Case {
        int item, column, bufferChars;
        const wchar_t* expected;
    } cases[] = {
        {0, 0, 64, L"A100"}, {0, 1, 64, L"月亮代表我的心"}, {0, 2, 64, L"邓丽君"}, {0, 1, 4, L"月亮代"},
        {0, 0, 1, L""},      {0, 3, 64, nullptr},            {6, 1, 64, nullptr},  {-1, 1, 64, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "item " << c.item << " column " << c.column << " chars " << c.bufferChars);
        wchar_t buffer[80];
        // The buffer is larger than the size told to the tab and filled with a marker, so a write
        // past that size shows up.
        wmemset(buffer, L'#', 80);
        NMLVDISPINFOW info = {};
        info.item.mask = LVIF_TEXT;
        info.item.iItem = c.item;
        info.item.iSubItem = c.column;
        info.item.pszText = buffer;
        info.item.cchTextMax = c.bufferChars;
        NotifyTab(info.hdr, LVN_GETDISPINFOW);
        // The terminator counts as written. With 4 characters allowed, three of the name and the
        // terminator fill places 0 to 3, and the marker must stand from 4 on. With 1 allowed, only
        // the terminator fits.
        const size_t written = c.expected == nullptr ? 0 : wcslen(c.expected) + 1;
        if (c.expected != nullptr) {
            EXPECT_STREQ(c.expected, buffer);
        }
        for (size_t i = written; i < 80; ++i) ASSERT_EQ(L'#', buffer[i]) << "written past the text at " << i;
    }
    // The list itself asks the same way for what it shows.
    wchar_t shown[4] = {};
    ListView_GetItemText(List().m_hWnd, 0, 1, shown, 4);
    EXPECT_STREQ(L"月亮代", shown);
}

// A row matches when its name begins with the text, and the result is its index, or -1 for none.
// "AL" from row 2 passes beta and Gamma and stops at alphabet, row 4. "al" from row 5 passes
// Delta, goes on at row 0 and ends at Alpha, row 1, though LVFI_WRAP is not set.
TEST_F(SongList, TypeAheadFindsNamePrefixes) {
    struct Case {
        const wchar_t* text;
        UINT flags;
        int start;
        LRESULT expected;
    } cases[] = {
        {L"al", LVFI_STRING, 0, 1},                     // prefix
        {L"AL", LVFI_STRING, 2, 4},                     // any case, from the start row on
        {L"al", LVFI_STRING | LVFI_PARTIAL, 5, 1},      // wraps past the last row
        {L"gam", LVFI_STRING | LVFI_WRAP, 99, 3},       // a start beyond the rows starts at 0
        {L"月亮", LVFI_STRING, 3, 0},
        {L"zz", LVFI_STRING, 2, -1},                    // the walk ends at its start
        {L"al", LVFI_PARTIAL, 0, -1},                   // no LVFI_STRING: nothing
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "find from " << c.start);
        NMLVFINDITEMW find = {};
        find.iStart = c.start;
        find.lvfi.flags = c.flags;
        find.lvfi.psz = c.text;
        EXPECT_EQ(c.expected, NotifyTab(find.hdr, LVN_ODFINDITEMW));
    }
    // Through the list's own find.
    LVFINDINFOW info = {};
    info.flags = LVFI_STRING;
    info.psz = L"del";
    // A start of -1 searches from the first row. The control holds no texts itself, so it passes
    // the question on to its owner.
    EXPECT_EQ(5, ListView_FindItem(List().m_hWnd, -1, &info));

    // An empty list finds nothing and nothing fails.
    List().m_vecSongs.clear();
    // The songs and the control's row count are kept apart, so both have to be emptied.
    List().SetItemCount(0);
    NMLVFINDITEMW find = {};
    find.lvfi.flags = LVFI_STRING;
    find.lvfi.psz = L"a";
    EXPECT_EQ(-1, NotifyTab(find.hdr, LVN_ODFINDITEMW));
    // A typed letter starts the control's own type-ahead. No result is checked; the message only
    // has to return.
    List().SendMessage(WM_CHAR, L'a', 1);
}

TEST_F(SongList, HeaderDividerDragAndDoubleClickKeepTheWidths) {
    HWND header = ListView_GetHeader(List().m_hWnd);
    ASSERT_NE(nullptr, header);
    const int widths[3] = {List().GetColumnWidth(0), List().GetColumnWidth(1), List().GetColumnWidth(2)};
    RECT first;
    // The rectangle is in the header's client coordinates, as the mouse messages need. Its right
    // edge is the divider.
    Header_GetItemRect(header, 0, &first);
    const int y = (first.top + first.bottom) / 2;
    // A drag of the first divider 60 pixels to the right.
    ::SendMessageW(header, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(first.right, y));
    ::SendMessageW(header, WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(first.right + 30, y));
    ::SendMessageW(header, WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(first.right + 60, y));
    ::SendMessageW(header, WM_LBUTTONUP, 0, MAKELPARAM(first.right + 60, y));
    Pump(50);
    // A double-click on the second divider (the list would fit the column to its texts).
    RECT second;
    // Read after the drag, so the double-click lands on the divider wherever it is by then.
    Header_GetItemRect(header, 1, &second);
    ::SendMessageW(header, WM_LBUTTONDBLCLK, MK_LBUTTON, MAKELPARAM(second.right, y));
    ::SendMessageW(header, WM_LBUTTONUP, 0, MAKELPARAM(second.right, y));
    Pump(50);
    for (int i = 0; i < 3; ++i) EXPECT_EQ(widths[i], List().GetColumnWidth(i)) << "column " << i;
}

// Two hundred rows leave room to scroll both ways from row 50, so neither end of the list cuts a
// notch short.
TEST_F(SongList, WheelNotchOverTheRowsAddsOneLine) {
    std::vector<CatalogRow> rows;
    for (int i = 0; i < 200; ++i) rows.push_back({L"B" + std::to_wstring(1000 + i), L"歌" + std::to_wstring(i), L"x"});
    server.SetCatalog(rows);
    host->Tab().QuerySongs(L"select 200");
    ASSERT_EQ(200, List().GetItemCount());
    HWND header = ListView_GetHeader(List().m_hWnd);
    RECT headerRect, listRect;
    ::GetWindowRect(header, &headerRect);
    ::GetWindowRect(List().m_hWnd, &listRect);
    // WM_MOUSEWHEEL carries screen coordinates, unlike the other mouse messages, so both points
    // come from window rectangles without conversion.
    const POINT overRows = {(listRect.left + listRect.right) / 2, (listRect.top + listRect.bottom) / 2};
    const POINT overHeader = {(headerRect.left + headerRect.right) / 2, (headerRect.top + headerRect.bottom) / 2};
    // The line count of one notch (the list's own scrolling plus what the control adds).
    auto startAt50 = [&] {
        // Going to the top first makes the start the same whatever the last notch did; each
        // SB_LINEDOWN then moves one row. The ASSERT can stand here because this lambda returns
        // nothing; it could not in notch, which returns a number.
        List().SendMessage(WM_VSCROLL, SB_TOP, 0);
        for (int i = 0; i < 50; ++i) List().SendMessage(WM_VSCROLL, SB_LINEDOWN, 0);
        ASSERT_EQ(50, List().GetTopIndex());
    };
    auto notch = [&](POINT at) {
        startAt50();
        const int before = List().GetTopIndex();
        // A negative delta scrolls down. The casts keep its 16 bits for the high word: -120
        // becomes 0xFF88.
        List().SendMessage(WM_MOUSEWHEEL, MAKEWPARAM(0, (WORD)(short)-WHEEL_DELTA), MAKELPARAM(at.x, at.y));
        Pump(20);
        return List().GetTopIndex() - before;
    };
    // The lines per notch are a system setting, so the plain amount is measured over the header,
    // not assumed. If it is 3, the rows must give 4.
    const int plain = notch(overHeader);
    const int rowsNotch = notch(overRows);
    EXPECT_GT(plain, 0);
    EXPECT_EQ(plain + 1, rowsNotch);
    // Upwards alike.
    startAt50();
    List().SendMessage(WM_MOUSEWHEEL, MAKEWPARAM(0, WHEEL_DELTA), MAKELPARAM(overRows.x, overRows.y));
    // With 4 lines per notch over the rows, the top row goes from 50 to 46.
    EXPECT_EQ(50 - rowsNotch, List().GetTopIndex());
}

// Each click starts where the last one left the list, so the order matters: to the end, back to
// the top, one page on, one page back.
TEST_F(SongList, PagingButtonsScrollTheList) {
    std::vector<CatalogRow> rows;
    for (int i = 0; i < 200; ++i) rows.push_back({L"P" + std::to_wstring(1000 + i), L"歌" + std::to_wstring(i), L"x"});
    server.SetCatalog(rows);
    host->Tab().QuerySongs(L"select 200");
    const int page = List().GetCountPerPage();
    ASSERT_GT(page, 5);
    auto click = [&](ZDUI_Button* button) {
        const CPoint at = button->GetPos().CenterPoint();
        host->Click(at.x, at.y);
        return List().GetTopIndex();
    };
    ChlidSetView_Mp3Dlg& tab = host->Tab();
    // The last page is full: with 20 rows to a page the top row is 180.
    EXPECT_EQ(200 - page, click(tab.m_pBtnLastPage));
    EXPECT_EQ(0, click(tab.m_pBtnHomePage));
    const int next = click(tab.m_pBtnNextPage);
    // One row may stay in view as overlap, so a step of a page or of one row less is accepted.
    EXPECT_GE(next, page - 1);
    EXPECT_LE(next, page);
    EXPECT_EQ(0, click(tab.m_pBtnPrePage));
}

TEST_F(SongList, LayoutFollowsTheTabsSize) {
    CRect list;
    List().GetWindowRect(&list);
    // From screen to tab coordinates, so the result does not depend on where the window stands.
    host->Tab().ScreenToClient(&list);
    EXPECT_EQ(CRect(0, 90, TabHost::kWidth, 570), list);
    // The columns share the width as one, three and one fifth.
    EXPECT_EQ(TabHost::kWidth / 5, List().GetColumnWidth(0));
    EXPECT_EQ(3 * TabHost::kWidth / 5, List().GetColumnWidth(1));
    EXPECT_EQ(TabHost::kWidth / 5, List().GetColumnWidth(2));
    ChlidSetView_Mp3Dlg& tab = host->Tab();
    // The paging row right-aligned, 80 pixels apart.
    EXPECT_EQ(CRect(TabHost::kWidth - 90, 600, TabHost::kWidth - 23, 629), tab.m_pBtnLastPage->GetPos());
    EXPECT_EQ(TabHost::kWidth - 170, tab.m_pBtnNextPage->GetPos().left);
    EXPECT_EQ(TabHost::kWidth - 250, tab.m_pBtnPrePage->GetPos().left);
    EXPECT_EQ(TabHost::kWidth - 330, tab.m_pBtnHomePage->GetPos().left);
    // These two buttons are placed from the left edge, so the tab's width does not enter.
    EXPECT_EQ(CRect(125, 678, 155, 708), tab.m_pBtnCapGlyphStage->GetPos());
    EXPECT_EQ(CRect(125, 724, 158, 756), tab.m_pBtnOpenMp3->GetPos());
}

}  // namespace
