// The whole-picture effects. Each works on the caller's picture in place, with
// at most one temporary picture (two for LiveSoulOut), kept by the calling
// thread between calls; when the heap cannot give it, or a resize cannot get
// its work tables, the picture stays as it was.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <initializer_list>

#include "core/numeric.h"
#include "exports/blend_overlay.h"
#include "exports/picture_buffer.h"
#include "exports/temporary_pool.h"
#include "primitives/primitives.h"
#include "qelcutdisp.h"
#include "resize/resize_stages.h"

using namespace qelcutdisp;

namespace {

unsigned char g_exitRequested = 0;

// The centre rectangle that a zoom shows, each value truncated toward zero.
RoiRect ZoomRect(int width, int height, double zoom) {
    return {TruncToInt((width - width / zoom) * 0.5), TruncToInt((height - height / zoom) * 0.5),
            TruncToInt(width / zoom), TruncToInt(height / zoom)};
}

// A factor dst / src in double precision, raised by the last bit when src times
// it falls short of dst, so that the resize fills every destination pixel.
double CoveringFactor(int src, int dst) {
    double f = static_cast<double>(dst) / src;
    if (static_cast<double>(src) * f < static_cast<double>(dst)) f = std::nextafter(f, 2.0 * f + 1.0);
    return f;
}

// The part of `whole` outside `inner` (a rectangle inside it), as at most four bands.
template <class Fn>
void ForEachBandOutside(const RoiRect& whole, const RoiRect& inner, Fn fn) {
    const int top = inner.y, bottom = inner.y + inner.height;
    const int left = inner.x, right = inner.x + inner.width;
    if (top > whole.y) fn(RoiRect{whole.x, whole.y, whole.width, top - whole.y});
    if (bottom < whole.y + whole.height) fn(RoiRect{whole.x, bottom, whole.width, whole.y + whole.height - bottom});
    if (left > whole.x) fn(RoiRect{whole.x, top, left - whole.x, inner.height});
    if (right < whole.x + whole.width) fn(RoiRect{right, top, whole.x + whole.width - right, inner.height});
}

// SetRepeatResize's resize reads the picture from a copy of just the source
// pixels it samples and writes the zoomed pixels straight into the picture; the
// pixels it does not reach keep their values, as when the whole picture is
// resized into a copy of itself and copied back.
struct SampledRowsCopy {
    const std::uint8_t* picture;
    std::uint8_t* copy;
    std::ptrdiff_t step;

    static void Regions(void* context, const RoiRect& read, const RoiRect&) {
        const SampledRowsCopy* self = static_cast<const SampledRowsCopy*>(context);
        for (int r = read.y; r < read.y + read.height; ++r) {
            const std::ptrdiff_t at = r * self->step + static_cast<std::ptrdiff_t>(read.x) * 3;
            std::memcpy(self->copy + at, self->picture + at, static_cast<std::size_t>(read.width) * 3);
        }
    }
};

// LiveSoulOut's capped person, made only where the resize samples it, and the
// zoomed picture's pixels that the resize does not write (the capped person
// there).
struct CappedPerson {
    const std::uint8_t* person;
    std::uint8_t* capped;  // null when the cap keeps every byte
    std::uint8_t* zoomed;
    int width, height;
    std::uint8_t value;
    bool sampled;

    void Cap(const RoiRect& r, std::uint8_t* out) const {
        const std::ptrdiff_t at = static_cast<std::ptrdiff_t>(r.y) * width * 4 + static_cast<std::ptrdiff_t>(r.x) * 4;
        ThresholdBound(person + at, width * 4, out + at, width * 4, RoiSize{r.width * 4, r.height}, value);
    }
    static void Regions(void* context, const RoiRect& read, const RoiRect& written) {
        CappedPerson* self = static_cast<CappedPerson*>(context);
        self->sampled = true;
        if (self->capped) self->Cap(read, self->capped);
        ForEachBandOutside(RoiRect{0, 0, self->width, self->height}, written,
                           [self](const RoiRect& band) { self->Cap(band, self->zoomed); });
    }
};

// LiveSoulOut's overlay of the zoomed person, laid on the picture a strip at a
// time as the resize finishes it (while the strip is in the cache); rows above
// the resize's are laid with its first strip, rows below it at the end.
struct ZoomedOverlay {
    const std::uint8_t* zoomed;
    std::uint8_t* image;
    int width, height;
    int laid;  // rows laid so far

