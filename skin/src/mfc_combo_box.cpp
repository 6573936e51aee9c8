// ZDMFC_ComboBox and its drop-down list.
#include "skin/ZDMFC_ComboBox.h"

#include "resource_ids.h"
#include "skin/ScopedDC.h"
#include "skin/ZDST_Helper.h"

namespace {

// A request lasts for a single WM_MOUSELEAVE, so it is repeated whenever the highlight comes on.
void TrackLeave(HWND hWnd) {
    TRACKMOUSEEVENT tme = {sizeof(tme), TME_LEAVE, hWnd, HOVER_DEFAULT};
    ::_TrackMouseEvent(&tme);
}

const UINT kFullRedraw = RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW | RDW_ERASENOW;

}  // namespace

// --- ZDMFC_ComboBoxList -------------------------------------------------------------------

BEGIN_MESSAGE_MAP(ZDMFC_ComboBoxList, CListBox)
    ON_WM_NCPAINT()
END_MESSAGE_MAP()

ZDMFC_ComboBoxList::ZDMFC_ComboBoxList() = default;
ZDMFC_ComboBoxList::~ZDMFC_ComboBoxList() = default;

// The system paints the non-client area first, scroll bar included, and the thin frame then goes
// over the border. That needs a window DC, since a client DC cannot reach the border.
void ZDMFC_ComboBoxList::OnNcPaint() {
    Default();
    CWindowDC dc(this);
    CRect rect;
    GetWindowRect(&rect);
    // GetWindowRect gives screen coordinates, while the window DC starts at the window's own
    // corner: (300,200)-(420,280) becomes (0,0)-(120,80).
    rect.OffsetRect(-rect.left, -rect.top);
    dc.Draw3dRect(&rect, 0x69645C, 0x69645C);
}

void ZDMFC_ComboBoxList::DrawItem(LPDRAWITEMSTRUCT lpDrawItemStruct) {
    const CRect item(lpDrawItemStruct->rcItem);
    const bool selected = (lpDrawItemStruct->itemState & ODS_SELECTED) != 0;
    CBufferDC dc(lpDrawItemStruct->hDC, item);
    // COLORREF stores blue in the high byte, so 0x6A240A is the dark blue RGB(10, 36, 106).
    dc.FillSolidRect(&item, selected ? 0x6A240A : 0xFFFFFF);
    dc.SetBkMode(TRANSPARENT);
    dc.SetTextColor(selected ? 0xFFFFFF : 0x000000);
    HGDIOBJ oldFont = dc.SelectObject(ZDST_Helper::GetDefaultFont().GetSafeHandle());
    CString text;
    // An empty list asks for item -1, which is negative after the cast. The text then stays empty
    // and only the background is drawn.
    if ((int)lpDrawItemStruct->itemID >= 0) GetText((int)lpDrawItemStruct->itemID, text);
    CRect textRect(item.left + 4, item.top, item.right - 8, item.bottom);
    dc.DrawText(text, &textRect, DT_SINGLELINE | DT_VCENTER);
    // The default font is shared, so it must not stay selected in this DC.
    dc.SelectObject(oldFont);
}

// --- ZDMFC_ComboBox -----------------------------------------------------------------------

ZDST_Image ZDMFC_ComboBox::m_ImageDefButton;

BEGIN_MESSAGE_MAP(ZDMFC_ComboBox, CComboBox)
    ON_WM_PAINT()
    ON_WM_CREATE()
    ON_WM_ERASEBKGND()
    ON_WM_MOUSEMOVE()
    ON_WM_KILLFOCUS()
    ON_WM_SETFOCUS()
    ON_MESSAGE(WM_MOUSELEAVE, OnMouseLeave)
    ON_CONTROL_REFLECT(CBN_CLOSEUP, OnCbnCloseup)
END_MESSAGE_MAP()

