// CMyEditWnd: layout, caret, selection and painting of the number field.
#include "controls/MyEditWnd.h"

#include <algorithm>

#include "skin/ScopedDC.h"

// Implements a single-line text field that measures, scrolls and paints its own text. Caret and
// selection are character indices into m_strText; XOfIndex and IndexAtX convert them to and from
// pixels, both counting from m_nFirstVisible at the left text edge. Whoever changes the first
// visible character must therefore place the caret again afterwards. ReadMetrics supplies the text
// height and visible count on creation and on each resize. A press sets the caret and anchors a
// selection, moves extend it, and painting lays it as a tint over the text.
IMPLEMENT_DYNAMIC(CMyEditWnd, CWnd)

BEGIN_MESSAGE_MAP(CMyEditWnd, CWnd)
    ON_WM_PAINT()
    ON_WM_SIZE()
    ON_WM_CREATE()
    ON_WM_SETFOCUS()
    ON_WM_KILLFOCUS()
    ON_WM_LBUTTONDOWN()
    ON_WM_LBUTTONUP()
    ON_WM_MOUSEMOVE()
    ON_WM_CHAR()
    ON_WM_GETDLGCODE()
END_MESSAGE_MAP()

namespace {
const int kTextLeft = 5;
}

CMyEditWnd::CMyEditWnd() {
    m_font.CreateFont(18, 0, 0, 0, 0, FALSE, FALSE, FALSE, 0, OUT_TT_PRECIS, CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY,
                      VARIABLE_PITCH | FF_SWISS, L"微软雅黑");
}

CMyEditWnd::~CMyEditWnd() {
    DestroyWindow();
    m_font.DeleteObject();
}

BOOL CMyEditWnd::Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID) {
    const LPCTSTR cls = AfxRegisterWndClass(CS_DBLCLKS, ::LoadCursor(nullptr, IDC_IBEAM), nullptr);
    return CWnd::Create(cls, L"", dwStyle, rect, pParentWnd, nID);
}

BOOL CMyEditWnd::PreCreateWindow(CREATESTRUCT& cs) {
    cs.style |= WS_TABSTOP;
    return CWnd::PreCreateWindow(cs);
}

BOOL CMyEditWnd::PreTranslateMessage(MSG* pMsg) {
    return CWnd::PreTranslateMessage(pMsg);
}

UINT CMyEditWnd::OnGetDlgCode() {
    // Asks a dialog to leave character input to this field instead of treating it as shortcut
    // keys.
    return CWnd::OnGetDlgCode() | DLGC_WANTCHARS;
}

int CMyEditWnd::OnCreate(LPCREATESTRUCT lpcs) {
    if (CWnd::OnCreate(lpcs) == -1) return -1;
    ReadMetrics(lpcs->cx, lpcs->cy);
    return 0;
}

void CMyEditWnd::OnSize(UINT nType, int cx, int cy) {
    CWnd::OnSize(nType, cx, cy);
    ReadMetrics(cx, cy);
}

void CMyEditWnd::ReadMetrics(int cx, int cy) {
    m_rcClient.SetRect(0, 0, cx, cy);
    CClientDC dc(this);
    CFont* old = dc.SelectObject(&m_font);
    dc.GetTextMetrics(&m_tm);
    dc.SelectObject(old);
    // Centres the line: a height of 30 and a text height of 18 put it at 6.
    m_nTextY = m_nCaretY = (cy - m_tm.tmHeight) / 2;
    // An estimate from the average character width: with cx 105 and an average of 8, (105 - 5) / 8
    // = 12 characters.
    m_nVisibleCount = m_tm.tmAveCharWidth > 0 ? (cx - kTextLeft) / m_tm.tmAveCharWidth : 0;
}

