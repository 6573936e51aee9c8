/*
 * Decides from the song time when the title caption is on screen and acts only at the edges:
 * entering the window shows one layer, leaving it hides both. The banner is painted at each
 * showing, while the columns are copied as they stand and so have to be painted beforehand.
 */
#include "caption_display.h"

namespace glyphstage {

CaptionDisplay::CaptionDisplay()
    : fontName_(L"黑体"),
      banner_(CaptionPainter::kBannerWidth, CaptionPainter::kBannerHeight),
      columns_(CaptionPainter::kColumnsWidth, CaptionPainter::kColumnsHeight) {}

// All bounds are exclusive: with a pause starting at 60000 ms the caption is up from 60001 to
// 66999.
bool CaptionDisplay::InWindow(const LyricTables& tables, int timeMs) {
    if (timeMs > kShowFromMs && timeMs < kShowUntilMs) return true;
    const long long sincePause = static_cast<long long>(timeMs) - tables.End(tables.longestGapLine - 1);
    return sincePause > 0 && sincePause < kShowAfterPauseMs;
}

void CaptionDisplay::Frame(const FrameContext& f, bool singleLineMode, const StagePictures& pictures) {
    const bool inWindow = InWindow(f.tables, f.timeMs);
    if (inWindow && !shown_) {
        shown_ = true;
        if (UsesBanner(f.tables.title)) {
            // The marker moves a step along the bar at each showing.
            markerOffset_ = markerOffset_ >= width_ - pictures.marker.Width() ? 0 : markerOffset_ + width_ / 400.0 * 8;
            // The width is kept for the next showing: 800 moves the marker 16 pixels further.
            width_ = painter_.DrawBanner(f.tables.title, f.tables.singer, fontName_, pictures, markerOffset_, banner_);
            f.sink.CopyWhole(kTitleBarLayer, banner_);
            f.sink.Show(kTitleBarLayer, true);
        } else {
            f.sink.CopyWhole(kTitleColumnLayer, columns_);
            f.sink.Show(kTitleColumnLayer, true);
        }
    } else if (!inWindow && shown_) {
        shown_ = false;
        if (!singleLineMode) {
            columns_.Clear();
            f.sink.CopyWhole(kTitleColumnLayer, columns_);
            // Painted after the blank copy went out, so the picture is ready for the next showing
            // while the layer stays empty.
            DrawColumns(f.tables);
        }
        f.sink.Show(kTitleBarLayer, false);
        f.sink.Show(kTitleColumnLayer, false);
    }
}

void CaptionDisplay::DrawColumns(const LyricTables& tables) { painter_.DrawColumns(tables.title, tables.singer, columns_); }

}  // namespace glyphstage
