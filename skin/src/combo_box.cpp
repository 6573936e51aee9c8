/*
 * A field with a button that drops a list of rows. The rows and the selected index live here; the
 * popup works on a copy, writes a choice or a removed row back, and clears m_pListWnd when it is
 * destroyed. Two looks are kept apart: m_nState for the field and m_nBtnState for the button cell
 * (0 normal, 1 hover, 2 pressed, 3 disabled). A press sets the button to 2, the release opens the
 * list, and closing the list sets it back to 0.
 */
#include "skin/ZDUI_ComboBox.h"

#include "skin/ZDUI_Manager.h"
#include "skin_values.h"

namespace {
// Keeps the button area usable for hit testing when no button picture is loaded.
const int kDefaultButtonWidth = 23;
}

ZDUI_ComboBox::ZDUI_ComboBox()
    : m_pListWnd(nullptr),
      m_nBtnState(0),
      m_nItemHeight(24),
      m_bHaveCloseBtn(false),
      m_bDropList(true),
      m_nCurSel(-1) {}

ZDUI_ComboBox::~ZDUI_ComboBox() {
    if (m_pListWnd != nullptr) {
        CDUIComboListWnd* pList = m_pListWnd;
        // Both links are cut before the window goes, so its PostNcDestroy does not write into a
        // combo that is being destroyed.
        m_pListWnd = nullptr;
        pList->DetachCombo();
        pList->DestroyWindow();  // deletes itself
    }
}

LPCWSTR ZDUI_ComboBox::GetClass() const { return L"DUIComboBox"; }

// Returns the new row count, not the index: the first row gives 1. A null text adds an empty row.
int ZDUI_ComboBox::AddItem(LPCWSTR text) {
    ListItem item = {};
    // The limit of 32 includes the terminator, so longer texts are cut to 31 characters.
    if (text != nullptr) ::lstrcpynW(item.text, text, 32);
    m_items.Add(item);
    return (int)m_items.GetSize();
}

bool ZDUI_ComboBox::DeleteItem(int index) {
    if (index < 0 || index >= m_items.GetSize()) return false;
    CloseList();
    m_items.RemoveAt(index);
    // Keeps the index on the same row: with row 3 selected, deleting row 1 makes it 2.
    if (m_nCurSel == index)
        m_nCurSel = -1;
    else if (m_nCurSel > index)
        --m_nCurSel;
    return true;
}

void ZDUI_ComboBox::DeleteAllItem() {
    CloseList();
    m_items.RemoveAll();
    m_nCurSel = -1;
}

// WM_CLOSE is sent, not posted, so the list is destroyed and m_pListWnd is null again before the
// caller changes the rows.
void ZDUI_ComboBox::CloseList() {
    // An open list holds a copy of the rows; it closes rather than remove the wrong one later.
    if (m_pListWnd != nullptr) m_pListWnd->SendMessage(WM_CLOSE);
}

// The open list calls this after dropping the row from its own copy, so unlike DeleteItem it does
// not close the list.
void ZDUI_ComboBox::RemoveRow(int index) {
    if (index < 0 || index >= m_items.GetSize()) return;
    // Must come before the removal, while index and m_nCurSel still refer to the same rows.
    if (index == m_nCurSel) SetText(L"", true);
    m_items.RemoveAt(index);
    if (m_nCurSel == index)
        m_nCurSel = -1;
    else if (m_nCurSel > index)
        --m_nCurSel;
}

bool ZDUI_ComboBox::GetItemText(int index, CString& text) {
    if (index < 0 || index >= m_items.GetSize()) return false;
    text = m_items[index].text;
    return true;
}

int ZDUI_ComboBox::GetCurSel() const { return m_nCurSel; }

// An index out of range is ignored, so -1 does not clear the selection.
void ZDUI_ComboBox::SetCurSel(int index) {
    if (index < 0 || index >= m_items.GetSize()) return;
    m_nCurSel = index;
    SetText(m_items[index].text, true);
}

void ZDUI_ComboBox::SetButtonImage(LPCWSTR path, BitmapFormat format) { m_imageBtn.LoadFromFile(path, format); }
void ZDUI_ComboBox::SetCloseImage(LPCWSTR path, BitmapFormat format) { m_imageClose.LoadFromFile(path, format); }
void ZDUI_ComboBox::SetDropList(bool bDropList) { m_bDropList = bDropList; }
void ZDUI_ComboBox::SetItemHeight(int nHeight) { m_nItemHeight = nHeight; }
void ZDUI_ComboBox::SetHaveCloseBtn(bool bHave) { m_bHaveCloseBtn = bHave; }

void ZDUI_ComboBox::SetEnabled(bool bEnabled, bool bRedraw) {
    m_bEnabled = bEnabled;
    if (bEnabled) {
        m_nBtnState = 0;
    } else {
        m_nState = 0;
        m_bMouseOver = false;
        m_nBtnState = 3;
    }
    Redraw(bRedraw);
}

void ZDUI_ComboBox::SetAttribute(LPCWSTR name, LPCWSTR value) {
    const CString n(name);
    if (n == L"droplist")
        SetDropList(skin::ParseFlag(value));
    else if (n == L"itemheight")
        SetItemHeight((int)skin::ParseUnsigned(value));
    else if (n == L"haveclosebtn")
        SetHaveCloseBtn(skin::ParseFlag(value));
    else if (n == L"imagebtn")
        LoadSkinImage(m_imageBtn, value);
    else if (n == L"imageclose")
        LoadSkinImage(m_imageClose, value);
    else
        ZDUI_Edit::SetAttribute(name, value);
}

