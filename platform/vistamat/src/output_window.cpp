/*
 * Each frame goes through Prepare, then HalveRows where HalfRows() is not zero, then RenderRows,
 * then Paint; a direct frame skips the two middle steps. Prepare settles the target rectangle and
 * the direct_ and halved_ flags that the later steps read, so it must have returned true before
 * them. The sampler is kept from frame to frame and rebuilt when the picture's size or the source
 * rectangle changes.
 */
#include "output_window.h"

#include <algorithm>
#include <cstring>

namespace vistamat {

void OutputWindow::SetSource(int x, int y, int w, int h) {
    Rect r{x, y, x + std::max(0, w), y + std::max(0, h)};
    r = r.Intersect(Rect{0, 0, kCanvasWidth, kCanvasHeight});
    // A rectangle wholly off the canvas falls back to the whole canvas, so source_ keeps a width
    // and height that Prepare can divide by.
    source_ = r.Empty() ? Rect{0, 0, kCanvasWidth, kCanvasHeight} : r;
}

void OutputWindow::SetDestination(int x, int y, int w, int h) {
    // A width or height of zero or less puts the picture back over the whole client area.
    hasDestination_ = w > 0 && h > 0;
    destination_ = RECT{x, y, x + w, y + h};
}

bool OutputWindow::Prepare() {
    if (!window_ || !IsWindow(window_) || !IsWindowVisible(window_) || IsIconic(window_)) return false;
    if (!GetClientRect(window_, &client_) || client_.right <= 0 || client_.bottom <= 0) return false;
    target_ = hasDestination_ ? destination_ : client_;
    const int w = target_.right - target_.left, h = target_.bottom - target_.top;
    if (w <= 0 || h <= 0) return false;
    // Taken from the width alone; the height may be scaled by another factor.
    scale_ = static_cast<double>(w) / source_.Width();
    direct_ = allowDirect_ && source_.x0 == 0 && source_.y0 == 0 && source_.Width() == kCanvasWidth &&
              source_.Height() == kCanvasHeight && w == kCanvasWidth && h == kCanvasHeight;
    if (direct_) return true;
    if (picture_.Width() != w || picture_.Height() != h) picture_.Resize(w, h);
    if (sampler_.Empty() || samplerWidth_ != w || samplerHeight_ != h || samplerSource_.x0 != source_.x0 ||
        samplerSource_.y0 != source_.y0 || samplerSource_.x1 != source_.x1 || samplerSource_.y1 != source_.y1) {
        Placement p;
        p.scaleX = static_cast<double>(w) / source_.Width();
        p.scaleY = static_cast<double>(h) / source_.Height();
        // Moves the source's left edge to target column 0: with x0 = 100 and a scale of 0.5 the
        // offset is -50, and 100 * 0.5 - 50 = 0.
        p.offsetX = -source_.x0 * p.scaleX;
        p.offsetY = -source_.y0 * p.scaleY;
        // Both axes must shrink to half or less, otherwise the halving would lose detail that the
        // other axis still shows.
        halved_ = p.scaleX <= 0.5 && p.scaleY <= 0.5;
        if (halved_) {
            half_.Resize(kCanvasWidth / 2, kCanvasHeight / 2);
            // The half has half the pixels per axis, so 0.4 of the canvas is 0.8 of the half. The
            // offsets are in target pixels and stay as they are.
            p.scaleX *= 2;
            p.scaleY *= 2;
        }
        sampler_ = LayerSampler(halved_ ? half_.Width() : kCanvasWidth, halved_ ? half_.Height() : kCanvasHeight, p,
                                w, h);
        samplerWidth_ = w;
        samplerHeight_ = h;
        samplerSource_ = source_;
    }
    return !sampler_.Empty();
}

void OutputWindow::HalveRows(const Image& canvas, int y0, int y1, const KernelSet& kernels) {
    // Row y is made from canvas rows 2y and 2y + 1 and nothing else, so calls over separate ranges
    // write separate rows.
    for (int y = y0; y < y1; ++y) kernels.halveRows(canvas.Row(2 * y), canvas.Row(2 * y + 1), half_.Row(y), half_.Width());
}

void OutputWindow::RenderRows(const Image& canvas, int y0, int y1, SamplerScratch& scratch,
                              const KernelSet& kernels) {
    const Image& source = halved_ ? half_ : canvas;
    // Rows outside the sampler's range have no source under them and are left as they were. When
    // halved_, the rows of half_ read here must be finished first.
    for (int y = std::max(y0, sampler_.YBegin()); y < std::min(y1, sampler_.YEnd()); ++y)
        sampler_.SampleRow(source, y, picture_.Row(y) + sampler_.XBegin(), scratch, kernels);
}

void OutputWindow::Paint(const Image& canvas) {
    const Image& picture = direct_ ? canvas : picture_;
    HDC dc = GetDC(window_);
    if (!dc) return;
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    info.bmiHeader.biWidth = picture.Width();
    info.bmiHeader.biHeight = -picture.Height();  // rows top to bottom
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    SetDIBitsToDevice(dc, target_.left, target_.top, picture.Width(), picture.Height(), 0, 0, 0, picture.Height(),
                      picture.Data(), &info, DIB_RGB_COLORS);
    if (hasDestination_) {
        // Black around the picture, so that no stale pixels remain in the client area.
        HBRUSH black = static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH));
        // The upper and lower bands span the full width, the side bands just the picture's height.
        const RECT bands[4] = {
            {client_.left, client_.top, client_.right, target_.top},
            {client_.left, target_.bottom, client_.right, client_.bottom},
            {client_.left, target_.top, target_.left, target_.bottom},
            {target_.right, target_.top, client_.right, target_.bottom},
        };
        // A destination reaching past the client area gives a band with its edges reversed, which
        // is skipped.
        for (const RECT& band : bands)
            if (band.right > band.left && band.bottom > band.top) FillRect(dc, &band, black);
    }
    ReleaseDC(window_, dc);
}

// With no window Prepare returns false until SetWindow is called again, and the emptied sampler
// makes it rebuild the filters even for unchanged sizes.
void OutputWindow::Release() {
    window_ = nullptr;
    picture_ = Image{};
    half_ = Image{};
    sampler_ = LayerSampler{};
}

}  // namespace vistamat
