// What the screen shows, read back as a person would see it.
#pragma once

#include <windows.h>

#include <cstdint>
#include <string>
#include <vector>

namespace videotest {

// A screen area as B, G, R, A rows, top to bottom.
struct ScreenArea {
    RECT rect;
    std::vector<uint8_t> bgra;

    static ScreenArea Capture(const RECT& rect);
    // Pixels whose colour lies within `tolerance` of (r, g, b).
    int CountNear(int r, int g, int b, int tolerance = 40) const;
    // Pixels that pass the test (r, g, b).
    template <class Test>
    int Count(Test test) const {
        int n = 0;
        for (size_t i = 0; i + 3 < bgra.size(); i += 4)
            if (test(bgra[i + 2], bgra[i + 1], bgra[i])) ++n;
        return n;
    }
};

// The screen's area of a window's client area.
RECT ClientOnScreen(HWND window);

// Saves the whole screen (every monitor) at half size as build/screenshots/<name>.
bool SaveScreenshot(const std::string& name);

}  // namespace videotest