ZDMFC_ComboBox::ZDMFC_ComboBox()
    : m_nButtonWidth(16),
      m_clrBkEnabled(0xFFFFFF),
      m_clrBkDisabled(0x7D7D7D),
      m_clrFrameEnabled(0xE1A24C),
      m_clrFrameDisabled(0x969696),
      m_bHighlighted(0),
      m_bDrawFrame(true) {
    // The strip is shared by the class. Until the DLL is in the process, each new combo box tries
    // the load again.
    if (!m_ImageDefButton.IsValid()) {
        HMODULE hLibrary = ::GetModuleHandleW(L"ZDControls.dll");
        if (hLibrary != nullptr)
            m_ImageDefButton.LoadFromResource(hLibrary, MAKEINTRESOURCEW(IDB_ZDMFC_COMBO_BUTTON), BMPFMT_AUTO);
    }
}

ZDMFC_ComboBox::~ZDMFC_ComboBox() = default;

// May be called before the window exists; the flag is then used at the first paint.
void ZDMFC_ComboBox::SetDrawBorder(bool bDraw) {
    m_bDrawFrame = bDraw;
    if (::IsWindow(m_hWnd)) Invalidate(FALSE);
}

// The old picture is released before the load, so a failure brings back the default strip. The
// button column keeps the width taken from the last picture that did load.
bool ZDMFC_ComboBox::SetButtonImage(LPCWSTR path, BitmapFormat format) {
    if (path == nullptr) return false;
    m_imageButton.DestroyImage();
    return TakeButtonImage(m_imageButton.LoadFromFile(path, format));
}

bool ZDMFC_ComboBox::SetButtonImage(BYTE* pData, DWORD length, BitmapFormat format) {
    if (pData == nullptr || length == 0) return false;
    m_imageButton.DestroyImage();
    return TakeButtonImage(m_imageButton.LoadFromMemory(pData, length, format));
}

bool ZDMFC_ComboBox::SetButtonImage(LPCWSTR resourceName, HINSTANCE hModule, BitmapFormat format) {
    m_imageButton.DestroyImage();
    return TakeButtonImage(m_imageButton.LoadFromResource(hModule, resourceName, format));
}

bool ZDMFC_ComboBox::TakeButtonImage(BOOL loaded) {
    // Without a picture the default strip is drawn and the button keeps its width.
    if (!loaded || !m_imageButton.IsValid()) return false;
    // The strip has four cells, so a picture 64 wide gives a button 16 wide.
    m_nButtonWidth = m_imageButton.GetWidth() / 4;
    if (::IsWindow(m_hWnd)) {
        // Index -1 addresses the selection field, whose height then follows the picture. The edit
        // must be placed again afterwards, as both the height and the button width may have
        // changed.
        SendMessage(CB_SETITEMHEIGHT, (WPARAM)-1, LOWORD(m_imageButton.GetHeight()));
        RectifyControl(0, 0);
        ::RedrawWindow(m_hWnd, nullptr, nullptr, kFullRedraw);
    }
    return true;
}

// For a subclassed dialog control the edit and list already exist and are picked up here. For one
// created from code they do not exist yet, so OnCreate repeats these steps.
void ZDMFC_ComboBox::PreSubclassWindow() {
    Initialization();
    CRect client;
    GetClientRect(&client);
    RectifyControl(client.Width(), client.Height());
}

void ZDMFC_ComboBox::MeasureItem(LPMEASUREITEMSTRUCT lpMeasureItemStruct) {
    lpMeasureItemStruct->itemWidth = 0;
    // List rows take the height of the selection field, so a taller button picture also makes the
    // rows taller once it is set.
    lpMeasureItemStruct->itemHeight = (UINT)SendMessage(CB_GETITEMHEIGHT, (WPARAM)-1, 0);
}

// May run twice for one control. The handle tests keep an edit or list that is already attached
// from being subclassed again.
void ZDMFC_ComboBox::Initialization() {
    m_bHighlighted = 0;
    COMBOBOXINFO info = {};
    if (!GetComboBoxInfo(&info)) return;
    // A drop-down list has no edit child of its own.
    if (info.hwndItem != nullptr && info.hwndItem != m_hWnd && m_edit.m_hWnd == nullptr)
        m_edit.SubclassWindow(info.hwndItem);
    if (info.hwndList != nullptr && m_list.m_hWnd == nullptr) m_list.SubclassWindow(info.hwndList);
}

