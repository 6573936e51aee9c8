// The skinned MFC edit and combo box on hidden windows: the colours the edit hands
// its parent, the combo box's subclassed children, button pictures, edit layout,
// highlight tracking and the list's item painter.
#include <gtest/gtest.h>

#include "canvas.h"
#include "picture_files.h"
#include "skin/ZDMFC_ComboBox.h"

namespace {

COLORREF BrushColour(HBRUSH brush) {
    LOGBRUSH lb = {};
    ::GetObject(brush, sizeof(lb), &lb);
    return lb.lbColor;
}

// A hidden parent that reflects the controls' messages back to them.
class MfcControlsTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(parent.CreateEx(0, AfxRegisterWndClass(0), L"parent", WS_POPUP, 0, 0, 400, 200, nullptr, nullptr));
    }
    void TearDown() override { parent.DestroyWindow(); }
    CWnd parent;
};

// The colours the edit sets into a DC and the brush it returns, through its parent.
struct EditColours {
    COLORREF text, background, brush;
};
EditColours Ask(CWnd& parent, ZDMFC_Edit& edit, UINT message) {
    HDC hDC = ::GetDC(edit.m_hWnd);
    HBRUSH brush = (HBRUSH)parent.SendMessage(message, (WPARAM)hDC, (LPARAM)edit.m_hWnd);
    EditColours c = {::GetTextColor(hDC), ::GetBkColor(hDC), BrushColour(brush)};
    ::ReleaseDC(edit.m_hWnd, hDC);
    return c;
}

TEST_F(MfcControlsTest, EditColoursForBothStates) {
    ZDMFC_Edit edit;
    edit.SetDisableColor(RGB(1, 1, 1), RGB(2, 2, 2), RGB(3, 3, 3));  // before the window: stored only
    ASSERT_TRUE(edit.Create(WS_CHILD | ES_AUTOHSCROLL, CRect(10, 10, 200, 34), &parent, 100));
    EditColours enabled = Ask(parent, edit, WM_CTLCOLOREDIT);
    EXPECT_EQ(RGB(0x0A, 0x0A, 0x0A), enabled.text);
    EXPECT_EQ(RGB(0xFF, 0xFF, 0xFF), enabled.background);
    EXPECT_EQ(RGB(0xFF, 0xFF, 0xFF), enabled.brush);

    edit.SetEnableColor(RGB(0xE0, 0xE0, 0xE0), RGB(0x33, 0x33, 0x33), RGB(0x69, 0x69, 0x69));
    enabled = Ask(parent, edit, WM_CTLCOLOREDIT);
    EXPECT_EQ(RGB(0xE0, 0xE0, 0xE0), enabled.text);
    EXPECT_EQ(RGB(0x33, 0x33, 0x33), enabled.brush);

    edit.EnableWindow(FALSE);  // disabled and read-only edits ask with WM_CTLCOLORSTATIC
    const EditColours disabled = Ask(parent, edit, WM_CTLCOLORSTATIC);
    EXPECT_EQ(RGB(1, 1, 1), disabled.text);
    EXPECT_EQ(RGB(2, 2, 2), disabled.background);
    EXPECT_EQ(RGB(2, 2, 2), disabled.brush);
    edit.SendMessage(WM_NCPAINT, 1);  // draws its own frame (nothing to see on a hidden window)
}

TEST_F(MfcControlsTest, EditDefaultsOfTheDisabledState) {
    ZDMFC_Edit edit;
    ASSERT_TRUE(edit.Create(WS_CHILD | WS_DISABLED, CRect(10, 10, 200, 34), &parent, 100));
    const EditColours disabled = Ask(parent, edit, WM_CTLCOLORSTATIC);
    EXPECT_EQ(RGB(0x32, 0x32, 0x32), disabled.text);
    EXPECT_EQ(RGB(0x7D, 0x7D, 0x7D), disabled.brush);
}

// Reaches the protected parts of the combo box.
class ComboProbe : public ZDMFC_ComboBox {
public:
    int Highlighted() const { return m_bHighlighted; }
    int ButtonWidth() const { return m_nButtonWidth; }
    HWND Edit() const { return m_edit.m_hWnd; }
    HWND List() const { return m_list.m_hWnd; }
    void Measure(MEASUREITEMSTRUCT* mis) { MeasureItem(mis); }
};

