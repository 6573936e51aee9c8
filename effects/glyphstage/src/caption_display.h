// The song's title caption: shown in the first seconds of the song and again after
// the longest pause, as a banner (layer 2, titles of 7 or more characters) or as two
// vertical columns (layer 4).
#pragma once

#include "caption_painter.h"
#include "frame_context.h"
#include "stage_pictures.h"

namespace glyphstage {

class CaptionDisplay {
public:
    static constexpr int kShowFromMs = 800;
    static constexpr int kShowUntilMs = 10000;
    static constexpr int kShowAfterPauseMs = 7000;
    static constexpr int kBannerTitleLength = 7;

    CaptionDisplay();

    static bool UsesBanner(const CString& title) { return title.GetLength() >= kBannerTitleLength; }
    static bool InWindow(const LyricTables& tables, int timeMs);

    // One frame: shows the caption on entering its time window, hides it on leaving.
    // In the single-line display leaving only hides the layers.
    void Frame(const FrameContext& f, bool singleLineMode, const StagePictures& pictures);

    // The vertical columns for the current title and singer, ready for showing.
    void DrawColumns(const LyricTables& tables);

    void SetFontName(const CString& name) { fontName_ = name; }
    void Hide() { shown_ = false; }
    bool Shown() const { return shown_; }

    Picture& Banner() { return banner_; }
    Picture& Columns() { return columns_; }
    int Width() const { return width_; }
    double MarkerOffset() const { return markerOffset_; }

private:
    CaptionPainter painter_;
    CString fontName_;
    bool shown_ = false;
    int width_ = 0;
    double markerOffset_ = 0;
    Picture banner_;
    Picture columns_;
};

}  // namespace glyphstage
