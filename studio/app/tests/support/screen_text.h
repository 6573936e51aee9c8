// Reading what a window shows: a text drawn there (compared with the same text
// drawn here in the same font), and the places of a colour (buttons of a page).
#pragma once

#include <windows.h>

#include <functional>
#include <string>
#include <vector>

namespace apptest {

struct DrawnText {
    std::wstring text;
    const wchar_t* face = L"微软雅黑";
    int tenthsOfPoint = 130;  // as the program's fonts are made (CreatePointFont)
    COLORREF colour = 0;
    COLORREF back = 0;
    UINT format = DT_SINGLELINE;
};

// How much of the text's ink, drawn into `rect` of the window's client area
// the way the program draws it, the screen shows there: the share of the ink
// pixels found (1 = all), less the share of ink pixels the screen has where the
// text has none. A different text, or none, scores low.
double TextMatch(HWND window, const RECT& rect, const DrawnText& text);

// Rectangles (screen coordinates) of the connected areas of the window's client
// area whose pixels pass the test, at least minWidth x minHeight, top to bottom.
std::vector<RECT> ColourAreas(HWND window, const std::function<bool(int r, int g, int b)>& test, int minWidth,
                              int minHeight);

// The centre of a screen rectangle in the window's client coordinates.
POINT CentreInClient(HWND window, const RECT& onScreen);

}  // namespace apptest
