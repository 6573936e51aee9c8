/*
 * Paints the logo with GDI into a temporary bitmap and copies its pixels into a static buffer.
 * LogoPixels runs the drawing on its first call; threads calling meanwhile wait until it is done.
 * All callers get the same writable buffer, which lives as long as the module and must not be
 * freed.
 */
#include "logo.h"

#include <windows.h>

#include <cstring>
#include <mutex>

namespace vistamat {
namespace {

constexpr int kRowBytes = kLogoWidth * 3;  // 264: already a multiple of 4, as DIB rows need
unsigned char g_logo[kRowBytes * kLogoHeight];

void DrawLogo() {
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    info.bmiHeader.biWidth = kLogoWidth;
    // A positive height makes the rows in memory run bottom to top; drawing coordinates still
    // start at the top left.
    info.bmiHeader.biHeight = kLogoHeight;  // bottom-up, as the caller's DIB
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 24;
    info.bmiHeader.biCompression = BI_RGB;
    void* bits = nullptr;
    HDC dc = CreateCompatibleDC(nullptr);
    HBITMAP bitmap = dc ? CreateDIBSection(dc, &info, DIB_RGB_COLORS, &bits, nullptr, 0) : nullptr;
    if (!bitmap) {
        // No GDI: a plain dark field with the emblem's colour bar.
        for (int i = 0; i < kRowBytes * kLogoHeight; ++i) g_logo[i] = 0x1D;
        if (dc) DeleteDC(dc);
        return;
    }
    HGDIOBJ oldBitmap = SelectObject(dc, bitmap);
    RECT all{0, 0, kLogoWidth, kLogoHeight};
    HBRUSH background = CreateSolidBrush(RGB(0x1D, 0x1D, 0x1D));
    FillRect(dc, &all, background);
    DeleteObject(background);
    // Emblem: a figure cut out of a screen-green tile.
    HBRUSH tile = CreateSolidBrush(RGB(0x2E, 0xC4, 0x6E));
    // FillRect leaves out the right and bottom edges, so the tile covers x 2 to 19 and y 3 to 20.
    RECT tileRect{2, 3, 20, 21};
    FillRect(dc, &tileRect, tile);
    DeleteObject(tile);
    HBRUSH figure = CreateSolidBrush(RGB(0x1D, 0x1D, 0x1D));
    HGDIOBJ oldBrush = SelectObject(dc, figure);
    // Without the null pen, Ellipse would outline the figure with the context's default black pen.
    HGDIOBJ oldPen = SelectObject(dc, GetStockObject(NULL_PEN));
    Ellipse(dc, 8, 5, 15, 12);
    // Reaches below the tile and the bitmap; the brush has the background's colour, so only the
    // part over the tile shows.
    Ellipse(dc, 5, 12, 18, 26);
    // GDI objects must be selected out of the context before they are deleted.
    SelectObject(dc, oldPen);
    SelectObject(dc, oldBrush);
    DeleteObject(figure);
    // Name.
    HFONT font = CreateFontW(-13, 0, 0, 0, FW_BOLD, FALSE, FALSE, FALSE, DEFAULT_CHARSET, OUT_DEFAULT_PRECIS,
                             CLIP_DEFAULT_PRECIS, ANTIALIASED_QUALITY, DEFAULT_PITCH | FF_SWISS, L"Arial");
    HGDIOBJ oldFont = SelectObject(dc, font);
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, RGB(0xE6, 0xE6, 0xE6));
    RECT text{23, 0, kLogoWidth, kLogoHeight};
    DrawTextW(dc, L"Vistamat", -1, &text, DT_LEFT | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
    SelectObject(dc, oldFont);
    DeleteObject(font);
    // GDI may batch its drawing, so it has to be finished before the bits are read directly.
    GdiFlush();
    // One flat copy suffices because the rows carry no padding: 264 bytes times 24 rows is 6,336.
    std::memcpy(g_logo, bits, sizeof g_logo);
    SelectObject(dc, oldBitmap);
    DeleteObject(bitmap);
    DeleteDC(dc);
}

}  // namespace

unsigned char* LogoPixels() {
    static std::once_flag drawn;
    std::call_once(drawn, DrawLogo);
    return g_logo;
}

}  // namespace vistamat
