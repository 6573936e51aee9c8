// GDI wrappers: graphic objects (pens, brushes, fonts, bitmaps, regions) and
// device contexts. Objects own their handles and delete them when destroyed.
#pragma once

#include "afx.h"

// Wraps GDI handles in C++ objects whose short inline methods mostly forward to the Win32 function
// of the same name. A graphic object gets its handle from a Create or Load method through Attach,
// is selected into a CDC for drawing, and must be selected out again before its handle is deleted.
// CDC holds two handles, one for output and one for queries, and derived classes can separate
// them. FromHandle leads back from a raw handle to an object, which may be temporary, so its
// pointers should not be kept between messages.
class CWnd;
class CDC;

// Holds one handle of whatever kind; the derived classes add typed creation and conversion but no
// fields of their own.
class QELMFC_API CGdiObject : public CObject {
    DECLARE_DYNAMIC(CGdiObject)
public:
    CGdiObject() : m_hObject(nullptr) {}
    ~CGdiObject() override;

    // Null until a handle is attached. Many methods pass it on directly and so need a live object,
    // while GetSafeHandle may also be asked through a null pointer.
    HGDIOBJ m_hObject;
    // Both work on a null object pointer (they give a null handle).
    operator HGDIOBJ() const { return GetSafeHandle(); }
    HGDIOBJ GetSafeHandle() const;

    // The object attached to the handle, or a temporary one that lives until the
    // thread's message loop goes idle.
    static CGdiObject* PASCAL FromHandle(HGDIOBJ hObject);
    // After this call, pointers that FromHandle gave out for handles without an attached object
    // must not be used.
    static void PASCAL DeleteTempMap();
    // The inline Create methods below pass a fresh handle straight in here and return this
    // method's result as their own.
    BOOL Attach(HGDIOBJ hObject);
    HGDIOBJ Detach();
    BOOL DeleteObject();
    // Returns the number of bytes stored, or 0 on failure. With a null buffer GDI returns the size
    // needed, which matters for objects of variable size.
    int GetObject(int nCount, LPVOID lpObject) const { return ::GetObject(m_hObject, nCount, lpObject); }
    UINT GetObjectType() const { return (UINT)::GetObjectType(m_hObject); }
    // Stock objects belong to the system, and deleting one does no harm, so they can be attached
    // like handles of our own.
    BOOL CreateStockObject(int nIndex) { return Attach(::GetStockObject(nIndex)); }
    BOOL UnrealizeObject() { return ::UnrealizeObject(m_hObject); }
};

class QELMFC_API CPen : public CGdiObject {
    DECLARE_DYNAMIC(CPen)
public:
    CPen() = default;
    // The constructor drops the BOOL of CreatePen. Where a failure must be noticed, start from a
    // default pen and call CreatePen.
    CPen(int nPenStyle, int nWidth, COLORREF crColor) { CreatePen(nPenStyle, nWidth, crColor); }
    // The cast checks nothing, so a handle of another kind passes unnoticed; the same holds for
    // FromHandle in the sibling classes.
    static CPen* PASCAL FromHandle(HPEN hPen) { return static_cast<CPen*>(CGdiObject::FromHandle(hPen)); }
    // A width of 0 gives a pen one pixel wide under any mapping mode, and the dashed and dotted
    // styles need a width of 1 or less.
    BOOL CreatePen(int nPenStyle, int nWidth, COLORREF crColor) { return Attach(::CreatePen(nPenStyle, nWidth, crColor)); }
    BOOL CreatePenIndirect(LPLOGPEN lpLogPen) { return Attach(::CreatePenIndirect(lpLogPen)); }
    operator HPEN() const { return (HPEN)GetSafeHandle(); }
    int GetLogPen(LOGPEN* pLogPen) const { return ::GetObject(m_hObject, sizeof(LOGPEN), pLogPen); }
};

class CBitmap;

class QELMFC_API CBrush : public CGdiObject {
    DECLARE_DYNAMIC(CBrush)
public:
    CBrush() = default;
    // Explicit, so a colour value passed where a brush is expected does not silently create one.
    // As with CPen, the result of the creation is lost.
    explicit CBrush(COLORREF crColor) { CreateSolidBrush(crColor); }
    CBrush(int nIndex, COLORREF crColor) { CreateHatchBrush(nIndex, crColor); }
    static CBrush* PASCAL FromHandle(HBRUSH hBrush) { return static_cast<CBrush*>(CGdiObject::FromHandle(hBrush)); }
    BOOL CreateSolidBrush(COLORREF crColor) { return Attach(::CreateSolidBrush(crColor)); }
    BOOL CreateHatchBrush(int nIndex, COLORREF crColor) { return Attach(::CreateHatchBrush(nIndex, crColor)); }
    BOOL CreateBrushIndirect(const LOGBRUSH* lpLogBrush) { return Attach(::CreateBrushIndirect(lpLogBrush)); }
    BOOL CreatePatternBrush(CBitmap* pBitmap);
    BOOL CreateSysColorBrush(int nIndex) { return Attach(::GetSysColorBrush(nIndex)); }
    operator HBRUSH() const { return (HBRUSH)GetSafeHandle(); }
    int GetLogBrush(LOGBRUSH* pLogBrush) const { return ::GetObject(m_hObject, sizeof(LOGBRUSH), pLogBrush); }
};

