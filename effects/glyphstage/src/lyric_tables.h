// The timing tables of the loaded lyric: what the script reader fills and the
// frames read back. Fixed tables of 200 lines by 30 words; whatever a script holds
// beyond them is ignored.
#pragma once

#include <afx.h>

#include <vector>

namespace glyphstage {

struct LyricTables {
    static constexpr int kMaxLines = 200;
    static constexpr int kMaxWords = 30;

    int lineCount = 0;
    std::vector<CString> lineText;
    int lineStartMs[kMaxLines] = {};
    int lineEndMs[kMaxLines] = {};
    int wordCount[kMaxLines] = {};
    int wordDurationMs[kMaxLines][kMaxWords] = {};
    int wordEndMs[kMaxLines][kMaxWords] = {};
    int wordWidth[kMaxLines][kMaxWords] = {};
    std::vector<int> allWordDurations;
    // Line with the longest pause before it; the title caption shows again there.
    // Kept from one script to the next.
    int longestGapLine = 3;
    // One full-width character of the lyric font, and its line height.
    int charWidth = 0;
    int charHeight = 0;
    CString title;
    CString singer;

    static bool ValidLine(int line) { return line >= 0 && line < kMaxLines; }
    static bool ValidWord(int word) { return word >= 0 && word < kMaxWords; }

    // Zero outside the tables.
    int Start(int line) const { return ValidLine(line) ? lineStartMs[line] : 0; }
    int End(int line) const { return ValidLine(line) ? lineEndMs[line] : 0; }
    int WordEnd(int line, int word) const { return ValidLine(line) && ValidWord(word) ? wordEndMs[line][word] : 0; }
    int WordWidth(int line, int word) const { return ValidLine(line) && ValidWord(word) ? wordWidth[line][word] : 0; }
    int Words(int line) const { return ValidLine(line) ? wordCount[line] : 0; }
    // The text of a line read from the script, empty for any other index.
    CString Text(int line) const;

    // Zeroes the per-line and per-word tables (not the texts).
    void ClearTiming();
};

}  // namespace glyphstage
