/*
 * Keeps a full strip of symbols and a working copy that fades column by column as song time
 * passes. Activate fixes the target line and the time origin, Step then works out the width frame
 * by frame, and at the line's start the working copy is restored for the next count-down.
 */
#include "countdown.h"

#include "gdiplus_support.h"

namespace glyphstage {

Countdown::Countdown() : source_(kWidth, kHeight), working_(kWidth, kHeight) {}

void Countdown::Build(const LoadedPicture& symbol) {
    source_.Clear();
    if (symbol.Bitmap() != nullptr) {
        PictureGraphics graphics(source_);
        for (int i = 0; i < 5; ++i)
            graphics->DrawImage(symbol.Bitmap(), Gdiplus::RectF(static_cast<float>(i * symbol.Width()), 15,
                                                               static_cast<float>(symbol.Width()),
                                                               static_cast<float>(symbol.Height())));
    }
    working_.CopyFrom(source_);
}

void Countdown::Activate(int line, int originMs) {
    active_ = true;
    line_ = line;
    originMs_ = originMs;
    // Equal widths make the first range to fade start at the strip's right end.
    width_ = previousWidth_ = kWidth;
}

void Countdown::Step(const FrameContext& f) {
    if (f.timeMs >= f.tables.Start(line_)) {
        active_ = false;
        working_.Clear();
        f.sink.CopyWhole(kCountdownLayer, working_);
        working_.CopyFrom(source_);
        f.sink.Show(kCountdownLayer, false);
        return;
    }
    // 1000 ms after the origin the width is 350 - 70 = 280, and after 5000 ms it is 0; the 64-bit
    // product cannot overflow late in a song.
    width_ = kWidth + static_cast<int>(static_cast<long long>(originMs_ - f.timeMs) * kWidth / kLeadMs);
    // What the strip has lost stays behind, faint.
    working_.ScaleAlpha(width_, previousWidth_, kFadedAlpha);
    previousWidth_ = width_;
    f.sink.CopyWhole(kCountdownLayer, working_);
    f.sink.Show(kCountdownLayer, true);
}

void Countdown::ClearStrips() {
    source_.Clear();
    working_.Clear();
}

}  // namespace glyphstage
