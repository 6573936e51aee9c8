/*
 * Draws a text box itself and opens a real Windows edit window over it while the user types. A
 * press runs OnLButtonDown, OpenNativeEdit and ZDUI_EditWnd::Open, which creates the child window
 * over EditingBand and copies text and settings into it. Typing comes back through OnEditChange
 * into m_strText, which PaintText draws. Losing the focus posts WM_CLOSE, after which the window
 * destroys and deletes itself. Control and window point at each other, so whichever goes first
 * must clear the other's pointer.
 */
#include "skin/ZDUI_Edit.h"

#include "skin/ZDST_Helper.h"
#include "skin/ZDUI_Manager.h"
#include "skin_values.h"

namespace {
const UINT kNativeEditId = 100;
}

ZDUI_Edit::ZDUI_Edit()
    : m_pEditWnd(nullptr),
      m_nMaxChar(255),
      m_bReadOnly(false),
      m_bPasswordMode(false),
      m_cPasswordChar(L'*'),
      m_clrNativeBk(0xFFFFFF),
      m_clrBorder(RGB(88, 136, 169)),
      m_clrHotBorder(RGB(58, 146, 199)) {}

// The copy starts without a native window. Sharing the pointer would let two destructors destroy
// one window, which deletes itself the first time.
ZDUI_Edit::ZDUI_Edit(const ZDUI_Edit& other)
    : ZDUI_Label(other),
      m_pEditWnd(nullptr),
      m_nMaxChar(other.m_nMaxChar),
      m_bReadOnly(other.m_bReadOnly),
      m_bPasswordMode(other.m_bPasswordMode),
      m_cPasswordChar(other.m_cPasswordChar),
      m_clrNativeBk(other.m_clrNativeBk),
      m_clrBorder(other.m_clrBorder),
      m_clrHotBorder(other.m_clrHotBorder) {}

ZDUI_Edit& ZDUI_Edit::operator=(const ZDUI_Edit& other) {
    if (this == &other) return *this;
    ZDUI_Label::operator=(other);
    // m_pEditWnd stays: the window this control opened edits this control only.
    m_nMaxChar = other.m_nMaxChar;
    m_bReadOnly = other.m_bReadOnly;
    m_bPasswordMode = other.m_bPasswordMode;
    m_cPasswordChar = other.m_cPasswordChar;
    m_clrNativeBk = other.m_clrNativeBk;
    m_clrBorder = other.m_clrBorder;
    m_clrHotBorder = other.m_clrHotBorder;
    return *this;
}

ZDUI_Edit::~ZDUI_Edit() {
    if (m_pEditWnd != nullptr) {
        ZDUI_EditWnd* pWnd = m_pEditWnd;
        m_pEditWnd = nullptr;
        // Detach must come before DestroyWindow: destroying the window runs its handlers at once,
        // and PostNcDestroy would otherwise write to the control that is being destroyed.
        pWnd->Detach();
        pWnd->DestroyWindow();  // deletes itself
    }
}

LPCWSTR ZDUI_Edit::GetClass() const { return L"DUIEdit"; }

// Pushes the text into an open native window too. The EN_CHANGE this raises ends in OnEditChange,
// which writes the field and does not call SetText, so there is no loop.
void ZDUI_Edit::SetText(LPCWSTR text, bool bRedraw) {
    m_strText = text;
    if (m_pEditWnd != nullptr) m_pEditWnd->SetWindowText(m_strText);
    Redraw(bRedraw);
}

void ZDUI_Edit::SetPos(int x, int y, int cx, int cy, bool bRedraw) {
    SetPos(CRect(x, y, x + cx, y + cy), bRedraw);
}

void ZDUI_Edit::SetPos(const CRect& rect, bool bRedraw) {
    m_rcPos = rect;
    if (m_pEditWnd != nullptr && ::IsWindow(m_pEditWnd->m_hWnd)) {
        const CRect band = EditingBand();
        m_pEditWnd->SetWindowPos(nullptr, band.left, band.top, band.Width(), band.Height(),
                                 SWP_NOACTIVATE | SWP_NOZORDER);
    }
    Redraw(bRedraw);
}

