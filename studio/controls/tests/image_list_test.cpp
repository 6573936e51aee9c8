// The thumbnail grid on one worked layout (300 x 300, seven items of 65 x 90: three
// columns of 75 x 103, rows 133 apart, thumb (286, 0)-(299, 200)): what presses send
// in every mode, scrolling, deletion through the menu, item paths, load failures,
// and items added from two threads at once.
#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "controls/ImageListCtrl.h"
#include "recording_parent.h"
#include "res_pictures.h"
#include "ui_responder.h"
#include "ui_wait.h"

namespace {

// Runs a thumbnail grid inside a recording parent and compares what the grid sends with short
// texts such as "11026:4 item4 selected": message number, item index, name and state. The fixture
// creates parent and grid, AddSeven fills the grid and lays it out, and Sent hands over the
// recorded texts and clears them, so each check sees only what came since the last one. GridProbe
// reads the layout fields directly. Tests that open a menu or a message box first set up a
// responder, because such a window holds up the calling thread until it is answered.
const UINT kGridId = 4023;

// "index name selected" of the item handed over, or "0".
std::wstring Describe(WPARAM w, LPARAM) {
    if (w == 0) return L"0";
    const ImageListItem* item = reinterpret_cast<const ImageListItem*>(w);
    return std::to_wstring(item->index) + L" " + item->name.GetString() + (item->selected ? L" selected" : L"");
}

class GridProbe : public ImageListCtrl {
public:
    CRect Thumb() const { return m_thumbRect; }
    bool ThumbShown() const { return m_scrollVisible; }
    int FirstRow() const { return m_firstRow; }
    int Rows() const { return m_rows; }
    int Columns() const { return m_columns; }
    CSize Cell() const { return CSize(m_cellWidth, m_cellHeight); }
    CRect ItemRect(int i) const { return CRect(m_items[i].rect); }
    bool Selected(int i) const { return m_items[i].selected; }
    CString Name(int i) const { return m_items[i].name; }
    HBITMAP Thumbnail(int i) const { return m_items[i].thumbnail; }
    CPoint Centre(int i) const { return ItemRect(i).CenterPoint(); }
};

// A small opaque picture every item can show.
const wchar_t* const kPicture = L"thumb.bmp";

class GridTest : public ::testing::Test {
protected:
    // Written once for the whole suite, as the tests only read it.
    static void SetUpTestSuite() { ASSERT_TRUE(WriteFile(kPicture, EncodeBmp(Picture(8, 8, Rgba{200, 0, 0, 255}), 24))); }

    void SetUp() override {
        ASSERT_TRUE(parent.Open(300, 300, 20, 20));
        ASSERT_TRUE(grid.Create(L"", WS_CHILD | WS_VISIBLE | SS_NOTIFY, CRect(0, 0, 300, 300), &parent, kGridId));
        // The grid's messages have consecutive numbers, 11025 for delete to 11029 for the right
        // double click, so one loop watches them all.
        for (UINT m = WM_IMAGELIST_DELETE; m <= WM_IMAGELIST_RDBLCLICK; ++m) parent.Watch(m, Describe);
        ::SetFocus(parent.m_hWnd);
    }
    void AddSeven() {
        for (int i = 0; i < 7; ++i) grid.AddItem(kPicture, CString(L"item") + (wchar_t)(L'0' + i));
        grid.RecalcLayout();
    }
    std::vector<std::wstring> Sent() {
        std::vector<std::wstring> out;
        for (const auto& n : parent.notices) out.push_back(std::to_wstring(n.message) + L":" + n.payload);
        parent.Clear();
        return out;
    }
    void Press(CPoint p) { Click(&grid, p.x, p.y); }
    // The delta goes through WORD to keep its bits: -120 becomes 0xFF88 in the high word, which
    // the receiver reads back as a signed value.
    void Wheel(short delta) { grid.SendMessage(WM_MOUSEWHEEL, MAKEWPARAM(0, (WORD)delta), 0); }

