// The skinned report list with its records as rows (insert, update, delete, sort by
// column clicks) and owner-drawn colours, and its header's locked columns and
// captions cut to 63 characters.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "skin/ZDMFC_ListCtrl.h"

namespace {

// Runs a real list view in a visible popup window and checks it from outside. The fixture makes
// both windows for each test; the tests pass pointers to local records, send mouse messages
// straight to the header and read back texts, item data, widths and pixels. A row keeps its
// record's address as item data, and cell texts come from the record through ConstructString, so a
// record has to stay alive and in place while its row is used. Columns have to be added before
// records, or no row appears.
struct Record {
    std::wstring texts[3];
};

class RecordList : public ZDMFC_ListCtrl {
public:
    std::vector<std::pair<WORD, bool>> sorts;  // (column, ascending) of each comparison
    // Off by default, so that a test logs just the click it asks about; sorting itself works the
    // same either way.
    bool recordSorts = false;
    ZDMFC_HeaderCtrl& Header() { return m_header; }

protected:
    // lstrcpynW copies at most length - 1 characters and always ends the text with a null. The
    // column indexes texts unchecked, so a list filled with records can have columns 0 to 2 at
    // most.
    void ConstructString(void* record, WORD column, wchar_t* buffer, WORD length) override {
        lstrcpynW(buffer, static_cast<Record*>(record)->texts[column].c_str(), length);
    }
    // Logs the call and returns the base class's result untouched, so watching a sort cannot
    // change its outcome.
    int SortItemData(LPARAM first, LPARAM second, WORD column, bool ascending) override {
        if (recordSorts) sorts.push_back({column, ascending});
        return ZDMFC_ListCtrl::SortItemData(first, second, column, ascending);
    }
};

class ListTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(parent.CreateEx(0, AfxRegisterWndClass(0, nullptr, (HBRUSH)::GetStockObject(WHITE_BRUSH)),
                                    L"lists", WS_POPUP | WS_VISIBLE, 30, 30, 500, 300, nullptr, nullptr));
        ASSERT_TRUE(list.Create(WS_CHILD | WS_VISIBLE | LVS_REPORT | LVS_OWNERDRAWFIXED | LVS_SHOWSELALWAYS,
                                CRect(10, 10, 460, 260), &parent, 50));
    }
    // The child goes first, since destroying the parent would take the list's window down with it.
    void TearDown() override {
        list.DestroyWindow();
        parent.DestroyWindow();
    }
    void AddColumns() {
        list.InsertColumn(0, L"Name", LVCFMT_LEFT, 100);
        list.InsertColumn(1, L"Size", LVCFMT_LEFT, 100);
        list.InsertColumn(2, L"Kind", LVCFMT_LEFT, 100);
    }
    // Joins a column's texts from top to bottom, so that one string shows the row order: rows a, b
    // and c give "abc", an empty list gives "".
    std::wstring Column(int column) {
        std::wstring texts;
        for (int row = 0; row < list.GetItemCount(); ++row) texts += list.GetItemText(row, column).GetString();
        return texts;
    }
    // The point is in the window's client coordinates. SendMessage returns only after the message
    // is handled, so the caller can check the rows right away.
    void Click(HWND window, CPoint point) {
        ::SendMessageW(window, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(point.x, point.y));
        ::SendMessageW(window, WM_LBUTTONUP, 0, MAKELPARAM(point.x, point.y));
    }
    CWnd parent;
    RecordList list;
};

TEST_F(ListTest, RecordsBecomeRowsThatUpdateAndDelete) {
    Record a{{L"alpha", L"1", L"x"}};
    list.InsertDataItem(&a);
    EXPECT_EQ(0, list.GetItemCount()) << "no columns, no row";
    AddColumns();
    list.InsertDataItem(nullptr);
    list.InsertDataItem(&a);
    ASSERT_EQ(1, list.GetItemCount());
    EXPECT_EQ((DWORD_PTR)&a, list.GetItemData(0));
    EXPECT_EQ(L"alpha1x", Column(0) + Column(1) + Column(2));

    a.texts[0] = L"beta", a.texts[1] = L"2", a.texts[2] = L"y";
    list.UpdateDataItem(&a);
    EXPECT_EQ(L"beta2y", Column(0) + Column(1) + Column(2));
    // This record was never inserted, so updating or deleting it must leave the one row alone.
    Record stranger{{L"s", L"s", L"s"}};
    list.UpdateDataItem(&stranger);
    list.DeleteDataItem(&stranger);
    EXPECT_EQ(1, list.GetItemCount());
    list.DeleteDataItem(&a);
    EXPECT_EQ(0, list.GetItemCount());
}