TEST_F(MfcControlsTest, ComboBoxSubclassesItsChildrenAndPlacesTheEdit) {
    ComboProbe combo;
    // The first combo box loaded the default strip: bitmap 2004 of the library.
    ASSERT_TRUE(ZDMFC_ComboBox::m_ImageDefButton.IsValid());
    EXPECT_EQ(64, ZDMFC_ComboBox::m_ImageDefButton.GetWidth());
    ASSERT_TRUE(combo.Create(WS_CHILD | WS_VSCROLL | CBS_DROPDOWN, CRect(10, 10, 210, 150), &parent, 200));
    COMBOBOXINFO info = {};
    ASSERT_TRUE(combo.GetComboBoxInfo(&info));
    EXPECT_EQ(info.hwndItem, combo.Edit());
    EXPECT_EQ(info.hwndList, combo.List());
    EXPECT_NE(nullptr, dynamic_cast<ZDMFC_ComboBoxEdit*>(CWnd::FromHandlePermanent(info.hwndItem)));
    EXPECT_NE(nullptr, dynamic_cast<ZDMFC_ComboBoxList*>(CWnd::FromHandlePermanent(info.hwndList)));
    EXPECT_EQ(16, combo.ButtonWidth());

    // A combo box of a dialog template is attached afterwards: the edit field goes
    // to x 6, vertically centred, leaving the button and a margin on the right.
    HWND existing = ::CreateWindowExW(0, L"COMBOBOX", nullptr, WS_CHILD | CBS_DROPDOWN, 10, 50, 200, 150,
                                      parent.m_hWnd, (HMENU)202, nullptr, nullptr);
    ComboProbe attached;
    ASSERT_TRUE(attached.SubclassWindow(existing));
    ASSERT_NE(nullptr, attached.Edit());
    CRect client, field;
    attached.GetClientRect(&client);
    ::GetWindowRect(attached.Edit(), &field);
    attached.ScreenToClient(&field);
    EXPECT_EQ(6, field.left);
    EXPECT_EQ(client.Width() - 16 - 10, field.Width());
    EXPECT_LE(abs((client.Height() - field.Height()) / 2 - field.top), 1);

    // A drop-down list has no edit to subclass.
    ComboProbe list;
    ASSERT_TRUE(list.Create(WS_CHILD | CBS_DROPDOWNLIST, CRect(10, 40, 210, 150), &parent, 201));
    EXPECT_EQ(nullptr, list.Edit());
    EXPECT_NE(nullptr, list.List());
}

TEST_F(MfcControlsTest, ButtonPictures) {
    ComboProbe combo;
    ASSERT_TRUE(combo.Create(WS_CHILD | CBS_DROPDOWN, CRect(10, 10, 210, 150), &parent, 200));
    // 81 pixels wide: cells of 20, the remainder lost.
    ASSERT_TRUE(WriteFile(L"arrow.png", EncodePng(Picture(81, 20, Rgba{9, 9, 9, 255}))));
    EXPECT_TRUE(combo.SetButtonImage(L"arrow.png", BMPFMT_AUTO));
    EXPECT_EQ(20, combo.ButtonWidth());
    // The selection field takes the picture's height (as the system counts it).
    const int fieldFor20 = (int)combo.SendMessage(CB_GETITEMHEIGHT, (WPARAM)-1);
    MEASUREITEMSTRUCT mis = {};
    combo.Measure(&mis);
    EXPECT_EQ(0u, mis.itemWidth);
    EXPECT_EQ((UINT)fieldFor20, mis.itemHeight);

    // A failed load keeps the width and draws the default strip.
    EXPECT_FALSE(combo.SetButtonImage(L"missing.png", BMPFMT_AUTO));
    EXPECT_FALSE(combo.SetButtonImage((LPCWSTR) nullptr, BMPFMT_AUTO));
    EXPECT_EQ(20, combo.ButtonWidth());
    std::vector<BYTE> png = EncodePng(Picture(40, 12));
    EXPECT_TRUE(combo.SetButtonImage(png.data(), (DWORD)png.size(), BMPFMT_PNG));
    EXPECT_EQ(10, combo.ButtonWidth());
    EXPECT_EQ(fieldFor20 - 8, (int)combo.SendMessage(CB_GETITEMHEIGHT, (WPARAM)-1));
    EXPECT_FALSE(combo.SetButtonImage(nullptr, 10, BMPFMT_PNG));
    EXPECT_TRUE(combo.SetButtonImage(MAKEINTRESOURCEW(2004), ::GetModuleHandleW(L"ZDControls.dll"), BMPFMT_AUTO));
    EXPECT_EQ(16, combo.ButtonWidth());
    combo.SetDrawBorder(false);
}

