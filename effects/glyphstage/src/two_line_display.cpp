/*
 * Steps the lyric display one frame at a time, turning song time into pictures copied to the two
 * line layers. lineCursor_ drives it: AssignSlots loads and draws the cursor's line into the slot
 * of its parity, and Release advances the cursor once a line is over, which makes AssignSlots load
 * again at the next frame. pendingShow_ carries a drawn line from AssignSlots to ShowNewLines,
 * which hands it over when it is due; Wipe then copies the sung picture over it. Reset and
 * Reposition set the cursor from outside the frame.
 */
#include "two_line_display.h"

#include <algorithm>
#include <cstdlib>

#include "wipe.h"

namespace glyphstage {

TwoLineDisplay::TwoLineDisplay()
    : topUnsung_(LinePainter::kLineWidth, LinePainter::kLineHeight),
      topSung_(LinePainter::kLineWidth, LinePainter::kLineHeight),
      bottomUnsung_(LinePainter::kLineWidth, LinePainter::kLineHeight),
      bottomSung_(LinePainter::kLineWidth, LinePainter::kLineHeight) {}

void TwoLineDisplay::Reset() {
    lineCursor_ = 0;
    // -1 differs from cursor 0, so the next AssignSlots loads both slots; until then top_ and
    // bottom_ keep their old lines.
    lastDrawnCursor_ = -1;
    pendingShow_ = kNone;
    topWipe_ = bottomWipe_ = 0;
    topDue_ = bottomDue_ = false;
    redrawBoth_ = false;
    countdown_.Deactivate();
}

void TwoLineDisplay::Take(const LyricTables& tables, LineSlot& slot, int line) {
    slot.line = line;
    slot.startMs = tables.Start(line);
    slot.endMs = tables.End(line);
}

bool TwoLineDisplay::Due(const LineSlot& slot, int timeMs) const {
    // The 64-bit difference cannot overflow. A line starting at 8000 is due from 3001, when 4999
    // ms are left, until just before its end.
    return static_cast<long long>(slot.startMs) - timeMs < kDueLeadMs && timeMs < slot.endMs;
}

void TwoLineDisplay::AssignSlots(const FrameContext& f, const LinePainter& painter) {
    if (lineCursor_ == lastDrawnCursor_ && !redrawBoth_) return;
    const int c = lineCursor_;
    if (c % 2 == 1) {
        Take(f.tables, bottom_, c);
        // A hand-over still waiting is widened to both slots instead of being replaced, so the
        // earlier line is not lost.
        pendingShow_ = pendingShow_ == kNone ? kBottom : kBoth;
    } else if (c != 0) {
        Take(f.tables, top_, c);
        pendingShow_ = pendingShow_ == kNone ? kTop : kBoth;
    } else {
        Take(f.tables, top_, 0);
        Take(f.tables, bottom_, 1);
        lineCursor_ = 1;
        pendingShow_ = kBoth;
    }
    if (redrawBoth_) {
        redrawBoth_ = false;
        pendingShow_ = kBoth;
    }
    if (pendingShow_ == kTop || pendingShow_ == kBoth) DrawSlot(f, painter, true);
    if (pendingShow_ == kBottom || pendingShow_ == kBoth) DrawSlot(f, painter, false);
    lastDrawnCursor_ = lineCursor_;
}

void TwoLineDisplay::DrawSlot(const FrameContext& f, const LinePainter& painter, bool top) {
    const LineSlot& slot = top ? top_ : bottom_;
    const CString text = slot.line < f.tables.lineCount ? f.tables.Text(slot.line) : CString();
    if (top) {
        painter.DrawLine(text, false, topUnsung_, topSung_);
    } else {
        bottomOffset_ = painter.DrawLine(text, true, bottomUnsung_, bottomSung_);
    }
}

void TwoLineDisplay::ShowAndWipe(const FrameContext& f) {
    // The due flags come first because the countdown and ShowNewLines read them. ShowNewLines must
    // precede Wipe: a whole unsung picture copied afterwards would cover the columns just
    // coloured.
    topDue_ = Due(top_, f.timeMs);
    bottomDue_ = Due(bottom_, f.timeMs);
    StepCountdown(f);
    ShowNewLines(f);
    Wipe(f);
    Release(f);
}

void TwoLineDisplay::StepCountdown(const FrameContext& f) {
    const LyricTables& t = f.tables;
    if (!countdown_.Active()) {
        if (top_.line == 0 && t.Start(0) > Countdown::kLeadMs) {
            countdown_.Activate(0, t.Start(0) - Countdown::kLeadMs);
        } else if (top_.line >= 2 && lineCursor_ % 2 == 0 &&
                   static_cast<long long>(t.Start(top_.line - 1)) - t.End(top_.line - 2) > 7000) {
            countdown_.Refill();
            countdown_.Activate(top_.line, t.Start(top_.line) - Countdown::kLeadMs);
        }
    }
    if (countdown_.Active() && topDue_) countdown_.Step(f);
}

void TwoLineDisplay::ShowNewLines(const FrameContext& f) {
    if (topDue_ && (pendingShow_ == kTop || pendingShow_ == kBoth)) {
        f.sink.CopyWhole(kTopLineLayer, topUnsung_);
        f.sink.Show(kTopLineLayer, true);
        // The other slot stays pending until its own line is due.
        pendingShow_ = pendingShow_ == kTop ? kNone : kBottom;
    }
    if (bottomDue_ && (pendingShow_ == kBottom || pendingShow_ == kBoth)) {
        f.sink.CopyWhole(kBottomLineLayer, bottomUnsung_);
        f.sink.Show(kBottomLineLayer, true);
        pendingShow_ = pendingShow_ == kBottom ? kNone : kTop;
    }
}

void TwoLineDisplay::Wipe(const FrameContext& f) {
    const int t = f.timeMs;
    if (top_.startMs <= t && t <= top_.endMs) {
        // With an end of 3000 the wipe is full from 2961 on; up to 2960 it follows the words.
        const int columns = WipeColumns(f.tables, top_.line, t, currentWord_);
        // The last word is completed just before the line ends.
        topWipe_ = t + kFullWipeBeforeEndMs > top_.endMs ? kMaxWipe : std::min(columns, kMaxWipe);
        f.sink.Copy(kTopLineLayer, topSung_, topWipe_);
        f.sink.Show(kTopLineLayer, true);
    }
    if (bottom_.startMs <= t && t <= bottom_.endMs) {
        // Word columns count from the line's first word, so the right-aligned slot adds the offset
        // DrawLine returned. The sum is 64-bit because WipeColumns can return INT_MAX.
        const long long columns = static_cast<long long>(WipeColumns(f.tables, bottom_.line, t, currentWord_)) + bottomOffset_;
        bottomWipe_ = static_cast<int>(std::min<long long>(columns, kMaxWipe));
        f.sink.Copy(kBottomLineLayer, bottomSung_, bottomWipe_);
        f.sink.Show(kBottomLineLayer, true);
    }
}

void TwoLineDisplay::Release(const FrameContext& f) {
    // When the slots are not on neighbouring lines, the slot with the earlier line is held back.
    const bool neighbours = std::abs(top_.line - bottom_.line) == 1;
    if (ReleaseSlot(f, top_, neighbours || top_.line >= bottom_.line, topSung_, kTopLineLayer)) topWipe_ = 0;
    if (ReleaseSlot(f, bottom_, neighbours || bottom_.line >= top_.line, bottomSung_, kBottomLineLayer)) bottomWipe_ = 0;
}

bool TwoLineDisplay::ReleaseSlot(const FrameContext& f, const LineSlot& slot, bool inOrder, Picture& sung, int layer) {
    // A line ending at 3000 is released from 3881 on. Once the cursor is on the last line nothing
    // more is released.
    if (static_cast<long long>(f.timeMs) - slot.endMs <= kReleaseAfterMs || !inOrder ||
        lineCursor_ >= f.tables.lineCount - 1)
        return false;
    // The layer is emptied; the slot takes the next line at the next frame.
    sung.Clear();
    f.sink.CopyWhole(layer, sung);
    f.sink.Show(layer, true);
    ++lineCursor_;
    return true;
}

void TwoLineDisplay::Reposition(const LyricTables& t, int ms) {
    // Forces AssignSlots to draw even if the cursor ends up where it was.
    redrawBoth_ = true;
    ms = std::max(ms, 0);
    if (ms <= t.Start(0)) topWipe_ = bottomWipe_ = 0;
    int found = -1;
    for (int i = 0; i <= t.lineCount - 2; ++i) {
        if (t.Start(i) <= ms && ms < t.End(i)) {
            found = i;
            break;
        }
        if (t.End(i) < ms && ms < t.Start(i + 1)) {
            found = i + 1;
            break;
        }
    }
    if (found <= 0) found = ms >= t.Start(t.lineCount - 1) && t.lineCount > 1 ? t.lineCount - 1 : 0;
    lineCursor_ = found;
    if (found % 2 == 0 && found + 1 < t.lineCount) {
        Take(t, bottom_, found + 1);
        bottomWipe_ = 0;
    } else if (found % 2 == 1 && found + 1 < t.lineCount) {
        Take(t, top_, found - 1);
        topWipe_ = 0;
    }
}

void TwoLineDisplay::ClearPictures() {
    topUnsung_.Clear();
    topSung_.Clear();
    bottomUnsung_.Clear();
    bottomSung_.Clear();
}

}  // namespace glyphstage
