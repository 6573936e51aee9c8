// The colour combo box (order kept, tooltip tool, hover state, list items drawn into
// a memory canvas) and the colour button (face and centred caption).
#include <gtest/gtest.h>

#include <algorithm>

#include "draw_request.h"
#include "controls/ColorButton.h"
#include "controls/ColorComboBox.h"
#include "recording_parent.h"
#include "res_pictures.h"
#include "ui_wait.h"

namespace {

// Creates the combo box and the button in a real parent window and checks their styles, items,
// tooltip and hover state, or the pixels they draw. The two probe classes open protected members
// to the tests. The drawing tests do not use the screen: they fill a canvas, have DrawRequest
// build the owner-draw structure for it, call the control's DrawItem and read the canvas back. The
// fixture writes the background pictures first, because the controls made in the tests load them.
class ComboProbe : public CColorComboBox {
public:
    int Hover() const { return m_nHover; }
    int ImageWidth() const { return m_image.GetWidth(); }
    CToolTipCtrl& Tip() { return m_tooltip; }
};

class ComboBoxTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The widths, 140 and 350, later tell which of the two pictures the box has loaded.
        ASSERT_TRUE(WriteResPicture(L"Bkcombox_140.png", Strip(140, 23, {Rgba{1, 2, 3, 255}, Rgba{4, 5, 6, 255}}, false)));
        ASSERT_TRUE(WriteResPicture(L"Bkcombox_350.png", Strip(350, 23, {Rgba{7, 8, 9, 255}, Rgba{1, 1, 1, 255}}, false)));
        ASSERT_TRUE(parent.Open(400, 300, 20, 20));
    }
    RecordingParent parent;
};

TEST_F(ComboBoxTest, SortedStyleIsDroppedAndItemsKeepTheirOrder) {
    ComboProbe combo;
    ASSERT_TRUE(combo.Create(WS_CHILD | WS_VISIBLE | WS_VSCROLL | CBS_SORT | CBS_DROPDOWN, CRect(10, 10, 150, 200),
                             &parent, 6027));
    const DWORD style = combo.GetStyle();
    EXPECT_EQ(0u, style & CBS_SORT);
    // The two lowest style bits hold the kind of box: CBS_DROPDOWN, 2, was asked for and
    // CBS_DROPDOWNLIST, 3, has to come out.
    EXPECT_EQ((DWORD)CBS_DROPDOWNLIST, style & 3);
    EXPECT_NE(0u, style & CBS_OWNERDRAWFIXED);
    EXPECT_NE(0u, style & CBS_HASSTRINGS);
    // Sorting would put "A camera" first; finding it at index 2 shows that the order of adding was
    // kept.
    for (const wchar_t* name : {L"Qelmora Test Camera", L"NDI: studio", L"A camera"}) combo.AddString(name);
    CString text;
    combo.GetLBText(0, text);
    EXPECT_STREQ(L"Qelmora Test Camera", text);
    combo.GetLBText(2, text);
    EXPECT_STREQ(L"A camera", text);
}

TEST_F(ComboBoxTest, TooltipHasTheBoxAsItsTool) {
    ComboProbe combo;
    ASSERT_TRUE(combo.Create(WS_CHILD | WS_VISIBLE, CRect(10, 10, 150, 200), &parent, 6028));
    ASSERT_NE(nullptr, combo.Tip().m_hWnd);
    EXPECT_EQ(1, combo.Tip().GetToolCount());
    TOOLINFO info;
    EXPECT_TRUE(combo.Tip().GetToolInfo(&info, &combo));
    EXPECT_EQ(123, combo.Tip().GetMaxTipWidth());
    combo.SetToolTipText(L"摄像头");
    CString tip;
    combo.Tip().GetText(tip, &combo);
    EXPECT_STREQ(L"摄像头", tip);
    // Still one tool: the new text went to the existing tool instead of adding another.
    EXPECT_EQ(1, combo.Tip().GetToolCount());
}

TEST_F(ComboBoxTest, HoverFollowsThePointerAndTheWidePictureLoads) {
    ComboProbe combo;
    ASSERT_TRUE(combo.Create(WS_CHILD | WS_VISIBLE, CRect(10, 10, 150, 200), &parent, 6027));
    EXPECT_EQ(140, combo.ImageWidth());
    EXPECT_EQ(0, combo.Hover());
    Mouse(&combo, WM_MOUSEMOVE, 20, 10);
    EXPECT_EQ(1, combo.Hover());
    // Sent by hand, so the result does not depend on where the real pointer is.
    combo.SendMessage(WM_MOUSELEAVE);
    EXPECT_EQ(0, combo.Hover());
    combo.UseWideImage();
    EXPECT_EQ(350, combo.ImageWidth());
}

