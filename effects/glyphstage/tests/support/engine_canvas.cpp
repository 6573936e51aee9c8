/*
 * Brings the keying engine to a known blank state, takes composed frames from it and lets tests
 * examine their pixels. A grab makes the engine hand its frame to a callback, which stores it in a
 * buffer shared by the whole process; the canvas then keeps its own copy. Pixel reads convert that
 * planar YUV data to RGB on demand, and both the colour count and the screenshot are built on
 * them.
 */
#include "engine_canvas.h"

#include <windows.h>
#include <objidl.h>
#include <gdiplus.h>

#include <algorithm>
#include <cstdlib>

#include "Vistamat1080.h"

namespace glyphstage_test {
namespace {

std::vector<uint8_t> g_saved;

// The frame is 4:2:0: a full luma plane, then U and V planes of a quarter of its size each, which
// gives 3/2 bytes per pixel.
void OnSaveData(unsigned char* frame) {
    g_saved.assign(frame, frame + EngineCanvas::kWidth * EngineCanvas::kHeight * 3 / 2);
}

int Clamp255(double v) { return std::clamp(static_cast<int>(v + 0.5), 0, 255); }

}  // namespace

void EngineCanvas::ResetEngine() {
    setdispcap1(1);
    setcap2dist(0);
    cleanfrantbuf();
    // Two bytes per pixel here: luma 16, which is black in video range, alternating with neutral
    // chroma 128.
    std::vector<uint8_t> black(static_cast<size_t>(kWidth) * kHeight * 2);
    for (size_t i = 0; i < black.size(); i += 2) {
        black[i] = 16;
        black[i + 1] = 128;
    }
    copympegbuf(kWidth, kHeight, black.data());
    const uint8_t clear[4] = {};
    for (int layer = 2; layer <= 7; ++layer) {
        // A single pixel of four zero bytes takes the place of whatever picture an earlier test
        // left on the layer.
        SetCZCopy(layer, 1, 1, 1, clear);
        SetCZState(layer, false);
    }
}

EngineCanvas EngineCanvas::Grab() {
    // The static initialiser registers the callback once per process, before the first grab.
    static const bool registered = [] {
        savedata(OnSaveData);
        return true;
    }();
    (void)registered;
    grabvideo();
    EngineCanvas canvas;
    canvas.yuv_ = g_saved;
    return canvas;
}

// The coordinates must lie inside the canvas; only an empty canvas is handled here, as black. Luma
// 235 gives 1.164 * 219 = 254.9, rounded to 255.
Rgb EngineCanvas::At(int x, int y) const {
    if (yuv_.empty()) return {0, 0, 0};
    const double luma = 1.164 * (yuv_[static_cast<size_t>(y) * kWidth + x] - 16);
    // One chroma sample serves a 2x2 block: pixel (5, 3) uses index 1 * 540 + 2 = 542.
    const size_t chroma = static_cast<size_t>(y / 2) * (kWidth / 2) + x / 2;
    const double u = yuv_[static_cast<size_t>(kWidth) * kHeight + chroma] - 128.0;
    const double v = yuv_[static_cast<size_t>(kWidth) * kHeight * 5 / 4 + chroma] - 128.0;
    return {Clamp255(luma + 1.596 * v), Clamp255(luma - 0.392 * u - 0.813 * v), Clamp255(luma + 2.017 * u)};
}

int EngineCanvas::CountNear(int x0, int y0, int x1, int y1, Rgb colour) const {
    int count = 0;
    // The right and bottom edges are exclusive, and the box is cut to the canvas, so At gets valid
    // coordinates.
    for (int y = std::max(y0, 0); y < std::min(y1, kHeight); ++y)
        for (int x = std::max(x0, 0); x < std::min(x1, kWidth); ++x) {
            const Rgb c = At(x, y);
            if (std::abs(c.r - colour.r) <= 60 && std::abs(c.g - colour.g) <= 60 && std::abs(c.b - colour.b) <= 60) ++count;
        }
    return count;
}

bool EngineCanvas::SaveScreenshot(const std::wstring& name) const {
    const char* build = getenv("STUDIO_TEST_BINARY_DIR");
    if (build == nullptr || yuv_.empty()) return false;
    std::wstring folder = L"Z:";
    for (const char* p = build; *p != '\0'; ++p) folder += *p == '/' ? L'\\' : static_cast<wchar_t>(*p);
    folder += L"\\..\\screenshots";  // build/<target>/../screenshots
    CreateDirectoryW(folder.c_str(), nullptr);

    // GDI+ must already be started by the time this runs.
    Gdiplus::Bitmap bitmap(kWidth, kHeight, PixelFormat24bppRGB);
    Gdiplus::Rect all(0, 0, kWidth, kHeight);
    Gdiplus::BitmapData data;
    if (bitmap.LockBits(&all, Gdiplus::ImageLockModeWrite, PixelFormat24bppRGB, &data) != Gdiplus::Ok) return false;
    for (int y = 0; y < kHeight; ++y) {
        uint8_t* row = static_cast<uint8_t*>(data.Scan0) + static_cast<ptrdiff_t>(y) * data.Stride;
        for (int x = 0; x < kWidth; ++x) {
            const Rgb c = At(x, y);
            // The 24-bit format stores blue first.
            row[x * 3] = static_cast<uint8_t>(c.b);
            row[x * 3 + 1] = static_cast<uint8_t>(c.g);
            row[x * 3 + 2] = static_cast<uint8_t>(c.r);
        }
    }
    bitmap.UnlockBits(&data);
    // The PNG encoder of GDI+.
    const CLSID png = {0x557cf406, 0x1a04, 0x11d3, {0x9a, 0x73, 0x00, 0x00, 0xf8, 0x1e, 0xf3, 0x2e}};
    return bitmap.Save((folder + L"\\" + name).c_str(), &png, nullptr) == Gdiplus::Ok;
}

}  // namespace glyphstage_test
