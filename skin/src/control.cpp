/*
 * Gives every skin control its base state and default behaviour: place, text, font, colours,
 * visibility and tooltips. Setters store a value and, when asked, go through Redraw to
 * UpdateControl, which invalidates the rectangle that GetPos works out from the manager's window
 * size. SetAttribute feeds name and value pairs into the same setters without redrawing. DoPaint
 * runs the paint steps in a fixed order, and Notify reports to the manager's owner window. Without
 * a manager a control still holds its state, but it neither redraws nor notifies.
 */
#include "skin/ZDUI_Control.h"

#include "skin/ZDST_Helper.h"
#include "skin/ZDST_Image.h"
#include "skin/ZDUI_Manager.h"
#include "skin_values.h"

// DT_SINGLELINE belongs with DT_VCENTER in the default format, because DrawText centres vertically
// only when the text is a single line.
ZDUI_Control::ZDUI_Control()
    : m_bToolTip(false),
      m_nID(0),
      m_rcPos(0, 0, 0, 0),
      m_bVisible(true),
      m_bEnabled(true),
      m_pFont(nullptr),
      m_uTextFormat(DT_VCENTER | DT_SINGLELINE | DT_END_ELLIPSIS),
      m_uLayoutAlign(0),
      m_clrBk(RGB(255, 255, 255)),
      m_clrText(RGB(0, 0, 0)),
      m_pManager(nullptr) {}

ZDUI_Control::~ZDUI_Control() = default;

UINT ZDUI_Control::GetID() const { return m_nID; }
void ZDUI_Control::SetID(UINT nID) { m_nID = nID; }

// The manager is told before m_strName changes, since ModifyNameHash needs both the old and the
// new name. An unchanged name skips that call.
void ZDUI_Control::SetName(LPCWSTR name) {
    const CString newName(name);
    if (m_pManager != nullptr && m_strName != newName) m_pManager->ModifyNameHash(this, m_strName, newName);
    m_strName = newName;
}

const CString& ZDUI_Control::GetName() const { return m_strName; }
LPCWSTR ZDUI_Control::GetClass() const { return L"DUIControl"; }
void ZDUI_Control::SetManager(ZDUI_Manager* pManager) { m_pManager = pManager; }
ZDUI_Manager* ZDUI_Control::GetManager() const { return m_pManager; }
CString ZDUI_Control::GetText() const { return m_strText; }

void ZDUI_Control::Redraw(bool bRedraw) {
    if (bRedraw) UpdateControl();
}

void ZDUI_Control::SetText(LPCWSTR text, bool bRedraw) {
    m_strText = text;
    Redraw(bRedraw);
}

// The control borrows the font and does not delete it, so the CFont must outlive its use here.
// Null selects the default font in DrawCaption.
void ZDUI_Control::SetFont(CFont* pFont) { m_pFont = pFont; }

void ZDUI_Control::SetTextFormat(UINT format, bool bRedraw) {
    m_uTextFormat = format;
    Redraw(bRedraw);
}

void ZDUI_Control::SetTextColor(COLORREF color, bool bRedraw) {
    m_clrText = color;
    Redraw(bRedraw);
}

COLORREF ZDUI_Control::GetTextColor() const { return m_clrText; }

// m_rcPos is stored relative to the anchor, and this turns it into window coordinates on each
// call. A resized window therefore moves anchored controls without any change to m_rcPos. With no
// anchor bits, or no manager, the stored rectangle is returned as it is.
CRect ZDUI_Control::GetPos() const {
    if (m_pManager == nullptr) return m_rcPos;
    const CSize& size = m_pManager->GetWndSize();
    CRect r(m_rcPos);
    // The edge anchor wins over centring when both bits of a pair are set.
    if (m_uLayoutAlign & ZDUI_ALIGN_RIGHT) {
        // Stored left and right are distances from the window's right edge, so they swap roles: at
        // width 400, a stored 10..60 becomes 340..390.
        r.left = size.cx - m_rcPos.right;
        r.right = size.cx - m_rcPos.left;
    } else if (m_uLayoutAlign & ZDUI_ALIGN_HCENTER) {
        // Here the stored values are offsets from the middle: at width 400, -50..50 becomes
        // 150..250.
        r.left = m_rcPos.left + size.cx / 2;
        r.right = m_rcPos.right + size.cx / 2;
    }
    if (m_uLayoutAlign & ZDUI_ALIGN_BOTTOM) {
        r.top = size.cy - m_rcPos.bottom;
        r.bottom = size.cy - m_rcPos.top;
    } else if (m_uLayoutAlign & ZDUI_ALIGN_VCENTER) {
        r.top = m_rcPos.top + size.cy / 2;
        r.bottom = m_rcPos.bottom + size.cy / 2;
    }
    return r;
}

