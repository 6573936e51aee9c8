// ZDST_Image: the colour-keyed and alpha blitters, with the library's own code for
// systems without (or with unusable) msimg32 functions.
#include "gdi_entries.h"
#include "skin/DrawHelpers.h"
#include "skin/SystemVersion.h"
#include "skin/ZDST_Image.h"

namespace {

// Counts any non-zero layout as mirrored. A system without the layout function has no mirrored DCs
// to report, so the answer is false.
bool IsMirrored(HDC hDC) {
    skin::PFN_GETLAYOUT getLayout = skin::GetLayoutEntry();
    return getLayout != nullptr && getLayout(hDC) != 0;
}

// msimg32's AlphaBlend when it may be used: not into a mirrored DC on Windows 9x,
// and on an older system only from the source's origin (and, when asked, into a
// destination that does not start above the DC). False: the caller blends itself.
bool SystemAlphaBlend(HDC hDst, const CRect& dstRect, HDC hSrc, const CRect& srcRect, BLENDFUNCTION blend,
                      bool dstTopMatters, BOOL* pResult) {
    PFN_ALPHABLEND system = DrawHelpers()->m_pfnAlphaBlend;
    if (system == nullptr || (IsMirrored(hDst) && SystemVersion()->IsWin9x())) return false;
    // With system blends not usable, a source starting at (16, 0) goes to the library's own blend,
    // while one at (0, 0) may still use msimg32.
    const bool fromOrigin = srcRect.left == 0 && srcRect.top == 0 && (!dstTopMatters || dstRect.top >= 0);
    if (!skin::SystemBlendsUsable() && !fromOrigin) return false;
    *pResult = system(hDst, dstRect.left, dstRect.top, dstRect.Width(), dstRect.Height(), hSrc, srcRect.left,
                      srcRect.top, srcRect.Width(), srcRect.Height(), blend);
    // True only says that the system function was called. Its own failure is in pResult, and the
    // callers return it without trying the other blend.
    return true;
}

}  // namespace

// Uses the system function only if it is both present and usable; otherwise the mask method below
// does the same job with plain blits.
BOOL ZDST_Image::TransparentBlt(HDC hDst, const CRect& dstRect, HDC hSrc, const CRect& srcRect, UINT key) {
    PFN_TRANSPARENTBLT system = DrawHelpers()->m_pfnTransparentBlt;
    if (skin::SystemBlendsUsable() && system != nullptr)
        return system(hDst, dstRect.left, dstRect.top, dstRect.Width(), dstRect.Height(), hSrc, srcRect.left,
                      srcRect.top, srcRect.Width(), srcRect.Height(), key);
    return McTransparentBlt(hDst, dstRect.left, dstRect.top, dstRect.Width(), dstRect.Height(), hSrc, srcRect.left,
                            srcRect.top, srcRect.Width(), srcRect.Height(), key);
}

// Draws the source without its key-coloured pixels by means of a one-bit mask. The mask first
// blackens the target where the picture will show, then the prepared copy is ORed in. Both DCs
// must be given.
BOOL ZDST_Image::McTransparentBlt(HDC hDst, int x, int y, int w, int h, HDC hSrc, int sx, int sy, int sw, int sh,
                                  UINT key) {
    if (hDst == nullptr || hSrc == nullptr) return FALSE;
    // These colours decide how the one-bit mask expands on the target: 1 becomes white and 0
    // black. The old ones are put back at the end.
    const COLORREF oldBk = ::SetBkColor(hDst, RGB(255, 255, 255));
    const COLORREF oldText = ::SetTextColor(hDst, RGB(0, 0, 0));
    bool ok = true;

    // A copy of the source part.
    HDC hCopy = ::CreateCompatibleDC(hSrc);
    HBITMAP hCopyBitmap = ::CreateCompatibleBitmap(hDst, sw, sh);
    HGDIOBJ oldCopy = ::SelectObject(hCopy, hCopyBitmap);
    // A failed blit is remembered but does not end the function, so the cleanup and the restoring
    // of colours below still run.
    ok = ::BitBlt(hCopy, 0, 0, sw, sh, hSrc, sx, sy, SRCCOPY) && ok;

    // The mask: key pixels 1, all others 0.
    HDC hMask = ::CreateCompatibleDC(hDst);
    HBITMAP hMaskBitmap = ::CreateBitmap(sw, sh, 1, 1, nullptr);
    HGDIOBJ oldMask = ::SelectObject(hMask, hMaskBitmap);
    ::SetBkColor(hCopy, key);
    // In a blit from colour to one bit, pixels equal to the source DC's background colour become
    // 1. That is why the key is set as the background just before.
    ok = ::BitBlt(hMask, 0, 0, sw, sh, hCopy, 0, 0, SRCCOPY) && ok;

    // Key pixels of the copy become black, so they add nothing when ORed in.
    if (key != 0) {
        ::SetBkColor(hCopy, RGB(0, 0, 0));
        ::SetTextColor(hCopy, RGB(255, 255, 255));
        // With the colours swapped, mask 1 expands to black and 0 to white, so the AND clears just
        // the key pixels. A black key needs no such step.
        ok = ::BitBlt(hCopy, 0, 0, sw, sh, hMask, 0, 0, SRCAND) && ok;
    }

    if (w == sw && h == sh) {
        // The order matters. At a key pixel the target is ANDed with white and ORed with black, so
        // it stays. Elsewhere it is ANDed with black, then takes the source pixel.
        ok = ::BitBlt(hDst, x, y, w, h, hMask, 0, 0, SRCAND) && ok;
        ok = ::BitBlt(hDst, x, y, w, h, hCopy, 0, 0, SRCPAINT) && ok;
    } else {
        ok = ::StretchBlt(hDst, x, y, w, h, hMask, 0, 0, sw, sh, SRCAND) && ok;
        ok = ::StretchBlt(hDst, x, y, w, h, hCopy, 0, 0, sw, sh, SRCPAINT) && ok;
    }

    ::SetBkColor(hDst, oldBk);
    ::SetTextColor(hDst, oldText);
    ::SelectObject(hMask, oldMask);
    ::DeleteObject(hMaskBitmap);
    ::DeleteDC(hMask);
    ::SelectObject(hCopy, oldCopy);
    ::DeleteObject(hCopyBitmap);
    ::DeleteDC(hCopy);
    return ok;
}