int CMyEditWnd::XOfIndex(int i) {
    // Characters scrolled off to the left have no position of their own, so their indices map to
    // the left text edge.
    if (i <= m_nFirstVisible) return kTextLeft;
    if (i > m_strText.GetLength()) i = m_strText.GetLength();
    CClientDC dc(this);
    CFont* old = dc.SelectObject(&m_font);
    SIZE size = {};
    ::GetTextExtentPoint32W(dc.m_hDC, m_strText.GetString() + m_nFirstVisible, i - m_nFirstVisible, &size);
    dc.SelectObject(old);
    return kTextLeft + size.cx;
}

// Finds the character boundary nearest to x. For a character from 5 to 14, x = 9 gives its own
// index (4 < 5) and x = 10 the next one. A point left of the text gives the first visible index,
// one past the end the text length.
int CMyEditWnd::IndexAtX(int x) {
    CClientDC dc(this);
    CFont* old = dc.SelectObject(&m_font);
    int edge = kTextLeft;
    int found = m_strText.GetLength();
    for (int i = m_nFirstVisible; i < m_strText.GetLength(); ++i) {
        SIZE size = {};
        ::GetTextExtentPoint32W(dc.m_hDC, m_strText.GetString() + i, 1, &size);
        if (edge + size.cx > x) {
            found = (x - edge < edge + size.cx - x) ? i : i + 1;
            break;
        }
        edge += size.cx;
    }
    dc.SelectObject(old);
    return found;
}

void CMyEditWnd::MoveCaret() {
    m_nCaretX = XOfIndex(m_nCaretIndex);
    CWnd::SetCaretPos(CPoint(m_nCaretX, m_nCaretY));
}

// Scrolls only towards the end: with the caret at 20 and 12 visible characters, the first visible
// becomes 8. SetText handles text that has become shorter than the scrolled part.
void CMyEditWnd::ScrollToCaret() {
    while (m_nCaretIndex - m_nFirstVisible > m_nVisibleCount) ++m_nFirstVisible;
}

void CMyEditWnd::OnSetFocus(CWnd* pOldWnd) {
    CWnd::OnSetFocus(pOldWnd);
    // The system caret is shared by the thread's windows, so it is created on gaining focus and
    // destroyed on losing it. Its height comes from the metrics read earlier.
    CreateSolidCaret(0, m_tm.tmHeight);
    MoveCaret();
    ShowCaret();
}

void CMyEditWnd::OnKillFocus(CWnd* pNewWnd) {
    CWnd::OnKillFocus(pNewWnd);
    HideCaret();
    ::DestroyCaret();
}

void CMyEditWnd::ClearSelection() {
    m_strSelText.Empty();
    m_nSelStart = m_nSelEnd = 0;
}

void CMyEditWnd::OnLButtonDown(UINT nFlags, CPoint point) {
    SetFocus();
    SetCapture();
    ::SetCursor(::LoadCursor(nullptr, IDC_IBEAM));
    m_nCaretIndex = IndexAtX(point.x);
    if (m_nCaretIndex > m_strText.GetLength()) m_nCaretIndex = m_strText.GetLength();
    MoveCaret();
    // The anchor is kept in pixels; OnMouseMove converts it to an index again on each move.
    m_ptDown = point;
    m_bSelecting = true;
    ClearSelection();
    Invalidate(FALSE);
    CWnd::OnLButtonDown(nFlags, point);
}

void CMyEditWnd::OnMouseMove(UINT nFlags, CPoint point) {
    if (m_rcClient.PtInRect(point)) ::SetCursor(::LoadCursor(nullptr, IDC_IBEAM));
    if (m_bSelecting) {
        const int length = m_strText.GetLength();
        auto clamp = [length](int i) { return i < 0 ? 0 : (i > length ? length : i); };
        // Taking the smaller and larger x keeps the start at or before the end when dragging to
        // the left, while the caret follows the pointer itself.
        m_nSelStart = clamp(IndexAtX(std::min<int>(m_ptDown.x, point.x)));
        m_nSelEnd = clamp(IndexAtX(std::max<int>(m_ptDown.x, point.x)));
        if (m_nSelEnd > m_nSelStart) m_strSelText = m_strText.Mid(m_nSelStart, m_nSelEnd - m_nSelStart);
        m_nCaretIndex = clamp(IndexAtX(point.x));
        Invalidate(FALSE);
        MoveCaret();
    }
    CWnd::OnMouseMove(nFlags, point);
}

