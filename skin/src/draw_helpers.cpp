// CDrawHelpers: binding of msimg32, gradients, translucent fills and pixel helpers.
#include "skin/DrawHelpers.h"

#include <algorithm>

#include "gdi_entries.h"
#include "skin/ScopedDC.h"
#include "skin/SystemVersion.h"

using skin::ProcAs;

CDrawHelpers* DrawHelpers() {
    // Built on first use and kept to process exit; msimg32 stays loaded.
    static CDrawHelpers s_helpers;
    return &s_helpers;
}

// If the library or an entry is missing, its pointer stays null. Code that draws must test the
// pointer first: the gradient then falls back to strips, and DrawAlphaRect draws nothing.
CDrawHelpers::CDrawHelpers()
    : m_pfnAlphaBlend(nullptr), m_pfnTransparentBlt(nullptr), m_pfnGradientFill(nullptr), m_hMsimg32(nullptr) {
    m_hMsimg32 = ::LoadLibraryW(L"msimg32.dll");
    if (m_hMsimg32 == nullptr) return;
    m_pfnGradientFill = ProcAs<PFN_GRADIENTFILL>(::GetProcAddress(m_hMsimg32, "GradientFill"));
    m_pfnAlphaBlend = ProcAs<PFN_ALPHABLEND>(::GetProcAddress(m_hMsimg32, "AlphaBlend"));
    m_pfnTransparentBlt = ProcAs<PFN_TRANSPARENTBLT>(::GetProcAddress(m_hMsimg32, "TransparentBlt"));
}

CDrawHelpers::~CDrawHelpers() = default;

// A thin pass-through with no fallback: FALSE also means that the entry is not available.
BOOL CDrawHelpers::GradientFill(HDC hDC, TRIVERTEX* pVertices, ULONG nVertices, void* pMesh, ULONG nMeshes,
                                ULONG nMode) {
    if (m_pfnGradientFill == nullptr) return FALSE;
    return m_pfnGradientFill(hDC, pVertices, nVertices, pMesh, nMeshes, nMode);
}

// Runs from the first colour at the left or top edge to the second at the right or bottom edge. A
// null or empty rectangle draws nothing.
void CDrawHelpers::GradientFill(CDC* pDC, const RECT* pRect, COLORREF from, COLORREF to, BOOL bHorizontal) {
    if (pRect == nullptr || ::IsRectEmpty(pRect)) return;
    const CRect rect(*pRect);
    if (from == to) {
        pDC->FillSolidRect(&rect, from);
        return;
    }
    const bool slow = m_pfnGradientFill == nullptr || (IsContextRTL(pDC) && SystemVersion()->IsWin9x());
    if (!slow) {
        TRIVERTEX v[2] = {};
        v[0].x = rect.left;
        v[0].y = rect.top;
        // TRIVERTEX channels have 16 bits, so the 8-bit value goes into the high byte: 0xFF
        // becomes 0xFF00.
        v[0].Red = (COLOR16)(GetRValue(from) << 8);
        v[0].Green = (COLOR16)(GetGValue(from) << 8);
        v[0].Blue = (COLOR16)(GetBValue(from) << 8);
        v[1].x = rect.right;
        v[1].y = rect.bottom;
        v[1].Red = (COLOR16)(GetRValue(to) << 8);
        v[1].Green = (COLOR16)(GetGValue(to) << 8);
        v[1].Blue = (COLOR16)(GetBValue(to) << 8);
        // The mesh holds indexes into v: 0 is the upper-left corner and 1 the lower-right.
        GRADIENT_RECT mesh = {0, 1};
        m_pfnGradientFill(pDC->m_hDC, v, 2, &mesh, 1, bHorizontal ? GRADIENT_FILL_RECT_H : GRADIENT_FILL_RECT_V);
        return;
    }
    // One strip per pixel column (or row), only over the visible part.
    CRect area;
    // An empty clip box falls back to the whole rectangle; GDI still clips each strip.
    if (pDC->GetClipBox(&area) == NULLREGION || area.IsRectEmpty())
        area = rect;
    else
        area.IntersectRect(&area, &rect);
    if (bHorizontal) {
        // The last argument to BlendColors is the share of the first colour. With a width of 100
        // it is 1.0 in the first column, 0.75 at column 25 and 0.01 in the last. The span is a
        // double so that the division keeps its fraction.
        const double span = std::max(rect.Width(), 1);
        for (int i = area.left; i < area.right; ++i)
            pDC->FillSolidRect(i, area.top, 1, area.Height(), BlendColors(from, to, 1.0 - (i - rect.left) / span));
    } else {
        const double span = std::max(rect.Height(), 1);
        for (int i = area.top; i < area.bottom; ++i)
            pDC->FillSolidRect(area.left, i, area.Width(), 1, BlendColors(from, to, 1.0 - (i - rect.top) / span));
    }
}