// Makes the edit one text line high and centres it left of the button. With a client area of 120
// by 22, a button of 16 and lfHeight -12, h is 14 and the edit sits at (6, 4) with a width of 94.
// It ends at x = 100, and the button column starts at 103. The two parameters are ignored, so
// callers may pass zeros.
void ZDMFC_ComboBox::RectifyControl(int, int) {
    if (!::IsWindow(m_edit.m_hWnd) || ComboStyle() == CBS_SIMPLE) return;
    HFONT hFont = (HFONT)m_edit.SendMessage(WM_GETFONT);
    // An edit without a font of its own shows the default GUI font.
    if (hFont == nullptr) hFont = (HFONT)::GetStockObject(DEFAULT_GUI_FONT);
    LOGFONTW lf = {};
    ::GetObjectW(hFont, sizeof(lf), &lf);
    // lfHeight is negative for a character height and positive for a cell height, so only its size
    // counts here.
    const int h = (lf.lfHeight < 0 ? -lf.lfHeight : lf.lfHeight) + 2;
    CRect client;
    GetClientRect(&client);
    m_edit.SetWindowPos(nullptr, 6, (client.Height() - h) / 2, client.Width() - m_nButtonWidth - 10, h,
                        SWP_NOZORDER | SWP_NOACTIVATE);
}

// An unchanged state returns early, which avoids needless repaints. Leave tracking is armed only
// when the highlight comes on.
void ZDMFC_ComboBox::SetHighlighted(int on) {
    if (on == m_bHighlighted) return;
    m_bHighlighted = on;
    RedrawFocusedFrame();
    if (on) TrackLeave(m_hWnd);
}

// The highlight only changes the button's cell, so just that column is invalidated, x = 103 to 119
// for a width of 120 and a button of 16. OnPaint runs later from the message queue.
void ZDMFC_ComboBox::RedrawFocusedFrame() {
    if (!::IsWindow(m_hWnd) || ComboStyle() == CBS_SIMPLE) return;
    CRect client;
    GetClientRect(&client);
    CRect column(client.right - m_nButtonWidth - 1, 0, client.right - 1, client.bottom);
    InvalidateRect(&column, FALSE);
}

// --- messages -------------------------------------------------------------------------------

void ZDMFC_ComboBox::OnPaint() {
    CPaintDC paint(this);
    CRect client;
    GetClientRect(&client);
    const int W = client.Width(), H = client.Height();
    CBufferDC dc(paint.m_hDC, client);
    if (dc.m_hDC == nullptr) return;
    const DWORD style = ComboStyle();
    if (style == CBS_SIMPLE) {
        // A simple combo box has no button, so the system paints it into this DC.
        DefWindowProc(WM_PAINT, (WPARAM)dc.m_hDC, 0);
        return;
    }
    const bool dropped = GetDroppedState() != FALSE;
    const bool enabled = IsWindowEnabled() != FALSE;
    const COLORREF background = enabled ? m_clrBkEnabled : m_clrBkDisabled;

    // The fill stays inside the one-pixel frame and stops before the button column: for a width of
    // 120 and a button of 16 it covers x = 1 to 102.
    if (style == CBS_DROPDOWN || GetCurSel() == CB_ERR) dc.FillSolidRect(1, 1, W - m_nButtonWidth - 2, H - 2, background);
    // This style has no edit child to show the selection, so the text is drawn here.
    if (style == CBS_DROPDOWNLIST) {
        const int width = ::GetFocus() == m_hWnd ? W - m_nButtonWidth : W;
        dc.FillSolidRect(0, 0, width, H, m_clrBkEnabled);
        CString text;
        GetWindowText(text);
        HGDIOBJ oldFont = dc.SelectObject((HGDIOBJ)SendMessage(WM_GETFONT));
        dc.SetBkMode(TRANSPARENT);
        CRect textRect(client);
        textRect.left += 4;
        dc.DrawText(text, &textRect, DT_SINGLELINE | DT_VCENTER);
        // If the control has no font of its own, SelectObject fails with null and the DC still has
        // its old font, so there is nothing to put back.
        if (oldFont != nullptr) dc.SelectObject(oldFont);
    }
    // With the frame switched off its pixels are still painted, in the enabled background colour,
    // so it merges with the field.
    const COLORREF frame = !m_bDrawFrame ? m_clrBkEnabled : (enabled ? m_clrFrameEnabled : m_clrFrameDisabled);
    // Has to follow the fills above, because the one for a drop-down list also covers the outer
    // edge.
    dc.Draw3dRect(0, 0, W, H, frame, frame);
    dc.FillSolidRect(W - m_nButtonWidth - 1, 1, m_nButtonWidth, H - 2, background);

    // Disabled wins over dropped, and dropped over highlighted: an open list under the pointer
    // shows cell 2.
    const int state = !enabled ? 3 : dropped ? 2 : m_bHighlighted ? 1 : 0;
    ZDST_Image& image = m_imageButton.IsValid() ? m_imageButton : m_ImageDefButton;
    if (!image.IsValid()) return;
    const int cw = image.GetWidth() / 4, ih = image.GetHeight();
    const int top = (H - ih) / 2;
    // Cell 2 of a strip with cells 16 wide is read from x = 32 to 48. A picture 16 high in a
    // control 22 high starts at y = 3.
    image.DrawImage(&dc, CRect(W - m_nButtonWidth - 1, top, W - 1, top + ih), CRect(state * cw, 0, state * cw + cw, ih));
}

