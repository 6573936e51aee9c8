/*
 * Looks up line texts with a bounds check and zeroes the fixed tables before a new script fills
 * them.
 */
#include "lyric_tables.h"

#include <cstring>

namespace glyphstage {

CString LyricTables::Text(int line) const {
    if (line < 0 || line >= lineCount || line >= static_cast<int>(lineText.size())) return CString();
    return lineText[static_cast<size_t>(line)];
}

// The line count, the list of all durations and the longest-gap line are left alone.
void LyricTables::ClearTiming() {
    std::memset(wordEndMs, 0, sizeof(wordEndMs));
    std::memset(wordDurationMs, 0, sizeof(wordDurationMs));
    std::memset(wordWidth, 0, sizeof(wordWidth));
    std::memset(wordCount, 0, sizeof(wordCount));
    std::memset(lineStartMs, 0, sizeof(lineStartMs));
    std::memset(lineEndMs, 0, sizeof(lineEndMs));
}

}  // namespace glyphstage