TEST_F(MfcControlsTest, HighlightFollowsMouseAndFocus) {
    ComboProbe combo;
    ASSERT_TRUE(combo.Create(WS_CHILD | CBS_DROPDOWN, CRect(10, 10, 210, 150), &parent, 200));
    CWnd other;
    ASSERT_TRUE(other.CreateEx(0, AfxRegisterWndClass(0), L"other", WS_CHILD, 0, 0, 5, 5, parent.m_hWnd, nullptr));
    EXPECT_EQ(0, combo.Highlighted());
    combo.SendMessage(WM_MOUSEMOVE, 0, MAKELPARAM(5, 5));
    EXPECT_EQ(1, combo.Highlighted());
    ::SetCursorPos(3000, 1900);  // far from the combo box and its edit
    combo.SendMessage(WM_MOUSELEAVE);
    EXPECT_EQ(0, combo.Highlighted());

    combo.SendMessage(WM_SETFOCUS, (WPARAM)other.m_hWnd);
    EXPECT_EQ(1, combo.Highlighted());
    combo.SendMessage(WM_KILLFOCUS, (WPARAM)combo.Edit());  // to its own edit: still highlighted
    EXPECT_EQ(1, combo.Highlighted());
    combo.SendMessage(WM_KILLFOCUS, (WPARAM)other.m_hWnd);
    EXPECT_EQ(0, combo.Highlighted());

    // The edit keeps the combo box highlighted while the mouse is over it or it has the focus.
    ::SendMessageW(combo.Edit(), WM_MOUSEMOVE, 0, MAKELPARAM(2, 2));
    EXPECT_EQ(1, combo.Highlighted());
    ::SendMessageW(combo.Edit(), WM_KILLFOCUS, (WPARAM)other.m_hWnd, 0);
    EXPECT_EQ(0, combo.Highlighted());
    ::SendMessageW(combo.Edit(), WM_SETFOCUS, (WPARAM)other.m_hWnd, 0);
    EXPECT_EQ(1, combo.Highlighted());
    ::SendMessageW(combo.Edit(), WM_KILLFOCUS, (WPARAM)combo.m_hWnd, 0);  // to the combo box itself
    EXPECT_EQ(1, combo.Highlighted());
    other.DestroyWindow();
}

// Reaches the list's item painter.
class ListProbe : public ZDMFC_ComboBoxList {
public:
    void Draw(DRAWITEMSTRUCT* dis) { DrawItem(dis); }
};

TEST_F(MfcControlsTest, ListItemPainter) {
    ListProbe list;
    ASSERT_TRUE(list.Create(WS_CHILD | LBS_OWNERDRAWFIXED | LBS_HASSTRINGS, CRect(0, 0, 100, 100), &parent, 300));
    list.AddString(L"first");
    Canvas canvas(100, 40, RGB(1, 2, 3));
    DRAWITEMSTRUCT dis = {};
    dis.CtlType = ODT_LISTBOX;
    dis.itemID = 0;
    dis.hDC = canvas->m_hDC;
    dis.rcItem = CRect(0, 0, 100, 20);
    dis.itemState = ODS_SELECTED;
    list.Draw(&dis);
    dis.rcItem = CRect(0, 20, 100, 40);
    dis.itemState = 0;
    list.Draw(&dis);
    EXPECT_EQ((COLORREF)0x6A240A, canvas.At(99, 0));
    EXPECT_EQ(RGB(255, 255, 255), canvas.At(99, 39));
    int selectedText = 0;
    for (int y = 0; y < 20; ++y)
        for (int x = 0; x < 60; ++x) selectedText += canvas.At(x, y) != (COLORREF)0x6A240A;
    EXPECT_GT(selectedText, 0);  // the text is there
}

}  // namespace