void ZDUI_Edit::SetEnabled(bool bEnabled, bool bRedraw) {
    m_bEnabled = bEnabled;
    Redraw(bRedraw);
    if (!bEnabled) m_nState = 0;
}

void ZDUI_Edit::SetMaxChar(UINT nMax) {
    m_nMaxChar = (int)nMax;
    if (m_pEditWnd != nullptr) m_pEditWnd->SendMessage(EM_LIMITTEXT, m_nMaxChar);
}

UINT ZDUI_Edit::GetMaxChar() { return (UINT)m_nMaxChar; }

void ZDUI_Edit::SetReadOnly(bool bReadOnly) {
    if (m_bReadOnly == bReadOnly) return;
    m_bReadOnly = bReadOnly;
    if (m_pEditWnd != nullptr) m_pEditWnd->SendMessage(EM_SETREADONLY, bReadOnly);
    UpdateControl();
}

bool ZDUI_Edit::IsReadOnly() const { return m_bReadOnly; }

void ZDUI_Edit::SetPasswordMode(bool bPassword) {
    if (m_bPasswordMode == bPassword) return;
    m_bPasswordMode = bPassword;
    UpdateControl();
}

bool ZDUI_Edit::IsPasswordMode() const { return m_bPasswordMode; }

void ZDUI_Edit::SetPasswordChar(WCHAR ch) {
    if (m_cPasswordChar == ch) return;
    m_cPasswordChar = ch;
    if (m_pEditWnd != nullptr) m_pEditWnd->SendMessage(EM_SETPASSWORDCHAR, ch);
    UpdateControl();
}

WCHAR ZDUI_Edit::GetPasswordChar() const { return m_cPasswordChar; }
void ZDUI_Edit::SetNativeEditBkColor(COLORREF color) { m_clrNativeBk = color; }
COLORREF ZDUI_Edit::GetNativeEditBkColor() const { return m_clrNativeBk; }

void ZDUI_Edit::SetBorderColor(COLORREF normal, COLORREF hot) {
    m_clrBorder = normal;
    m_clrHotBorder = hot;
}

void ZDUI_Edit::SetAttribute(LPCWSTR name, LPCWSTR value) {
    const CString n(name);
    if (n == L"readonly")
        SetReadOnly(skin::ParseFlag(value));
    else if (n == L"password")
        SetPasswordMode(skin::ParseFlag(value));
    else if (n == L"maxchar")
        SetMaxChar(skin::ParseUnsigned(value));
    else if (n == L"nativebkcolor")
        m_clrNativeBk = skin::ParseColour(value);
    else if (n == L"bordercolor")
        m_clrBorder = skin::ParseColour(value);
    else if (n == L"hotbordercolor")
        m_clrHotBorder = skin::ParseColour(value);
    else
        ZDUI_Label::SetAttribute(name, value);
}

void ZDUI_Edit::UpdateSkinInfo(LPCWSTR name, LPCWSTR value) {
    const CString n(name);
    if (n == L"nativebkcolor")
        m_clrNativeBk = skin::ParseColour(value);
    else if (n == L"bordercolor")
        m_clrBorder = skin::ParseColour(value);
    else if (n == L"hotbordercolor")
        m_clrHotBorder = skin::ParseColour(value);
    else
        ZDUI_Label::UpdateSkinInfo(name, value);
}

void ZDUI_Edit::PaintStatusImage(CDC* pDC) {
    if (!m_bVisible) return;
    const CRect p = GetPos();
    // The border is what the inner fill leaves uncovered. Hot, the whole rectangle is filled and a
    // ring two pixels wide remains. Otherwise the fill starts one pixel in, so the ring is one
    // pixel wide and the outermost pixels keep what was under them.
    if (m_nState != 0) {
        pDC->FillSolidRect(&p, m_clrHotBorder);
    } else {
        CRect border(p);
        border.DeflateRect(1, 1);
        pDC->FillSolidRect(&border, m_clrBorder);
    }
    CRect inner(p);
    inner.DeflateRect(2, 2);
    pDC->FillSolidRect(&inner, m_clrBk);
}