class QELMFC_API CFont : public CGdiObject {
    DECLARE_DYNAMIC(CFont)
public:
    static CFont* PASCAL FromHandle(HFONT hFont) { return static_cast<CFont*>(CGdiObject::FromHandle(hFont)); }
    BOOL CreateFontIndirect(const LOGFONT* lpLogFont) { return Attach(::CreateFontIndirect(lpLogFont)); }
    // The sign of nHeight matters: a positive value is the height of the character cell, a
    // negative one the height of the characters without internal leading.
    BOOL CreateFont(int nHeight, int nWidth, int nEscapement, int nOrientation, int nWeight, BYTE bItalic,
                    BYTE bUnderline, BYTE cStrikeOut, BYTE nCharSet, BYTE nOutPrecision, BYTE nClipPrecision,
                    BYTE nQuality, BYTE nPitchAndFamily, LPCTSTR lpszFacename) {
        return Attach(::CreateFont(nHeight, nWidth, nEscapement, nOrientation, nWeight, bItalic, bUnderline,
                                   cStrikeOut, nCharSet, nOutPrecision, nClipPrecision, nQuality,
                                   nPitchAndFamily, lpszFacename));
    }
    // Size in tenths of a point, converted with the DC's (or the screen's) resolution.
    BOOL CreatePointFont(int nPointSize, LPCTSTR lpszFaceName, CDC* pDC = nullptr);
    BOOL CreatePointFontIndirect(const LOGFONT* lpLogFont, CDC* pDC = nullptr);
    operator HFONT() const { return (HFONT)GetSafeHandle(); }
    int GetLogFont(LOGFONT* pLogFont) const { return ::GetObject(m_hObject, sizeof(LOGFONT), pLogFont); }
};

class QELMFC_API CBitmap : public CGdiObject {
    DECLARE_DYNAMIC(CBitmap)
public:
    static CBitmap* PASCAL FromHandle(HBITMAP hBitmap) { return static_cast<CBitmap*>(CGdiObject::FromHandle(hBitmap)); }
    // Loads from the module that AfxFindResourceHandle names for the bitmap.
    BOOL LoadBitmap(LPCTSTR lpszResourceName);
    BOOL LoadBitmap(UINT nIDResource) { return LoadBitmap(MAKEINTRESOURCE(nIDResource)); }
    // The null module selects the predefined bitmaps of the system, so this call skips the search
    // through the modules that LoadBitmap does.
    BOOL LoadOEMBitmap(UINT nIDBitmap) { return Attach(::LoadBitmap(nullptr, MAKEINTRESOURCE(nIDBitmap))); }
    // Rows in lpBits must be padded to 16 bits: a monochrome bitmap 9 pixels wide takes 2 bytes a
    // row, and so does one of 16. With null bits the contents start undefined.
    BOOL CreateBitmap(int nWidth, int nHeight, UINT nPlanes, UINT nBitcount, const void* lpBits) {
        return Attach(::CreateBitmap(nWidth, nHeight, nPlanes, nBitcount, lpBits));
    }
    BOOL CreateBitmapIndirect(LPBITMAP lpBitmap) { return Attach(::CreateBitmapIndirect(lpBitmap)); }
    BOOL CreateCompatibleBitmap(CDC* pDC, int nWidth, int nHeight);
    // Makes an ordinary compatible bitmap, so nothing is ever discarded. The format follows pDC,
    // and a memory DC that still holds its initial bitmap gives a monochrome one.
    BOOL CreateDiscardableBitmap(CDC* pDC, int nWidth, int nHeight) { return CreateCompatibleBitmap(pDC, nWidth, nHeight); }
    operator HBITMAP() const { return (HBITMAP)GetSafeHandle(); }
    int GetBitmap(BITMAP* pBitMap) const { return ::GetObject(m_hObject, sizeof(BITMAP), pBitMap); }
    DWORD SetBitmapBits(DWORD dwCount, const void* lpBits) { return (DWORD)::SetBitmapBits((HBITMAP)m_hObject, dwCount, lpBits); }
    DWORD GetBitmapBits(DWORD dwCount, LPVOID lpBits) const { return (DWORD)::GetBitmapBits((HBITMAP)m_hObject, dwCount, lpBits); }
    // This is the optional size in tenths of a millimetre stored with the bitmap, not its size in
    // pixels, and stays (0, 0) unless someone set it. Use GetBitmap for the pixels.
    CSize GetBitmapDimension() const { SIZE s = {0, 0}; ::GetBitmapDimensionEx((HBITMAP)m_hObject, &s); return s; }
};

