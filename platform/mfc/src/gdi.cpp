// Graphic objects and device contexts: attachment, handle maps and the few
// members that need more than one call.
#include "afx_internal.h"

using namespace qelmfc;

// Binds GDI handles and device contexts to C++ objects and releases them in the way that each kind
// requires. Attach registers a handle with its object and Detach gives it up; FromHandle finds the
// registered object or supplies a temporary wrapper kept per thread. A plain CDC deletes its
// handle when destroyed, so the paint, client and window classes detach theirs in their own
// destructors, before the base destructor runs.
IMPLEMENT_DYNAMIC(CGdiObject, CObject)
IMPLEMENT_DYNAMIC(CPen, CGdiObject)
IMPLEMENT_DYNAMIC(CBrush, CGdiObject)
IMPLEMENT_DYNAMIC(CFont, CGdiObject)
IMPLEMENT_DYNAMIC(CBitmap, CGdiObject)
IMPLEMENT_DYNAMIC(CRgn, CGdiObject)
IMPLEMENT_DYNAMIC(CDC, CObject)
IMPLEMENT_DYNAMIC(CPaintDC, CDC)
IMPLEMENT_DYNAMIC(CClientDC, CDC)
IMPLEMENT_DYNAMIC(CWindowDC, CDC)

// --- CGdiObject --------------------------------------------------------------------

CGdiObject::~CGdiObject() {
    DeleteObject();
}

HGDIOBJ CGdiObject::GetSafeHandle() const {
    return this == nullptr ? nullptr : m_hObject;
}

CGdiObject* PASCAL CGdiObject::FromHandle(HGDIOBJ hObject) {
    return PermanentOrTemporary(hObject, GetThreadState()->tempGdi, [](HGDIOBJ h) {
        CGdiObject* p = new CGdiObject();
        p->m_hObject = h;
        return p;
    });
}

void PASCAL CGdiObject::DeleteTempMap() {
    // Temporary wrappers do not own their handles. Clearing the member first keeps the destructor
    // from deleting a GDI object that is still in use elsewhere.
    DeleteTemporaries(GetThreadState()->tempGdi, [](CGdiObject* p) { p->m_hObject = nullptr; });
}

BOOL CGdiObject::Attach(HGDIOBJ hObject) {
    if (hObject == nullptr || m_hObject != nullptr) return FALSE;
    m_hObject = hObject;
    // Stock objects are shared by everyone: several objects may attach to one,
    // and the map keeps the first.
    HandleMap<HGDIOBJ, CGdiObject>().Add(hObject, this);
    return TRUE;
}

HGDIOBJ CGdiObject::Detach() {
    return DetachHandle(this, m_hObject);
}

BOOL CGdiObject::DeleteObject() {
    if (m_hObject == nullptr) return FALSE;
    // Detaching first takes the handle out of the object before GDI deletes it, after which
    // Windows may reuse its value.
    return ::DeleteObject(Detach());
}

BOOL CBrush::CreatePatternBrush(CBitmap* pBitmap) {
    return Attach(::CreatePatternBrush((HBITMAP)pBitmap->GetSafeHandle()));
}

BOOL CFont::CreatePointFont(int nPointSize, LPCTSTR lpszFaceName, CDC* pDC) {
    LOGFONT lf = {};
    lf.lfCharSet = DEFAULT_CHARSET;
    // The height is in tenths of a point, so 12 points is passed as 120; CreatePointFontIndirect
    // converts it.
    lf.lfHeight = nPointSize;
    lstrcpyn(lf.lfFaceName, lpszFaceName, LF_FACESIZE);
    return CreatePointFontIndirect(&lf, pDC);
}

BOOL CFont::CreatePointFontIndirect(const LOGFONT* lpLogFont, CDC* pDC) {
    // lfHeight holds tenths of a point: convert to logical units of the DC.
    HDC hDC = pDC ? pDC->m_hAttribDC : ::GetDC(nullptr);
    LOGFONT lf = *lpLogFont;
    // 720 is 72 points to the inch times ten. At 96 dots per inch, a height of 100 (10 points)
    // gives 96 * 100 / 720, rounded to 13 pixels.
    POINT pt = {0, ::MulDiv(::GetDeviceCaps(hDC, LOGPIXELSY), lf.lfHeight, 720)};
    ::DPtoLP(hDC, &pt, 1);
    POINT origin = {0, 0};
    ::DPtoLP(hDC, &origin, 1);
    // Subtracting the mapped origin removes any viewport or window offset and leaves a pure
    // length. The negative sign asks for character height rather than cell height.
    lf.lfHeight = -abs((int)(pt.y - origin.y));
    if (pDC == nullptr) ::ReleaseDC(nullptr, hDC);
    return CreateFontIndirect(&lf);
}