// Blends by each source pixel's own alpha, so the source must be premultiplied. The target's top
// counts here when an older system function is considered.
BOOL ZDST_Image::AlphaBlend(HDC hDst, const CRect& dstRect, HDC hSrc, const CRect& srcRect) {
    BOOL result = FALSE;
    if (SystemAlphaBlend(hDst, dstRect, hSrc, srcRect, BLENDFUNCTION{AC_SRC_OVER, 0, 255, AC_SRC_ALPHA}, true, &result))
        return result;
    return DoAlphaBlend(hDst, dstRect.left, dstRect.top, dstRect.Width(), dstRect.Height(), hSrc, srcRect.left,
                        srcRect.top, srcRect.Width(), srcRect.Height());
}

// Blends the whole source with one alpha value; the format flag of 0 makes the system ignore the
// source's alpha bytes.
BOOL ZDST_Image::AlphaBlend2(HDC hDst, const CRect& dstRect, HDC hSrc, const CRect& srcRect, BYTE alpha) {
    BOOL result = FALSE;
    if (SystemAlphaBlend(hDst, dstRect, hSrc, srcRect, BLENDFUNCTION{AC_SRC_OVER, 0, alpha, 0}, false, &result))
        return result;
    // The own blend honours the one alpha as well.
    return DoAlphaBlend(hDst, dstRect.left, dstRect.top, dstRect.Width(), dstRect.Height(), hSrc, srcRect.left,
                        srcRect.top, srcRect.Width(), srcRect.Height(), alpha);
}

