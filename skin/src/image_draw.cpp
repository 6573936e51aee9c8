// ZDST_Image: drawing whole, stretched, colour-keyed, tiled and as a nine-piece frame.
#include <algorithm>

#include "skin/ScopedDC.h"
#include "skin/ZDST_Image.h"

namespace {
// Stands for no colour key. A colour made by RGB has a zero top byte, so it cannot equal this
// value.
const DWORD kNoKey = 0xFFFFFFFF;
}

// The other overloads end up here. An empty or inverted destination draws nothing, and
// DrawImageFrame relies on that.
void ZDST_Image::DrawImage(CDC* pDC, const CRect& dst, const CRect& src) {
    if (dst.left >= dst.right || dst.top >= dst.bottom || m_hBitmap == nullptr || pDC->GetSafeHdc() == nullptr)
        return;
    // This mode drops surplus pixels instead of mixing neighbours, so key-coloured pixels keep
    // their exact colour when the keyed overload shrinks a picture.
    pDC->SetStretchBltMode(COLORONCOLOR);
    if (m_bAlpha) {
        // Premultiplied once, on the first alpha draw; nothing is drawn when that fails.
        if (PreMultiply() == nullptr) return;
        CCompatibleDC mem(pDC, m_hBitmap);
        AlphaBlend(pDC->m_hDC, dst, mem.m_hDC, src);
        return;
    }
    CCompatibleDC mem(pDC, m_hBitmap);
    if (dst.Width() == src.Width() && dst.Height() == src.Height())
        pDC->BitBlt(dst.left, dst.top, dst.Width(), dst.Height(), &mem, src.left, src.top, SRCCOPY);
    else
        pDC->StretchBlt(dst.left, dst.top, dst.Width(), dst.Height(), &mem, src.left, src.top, src.Width(),
                        src.Height(), SRCCOPY);
}

// An image with alpha ignores the key, since its own alpha channel already decides what shows
// through.
void ZDST_Image::DrawImage(CDC* pDC, const CRect& dst, const CRect& src, DWORD key) {
    if (key == kNoKey || m_bAlpha) {
        DrawImage(pDC, dst, src);
        return;
    }
    if (dst.left >= dst.right || dst.top >= dst.bottom || m_hBitmap == nullptr || pDC->GetSafeHdc() == nullptr)
        return;
    // The part drawn at the destination's size, then copied without the key colour.
    const CRect part(0, 0, dst.Width(), dst.Height());
    // Declared before mem so that the DC is destroyed first and the bitmap it holds after it.
    CBitmap buffer;
    if (!buffer.CreateCompatibleBitmap(pDC, part.Width(), part.Height())) return;
    CCompatibleDC mem(pDC, &buffer);
    // Starting from the key colour makes anything the next call leaves unpainted transparent in
    // the final copy.
    mem.FillSolidRect(&part, key);
    DrawImage(&mem, part, src);
    TransparentBlt(pDC->m_hDC, dst, mem.m_hDC, part, key);
}

void ZDST_Image::DrawImage(CDC* pDC, int x, int y) {
    DrawImage(pDC, x, y, kNoKey);
}

void ZDST_Image::DrawImage(CDC* pDC, int x, int y, DWORD key) {
    DrawImage(pDC, CRect(x, y, x + m_nWidth, y + m_nHeight), CRect(0, 0, m_nWidth, m_nHeight), key);
}

void ZDST_Image::DrawImage(CDC* pDC, int x, int y, int w, int h) {
    DrawImage(pDC, x, y, w, h, kNoKey);
}

void ZDST_Image::DrawImage(CDC* pDC, int x, int y, int w, int h, DWORD key) {
    DrawImage(pDC, CRect(x, y, x + w, y + h), CRect(0, 0, m_nWidth, m_nHeight), key);
}

void ZDST_Image::DrawImage(CDC* pDC, int x, int y, int w, int h, int sx, int sy, int sw, int sh) {
    DrawImage(pDC, x, y, w, h, sx, sy, sw, sh, kNoKey);
}

void ZDST_Image::DrawImage(CDC* pDC, int x, int y, int w, int h, int sx, int sy, int sw, int sh, DWORD key) {
    DrawImage(pDC, CRect(x, y, x + w, y + h), CRect(sx, sy, sx + sw, sy + sh), key);
}

