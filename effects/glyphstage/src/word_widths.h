// Pixel widths of the timed words of a lyric line.
#pragma once

#include <afx.h>

namespace glyphstage {

// Characters above this code are full-width (Chinese and the like).
constexpr wchar_t kFirstWideCharacter = 1901;

inline bool IsWideCharacter(wchar_t c) { return c >= kFirstWideCharacter; }

// Each full-width character is a word of `charWidth` (a space after it belongs to
// it); a run of narrow characters up to and including the next space is one word,
// half a `charWidth` per character. Adds to `widths`, which holds `capacity`
// words; words beyond it are ignored.
void MeasureWordWidths(const CString& text, int charWidth, int* widths, int capacity);

}  // namespace glyphstage