// Blends in memory: the source is stretched to the target size, the target is copied, BlendImages
// mixes the two into a third bitmap, and that is copied back. A negative constantAlpha selects
// blending by pixel alpha.
BOOL ZDST_Image::DoAlphaBlend(HDC hDst, int x, int y, int w, int h, HDC hSrc, int sx, int sy, int sw, int sh,
                              int constantAlpha) {
    // Read from the caller's DCs, because the memory DCs are set to an unmirrored layout below.
    const BOOL srcMirrored = IsMirrored(hSrc);
    const BOOL dstMirrored = IsMirrored(hDst);
    // All three bitmaps have the target's size, so BlendImages can pair pixels one to one.
    HBITMAP hSrcCopy = Create32BPPDIBSection(hSrc, w, h, nullptr);
    HBITMAP hDstCopy = Create32BPPDIBSection(hDst, w, h, nullptr);
    HBITMAP hOut = Create32BPPDIBSection(hDst, w, h, nullptr);
    HDC hMemSrc = ::CreateCompatibleDC(hSrc);
    HDC hMemDst = ::CreateCompatibleDC(hSrc);
    // Everything is created before the check, and the cleanup tests each handle, so a partial
    // failure frees what was made.
    BOOL ok = hSrcCopy && hDstCopy && hOut && hMemSrc && hMemDst;
    if (ok) {
        CDrawHelpers::SetContextRTL(hMemSrc, 0);
        CDrawHelpers::SetContextRTL(hMemDst, 0);
        ::SetStretchBltMode(hMemSrc, COLORONCOLOR);
        ::SetStretchBltMode(hMemDst, COLORONCOLOR);
        HGDIOBJ oldSrc = ::SelectObject(hMemSrc, hSrcCopy);
        HGDIOBJ oldDst = ::SelectObject(hMemDst, hDstCopy);
        ok = ::StretchBlt(hMemSrc, 0, 0, w, h, hSrc, sx, sy, sw, sh, SRCCOPY) &&
             ::BitBlt(hMemDst, 0, 0, w, h, hDst, x, y, SRCCOPY);
        ::SelectObject(hMemSrc, oldSrc);
        ::SelectObject(hMemDst, oldDst);
        // The bitmaps were taken out of their DCs before their bits are read here.
        ok = ok && BlendImages(hSrcCopy, srcMirrored, hDstCopy, dstMirrored, hOut, constantAlpha);
        if (ok) {
            HGDIOBJ oldOut = ::SelectObject(hMemDst, hOut);
            // BlendImages has already reversed a mirrored target's rows, so NOMIRRORBITMAP keeps
            // the blit from reversing them again.
            ok = ::BitBlt(hDst, x, y, w, h, hMemDst, 0, 0, dstMirrored ? SRCCOPY | NOMIRRORBITMAP : SRCCOPY);
            ::SelectObject(hMemDst, oldOut);
        }
    }
    if (hMemSrc) ::DeleteDC(hMemSrc);
    if (hMemDst) ::DeleteDC(hMemDst);
    if (hSrcCopy) ::DeleteObject(hSrcCopy);
    if (hDstCopy) ::DeleteObject(hDstCopy);
    if (hOut) ::DeleteObject(hOut);
    return ok;
}

// The row stride is not compared, because BlendImages steps through each bitmap by its own
// bmWidthBytes.
BOOL ZDST_Image::BitmapsCompatible(const BITMAP* a, const BITMAP* b) {
    return a->bmBitsPixel == b->bmBitsPixel && a->bmPlanes == b->bmPlanes && a->bmWidth == b->bmWidth &&
           a->bmHeight == b->bmHeight;
}

BOOL ZDST_Image::BlendImages(HBITMAP hSrc, BOOL bSrcMirrored, HBITMAP hDst, BOOL bDstMirrored, HBITMAP hOut,
                             int constantAlpha) {
    BITMAP src = {}, dst = {}, out = {};
    if (!::GetObject(hSrc, sizeof(src), &src) || !::GetObject(hDst, sizeof(dst), &dst) ||
        !::GetObject(hOut, sizeof(out), &out))
        return FALSE;
    // bmBits is set only for DIB sections, so an ordinary device bitmap is refused here.
    if (src.bmBitsPixel != 32 || src.bmPlanes != 1 || !BitmapsCompatible(&src, &dst) ||
        !BitmapsCompatible(&src, &out) || src.bmBits == nullptr || dst.bmBits == nullptr || out.bmBits == nullptr)
        return FALSE;
    ::GdiFlush();
    const int w = src.bmWidth, h = src.bmHeight < 0 ? -src.bmHeight : src.bmHeight;
    for (int row = 0; row < h; ++row) {
        const BYTE* s = static_cast<const BYTE*>(src.bmBits) + (size_t)row * src.bmWidthBytes;
        const BYTE* d = static_cast<const BYTE*>(dst.bmBits) + (size_t)row * dst.bmWidthBytes;
        BYTE* o = static_cast<BYTE*>(out.bmBits) + (size_t)row * out.bmWidthBytes;
        for (int j = 0; j < w; ++j) {
            // For a mirrored side the row is read from its far end: with w = 5, column 0 takes
            // pixel 4. The output is written from left to right in either case.
            const BYTE* sp = s + (bSrcMirrored ? w - 1 - j : j) * 4;
            const BYTE* dp = d + (bDstMirrored ? w - 1 - j : j) * 4;
            BYTE* op = o + j * 4;
            for (int c = 0; c < 3; ++c) {
                // By pixel alpha, source 100 with alpha 128 over target 200 gives 100 + 200 * 127
                // / 255 = 199. With a constant alpha of 64 the same colours give (6400 + 38200) /
                // 255 = 174. Division drops the fraction.
                if (constantAlpha < 0)
                    op[c] = (BYTE)(sp[c] + dp[c] * (255 - sp[3]) / 255);  // premultiplied source over
                else
                    op[c] = (BYTE)((sp[c] * constantAlpha + dp[c] * (255 - constantAlpha)) / 255);
            }
            // The result is copied to the target and not blended again, so it carries no alpha.
            op[3] = 0;
        }
    }
    return TRUE;
}