void CDrawHelpers::GradientFill(CDC* pDC, const RECT* pRect, COLORREF from, COLORREF to, BOOL bHorizontal,
                                const RECT* pClip) {
    // A null rectangle can be passed on as well, because the other overload rejects it.
    if (pClip == nullptr || pRect == nullptr) {
        GradientFill(pDC, pRect, from, to, bHorizontal);
        return;
    }
    // The visible part keeps the colours the whole fill has there.
    CRect r(*pRect);
    COLORREF newFrom = from, newTo = to;
    if (bHorizontal) {
        // Colours do not change across the gradient, so this direction is simply cut. If nothing
        // is left, the rectangle is empty and the final call draws nothing.
        r.top = std::max(r.top, pClip->top);
        r.bottom = std::min(r.bottom, pClip->bottom);
        // Besides skipping fills outside the clip, this keeps the divisions below valid: a branch
        // that divides is reached only when the rectangle has a positive width.
        if (pClip->right < pRect->left || pRect->right < pClip->left) return;
        const float width = (float)(pRect->right - pRect->left);
        if (pRect->left < pClip->left) {
            r.left = pClip->left;
            // The share of the first colour is the distance to the right edge over the full width.
            // For a fill over 0..100 clipped to 25..75, the new ends get 0.75 and 0.25, the same
            // shares the unclipped fill has there.
            newFrom = BlendColors(from, to, (float)(pRect->right - pClip->left) / width);
        }
        if (pRect->right > pClip->right) {
            r.right = pClip->right;
            newTo = BlendColors(from, to, (float)(pRect->right - pClip->right) / width);
        }
    } else {
        r.left = std::max(r.left, pClip->left);
        r.right = std::min(r.right, pClip->right);
        if (pClip->bottom < pRect->top || pRect->bottom < pClip->top) return;
        const float height = (float)(pRect->bottom - pRect->top);
        if (pRect->top < pClip->top) {
            r.top = pClip->top;
            newFrom = BlendColors(from, to, (float)(pRect->bottom - pClip->top) / height);
        }
        if (pRect->bottom > pClip->bottom) {
            r.bottom = pClip->bottom;
            newTo = BlendColors(from, to, (float)(pRect->bottom - pClip->bottom) / height);
        }
    }
    GradientFill(pDC, &r, newFrom, newTo, bHorizontal);
}

// Fills an off-screen bitmap with the plain colour and blends it over the target, using the
// colour's alpha for the whole area. Alpha 0 leaves the target unchanged and 255 covers it.
void CDrawHelpers::DrawAlphaRect(CDC* pDC, const CRect& rect, const CColor& color) {
    if (m_pfnAlphaBlend == nullptr || !SystemVersion()->IsWin2KOrGreater()) return;
    if (pDC->GetSafeHdc() == nullptr || rect.IsRectEmpty()) return;
    CBitmap bitmap;
    if (!bitmap.CreateCompatibleBitmap(pDC, rect.Width(), rect.Height())) return;
    // Declared after the bitmap so that it is destroyed first; GDI cannot delete a bitmap that is
    // still selected into a DC.
    CCompatibleDC mem(pDC, &bitmap);
    mem.FillSolidRect(0, 0, rect.Width(), rect.Height(), color.ToCOLORREF());
    BLENDFUNCTION blend = {AC_SRC_OVER, 0, color.GetAlpha(), 0};
    m_pfnAlphaBlend(pDC->m_hDC, rect.left, rect.top, rect.Width(), rect.Height(), mem.m_hDC, 0, 0, rect.Width(),
                    rect.Height(), blend);
}