TEST_F(ListTest, ColumnClicksSortWithOneSharedDirection) {
    AddColumns();
    // Inserted as b, c, a, which is neither ascending nor descending, so both later orders prove
    // that a sort took place.
    Record b{{L"b", L"2", L"k"}}, c{{L"c", L"3", L"k"}}, a{{L"a", L"1", L"k"}};
    for (Record* r : {&b, &c, &a}) list.InsertDataItem(r);
    HWND header = ListView_GetHeader(list.m_hWnd);
    CRect first, third;
    Header_GetItemRect(header, 0, &first);
    Header_GetItemRect(header, 2, &third);

    list.recordSorts = true;
    // Column 2 holds k in all three records, so this click tells nothing about order. It uses up
    // direction 0, and the next click gets direction 1 although it lands on another column.
    Click(header, third.CenterPoint());
    ASSERT_FALSE(list.sorts.empty());
    EXPECT_EQ(std::make_pair(WORD(2), false), list.sorts.front()) << "the first click sorts with direction 0";
    list.sorts.clear();
    list.recordSorts = false;
    // Rows are compared by the clicked column's texts even though the list view hands
    // the comparison record pointers, not row indexes.
    Click(header, first.CenterPoint());
    EXPECT_EQ(L"abc", Column(0)) << "direction 1: ascending";
    EXPECT_EQ(L"123", Column(1));
    Click(header, first.CenterPoint());
    EXPECT_EQ(L"cba", Column(0)) << "direction 0: descending";
    // The item data has to travel with the texts: in descending order row 0 is the record c.
    EXPECT_EQ((DWORD_PTR)&c, list.GetItemData(0));
}

TEST_F(ListTest, RowsAre20HighOnTheirColours) {
    AddColumns();
    // Empty texts keep glyphs away from the pixels read below.
    Record r0{{L"", L"", L""}}, r1{{L"", L"", L""}};
    list.InsertDataItem(&r0);
    list.InsertDataItem(&r1);
    list.SetItemState(1, LVIS_SELECTED, LVIS_SELECTED);
    // Paints at once; otherwise GetPixel could read what was there before the rows were drawn.
    list.UpdateWindow();
    CRect row0, row1;
    list.GetItemRect(0, &row0, LVIR_BOUNDS);
    list.GetItemRect(1, &row1, LVIR_BOUNDS);
    EXPECT_EQ(20, row0.Height());
    CClientDC dc(&list);
    // A COLORREF is 0x00BBGGRR, so this is red E5, green F9, blue FF.
    EXPECT_EQ(0xFFF9E5u, dc.GetPixel(row0.left + 50, row0.CenterPoint().y));
    EXPECT_EQ(0xC8D0D4u, dc.GetPixel(row1.left + 150, row1.CenterPoint().y));
    EXPECT_EQ(0xFFF9E5u, dc.GetPixel(200, row1.bottom + 30)) << "the background below the rows";
}

TEST_F(ListTest, LockedHeaderColumnsKeepTheirWidth) {
    AddColumns();
    list.Header().SetLockCount(2);
    HWND header = ListView_GetHeader(list.m_hWnd);
    // Grabs the divider one pixel inside the column's right edge and pulls it to 30 pixels beyond.
    // The rectangle is read anew for each column.
    auto drag = [&](int column) {
        CRect item;
        Header_GetItemRect(header, column, &item);
        const int y = item.CenterPoint().y;
        ::SendMessageW(header, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(item.right - 1, y));
        ::SendMessageW(header, WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(item.right + 30, y));
        ::SendMessageW(header, WM_LBUTTONUP, 0, MAKELPARAM(item.right + 30, y));
        return list.GetColumnWidth(column);
    };
    EXPECT_EQ(100, drag(0));
    EXPECT_EQ(100, drag(1));
    // Column 2 is the first one not locked. Its growth shows that the messages do drag a divider,
    // without which the two checks above would prove nothing.
    EXPECT_GT(drag(2), 100);
}

TEST_F(ListTest, HeaderCaptionsAreCutTo63Characters) {
    // Room for the whole caption, so that nothing is cut by width.
    parent.SetWindowPos(nullptr, 0, 0, 1100, 300, SWP_NOMOVE | SWP_NOZORDER);
    list.SetWindowPos(nullptr, 0, 0, 1080, 250, SWP_NOMOVE | SWP_NOZORDER);
    list.InsertColumn(0, L"", LVCFMT_LEFT, 1040);
    HWND header = ListView_GetHeader(list.m_hWnd);
    struct Case {
        int spaces;
        bool drawn;
    };
    // 62 spaces leave the first X as character 63; 63 spaces push all of them out.
    for (const Case& c : {Case{63, false}, Case{62, true}}) {
        std::wstring caption = std::wstring(c.spaces, L' ') + L"XXXX";
        HDITEMW item = {};
        item.mask = HDI_TEXT;
        item.pszText = &caption[0];
        Header_SetItem(header, 0, &item);
        ::RedrawWindow(header, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
        CRect rect;
        Header_GetItemRect(header, 0, &rect);
        HDC dc = ::GetDC(header);
        bool dark = false;  // any caption pixel: smoothed glyphs are dark, not pure black
        // The scan stops at the first dark pixel and leaves out 4 pixels at each side, away from
        // the item's edges.
        for (int y = rect.top; y < rect.bottom && !dark; ++y)
            for (int x = rect.left + 4; x < rect.right - 4 && !dark; ++x) dark = GetGValue(::GetPixel(dc, x, y)) < 0x80;
        ::ReleaseDC(header, dc);
        EXPECT_EQ(c.drawn, dark) << c.spaces << " spaces before the caption's text";
    }
}

}  // namespace
