// Stages of the resize about a centre point: geometry and general driver.
#pragma once

#include "core/prim_types.h"

namespace qelcutdisp {

enum : int {
    kInterNearest = 1,
    kInterLinear = 2,
    kInterCubic = 4,
    kInterSuperSample = 8,
    kInterLanczos = 16,
};

enum : int { kResize8u = 0, kResize16u = 1, kResize32f = 2, kResize16s = 3 };

// Told by a resize, once its sample tables stand and before any pixel is read or
// written, which source pixels it reads (a rectangle of the source image) and
// which destination pixels it writes (a rectangle from the destination origin
// the driver was given): callers prepare just that part of the source, or fill
// just the rest of the destination. With `rows` set, an interleaved resize
// writes its rows in strips and reports each strip once it is final (rows y0 to
// y1 - 1 of the written rectangle, in order): callers use them while they are
// still in the cache. The bytes are the same either way.
struct ResizeObserver {
    void* context;
    void (*regions)(void* context, const RoiRect& read, const RoiRect& written);
    void (*rows)(void* context, int y0, int y1);  // may be null
};

#define QEL_DECLARE_RESIZE_STAGES(V)                                                                              \
    PrimStatus ResizeAboutCenterGeometry_##V(RoiSize srcSize, RoiRect* srcRect, RoiSize dstSize, double xFactor,   \
                                             double yFactor, double xCenter, double yCenter, RoiRect* dstRect,     \
                                             RoiRect* mappedSrcRect, double* xFraction, double* yFraction);        \
    PrimStatus ResizeDriver_##V(const void* src, int srcWidth, int srcHeight, int srcStep, RoiRect* srcRect,       \
                                void* dst, int dstStep, RoiSize dstSize, double xFactor, double yFactor,          \
                                double xFraction, double yFraction, int pixelStride, int channels, int dataType,  \
                                int planar, int interpolation, int mode);                                          \
    PrimStatus ResizeDriverObserved_##V(const void* src, int srcWidth, int srcHeight, int srcStep, RoiRect* srcRect, \
                                        void* dst, int dstStep, RoiSize dstSize, double xFactor, double yFactor,    \
                                        double xFraction, double yFraction, int pixelStride, int channels,          \
                                        int dataType, int planar, int interpolation, int mode,                      \
                                        const ResizeObserver* observer);                                            \
    PrimStatus ResizeSuperSampleDriver_##V(const void* src, RoiSize srcSize, int srcStep, RoiRect* srcRect, void* dst, \
                                           int dstStep, RoiSize dstSize, double xFactor, double yFactor,            \
                                           int pixelStride, int channels, int dataType, int planar);                \
    PrimStatus ResizeSuperSampleDriverObserved_##V(const void* src, RoiSize srcSize, int srcStep, RoiRect* srcRect, \
                                                   void* dst, int dstStep, RoiSize dstSize, double xFactor,         \
                                                   double yFactor, int pixelStride, int channels, int dataType,     \
                                                   int planar, const ResizeObserver* observer);

QEL_DECLARE_RESIZE_STAGES(V0)
QEL_DECLARE_RESIZE_STAGES(V1)
QEL_DECLARE_RESIZE_STAGES(V2)
QEL_DECLARE_RESIZE_STAGES(V3)
#undef QEL_DECLARE_RESIZE_STAGES

}  // namespace qelcutdisp
