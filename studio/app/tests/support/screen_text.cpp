/*
 * Checks what a window really shows by reading its pixels from the screen. TextMatch draws the
 * expected text into a bitmap of its own and compares that with the captured rectangle;
 * ColourAreas finds connected patches of a colour, and CentreInClient turns such a patch into a
 * point to click. Both checks read the screen, so the window must be in view and uncovered.
 * Rectangles go into TextMatch in client coordinates but come out of ColourAreas in screen
 * coordinates.
 */
#include "screen_text.h"

#include <cstdlib>

#include "screen_pixels.h"

namespace apptest {
namespace {

using videotest::ClientOnScreen;
using videotest::ScreenArea;

// The window's client area on screen, or the part of it given in client coordinates.
RECT OnScreen(HWND window, const RECT& client) {
    const RECT origin = ClientOnScreen(window);
    return RECT{origin.left + client.left, origin.top + client.top, origin.left + client.right,
                origin.top + client.bottom};
}

bool Ink(const uint8_t* p, COLORREF back) {
    // The bytes are in B, G, R order. The sum over the channels must exceed 90, so on a 0x1D grey
    // background a faint edge pixel of 0x3B (3 x 30 = 90) is not yet ink.
    return std::abs(p[2] - GetRValue(back)) + std::abs(p[1] - GetGValue(back)) + std::abs(p[0] - GetBValue(back)) > 90;
}

// The text drawn on its background, as B, G, R, A rows of the rectangle's size.
std::vector<uint8_t> Render(const RECT& rect, const DrawnText& text) {
    const int w = rect.right - rect.left, h = rect.bottom - rect.top;
    HDC screen = ::GetDC(nullptr);
    HDC memory = ::CreateCompatibleDC(screen);
    BITMAPINFO info = {};
    info.bmiHeader.biSize = sizeof(info.bmiHeader);
    info.bmiHeader.biWidth = w;
    // A negative height makes the rows run from the top down, in the same order as the captured
    // area.
    info.bmiHeader.biHeight = -h;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    void* bits = nullptr;
    HBITMAP bitmap = ::CreateDIBSection(screen, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    HGDIOBJ oldBitmap = ::SelectObject(memory, bitmap);
    LOGFONTW lf = {};
    lf.lfCharSet = DEFAULT_CHARSET;
    // An inch has 720 tenths of a point: 160 at 96 dpi gives 21 pixels. The minus sign asks for
    // character height rather than cell height.
    lf.lfHeight = -::MulDiv(::GetDeviceCaps(screen, LOGPIXELSY), text.tenthsOfPoint, 720);
    lstrcpynW(lf.lfFaceName, text.face, LF_FACESIZE);
    HFONT font = ::CreateFontIndirectW(&lf);
    HGDIOBJ oldFont = ::SelectObject(memory, font);
    RECT all = {0, 0, w, h};
    HBRUSH back = ::CreateSolidBrush(text.back);
    ::FillRect(memory, &all, back);
    ::DeleteObject(back);
    ::SetBkMode(memory, TRANSPARENT);
    ::SetTextColor(memory, text.colour);
    ::DrawTextW(memory, text.text.c_str(), -1, &all, text.format);
    ::GdiFlush();
    // Copied after GdiFlush, when the batched drawing is done, and before the bitmap that owns the
    // bits is deleted.
    std::vector<uint8_t> pixels(static_cast<const uint8_t*>(bits), static_cast<const uint8_t*>(bits) + size_t(w) * h * 4);
    ::SelectObject(memory, oldFont);
    ::DeleteObject(font);
    ::SelectObject(memory, oldBitmap);
    ::DeleteObject(bitmap);
    ::DeleteDC(memory);
    ::ReleaseDC(nullptr, screen);
    return pixels;
}

}  // namespace

double TextMatch(HWND window, const RECT& rect, const DrawnText& text) {
    const std::vector<uint8_t> want = Render(rect, text);
    const ScreenArea shown = ScreenArea::Capture(OnScreen(window, rect));
    int ink = 0, found = 0, extra = 0;
    for (size_t i = 0; i + 3 < want.size() && i + 3 < shown.bgra.size(); i += 4) {
        const bool expected = Ink(&want[i], text.back), seen = Ink(&shown.bgra[i], text.back);
        ink += expected;
        found += expected && seen;
        extra += seen && !expected;
    }
    // Ink in the wrong place counts against the match, so a filled rectangle does not pass as
    // text. With 200 ink pixels, 190 found and 6 extra the result is 0.92; it can fall below 0,
    // and text that draws no ink gives 0.
    return ink == 0 ? 0.0 : double(found - extra) / ink;
}

std::vector<RECT> ColourAreas(HWND window, const std::function<bool(int r, int g, int b)>& test, int minWidth,
                              int minHeight) {
    const RECT screenRect = ClientOnScreen(window);
    const ScreenArea area = ScreenArea::Capture(screenRect);
    const int w = screenRect.right - screenRect.left, h = screenRect.bottom - screenRect.top;
    // Marks are 0 for another colour, 1 for a match not yet visited and 2 for one already taken
    // into an area.
    std::vector<char> mark(size_t(w) * h, 0);
    for (int i = 0; i < w * h; ++i) {
        const uint8_t* p = &area.bgra[size_t(i) * 4];
        mark[i] = test(p[2], p[1], p[0]) ? 1 : 0;
    }
    std::vector<RECT> found;
    std::vector<int> stack;
    // Scanning row by row orders the areas by their top edge, and from left to right where their
    // top rows are level; callers pick by index on the strength of this.
    for (int start = 0; start < w * h; ++start) {
        if (mark[start] != 1) continue;
        // Right and bottom are exclusive: a lone pixel at (5, 3) gives {5, 3, 6, 4}, which is 1 x
        // 1.
        RECT box = {start % w, start / w, start % w + 1, start / w + 1};
        stack.assign(1, start);
        mark[start] = 2;
        while (!stack.empty()) {
            const int at = stack.back();
            stack.pop_back();
            const int x = at % w, y = at / w;
            box.left = std::min<LONG>(box.left, x);
            box.right = std::max<LONG>(box.right, x + 1);
            box.top = std::min<LONG>(box.top, y);
            box.bottom = std::max<LONG>(box.bottom, y + 1);
            // Only the four direct neighbours join an area; pixels that touch at a corner stay
            // apart.
            const int next[4][2] = {{x - 1, y}, {x + 1, y}, {x, y - 1}, {x, y + 1}};
            for (const auto& n : next) {
                // Without the check on x, a step past the right edge would land on the first pixel
                // of the next row.
                if (n[0] < 0 || n[1] < 0 || n[0] >= w || n[1] >= h) continue;
                const int j = n[1] * w + n[0];
                if (mark[j] == 1) {
                    // Marked when pushed, not when popped, so no pixel is put on the stack twice.
                    mark[j] = 2;
                    stack.push_back(j);
                }
            }
        }
        if (box.right - box.left >= minWidth && box.bottom - box.top >= minHeight)
            found.push_back(RECT{box.left + screenRect.left, box.top + screenRect.top, box.right + screenRect.left,
                                 box.bottom + screenRect.top});
    }
    return found;
}

POINT CentreInClient(HWND window, const RECT& onScreen) {
    // Takes a screen rectangle as ColourAreas returns it and gives the client point that Click
    // expects.
    POINT p = {(onScreen.left + onScreen.right) / 2, (onScreen.top + onScreen.bottom) / 2};
    ::ScreenToClient(window, &p);
    return p;
}

}  // namespace apptest