int ZDMFC_ComboBox::OnCreate(LPCREATESTRUCT lpCreateStruct) {
    if (CComboBox::OnCreate(lpCreateStruct) == -1) return -1;
    Initialization();
    CRect client;
    GetClientRect(&client);
    RectifyControl(client.Width(), client.Height());
    return 0;
}

// OnPaint fills the field itself, so erasing first would only cause flicker.
BOOL ZDMFC_ComboBox::OnEraseBkgnd(CDC*) {
    return TRUE;
}

void ZDMFC_ComboBox::OnMouseMove(UINT nFlags, CPoint point) {
    CRect client;
    GetClientRect(&client);
    // While the mouse is captured, moves also arrive from outside the client area, so the position
    // has to be tested.
    const int inside = client.PtInRect(point) ? 1 : 0;
    if (inside != m_bHighlighted) {
        m_bHighlighted = inside;
        RedrawFocusedFrame();
        if (inside) TrackLeave(m_hWnd);
    }
    CComboBox::OnMouseMove(nFlags, point);
}

void ZDMFC_ComboBox::OnKillFocus(CWnd* pNewWnd) {
    CComboBox::OnKillFocus(pNewWnd);
    // Focus that moves into the combo box's own edit has not left the control, so the highlight
    // stays. The null test comes first, so that a missing window and a missing edit do not count
    // as a match.
    if (pNewWnd->GetSafeHwnd() != nullptr && pNewWnd->GetSafeHwnd() == m_edit.m_hWnd) return;
    m_bHighlighted = 0;
    RedrawFocusedFrame();
}

void ZDMFC_ComboBox::OnSetFocus(CWnd* pOldWnd) {
    CWnd::OnSetFocus(pOldWnd);
    m_bHighlighted = 1;
    RedrawFocusedFrame();
}

// The system also reports a leave when the pointer moves from the combo box onto its edit child.
// The message carries no position, so the cursor is compared with the edit's rectangle, both in
// screen coordinates.
LRESULT ZDMFC_ComboBox::OnMouseLeave(WPARAM, LPARAM) {
    Default();
    if (::IsWindow(m_edit.m_hWnd)) {
        CPoint cursor;
        ::GetCursorPos(&cursor);
        CRect editRect;
        m_edit.GetWindowRect(&editRect);
        if (editRect.PtInRect(cursor)) {
            // Over the edit field: still highlighted, the edit reports the next leave.
            TrackLeave(m_edit.m_hWnd);
            // The highlight is already on, so nothing needs painting.
            if (m_bHighlighted == 1) return 0;
            m_bHighlighted = 1;
            RedrawFocusedFrame();
            TrackLeave(m_hWnd);
            return 0;
        }
    }
    // The pointer has really left the control, so the normal button cell comes back.
    if (m_bHighlighted) {
        m_bHighlighted = 0;
        RedrawFocusedFrame();
    }
    return 0;
}

// The button's cell depends on whether the list is open, so closing it needs a repaint. The
// notification is handled by reflection, so the parent's own CBN_CLOSEUP handler does not run for
// this control.
void ZDMFC_ComboBox::OnCbnCloseup() {
    RedrawFocusedFrame();
}