// Restyling handles just the two pictures here; droplist, itemheight and haveclosebtn are read by
// SetAttribute.
void ZDUI_ComboBox::UpdateSkinInfo(LPCWSTR name, LPCWSTR value) {
    const CString n(name);
    if (n == L"imagebtn")
        LoadSkinImage(m_imageBtn, value);
    else if (n == L"imageclose")
        LoadSkinImage(m_imageClose, value);
    else
        ZDUI_Edit::UpdateSkinInfo(name, value);
}

int ZDUI_ComboBox::ButtonCellWidth() const {
    return m_imageBtn.IsValid() ? m_imageBtn.GetWidth() / 4 : kDefaultButtonWidth;
}

CRect ZDUI_ComboBox::ButtonArea() const {
    const CRect rc = GetPos();
    // With the right edge at 200 and a cell of 23 the button spans 175 to 198, and TextArea ends
    // at 175, so the two do not overlap.
    return CRect(rc.right - ButtonCellWidth() - 2, rc.top + 2, rc.right - 2, rc.bottom - 2);
}

CRect ZDUI_ComboBox::TextArea() const {
    const CRect rc = GetPos();
    return CRect(rc.left, rc.top, rc.right - ButtonCellWidth() - 2, rc.bottom);
}

void ZDUI_ComboBox::PaintStatusImage(CDC* pDC) {
    ZDUI_Edit::PaintStatusImage(pDC);  // the border and the background
    if (!m_bVisible || !m_imageBtn.IsValid()) return;
    const CRect rc = GetPos();
    const int cw = m_imageBtn.GetWidth() / 4, ih = m_imageBtn.GetHeight();
    // Centred vertically; a picture taller than the control sticks out above and below.
    const int top = rc.top + (rc.Height() - ih) / 2;
    m_imageBtn.DrawImage(pDC, rc.right - cw - 2, top, cw, ih, m_nBtnState * cw, 0, cw, ih);
}

void ZDUI_ComboBox::PaintText(CDC* pDC) {
    CRect r = GetPos();
    r.DeflateRect(4, 3);  // not shortened by the button
    DrawCaption(pDC, r, m_clrText);
}

bool ZDUI_ComboBox::OnMouseMove(const CPoint& point) {
    if (!m_bVisible || !m_bEnabled) return false;
    const bool inside = GetPos().PtInRect(point) != FALSE;
    if (inside && !m_bMouseOver) {
        m_nState = 1;
        m_bMouseOver = true;
        // Hovering switches the button only between 0 and 1, so a pressed button keeps its look
        // while the list is open.
        if (m_nBtnState == 0) m_nBtnState = 1;
        UpdateControl();
    } else if (!inside && m_bMouseOver) {
        m_nState = 0;
        m_bMouseOver = false;
        if (m_nBtnState == 1) m_nBtnState = 0;
        UpdateControl();
    }
    return inside;
}

bool ZDUI_ComboBox::OnMouseCursor(const CPoint& point) {
    if (!m_bVisible || !m_bEnabled || m_bDropList) return false;
    if (!TextArea().PtInRect(point)) return false;
    ::SetCursor(::LoadCursorW(nullptr, IDC_IBEAM));
    return true;
}

bool ZDUI_ComboBox::OnLButtonDown(const CPoint& point) {
    if (!m_bVisible || !m_bEnabled || !GetPos().PtInRect(point)) return false;
    m_nState = 1;
    // In drop-list mode a press anywhere in the control counts as a press on the button. Otherwise
    // a press on the text opens the native edit and leaves the button state alone.
    if (m_bDropList) {
        m_nBtnState = 2;
    } else if (TextArea().PtInRect(point)) {
        if (OpenNativeEdit()) {
            // The native edit stops short of the button.
            CRect band = EditingBand();
            band.right -= ButtonCellWidth();
            m_pEditWnd->SetWindowPos(nullptr, band.left, band.top, band.Width(), band.Height(),
                                     SWP_NOACTIVATE | SWP_NOZORDER);
        }
    } else if (ButtonArea().PtInRect(point)) {
        m_nBtnState = 2;
    }
    UpdateControl();
    return true;
}

bool ZDUI_ComboBox::OnLButtonUp(const CPoint& point) {
    if (!m_bVisible || !m_bEnabled) return false;
    const bool inside = GetPos().PtInRect(point) != FALSE;
    if (m_nState != 0) {
        m_nState = inside ? 1 : 0;
        m_bMouseOver = inside;
        UpdateControl();
    }
    // Opens only after a press that reached the button, and not while a list is still open.
    if (inside && m_nBtnState == 2 && m_pListWnd == nullptr) {
        CRect screen = GetPos();
        CWnd* pOwner = m_pManager != nullptr ? m_pManager->GetOwnerWnd() : nullptr;
        // GetPos is in the owner's client coordinates and Popup wants screen ones. GetSafeHwnd
        // accepts a null pOwner.
        if (pOwner->GetSafeHwnd() != nullptr) pOwner->ClientToScreen(&screen);
        // Once open, the window deletes itself in PostNcDestroy; the pointer kept here only marks
        // the list as open.
        m_pListWnd = new CDUIComboListWnd;
        if (!m_pListWnd->Popup(this, screen)) {
            delete m_pListWnd;
            m_pListWnd = nullptr;
        }
    }
    return inside;
}
