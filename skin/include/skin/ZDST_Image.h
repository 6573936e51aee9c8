// The skin picture: one GDI bitmap loaded from a file, a module resource or memory,
// drawn whole, stretched, colour-keyed, tiled or as a nine-piece frame. Pictures
// with per-pixel alpha are premultiplied once, on their first alpha use, and
// alpha-blended. Colour keys are COLORREF values; 0xFFFFFFFF means no key.
#pragma once

#include "afxwin.h"
#include "skin/BitmapFormat.h"

class AFX_EXT_CLASS ZDST_Image : public CCmdTarget {
public:
    ZDST_Image();
    ~ZDST_Image() override;

    // --- loading (each releases the current picture first) ---
    // An all-zero 32-bit bottom-up section with alpha; FALSE (empty) when it can't be made.
    BOOL Create(int width, int height, HDC hDC);
    BOOL LoadFromFile(LPCWSTR path, BitmapFormat format);
    BOOL LoadFromResource(HINSTANCE hModule, LPCWSTR name, BitmapFormat format);
    // The caller keeps the block.
    BOOL LoadFromMemory(BYTE* pData, DWORD length, BitmapFormat format);
    void DestroyImage();

    // --- drawing ---
    void DrawImage(CDC* pDC, const CRect& dst, const CRect& src);
    void DrawImage(CDC* pDC, const CRect& dst, const CRect& src, DWORD key);
    void DrawImage(CDC* pDC, int x, int y);
    void DrawImage(CDC* pDC, int x, int y, DWORD key);
    void DrawImage(CDC* pDC, int x, int y, int w, int h);
    void DrawImage(CDC* pDC, int x, int y, int w, int h, DWORD key);
    void DrawImage(CDC* pDC, int x, int y, int w, int h, int sx, int sy, int sw, int sh);
    void DrawImage(CDC* pDC, int x, int y, int w, int h, int sx, int sy, int sw, int sh, DWORD key);
    // Tiles from the picture's top-left, cropped at the right and bottom edges.
    void DrawImageTile(CDC* pDC, const CRect& dst);
    void DrawImageTile(CDC* pDC, const CRect& dst, DWORD key);
    void DrawImageTile(CDC* pDC, int x, int y, int w, int h);
    void DrawImageTile(CDC* pDC, int x, int y, int w, int h, DWORD key);
    // Corners 1:1, edges and (when asked) the centre stretched.
    void DrawImageFrame(CDC* pDC, const CRect& dst, const CRect& src, bool bFillCentre, int border, DWORD key);
    void DrawImageFrame(CDC* pDC, const CRect& dst, bool bFillCentre, int border, DWORD key);

    // --- state ---
    BOOL IsValid() const { return m_hBitmap != nullptr; }
    BOOL IsAlphaImage() const { return m_bAlpha; }
    int GetWidth() const { return m_nWidth; }
    int GetHeight() const { return m_nHeight; }
    // The held bitmap's size as GDI reports it now; (0, 0) without one.
    CSize GetExtent() const;
    // The held handle (after the first alpha use the premultiplied copy); the image keeps it.
    HBITMAP GetBitmap() const { return m_hBitmap; }
    operator HBITMAP() const { return m_hBitmap; }
    // The pixel at (x, y) counted from the top as 0xAARRGGBB: premultiplied for a
    // picture with alpha, as stored for one without. FALSE outside the picture or
    // when it has no 32-bit pixels.
    BOOL GetBitmapPixel(CPoint pt, DWORD& pixel);
    // The part's visible pixels (alpha not 0, or not the key colour) as a region in
    // the part's own coordinates; false without a bitmap.
    bool CreateBitmapRegion(CRgn& rgn, int x, int y, int w, int h, DWORD key);
    bool CreateBitmapRegion(CRgn& rgn, DWORD key);

    // --- loaders and blitters (bitmaps returned belong to the caller) ---
    static HBITMAP LoadBitmapFromFile(LPCWSTR path, int* pHasAlpha, BitmapFormat format);
    static HBITMAP LoadBitmapFromResource(HINSTANCE hModule, LPCWSTR name, int* pHasAlpha, BitmapFormat format);
    static HBITMAP LoadBitmapFromMemory(BYTE* pData, DWORD length, int* pHasAlpha, BitmapFormat format);
    static BOOL IsPngBitmapFile(LPCWSTR path);
    static BOOL IsPngBitmapResource(HINSTANCE hModule, LPCWSTR name);
    static BOOL IsPngBitmapMemory(BYTE* pData, DWORD length);
    static BOOL IsAlphaBitmapFile(LPCWSTR path);
    static BOOL IsAlphaBitmapResource(HINSTANCE hModule, LPCWSTR name);
    static BOOL IsAlphaBitmapMemory(BYTE* pData, DWORD length);
    static HBITMAP LoadAlphaBitmap(HINSTANCE hModule, LPCWSTR name);
    static HBITMAP LoadAlphaBitmap(UINT nID);
    // A 32-bit packed DIB (info header directly followed by the pixels) as a DIB section.
    static HBITMAP ConvertToBitmap(BYTE* pPackedDib, DWORD length);
    // 32-bit bitmaps only: header and pixels in malloc'ed blocks the caller frees.
    static BOOL GetBitmapBits(CDC& dc, HBITMAP hBitmap, BITMAPINFO*& pInfo, void*& pBits, UINT& size);
    // A premultiplied copy of a 32-bit bitmap; *pNeedsAlpha tells whether the
    // alpha is needed at all (see the code); NULL on failure.
    static HBITMAP PreMultiplyAlphaBitmap(HBITMAP hBitmap, int* pNeedsAlpha, BYTE** ppBits);
    static HBITMAP Create32BPPDIBSection(HDC hDC, int width, int height, BYTE** ppBits);
    static BOOL TransparentBlt(HDC hDst, const CRect& dstRect, HDC hSrc, const CRect& srcRect, UINT key);
    // The library's own masked blit.
    static BOOL McTransparentBlt(HDC hDst, int x, int y, int w, int h, HDC hSrc, int sx, int sy, int sw, int sh,
                                 UINT key);
    // Per-pixel alpha blend of a premultiplied source.
    static BOOL AlphaBlend(HDC hDst, const CRect& dstRect, HDC hSrc, const CRect& srcRect);
    // One constant alpha for the whole source.
    static BOOL AlphaBlend2(HDC hDst, const CRect& dstRect, HDC hSrc, const CRect& srcRect, BYTE alpha);

    // The picture's state: the premultiplied pixels (into the held section, not
    // owned separately), the bitmap (owned), the alpha flag and the size.
    BYTE* m_pBits;
    HBITMAP m_hBitmap;
    BOOL m_bAlpha;
    int m_nWidth;
    int m_nHeight;

private:
    void Hold(HBITMAP hBitmap, BOOL bAlpha);
    BYTE* PreMultiply();
    // constantAlpha < 0 blends per pixel; otherwise with that one alpha.
    static BOOL DoAlphaBlend(HDC hDst, int x, int y, int w, int h, HDC hSrc, int sx, int sy, int sw, int sh,
                             int constantAlpha = -1);
    static BOOL BlendImages(HBITMAP hSrc, BOOL bSrcMirrored, HBITMAP hDst, BOOL bDstMirrored, HBITMAP hOut,
                            int constantAlpha = -1);
    static BOOL BitmapsCompatible(const BITMAP* a, const BITMAP* b);
    static bool IsRectIntersect(const CRect& r, int x, int y, int w, int h);
};
