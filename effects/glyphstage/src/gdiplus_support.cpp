#include "gdiplus_support.h"

#include <map>
#include <mutex>
#include <string>
#include <vector>

namespace glyphstage {

void StartGdiplus() {
    static std::once_flag once;
    std::call_once(once, [] {
        // Stays started for the life of the process: the render thread may draw
        // until the process ends.
        ULONG_PTR token = 0;
        Gdiplus::GdiplusStartupInput input;
        Gdiplus::GdiplusStartup(&token, &input, nullptr);
    });
}

namespace {

// The installed family of that name. Some GDI+ versions find a family under its
// localized or substituted name only among the installed ones, not by name.
std::unique_ptr<Gdiplus::FontFamily> InstalledFamily(const wchar_t* name) {
    Gdiplus::InstalledFontCollection installed;
    const int count = installed.GetFamilyCount();
    if (count <= 0) return nullptr;
    std::vector<Gdiplus::FontFamily> families(static_cast<size_t>(count));
    int found = 0;
    installed.GetFamilies(count, families.data(), &found);
    for (int i = 0; i < found; ++i) {
        wchar_t family[LF_FACESIZE] = {};
        families[static_cast<size_t>(i)].GetFamilyName(family);
        if (name == nullptr || _wcsicmp(family, name) == 0)
            return std::unique_ptr<Gdiplus::FontFamily>(families[static_cast<size_t>(i)].Clone());
    }
    return nullptr;
}

std::unique_ptr<Gdiplus::FontFamily> ResolveFamily(const wchar_t* name) {
    auto family = std::make_unique<Gdiplus::FontFamily>(name);
    if (family->IsAvailable()) return family;
    if (auto installed = InstalledFamily(name)) return installed;
    const Gdiplus::FontFamily* generic = Gdiplus::FontFamily::GenericSansSerif();
    if (generic != nullptr && generic->IsAvailable()) return std::unique_ptr<Gdiplus::FontFamily>(generic->Clone());
    // Without a sans-serif family any installed one still draws the text.
    if (auto any = InstalledFamily(nullptr)) return any;
    return family;
}

}  // namespace

std::unique_ptr<Gdiplus::FontFamily> FindFontFamily(const wchar_t* name) {
    // Looking a family up can walk every installed font: each name is resolved once.
    static std::mutex mutex;
    static std::map<std::wstring, std::unique_ptr<Gdiplus::FontFamily>> resolved;
    std::lock_guard<std::mutex> hold(mutex);
    auto& family = resolved[name];
    if (!family) family = ResolveFamily(name);
    std::unique_ptr<Gdiplus::FontFamily> copy(family->Clone());
    // No font at all: an empty family, with which text draws nothing.
    return copy ? std::move(copy) : std::make_unique<Gdiplus::FontFamily>();
}

PictureGraphics::PictureGraphics(Picture& picture)
    : bitmap_(picture.Width(), picture.Height(), picture.Stride(), PixelFormat32bppARGB, picture.Data()),
      graphics_(&bitmap_) {
    graphics_.SetSmoothingMode(Gdiplus::SmoothingModeAntiAlias);
    graphics_.SetInterpolationMode(Gdiplus::InterpolationModeHighQualityBicubic);
    graphics_.SetTextRenderingHint(Gdiplus::TextRenderingHintAntiAlias);
}

Gdiplus::RectF MeasureText(Gdiplus::Graphics& graphics, const CString& text, const Gdiplus::Font& font) {
    Gdiplus::RectF box;
    graphics.MeasureString(text.GetString(), text.GetLength(), &font, Gdiplus::PointF(0, 0), &box);
    return box;
}

void AddText(Gdiplus::GraphicsPath& path, const CString& text, const Gdiplus::FontFamily& family, float size,
             Gdiplus::PointF origin) {
    if (text.IsEmpty()) return;
    // A default format: some GDI+ versions refuse a path string without one.
    const Gdiplus::StringFormat format;
    // Line by line, one line spacing of the font apart (as GDI+ lays out a text at
    // a point): some GDI+ versions add only the first line of a text to a path.
    const UINT16 em = family.GetEmHeight(Gdiplus::FontStyleRegular);
    const float lineSpacing = em > 0 ? size * family.GetLineSpacing(Gdiplus::FontStyleRegular) / em : size;
    int from = 0;
    for (int line = 0; from <= text.GetLength(); ++line) {
        int end = text.Find(L'\n', from);
        if (end < 0) end = text.GetLength();
        if (end > from) {
            path.AddString(text.GetString() + from, end - from, &family, Gdiplus::FontStyleRegular, size,
                           Gdiplus::PointF(origin.X, origin.Y + line * lineSpacing), &format);
        }
        from = end + 1;
    }
}

void OutlineAndFill(Gdiplus::Graphics& graphics, const Gdiplus::GraphicsPath& path, Gdiplus::ARGB outline, float width,
                    const Gdiplus::Brush& fill) {
    Gdiplus::Pen pen(Gdiplus::Color(outline), width);
    pen.SetLineJoin(Gdiplus::LineJoinRound);
    graphics.DrawPath(&pen, &path);
    graphics.FillPath(&fill, &path);
}

std::unique_ptr<Gdiplus::Brush> WhiteGradient(const Gdiplus::RectF& box) {
    if (box.Width <= 0 || box.Height <= 0) return std::make_unique<Gdiplus::SolidBrush>(Gdiplus::Color(0xFFFFFFFF));
    auto brush = std::make_unique<Gdiplus::LinearGradientBrush>(box, Gdiplus::Color(0xFFFFFFFF), Gdiplus::Color(0xFFFFFFFF),
                                                                Gdiplus::LinearGradientModeVertical);
    const Gdiplus::Color colours[3] = {Gdiplus::Color(0xFFFFFFFF), Gdiplus::Color(0xFFFFFFFF), Gdiplus::Color(0xFFFFFFFF)};
    const Gdiplus::REAL stops[3] = {0.0f, 0.3f, 1.0f};
    brush->SetInterpolationColors(colours, stops, 3);
    return brush;
}

}  // namespace glyphstage

namespace glyphstage {

void DrawPicture(Gdiplus::Graphics& graphics, Picture& picture, const Gdiplus::RectF& target) {
    Gdiplus::Bitmap view(picture.Width(), picture.Height(), picture.Stride(), PixelFormat32bppARGB, picture.Data());
    graphics.DrawImage(&view, target);
}

}  // namespace glyphstage
