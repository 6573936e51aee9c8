/*
 * Turns title and singer into glyph outlines collected in one path, then strokes and fills that
 * path so that the outline lies beneath the white letters. Both layouts clear the target, measure
 * the texts and place them from the measured boxes. The columns get a blurred glow under the text;
 * the banner chooses between centring at full size and squeezing, and hands back the width its
 * marker runs along.
 */
#include "caption_painter.h"

#include <algorithm>

#include "gdiplus_support.h"
#include "word_widths.h"

namespace glyphstage {
namespace {

constexpr float kColumnFontSize = 40.0f;
constexpr int kColumnGap = 10;
// 36 is the 180-pixel width of the column picture times the scale of 0.2, so the stretched glow
// lines up with the text.
constexpr int kGlowWidth = 36;
constexpr float kGlowScale = 0.2f;
constexpr float kTitleSize = 110.0f;
constexpr float kSingerSize = 80.0f;
constexpr Gdiplus::ARGB kCaptionOutline = 0xFF000000;

// The height stays the picture's own, so a different `width` stretches it sideways only; a picture
// without a bitmap is skipped.
void DrawLoaded(Gdiplus::Graphics& graphics, const LoadedPicture& picture, float x, float y, float width) {
    if (picture.Bitmap() == nullptr) return;
    graphics.DrawImage(picture.Bitmap(), Gdiplus::RectF(x, y, width, static_cast<float>(picture.Height())));
}

}  // namespace

// Each break depends on the current character and its right neighbour: "AB歌C" becomes "AB", "歌"
// and "C" on three lines. The loop leaves at the last character before a neighbour past the end is
// read.
CString VerticalText(const CString& text) {
    CString out;
    const int n = text.GetLength();
    for (int i = 0; i < n; ++i) {
        const wchar_t c = text[i];
        out += c;
        if (i == n - 1) break;
        if (IsWideCharacter(c) || c == L' ' || IsWideCharacter(text[i + 1])) out += L'\n';
    }
    return out;
}

void CaptionPainter::DrawColumns(const CString& title, const CString& singer, Picture& out) const {
    out.Clear();
    const CString first = VerticalText(L"歌曲：" + title);
    const CString second = VerticalText(singer.IsEmpty() ? CString(L"演唱：未 知") : L"演唱：" + singer);
    const auto family = FindFontFamily(L"微软雅黑");
    const Gdiplus::Font font(family.get(), kColumnFontSize, Gdiplus::FontStyleRegular, Gdiplus::UnitPixel);

    PictureGraphics graphics(out);
    const Gdiplus::RectF firstBox = MeasureText(*graphics, first, font);
    const Gdiplus::RectF secondBox = MeasureText(*graphics, second, font);
    const int height = static_cast<int>(std::max(firstBox.Height, secondBox.Height));

    Gdiplus::GraphicsPath path;
    AddText(path, first, *family, kColumnFontSize, Gdiplus::PointF(0, 0));
    AddText(path, second, *family, kColumnFontSize, Gdiplus::PointF(firstBox.Width + kColumnGap, 0));

    // The glow: the text drawn small and thick, then stretched back up (blurred).
    if (height / 5 > 0) {
        // A text height under 5 pixels would give a picture of no rows, hence the test above.
        Picture glow(kGlowWidth, height / 5);
        {
            // The block ends this graphics before DrawPicture reads the small picture.
            PictureGraphics small(glow);
            // The shift of -0.2 is in small pixels, one full-size pixel up and left; the 7-pixel
            // pen shrinks to 1.4.
            const Gdiplus::Matrix shrink(kGlowScale, 0, 0, kGlowScale, -kGlowScale, -kGlowScale);
            small->SetTransform(&shrink);
            OutlineAndFill(*small, path, 0xFFFFFFFF, 7.0f, Gdiplus::SolidBrush(Gdiplus::Color(0xFFFFFFFF)));
        }
        DrawPicture(*graphics, glow,
                    Gdiplus::RectF(0, 0, kColumnsWidth, static_cast<float>(std::min(height, kColumnsHeight))));
    }
    OutlineAndFill(*graphics, path, 0xFF008000, 3.0f, Gdiplus::SolidBrush(Gdiplus::Color(0xFFFFFFFF)));
}

int CaptionPainter::DrawBanner(const CString& title, const CString& singer, const CString& fontName,
                               const StagePictures& pictures, double markerOffset, Picture& out) const {
    out.Clear();
    const auto family = FindFontFamily(fontName);
    const Gdiplus::Font titleFont(family.get(), kTitleSize, Gdiplus::FontStyleRegular, Gdiplus::UnitPixel);
    const Gdiplus::Font singerFont(family.get(), kSingerSize, Gdiplus::FontStyleRegular, Gdiplus::UnitPixel);

    PictureGraphics graphics(out);
    const Gdiplus::RectF titleBox = MeasureText(*graphics, title, titleFont);
    const Gdiplus::RectF singerBox = MeasureText(*graphics, singer, singerFont);
    const float titleWidth = titleBox.Width;
    const float titleHeight = titleBox.Height;
    const float singerWidth = singerBox.Width;

    if (titleWidth <= kBannerWidth && singerWidth <= kBannerWidth) {
        const float titleX = (kBannerWidth - titleWidth) / 2;
        const float singerX = (kBannerWidth - singerWidth) / 2;
        Gdiplus::GraphicsPath path;
        AddText(path, title, *family, kTitleSize, Gdiplus::PointF(titleX, 0));
        AddText(path, singer, *family, kSingerSize, Gdiplus::PointF(singerX, titleHeight + 22));
        OutlineAndFill(*graphics, path, kCaptionOutline, 7.0f,
                       *WhiteGradient(Gdiplus::RectF(titleX, 0, titleWidth, titleHeight)));
        // The bar reaches 100 pixels past the wider text on each side: a title 600 wide over a
        // singer 300 wide gives titleX 240, captionWidth 800 and barX 140.
        const int captionWidth = static_cast<int>(std::max(titleWidth, singerWidth)) + 200;
        const float barX = std::min(titleX, singerX) - 100;
        DrawLoaded(*graphics, pictures.bar, barX, titleHeight, static_cast<float>(captionWidth));
        // The offset counts from the bar's left end; drawn last, the marker lies over bar and
        // text.
        DrawLoaded(*graphics, pictures.marker, barX + static_cast<float>(markerOffset), titleHeight + 3,
                   static_cast<float>(pictures.marker.Width()));
        return captionWidth;
    }

    // Too wide: drawn on a picture of the wider text's width, then squeezed.
    const int wide = static_cast<int>(std::max(titleWidth, singerWidth));
    // As high as the banner, so only the width is squeezed: at 2160 pixels the letters end up half
    // as wide.
    Picture full(wide, kBannerHeight);
    {
        PictureGraphics fullGraphics(full);
        const float titleX = (wide - titleWidth) / 2;
        Gdiplus::GraphicsPath path;
        AddText(path, title, *family, kTitleSize, Gdiplus::PointF(titleX, 5));
        AddText(path, singer, *family, kSingerSize, Gdiplus::PointF((wide - singerWidth) / 2, titleHeight + 20));
        OutlineAndFill(*fullGraphics, path, kCaptionOutline, 5.0f,
                       *WhiteGradient(Gdiplus::RectF(titleX, 5, titleWidth, titleHeight)));
    }
    DrawPicture(*graphics, full, Gdiplus::RectF(0, 0, kBannerWidth, kBannerHeight));
    DrawLoaded(*graphics, pictures.bar, 0, titleHeight, static_cast<float>(wide));
    DrawLoaded(*graphics, pictures.marker, static_cast<float>(markerOffset), titleHeight + 3,
               static_cast<float>(pictures.marker.Width()));
    return wide;
}

}  // namespace glyphstage
