/*
 * Fills the lyric tables from a script, giving each accepted line the next index. A line's start
 * is settled first, and its word end times are then summed from that start. Even and odd indexes
 * form displayed pairs, so an inserted empty line shifts the real line to an even index. The
 * character width must already be in the tables, since word widths are measured with it, and the
 * gap search needs the finished tables.
 */
#include "script_reader.h"

#include <algorithm>
#include <climits>

#include "gbk_text_file.h"
#include "word_widths.h"

namespace glyphstage {
namespace {

// Thirty durations at the parser's limit of 99999999 exceed an int, so the sum is made in 64 bits
// and clamped.
int AddMs(int a, int b) {
    const long long sum = static_cast<long long>(a) + b;
    return static_cast<int>(std::clamp<long long>(sum, INT_MIN, INT_MAX));
}

}  // namespace

bool ScriptReader::Read(const CString& path) {
    t_.ClearTiming();
    GbkTextFile file;
    if (!file.Open(path)) return false;
    t_.lineText.clear();
    t_.allWordDurations.clear();
    t_.lineCount = 0;
    CString text;
    ScriptLine line;
    while (file.ReadLine(text)) {
        if (ParseScriptLine(text, line)) Accept(line);
    }
    return true;
}

void ScriptReader::Accept(const ScriptLine& line) {
    if (t_.lineCount >= LyricTables::kMaxLines) return;
    // An odd line is shown as the second of a pair; after a long pause it opens a
    // pair of its own instead.
    if (t_.lineCount % 2 == 1) {
        const int previousEnd = t_.lineEndMs[t_.lineCount - 1];
        if (static_cast<long long>(line.startMs) - previousEnd > kPairBreakMs) {
            // With a previous end of 10000 and a start of 18000, the empty line runs from 10100 to
            // 10300.
            StoreEmptyLine(AddMs(previousEnd, 100), AddMs(previousEnd, 300));
            // The empty line may have taken the last free slot.
            if (t_.lineCount >= LyricTables::kMaxLines) return;
        }
    }

    const int n = t_.lineCount;
    const int previousStart = n > 0 ? t_.lineStartMs[n - 1] : 0;
    // A start of 5000 after a line starting at 4950 becomes 5050. The first line starts at 100 or
    // later.
    t_.lineStartMs[n] = std::max(line.startMs, AddMs(previousStart, kLineSpacingMs));
    t_.lineEndMs[n] = line.endMs;
    t_.lineText.push_back(line.text);
    MeasureWordWidths(line.text, t_.charWidth, t_.wordWidth[n], LyricTables::kMaxWords);
    StoreWords(n, line);
    ++t_.lineCount;
}

// The word tables keep the zeros from ClearTiming, so this line has no words. Its empty text keeps
// the texts in step with the indexes.
void ScriptReader::StoreEmptyLine(int startMs, int endMs) {
    const int n = t_.lineCount;
    t_.lineStartMs[n] = startMs;
    t_.lineEndMs[n] = endMs;
    t_.lineText.push_back(CString());
    ++t_.lineCount;
}

void ScriptReader::StoreWords(int n, const ScriptLine& source) {
    const int words = std::min(static_cast<int>(source.durations.size()), LyricTables::kMaxWords);
    t_.wordCount[n] = words;
    int end = t_.lineStartMs[n];
    for (int w = 0; w < words; ++w) {
        const int duration = source.durations[static_cast<size_t>(w)];
        t_.wordDurationMs[n][w] = duration;
        t_.allWordDurations.push_back(duration);
        end = AddMs(end, duration);
        t_.wordEndMs[n][w] = end;
    }
}

void FindLongestGap(LyricTables& t) {
    if (t.lineCount < 8) return;
    auto gapBefore = [&t](int line) { return static_cast<long long>(t.Start(line)) - t.End(line - 1); };
    int candidate = t.longestGapLine;
    for (int i = 4; i <= t.lineCount - 4; ++i) {
        if (gapBefore(i) > gapBefore(candidate)) candidate = i;
    }
    t.longestGapLine = candidate;
}

}  // namespace glyphstage
