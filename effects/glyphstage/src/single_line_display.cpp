/*
 * Steps through the lyric on the single-line layer, comparing the song time with the current
 * line's span on each frame. A line is drawn once on entering its span, and in MV mode its sung
 * columns are then copied again every frame. Reset must come before the first frame, since a new
 * object has no drawing pending.
 */
#include "single_line_display.h"

#include <algorithm>

#include "wipe.h"

namespace glyphstage {

SingleLineDisplay::SingleLineDisplay()
    : unsung_(LinePainter::kLineWidth, LinePainter::kLineHeight), sung_(LinePainter::kLineWidth, LinePainter::kLineHeight) {}

void SingleLineDisplay::Reset() {
    line_ = 0;
    needsDraw_ = true;
    wipe_ = 0;
}

void SingleLineDisplay::Frame(const FrameContext& f, const LinePainter& painter, bool mvMode) {
    const int t = f.timeMs;
    const int start = f.tables.Start(line_);
    const int end = f.tables.End(line_);
    if (start <= t && t <= end) {
        if (needsDraw_) {
            needsDraw_ = false;
            painter.DrawSingleLine(f.tables.Text(line_), mvMode, unsung_, sung_);
            f.sink.CopyWhole(kSingleLineLayer, unsung_);
            f.sink.Show(kSingleLineLayer, true);
        }
        if (mvMode) {
            wipe_ = std::min(WipeColumns(f.tables, line_, t, word_), LinePainter::kLineWidth);
            f.sink.Copy(kSingleLineLayer, sung_, wipe_);
        }
    }
    // A line ending at 10000 is replaced on the first frame after 10440, one line per frame at
    // most. The last line is not replaced.
    if (static_cast<long long>(t) - end > kNextLineAfterMs && line_ < f.tables.lineCount - 1) {
        ClearPictures();
        f.sink.CopyWhole(kSingleLineLayer, unsung_);
        f.sink.CopyWhole(kSingleLineLayer, sung_);
        wipe_ = 0;
        ++line_;
        needsDraw_ = true;
    }
}

void SingleLineDisplay::ClearPictures() {
    unsung_.Clear();
    sung_.Clear();
}

}  // namespace glyphstage
