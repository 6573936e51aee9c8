// The single-line lyric display (layer 3): one line at a time, replaced shortly
// after it ends; in MV mode its sung words are coloured too.
#pragma once

#include "frame_context.h"
#include "line_painter.h"
#include "picture.h"

namespace glyphstage {

class SingleLineDisplay {
public:
    static constexpr int kNextLineAfterMs = 440;

    SingleLineDisplay();

    // Start of playback: line 0, to be drawn.
    void Reset();
    void Frame(const FrameContext& f, const LinePainter& painter, bool mvMode);
    void ClearPictures();

    const Picture& Unsung() const { return unsung_; }
    int Line() const { return line_; }
    int Wipe() const { return wipe_; }

private:
    int line_ = 0;
    bool needsDraw_ = false;
    int wipe_ = 0;
    int word_ = 0;
    Picture unsung_;
    Picture sung_;
};

}  // namespace glyphstage
