// Reads a karaoke script (".ksc" text) into the lyric tables.
#pragma once

#include "lyric_tables.h"
#include "script_line.h"

namespace glyphstage {

class ScriptReader {
public:
    // A pause longer than this before the second line of a displayed pair starts
    // a new pair: an empty line is put in front of it.
    static constexpr int kPairBreakMs = 7000;
    // Lines start at least this long after the line before them.
    static constexpr int kLineSpacingMs = 100;

    explicit ScriptReader(LyricTables& tables) : t_(tables) {}

    // Zeroes the timing tables, then reads the file. False when it cannot be
    // opened: texts and counts then keep what they held.
    bool Read(const CString& path);

    // Stores one lyric line as the script's next line.
    void Accept(const ScriptLine& line);

private:
    void StoreEmptyLine(int startMs, int endMs);
    void StoreWords(int line, const ScriptLine& source);

    LyricTables& t_;
};

// Moves `longestGapLine` to the line with the longest pause before it (scripts of
// 8 lines or more; the pause before the current candidate must be beaten).
void FindLongestGap(LyricTables& tables);

}  // namespace glyphstage
