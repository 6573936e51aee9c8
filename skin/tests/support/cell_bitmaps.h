// In-memory skin bitmaps whose cells each have one colour, so that the cell a
// control painted can be told from one pixel.
#pragma once

#include <windows.h>

// The colour of cell (column, row); distinct for every cell of a 16 x 16 grid.
COLORREF CellColour(int column, int row);

// A 24-bit DIB section of columns x rows cells of w x h, each filled with CellColour.
HBITMAP MakeCellBitmap(int columns, int rows, int w, int h);
