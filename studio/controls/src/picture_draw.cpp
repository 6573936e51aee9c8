/*
 * Draws a CImage scaled into a device context. DrawPictureScaled picks the path: an alpha picture
 * goes through PremultipliedCopy, whose pixels are written into a bitmap from CreateZeroDib, and
 * is then blended; other pictures are stretched directly. Bitmaps returned by the two creating
 * functions belong to the caller, who must delete them.
 */
#include "picture_draw.h"

#include <string.h>

namespace controls {

HBITMAP CreateZeroDib(int w, int h, bool bottomUp) {
    BITMAPINFO info = {};
    info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    info.bmiHeader.biWidth = w;
    // In a DIB header a negative height means that the first row in memory is the top one.
    info.bmiHeader.biHeight = bottomUp ? h : -h;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    void* bits = nullptr;
    HBITMAP hBitmap = ::CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    if (hBitmap != nullptr) memset(bits, 0, (size_t)w * h * 4);
    return hBitmap;
}

HBITMAP PremultipliedCopy(const CImage& image) {
    if (image.IsNull() || image.GetBPP() != 32 || image.GetBits() == nullptr) return nullptr;
    const int w = image.GetWidth(), h = image.GetHeight();
    HBITMAP copy = CreateZeroDib(w, h, false);
    if (copy == nullptr) return nullptr;
    DIBSECTION ds = {};
    ::GetObject(copy, sizeof(ds), &ds);
    BYTE* out = static_cast<BYTE*>(ds.dsBm.bmBits);
    const BYTE* row = static_cast<const BYTE*>(image.GetBits());
    // The pitch is negative for a bottom-up image. GetBits gives the top row, so adding the pitch
    // walks downwards for either layout, matching the top-down copy.
    for (int y = 0; y < h; ++y, row += image.GetPitch()) {
        for (int x = 0; x < w; ++x) {
            const BYTE* p = row + x * 4;
            BYTE* q = out + ((size_t)y * w + x) * 4;
            const int a = p[3];
            // Adding 127 rounds to the nearest value: colour 200 at alpha 128 gives (25600 + 127)
            // / 255 = 100.
            q[0] = (BYTE)((p[0] * a + 127) / 255);
            q[1] = (BYTE)((p[1] * a + 127) / 255);
            q[2] = (BYTE)((p[2] * a + 127) / 255);
            q[3] = (BYTE)a;
        }
    }
    return copy;
}

void DrawPictureScaled(HDC hDC, int x, int y, int w, int h, const CImage& image) {
    const int sw = image.GetWidth(), sh = image.GetHeight();
    const int oldMode = ::SetStretchBltMode(hDC, COLORONCOLOR);
    HDC src = ::CreateCompatibleDC(hDC);
    if (image.HasAlphaChannel()) {
        HBITMAP premultiplied = PremultipliedCopy(image);
        // If the copy could not be made, nothing is drawn and the target keeps its pixels.
        if (premultiplied != nullptr) {
            HGDIOBJ old = ::SelectObject(src, premultiplied);
            const BLENDFUNCTION blend = {AC_SRC_OVER, 0, 255, AC_SRC_ALPHA};
            ::AlphaBlend(hDC, x, y, w, h, src, 0, 0, sw, sh, blend);
            ::SelectObject(src, old);
            ::DeleteObject(premultiplied);
        }
    } else {
        HGDIOBJ old = ::SelectObject(src, (HBITMAP)image);
        ::StretchBlt(hDC, x, y, w, h, src, 0, 0, sw, sh, SRCCOPY);
        ::SelectObject(src, old);
    }
    ::DeleteDC(src);
    ::SetStretchBltMode(hDC, oldMode);
}

}  // namespace controls
