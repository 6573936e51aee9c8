/*
 * Ties GDI state to object lifetime. The buffer classes draw into an off-screen bitmap and copy it
 * to the target DC in their destructors; the selector classes put a bitmap, font, pen, brush or
 * text colour into a DC and restore the former one at the end. A target DC must therefore outlive
 * the object that wraps it. The two rectangle classes at the end read a window's bounds on
 * construction.
 */
#include "skin/ScopedDC.h"

// --- CBufferDC ----------------------------------------------------------------------

CBufferDC::CBufferDC(CPaintDC& dc) : m_hTarget(dc.m_hDC), m_rcArea(dc.m_ps.rcPaint), m_hOldBitmap(nullptr) {
    Build(m_hTarget, m_rcArea, 1);
    if (m_hDC != nullptr) {
        CRgn clip;
        clip.CreateRectRgnIndirect(&m_rcArea);
        // Drawing outside the update rectangle is dropped. GDI copies the region, so the local one
        // may go out of scope.
        SelectClipRgn(&clip);
    }
}

CBufferDC::CBufferDC(HDC hTarget, const CRect& area, int) : CBufferDC(hTarget, area) {}

CBufferDC::CBufferDC(HDC hTarget, const CRect& area) : m_hTarget(hTarget), m_rcArea(area), m_hOldBitmap(nullptr) {
    Build(hTarget, area, 0);
}

void CBufferDC::Build(HDC hTarget, const CRect& area, int minimumSide) {
    if (!Attach(::CreateCompatibleDC(hTarget))) return;
    // The bitmap starts at (0, 0): drawing code uses the target's coordinates.
    int cx = area.right, cy = area.bottom;
    // The CPaintDC constructor passes 1, so an empty update rectangle still asks for a real
    // bitmap; for a zero side GDI returns a 1 by 1 monochrome one.
    if (cx < minimumSide) cx = minimumSide;
    if (cy < minimumSide) cy = minimumSide;
    // Sized to the area's right and bottom edges, not its width and height: an area from (100, 50)
    // to (300, 200) takes a 300 by 200 bitmap, of which 200 by 150 is copied back.
    m_bitmap.Attach(::CreateCompatibleBitmap(hTarget, cx, cy));
    m_hOldBitmap = ::SelectObject(m_hDC, m_bitmap.GetSafeHandle());
}

CBufferDC::~CBufferDC() {
    if (m_hDC == nullptr) return;
    // The target is null after Discard, which skips the copy but still frees everything.
    if (m_hTarget != nullptr)
        ::BitBlt(m_hTarget, m_rcArea.left, m_rcArea.top, m_rcArea.Width(), m_rcArea.Height(), m_hDC, m_rcArea.left,
                 m_rcArea.top, SRCCOPY);
    // The old bitmap goes back first, because GDI does not delete a bitmap that is still selected
    // into a DC.
    if (m_hOldBitmap != nullptr) ::SelectObject(m_hDC, m_hOldBitmap);
    m_bitmap.DeleteObject();
    DeleteDC();
}

// Drops the drawing: the destructor no longer copies, and from here on TakeSnapshot does nothing
// and GetDestDC returns null.
void CBufferDC::Discard() {
    m_hTarget = nullptr;
}

CDC* CBufferDC::GetDestDC() {
    // FromHandle may give a temporary MFC object, so use the pointer at once and don't store it.
    return CDC::FromHandle(m_hTarget);
}

// Fills the buffer with what the target shows now, at the same coordinates, so that drawing can go
// on top of it.
void CBufferDC::TakeSnapshot() {
    if (m_hDC == nullptr || m_hTarget == nullptr) return;
    ::BitBlt(m_hDC, m_rcArea.left, m_rcArea.top, m_rcArea.Width(), m_rcArea.Height(), m_hTarget, m_rcArea.left,
             m_rcArea.top, SRCCOPY);
}

// --- CBufferDCEx --------------------------------------------------------------------

CBufferDCEx::CBufferDCEx(HDC hTarget, CRect area)
    : m_hTarget(hTarget), m_hBitmap(nullptr), m_rcArea(area), m_hOldBitmap(nullptr) {
    if (!Attach(::CreateCompatibleDC(hTarget))) return;
    // Only as large as the area. The viewport shift below lets callers keep target coordinates:
    // with area.left at 100, x = 100 lands in bitmap column 0. The destructor resets the origin so
    // that its copy can start at (0, 0).
    m_hBitmap = ::CreateCompatibleBitmap(hTarget, area.Width(), area.Height());
    m_hOldBitmap = ::SelectObject(m_hDC, m_hBitmap);
    ::SetViewportOrgEx(m_hDC, -area.left, -area.top, nullptr);
}