// The Create methods attach a new region, while SetRectRgn, CombineRgn and CopyRgn write into the
// region already held and fail without one.
class QELMFC_API CRgn : public CGdiObject {
    DECLARE_DYNAMIC(CRgn)
public:
    static CRgn* PASCAL FromHandle(HRGN hRgn) { return static_cast<CRgn*>(CGdiObject::FromHandle(hRgn)); }
    operator HRGN() const { return (HRGN)GetSafeHandle(); }
    BOOL CreateRectRgn(int x1, int y1, int x2, int y2) { return Attach(::CreateRectRgn(x1, y1, x2, y2)); }
    BOOL CreateRectRgnIndirect(LPCRECT lpRect) { return Attach(::CreateRectRgnIndirect(lpRect)); }
    BOOL CreateEllipticRgn(int x1, int y1, int x2, int y2) { return Attach(::CreateEllipticRgn(x1, y1, x2, y2)); }
    BOOL CreateEllipticRgnIndirect(LPCRECT lpRect) { return Attach(::CreateEllipticRgnIndirect(lpRect)); }
    BOOL CreateRoundRectRgn(int x1, int y1, int x2, int y2, int x3, int y3) { return Attach(::CreateRoundRectRgn(x1, y1, x2, y2, x3, y3)); }
    BOOL CreatePolygonRgn(LPPOINT lpPoints, int nCount, int nMode) { return Attach(::CreatePolygonRgn(lpPoints, nCount, nMode)); }
    // nCount is the size of pRgnData in bytes, not a number of rectangles. A null transform leaves
    // the coordinates unchanged.
    BOOL CreateFromData(const XFORM* lpXForm, int nCount, const RGNDATA* pRgnData) {
        return Attach(::ExtCreateRegion(lpXForm, nCount, pRgnData));
    }
    void SetRectRgn(int x1, int y1, int x2, int y2) { ::SetRectRgn((HRGN)m_hObject, x1, y1, x2, y2); }
    void SetRectRgn(LPCRECT r) { ::SetRectRgn((HRGN)m_hObject, r->left, r->top, r->right, r->bottom); }
    // The result replaces this region, which may also be one of the sources. The return value is a
    // region type such as NULLREGION or SIMPLEREGION, with ERROR for failure, so it is no plain
    // success flag.
    int CombineRgn(const CRgn* pRgn1, const CRgn* pRgn2, int nCombineMode) {
        return ::CombineRgn((HRGN)m_hObject, (HRGN)pRgn1->GetSafeHandle(), (HRGN)pRgn2->GetSafeHandle(), nCombineMode);
    }
    // The target needs a region first, for example from CreateRectRgn(0, 0, 0, 0), whose shape is
    // then replaced.
    int CopyRgn(const CRgn* pRgnSrc) { return ::CombineRgn((HRGN)m_hObject, (HRGN)pRgnSrc->GetSafeHandle(), nullptr, RGN_COPY); }
    BOOL EqualRgn(const CRgn* pRgn) const { return ::EqualRgn((HRGN)m_hObject, (HRGN)pRgn->GetSafeHandle()); }
    int OffsetRgn(int x, int y) { return ::OffsetRgn((HRGN)m_hObject, x, y); }
    int OffsetRgn(POINT p) { return ::OffsetRgn((HRGN)m_hObject, p.x, p.y); }
    int GetRgnBox(LPRECT lpRect) const { return ::GetRgnBox((HRGN)m_hObject, lpRect); }
    BOOL PtInRegion(int x, int y) const { return ::PtInRegion((HRGN)m_hObject, x, y); }
    BOOL PtInRegion(POINT p) const { return ::PtInRegion((HRGN)m_hObject, p.x, p.y); }
    BOOL RectInRegion(LPCRECT lpRect) const { return ::RectInRegion((HRGN)m_hObject, lpRect); }
    // Call it first with a null buffer to learn the size in bytes, then again with a buffer that
    // large. The parameters are in another order than in the Win32 call.
    int GetRegionData(LPRGNDATA lpRgnData, int nCount) const { return (int)::GetRegionData((HRGN)m_hObject, nCount, lpRgnData); }
};

// --- device contexts ------------------------------------------------------------

class QELMFC_API CDC : public CObject {
    DECLARE_DYNAMIC(CDC)
public:
    CDC() : m_hDC(nullptr), m_hAttribDC(nullptr) {}
    ~CDC() override;

    // Receives the drawing and the attribute changes. Most getters ask m_hAttribDC instead, so a
    // value set here is read back only while both handles name the same DC.
    HDC m_hDC;
    // Answers questions about fonts, mapping and device capabilities, which lets a derived class
    // measure on one device and draw on another.
    HDC m_hAttribDC;

    // Both work on a null object pointer (they give a null handle).
    operator HDC() const { return GetSafeHdc(); }
    HDC GetSafeHdc() const;
    CWnd* GetWindow() const;

    static CDC* PASCAL FromHandle(HDC hDC);
    static void PASCAL DeleteTempMap();
    BOOL Attach(HDC hDC);
    HDC Detach();
    // This method and the three after it change one handle and leave the other alone. The Release
    // pair only forgets the handle and does not delete the DC.
    virtual void SetAttribDC(HDC hDC) { m_hAttribDC = hDC; }
    virtual void SetOutputDC(HDC hDC) { m_hDC = hDC; }
    virtual void ReleaseAttribDC() { m_hAttribDC = nullptr; }
    virtual void ReleaseOutputDC() { m_hDC = nullptr; }

    BOOL CreateDC(LPCTSTR lpszDriverName, LPCTSTR lpszDeviceName, LPCTSTR lpszOutput, const void* lpInitData) {
        return Attach(::CreateDC(lpszDriverName, lpszDeviceName, lpszOutput, (const DEVMODE*)lpInitData));
    }
    // A null pDC gives a memory DC compatible with the screen. It starts with a monochrome bitmap
    // of one pixel, so select a real bitmap before drawing.
    BOOL CreateCompatibleDC(CDC* pDC) { return Attach(::CreateCompatibleDC(pDC ? pDC->m_hDC : nullptr)); }
    BOOL DeleteDC();

