/*
 * Turns a song time into a pixel column by linear interpolation inside the current word.
 */
#include "wipe.h"

#include <algorithm>
#include <climits>

namespace glyphstage {

int WipeColumns(const LyricTables& tables, int line, int timeMs, int& word) {
    const int words = tables.Words(line);
    for (int i = 0; i < words; ++i) {
        if (tables.WordEnd(line, i) >= timeMs) {
            word = i;
            break;
        }
    }
    word = std::clamp(word, 0, LyricTables::kMaxWords - 1);

    long long columns = 0;
    // With start 1000, word ends 1500 and 2000 and widths of 40, time 1750 falls in word 1 and
    // gives 40 + 250 * 40 / 500 = 60.
    const long long wordStart = word == 0 ? tables.Start(line) : tables.WordEnd(line, word - 1);
    for (int i = 0; i < word; ++i) columns += tables.WordWidth(line, i);
    const long long span = tables.WordEnd(line, word) - wordStart;
    // A word of 0 ms adds no share, which also avoids a division by zero.
    if (span != 0) columns += (timeMs - wordStart) * tables.WordWidth(line, word) / span;
    return static_cast<int>(std::clamp<long long>(columns, INT_MIN, INT_MAX));
}

}  // namespace glyphstage