    void LayTo(int y) {
        if (y <= laid) return;
        BlendOverlay(zoomed + static_cast<std::ptrdiff_t>(laid) * width * 4, 0, laid, width, y - laid, image, width);
        laid = y;
    }
    static void Rows(void* context, int, int y1) { static_cast<ZoomedOverlay*>(context)->LayTo(y1); }
};

// Both of LiveSoulOut's observers behind one context.
struct ZoomObservers {
    CappedPerson cap;
    ZoomedOverlay overlay;
    static void Regions(void* context, const RoiRect& read, const RoiRect& written) {
        CappedPerson::Regions(&static_cast<ZoomObservers*>(context)->cap, read, written);
    }
    static void Rows(void* context, int y0, int y1) {
        ZoomedOverlay::Rows(&static_cast<ZoomObservers*>(context)->overlay, y0, y1);
    }
};

// The frames' bytes with alpha in their 4th byte, blended in order. Each pass
// goes down the picture in strips: a strip of the frame is given its alpha
// bytes and laid on the picture while it is in the cache, so the temporary is
// one strip, not the frames' whole 4-byte copies.
void BlendGhostFrames(unsigned char* image, const unsigned char* frames, int width, int height, int passes) {
    constexpr std::int64_t kStripBytes = 128 * 1024;
    const std::int64_t rowBytes = static_cast<std::int64_t>(width) * 4;
    const int stripRows = static_cast<int>(std::min<std::int64_t>(height, std::max<std::int64_t>(1, kStripBytes / rowBytes)));
    PictureBuffer temp(rowBytes * stripRows);
    if (!temp) return;
    const std::size_t frameBytes = static_cast<std::size_t>(width) * height * 3;
    for (int i = 0; i < passes; ++i) {
        const std::uint8_t alpha = static_cast<std::uint8_t>(20 * (i + 1));
        for (int y = 0; y < height; y += stripRows) {
            const int rows = std::min(stripRows, height - y);
            Expand3To4(frames + frameBytes * i + static_cast<std::size_t>(y) * width * 3, width * 3, temp.data(),
                       width * 4, RoiSize{width, rows});
            const std::int64_t pixels = static_cast<std::int64_t>(width) * rows;
            for (std::int64_t p = 0; p < pixels; ++p) temp.data()[4 * p + 3] = alpha;
            BlendOverlay(temp.data(), 0, y, width, rows, image, width);
        }
    }
}

}  // namespace

