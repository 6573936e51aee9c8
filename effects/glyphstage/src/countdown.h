// The count-down strip (layer 5) shown in the five seconds before a line that comes
// after a long silence: five symbols that fade out from the right as the line nears.
#pragma once

#include "frame_context.h"
#include "picture.h"
#include "stage_pictures.h"

namespace glyphstage {

class Countdown {
public:
    static constexpr int kWidth = 350;
    static constexpr int kHeight = 70;
    static constexpr int kLeadMs = 5000;
    static constexpr double kFadedAlpha = 0.3;

    Countdown();

    // Five copies of the symbol side by side, into the source and working strips.
    void Build(const LoadedPicture& symbol);

    // Starts counting down to `line`.
    void Activate(int line, int originMs);
    void Deactivate() { active_ = false; }
    bool Active() const { return active_; }
    int Line() const { return line_; }

    // Working strip from the source strip.
    void Refill() { working_.CopyFrom(source_); }

    // One frame while the count-down's line is due: the strip shrinks, or ends
    // (hidden) once the line has started.
    void Step(const FrameContext& f);

    // Both strips emptied (a stopped lyric).
    void ClearStrips();

    int Width() const { return width_; }
    const Picture& Working() const { return working_; }
    const Picture& Source() const { return source_; }

private:
    Picture source_;
    Picture working_;
    bool active_ = false;
    int line_ = 0;
    int originMs_ = 0;
    int width_ = kWidth;
    int previousWidth_ = kWidth;
};

}  // namespace glyphstage
