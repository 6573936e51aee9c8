// Drawing helpers: msimg32 bound at run time, gradients, translucent fills, colour
// arithmetic, right-to-left layout helpers, font lookups and window utilities.
#pragma once

#include "afxwin.h"

// One colour 0xAARRGGBB.
class AFX_EXT_CLASS CColor {
public:
    CColor(DWORD argb = 0) : m_argb(argb) {}
    DWORD GetValue() const { return m_argb; }
    BYTE GetAlpha() const { return (BYTE)(m_argb >> 24); }
    // The colour without its alpha as a COLORREF 0x00BBGGRR.
    COLORREF ToCOLORREF() const { return RGB((m_argb >> 16) & 0xFF, (m_argb >> 8) & 0xFF, m_argb & 0xFF); }

private:
    DWORD m_argb;
};

typedef BOOL(WINAPI* PFN_ALPHABLEND)(HDC, int, int, int, int, HDC, int, int, int, int, BLENDFUNCTION);
typedef BOOL(WINAPI* PFN_TRANSPARENTBLT)(HDC, int, int, int, int, HDC, int, int, int, int, UINT);
typedef BOOL(WINAPI* PFN_GRADIENTFILL)(HDC, PTRIVERTEX, ULONG, PVOID, ULONG, ULONG);

class AFX_EXT_CLASS CDrawHelpers {
public:
    // Loads msimg32 and binds its three functions (each null when missing).
    CDrawHelpers();
    virtual ~CDrawHelpers();

    // msimg32's GradientFill; FALSE when it is missing.
    BOOL GradientFill(HDC hDC, TRIVERTEX* pVertices, ULONG nVertices, void* pMesh, ULONG nMeshes, ULONG nMode);
    // A two-colour gradient, left to right (horizontal) or top to bottom.
    void GradientFill(CDC* pDC, const RECT* pRect, COLORREF from, COLORREF to, BOOL bHorizontal);
    // The same limited to the clip rectangle, with the colours the unclipped fill has there.
    void GradientFill(CDC* pDC, const RECT* pRect, COLORREF from, COLORREF to, BOOL bHorizontal, const RECT* pClip);
    // Fills the rectangle with the colour blended by its alpha over what is there.
    void DrawAlphaRect(CDC* pDC, const CRect& rect, const CColor& color);
    // Leaves the four corner pixels of the rectangle out of the DC's clip region.
    void ExcludeCorners(CDC* pDC, CRect rect);
    // Every pair (point, offset) averages the pixel at the point with the one at point + offset.
    void BlurPoints(CDC* pDC, POINT* pPoints, int nCount);

    static void StripMnemonics(CString& text);
    static void StripMnemonics(LPWSTR pText);

    static COLORREF BlendColors(COLORREF c1, COLORREF c2, double weight1);
    static COLORREF DarkenColor(long amount, COLORREF color);
    static COLORREF LightenColor(long amount, COLORREF color);
    static CPoint Dlu2Pix(int x, int y);
    // Packed HSL: hue (0-239) in bits 0-7, saturation (0-240) 8-15, luminance (0-240) 16-23.
    static DWORD RGBtoHSL(COLORREF color);
    static void RGBtoHSL(COLORREF color, double& h, double& s, double& l);
    static COLORREF HSLtoRGB(DWORD hsl);
    static COLORREF HSLtoRGB(double h, double s, double l);

    static BOOL FontExists(LPCWSTR face);
    static CString GetDefaultFontName();
    static CString GetVerticalFontName(BOOL bPreferTahoma);

    static BOOL IsContextRTL(HDC hDC);
    static BOOL IsContextRTL(CDC* pDC);
    static void SetContextRTL(HDC hDC, DWORD layout);
    static void SetContextRTL(CDC* pDC, DWORD layout);
    static void KeyToLayout(CWnd* pWnd, UINT& key);
    static BOOL DrawLine(CDC* pDC, int x, int y, int cx, int cy, COLORREF color);

    // Copies the part of the parent window under the window into the bitmap.
    BOOL TakeSnapShot(CWnd* pWnd, CBitmap& bitmap);
    // For a WS_EX_TRANSPARENT window: the snapshot as its background.
    BOOL DrawTransparentBack(CDC* pDC, CWnd* pWnd, CBitmap& bitmap);
    static void ScreenToWindow(CWnd* pWnd, POINT* pPoint);
    static BOOL RegisterWndClass(HINSTANCE hInstance, LPCWSTR className, UINT style, HICON hIcon, HBRUSH hBrush);
    // The window text through DefWindowProcW (the window's own procedure is bypassed).
    static void GetWindowCaption(HWND hWnd, CString& caption);
    // The shared background DC: the window property "BackDC" of the window or an ancestor.
    BOOL GetTransBack(HWND hWnd, HDC& hBack, CRect& rect);
    BOOL DrawTransBack(HWND hWnd, HDC hDC, const CRect* pArea);
    BOOL SetTransBack(HWND hWnd, HDC hDC);
    static BOOL IsLowResolution(HDC hDC);

    PFN_ALPHABLEND m_pfnAlphaBlend;
    PFN_TRANSPARENTBLT m_pfnTransparentBlt;
    PFN_GRADIENTFILL m_pfnGradientFill;
    HMODULE m_hMsimg32;

private:
    static int HueToRGB(int m1, int m2, int h);
    static double HueToRGB(double m1, double m2, double h);
};

// The process-wide helper object, built on the first call.
extern "C" AFX_EXT_API CDrawHelpers* DrawHelpers();