extern "C" {

void QELCUTDISP_CALL SetBright(unsigned char* image, int width, int height, int delta) {
    if (width < 1 || height < 1) return;
    const std::int64_t bytes = static_cast<std::int64_t>(width) * height * 3;
    for (std::int64_t i = 0; i < bytes; ++i) {
        const std::int64_t v = static_cast<std::int64_t>(image[i]) + delta;
        image[i] = static_cast<unsigned char>(v > 255 ? 255 : v < 0 ? 0 : v);
    }
}

void QELCUTDISP_CALL SetBinaryImage(unsigned char* image, int width, int height) {
    PictureBuffer temp(PictureBytes(width, height, 2));
    if (!temp || !FitsInt(static_cast<std::int64_t>(width) * 3)) return;
    const RoiSize roi = {width, height};
    if (ConvertRgbToYuv422(image, width * 3, temp.data(), width * 2, roi) != kStsOk) return;
    for (std::size_t i = 1; i < temp.size(); i += 2) temp.data()[i] = 128;  // every U and V sample
    ConvertYuv422ToRgb(temp.data(), width * 2, image, width * 3, roi);
}

int QELCUTDISP_CALL Resizeimg(const unsigned char* src, unsigned char* dst, int srcWidth, int srcHeight, int dstWidth,
                              int dstHeight) {
    if (!FitsInt(static_cast<std::int64_t>(srcWidth) * 3) || !FitsInt(static_cast<std::int64_t>(dstWidth) * 3))
        return kStsSizeErr;
    const RoiRect whole = {0, 0, srcWidth, srcHeight};
    // The centre is the picture's exact middle: the integer half of an odd size
    // would shift the picture by half a source pixel and leave the first
    // destination column (or row) unwritten.
    return ResizeAboutCenter3(src, RoiSize{srcWidth, srcHeight}, srcWidth * 3, &whole, dst, dstWidth * 3,
                              RoiSize{dstWidth, dstHeight}, CoveringFactor(srcWidth, dstWidth),
                              CoveringFactor(srcHeight, dstHeight), srcWidth / 2.0, srcHeight / 2.0, kInterLinear);
}

void QELCUTDISP_CALL SetRepeatResize(unsigned char* image, int width, int height, double zoom) {
    PictureBuffer temp(PictureBytes(width, height, 3));
    if (!temp) return;
    // A refused resize, or one without its work tables, leaves the picture as it was.
    SampledRowsCopy copy = {image, temp.data(), static_cast<std::ptrdiff_t>(width) * 3};
    const ResizeObserver observer = {&copy, SampledRowsCopy::Regions, nullptr};
    const RoiRect rect = ZoomRect(width, height, zoom);
    ResizeAboutCenter3Observed(temp.data(), RoiSize{width, height}, width * 3, &rect, image, width * 3,
                               RoiSize{width, height}, zoom, zoom, width / 2, height / 2, kInterLinear, &observer);
}

void QELCUTDISP_CALL SetGrayBack(unsigned char* image, const unsigned char* background, int width, int height) {
    PictureBuffer temp(PictureBytes(width, height, 3));
    if (!temp) return;
    std::memcpy(temp.data(), background, temp.size());
    const RoiRect centre = {width / 4, height / 4, width / 2, height / 2};
    if (ResizeAboutCenter3(background, RoiSize{width, height}, width * 3, &centre, temp.data(), width * 3,
                           RoiSize{width, height}, 2.0, 2.0, width / 2, height / 2, kInterLinear) == kStsNoMemErr)
        return;
    // The left strip of width/4 columns, then the next one (3 * (width/4) bytes in).
    const RoiSize strip = {width / 4, height};
    const int second = 3 * (width / 4);
    CopyPixels3(temp.data(), width * 3, image, width * 3, strip);
    CopyPixels3(temp.data() + second, width * 3, image + second, width * 3, strip);
}

void QELCUTDISP_CALL SetMulScreen(unsigned char* image, int width, int height, int mode) {
    if (!FitsInt(PictureBytes(width, height, 3))) return;
    if (mode == 3) {
        const RoiSize strip = {width / 3, height};
        const unsigned char* middle = image + 3 * (width / 3);
        CopyPixels3(middle, width * 3, image, width * 3, strip);
        CopyPixels3(middle, width * 3, image + 3 * ((2 * width) / 3), width * 3, strip);
    } else if (mode == 4) {
        PictureBuffer temp(PictureBytes(width / 2, height / 2, 3), true);
        if (!temp) return;
        const RoiRect whole = {0, 0, width, height};
        const RoiSize quarter = {width / 2, height / 2};
        const int tempStep = 3 * (width / 2);
        if (ResizeAboutCenter3(image, RoiSize{width, height}, width * 3, &whole, temp.data(), tempStep, quarter, 0.5,
                               0.5, width / 2, height / 2, kInterLinear) == kStsNoMemErr)
            return;
        // The four quadrants, at pixel boundaries also for odd sizes.
        const std::ptrdiff_t right = 3 * (width / 2);
        const std::ptrdiff_t lower = static_cast<std::ptrdiff_t>(3) * width * (height / 2);
        for (const std::ptrdiff_t offset : {std::ptrdiff_t{0}, right, lower, lower + right})
            CopyPixels3(temp.data(), tempStep, image + offset, width * 3, quarter);
    }
}

void QELCUTDISP_CALL SetGhostImage(unsigned char* image, const unsigned char* frames, int width, int height,
                                   int count) {
    // Seven passes with alphas 20 to 140; fewer frames give fewer passes.
    if (width < 1 || height < 1 || count < 1) return;
    BlendGhostFrames(image, frames, width, height, count < 7 ? count : 7);
}

void QELCUTDISP_CALL AddCZ(const unsigned char* overlay, int x, int y, int width, int height, unsigned char* image,
                           int imageWidth) {
    BlendOverlay(overlay, x, y, width, height, image, imageWidth);
}

void QELCUTDISP_CALL LiveSoulOut(unsigned char* image, const unsigned char* person, int width, int height,
                                 double zoom, double limit) {
    const std::int64_t pictureBytes = PictureBytes(width, height, 4);
    PictureBuffer temp(pictureBytes * 2);
    if (!temp) return;
    const std::uint8_t value = static_cast<std::uint8_t>(TruncToInt64(limit) & 0xFF);
    // min(byte, 255) is the byte: then the resize samples the person itself.
    ZoomObservers observers = {{person, value == 255 ? nullptr : temp.data(), temp.data() + pictureBytes, width, height,
                           value, false},
                          {temp.data() + pictureBytes, image, width, height, 0}};
    CappedPerson& cap = observers.cap;
    const ResizeObserver observer = {&observers, ZoomObservers::Regions, ZoomObservers::Rows};
    const RoiRect rect = ZoomRect(width, height, zoom);
    if (ResizeAboutCenter4Observed(cap.capped ? cap.capped : person, RoiSize{width, height}, width * 4, &rect,
                                   cap.zoomed, width * 4, RoiSize{width, height}, zoom, zoom, width / 2, height / 2,
                                   kInterLinear, &observer) == kStsNoMemErr)
        return;
    // A refused resize leaves the zoomed picture as the whole capped person.
    if (!cap.sampled) cap.Cap(RoiRect{0, 0, width, height}, cap.zoomed);
    observers.overlay.LayTo(height);
}

void QELCUTDISP_CALL exitdll(void) {
    g_exitRequested = 1;
    ReleaseAllTemporaries();
}

}  // extern "C"
