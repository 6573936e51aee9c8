// Draws lyric lines as outlined text into the 1000 x 80 line pictures: the unsung
// picture (white text, black outline) and the sung picture (coloured text) that the
// wipe reveals column by column.
#pragma once

#include <afx.h>

#include "picture.h"

namespace glyphstage {

struct LyricColours {
    unsigned lineOutline = 0xFF000000;
    unsigned sungFill = 0xFF0000FF;
    unsigned sungOutline = 0xFFFFFFFF;
};

class LinePainter {
public:
    static constexpr int kLineWidth = 1000;
    static constexpr int kLineHeight = 80;

    LinePainter();

    void SetFont(const CString& name, float size);
    void SetColours(const LyricColours& colours) { colours_ = colours; }

    // Width of one full-width character and the line height of the lyric font,
    // from the measured text "你我他你".
    void MeasureCharacter(int& width, int& height) const;

    // Two-line display: the text at the left edge, or at the right edge when
    // `rightAligned`. Returns the text's x inside the pictures.
    int DrawLine(const CString& text, bool rightAligned, Picture& unsung, Picture& sung) const;

    // Single-line display: "黑体" 75 pixels; the sung picture only in MV mode.
    void DrawSingleLine(const CString& text, bool mvMode, Picture& unsung, Picture& sung) const;

private:
    CString fontName_;
    float fontSize_;
    LyricColours colours_;
};

}  // namespace glyphstage
