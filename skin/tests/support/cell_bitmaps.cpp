/*
 * Draws a grid of solid-coloured cells into a new DIB section through a temporary memory DC. The
 * returned bitmap is no longer selected anywhere and belongs to the caller.
 */
#include "cell_bitmaps.h"

COLORREF CellColour(int column, int row) {
    // RGB keeps the low byte, so row 4's green of 280 becomes 24.
    return RGB(8 + column * 15, 40 + row * 60, 250 - column * 9);
}

HBITMAP MakeCellBitmap(int columns, int rows, int w, int h) {
    BITMAPINFO bi = {};
    bi.bmiHeader.biSize = sizeof(bi.bmiHeader);
    bi.bmiHeader.biWidth = columns * w;
    // A negative height makes the rows top-down.
    bi.bmiHeader.biHeight = -rows * h;
    bi.bmiHeader.biPlanes = 1;
    bi.bmiHeader.biBitCount = 24;
    void* bits = nullptr;
    HBITMAP bitmap = ::CreateDIBSection(nullptr, &bi, DIB_RGB_COLORS, &bits, nullptr, 0);
    HDC dc = ::CreateCompatibleDC(nullptr);
    HGDIOBJ old = ::SelectObject(dc, bitmap);
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < columns; ++c) {
            RECT cell = {c * w, r * h, (c + 1) * w, (r + 1) * h};
            HBRUSH brush = ::CreateSolidBrush(CellColour(c, r));
            ::FillRect(dc, &cell, brush);
            ::DeleteObject(brush);
        }
    ::SelectObject(dc, old);
    ::DeleteDC(dc);
    return bitmap;
}