void ZDUI_Control::SetPos(int x, int y, int cx, int cy, bool bRedraw) {
    SetPos(CRect(x, y, x + cx, y + cy), bRedraw);
}

void ZDUI_Control::SetPos(const CRect& rect, bool bRedraw) {
    m_rcPos = rect;
    Redraw(bRedraw);
}

// The stored rectangle is enough for the size, because anchoring shifts or mirrors it but never
// stretches it. GetX and GetY do need the resolved position.
int ZDUI_Control::GetWidth() const { return m_rcPos.Width(); }
int ZDUI_Control::GetHeight() const { return m_rcPos.Height(); }
int ZDUI_Control::GetX() const { return GetPos().left; }
int ZDUI_Control::GetY() const { return GetPos().top; }
void ZDUI_Control::SetLayoutAlign(UINT align) { m_uLayoutAlign = align; }
LPCWSTR ZDUI_Control::GetToolTip() const { return m_strToolTip; }
LPCWSTR ZDUI_Control::GetToolTipEx() const { return m_strToolTipEx; }

// Any call raises m_bToolTip, even one with empty text; SetToolTipEx leaves the flag alone.
void ZDUI_Control::SetToolTip(LPCWSTR text) {
    m_bToolTip = true;
    m_strToolTip = text;
}

void ZDUI_Control::SetToolTipEx(LPCWSTR text) { m_strToolTipEx = text; }
COLORREF ZDUI_Control::GetBkColor() const { return m_clrBk; }

void ZDUI_Control::SetBkColor(COLORREF color, bool bRedraw) {
    m_clrBk = color;
    Redraw(bRedraw);
}

bool ZDUI_Control::IsVisible() const { return m_bVisible; }

void ZDUI_Control::SetVisible(bool bVisible, bool bRedraw) {
    m_bVisible = bVisible;
    Redraw(bRedraw);
}

bool ZDUI_Control::IsEnabled() const { return m_bEnabled; }

void ZDUI_Control::SetEnabled(bool bEnabled, bool bRedraw) {
    m_bEnabled = bEnabled;
    Redraw(bRedraw);
}

// Names are compared with case, and an unknown name is ignored. "align" and "endellipsis" both
// rewrite m_uTextFormat starting from its current bits, so each builds on what earlier attributes
// left there.
void ZDUI_Control::SetAttribute(LPCWSTR name, LPCWSTR value) {
    if (name == nullptr) return;
    const CString n(name);
    if (n == L"pos")
        SetPos(skin::ParsePos(value), false);
    else if (n == L"textcolor")
        SetTextColor(skin::ParseColour(value), false);
    else if (n == L"bkcolor")
        SetBkColor(skin::ParseColour(value), false);
    else if (n == L"layoutalign")
        SetLayoutAlign(skin::ApplyAlignWords(m_uLayoutAlign, value));
    else if (n == L"align")
        SetTextFormat(skin::ApplyAlignWords(m_uTextFormat, value), false);
    else if (n == L"endellipsis")
        SetTextFormat(skin::ParseFlag(value) ? (m_uTextFormat | DT_END_ELLIPSIS) : (m_uTextFormat & ~DT_END_ELLIPSIS),
                      false);
    else if (n == L"id")
        SetID(skin::ParseUnsigned(value));
    else if (n == L"name")
        SetName(value);
    else if (n == L"text")
        SetText(value, false);
    else if (n == L"tooltip")
        SetToolTip(value);
    else if (n == L"enabled")
        SetEnabled(skin::ParseFlag(value), false);
    else if (n == L"visible")
        SetVisible(skin::ParseFlag(value), false);
}

// Runs from back to front, so each step draws over the one before it. The steps are empty in this
// class, and m_bVisible is not tested here.
void ZDUI_Control::DoPaint(CDC* pDC) {
    PaintBkColor(pDC);
    PaintBkImage(pDC);
    PaintStatusImage(pDC);
    PaintText(pDC);
}

void ZDUI_Control::PaintBkColor(CDC*) {}
void ZDUI_Control::PaintBkImage(CDC*) {}
void ZDUI_Control::PaintStatusImage(CDC*) {}
void ZDUI_Control::PaintText(CDC*) {}

