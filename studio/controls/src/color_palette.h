// The colour picker's popup palette: each palette window keeps its own state.
#pragma once

#include <windows.h>

#define WM_COLORPALETTE_START 1025

extern const wchar_t kColorPaletteClass[];
const int kColorPaletteWidth = 191;
const int kColorPaletteHeight = 150;
const int kMoreColorsId = 100;

LRESULT CALLBACK ColorPaletteProc(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam);

// The colour of a cell index (column + 19 * row); grey column 0, web colours after.
COLORREF ColorPaletteCellColor(int index);

struct ColorPaletteState {
    HWND owner = nullptr;
    COLORREF current = 0;
    COLORREF start = 0;
    LPARAM press = 0;  // as it came with the press
    bool moved = false;
    int cell = -1;
    HFONT font = nullptr;
    HWND more = nullptr;
};
// The state of a palette window; null for any other window.
const ColorPaletteState* ColorPaletteOf(HWND palette);