void ZDUI_Edit::PaintText(CDC* pDC) {
    CRect r = GetPos();
    r.DeflateRect(4, 3);
    // Password mode draws one mask character per character of text: "abc" appears as "***", while
    // m_strText keeps the real text.
    DrawCaption(pDC, r, m_clrText, m_bPasswordMode ? CString(m_cPasswordChar, m_strText.GetLength()) : m_strText);
}

bool ZDUI_Edit::OnMouseMove(const CPoint& point) { return ZDUI_Label::OnMouseMove(point); }
bool ZDUI_Edit::OnLButtonUp(const CPoint& point) { return ZDUI_Label::OnLButtonUp(point); }

bool ZDUI_Edit::OnMouseCursor(const CPoint& point) {
    if (!m_bVisible || !m_bEnabled) return false;
    const bool inside = GetPos().PtInRect(point) != FALSE;
    if (inside) ::SetCursor(::LoadCursorW(nullptr, IDC_IBEAM));
    return inside;
}

void ZDUI_Edit::OnClick() {}

CRect ZDUI_Edit::EditingBand() const {
    CRect r = GetPos();
    r.DeflateRect(4, 3);
    LOGFONTW lf = {};
    ::GetObjectW(ZDST_Helper::GetDefaultFont().GetSafeHandle(), sizeof(lf), &lf);
    // Centres a strip of font height in the box. With a box 18 high and a font height of 12, top
    // moves down by 3 and bottom lies 12 below it.
    if (lf.lfHeight < r.Height()) {
        r.top += (r.Height() - lf.lfHeight) / 2;
        r.bottom = r.top + lf.lfHeight;
    }
    return r;
}

bool ZDUI_Edit::OnLButtonDown(const CPoint& point) {
    if (!m_bVisible || !m_bEnabled || !GetPos().PtInRect(point)) return false;
    m_nState = 1;
    UpdateControl();
    OpenNativeEdit();
    return true;
}

bool ZDUI_Edit::OpenNativeEdit() {
    if (m_pEditWnd == nullptr) {
        m_pEditWnd = new ZDUI_EditWnd;
        if (!m_pEditWnd->Open(this)) {
            // If Create failed early, MFC has already called PostNcDestroy, which deleted the
            // object and cleared m_pEditWnd, so this deletes a null pointer. Without a parent
            // window the object still exists and is freed here. A local copy of the pointer would
            // break the first case.
            delete m_pEditWnd;
            m_pEditWnd = nullptr;
            return false;
        }
    } else {
        m_pEditWnd->KeepOpen();
    }
    const int length = m_pEditWnd->GetWindowTextLength();
    // Selects the whole text, so typing replaces it. For an empty text the end of 1 is cut back to
    // the text's length.
    m_pEditWnd->SendMessage(EM_SETSEL, 0, length == 0 ? 1 : length);
    m_pEditWnd->SendMessage(EM_SCROLLCARET);
    return true;
}

// --- the native edit ---------------------------------------------------------------

BEGIN_MESSAGE_MAP(ZDUI_EditWnd, CEdit)
    ON_WM_KILLFOCUS()
    ON_WM_CLOSE()
    ON_WM_KEYDOWN()
    ON_CONTROL_REFLECT(EN_CHANGE, OnEditChange)
    ON_WM_CTLCOLOR_REFLECT()
END_MESSAGE_MAP()

ZDUI_EditWnd::ZDUI_EditWnd()
    : m_hBrush(nullptr), m_pOwner(nullptr), m_bActive(false), m_bClosePosted(false), m_bCloseCancelled(false) {}

ZDUI_EditWnd::~ZDUI_EditWnd() {
    if (m_hBrush != nullptr) ::DeleteObject(m_hBrush);
}

