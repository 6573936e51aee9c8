/*
 * Sends converted pictures to a caller's buffer or callback. Configure fixes the format and size
 * that the later calls rely on, and sizes the packing buffer. Deliver then takes one of two ways:
 * a format delivered as one plane goes out straight from the frame's memory, while a planar one is
 * first packed row by row. Only the callback way for planar formats uses the shared packing
 * buffer, so only that way takes the lock in Deliver.
 */
#include "frame_delivery.h"

#include <cstring>

extern "C" {
#include <libavutil/imgutils.h>
#include <libavutil/pixdesc.h>
}

#include "pixel_formats.h"

namespace vezevaruri {

void FrameDelivery::Configure(int videoFmt, int width, int height) {
    std::lock_guard<std::mutex> guard(lock_);
    format_ = videoFmt;
    width_ = width;
    height_ = height;
    // An alignment of 1 means rows without padding, the same layout Pack writes: 640x360 in YUV
    // 4:2:0 takes 345600 bytes. An invalid size or format gives a negative number and leaves the
    // buffer empty, which Deliver checks for.
    const int size = av_image_get_buffer_size(PixelFormatOf(videoFmt), width, height, 1);
    packed_.assign(size > 0 ? size_t(size) : 0, 0);
}

// Counts whole lines as the frame stores them, so any row padding is included; Pack leaves that
// padding out.
long FrameDelivery::PictureBytes(const AVFrame* picture) const {
    if (IsDeliveredAsOnePlane(format_)) return long(height_) * picture->linesize[0];
    const AVPixFmtDescriptor* d = av_pix_fmt_desc_get(AVPixelFormat(picture->format));
    // Rounds up so that an odd height keeps its last chroma row: 5 rows at a shift of 1 give 3.
    const int chromaRows = d ? AV_CEIL_RSHIFT(height_, d->log2_chroma_h) : height_ / 2;
    long bytes = 0;
    for (int p = 0; p < 4 && picture->data[p] && picture->linesize[p] > 0; ++p)
        bytes += long(picture->linesize[p]) * (p == 1 || p == 2 ? chromaRows : height_);
    return bytes;
}

long FrameDelivery::Pack(const AVFrame* picture, BYTE* out) const {
    const AVPixFmtDescriptor* d = av_pix_fmt_desc_get(AVPixelFormat(picture->format));
    const int chromaRows = d ? AV_CEIL_RSHIFT(height_, d->log2_chroma_h) : height_ / 2;
    long written = 0;
    for (int p = 0; p < 4 && picture->data[p] && picture->linesize[p] > 0; ++p) {
        // Planes 1 and 2 hold chroma; plane 0 and an alpha plane 3 have full height.
        const int rows = p == 1 || p == 2 ? chromaRows : height_;
        const int rowBytes = av_image_get_linesize(AVPixelFormat(picture->format), width_, p);
        for (int y = 0; y < rows; ++y) {
            std::memcpy(out + written, picture->data[p] + long(y) * picture->linesize[p], rowBytes);
            written += rowBytes;
        }
    }
    return written;
}

// A buffer takes precedence over the callback, and length must then be non-null.
void FrameDelivery::Deliver(const AVFrame* picture, BYTE* buffer, long* length,
                            FRAME_DATA_CALLBACK callback, int id, void* user) {
    if (IsDeliveredAsOnePlane(format_)) {
        const long bytes = PictureBytes(picture);
        if (buffer) {
            std::memcpy(buffer, picture->data[0], bytes);
            *length = bytes;
        } else if (callback) {
            callback(id, FRAME_TYPE_VIDEO, picture->data[0], bytes, user);
        }
        return;
    }
    if (buffer) {
        *length = Pack(picture, buffer);
        return;
    }
    if (!callback) return;
    std::lock_guard<std::mutex> guard(lock_);
    if (packed_.empty()) return;
    const long bytes = Pack(picture, packed_.data());
    // The lock is held during the call, so the bytes stay valid only until the callback returns,
    // and a callback that calls Configure on this object would block forever.
    callback(id, FRAME_TYPE_VIDEO, packed_.data(), bytes, user);
}

}  // namespace vezevaruri
