/*
 * Splits a lyric line into words and adds up their pixel widths in one pass.
 */
#include "word_widths.h"

namespace glyphstage {

void MeasureWordWidths(const CString& text, int charWidth, int* widths, int capacity) {
    const int n = text.GetLength();
    const int half = charWidth / 2;
    int word = 0;
    for (int i = 0; i < n && word < capacity; ++i) {
        const wchar_t c = text[i];
        if (IsWideCharacter(c)) {
            // Narrow characters just before it merge into the full-width word.
            widths[word] = charWidth;
            if (i + 1 < n && text[i + 1] == L' ') {
                widths[word] += half;
                ++i;
            }
            ++word;
        } else {
            // Widths accumulate, so the array must start at zero. With charWidth 40, "AB CD" gives
            // 60 and 40.
            widths[word] += half;
            if (c == L' ' && widths[word] > 0) ++word;
        }
    }
}

}  // namespace glyphstage