void ZDUI_Control::DrawCaption(CDC* pDC, const CRect& rect, COLORREF color) {
    DrawCaption(pDC, rect, color, m_strText);
}

// Mode, colour and font are put back at the end because the controls of a window are painted
// through one shared DC. DrawText gets a copy of the rectangle, as it takes one it may modify.
void ZDUI_Control::DrawCaption(CDC* pDC, const CRect& rect, COLORREF color, const CString& text) {
    if (!m_bVisible || text.IsEmpty()) return;
    const int oldMode = pDC->SetBkMode(TRANSPARENT);
    const COLORREF oldColor = pDC->SetTextColor(color);
    CFont* pFont = m_pFont != nullptr ? m_pFont : &ZDST_Helper::GetDefaultFont();
    HGDIOBJ oldFont = pDC->SelectObject(pFont->GetSafeHandle());
    CRect r(rect);
    pDC->DrawText(text, &r, m_uTextFormat);
    pDC->SelectObject(oldFont);
    pDC->SetTextColor(oldColor);
    pDC->SetBkMode(oldMode);
}

// Hidden and disabled controls never count as hit. PtInRect includes the left and top edges but
// not the right and bottom ones.
bool ZDUI_Control::HitTest(const CPoint& point) const {
    return m_bVisible && m_bEnabled && GetPos().PtInRect(point);
}

// SendMessageW returns only after the owner has handled the message, and that handler may destroy
// the host. No member is therefore read after the send. True means the message was sent, not that
// anything acted on it.
bool ZDUI_Control::Notify() {
    CWnd* pOwner = m_pManager != nullptr ? m_pManager->GetOwnerWnd() : nullptr;
    if (pOwner->GetSafeHwnd() == nullptr) return false;
    ::SendMessageW(pOwner->m_hWnd, WM_ZDUI_NOTIFY, m_nID, reinterpret_cast<LPARAM>(this));
    return true;
}

// The default mouse handlers only report whether the point hits the control; they change no state
// and send no notification.
bool ZDUI_Control::OnMouseMove(const CPoint& point) { return HitTest(point); }
bool ZDUI_Control::OnMouseLeave() { return false; }
bool ZDUI_Control::OnLButtonDown(const CPoint& point) { return HitTest(point); }
bool ZDUI_Control::OnLButtonUp(const CPoint& point) { return HitTest(point); }
bool ZDUI_Control::OnRButtonDown(const CPoint& point) { return HitTest(point); }
bool ZDUI_Control::OnRButtonUp(const CPoint& point) { return HitTest(point); }
bool ZDUI_Control::OnMouseCursor(const CPoint& point) { return HitTest(point); }
void ZDUI_Control::OnClick() {}

// InvalidateRect only marks the area for a later WM_PAINT, so several setters in a row can end in
// a single repaint.
void ZDUI_Control::UpdateControl() {
    if (m_pManager == nullptr) return;
    HWND hOwner = m_pManager->GetOwnerWnd()->GetSafeHwnd();
    if (hOwner == nullptr) return;
    const CRect rect = GetPos();
    ::InvalidateRect(hOwner, &rect, TRUE);
}

// Takes over colours only, so text, position and state set since loading survive a skin change.
void ZDUI_Control::UpdateSkinInfo(LPCWSTR name, LPCWSTR value) {
    if (name == nullptr) return;
    const CString n(name);
    if (n == L"textcolor")
        SetTextColor(skin::ParseColour(value), false);
    else if (n == L"bkcolor")
        SetBkColor(skin::ParseColour(value), false);
}

// Writes the fields directly: nothing is redrawn, ModifyNameHash is not called and the control is
// not added to the manager here.
bool ZDUI_Control::CreateControl(UINT nID, LPCWSTR name, ZDUI_Manager* pManager, const CRect& pos, LPCWSTR text,
                                 bool bVisible) {
    m_nID = nID;
    m_strName = name;
    m_rcPos = pos;
    m_strText = text;
    m_bVisible = bVisible;
    m_pManager = pManager;
    return true;
}

// The file name is appended to the manager's resource path as it stands, with no separator put
// between them.
bool ZDUI_Control::LoadSkinImage(ZDST_Image& image, LPCWSTR fileName) {
    if (m_pManager == nullptr || fileName == nullptr) return false;
    return image.LoadFromFile(m_pManager->GetResPath() + fileName, BMPFMT_AUTO) != FALSE;
}
