/*
 * Translates caller-supplied format numbers through a fixed table and singles out those whose
 * first plane is the whole delivery. The two lookups are independent, so a new number may need an
 * entry in both.
 */
#include "pixel_formats.h"

namespace vezevaruri {

namespace {

// FFmpeg 4's numbers of the pixel formats callers may ask for. FFmpeg 5
// renumbered the enumeration, so the numbers are translated by name.
struct NumberedFormat {
    int number;
    AVPixelFormat format;
};

constexpr NumberedFormat kFormats[] = {
    {0, AV_PIX_FMT_YUV420P},  {1, AV_PIX_FMT_YUYV422},   {2, AV_PIX_FMT_RGB24},
    {3, AV_PIX_FMT_BGR24},    {4, AV_PIX_FMT_YUV422P},   {5, AV_PIX_FMT_YUV444P},
    {6, AV_PIX_FMT_YUV410P},  {7, AV_PIX_FMT_YUV411P},   {8, AV_PIX_FMT_GRAY8},
    {9, AV_PIX_FMT_MONOWHITE}, {10, AV_PIX_FMT_MONOBLACK}, {11, AV_PIX_FMT_PAL8},
    {12, AV_PIX_FMT_YUVJ420P}, {13, AV_PIX_FMT_YUVJ422P}, {14, AV_PIX_FMT_YUVJ444P},
    {15, AV_PIX_FMT_UYVY422}, {16, AV_PIX_FMT_UYYVYY411}, {17, AV_PIX_FMT_BGR8},
    {18, AV_PIX_FMT_BGR4},    {19, AV_PIX_FMT_BGR4_BYTE}, {20, AV_PIX_FMT_RGB8},
    {21, AV_PIX_FMT_RGB4},    {22, AV_PIX_FMT_RGB4_BYTE}, {23, AV_PIX_FMT_NV12},
    {24, AV_PIX_FMT_NV21},    {25, AV_PIX_FMT_ARGB},      {26, AV_PIX_FMT_RGBA},
    {27, AV_PIX_FMT_ABGR},    {28, AV_PIX_FMT_BGRA},      {29, AV_PIX_FMT_GRAY16BE},
    {30, AV_PIX_FMT_GRAY16LE},
};

}  // namespace

AVPixelFormat PixelFormatOf(int videoFmt) {
    // 23 gives AV_PIX_FMT_NV12, while -1 or 31 matches no entry and falls through to
    // AV_PIX_FMT_NONE.
    for (const NumberedFormat& f : kFormats)
        if (f.number == videoFmt) return f.format;
    return AV_PIX_FMT_NONE;
}

bool IsDeliveredAsOnePlane(int videoFmt) {
    switch (videoFmt) {
        // The list is narrower than "has a single plane": 8 (GRAY8) and 26 (RGBA) answer false, 28
        // (BGRA) true.
        case 1: case 2: case 3: case 17: case 27: case 28: case 30: return true;
        default: return false;
    }
}

}  // namespace vezevaruri