    // --- state ---
    virtual int SaveDC() { return ::SaveDC(m_hDC); }
    // A positive number names one saved state, a negative one counts back from the latest, so -1
    // undoes the last SaveDC. States saved after the restored one are dropped.
    virtual BOOL RestoreDC(int nSavedDC) { return ::RestoreDC(m_hDC, nSavedDC); }
    int GetDeviceCaps(int nIndex) const { return ::GetDeviceCaps(m_hAttribDC, nIndex); }
    CPoint GetBrushOrg() const { POINT p = {0, 0}; ::GetBrushOrgEx(m_hDC, &p); return p; }
    // Returns the previous origin, so the caller can put it back. If the call fails, the zeros set
    // beforehand come back; the viewport and window methods below follow the same pattern.
    CPoint SetBrushOrg(int x, int y) { POINT p = {0, 0}; ::SetBrushOrgEx(m_hDC, x, y, &p); return p; }
    CPoint SetBrushOrg(POINT pt) { return SetBrushOrg(pt.x, pt.y); }

    // --- objects ---
    CPen* SelectObject(CPen* pPen) { return CPen::FromHandle((HPEN)SelectHandle(pPen->GetSafeHandle())); }
    // Returns the brush that was selected before. Keep it and select it again before pBrush is
    // destroyed, because GDI does not delete an object that is still selected in a DC.
    CBrush* SelectObject(CBrush* pBrush) { return CBrush::FromHandle((HBRUSH)SelectHandle(pBrush->GetSafeHandle())); }
    virtual CFont* SelectObject(CFont* pFont) { return CFont::FromHandle((HFONT)SelectHandle(pFont->GetSafeHandle())); }
    CBitmap* SelectObject(CBitmap* pBitmap) { return CBitmap::FromHandle((HBITMAP)SelectHandle(pBitmap->GetSafeHandle())); }
    // Goes round SelectHandle because for a region GDI returns a code for its shape, not the
    // previous object. GDI copies the region, so pRgn stays free for other use.
    int SelectObject(CRgn* pRgn) { return (int)(INT_PTR)::SelectObject(m_hDC, pRgn->GetSafeHandle()); }
    CGdiObject* SelectObject(CGdiObject* pObject) { return CGdiObject::FromHandle(SelectHandle(pObject->GetSafeHandle())); }
    HGDIOBJ SelectObject(HGDIOBJ hObject) { return SelectHandle(hObject); }
    // Selecting a stock object is a way to push out an object of one's own before deleting it when
    // the original was not kept.
    virtual CGdiObject* SelectStockObject(int nIndex) { return CGdiObject::FromHandle(SelectHandle(::GetStockObject(nIndex))); }
    CPen* GetCurrentPen() const { return CPen::FromHandle((HPEN)::GetCurrentObject(m_hDC, OBJ_PEN)); }
    CBrush* GetCurrentBrush() const { return CBrush::FromHandle((HBRUSH)::GetCurrentObject(m_hDC, OBJ_BRUSH)); }
    CFont* GetCurrentFont() const { return CFont::FromHandle((HFONT)::GetCurrentObject(m_hDC, OBJ_FONT)); }
    CBitmap* GetCurrentBitmap() const { return CBitmap::FromHandle((HBITMAP)::GetCurrentObject(m_hDC, OBJ_BITMAP)); }

