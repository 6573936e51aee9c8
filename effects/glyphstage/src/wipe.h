// How far the sung colour has spread over a lyric line at a song time.
#pragma once

#include "lyric_tables.h"

namespace glyphstage {

// Columns of the line's picture sung at `timeMs`: the widths of the words already
// sung plus the elapsed share of the current word (the first word whose end is not
// before `timeMs`). `word` carries the current word between frames: once every word
// has ended it is used as it stands. Call while the line is being sung.
int WipeColumns(const LyricTables& tables, int line, int timeMs, int& word);

}  // namespace glyphstage