CBufferDCEx::~CBufferDCEx() {
    if (m_hDC == nullptr) return;
    ::SetViewportOrgEx(m_hDC, 0, 0, nullptr);
    ::BitBlt(m_hTarget, m_rcArea.left, m_rcArea.top, m_rcArea.Width(), m_rcArea.Height(), m_hDC, 0, 0, SRCCOPY);
    if (m_hOldBitmap != nullptr) ::SelectObject(m_hDC, m_hOldBitmap);
    if (m_hBitmap != nullptr) ::DeleteObject(m_hBitmap);
    DeleteDC();
}

// --- CCompatibleDC ------------------------------------------------------------------

CCompatibleDC::CCompatibleDC(CDC* pDC, CBitmap* pBitmap) : CCompatibleDC(pDC, (HBITMAP)pBitmap->GetSafeHandle()) {}

// The bitmap stays the caller's; it is only selected here, and GDI allows a bitmap in one DC at a
// time. A null bitmap leaves the DC with its default one.
CCompatibleDC::CCompatibleDC(CDC* pDC, HBITMAP hBitmap) : m_hOldObject(nullptr) {
    Attach(::CreateCompatibleDC(pDC->GetSafeHdc()));
    if (m_hDC != nullptr && hBitmap != nullptr) m_hOldObject = ::SelectObject(m_hDC, hBitmap);
}

CCompatibleDC::~CCompatibleDC() {
    if (m_hDC == nullptr) return;
    if (m_hOldObject != nullptr) ::SelectObject(m_hDC, m_hOldObject);
    DeleteDC();
}

// --- CBitmapDC ----------------------------------------------------------------------

CBitmapDC::CBitmapDC(CDC* pDC, CBitmap* pBitmap) : CBitmapDC(pDC, (HBITMAP)pBitmap->GetSafeHandle()) {}

// Uses the caller's DC and neither creates nor deletes one. Bitmaps can be selected only into
// memory DCs, so pDC has to be one.
CBitmapDC::CBitmapDC(CDC* pDC, HBITMAP hBitmap) : m_hDC(pDC->GetSafeHdc()), m_hOldObject(nullptr) {
    if (m_hDC != nullptr && hBitmap != nullptr) m_hOldObject = ::SelectObject(m_hDC, hBitmap);
}

CBitmapDC::~CBitmapDC() {
    if (m_hOldObject != nullptr) ::SelectObject(m_hDC, m_hOldObject);
}

void CBitmapDC::SetBitmap(CBitmap* pBitmap) {
    if (m_hDC == nullptr) return;
    if (m_hOldObject != nullptr) ::SelectObject(m_hDC, m_hOldObject);
    HGDIOBJ old = ::SelectObject(m_hDC, pBitmap->GetSafeHandle());
    // Needed when the constructor got no bitmap; otherwise the original was put back just above
    // and is already remembered.
    if (m_hOldObject == nullptr) m_hOldObject = old;
}

// --- CFontDC ------------------------------------------------------------------------

CFontDC::CFontDC(CDC* pDC, CFont* pFont) : m_pDC(pDC), m_hOldFont(nullptr), m_clrOldText(0xFFFFFFFF) {
    if (pDC != nullptr && pFont != nullptr) SetFont(pFont);
}

CFontDC::CFontDC(CDC* pDC, CFont* pFont, COLORREF color) : CFontDC(pDC, pFont) {
    SetColor(color);
}

CFontDC::~CFontDC() {
    ReleaseFont();
    ReleaseColor();
}

void CFontDC::SetFont(CFont* pFont) {
    if (m_pDC->GetSafeHdc() == nullptr || pFont->GetSafeHandle() == nullptr) return;
    HGDIOBJ old = ::SelectObject(m_pDC->m_hDC, pFont->GetSafeHandle());
    // Only the first replaced font is kept. Setting A and then B over S remembers S, so
    // ReleaseFont returns to S and not to A.
    if (m_hOldFont == nullptr) m_hOldFont = old;
}

