/*
 * Scales a picture and converts it to packed YUYV or BGR24 with swscale. Convert checks the sizes,
 * separates the pixel format from its range, and reuses the scaling context and output buffer of
 * the previous call where it can. The next successful call overwrites the buffer returned before.
 */
#include "video_converter.h"

#include "libqcap.h"

extern "C" {
#include <libswscale/swscale.h>
}

namespace qcap {

namespace {

AVPixelFormat PixelFormatOf(int colour_space) {
    // Anything but the YUYV code means BGR24; Convert has the target validated first.
    return colour_space == LIBQCAP_COLSPACE_YUYV422 ? AV_PIX_FMT_YUYV422 : AV_PIX_FMT_BGR24;
}

// The JPEG pixel formats are their plain YUV twins in full range; swscale
// wants them named so, with the range set apart.
AVPixelFormat PlainFormatOf(AVPixelFormat format, bool* full_range) {
    const struct {
        AVPixelFormat jpeg, plain;
    } twins[] = {{AV_PIX_FMT_YUVJ420P, AV_PIX_FMT_YUV420P}, {AV_PIX_FMT_YUVJ422P, AV_PIX_FMT_YUV422P},
                 {AV_PIX_FMT_YUVJ444P, AV_PIX_FMT_YUV444P}, {AV_PIX_FMT_YUVJ440P, AV_PIX_FMT_YUV440P},
                 {AV_PIX_FMT_YUVJ411P, AV_PIX_FMT_YUV411P}};
    // The flag is only raised here, so a range the caller already marked as full survives for
    // plain formats.
    for (const auto& twin : twins)
        if (format == twin.jpeg) {
            *full_range = true;
            return twin.plain;
        }
    return format;
}

}  // namespace

VideoConverter::~VideoConverter() { sws_freeContext(context_); }

const uint8_t* VideoConverter::Convert(const PictureView& source, const PictureTarget& target) {
    if (source.width <= 0 || source.height <= 0 || !IsValidTarget(target)) return nullptr;
    const AVPixelFormat output_format = PixelFormatOf(target.colour_space);
    bool full_range = source.full_range;
    const AVPixelFormat input_format = PlainFormatOf(source.format, &full_range);
    SwsContext* context = sws_getCachedContext(context_, source.width, source.height, input_format,
                                               target.width, target.height, output_format,
                                               SWS_BILINEAR, nullptr, nullptr, nullptr);
    if (!context) return nullptr;
    // The range is not among the arguments the context is looked up by, so a change of range alone
    // must be caught here for the colour details to be set again.
    if (context != context_ || full_range != full_range_) {
        // BT.601 matrix with limited-range output, like the studio's other sources.
        const int* bt601 = sws_getCoefficients(SWS_CS_ITU601);
        sws_setColorspaceDetails(context, bt601, full_range ? 1 : 0, bt601, 0, 0, 1 << 16, 1 << 16);
    }
    full_range_ = full_range;
    context_ = context;

    output_.resize(TargetBytes(target));
    uint8_t* const out_planes[4] = {output_.data(), nullptr, nullptr, nullptr};
    // Both outputs are packed into one plane: a 1920 wide row takes 3840 bytes in YUYV and 5760 in
    // BGR24.
    const int out_strides[4] = {target.width * (target.colour_space == LIBQCAP_COLSPACE_YUYV422 ? 2 : 3),
                                0, 0, 0};
    const int rows = sws_scale(context_, source.planes, source.strides, 0, source.height, out_planes,
                               out_strides);
    return rows == target.height ? output_.data() : nullptr;
}

}  // namespace qcap
