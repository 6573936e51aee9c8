/*
 * Gives tests a 32-bit bitmap in memory to draw on with GDI and read back by pixel. Drawing goes
 * through a memory DC that holds the bitmap, while the readers look straight at its bytes. They
 * call GdiFlush first, since GDI may still hold batched drawing.
 */
#include "canvas.h"

#include <stdlib.h>

Canvas::Canvas(int width, int height, COLORREF fill) : m_width(width), m_height(height), m_pBits(nullptr) {
    BITMAPINFO bmi = {};
    bmi.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    bmi.bmiHeader.biWidth = width;
    // A negative height stores the top row first, so row y starts at byte y * width * 4.
    bmi.bmiHeader.biHeight = -height;
    bmi.bmiHeader.biPlanes = 1;
    bmi.bmiHeader.biBitCount = 32;
    void* bits = nullptr;
    m_hBitmap = ::CreateDIBSection(nullptr, &bmi, DIB_RGB_COLORS, &bits, nullptr, 0);
    m_pBits = static_cast<BYTE*>(bits);
    m_dc.CreateCompatibleDC(nullptr);
    m_hOld = m_dc.SelectObject(m_hBitmap);
    Fill(fill);
}

Canvas::~Canvas() {
    // A bitmap still selected into a DC cannot be deleted, so the old one goes back first.
    m_dc.SelectObject(m_hOld);
    m_dc.DeleteDC();
    ::DeleteObject(m_hBitmap);
}

void Canvas::Fill(COLORREF color) {
    m_dc.FillSolidRect(0, 0, m_width, m_height, color);
    ::GdiFlush();
}

COLORREF Canvas::At(int x, int y) const {
    ::GdiFlush();
    const BYTE* p = m_pBits + ((size_t)y * m_width + x) * 4;
    // The bytes lie in the order blue, green, red, alpha.
    return RGB(p[2], p[1], p[0]);
}

BYTE Canvas::AlphaAt(int x, int y) const {
    ::GdiFlush();
    return m_pBits[((size_t)y * m_width + x) * 4 + 3];
}

bool Near(COLORREF a, COLORREF b, int tolerance) {
    return abs(GetRValue(a) - GetRValue(b)) <= tolerance && abs(GetGValue(a) - GetGValue(b)) <= tolerance &&
           abs(GetBValue(a) - GetBValue(b)) <= tolerance;
}