    // --- attributes ---
    COLORREF GetBkColor() const { return ::GetBkColor(m_hAttribDC); }
    int GetBkMode() const { return ::GetBkMode(m_hAttribDC); }
    COLORREF GetTextColor() const { return ::GetTextColor(m_hAttribDC); }
    // Virtual, so a derived DC can intercept it, but FillSolidRect calls the Win32 function
    // directly and does not pass through here.
    virtual COLORREF SetBkColor(COLORREF crColor) { return ::SetBkColor(m_hDC, crColor); }
    int SetBkMode(int nBkMode) { return ::SetBkMode(m_hDC, nBkMode); }
    virtual COLORREF SetTextColor(COLORREF crColor) { return ::SetTextColor(m_hDC, crColor); }
    UINT SetTextAlign(UINT nFlags) { return ::SetTextAlign(m_hDC, nFlags); }
    UINT GetTextAlign() const { return ::GetTextAlign(m_hAttribDC); }
    int SetROP2(int nDrawMode) { return ::SetROP2(m_hDC, nDrawMode); }
    int GetROP2() const { return ::GetROP2(m_hAttribDC); }
    int SetStretchBltMode(int nStretchMode) { return ::SetStretchBltMode(m_hDC, nStretchMode); }
    int GetStretchBltMode() const { return ::GetStretchBltMode(m_hAttribDC); }
    int SetPolyFillMode(int nPolyFillMode) { return ::SetPolyFillMode(m_hDC, nPolyFillMode); }
    int SetMapMode(int nMapMode) { return ::SetMapMode(m_hDC, nMapMode); }
    int GetMapMode() const { return ::GetMapMode(m_hAttribDC); }
    CPoint GetViewportOrg() const { POINT p = {0, 0}; ::GetViewportOrgEx(m_hAttribDC, &p); return p; }
    CPoint SetViewportOrg(int x, int y) { POINT p = {0, 0}; ::SetViewportOrgEx(m_hDC, x, y, &p); return p; }
    CPoint SetViewportOrg(POINT pt) { return SetViewportOrg(pt.x, pt.y); }
    // Adds to the current origin and returns the one before the move, not the new one.
    CPoint OffsetViewportOrg(int nWidth, int nHeight) { POINT p = {0, 0}; ::OffsetViewportOrgEx(m_hDC, nWidth, nHeight, &p); return p; }
    CPoint GetWindowOrg() const { POINT p = {0, 0}; ::GetWindowOrgEx(m_hAttribDC, &p); return p; }
    CPoint SetWindowOrg(int x, int y) { POINT p = {0, 0}; ::SetWindowOrgEx(m_hDC, x, y, &p); return p; }
    CPoint SetWindowOrg(POINT pt) { return SetWindowOrg(pt.x, pt.y); }
    CPoint OffsetWindowOrg(int nWidth, int nHeight) { POINT p = {0, 0}; ::OffsetWindowOrgEx(m_hDC, nWidth, nHeight, &p); return p; }
    void LPtoDP(LPPOINT lpPoints, int nCount = 1) const { ::LPtoDP(m_hAttribDC, lpPoints, nCount); }
    // Treats the rectangle as two points, which is why the count is 2. Each corner is converted on
    // its own, so a mapping mode whose y axis points up can return top greater than bottom.
    void LPtoDP(LPRECT lpRect) const { ::LPtoDP(m_hAttribDC, (LPPOINT)lpRect, 2); }
    void DPtoLP(LPPOINT lpPoints, int nCount = 1) const { ::DPtoLP(m_hAttribDC, lpPoints, nCount); }
    void DPtoLP(LPRECT lpRect) const { ::DPtoLP(m_hAttribDC, (LPPOINT)lpRect, 2); }
    DWORD SetLayout(DWORD dwLayout) { return ::SetLayout(m_hDC, dwLayout); }
    DWORD GetLayout() const { return ::GetLayout(m_hDC); }

    // --- clipping ---
    virtual int GetClipBox(LPRECT lpRect) const { return ::GetClipBox(m_hDC, lpRect); }
    // A null pRgn removes the clipping region. GDI works on a copy, so the CRgn can be changed or
    // deleted afterwards. Its coordinates are device units, not logical ones.
    int SelectClipRgn(CRgn* pRgn) { return ::SelectClipRgn(m_hDC, (HRGN)pRgn->GetSafeHandle()); }
    // Combines pRgn with the present clipping as nMode says; a null region is accepted only with
    // RGN_COPY, where it resets the clipping.
    int SelectClipRgn(CRgn* pRgn, int nMode) { return ::ExtSelectClipRgn(m_hDC, (HRGN)pRgn->GetSafeHandle(), nMode); }
    int ExcludeClipRect(int x1, int y1, int x2, int y2) { return ::ExcludeClipRect(m_hDC, x1, y1, x2, y2); }
    int ExcludeClipRect(LPCRECT r) { return ::ExcludeClipRect(m_hDC, r->left, r->top, r->right, r->bottom); }
    // Clipping can only shrink through this call. To widen it again, restore a saved state or
    // select another region.
    int IntersectClipRect(int x1, int y1, int x2, int y2) { return ::IntersectClipRect(m_hDC, x1, y1, x2, y2); }
    int IntersectClipRect(LPCRECT r) { return ::IntersectClipRect(m_hDC, r->left, r->top, r->right, r->bottom); }
    int OffsetClipRgn(int x, int y) { return ::OffsetClipRgn(m_hDC, x, y); }
    virtual BOOL PtVisible(int x, int y) const { return ::PtVisible(m_hDC, x, y); }
    // Forwards to the virtual overload, so a derived class that overrides that one serves both
    // forms.
    BOOL PtVisible(POINT p) const { return PtVisible(p.x, p.y); }
    virtual BOOL RectVisible(LPCRECT lpRect) const { return ::RectVisible(m_hDC, lpRect); }

