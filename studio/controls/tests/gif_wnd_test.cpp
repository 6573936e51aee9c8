// The picture grid on the screen: cells sharing the width, a resize to the same
// size moving nothing, a click passed on and framed, selection by id.
#include <gtest/gtest.h>

#include "controls/GifWnd.h"
#include "gif_writer.h"
#include "recording_parent.h"
#include "ui_wait.h"

namespace {

// Builds a picture grid of four cells from one small GIF and checks where it puts them, how it
// reacts to a new size, and what a click or a selection does. Positions are checked twice, as the
// grid reports them and as the cell windows really lie, so the two cannot drift apart unseen.
// Clicks are followed through to the notice the parent receives and to the frame's pixels.
const COLORREF kFrame = RGB(255, 210, 0), kBody = RGB(29, 29, 29);

class GifWndTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(parent.Open(400, 300, 40, 40));
        ASSERT_TRUE(SaveBytes(L"cell.gif", WriteGif(20, 20, {RGB(0, 0, 255)}, {{0, 0, 20, 20, 50, 0, 0}})));
        ASSERT_TRUE(grid.CreateGifWnd(&parent, CRect(0, 0, 300, 280), 90, 65));
        for (int i = 0; i < 4; ++i) ASSERT_TRUE(grid.AddItem(L"cell.gif"));
    }
    // Where the cell's window really is, in grid client coordinates, for comparison with the
    // rectangle the grid reports.
    CRect CellWindow(int index) {
        CRect rc;
        grid.GetItem(index)->GetWindowRect(&rc);
        grid.ScreenToClient(&rc);
        return rc;
    }
    RecordingParent parent;
    CGifWnd grid;
};

TEST_F(GifWndTest, CreationNeedsAParentAndMakesTheDialogClassWindow) {
    CGifWnd orphan;
    EXPECT_FALSE(orphan.CreateGifWnd(nullptr, CRect(0, 0, 100, 100), 90, 65));
    wchar_t name[32] = {}, title[32] = {};
    ::GetClassNameW(grid.m_hWnd, name, 32);
    ::GetWindowTextW(grid.m_hWnd, title, 32);
    EXPECT_STREQ(L"#32770", name);
    EXPECT_STREQ(L"GifWnd", title);
    EXPECT_EQ((DWORD)(WS_CHILD | WS_VISIBLE | 0x100), grid.GetStyle() & (WS_CHILD | WS_VISIBLE | 0x100));
    // Ids are the index plus one.
    EXPECT_EQ(1, grid.GetItem(0)->GetDlgCtrlID());
    EXPECT_EQ(4, grid.GetItem(3)->GetDlgCtrlID());
}

TEST_F(GifWndTest, CellsShareTheWidthKeepingTheirAspect) {
    // Each column takes 10 pixels besides its cell. Width 330 has three columns of 110, so cells
    // are 100 wide and 100 * 65 / 90 = 72 high. Rows are the cell height plus 15 apart, starting
    // at 5: the second row begins at 5 + 72 + 15 = 92. With one column the fourth cell is in the
    // fourth row, at 5 + 3 * (101 + 15) = 353.
    struct Case {
        int width;
        CSize cell;
        CRect fourth;  // the second row's first cell
    } cases[] = {
        {300, {90, 65}, {2, 85, 94, 155}},
        {330, {100, 72}, {2, 92, 104, 169}},
        {150, {140, 101}, {2, 353, 144, 459}},  // one column: the spare width goes to it
        {15, {0, 0}, {2, 50, 4, 55}},           // narrower than a cell: width 0, not negative
    };
    for (const Case& c : cases) {
        grid.MoveWindow(0, 0, c.width, 280);
        EXPECT_EQ(c.cell, grid.GetCellSize()) << c.width;
        EXPECT_EQ(c.fourth, CRect(grid.GetItemRect(3))) << c.width;
        EXPECT_EQ(c.fourth, CellWindow(3)) << c.width;
        EXPECT_EQ(c.fourth, CRect(grid.GetItem(3)->GetDrawRect())) << c.width;
    }
}

TEST_F(GifWndTest, TheSameSizeMovesNothing) {
    grid.MoveWindow(0, 0, 330, 280);
    grid.GetItem(1)->MoveWindow(200, 200, 10, 10);  // moved by hand
    grid.MoveWindow(0, 0, 330, 280);
    EXPECT_EQ(CRect(200, 200, 210, 210), CellWindow(1));
    grid.MoveWindow(0, 0, 300, 280);
    // A real change of size lays the cells out again and undoes the move made by hand.
    EXPECT_EQ(CRect(102, 5, 194, 75), CellWindow(1));
}

TEST_F(GifWndTest, AClickIsPassedOnAndFramed) {
    parent.Watch(WM_PICTUREEX_CLICKED);
    Click(grid.GetItem(1), 10, 10);
    ASSERT_EQ(1u, parent.Of(WM_PICTUREEX_CLICKED).size());
    EXPECT_EQ(0u, parent.Of(WM_PICTUREEX_CLICKED)[0].wParam);
    // The notice carries the cell's id, 2, not its index.
    EXPECT_EQ(2, parent.Of(WM_PICTUREEX_CLICKED)[0].lParam);
    EXPECT_EQ(CRect(102, 5, 194, 75), CRect(grid.GetHighlightRect()));
    // The 3-px pen is centred on the line 2 px outside the cell.
    EXPECT_TRUE(PumpUntil([&] { return ClientPixel(&grid, 100, 40) == kFrame && ClientPixel(&grid, 195, 40) == kFrame; }));
    EXPECT_EQ(kFrame, ClientPixel(&grid, 150, 3));
    // Where a fifth cell would be; with four there is only the background.
    EXPECT_EQ(kBody, ClientPixel(&grid, 150, 120));
    // Between the first cell, which ends at 94, and the frame's line, which begins at 99.
    EXPECT_EQ(kBody, ClientPixel(&grid, 96, 40));
}

TEST_F(GifWndTest, SelectionByIdOnlyForExistingCells) {
    // Only 1 to 4 are ids here. Tried first with nothing selected, then again after a valid
    // selection, which has to survive it.
    grid.SelectItem(0);
    grid.SelectItem(5);
    EXPECT_TRUE(CRect(grid.GetHighlightRect()).IsRectEmpty());
    grid.SelectItem(4);
    EXPECT_EQ(CellWindow(3), CRect(grid.GetHighlightRect()));
    grid.SelectItem(0);
    EXPECT_EQ(CellWindow(3), CRect(grid.GetHighlightRect()));
}

}  // namespace