// The list's owner-drawn items, drawn into a canvas.
TEST_F(ComboBoxTest, ListItemsAreLightWhenSelectedAndDarkOtherwise) {
    ComboProbe combo;
    ASSERT_TRUE(combo.Create(WS_CHILD | WS_VISIBLE, CRect(10, 10, 150, 200), &parent, 6027));
    combo.AddString(L"WWWW");
    Canvas canvas(140, 25, RGB(9, 9, 9));
    DRAWITEMSTRUCT dis = DrawRequest(ODT_COMBOBOX, combo.m_hWnd, canvas);

    struct Case {
        UINT state;
        COLORREF fill;
        COLORREF text;
    } cases[] = {{0, RGB(0x56, 0x56, 0x56), RGB(0xC8, 0xC8, 0xC8)},
                 {ODS_SELECTED, RGB(0xBE, 0xBE, 0xBE), RGB(0x5A, 0x5A, 0x5A)}};
    for (const Case& c : cases) {
        // A colour that is neither of the fills, so a pixel the drawing missed would show.
        canvas.Fill(RGB(9, 9, 9));
        dis.itemID = 0;
        dis.itemState = c.state;
        combo.DrawItem(&dis);
        EXPECT_EQ(c.fill, canvas.At(5, 12));   // left of the text, which starts at x 10
        EXPECT_EQ(c.fill, canvas.At(135, 2));
        int ink = 0;
        // Smoothed glyph edges blend with the fill, so only pixels within 8 of the text colour
        // count. Text and fill are at least 100 apart per channel, so the fill itself is not
        // counted.
        for (int x = 10; x < 140; ++x)
            for (int y = 0; y < 25; ++y) ink += Near(canvas.At(x, y), c.text, 8) ? 1 : 0;
        EXPECT_GT(ink, 10) << "text colour " << std::hex << c.text;
    }
    canvas.Fill(RGB(9, 9, 9));
    // Windows passes item -1 when there is no item to draw; the canvas must then keep its colour.
    dis.itemID = (UINT)-1;
    combo.DrawItem(&dis);
    EXPECT_EQ(RGB(9, 9, 9), canvas.At(5, 12));
}

class ButtonProbe : public CColorButton {
public:
    void Draw(LPDRAWITEMSTRUCT dis) { DrawItem(dis); }
};

TEST_F(ComboBoxTest, ColorButtonPaintsItsFaceAndCentresItsText) {
    ButtonProbe button;
    ASSERT_TRUE(button.Create(L"", WS_CHILD | WS_VISIBLE | BS_OWNERDRAW, CRect(10, 220, 130, 260), &parent, 300));
    // The colours here are written 0xAARRGGBB, the opposite byte order of a COLORREF: 0xFF204080
    // is expected as RGB(0x20, 0x40, 0x80).
    button.SetColors(0xFF204080, L"确定", 0xFFFFFFFF);
    Canvas canvas(120, 40, RGB(0, 0, 0));
    DRAWITEMSTRUCT dis = DrawRequest(ODT_BUTTON, button.m_hWnd, canvas);
    button.Draw(&dis);
    EXPECT_EQ(RGB(0x20, 0x40, 0x80), canvas.At(1, 1));
    EXPECT_EQ(RGB(0x20, 0x40, 0x80), canvas.At(118, 38));
    // The caption's ink is centred in the face.
    int left = 120, right = -1, top = 40, bottom = -1;
    // Finds the box around the near-white pixels. The limits start inverted, left 120 and right
    // -1, so a face without a caption leaves right below left and the assertion stops the test.
    for (int y = 0; y < 40; ++y) {
        for (int x = 0; x < 120; ++x) {
            if (!Near(canvas.At(x, y), RGB(255, 255, 255), 60)) continue;
            left = std::min(left, x);
            right = std::max(right, x);
            top = std::min(top, y);
            bottom = std::max(bottom, y);
        }
    }
    ASSERT_GE(right, left) << "no caption drawn";
    // The face is 120 by 40, so its middle is (60, 20); the margins allow for the shapes of the
    // glyphs, which need not fill their cells evenly.
    EXPECT_NEAR(60, (left + right) / 2, 3);
    EXPECT_NEAR(20, (top + bottom) / 2, 4);
}

}  // namespace