    // --- lines and shapes ---
    CPoint GetCurrentPosition() const { POINT p = {0, 0}; ::GetCurrentPositionEx(m_hAttribDC, &p); return p; }
    // Returns the previous position and draws nothing; a following LineTo starts from the new one.
    CPoint MoveTo(int x, int y) { POINT p = {0, 0}; ::MoveToEx(m_hDC, x, y, &p); return p; }
    CPoint MoveTo(POINT pt) { return MoveTo(pt.x, pt.y); }
    // The end point itself is not drawn: from (0, 0) to (5, 0) a thin pen covers x from 0 to 4.
    // The current position still moves to the end point.
    BOOL LineTo(int x, int y) { return ::LineTo(m_hDC, x, y); }
    BOOL LineTo(POINT pt) { return ::LineTo(m_hDC, pt.x, pt.y); }
    BOOL Polyline(const POINT* lpPoints, int nCount) { return ::Polyline(m_hDC, lpPoints, nCount); }
    BOOL Polygon(const POINT* lpPoints, int nCount) { return ::Polygon(m_hDC, lpPoints, nCount); }
    // The first curve takes four points and each further one three more, starting at the last end
    // point: 4 points make one curve, 7 make two.
    BOOL PolyBezier(const POINT* lpPoints, int nCount) { return ::PolyBezier(m_hDC, lpPoints, (DWORD)nCount); }
    BOOL Arc(int x1, int y1, int x2, int y2, int x3, int y3, int x4, int y4) { return ::Arc(m_hDC, x1, y1, x2, y2, x3, y3, x4, y4); }
    BOOL Pie(int x1, int y1, int x2, int y2, int x3, int y3, int x4, int y4) { return ::Pie(m_hDC, x1, y1, x2, y2, x3, y3, x4, y4); }
    // Draws the border with the current pen and fills with the current brush. The right and bottom
    // edges are excluded, so (0, 0, 10, 10) covers pixels 0 to 9.
    BOOL Rectangle(int x1, int y1, int x2, int y2) { return ::Rectangle(m_hDC, x1, y1, x2, y2); }
    BOOL Rectangle(LPCRECT r) { return ::Rectangle(m_hDC, r->left, r->top, r->right, r->bottom); }
    BOOL RoundRect(int x1, int y1, int x2, int y2, int x3, int y3) { return ::RoundRect(m_hDC, x1, y1, x2, y2, x3, y3); }
    BOOL RoundRect(LPCRECT r, POINT p) { return ::RoundRect(m_hDC, r->left, r->top, r->right, r->bottom, p.x, p.y); }
    BOOL Ellipse(int x1, int y1, int x2, int y2) { return ::Ellipse(m_hDC, x1, y1, x2, y2); }
    BOOL Ellipse(LPCRECT r) { return ::Ellipse(m_hDC, r->left, r->top, r->right, r->bottom); }

    // --- fills and frames ---
    void FillRect(LPCRECT lpRect, CBrush* pBrush) { ::FillRect(m_hDC, lpRect, (HBRUSH)pBrush->GetSafeHandle()); }
    void FrameRect(LPCRECT lpRect, CBrush* pBrush) { ::FrameRect(m_hDC, lpRect, (HBRUSH)pBrush->GetSafeHandle()); }
    // Inverting the same area twice restores it.
    void InvertRect(LPCRECT lpRect) { ::InvertRect(m_hDC, lpRect); }
    // Fills with a colour through the background colour (which it changes).
    void FillSolidRect(LPCRECT lpRect, COLORREF clr) {
        ::SetBkColor(m_hDC, clr);
        ::ExtTextOut(m_hDC, 0, 0, ETO_OPAQUE, lpRect, nullptr, 0, nullptr);
    }
    // Turns a position and size into corners: x = 10 and cx = 5 fill columns 10 to 14. A negative
    // size reaches back from the starting point, which Draw3dRect uses. The DC keeps clr as its
    // background colour afterwards.
    void FillSolidRect(int x, int y, int cx, int cy, COLORREF clr) { CRect r(x, y, x + cx, y + cy); FillSolidRect(&r, clr); }
    void Draw3dRect(LPCRECT lpRect, COLORREF clrTopLeft, COLORREF clrBottomRight) {
        Draw3dRect(lpRect->left, lpRect->top, lpRect->right - lpRect->left, lpRect->bottom - lpRect->top, clrTopLeft, clrBottomRight);
    }
    // Draws a frame one unit thick and leaves the inside alone. With x = 0, y = 0, cx = 10, cy =
    // 8, the top line covers columns 0 to 8 and the left line rows 0 to 6, each stopping one short
    // so that those corners go to the other colour.
    void Draw3dRect(int x, int y, int cx, int cy, COLORREF clrTopLeft, COLORREF clrBottomRight) {
        FillSolidRect(x, y, cx - 1, 1, clrTopLeft);
        FillSolidRect(x, y, 1, cy - 1, clrTopLeft);
        // The width of -1 makes a strip from x + cx back to x + cx - 1: column 9 in the example
        // above, over the full height. The next call does the same for row 7.
        FillSolidRect(x + cx, y, -1, cy, clrBottomRight);
        FillSolidRect(x, y + cy, cx, -1, clrBottomRight);
    }
    // With BF_ADJUST in nFlags the rectangle is shrunk to the area inside the edge, so lpRect must
    // be writable.
    BOOL DrawEdge(LPRECT lpRect, UINT nEdge, UINT nFlags) { return ::DrawEdge(m_hDC, lpRect, nEdge, nFlags); }
    // Draws by XOR, so a second call with the same rectangle erases the first.
    void DrawFocusRect(LPCRECT lpRect) { ::DrawFocusRect(m_hDC, lpRect); }
    BOOL DrawFrameControl(LPRECT lpRect, UINT nType, UINT nState) { return ::DrawFrameControl(m_hDC, lpRect, nType, nState); }
    BOOL DrawIcon(int x, int y, HICON hIcon) { return ::DrawIcon(m_hDC, x, y, hIcon); }
    BOOL DrawIcon(POINT pt, HICON hIcon) { return ::DrawIcon(m_hDC, pt.x, pt.y, hIcon); }
    BOOL FillRgn(CRgn* pRgn, CBrush* pBrush) { return ::FillRgn(m_hDC, (HRGN)pRgn->GetSafeHandle(), (HBRUSH)pBrush->GetSafeHandle()); }
    BOOL FrameRgn(CRgn* pRgn, CBrush* pBrush, int nWidth, int nHeight) {
        return ::FrameRgn(m_hDC, (HRGN)pRgn->GetSafeHandle(), (HBRUSH)pBrush->GetSafeHandle(), nWidth, nHeight);
    }
    BOOL InvertRgn(CRgn* pRgn) { return ::InvertRgn(m_hDC, (HRGN)pRgn->GetSafeHandle()); }
    // Fills with the brush currently selected, unlike FillRgn, which is given one.
    BOOL PaintRgn(CRgn* pRgn) { return ::PaintRgn(m_hDC, (HRGN)pRgn->GetSafeHandle()); }
    // dwMode decides whether pMesh is read as GRADIENT_RECT or GRADIENT_TRIANGLE entries, whose
    // members are indexes into pVertices. Vertex colours have 16 bits a channel, so a byte of 0x80
    // is written as 0x8000.
    BOOL GradientFill(TRIVERTEX* pVertices, ULONG nVertices, void* pMesh, ULONG nMeshElements, DWORD dwMode) {
        return ::GradientFill(m_hDC, pVertices, nVertices, pMesh, nMeshElements, dwMode);
    }