bool ZDUI_EditWnd::Open(ZDUI_Edit* pOwner) {
    m_pOwner = pOwner;
    ZDUI_Manager* pManager = pOwner->GetManager();
    CWnd* pParent = pManager != nullptr ? pManager->GetOwnerWnd() : nullptr;
    // GetSafeHwnd accepts a null CWnd pointer, so this test covers a control without a manager as
    // well as a parent without a window.
    if (pParent->GetSafeHwnd() == nullptr) return false;
    DWORD style = WS_CHILD | ES_AUTOHSCROLL;
    if (pOwner->m_bPasswordMode) style |= ES_PASSWORD;
    if (!Create(style, pOwner->EditingBand(), pParent, kNativeEditId)) return false;
    SendMessage(WM_SETFONT, (WPARAM)ZDST_Helper::GetDefaultFont().GetSafeHandle());
    SendMessage(EM_LIMITTEXT, pOwner->m_nMaxChar);
    if (pOwner->m_bPasswordMode) SendMessage(EM_SETPASSWORDCHAR, pOwner->m_cPasswordChar);
    SetWindowText(pOwner->m_strText);
    SendMessage(EM_SETMODIFY, FALSE);
    SendMessage(EM_SETMARGINS, EC_LEFTMARGIN | EC_RIGHTMARGIN, 0);
    EnableWindow(pOwner->IsEnabled());
    SendMessage(EM_SETREADONLY, pOwner->m_bReadOnly);
    ShowWindow(SW_SHOWNOACTIVATE);
    SetFocus();
    // Set last, because SetWindowText above raises EN_CHANGE and OnEditChange ignores changes
    // until this is set.
    m_bActive = true;
    return true;
}

void ZDUI_EditWnd::Detach() {
    m_pOwner = nullptr;
    m_bActive = false;
}

void ZDUI_EditWnd::OnKillFocus(CWnd*) {
    Default();
    // The close is posted, not done here, so a press on the control itself can still call it off
    // through KeepOpen before WM_CLOSE arrives.
    m_bClosePosted = true;
    PostMessage(WM_CLOSE);
}

// A press on the control's border reaches the host first, which takes the focus
// (this window posts its close) before the control opens this window again.
void ZDUI_EditWnd::KeepOpen() {
    // A close is cancelled only if one is under way. Setting the flag without it would make
    // OnClose swallow the next real close and leave the window open after it lost the focus.
    if (m_bClosePosted) m_bCloseCancelled = true;
    SetFocus();
}

void ZDUI_EditWnd::OnClose() {
    const bool cancelled = m_bCloseCancelled;
    m_bClosePosted = m_bCloseCancelled = false;
    // Default destroys the window and PostNcDestroy then deletes this object, so the flags are
    // read and reset before it and nothing is touched after.
    if (!cancelled) Default();
}

void ZDUI_EditWnd::OnKeyDown(UINT, UINT, UINT) { Default(); }

void ZDUI_EditWnd::OnEditChange() {
    if (!m_bActive || m_pOwner == nullptr) return;
    const int length = GetWindowTextLength();
    CString text;
    ::GetWindowTextW(m_hWnd, text.GetBuffer(length + 1), length + 1);
    text.ReleaseBuffer();
    // No redraw: this window covers the control while it is open.
    m_pOwner->m_strText = text;
}

HBRUSH ZDUI_EditWnd::CtlColor(CDC* pDC, UINT) {
    // White stands for no colour of its own; returning null leaves the colours to the normal
    // handling.
    if (m_pOwner == nullptr || m_pOwner->m_clrNativeBk == 0xFFFFFF) return nullptr;
    pDC->SetBkMode(TRANSPARENT);
    pDC->SetTextColor(m_pOwner->GetTextColor());
    if (m_hBrush == nullptr) m_hBrush = ::CreateSolidBrush(m_pOwner->m_clrNativeBk);
    return m_hBrush;
}

void ZDUI_EditWnd::PostNcDestroy() {
    CEdit::PostNcDestroy();
    if (m_hBrush != nullptr) {
        ::DeleteObject(m_hBrush);
        m_hBrush = nullptr;
    }
    // The owner's pointer is cleared before the object goes, so the next press opens a new window.
    // Because of the delete, the object must come from new.
    if (m_pOwner != nullptr) m_pOwner->m_pEditWnd = nullptr;
    delete this;
}
