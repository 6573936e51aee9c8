// Pictures as 32-bit pixels for the second video and the background, and the
// PNG saver beside them (GDI+).
#include <algorithm>
#include <vector>

#include "media_import.h"

#include <objidl.h>
#include <gdiplus.h>

namespace {

// GDI+ for the length of one call; the program may or may not have started it.
class GdiplusSession {
public:
    // Startup can fail. ok_ remembers the outcome, so the destructor pairs one shutdown with each
    // successful startup and does nothing otherwise.
    GdiplusSession() {
        Gdiplus::GdiplusStartupInput input;
        ok_ = Gdiplus::GdiplusStartup(&token_, &input, nullptr) == Gdiplus::Ok;
    }
    ~GdiplusSession() {
        if (ok_) Gdiplus::GdiplusShutdown(token_);
    }
    bool ok() const { return ok_; }

private:
    ULONG_PTR token_ = 0;
    bool ok_ = false;
};

}  // namespace

// Integer arithmetic throughout. A 3000 x 2000 picture first becomes 1920 x 1280, is still too
// high, becomes 1620 x 1080 and ends as 1624 x 1080 after the width is rounded up. A 1000 x 2000
// one goes through 540 x 1080 to 544 x 1080.
void ScaledPictureSize(int w, int h, int* width, int* height) {
    int outW = w;
    int outH = h;
    if (w < h) {
        if (h > 1080) {
            outH = 1080;
            outW = w * 1080 / h;
        }
    } else if (w > 1920) {
        outW = 1920;
        outH = h * 1920 / w;
    }
    // A landscape or square picture can still be over 1080 high (1500 x 1500):
    // it must fit the 1920 x 1080 buffer too.
    if (outH > 1080) {
        // Computed from the original w and h, so the rounding of the first step does not add up.
        outW = w * 1080 / h;
        outH = 1080;
    }
    *width = std::min((outW + 7) / 8 * 8, 1920);
    *height = outH;
}

void LoadPictureScaled(CString picturePath, void* pixels, int* width, int* height) {
    *width = 0;
    *height = 0;
    // Declared before the bitmaps and so destroyed after them: GDI+ objects must be gone before
    // GDI+ is shut down.
    GdiplusSession gdiplus;
    if (!gdiplus.ok()) return;
    Gdiplus::Bitmap picture(picturePath.GetString());
    if (picture.GetLastStatus() != Gdiplus::Ok) return;
    const int w = int(picture.GetWidth());
    const int h = int(picture.GetHeight());
    if (w <= 0 || h <= 0) return;
    int outW = 0;
    int outH = 0;
    ScaledPictureSize(w, h, &outW, &outH);
    // A very flat picture can lose a side to integer division: 4000 x 1 gives a height of 1 * 1920
    // / 4000 = 0.
    if (outW <= 0 || outH <= 0) return;

    Gdiplus::Bitmap scaled(outW, outH, PixelFormat32bppARGB);
    {
        Gdiplus::Graphics graphics(&scaled);
        // Both rectangles are given in pixels, which keeps the resolution stored in the picture
        // out of the scaling.
        graphics.DrawImage(&picture, Gdiplus::Rect(0, 0, outW, outH), 0, 0, w, h, Gdiplus::UnitPixel, nullptr);
    }
    HBITMAP handle = nullptr;
    // Transparent parts are blended over the black given here. The handle belongs to the caller,
    // hence the DeleteObject below.
    if (scaled.GetHBITMAP(Gdiplus::Color(0, 0, 0), &handle) != Gdiplus::Ok || handle == nullptr) return;
    BITMAPINFO info = {};
    info.bmiHeader.biSize = sizeof info.bmiHeader;
    info.bmiHeader.biWidth = outW;
    info.bmiHeader.biHeight = -outH;  // rows top-down
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    HDC screen = GetDC(nullptr);
    // At 32 bits a row is exactly outW * 4 bytes, without padding. The size is handed out only
    // when all rows arrived, so a failure still reports 0 x 0.
    const int rows = GetDIBits(screen, handle, 0, UINT(outH), pixels, &info, DIB_RGB_COLORS);
    ReleaseDC(nullptr, screen);
    DeleteObject(handle);
    if (rows != outH) return;
    *width = outW;
    *height = outH;
}

bool GetPngEncoderClsid(CLSID* clsid) {
    UINT count = 0;
    UINT bytes = 0;
    if (Gdiplus::GetImageEncodersSize(&count, &bytes) != Gdiplus::Ok || bytes == 0) return false;
    // Sized by bytes, not by count: the strings that the codec entries point to lie in the same
    // block.
    std::vector<BYTE> buffer(bytes);
    auto* encoders = reinterpret_cast<Gdiplus::ImageCodecInfo*>(buffer.data());
    if (Gdiplus::GetImageEncoders(count, bytes, encoders) != Gdiplus::Ok) return false;
    for (UINT i = 0; i < count; ++i) {
        if (_wcsicmp(encoders[i].MimeType, L"image/png") == 0) {
            *clsid = encoders[i].Clsid;
            return true;
        }
    }
    return false;
}

void SaveRgbAsPng(CString path, const void* rgb, int width, int height) {
    GdiplusSession gdiplus;
    if (!gdiplus.ok() || width <= 0 || height <= 0) return;
    // GDI+ rows are 4-byte aligned: copy row by row.
    const int stride = (width * 3 + 3) / 4 * 4;
    // A row 5 pixels wide has 15 bytes and gets a stride of 16; the padding stays zero.
    std::vector<BYTE> rows(size_t(stride) * height);
    for (int y = 0; y < height; ++y)
        memcpy(&rows[size_t(y) * stride], static_cast<const BYTE*>(rgb) + size_t(y) * width * 3, size_t(width) * 3);
    // This bitmap uses the memory of rows without copying it, so rows must outlive it.
    Gdiplus::Bitmap source(width, height, stride, PixelFormat24bppRGB, rows.data());
    Gdiplus::Bitmap drawn(width, height, PixelFormat24bppRGB);
    {
        Gdiplus::Graphics graphics(&drawn);
        graphics.DrawImage(&source, 0, 0, width, height);
    }
    CLSID png;
    if (GetPngEncoderClsid(&png)) drawn.Save(path.GetString(), &png, nullptr);
}