    // --- pixels and blits ---
    COLORREF GetPixel(int x, int y) const { return ::GetPixel(m_hDC, x, y); }
    COLORREF GetPixel(POINT p) const { return ::GetPixel(m_hDC, p.x, p.y); }
    // Returns the colour really set, which can differ from crColor on a device with fewer colours.
    // SetPixelV below reports only success.
    COLORREF SetPixel(int x, int y, COLORREF crColor) { return ::SetPixel(m_hDC, x, y, crColor); }
    COLORREF SetPixel(POINT p, COLORREF crColor) { return ::SetPixel(m_hDC, p.x, p.y, crColor); }
    BOOL SetPixelV(int x, int y, COLORREF crColor) { return ::SetPixelV(m_hDC, x, y, crColor); }
    BOOL PatBlt(int x, int y, int nWidth, int nHeight, DWORD dwRop) { return ::PatBlt(m_hDC, x, y, nWidth, nHeight, dwRop); }
    // pSrcDC may be null for raster operations that use no source, such as BLACKNESS, because
    // GetSafeHdc then yields a null handle.
    BOOL BitBlt(int x, int y, int nWidth, int nHeight, CDC* pSrcDC, int xSrc, int ySrc, DWORD dwRop) {
        return ::BitBlt(m_hDC, x, y, nWidth, nHeight, pSrcDC->GetSafeHdc(), xSrc, ySrc, dwRop);
    }
    // When source and destination sizes have opposite signs the picture is mirrored. How dropped
    // pixels are treated depends on the stretch mode set on this DC.
    BOOL StretchBlt(int x, int y, int nWidth, int nHeight, CDC* pSrcDC, int xSrc, int ySrc, int nSrcWidth,
                    int nSrcHeight, DWORD dwRop) {
        return ::StretchBlt(m_hDC, x, y, nWidth, nHeight, pSrcDC->GetSafeHdc(), xSrc, ySrc, nSrcWidth, nSrcHeight, dwRop);
    }
    // Source pixels equal to clrTransparent are left out, so the destination shows through there.
    BOOL TransparentBlt(int xDest, int yDest, int nDestWidth, int nDestHeight, CDC* pSrcDC, int xSrc, int ySrc,
                        int nSrcWidth, int nSrcHeight, UINT clrTransparent) {
        return ::TransparentBlt(m_hDC, xDest, yDest, nDestWidth, nDestHeight, pSrcDC->GetSafeHdc(), xSrc, ySrc,
                                nSrcWidth, nSrcHeight, clrTransparent);
    }
    // With AC_SRC_ALPHA in blend the source must have 32 bits a pixel and colours already
    // multiplied by alpha: half-transparent pure red is stored as about 128, not 255.
    BOOL AlphaBlend(int xDest, int yDest, int nDestWidth, int nDestHeight, CDC* pSrcDC, int xSrc, int ySrc,
                    int nSrcWidth, int nSrcHeight, BLENDFUNCTION blend) {
        return ::AlphaBlend(m_hDC, xDest, yDest, nDestWidth, nDestHeight, pSrcDC->GetSafeHdc(), xSrc, ySrc,
                            nSrcWidth, nSrcHeight, blend);
    }

