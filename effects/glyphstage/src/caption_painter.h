// Draws the song's title and singer caption: two vertical columns (180 x 720) for
// short titles, or a banner across the picture (1080 x 300) with the caption bar
// and its marker for long ones.
#pragma once

#include <afx.h>

#include "picture.h"
#include "stage_pictures.h"

namespace glyphstage {

// Makes a text run top to bottom: a line feed after every full-width character but
// the last; narrow characters stay together up to a space or a full-width one.
CString VerticalText(const CString& text);

class CaptionPainter {
public:
    static constexpr int kColumnsWidth = 180;
    static constexpr int kColumnsHeight = 720;
    static constexpr int kBannerWidth = 1080;
    static constexpr int kBannerHeight = 300;

    // "歌曲：" title and "演唱：" singer ("演唱：未 知" without a singer) in
    // "微软雅黑" 40 pixels with a soft white glow.
    void DrawColumns(const CString& title, const CString& singer, Picture& out) const;

    // Title (110 pixels) above singer (80 pixels) in `fontName`, centred; texts
    // wider than the banner are drawn at full size and squeezed into it. Returns
    // the caption width that the marker travels along.
    int DrawBanner(const CString& title, const CString& singer, const CString& fontName, const StagePictures& pictures,
                   double markerOffset, Picture& out) const;
};

}  // namespace glyphstage
