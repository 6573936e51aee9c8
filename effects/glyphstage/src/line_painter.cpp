/*
 * Turns lyric text into a pair of pictures that share one glyph path, drawn once in unsung and
 * once in sung colours. Because the glyphs coincide, copying the first columns of the sung picture
 * over the unsung one colours the line up to that column. The two-line drawing follows the font
 * and colours set on the painter, while the single-line drawing uses fixed ones.
 */
#include "line_painter.h"

#include "gdiplus_support.h"

namespace glyphstage {
namespace {

constexpr float kLineOutlineWidth = 7.0f;
constexpr float kSingleLineSize = 75.0f;
constexpr float kSingleOutlineWidth = 5.0f;

}  // namespace

// GDI+ has to be started before any font, path or graphics object is created, so the constructor
// sees to it.
LinePainter::LinePainter() : fontName_(L"黑体"), fontSize_(70.0f) { StartGdiplus(); }

void LinePainter::SetFont(const CString& name, float size) {
    fontName_ = name;
    fontSize_ = size;
}

void LinePainter::MeasureCharacter(int& width, int& height) const {
    Picture scratch(kLineWidth, kLineHeight);
    PictureGraphics graphics(scratch);
    const auto family = FindFontFamily(fontName_);
    const Gdiplus::Font font(family.get(), fontSize_, Gdiplus::FontStyleRegular, Gdiplus::UnitPixel);
    const Gdiplus::RectF box = MeasureText(*graphics, L"你我他你", font);
    // The sample has four characters, so a box 280 pixels wide gives a character width of 70.
    width = static_cast<int>(box.Width * 0.25);
    height = static_cast<int>(box.Height);
}

int LinePainter::DrawLine(const CString& text, bool rightAligned, Picture& unsung, Picture& sung) const {
    unsung.Clear();
    sung.Clear();
    PictureGraphics plain(unsung);
    PictureGraphics coloured(sung);
    const auto family = FindFontFamily(fontName_);
    const Gdiplus::Font font(family.get(), fontSize_, Gdiplus::FontStyleRegular, Gdiplus::UnitPixel);
    Gdiplus::RectF box = MeasureText(*plain, text, font);
    // A text 600 pixels wide starts at x 400. One wider than the picture gets a negative x and
    // loses its beginning, not its end.
    const int x = rightAligned ? static_cast<int>(kLineWidth - box.Width) : 0;
    // The gradient is built from this box, so the box is moved to where the text is drawn.
    box.X = static_cast<float>(x);
    box.Y = 0;

    Gdiplus::GraphicsPath path;
    AddText(path, text, *family, fontSize_, Gdiplus::PointF(static_cast<float>(x), 0));
    OutlineAndFill(*plain, path, colours_.lineOutline, kLineOutlineWidth, *WhiteGradient(box));
    OutlineAndFill(*coloured, path, colours_.sungOutline, kLineOutlineWidth,
                   Gdiplus::SolidBrush(Gdiplus::Color(colours_.sungFill)));
    return x;
}

void LinePainter::DrawSingleLine(const CString& text, bool mvMode, Picture& unsung, Picture& sung) const {
    const auto family = FindFontFamily(L"黑体");
    Gdiplus::GraphicsPath path;
    AddText(path, text, *family, kSingleLineSize, Gdiplus::PointF(0, 0));
    unsung.Clear();
    {
        PictureGraphics plain(unsung);
        OutlineAndFill(*plain, path, 0xDC000000, kSingleOutlineWidth, Gdiplus::SolidBrush(Gdiplus::Color(0xFFFFFFFF)));
    }
    // Outside MV mode the sung picture keeps its earlier contents.
    if (mvMode) {
        sung.Clear();
        PictureGraphics coloured(sung);
        OutlineAndFill(*coloured, path, 0xDCFFFFFF, kSingleOutlineWidth, Gdiplus::SolidBrush(Gdiplus::Color(0xFFFF0000)));
    }
}

}  // namespace glyphstage