    // --- text ---
    virtual BOOL TextOut(int x, int y, LPCTSTR lpszString, int nCount) { return ::TextOut(m_hDC, x, y, lpszString, nCount); }
    // Passes the stored length, so the text need not be measured again, and goes through the
    // virtual overload.
    BOOL TextOut(int x, int y, const CString& str) { return TextOut(x, y, str.GetString(), str.GetLength()); }
    virtual BOOL ExtTextOut(int x, int y, UINT nOptions, LPCRECT lpRect, LPCTSTR lpszString, UINT nCount, LPINT lpDxWidths) {
        return ::ExtTextOut(m_hDC, x, y, nOptions, lpRect, lpszString, nCount, lpDxWidths);
    }
    BOOL ExtTextOut(int x, int y, UINT nOptions, LPCRECT lpRect, const CString& str, LPINT lpDxWidths) {
        return ExtTextOut(x, y, nOptions, lpRect, str.GetString(), (UINT)str.GetLength(), lpDxWidths);
    }
    // A count of -1 means the text ends at its null. With DT_CALCRECT nothing is drawn, and lpRect
    // is enlarged to fit the text instead.
    virtual int DrawText(LPCTSTR lpszString, int nCount, LPRECT lpRect, UINT nFormat) {
        return ::DrawText(m_hDC, lpszString, nCount, lpRect, nFormat);
    }
    int DrawText(const CString& str, LPRECT lpRect, UINT nFormat) {
        // DT_MODIFYSTRING may write into the text: draw from a private copy.
        CString copy(str);
        // The four extra characters leave room for what DT_MODIFYSTRING may append. The caller's
        // string stays as it was, so shortened text is not reported back. This calls the Win32
        // function directly, not the virtual overload above.
        return ::DrawText(m_hDC, copy.GetBuffer(copy.GetLength() + 4), copy.GetLength(), lpRect, nFormat);
    }
    // Works on the caller's own buffer, so with DT_MODIFYSTRING it must be writable and have room
    // for four more characters.
    virtual int DrawTextEx(LPTSTR lpszString, int nCount, LPRECT lpRect, UINT nFormat, LPDRAWTEXTPARAMS lpDTParams) {
        return ::DrawTextEx(m_hDC, lpszString, nCount, lpRect, nFormat, lpDTParams);
    }
    // Measures with the font of the attribute DC, so select the font first. A failed call returns
    // (0, 0).
    CSize GetTextExtent(LPCTSTR lpszString, int nCount) const {
        SIZE s = {0, 0};
        ::GetTextExtentPoint32(m_hAttribDC, lpszString, nCount, &s);
        return s;
    }
    CSize GetTextExtent(const CString& str) const { return GetTextExtent(str.GetString(), str.GetLength()); }
    // Measures on the output DC instead; the two results differ only when the DC handles do.
    CSize GetOutputTextExtent(LPCTSTR lpszString, int nCount) const {
        SIZE s = {0, 0};
        ::GetTextExtentPoint32(m_hDC, lpszString, nCount, &s);
        return s;
    }
    CSize GetOutputTextExtent(const CString& str) const { return GetOutputTextExtent(str.GetString(), str.GetLength()); }
    BOOL GetTextMetrics(LPTEXTMETRIC lpMetrics) const { return ::GetTextMetrics(m_hAttribDC, lpMetrics); }
    int GetTextFace(CString& rString) const {
        // LF_FACESIZE includes the terminating null. ReleaseBuffer then sets the string's length
        // from that null, so it must come before rString is used.
        int n = ::GetTextFace(m_hDC, LF_FACESIZE, rString.GetBuffer(LF_FACESIZE));
        rString.ReleaseBuffer();
        return n;
    }
    int SetTextCharacterExtra(int nCharExtra) { return ::SetTextCharacterExtra(m_hDC, nCharExtra); }

protected:
    // A null handle leaves the DC unchanged and returns null, so a wrapper that was never created
    // does not disturb the selection. Otherwise the previously selected object is returned.
    HGDIOBJ SelectHandle(HGDIOBJ h) { return h != nullptr ? ::SelectObject(m_hDC, h) : nullptr; }
};

// The DC of a WM_PAINT: BeginPaint on construction, EndPaint on destruction.
class QELMFC_API CPaintDC : public CDC {
    DECLARE_DYNAMIC(CPaintDC)
public:
    // Meant for WM_PAINT handlers: BeginPaint validates the update region, and without it the
    // window would keep receiving paint messages.
    explicit CPaintDC(CWnd* pWnd);
    ~CPaintDC() override;
    // rcPaint in it names the area that needs painting. EndPaint needs the same structure, so
    // leave it unchanged while the object lives.
    PAINTSTRUCT m_ps;

protected:
    // Kept because EndPaint takes the window as well as the paint structure.
    HWND m_hWnd;
};

// The client-area DC of a window (GetDC / ReleaseDC).
class QELMFC_API CClientDC : public CDC {
    DECLARE_DYNAMIC(CClientDC)
public:
    explicit CClientDC(CWnd* pWnd);
    ~CClientDC() override;

protected:
    // ReleaseDC must be given the window that the DC came from.
    HWND m_hWnd;
};

// The whole-window DC of a window (GetWindowDC / ReleaseDC).
class QELMFC_API CWindowDC : public CDC {
    DECLARE_DYNAMIC(CWindowDC)
public:
    // Coordinates start at the window's upper left corner, frame and caption included, not at the
    // client area.
    explicit CWindowDC(CWnd* pWnd);
    ~CWindowDC() override;

protected:
    HWND m_hWnd;
};

// A device bitmap from a bitmap resource whose black, grays and white colour-table
// entries are replaced by the button colours of the system; null when the resource
// is no bitmap.
QELMFC_API HBITMAP AFXAPI AfxLoadSysColorBitmap(HINSTANCE hInst, HRSRC hRsrc);