void CMyEditWnd::OnLButtonUp(UINT nFlags, CPoint point) {
    m_bSelecting = false;
    ::ReleaseCapture();
    CWnd::OnLButtonUp(nFlags, point);
}

// Replaces the text, puts the caret at its end and takes the focus. Scrolling must come before
// MoveCaret, which measures from the first visible character. With bNotify false the parent is not
// told.
void CMyEditWnd::SetText(const CString& text, bool bNotify) {
    m_strText = text;
    m_nCaretIndex = m_strText.GetLength();
    if (m_nFirstVisible > m_nCaretIndex) m_nFirstVisible = 0;
    ScrollToCaret();
    Invalidate(FALSE);
    MoveCaret();
    SetFocus();
    ClearSelection();
    if (bNotify) Notify();
}

void CMyEditWnd::Notify() {
    CWnd* parent = GetParent();
    if (parent != nullptr) parent->SendMessage(WM_EDIT_TEXT_CHANGED, GetDlgCtrlID(), 0);
}

void CMyEditWnd::OnPaint() {
    CPaintDC paint(this);
    CBufferDC dc(paint.m_hDC, m_rcClient);
    // This colour stays visible in the corners, since the fill after it is clipped to the rounded
    // region.
    dc.FillSolidRect(m_rcClient, RGB(29, 29, 29));
    CRgn round;
    // A region leaves out its right and bottom edges, hence the added 1.
    round.CreateRoundRectRgn(m_rcClient.left, m_rcClient.top, m_rcClient.right + 1, m_rcClient.bottom + 1, 5, 5);
    dc.SelectClipRgn(&round);
    dc.FillSolidRect(m_rcClient, m_clrField);
    CPen pen(PS_SOLID, m_nBorderWidth, m_clrBorder);
    CPen* oldPen = dc.SelectObject(&pen);
    HGDIOBJ oldBrush = ::SelectObject(dc.m_hDC, ::GetStockObject(NULL_BRUSH));
    dc.RoundRect(m_rcClient, CPoint(5, 5));
    ::SelectObject(dc.m_hDC, oldBrush);
    dc.SelectObject(oldPen);

    CFont* oldFont = dc.SelectObject(&m_font);
    dc.SetBkMode(TRANSPARENT);
    dc.SetTextColor(m_clrText);
    // Keeps the start within the text, so Mid yields an empty string at worst.
    const int first = std::min<int>(m_nFirstVisible, m_strText.GetLength());
    dc.TextOut(m_nTextX, m_nTextY, m_strText.Mid(first));
    dc.SelectObject(oldFont);
    ::SelectClipRgn(dc.m_hDC, nullptr);

    if (HasSelection()) {
        // A selection that begins left of the view is tinted from the first visible character on.
        const int left = XOfIndex(std::max<int>(m_nSelStart, m_nFirstVisible));
        const int right = XOfIndex(m_nSelEnd);
        CDC tint;
        tint.CreateCompatibleDC(&dc);
        CBitmap pixel;
        pixel.CreateCompatibleBitmap(&dc, 1, 1);
        CBitmap* oldPixel = tint.SelectObject(&pixel);
        tint.SetPixel(0, 0, m_clrSelection);
        // One coloured pixel is stretched over the selection at an alpha of 100 out of 255, about
        // 39 percent, so the text beneath stays readable.
        BLENDFUNCTION blend = {AC_SRC_OVER, 0, 100, 0};
        ::AlphaBlend(dc.m_hDC, left, m_nTextY, right - left, m_tm.tmHeight, tint.m_hDC, 0, 0, 1, 1, blend);
        tint.SelectObject(oldPixel);
    }
}
