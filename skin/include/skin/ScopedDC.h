// Scoped device-context helpers: double buffering, and objects selected for the
// life of a local variable, put back by the destructor.
#pragma once

#include "afxwin.h"

// Draws into a memory DC that uses the target's coordinates; the destructor copies
// the area to the target in one blit.
class AFX_EXT_CLASS CBufferDC : public CDC {
public:
    // The paint DC's paint rectangle, clipped to it; a buffer of at least 1 x 1.
    explicit CBufferDC(CPaintDC& dc);
    // The given area, without a clip region (the integer has no effect).
    CBufferDC(HDC hTarget, const CRect& area, int nUnused);
    CBufferDC(HDC hTarget, const CRect& area);
    ~CBufferDC() override;

    // The destructor copies nothing afterwards.
    void Discard();
    CDC* GetDestDC();
    // Starts from what the target shows in the area.
    void TakeSnapshot();

private:
    void Build(HDC hTarget, const CRect& area, int minimumSide);

    HDC m_hTarget;
    CBitmap m_bitmap;
    CRect m_rcArea;
    HGDIOBJ m_hOldBitmap;
};

// A buffer the size of the area; the viewport is moved so callers draw in the
// target's coordinates, and the destructor copies it to the area's corner.
class AFX_EXT_CLASS CBufferDCEx : public CDC {
public:
    CBufferDCEx(HDC hTarget, CRect area);
    ~CBufferDCEx() override;

private:
    HDC m_hTarget;
    HBITMAP m_hBitmap;
    CRect m_rcArea;
    HGDIOBJ m_hOldBitmap;
};

// A memory DC (compatible with pDC, or the screen) holding the bitmap.
class AFX_EXT_CLASS CCompatibleDC : public CDC {
public:
    CCompatibleDC(CDC* pDC, CBitmap* pBitmap);
    CCompatibleDC(CDC* pDC, HBITMAP hBitmap);
    ~CCompatibleDC() override;

private:
    HGDIOBJ m_hOldObject;
};

// Selects a bitmap into an existing DC.
class AFX_EXT_CLASS CBitmapDC {
public:
    CBitmapDC(CDC* pDC, CBitmap* pBitmap);
    CBitmapDC(CDC* pDC, HBITMAP hBitmap);
    virtual ~CBitmapDC();
    void SetBitmap(CBitmap* pBitmap);

private:
    HDC m_hDC;
    HGDIOBJ m_hOldObject;
};

// Selects a font and sets a text colour; only the first replaced ones are
// remembered and put back. 0xFFFFFFFF as a colour means none.
class AFX_EXT_CLASS CFontDC {
public:
    CFontDC(CDC* pDC, CFont* pFont);
    CFontDC(CDC* pDC, CFont* pFont, COLORREF color);
    virtual ~CFontDC();

    void SetFont(CFont* pFont);
    void SetColor(COLORREF color);
    void SetFontColor(CFont* pFont, COLORREF color);
    void ReleaseFont();
    void ReleaseColor();

private:
    CDC* m_pDC;
    HGDIOBJ m_hOldFont;
    COLORREF m_clrOldText;
};

// Selects a caller's pen, or a solid pen of width 1 it owns.
class AFX_EXT_CLASS CPenDC {
public:
    CPenDC(CDC* pDC, CPen* pPen);
    CPenDC(HDC hDC, COLORREF color);
    virtual ~CPenDC();

    void Color(COLORREF color);
    // The colour of the own pen; 0 when the pen is the caller's.
    COLORREF Color() const;

private:
    HDC m_hDC;
    CPen m_pen;
    HGDIOBJ m_hOldPen;
};

// Selects a solid brush it owns.
class AFX_EXT_CLASS CBrushDC {
public:
    CBrushDC(HDC hDC, COLORREF color);
    virtual ~CBrushDC();

    void Color(COLORREF color);
    COLORREF Color() const;

private:
    HDC m_hDC;
    CBrush m_brush;
    HGDIOBJ m_hOldBrush;
};

// A window's rectangle, empty for a handle that is not a window.
class AFX_EXT_CLASS CWindowRect : public CRect {
public:
    explicit CWindowRect(HWND hWnd);
    explicit CWindowRect(const CWnd* pWnd);
};

// A window's client rectangle, empty for a handle that is not a window.
class AFX_EXT_CLASS CClientRect : public CRect {
public:
    explicit CClientRect(HWND hWnd);
    explicit CClientRect(const CWnd* pWnd);
};
