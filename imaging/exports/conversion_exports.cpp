// The conversion exports: steps and plane layouts for the primitives, whose
// status they return unchanged.
#include <cstdint>

#include "exports/picture_buffer.h"
#include "primitives/primitives.h"
#include "qelcutdisp.h"

using namespace qelcutdisp;

namespace {

using ConvertFn = PrimStatus (*)(const std::uint8_t*, int, std::uint8_t*, int, RoiSize);

// Steps of srcBytes and dstBytes per pixel; sizes whose steps overflow 32 bits are refused.
int Convert(ConvertFn fn, const unsigned char* src, unsigned char* dst, int width, int height, int srcBytes,
            int dstBytes) {
    // Widened before multiplying: a width of 800000000 at 3 bytes gives 2400000000, beyond a
    // 32-bit int.
    const std::int64_t srcStep = static_cast<std::int64_t>(width) * srcBytes;
    const std::int64_t dstStep = static_cast<std::int64_t>(width) * dstBytes;
    // Must come before the narrowing casts below. Pointers and the sign of the sizes are not
    // examined here; they go to the primitive as they are.
    if (!FitsInt(srcStep) || !FitsInt(dstStep)) return kStsSizeErr;
    return fn(src, static_cast<int>(srcStep), dst, static_cast<int>(dstStep), RoiSize{width, height});
}

// The three planes of a 4:2:0 buffer and their steps, from width and height alone.
bool PlanarLayout(int width, int height, std::int64_t offsets[3], int steps[3]) {
    // On refusal the function returns before writing offsets or steps, so callers must not use
    // either array after false.
    const std::int64_t area = static_cast<std::int64_t>(width) * height;
    if (!FitsInt(area)) return false;
    offsets[0] = 0;
    offsets[1] = area;
    // For 640 x 480 the planes start at 0, 307200 and 384000, with steps 640, 320 and 320.
    // Divisions truncate: 5 x 3 gives offsets 15 and 18 and half steps of 2. This sum can exceed
    // 32 bits even when area fits, hence the 64-bit offsets.
    offsets[2] = area + area / 4;
    steps[0] = width;
    steps[1] = steps[2] = width / 2;
    return true;
}

}  // namespace

extern "C" {

int QELCUTDISP_CALL RGBToRGBA(const unsigned char* src, unsigned char* dst, int width, int height) {
    return Convert(Expand3To4, src, dst, width, height, 3, 4);
}

int QELCUTDISP_CALL RGBAToRGB(const unsigned char* src, unsigned char* dst, int width, int height) {
    return Convert(Reduce4To3, src, dst, width, height, 4, 3);
}

// Needs separate buffers: output advances 4 bytes a pixel and input 3, so in place the first
// pixel's alpha would overwrite the second pixel's first byte. Without a status to return, an
// empty size simply writes nothing.
void QELCUTDISP_CALL CopySoulbuf(const unsigned char* src, unsigned char* dst, int width, int height) {
    if (width <= 0 || height <= 0) return;
    const std::int64_t n = static_cast<std::int64_t>(width) * height;
    for (std::int64_t i = 0; i < n; ++i) {
        dst[4 * i] = src[3 * i];
        dst[4 * i + 1] = src[3 * i + 1];
        dst[4 * i + 2] = src[3 * i + 2];
        dst[4 * i + 3] = 255;
    }
}

int QELCUTDISP_CALL RGBToYUV422(const unsigned char* src, unsigned char* dst, int width, int height) {
    return Convert(ConvertRgbToYuv422, src, dst, width, height, 3, 2);
}

int QELCUTDISP_CALL YUV422ToRGB(const unsigned char* src, unsigned char* dst, int width, int height) {
    return Convert(ConvertYuv422ToRgb, src, dst, width, height, 2, 3);
}

int QELCUTDISP_CALL RGBAToYUV422(const unsigned char* src, unsigned char* dst, int width, int height) {
    return Convert(ConvertRgbaToYuv422, src, dst, width, height, 4, 2);
}

int QELCUTDISP_CALL RGBToYUV420(const unsigned char* src, unsigned char* dst, int width, int height) {
    std::int64_t offsets[3];
    int steps[3];
    const std::int64_t srcStep = static_cast<std::int64_t>(width) * 3;
    // The step needs its own test, since a one-row picture can have an area that fits while three
    // times its width does not. The layout call comes first and fills the arrays used below.
    if (!PlanarLayout(width, height, offsets, steps) || !FitsInt(srcStep)) return kStsSizeErr;
    // A null dst stays null in all three planes; adding the offsets to it would give the converter
    // non-null pointers to no buffer.
    std::uint8_t* const planes[3] = {dst, dst ? dst + offsets[1] : nullptr, dst ? dst + offsets[2] : nullptr};
    return ConvertRgbToYuv420(src, static_cast<int>(srcStep), planes, steps, RoiSize{width, height});
}

int QELCUTDISP_CALL YUV420ToRGB(const unsigned char* src, unsigned char* dst, int width, int height) {
    std::int64_t offsets[3];
    int steps[3];
    const std::int64_t dstStep = static_cast<std::int64_t>(width) * 3;
    // Here the packed 3-byte side is the destination, so its step is the one tested beside the
    // layout.
    if (!PlanarLayout(width, height, offsets, steps) || !FitsInt(dstStep)) return kStsSizeErr;
    // Same null rule as in RGBToYUV420, applied to the source planes.
    const std::uint8_t* const planes[3] = {src, src ? src + offsets[1] : nullptr, src ? src + offsets[2] : nullptr};
    return ConvertYuv420ToRgb(planes, steps, dst, static_cast<int>(dstStep), RoiSize{width, height});
}

}  // extern "C"
