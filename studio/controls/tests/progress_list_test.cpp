// The progress list on the screen: bars created as rows paint, at (row x 10) mod
// 100 and at most 100 px wide, hidden when scrolled out, gone with their rows and
// with the list.
#include <gtest/gtest.h>

#include <vector>

#include "controls/ProListCtrl.h"
#include "recording_parent.h"
#include "ui_wait.h"

namespace {

class ProgressListTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(parent.Open(320, 200, 40, 40));
        ASSERT_TRUE(list.Create(WS_CHILD | WS_VISIBLE | LVS_REPORT, CRect(0, 0, 300, 150), &parent, 9));
        list.InsertColumn(0, L"name", LVCFMT_LEFT, 80);
        list.InsertColumn(1, L"progress", LVCFMT_LEFT, 150);
        // Thirty rows are more than a 150 px high list can show, so some have not been painted at
        // the start.
        for (int i = 0; i < 30; ++i) {
            CString text;
            text.Format(L"row %d", i);
            list.InsertItem(i, text);
        }
        list.UpdateWindow();
    }
    // False both for a row that has no bar yet and for one whose bar is hidden.
    bool Shown(int row) {
        CProgressCtrl* bar = list.GetRowBar(row);
        return bar != nullptr && bar->IsWindowVisible();
    }
    RecordingParent parent;
    CProListCtrl list;
};

TEST_F(ProgressListTest, VisibleRowsGetBarsAtTheirPositions) {
    ASSERT_TRUE(PumpUntil([&] { return Shown(0) && Shown(3); }));
    EXPECT_EQ(0, list.GetRowBar(0)->GetPos());
    // Row 3 gives 3 x 10 = 30, still below the wrap at 100.
    EXPECT_EQ(30, list.GetRowBar(3)->GetPos());
    EXPECT_EQ((UINT)(4096 + 3), (UINT)list.GetRowBar(3)->GetDlgCtrlID());
    // The mask leaves out style bits 8 to 15 and compares the rest exactly.
    EXPECT_EQ((DWORD)(WS_CHILD | WS_VISIBLE | PBS_SMOOTH), list.GetRowBar(3)->GetStyle() & 0xFFFF00FF);
    CRect column, bar;
    list.GetSubItemRect(3, 1, LVIR_BOUNDS, column);
    list.GetRowBar(3)->GetWindowRect(&bar);
    list.ScreenToClient(&bar);
    // The column is 150 px wide, so the cap of 100 decides the bar's width.
    EXPECT_EQ(CRect(column.left, column.top, column.left + 100, column.bottom), bar);
    const int perPage = list.GetCountPerPage();
    // GetCountPerPage counts rows that fit whole. If 7 fit, rows 0 to 6 are whole, row 7 may be
    // cut off at the bottom, and row 8 is the first one surely out of view.
    EXPECT_EQ(nullptr, list.GetRowBar(perPage + 1));  // never painted yet
}

TEST_F(ProgressListTest, APageDownHidesTheRowsScrolledOut) {
    ASSERT_TRUE(PumpUntil([&] { return Shown(0); }));
    list.SendMessage(WM_VSCROLL, SB_PAGEDOWN, 0);
    const int top = list.GetTopIndex();
    ASSERT_GT(top, 3);
    EXPECT_TRUE(PumpUntil([&] { return Shown(12) && Shown(top); }));
    // Row 12 wraps: 120 mod 100 = 20.
    EXPECT_EQ(20, list.GetRowBar(12)->GetPos());
    EXPECT_FALSE(Shown(0));
    // The row just above the new top is the nearest one that must be hidden.
    EXPECT_FALSE(Shown(top - 1));
}

TEST_F(ProgressListTest, ADeletedRowTakesItsBarAndTheParentHearsOfIt) {
    // The code is copied out while the message is handled, since the NMHDR behind lParam need not
    // outlive it.
    parent.Watch(WM_NOTIFY, [](WPARAM, LPARAM l) { return std::to_wstring(((NMHDR*)l)->code); });
    ASSERT_TRUE(PumpUntil([&] { return Shown(3); }));
    // Keep the raw handle: after the deletion the row can no longer be asked for its bar.
    HWND bar = list.GetRowBar(3)->m_hWnd;
    list.DeleteItem(3);
    EXPECT_FALSE(::IsWindow(bar));
    bool heard = false;
    for (const auto& n : parent.Of(WM_NOTIFY)) heard |= n.payload == std::to_wstring((UINT)LVN_DELETEITEM);
    EXPECT_TRUE(heard);
}

TEST_F(ProgressListTest, DestroyingTheListDestroysEveryBar) {
    ASSERT_TRUE(PumpUntil([&] { return Shown(0) && Shown(3); }));
    std::vector<HWND> bars;
    for (int row = 0; row < list.GetItemCount(); ++row)
        if (list.GetRowBar(row) != nullptr) bars.push_back(list.GetRowBar(row)->m_hWnd);
    // Keeps the final loop from passing on an empty or nearly empty collection.
    ASSERT_GE(bars.size(), 4u);
    list.DestroyWindow();
    for (HWND bar : bars) EXPECT_FALSE(::IsWindow(bar));
}

}  // namespace