// Takes the four corner pixels out of the clip region, so later drawing leaves them untouched. The
// right and bottom edges are exclusive, so for 0,0,10,10 the last corner is pixel (9,9). The
// clipping stays on the DC until the caller restores it.
void CDrawHelpers::ExcludeCorners(CDC* pDC, CRect rect) {
    pDC->ExcludeClipRect(rect.left, rect.top, rect.left + 1, rect.top + 1);
    pDC->ExcludeClipRect(rect.right - 1, rect.top, rect.right, rect.top + 1);
    pDC->ExcludeClipRect(rect.left, rect.bottom - 1, rect.left + 1, rect.bottom);
    pDC->ExcludeClipRect(rect.right - 1, rect.bottom - 1, rect.right, rect.bottom);
}

// The array holds pairs: a pixel, then an offset from it to the neighbour to mix in. {5,5},{1,0}
// sets (5,5) to the average of itself and (6,5). nCount counts points, not pairs, and an odd last
// point is ignored. Pairs run in order, so a later pair can read a pixel already changed.
void CDrawHelpers::BlurPoints(CDC* pDC, POINT* pPoints, int nCount) {
    for (int i = 0; i + 1 < nCount; i += 2) {
        const POINT& p = pPoints[i];
        const POINT& offset = pPoints[i + 1];
        const COLORREF a = pDC->GetPixel(p.x, p.y);
        const COLORREF b = pDC->GetPixel(p.x + offset.x, p.y + offset.y);
        pDC->SetPixel(p.x, p.y,
                      RGB((GetRValue(a) + GetRValue(b)) >> 1, (GetGValue(a) + GetGValue(b)) >> 1,
                          (GetBValue(a) + GetBValue(b)) >> 1));
    }
}

// Returns the layout bits as they come, so test for non-zero rather than for TRUE. The CDC
// overload reduces them to 1 or 0.
BOOL CDrawHelpers::IsContextRTL(HDC hDC) {
    skin::PFN_GETLAYOUT getLayout = skin::GetLayoutEntry();
    return getLayout != nullptr ? (BOOL)getLayout(hDC) : FALSE;
}

BOOL CDrawHelpers::IsContextRTL(CDC* pDC) {
    return pDC != nullptr && IsContextRTL(pDC->m_hDC) ? 1 : 0;
}

void CDrawHelpers::SetContextRTL(HDC hDC, DWORD layout) {
    skin::PFN_SETLAYOUT setLayout = skin::SetLayoutEntry();
    if (setLayout != nullptr) setLayout(hDC, layout);
}

void CDrawHelpers::SetContextRTL(CDC* pDC, DWORD layout) {
    if (pDC != nullptr) SetContextRTL(pDC->m_hDC, layout);
}

// Swaps the left and right arrows in place for a mirrored window, where x grows towards the left.
// Other keys and unmirrored windows leave the key as it was.
void CDrawHelpers::KeyToLayout(CWnd* pWnd, UINT& key) {
    if (pWnd->GetSafeHwnd() == nullptr || (pWnd->GetExStyle() & WS_EX_LAYOUTRTL) == 0) return;
    if (key == VK_LEFT)
        key = VK_RIGHT;
    else if (key == VK_RIGHT)
        key = VK_LEFT;
}

// cx and cy are offsets from the start, not an end point. LineTo leaves out the final pixel, so x
// 10 with cx 5 and cy 0 covers 10 to 14.
BOOL CDrawHelpers::DrawLine(CDC* pDC, int x, int y, int cx, int cy, COLORREF color) {
    if (pDC->GetSafeHdc() == nullptr) return FALSE;
    CPenDC pen(pDC->m_hDC, color);
    pDC->MoveTo(x, y);
    pDC->LineTo(x + cx, y + cy);
    return TRUE;
}

BOOL CDrawHelpers::IsLowResolution(HDC) {
    return FALSE;
}
