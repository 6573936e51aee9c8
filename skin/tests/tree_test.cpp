// The skinned tree: single-click expansion on labels, collapse by double click,
// the button left to the control, and the rows it paints (lines, selection, hover,
// keyed arrows).
#include <gtest/gtest.h>

#include <vector>

#include "picture_files.h"
#include "skin/ZDMFC_TreeCtrl.h"

namespace {

const Rgba kCollapsed = {200, 30, 30, 255}, kExpanded = {30, 30, 200, 255}, kMagenta = {255, 0, 255, 255};

// Each test starts with a collapsed folder holding one child and a leaf beside it, so one row has
// an expand button and the other has none.
class TreeTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(parent.CreateEx(0, AfxRegisterWndClass(0, nullptr, (HBRUSH)::GetStockObject(WHITE_BRUSH)),
                                    L"trees", WS_POPUP | WS_VISIBLE, 30, 30, 400, 300, nullptr, nullptr));
        ASSERT_TRUE(tree.Create(WS_CHILD | WS_VISIBLE | TVS_LINESATROOT, CRect(10, 10, 310, 260), &parent, 60));
        folder = tree.InsertItem(L"Folder");
        tree.InsertItem(L"Inside", folder);
        leaf = tree.InsertItem(L"Leaf");
    }
    void TearDown() override {
        tree.DestroyWindow();
        parent.DestroyWindow();
    }
    CRect Label(HTREEITEM item) {
        CRect r;
        // TRUE asks for the rectangle of the text alone rather than the whole row, so its left
        // edge marks where the button and arrow area ends.
        tree.GetItemRect(item, &r, TRUE);
        return r;
    }
    void Send(UINT message, CPoint p) { tree.SendMessage(message, message == WM_LBUTTONUP ? 0 : MK_LBUTTON, MAKELPARAM(p.x, p.y)); }
    CWnd parent;
    ZDMFC_TreeCtrl tree;
    HTREEITEM folder = nullptr, leaf = nullptr;
};

TEST_F(TreeTest, LabelClicksExpandAndDoubleClicksCollapse) {
    // Create was given only TVS_LINESATROOT of the tree styles, which is not among these bits, so
    // the control must have set them itself.
    EXPECT_EQ(0x1223u, tree.GetStyle() & 0x1223u);
    const CPoint label = Label(folder).CenterPoint();
    Send(WM_LBUTTONDOWN, label);
    Send(WM_LBUTTONUP, label);
    EXPECT_TRUE(tree.ExpandVerdict(folder)) << "one click on the label expands";
    EXPECT_EQ(folder, tree.GetSelectedItem());
    // Windows sends a double click as down, up, double click, up. The first click has just opened
    // the folder, so the double click that completes it must not close it again. The second round
    // starts with the folder open, and there the same messages collapse it.
    Send(WM_LBUTTONDBLCLK, label);
    Send(WM_LBUTTONUP, label);
    EXPECT_TRUE(tree.ExpandVerdict(folder)) << "the double click whose first click expanded it";
    Send(WM_LBUTTONDOWN, label);
    Send(WM_LBUTTONUP, label);
    EXPECT_TRUE(tree.ExpandVerdict(folder)) << "a click leaves an expanded item open";
    Send(WM_LBUTTONDBLCLK, label);
    Send(WM_LBUTTONUP, label);
    EXPECT_FALSE(tree.ExpandVerdict(folder)) << "a double click on an open item's label collapses it";

    // Left of the label (the button) the control's own handling toggles it.
    tree.Expand(folder, TVE_EXPAND);
    TVHITTESTINFO hit = {};
    // Steps left from the label one pixel at a time until the hit test names the button, so the
    // test does not depend on the indent. If the loop reaches the edge without finding it, the
    // assertion below fails.
    for (hit.pt = {Label(folder).left - 1, Label(folder).CenterPoint().y}; hit.pt.x > 0; --hit.pt.x) {
        TreeView_HitTest(tree.m_hWnd, &hit);
        if (hit.flags & TVHT_ONITEMBUTTON) break;
    }
    ASSERT_TRUE(hit.flags & TVHT_ONITEMBUTTON);
    Send(WM_LBUTTONDOWN, hit.pt);
    Send(WM_LBUTTONUP, hit.pt);
    EXPECT_FALSE(tree.ExpandVerdict(folder));

    EXPECT_FALSE(tree.ExpandVerdict(nullptr));
    EXPECT_FALSE(tree.ExpandListItem(nullptr));
}

TEST_F(TreeTest, RowsLinesSelectionHoverAndArrows) {
    // Two 8 x 8 cells, collapsed on the left and expanded on the right. The first two columns of
    // each are magenta, the colour expected to be left undrawn.
    Picture arrows(16, 8, kCollapsed);
    arrows.FillRect(8, 0, 16, 8, kExpanded);
    arrows.FillRect(0, 0, 2, 8, kMagenta);
    arrows.FillRect(8, 0, 10, 8, kMagenta);
    ASSERT_TRUE(WriteFile(L"tree_arrows.bmp", EncodeBmp(arrows, 24)));
    tree.SetArrowImage(L"tree_arrows.bmp", BMPFMT_BMP);
    tree.SelectItem(leaf);
    CRect client;
    tree.GetClientRect(&client);
    // The mouse is at the far right of the folder's row, well away from its label, so the hover
    // colour has to cover the full row.
    tree.SendMessage(WM_MOUSEMOVE, 0, MAKELPARAM(client.right - 10, Label(folder).CenterPoint().y));
    tree.RedrawWindow();

    CClientDC dc(&tree);
    const CRect f = Label(folder), l = Label(leaf);
    EXPECT_EQ(26, (int)tree.SendMessage(TVM_GETITEMHEIGHT));
    // Rows are 26 pixels high, so the line on top of the first row is at y 0 and that of the
    // second at y 26.
    EXPECT_EQ(0xDFDFDFu, dc.GetPixel(client.right - 5, 0));
    EXPECT_EQ(0xDFDFDFu, dc.GetPixel(client.right - 5, 26));
    EXPECT_EQ(0xFFDBA3u, dc.GetPixel(client.right - 5, f.top + 5)) << "hover";
    EXPECT_EQ(0xA1E7FDu, dc.GetPixel(client.right - 5, l.top + 5)) << "selected (TVS_SHOWSELALWAYS)";
    // The 8-pixel arrow is centred in the row and set one pixel lower; the last 4 reach its
    // middle. A 26-pixel row gives 9 + 1 + 4 = 14 below its top.
    const int arrowY = f.top + (f.Height() - 8) / 2 + 1 + 4;
    // The arrow spans label left - 13 to left - 6. Left - 7 is its column 6, in the cell's own
    // colour, and left - 13 is its column 0, where the hover colour must show through the magenta.
    EXPECT_EQ(Ref(kCollapsed), dc.GetPixel(f.left - 5 - 2, arrowY));
    EXPECT_EQ(0xFFDBA3u, dc.GetPixel(f.left - 13 + 0, arrowY)) << "the key colour stays transparent";
    // Passing the child must open the folder above it. The folder is the first row and does not
    // move, so the positions measured earlier still hold.
    tree.ExpandListItem(tree.GetChildItem(folder));
    tree.RedrawWindow();
    EXPECT_TRUE(tree.ExpandVerdict(folder));
    EXPECT_EQ(Ref(kExpanded), dc.GetPixel(f.left - 5 - 2, arrowY));
}

}  // namespace
