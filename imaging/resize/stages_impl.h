// Defines the geometry and driver stages of one variant.
#pragma once

#include "core/aligned_buffer.h"
#include "resize/driver_impl.h"
#include "resize/geometry_impl.h"

#define QEL_DEFINE_RESIZE_STAGES(V, SET, ALLOC32, ALLOC16, FREE)                                                   \
    namespace qelcutdisp {                                                                                          \
    namespace {                                                                                                     \
    struct DriverOf##V {                                                                                            \
        static constexpr ResizeKernelSetIndex kSet = SET;                                                           \
        static void* Alloc32(int n) { return ALLOC32(n); }                                                          \
        static void* Alloc16(int n) { return ALLOC16(n); }                                                          \
        static void Free(void* p) { FREE(p); }                                                                      \
    };                                                                                                              \
    }                                                                                                               \
    PrimStatus ResizeAboutCenterGeometry_##V(RoiSize srcSize, RoiRect* srcRect, RoiSize dstSize, double xFactor,    \
                                             double yFactor, double xCenter, double yCenter, RoiRect* dstRect,      \
                                             RoiRect* mappedSrcRect, double* xFraction, double* yFraction) {        \
        return ResizeGeometry(srcSize, srcRect, dstSize, xFactor, yFactor, xCenter, yCenter, dstRect,               \
                              mappedSrcRect, xFraction, yFraction);                                                 \
    }                                                                                                               \
    PrimStatus ResizeDriver_##V(const void* src, int srcWidth, int srcHeight, int srcStep, RoiRect* srcRect,        \
                                void* dst, int dstStep, RoiSize dstSize, double xFactor, double yFactor,           \
                                double xFraction, double yFraction, int pixelStride, int channels, int dataType,   \
                                int planar, int interpolation, int mode) {                                         \
        return ResizeDriverImpl<DriverOf##V>(src, srcWidth, srcHeight, srcStep, srcRect, dst, dstStep, dstSize,     \
                                             xFactor, yFactor, xFraction, yFraction, pixelStride, channels,        \
                                             dataType, planar, interpolation, mode, nullptr);                      \
    }                                                                                                               \
    PrimStatus ResizeDriverObserved_##V(const void* src, int srcWidth, int srcHeight, int srcStep, RoiRect* srcRect, \
                                        void* dst, int dstStep, RoiSize dstSize, double xFactor, double yFactor,    \
                                        double xFraction, double yFraction, int pixelStride, int channels,          \
                                        int dataType, int planar, int interpolation, int mode,                      \
                                        const ResizeObserver* observer) {                                           \
        return ResizeDriverImpl<DriverOf##V>(src, srcWidth, srcHeight, srcStep, srcRect, dst, dstStep, dstSize,     \
                                             xFactor, yFactor, xFraction, yFraction, pixelStride, channels,        \
                                             dataType, planar, interpolation, mode, observer);                     \
    }                                                                                                               \
    }
