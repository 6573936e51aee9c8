// The two-line lyric display: even lines in the top slot (layer 6, left-aligned),
// odd lines in the bottom slot (layer 7, right-aligned). A line is shown once it is
// less than five seconds away, coloured word by word while it is sung, and released
// shortly after it ends so that its slot takes the line after next.
#pragma once

#include "countdown.h"
#include "frame_context.h"
#include "line_painter.h"
#include "picture.h"

namespace glyphstage {

struct LineSlot {
    int line = 0;
    int startMs = 0;
    int endMs = 0;
};

class TwoLineDisplay {
public:
    // Nothing waiting to be handed to the engine; top slot; bottom slot; both.
    enum Pending { kNone = -1, kTop = 0, kBottom = 1, kBoth = 2 };

    static constexpr int kDueLeadMs = 5000;
    static constexpr int kReleaseAfterMs = 880;
    static constexpr int kFullWipeBeforeEndMs = 40;
    static constexpr int kMaxWipe = 1000;

    TwoLineDisplay();

    // Start of playback: the first pair is placed by the next frame.
    void Reset();

    // One frame. `caption` runs between placing the lines and showing them.
    template <typename Caption>
    void Frame(const FrameContext& f, const LinePainter& painter, Caption&& caption) {
        AssignSlots(f, painter);
        caption();
        ShowAndWipe(f);
    }

    // Moves the display to song time `ms`: the line at that time (or after the pause
    // it falls in) and its partner; the next frame redraws both.
    void Reposition(const LyricTables& tables, int ms);

    // Empties the four line pictures.
    void ClearPictures();
    const Picture& TopUnsung() const { return topUnsung_; }
    const Picture& TopSung() const { return topSung_; }
    const Picture& BottomUnsung() const { return bottomUnsung_; }
    const Picture& BottomSung() const { return bottomSung_; }

    Countdown& CountdownStrip() { return countdown_; }
    const Countdown& CountdownStrip() const { return countdown_; }

    int LineCursor() const { return lineCursor_; }
    const LineSlot& Top() const { return top_; }
    const LineSlot& Bottom() const { return bottom_; }
    int PendingShow() const { return pendingShow_; }
    int TopWipe() const { return topWipe_; }
    int BottomWipe() const { return bottomWipe_; }
    int BottomOffset() const { return bottomOffset_; }

private:
    void AssignSlots(const FrameContext& f, const LinePainter& painter);
    void ShowAndWipe(const FrameContext& f);
    void StepCountdown(const FrameContext& f);
    void ShowNewLines(const FrameContext& f);
    void Wipe(const FrameContext& f);
    void Release(const FrameContext& f);
    // Empties a slot's layer once its line ended 880 ms ago and the slots are in
    // order, and moves the cursor on; true when it did.
    bool ReleaseSlot(const FrameContext& f, const LineSlot& slot, bool inOrder, Picture& sung, int layer);
    void DrawSlot(const FrameContext& f, const LinePainter& painter, bool top);
    static void Take(const LyricTables& tables, LineSlot& slot, int line);
    bool Due(const LineSlot& slot, int timeMs) const;

    int lineCursor_ = 0;
    int lastDrawnCursor_ = -1;
    LineSlot top_;
    LineSlot bottom_;
    int pendingShow_ = kNone;
    bool redrawBoth_ = false;
    bool topDue_ = false;
    bool bottomDue_ = false;
    int topWipe_ = 0;
    int bottomWipe_ = 0;
    int bottomOffset_ = 0;
    int currentWord_ = 0;  // one word index for both slots
    Picture topUnsung_;
    Picture topSung_;
    Picture bottomUnsung_;
    Picture bottomSung_;
    Countdown countdown_;
};

}  // namespace glyphstage