BOOL CBitmap::LoadBitmap(LPCTSTR lpszResourceName) {
    HINSTANCE hInst = AfxFindResourceHandle(lpszResourceName, RT_BITMAP);
    return Attach(::LoadBitmap(hInst, lpszResourceName));
}

BOOL CBitmap::CreateCompatibleBitmap(CDC* pDC, int nWidth, int nHeight) {
    return Attach(::CreateCompatibleBitmap(pDC->GetSafeHdc(), nWidth, nHeight));
}

// --- CDC ------------------------------------------------------------------------------

CDC::~CDC() {
    if (m_hDC != nullptr) DeleteDC();
}

HDC CDC::GetSafeHdc() const {
    return this == nullptr ? nullptr : m_hDC;
}

CWnd* CDC::GetWindow() const {
    return CWnd::FromHandle(::WindowFromDC(m_hDC));
}

CDC* PASCAL CDC::FromHandle(HDC hDC) {
    return PermanentOrTemporary(hDC, GetThreadState()->tempDCs, [](HDC h) {
        CDC* p = new CDC();
        p->m_hDC = p->m_hAttribDC = h;
        return p;
    });
}

CBrush* PASCAL CDC::GetHalftoneBrush() {
    // Built on the first call and then shared by all callers, who must not delete it.
    static CBrush* halftone = [] {
        WORD rows[8];
        // Alternating rows of 0x5555 and 0xAAAA shift the set bits by one pixel, which makes a
        // checkerboard.
        for (int y = 0; y < 8; ++y) rows[y] = (y % 2 == 0) ? 0x5555 : 0xAAAA;
        HBITMAP pattern = ::CreateBitmap(8, 8, 1, 1, rows);
        CBrush* brush = new CBrush();
        brush->Attach(::CreatePatternBrush(pattern));
        // The brush keeps its own copy of the pattern.
        ::DeleteObject(pattern);
        return brush;
    }();
    return halftone;
}

void PASCAL CDC::DeleteTempMap() {
    // Both handles are cleared so that deleting a wrapper does not delete a DC it merely refers
    // to.
    DeleteTemporaries(GetThreadState()->tempDCs, [](CDC* p) { p->m_hDC = p->m_hAttribDC = nullptr; });
}

BOOL CDC::Attach(HDC hDC) {
    if (!AttachHandle(this, m_hDC, hDC)) return FALSE;
    // The attribute DC follows the output DC, but only once the attachment has succeeded.
    m_hAttribDC = hDC;
    return TRUE;
}

HDC CDC::Detach() {
    m_hAttribDC = nullptr;
    return DetachHandle(this, m_hDC);
}

BOOL CDC::DeleteDC() {
    if (m_hDC == nullptr) return FALSE;
    return ::DeleteDC(Detach());
}

CPaintDC::CPaintDC(CWnd* pWnd) : m_hWnd(pWnd->m_hWnd) {
    Attach(::BeginPaint(m_hWnd, &m_ps));
}

CPaintDC::~CPaintDC() {
    ::EndPaint(m_hWnd, &m_ps);
    // A DC from BeginPaint ends with EndPaint; detaching it keeps the base destructor from calling
    // DeleteDC on it.
    Detach();
}

CClientDC::CClientDC(CWnd* pWnd) : m_hWnd(pWnd->GetSafeHwnd()) {
    // A null window gives the DC of the whole screen, and the stored handle is needed again for
    // ReleaseDC.
    Attach(::GetDC(m_hWnd));
}

CClientDC::~CClientDC() {
    ::ReleaseDC(m_hWnd, Detach());
}

CWindowDC::CWindowDC(CWnd* pWnd) : m_hWnd(pWnd->GetSafeHwnd()) {
    // Unlike GetDC, this covers the whole window, including its caption and borders.
    Attach(::GetWindowDC(m_hWnd));
}

CWindowDC::~CWindowDC() {
    ::ReleaseDC(m_hWnd, Detach());
}
