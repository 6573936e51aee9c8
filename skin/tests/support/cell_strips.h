// State strips whose cells have distinct colours, written as PNG files, so that
// the cell a control shows can be told from one pixel.
#pragma once

#include <string>
#include <vector>

#include "picture_files.h"

struct CellStrip {
    std::wstring file;
    std::vector<Rgba> colors;
    // The cell a drawn colour belongs to; -1 when it is none of them.
    int CellOf(COLORREF color) const;
};

// Writes the strip (cells of w x h, side by side or stacked) into the working folder.
CellStrip WriteCellStrip(const wchar_t* file, int cells, int w, int h, int seed, bool horizontal = true);