void CFontDC::SetColor(COLORREF color) {
    // 0xFFFFFFFF serves twice: as an argument it means leave the colour alone, and in m_clrOldText
    // it means nothing is saved.
    if (m_pDC->GetSafeHdc() == nullptr || color == 0xFFFFFFFF) return;
    COLORREF old = ::SetTextColor(m_pDC->m_hDC, color);
    if (m_clrOldText == 0xFFFFFFFF) m_clrOldText = old;
}

void CFontDC::SetFontColor(CFont* pFont, COLORREF color) {
    SetFont(pFont);
    SetColor(color);
}

void CFontDC::ReleaseFont() {
    if (m_hOldFont == nullptr) return;
    ::SelectObject(m_pDC->m_hDC, m_hOldFont);
    // Makes a second release harmless and lets a later SetFont save the current font afresh.
    m_hOldFont = nullptr;
}

void CFontDC::ReleaseColor() {
    if (m_clrOldText == 0xFFFFFFFF) return;
    ::SetTextColor(m_pDC->m_hDC, m_clrOldText);
    m_clrOldText = 0xFFFFFFFF;
}

// --- CPenDC and CBrushDC ------------------------------------------------------------

CPenDC::CPenDC(CDC* pDC, CPen* pPen) : m_hDC(pDC->GetSafeHdc()), m_hOldPen(nullptr) {
    if (m_hDC != nullptr && pPen->GetSafeHandle() != nullptr) m_hOldPen = ::SelectObject(m_hDC, pPen->GetSafeHandle());
}

CPenDC::CPenDC(HDC hDC, COLORREF color) : m_hDC(hDC), m_hOldPen(nullptr) {
    Color(color);
}

CPenDC::~CPenDC() {
    // The destructor body runs before m_pen is destroyed, so the pen is out of the DC by the time
    // it is deleted.
    if (m_hOldPen != nullptr) ::SelectObject(m_hDC, m_hOldPen);
}

void CPenDC::Color(COLORREF color) {
    if (m_hDC == nullptr) return;
    // The order matters: a selected pen can't be deleted, so the original goes back before the old
    // pen is dropped. Selecting the new pen then returns the original again, and m_hOldPen stays
    // right over repeated calls.
    if (m_hOldPen != nullptr) ::SelectObject(m_hDC, m_hOldPen);
    m_pen.DeleteObject();
    m_pen.CreatePen(PS_SOLID, 1, color);
    m_hOldPen = ::SelectObject(m_hDC, m_pen.GetSafeHandle());
}

COLORREF CPenDC::Color() const {
    LOGPEN lp = {};
    // Knows only the pen made by Color(COLORREF). After construction from a CPen the result is 0,
    // the same value as black.
    if (m_pen.GetSafeHandle() == nullptr || m_pen.GetLogPen(&lp) == 0) return 0;
    return lp.lopnColor;
}

CBrushDC::CBrushDC(HDC hDC, COLORREF color) : m_hDC(hDC), m_hOldBrush(nullptr) {
    Color(color);
}

CBrushDC::~CBrushDC() {
    if (m_hOldBrush != nullptr) ::SelectObject(m_hDC, m_hOldBrush);
}

void CBrushDC::Color(COLORREF color) {
    if (m_hDC == nullptr) return;
    // Same order as in CPenDC::Color: restore, delete, create, select.
    if (m_hOldBrush != nullptr) ::SelectObject(m_hDC, m_hOldBrush);
    m_brush.DeleteObject();
    m_brush.CreateSolidBrush(color);
    m_hOldBrush = ::SelectObject(m_hDC, m_brush.GetSafeHandle());
}

COLORREF CBrushDC::Color() const {
    LOGBRUSH lb = {};
    if (m_brush.GetSafeHandle() == nullptr || m_brush.GetLogBrush(&lb) == 0) return 0;
    return lb.lbColor;
}

// --- window rectangles --------------------------------------------------------------

CWindowRect::CWindowRect(HWND hWnd) {
    SetRectEmpty();
    // A null or destroyed window leaves the rectangle empty.
    if (::IsWindow(hWnd)) ::GetWindowRect(hWnd, this);
}

CWindowRect::CWindowRect(const CWnd* pWnd) : CWindowRect(pWnd->GetSafeHwnd()) {}

CClientRect::CClientRect(HWND hWnd) {
    SetRectEmpty();
    // In client coordinates, so left and top are 0.
    if (::IsWindow(hWnd)) ::GetClientRect(hWnd, this);
}

CClientRect::CClientRect(const CWnd* pWnd) : CClientRect(pWnd->GetSafeHwnd()) {}
