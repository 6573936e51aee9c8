/*
 * Derives a strip's colours from its seed, writes it as an RGB PNG and returns the colours for
 * matching pixels.
 */
#include "cell_strips.h"

int CellStrip::CellOf(COLORREF color) const {
    for (size_t i = 0; i < colors.size(); ++i)
        if (Ref(colors[i]) == color) return (int)i;
    return -1;
}

CellStrip WriteCellStrip(const wchar_t* file, int cells, int w, int h, int seed, bool horizontal) {
    CellStrip strip;
    strip.file = file;
    // Seed 1, cell 2 gives (110, 160, 90).
    for (int i = 0; i < cells; ++i)
        strip.colors.push_back(Rgba{(BYTE)(40 + seed * 20 + i * 25), (BYTE)(200 - i * 20), (BYTE)(60 + seed * 30), 255});
    WriteFile(file, EncodePng(Strip(w, h, strip.colors, horizontal), {PngKind::Rgb}));
    return strip;
}
