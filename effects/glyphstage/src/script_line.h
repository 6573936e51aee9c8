// One statement of a karaoke script:
//   karaoke.add('mm:ss.mmm', 'mm:ss.mmm', 'text', 'd1,d2,...,dn');
#pragma once

#include <afx.h>

#include <vector>

namespace glyphstage {

struct ScriptLine {
    int startMs = 0;
    int endMs = 0;
    CString text;
    // Milliseconds of each timed word, in order (at least one entry).
    std::vector<int> durations;
};

// Reads one line of a script. False for anything that is not a lyric line: other
// statements, lines with a "-" anywhere, lines without text.
bool ParseScriptLine(const CString& line, ScriptLine& out);

// "mm:ss.mmm" read at its fixed columns; missing digits count as 0.
int ParseScriptTime(const CString& field);

// The comma-separated duration list; an empty list is one word of 0 ms.
std::vector<int> ParseDurations(const CString& list);

// A decimal number from the start of `text` (after blanks); 0 when it has none.
// Limited to what a millisecond count of a song can be.
int LeadingNumber(const CString& text);

}  // namespace glyphstage
