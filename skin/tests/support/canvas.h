// A 32-bit top-down DIB section selected into a memory DC: tests draw into it and
// read the pixels back.
#pragma once

#include "afxwin.h"

class Canvas {
public:
    Canvas(int width, int height, COLORREF fill = RGB(0, 0, 0));
    ~Canvas();
    Canvas(const Canvas&) = delete;
    Canvas& operator=(const Canvas&) = delete;

    CDC& dc() { return m_dc; }
    CDC* operator->() { return &m_dc; }
    int width() const { return m_width; }
    int height() const { return m_height; }
    void Fill(COLORREF color);
    // The pixel as a COLORREF (alpha dropped), read from the bits.
    COLORREF At(int x, int y) const;
    BYTE AlphaAt(int x, int y) const;

private:
    int m_width, m_height;
    CDC m_dc;
    HBITMAP m_hBitmap;
    HGDIOBJ m_hOld;
    BYTE* m_pBits;
};

// Channels within a tolerance (system blends round differently).
bool Near(COLORREF a, COLORREF b, int tolerance = 2);
