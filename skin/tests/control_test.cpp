// The control base: layout alignment, the attribute readers, hit tests and the
// plain setters.
#include <gtest/gtest.h>

#include "skin/ZDUI_Button.h"
#include "skin/ZDUI_CheckBox.h"
#include "skin/ZDUI_Manager.h"
#include "skin/ZDUI_RadioBox.h"
#include "skin/ZDUI_TabButton.h"

namespace {

// Exercises the control base and the button family without any real window: controls are built
// directly, changed through setters or attribute strings, and read back through getters. A manager
// appears only where it matters, to supply the window size for alignment or to hold the radio
// groups. Alignment is worked out from the stored rectangle and that size, so changing the
// alignment does not lose the original position. Attribute values are case-sensitive, and numbers
// that are missing count as 0.
TEST(ControlTest, DefaultsAndClassNames) {
    ZDUI_Control control;
    EXPECT_EQ(0u, control.GetID());
    EXPECT_TRUE(control.IsVisible());
    EXPECT_TRUE(control.IsEnabled());
    EXPECT_EQ(RGB(255, 255, 255), control.GetBkColor());
    EXPECT_EQ(RGB(0, 0, 0), control.GetTextColor());
    EXPECT_EQ(CRect(0, 0, 0, 0), control.GetPos());
    EXPECT_STREQ(L"DUIControl", control.GetClass());
    EXPECT_STREQ(L"DUIButton", ZDUI_Button().GetClass());
    EXPECT_STREQ(L"DUICheckBox", ZDUI_CheckBox().GetClass());
    EXPECT_STREQ(L"DUIRadioBox", ZDUI_RadioBox().GetClass());
    EXPECT_STREQ(L"DUITabButton", ZDUI_TabButton().GetClass());
}

TEST(ControlTest, LayoutAlignmentAgainstTheWindowSize) {
    // The stored left and top serve as distances from the chosen edge or from the middle. Right
    // gives 800 - 10 - 100 = 690 and bottom gives 600 - 5 - 20 = 575. Centring adds the offset to
    // half the window, cut to a whole number: 801 / 2 + 10 = 410. The control's own width plays no
    // part there.
    struct Case {
        UINT align;
        int w, h;
        CRect expected;
    } cases[] = {
        {0, 800, 600, CRect(10, 5, 110, 25)},
        {ZDUI_ALIGN_RIGHT, 800, 600, CRect(690, 5, 790, 25)},
        {ZDUI_ALIGN_BOTTOM, 800, 600, CRect(10, 575, 110, 595)},
        {ZDUI_ALIGN_HCENTER, 801, 600, CRect(410, 5, 510, 25)},
        {ZDUI_ALIGN_VCENTER, 800, 601, CRect(10, 305, 110, 325)},
        {ZDUI_ALIGN_RIGHT | ZDUI_ALIGN_HCENTER | ZDUI_ALIGN_BOTTOM | ZDUI_ALIGN_VCENTER, 800, 600,
         CRect(690, 575, 790, 595)},  // the edge wins
    };
    for (const Case& c : cases) {
        // The manager is declared before the control, so it is destroyed after it and the
        // control's pointer stays valid.
        ZDUI_Manager manager;
        manager.SetWndSize(c.w, c.h);
        ZDUI_Control control;
        control.CreateControl(1, L"c", &manager, CRect(10, 5, 110, 25), L"", true);
        control.SetLayoutAlign(c.align);
        EXPECT_EQ(c.expected, control.GetPos()) << c.align;
        EXPECT_EQ(c.expected.left, control.GetX()) << c.align;
        EXPECT_EQ(c.expected.top, control.GetY()) << c.align;
        EXPECT_EQ(100, control.GetWidth());
        EXPECT_EQ(20, control.GetHeight());
    }
    // Without a manager the stored rectangle stands.
    ZDUI_Control alone;
    // SetPos takes x, y, width and height, whereas the rectangle given to CreateControl holds
    // right and bottom edges.
    alone.SetPos(10, 5, 100, 20, true);
    alone.SetLayoutAlign(ZDUI_ALIGN_RIGHT);
    EXPECT_EQ(CRect(10, 5, 110, 25), alone.GetPos());
    alone.UpdateControl();  // no manager: nothing to invalidate
}

// The text format and layout bits seen through what they change.
UINT LayoutBitsAfter(LPCWSTR words) {
    ZDUI_Manager manager;
    manager.SetWndSize(1000, 1000);
    ZDUI_Control control;
    control.CreateControl(1, L"", &manager, CRect(0, 0, 10, 10), L"", true);
    control.SetAttribute(L"layoutalign", words);
    const CRect r = control.GetPos();
    // A 10 x 10 control at the origin of a 1000 x 1000 window lands at 500 when centred and at 990
    // when on the far edge. Bits 1 and 2 report horizontal centre and right, bits 4 and 8 vertical
    // centre and bottom.
    return (r.left == 500 ? 1u : 0u) | (r.left == 990 ? 2u : 0u) | (r.top == 500 ? 4u : 0u) | (r.top == 990 ? 8u : 0u);
}

TEST(ControlTest, AlignmentWordsAreSubstrings) {
    EXPECT_EQ(1u | 4u, LayoutBitsAfter(L"vcenter"));  // "vcenter" holds "center"
    EXPECT_EQ(2u | 8u, LayoutBitsAfter(L"right,bottom"));
    // "vcenter" alone also centres horizontally, and the word "left" takes that bit away again.
    EXPECT_EQ(4u, LayoutBitsAfter(L"left vcenter"));
    EXPECT_EQ(1u, LayoutBitsAfter(L"center"));
    EXPECT_EQ(0u, LayoutBitsAfter(L"top"));
    // "left" clears only the horizontal bits.
    ZDUI_Manager manager;
    manager.SetWndSize(1000, 1000);
    ZDUI_Control control;
    control.CreateControl(1, L"", &manager, CRect(0, 0, 10, 10), L"", true);
    control.SetAttribute(L"layoutalign", L"right bottom");
    control.SetAttribute(L"layoutalign", L"left");
    // The left edge returns to 0, which shows that the earlier right alignment did not overwrite
    // the stored rectangle.
    EXPECT_EQ(CRect(0, 990, 10, 1000), control.GetPos());
}

// Reads the text format back through a probe that captures it.
class FormatProbe : public ZDUI_Control {
public:
    UINT Format() const { return m_uTextFormat; }
    UINT Align() const { return m_uLayoutAlign; }
};

TEST(ControlTest, AttributeReaders) {
    FormatProbe c;
    // The bits match the DrawText flags: 0x8000 end ellipsis, 0x20 single line and 4 vertical
    // centre.
    EXPECT_EQ(0x8024u, c.Format());
    c.SetAttribute(L"align", L"center");
    EXPECT_EQ(0x8025u, c.Format());
    c.SetAttribute(L"endellipsis", L"yes");
    // A value other than "true" counts as false, so "yes" switches the ellipsis off.
    EXPECT_EQ(0x0025u, c.Format());
    c.SetAttribute(L"endellipsis", L"true");
    EXPECT_EQ(0x8025u, c.Format());
    c.SetAttribute(L"align", L"right bottom");
    // Right and bottom replace both centre bits: the low digit goes from 5 (1 + 4) to A (2 + 8),
    // and the other bits stay.
    EXPECT_EQ(0x802Au, c.Format());

    c.SetAttribute(L"textcolor", L"0,128,255");
    // A COLORREF keeps red in the lowest byte, so 0,128,255 reads as FF8000 in hexadecimal.
    EXPECT_EQ(0xFF8000u, c.GetTextColor());
    c.SetAttribute(L"textcolor", L"256,0,0");  // low 8 bits
    EXPECT_EQ(0u, c.GetTextColor());
    c.SetAttribute(L"bkcolor", L"1;2;3");  // any separator
    EXPECT_EQ(RGB(1, 2, 3), c.GetBkColor());
    c.SetAttribute(L"bkcolor", L"7");  // missing parts read as 0, nothing read beyond
    EXPECT_EQ(RGB(7, 0, 0), c.GetBkColor());
    c.SetAttribute(L"pos", L"10,20,80,24");
    // The attribute gives x, y, width and height, so the right edge is 10 + 80 and the bottom edge
    // 20 + 24.
    EXPECT_EQ(CRect(10, 20, 90, 44), c.GetPos());
    c.SetAttribute(L"pos", L"-5,-6,10,10");
    EXPECT_EQ(CRect(-5, -6, 5, 4), c.GetPos());
    c.SetAttribute(L"pos", L"3,4");
    EXPECT_EQ(CRect(3, 4, 3, 4), c.GetPos());
    c.SetAttribute(L"id", L"4021");
    EXPECT_EQ(4021u, c.GetID());
    c.SetAttribute(L"name", L"m_btn");
    EXPECT_STREQ(L"m_btn", c.GetName());
    c.SetAttribute(L"text", L"标题");
    EXPECT_STREQ(L"标题", c.GetText());
    c.SetAttribute(L"tooltip", L"tip");
    EXPECT_STREQ(L"tip", c.GetToolTip());
    c.SetAttribute(L"enabled", L"True");  // case-sensitive
    EXPECT_FALSE(c.IsEnabled());
    c.SetAttribute(L"enabled", L"true");
    EXPECT_TRUE(c.IsEnabled());
    c.SetAttribute(L"visible", L"false");
    EXPECT_FALSE(c.IsVisible());
    c.SetAttribute(L"Visible", L"true");  // unknown name
    EXPECT_FALSE(c.IsVisible());

    // Restyling takes appearance only.
    c.UpdateSkinInfo(L"textcolor", L"9,9,9");
    c.UpdateSkinInfo(L"id", L"7");
    c.UpdateSkinInfo(L"text", L"other");
    EXPECT_EQ(RGB(9, 9, 9), c.GetTextColor());
    EXPECT_EQ(4021u, c.GetID());
    EXPECT_STREQ(L"标题", c.GetText());
}

TEST(ControlTest, HitTestAndVisibility) {
    ZDUI_Control c;
    c.CreateControl(3, L"c", nullptr, CRect(10, 10, 20, 20), L"", false);
    EXPECT_FALSE(c.OnLButtonDown(CPoint(15, 15)));  // created invisible
    c.SetVisible(true, false);
    // The left and top edges belong to the control, the right and bottom edges do not, so controls
    // placed side by side do not both take a point.
    EXPECT_TRUE(c.OnLButtonDown(CPoint(10, 10)));
    EXPECT_TRUE(c.OnMouseMove(CPoint(19, 19)));
    EXPECT_FALSE(c.OnMouseMove(CPoint(20, 15)));  // right edge excluded
    EXPECT_FALSE(c.OnLButtonUp(CPoint(15, 20)));  // bottom edge excluded
    EXPECT_TRUE(c.OnRButtonDown(CPoint(15, 15)));
    EXPECT_TRUE(c.OnMouseCursor(CPoint(15, 15)));
    EXPECT_FALSE(c.OnMouseLeave());
    c.SetEnabled(false, false);
    EXPECT_FALSE(c.OnLButtonDown(CPoint(15, 15)));
}

TEST(ControlTest, CopiesEveryField) {
    ZDUI_Manager manager;
    ZDUI_Control a;
    a.CreateControl(9, L"name", &manager, CRect(1, 2, 3, 4), L"text", true);
    a.SetToolTip(L"tip");
    a.SetToolTipEx(L"more");
    a.SetBkColor(RGB(1, 1, 1), false);
    // Copy construction and assignment are checked separately. The manager is copied as a pointer,
    // so both controls refer to the same one.
    ZDUI_Control b(a);
    EXPECT_EQ(9u, b.GetID());
    EXPECT_STREQ(L"name", b.GetName());
    EXPECT_STREQ(L"more", b.GetToolTipEx());
    EXPECT_EQ(&manager, b.GetManager());
    ZDUI_Control c;
    c = a;
    EXPECT_EQ(CRect(1, 2, 3, 4), c.GetPos());
    EXPECT_STREQ(L"text", c.GetText());
    EXPECT_EQ(RGB(1, 1, 1), c.GetBkColor());
}

TEST(ControlTest, ButtonFamilyAttributes) {
    ZDUI_Manager manager;
    ZDUI_RadioBox radio;
    // The manager must be set before the group, because the group list that the radio box joins is
    // kept there.
    radio.SetManager(&manager);
    radio.SetAttribute(L"group", L"3");
    radio.SetAttribute(L"checked", L"true");
    EXPECT_EQ(3, radio.GetGroup());
    EXPECT_TRUE(radio.GetCheck());
    ASSERT_NE(nullptr, manager.GetGroup(3));
    EXPECT_EQ(&radio, manager.GetGroup(3)->GetAt(0));

    ZDUI_CheckBox box;
    box.SetAttribute(L"checked", L"TRUE");
    EXPECT_FALSE(box.GetCheck());
    box.SetAttribute(L"enabled", L"false");  // a button also shows its disabled cell
    EXPECT_FALSE(box.IsEnabled());
    box.SetEnabled(true, false);
    EXPECT_TRUE(box.IsEnabled());
}

}  // namespace