    RecordingParent parent;
    GridProbe grid;
};

TEST_F(GridTest, WorkedLayout) {
    AddSeven();
    EXPECT_EQ(3, grid.Columns());
    EXPECT_EQ(3, grid.Rows());
    // Columns are 95 apart, cells 75 wide. The height follows the item's shape: 75 * 90 / 65, cut
    // to 103.
    EXPECT_EQ(CSize(75, 103), grid.Cell());
    EXPECT_EQ(CRect(5, 5, 80, 108), grid.ItemRect(0));
    // Item 4 is row 1, column 1: left 5 + 95 = 100, top 5 + 133 = 138. Item 6 starts a third row
    // that ends at 374, below the 300 of the window, so the thumb is shown.
    EXPECT_EQ(CRect(100, 138, 175, 241), grid.ItemRect(4));
    EXPECT_EQ(CRect(5, 271, 80, 374), grid.ItemRect(6));
    EXPECT_TRUE(grid.ThumbShown());
    EXPECT_EQ(CRect(286, 0, 299, 200), grid.Thumb());
    // The middle of item 4: (100 + 175) / 2 = 137 and (138 + 241) / 2 = 189.
    Press(CPoint(137, 189));
    EXPECT_EQ(std::vector<std::wstring>{L"11026:4 item4 selected"}, Sent());
    EXPECT_EQ(4, grid.GetSelectedItem());
    // A narrow grid still has one column.
    grid.MoveWindow(0, 0, 60, 300);
    EXPECT_EQ(1, grid.Columns());
    EXPECT_EQ(7, grid.Rows());
    // An item width of 0 gives cells of no height instead of a division by zero.
    grid.SetItemSize(CSize(0, 90));
    EXPECT_EQ(0, grid.Cell().cy);
    grid.RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
}

TEST_F(GridTest, PressesInSingleAndMultipleSelection) {
    AddSeven();
    Press(grid.Centre(1));
    Press(grid.Centre(1));  // the selected item stays selected and is sent again
    Press(CPoint(250, 250));  // empty area: 0, the selection cleared
    Press(CPoint(290, 50));   // the thumb: nothing sent
    Mouse(&grid, WM_LBUTTONUP, 290, 50);
    // The extra parentheses keep the macro from splitting its arguments at the commas inside the
    // braces.
    EXPECT_EQ((std::vector<std::wstring>{L"11026:1 item1 selected", L"11026:1 item1 selected", L"11026:0"}), Sent());
    EXPECT_EQ(-1, grid.GetSelectedItem());

    grid.SetMultiSelect(true);
    Press(grid.Centre(0));
    Press(grid.Centre(2));
    Press(grid.Centre(0));  // toggles off
    // The third text lacks "selected": a press that switches an item off is still sent, with its
    // new state.
    EXPECT_EQ((std::vector<std::wstring>{L"11026:0 item0 selected", L"11026:2 item2 selected", L"11026:0 item0"}), Sent());
    EXPECT_FALSE(grid.Selected(0));
    EXPECT_TRUE(grid.Selected(2));
}

TEST_F(GridTest, DoubleClickDragAndRightDoubleClickModes) {
    AddSeven();
    grid.SetDblClickSelect(true);
    Press(grid.Centre(2));  // presses select nothing in double-click mode
    // In this mode only the double click selects and sends; over an empty area it sends 0, as a
    // press does in the other mode.
    Mouse(&grid, WM_LBUTTONDBLCLK, grid.Centre(2).x, grid.Centre(2).y, MK_LBUTTON);
    Mouse(&grid, WM_LBUTTONDBLCLK, 250, 250, MK_LBUTTON);
    EXPECT_EQ((std::vector<std::wstring>{L"11027:2 item2 selected", L"11027:0"}), Sent());

    grid.EnableDragSelect();
    Mouse(&grid, WM_MOUSEMOVE, grid.Centre(5).x, grid.Centre(5).y, MK_LBUTTON);
    Mouse(&grid, WM_MOUSEMOVE, 250, 250, MK_LBUTTON);  // over no item: nothing sent
    Mouse(&grid, WM_MOUSEMOVE, grid.Centre(3).x, grid.Centre(3).y);  // no button held
    const auto dragged = Sent();
    // One notice for three moves: neither the move over the empty area nor the one without a
    // button added any.
    ASSERT_EQ(1u, dragged.size());
    EXPECT_EQ(0u, dragged[0].find(L"11028:"));
    EXPECT_NE(std::wstring::npos, dragged[0].find(L"item5 selected"));

    Mouse(&grid, WM_RBUTTONDBLCLK, grid.Centre(1).x, grid.Centre(1).y);  // not enabled yet
    grid.EnableRightDblClick(true);
    Mouse(&grid, WM_RBUTTONDBLCLK, grid.Centre(1).x, grid.Centre(1).y);
    EXPECT_EQ(std::vector<std::wstring>{L"11029:1 item1 selected"}, Sent());
}

// With no items there is no rectangle to hit and no row to scroll to, whichever modes are switched
// on. Unlike a press on the empty area of a filled grid, a press here does not even send 0.
TEST_F(GridTest, AnEmptyGridIgnoresTheMouse) {
    grid.SetDblClickSelect(false);
    grid.EnableDragSelect();
    grid.EnableRightDblClick(true);
    Press(CPoint(40, 40));
    Mouse(&grid, WM_LBUTTONDBLCLK, 40, 40, MK_LBUTTON);
    Mouse(&grid, WM_RBUTTONDBLCLK, 40, 40);
    Mouse(&grid, WM_MOUSEMOVE, 40, 40, MK_LBUTTON);
    Wheel(-120);
    EXPECT_TRUE(Sent().empty());
    EXPECT_EQ(0, grid.FirstRow());
}

TEST_F(GridTest, WheelAndThumbStepOneRowAndStopAtTheEnds) {
    AddSeven();
    // The second turn stays at row 1, which is the last first row for three rows.
    const int afterWheel[] = {1, 1};
    for (int row : afterWheel) {
        Wheel(-360);  // one row whatever the size
        EXPECT_EQ(row, grid.FirstRow());
    }
    // One row up is 133 pixels: 5 - 133 = -128 and 108 - 133 = -25.
    EXPECT_EQ(CRect(5, -128, 80, -25), grid.ItemRect(0));
    // The thumb is 200 long in a track of 300, so the single step takes up the whole 100 left.
    EXPECT_EQ(CRect(286, 100, 299, 300), grid.Thumb());
    Wheel(120);
    Wheel(120);
    EXPECT_EQ(0, grid.FirstRow());

    // A drag of the thumb steps a row per move of more than a quarter row (33 pixels).
    Mouse(&grid, WM_LBUTTONDOWN, 290, 50, MK_LBUTTON);
    // The distance counts from the press at 50: 30 pixels at y 80 are too few, 40 at y 90 are
    // enough, though the last move alone was only 10. The move to 140 would step again but the
    // view is already at its end.
    Mouse(&grid, WM_MOUSEMOVE, 290, 80, MK_LBUTTON);
    EXPECT_EQ(0, grid.FirstRow());
    Mouse(&grid, WM_MOUSEMOVE, 290, 90, MK_LBUTTON);
    EXPECT_EQ(1, grid.FirstRow());
    Mouse(&grid, WM_MOUSEMOVE, 290, 140, MK_LBUTTON);
    EXPECT_EQ(1, grid.FirstRow());
    Mouse(&grid, WM_MOUSEMOVE, 290, 40, MK_LBUTTON);
    EXPECT_EQ(0, grid.FirstRow());
    Mouse(&grid, WM_LBUTTONUP, 290, 40);
    EXPECT_TRUE(Sent().empty());
}

TEST_F(GridTest, DeletingTheSeventhItemOfTheScrolledViewReturnsToRowZero) {
    AddSeven();
    Wheel(-120);
    ASSERT_EQ(1, grid.FirstRow());
    EXPECT_TRUE(grid.DeleteItem(6));
    // Six items fill two rows, which fit the window, so a view left at row 1 would hide items with
    // no thumb to bring them back.
    EXPECT_EQ(0, grid.FirstRow());
    EXPECT_EQ(2, grid.Rows());
    EXPECT_FALSE(grid.ThumbShown());
    EXPECT_TRUE(grid.Thumb().IsRectNull());
    EXPECT_FALSE(grid.DeleteItem(6));
    EXPECT_FALSE(grid.DeleteItem(-1));
}

TEST_F(GridTest, ItemPathsFollowTheNameGiven) {
    ::CreateDirectoryW(L"X", nullptr);
    // The same BMP bytes go into all three files, b.png included; the test is about paths and
    // names, not about formats.
    for (const wchar_t* file : {L"X\\a.bmp", L"X\\sea.bmp", L"X\\b.png"})
        ASSERT_TRUE(WriteFile(file, EncodeBmp(Picture(4, 4), 24)));
    grid.AddItem(L"X\\a.bmp", L"a.png");
    grid.AddItem(L"X\\a.bmp", L"a");
    grid.AddItem(L"X\\sea.bmp", L"sea.mp4");
    grid.InsertItem(L"X\\b.png", L"b.mp4", 0);  // inside: captioned without the extension
    grid.InsertItem(L"X\\a.mp4", L"c", 1);      // not a picture: nothing
    grid.InsertItem(L"X\\a.bmp", L"end.jpg", grid.GetItemCount());  // at the end: added as it is
    ASSERT_EQ(5, grid.GetItemCount());
    // A path is the file's path up to its dot, followed by the name from its dot on. X\a.bmp with
    // end.jpg gives X\a.jpg. A name without a dot is appended whole, so X\a.bmp with the name a
    // gives X\aa. A file path without a dot contributes nothing, which is why X\nodot below gives
    // just .png.
    const wchar_t* paths[] = {L"X\\b.mp4", L"X\\a.png", L"X\\aa", L"X\\sea.mp4", L"X\\a.jpg"};
    const wchar_t* names[] = {L"b", L"a.png", L"a", L"sea.mp4", L"end.jpg"};
    for (int i = 0; i < 5; ++i) {
        EXPECT_STREQ(paths[i], grid.GetItemPath(i)) << i;
        EXPECT_STREQ(names[i], grid.Name(i)) << i;
    }
    // An index out of range is answered with the text -1, not with an empty string, which is what
    // an item that failed to load returns.
    EXPECT_STREQ(L"-1", grid.GetItemPath(-1));
    EXPECT_STREQ(L"-1", grid.GetItemPath(5));
    EXPECT_STREQ(L".png", ImageListItemPath(L"X\\nodot", L"a.png"));
    EXPECT_TRUE(grid.ReplaceItem(1, L"X\\sea.bmp", L"sea2.avi"));
    EXPECT_STREQ(L"X\\sea.avi", grid.GetItemPath(1));
    EXPECT_FALSE(grid.ReplaceItem(9, L"X\\sea.bmp", L"x"));
    EXPECT_TRUE(grid.SelectItemByName(L"sea.mp4", 1));
    EXPECT_EQ(3, grid.GetSelectedItem());
    EXPECT_FALSE(grid.SelectItemByName(L"none", 1));
    // Names are compared whole: sea.mp4 also contains an a and stays.
    EXPECT_TRUE(grid.DeleteItemsByName(L"a"));
    EXPECT_EQ(4, grid.GetItemCount());
}

TEST_F(GridTest, UnreadablePictureSaysSoAndLeavesAnEmptyItem) {
    // Made before the item is added, since the message box keeps AddItem from returning until
    // someone answers it.
    UiResponder responder;
    grid.AddItem(L"missing.png", L"坏图");
    const auto boxes = responder.Boxes();
    ASSERT_EQ(1u, boxes.size());
    EXPECT_EQ(L"坏图加载失败！", boxes[0].text);
    // The failed item still takes a place, so later indexes count it.
    ASSERT_EQ(1, grid.GetItemCount());
    EXPECT_STREQ(L"", grid.GetItemPath(0));
    EXPECT_STREQ(L"", grid.Name(0));
    EXPECT_EQ(nullptr, grid.Thumbnail(0));
}

TEST_F(GridTest, DeleteMenuAsksAndSendsACopyBeforeRemoving) {
    AddSeven();
    // Stays -1 if the notice never comes, so the later check cannot pass by accident.
    int countDuringSend = -1;
    parent.onNotice = [&](const RecordingParent::Notice& n) {
        if (n.message != WM_IMAGELIST_DELETE) return;
        const ImageListItem* copy = reinterpret_cast<const ImageListItem*>(n.wParam);
        // Read while the parent handles the message: 7 means the item is still in the grid when
        // the parent hears of it.
        countDuringSend = grid.GetItemCount();
        // The copy carries neither thumbnail nor path; the receiver can rely on the index, name,
        // state and rectangle checked in this test.
        EXPECT_EQ(nullptr, copy->thumbnail);
        EXPECT_TRUE(copy->path.IsEmpty());
        EXPECT_EQ(grid.ItemRect(1), CRect(copy->rect));
        EXPECT_EQ((LPARAM)kGridId, n.lParam);
    };
    // WM_CONTEXTMENU carries screen coordinates, so the client point is converted first; p is a
    // copy and the caller's point stays as it was.
    auto rightClick = [&](CPoint p) {
        grid.ClientToScreen(&p);
        grid.SendMessage(WM_CONTEXTMENU, (WPARAM)grid.m_hWnd, MAKELPARAM(p.x, p.y));
    };
    UiResponder responder;
    // The answers are set before the right click because menu and box run their own loops.
    // Answering No must leave all seven items and send nothing.
    responder.AnswerMenu(0);
    responder.AnswerBox(IDNO);
    rightClick(grid.Centre(1));
    ASSERT_TRUE(PumpUntil([&] { return responder.Boxes().size() == 1; }));
    Pump(100);
    EXPECT_EQ(7, grid.GetItemCount());
    EXPECT_TRUE(Sent().empty());

    responder.AnswerMenu(0);
    responder.AnswerBox(IDYES);
    rightClick(grid.Centre(1));
    ASSERT_TRUE(PumpUntil([&] { return !parent.notices.empty(); }));
    EXPECT_EQ(std::vector<std::wstring>{L"11025:1 item1 selected"}, Sent());
    EXPECT_EQ(7, countDuringSend);
    EXPECT_EQ(6, grid.GetItemCount());
    // The items behind the deleted one move up, so index 1 now holds item2.
    EXPECT_STREQ(L"item2", grid.Name(1));
    const auto boxes = responder.Boxes();
    ASSERT_EQ(2u, boxes.size());
    EXPECT_EQ(L"确定要删除item1?", boxes[1].text);
    EXPECT_EQ(L"删除", boxes[1].caption);
    const auto menus = responder.Menus();
    ASSERT_EQ(2u, menus.size());
    EXPECT_EQ(std::vector<std::wstring>{L"删除&(D)"}, menus[1].items);

    rightClick(CPoint(250, 250));  // outside every item: no menu
    // A menu that wrongly opened would need time to appear, hence the wait before counting that
    // there are still two.
    Pump(300);
    EXPECT_EQ(2u, responder.Menus().size());
    grid.EnableContextMenu(false);
    rightClick(grid.Centre(0));
    Pump(300);
    EXPECT_EQ(2u, responder.Menus().size());
}

// A caption wider than its cell whose average character is under a pixel wide
// (zero-width spaces): the shortening must not divide by that average.
TEST_F(GridTest, CaptionOfZeroWidthCharactersPaints) {
    // Twenty wide letters make the caption wider than the cell and 400 characters add no width, so
    // the width divided by 420 characters falls below one and integer division gives 0.
    CString caption(L'W', 20);
    caption += CString(L'\x200B', 400);
    CFont font;
    font.CreatePointFont(100, L"微软雅黑");
    CClientDC dc(&grid);
    HGDIOBJ old = dc.SelectObject(font.GetSafeHandle());
    const CSize extent = dc.GetTextExtent(caption);
    dc.SelectObject(old);
    // Checks the premise and not the grid: if the font measured differently, the painting below
    // would not reach the case and the test would prove nothing.
    ASSERT_GE(extent.cx, 75);
    ASSERT_EQ(0, extent.cx / caption.GetLength());
    grid.AddItem(kPicture, caption);
    grid.RecalcLayout();
    grid.RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
    Pump(100);
    EXPECT_EQ(1, grid.GetItemCount());
}

TEST_F(GridTest, TwoThreadsAddingWhileTheGridPaints) {
    std::atomic<int> running(2);
    auto add = [&](wchar_t prefix) {
        for (int i = 0; i < 100; ++i) grid.AddItem(kPicture, CString(prefix) + std::to_wstring(1000 + i).c_str());
        grid.RecalcLayout();
        grid.Refresh(false);
        --running;
    };
    std::thread a(add, L'A'), b(add, L'B');
    // The window belongs to this thread, so it has to keep handling messages while the others add:
    // a worker that sends the window a message waits for it. Joining at once could block both
    // sides.
    ASSERT_TRUE(PumpUntil([&] {
        grid.RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
        return running == 0;
    }, 120000));
    a.join();
    b.join();
    ASSERT_EQ(200, grid.GetItemCount());
    // The two threads may interleave in any way, but each one's own items must keep their order.
    // Each name is checked against its thread's counter, so A1000, B1000, A1001 passes and A1001
    // before A1000 does not.
    int nextA = 1000, nextB = 1000;
    for (int i = 0; i < 200; ++i) {
        const CString name = grid.Name(i);
        int& next = name[0] == L'A' ? nextA : nextB;
        EXPECT_EQ(next, _wtoi(name.Mid(1))) << i;
        ++next;
    }
    // Both counters at 1100 mean that a hundred items of each thread arrived, none lost and none
    // doubled.
    EXPECT_EQ(1100, nextA);
    EXPECT_EQ(1100, nextB);
}

}  // namespace