// Rectangles that merely touch count as intersecting: with r ending at 10, a cell starting at x =
// 10 passes. That costs at most a draw that GDI clips away.
bool ZDST_Image::IsRectIntersect(const CRect& r, int x, int y, int w, int h) {
    return !(r.right < x || r.bottom < y || x + w < r.left || y + h < r.top);
}

void ZDST_Image::DrawImageTile(CDC* pDC, const CRect& dst) {
    DrawImageTile(pDC, dst.left, dst.top, dst.Width(), dst.Height(), kNoKey);
}

void ZDST_Image::DrawImageTile(CDC* pDC, const CRect& dst, DWORD key) {
    DrawImageTile(pDC, dst.left, dst.top, dst.Width(), dst.Height(), key);
}

void ZDST_Image::DrawImageTile(CDC* pDC, int x, int y, int w, int h) {
    DrawImageTile(pDC, x, y, w, h, kNoKey);
}

// The last column and row are cropped, not squeezed: a 100-pixel image over w = 250 gives cells at
// 0, 100 and 200, the last showing only the image's left 50 pixels. The size test also keeps the
// loops finite, because a step of zero would never reach w or h.
void ZDST_Image::DrawImageTile(CDC* pDC, int x, int y, int w, int h, DWORD key) {
    if (m_hBitmap == nullptr || m_nWidth <= 0 || m_nHeight <= 0) return;
    CRect clip;
    pDC->GetClipBox(&clip);
    for (int dx = 0; dx < w; dx += m_nWidth) {
        for (int dy = 0; dy < h; dy += m_nHeight) {
            const int cw = std::min(m_nWidth, w - dx), ch = std::min(m_nHeight, h - dy);
            // Cells wholly outside the clip box are skipped.
            if (!IsRectIntersect(clip, x + dx, y + dy, cw, ch)) continue;
            DrawImage(pDC, CRect(x + dx, y + dy, x + dx + cw, y + dy + ch), CRect(0, 0, cw, ch), key);
        }
    }
}

void ZDST_Image::DrawImageFrame(CDC* pDC, const CRect& dst, bool bFillCentre, int border, DWORD key) {
    DrawImageFrame(pDC, dst, CRect(0, 0, m_nWidth, m_nHeight), bFillCentre, border, key);
}

void ZDST_Image::DrawImageFrame(CDC* pDC, const CRect& dst, const CRect& src, bool bFillCentre, int b, DWORD key) {
    // The same part of both rectangles: (left, top, right, bottom) offsets per side.
    struct Piece {
        int l, t, r, b;  // 0: the rectangle's left/top, 1: left/top + b, 2: right/bottom - b, 3: right/bottom
    };
    static const Piece kPieces[] = {
        {0, 0, 1, 1},  // top-left corner
        {0, 1, 1, 2},  // left edge
        {0, 2, 1, 3},  // bottom-left corner
        {1, 0, 2, 1},  // top edge
        {2, 0, 3, 1},  // top-right corner
        {2, 1, 3, 2},  // right edge
        {2, 2, 3, 3},  // bottom-right corner
        {1, 2, 2, 3},  // bottom edge
    };
    // Turns an index from kPieces into a coordinate. The same index is applied to dst and src,
    // which keeps each piece matched between them.
    auto xAt = [b](const CRect& r, int i) { return i == 0 ? r.left : i == 1 ? r.left + b : i == 2 ? r.right - b : r.right; };
    auto yAt = [b](const CRect& r, int i) { return i == 0 ? r.top : i == 1 ? r.top + b : i == 2 ? r.bottom - b : r.bottom; };
    for (const Piece& p : kPieces) {
        DrawImage(pDC, CRect(xAt(dst, p.l), yAt(dst, p.t), xAt(dst, p.r), yAt(dst, p.b)),
                  CRect(xAt(src, p.l), yAt(src, p.t), xAt(src, p.r), yAt(src, p.b)), key);
    }
    if (bFillCentre) {
        CRect inDst(dst), inSrc(src);
        inDst.DeflateRect(b, b);
        inSrc.DeflateRect(b, b);
        DrawImage(pDC, inDst, inSrc, key);
    }
}
