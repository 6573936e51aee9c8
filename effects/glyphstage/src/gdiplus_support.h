// GDI+ pieces shared by the painters: start-up, fonts with a fallback, drawing
// straight into a layer picture, measuring, and outlined text paths.
#pragma once

#include <afx.h>
#include <objidl.h>
#include <gdiplus.h>

#include <memory>

#include "picture.h"

namespace glyphstage {

// Starts GDI+ once for the process (the first painter does it; not from DllMain).
void StartGdiplus();

// The named family, or the generic sans-serif family when the name is missing.
std::unique_ptr<Gdiplus::FontFamily> FindFontFamily(const wchar_t* name);

// A GDI+ graphics that draws into a picture's own pixels: anti-aliased,
// high-quality bicubic scaling.
class PictureGraphics {
public:
    explicit PictureGraphics(Picture& picture);
    Gdiplus::Graphics& operator*() { return graphics_; }
    Gdiplus::Graphics* operator->() { return &graphics_; }

private:
    Gdiplus::Bitmap bitmap_;
    Gdiplus::Graphics graphics_;
};

// The box a text takes in a font (no layout limits, no string format).
Gdiplus::RectF MeasureText(Gdiplus::Graphics& graphics, const CString& text, const Gdiplus::Font& font);

// A text path with its top-left corner at `origin`, `size` pixels high; a line
// feed starts a new line.
void AddText(Gdiplus::GraphicsPath& path, const CString& text, const Gdiplus::FontFamily& family, float size,
             Gdiplus::PointF origin);

// Strokes a path with a pen of `width` pixels and then fills it.
void OutlineAndFill(Gdiplus::Graphics& graphics, const Gdiplus::GraphicsPath& path, Gdiplus::ARGB outline, float width,
                    const Gdiplus::Brush& fill);

// The lyric's white fill: a vertical gradient over `box` with stops at 0, 0.3 and 1.
std::unique_ptr<Gdiplus::Brush> WhiteGradient(const Gdiplus::RectF& box);

}  // namespace glyphstage

namespace glyphstage {

// Draws a picture stretched onto `target` of a graphics.
void DrawPicture(Gdiplus::Graphics& graphics, Picture& picture, const Gdiplus::RectF& target);

}  // namespace glyphstage
