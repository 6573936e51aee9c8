// Defines the geometry and driver stages of one variant.
#pragma once

#include <cstdint>
#include <type_traits>

#include "core/aligned_buffer.h"
#include "resize/driver_impl.h"
#include "resize/geometry_impl.h"
#include "resize/super_sample_driver_impl.h"
#include "resize/supersample/super_sample.h"

// Picks the variant's super-sampling kernel of a layout by element type.
#define QEL_SUPER_SAMPLE_PICK(V, LAYOUT, ...)                                                           \
    if constexpr (std::is_same<T, std::uint8_t>::value) return ResizeSuperSample##LAYOUT##U8_##V(__VA_ARGS__);   \
    else if constexpr (std::is_same<T, std::uint16_t>::value) return ResizeSuperSample##LAYOUT##U16_##V(__VA_ARGS__); \
    else return ResizeSuperSample##LAYOUT##F32_##V(__VA_ARGS__);

// Expands to one variant's traits and its five exported stage functions, all thin forwards into
// shared templates. V is pasted into every name, so it must be a bare token such as V0, and the
// pasted trait names keep two expansions in one translation unit from clashing. The plain and the
// observed driver share one template and differ only in passing nullptr or the caller's observer,
// so a change to the template reaches both. ALLOC32, ALLOC16 and FREE must be passed as a matching
// set. Three alone takes the pixel stride, placed before the ratio case; swapping those two ints
// would still compile.
#define QEL_DEFINE_RESIZE_STAGES(V, SET, ALLOC32, ALLOC16, FREE)                                                   \
    namespace qelcutdisp {                                                                                          \
    namespace {                                                                                                     \
    struct DriverOf##V {                                                                                            \
        static constexpr ResizeKernelSetIndex kSet = SET;                                                           \
        static void* Alloc32(int n) { return ALLOC32(n); }                                                          \
        static void* Alloc16(int n) { return ALLOC16(n); }                                                          \
        static void Free(void* p) { FREE(p); }                                                                      \
    };                                                                                                              \
    struct SuperSamplesOf##V {                                                                                      \
        template <class T>                                                                                          \
        static PrimStatus One(const T* s, T* d, int ss, int ds, int c, int n, int m, double rx, double ry,          \
                              double a, int rc, int h) {                                                            \
            QEL_SUPER_SAMPLE_PICK(V, 1Ch, s, d, ss, ds, c, n, m, rx, ry, a, rc, h)                                  \
        }                                                                                                           \
        template <class T>                                                                                          \
        static PrimStatus Four(const T* s, T* d, int ss, int ds, int c, int n, int m, double rx, double ry,         \
                               double a, int rc, int h) {                                                           \
            QEL_SUPER_SAMPLE_PICK(V, 4Ch, s, d, ss, ds, c, n, m, rx, ry, a, rc, h)                                  \
        }                                                                                                           \
        template <class T>                                                                                          \
        static PrimStatus Three(const T* s, T* d, int ss, int ds, int c, int n, int m, double rx, double ry,        \
                                double a, int ps, int rc, int h) {                                                  \
            QEL_SUPER_SAMPLE_PICK(V, 3Ch, s, d, ss, ds, c, n, m, rx, ry, a, ps, rc, h)                              \
        }                                                                                                           \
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
    PrimStatus ResizeSuperSampleDriver_##V(const void* src, RoiSize srcSize, int srcStep, RoiRect* srcRect, void* dst,  \
                                           int dstStep, RoiSize dstSize, double xFactor, double yFactor,            \
                                           int pixelStride, int channels, int dataType, int planar) {               \
        return SuperSampleDriverImpl<SuperSamplesOf##V>(src, srcSize, srcStep, srcRect, dst, dstStep, dstSize,      \
                                                        xFactor, yFactor, pixelStride, channels, dataType, planar,  \
                                                        nullptr);                                                   \
    }                                                                                                               \
    PrimStatus ResizeSuperSampleDriverObserved_##V(const void* src, RoiSize srcSize, int srcStep, RoiRect* srcRect, \
                                                   void* dst, int dstStep, RoiSize dstSize, double xFactor,         \
                                                   double yFactor, int pixelStride, int channels, int dataType,     \
                                                   int planar, const ResizeObserver* observer) {                    \
        return SuperSampleDriverImpl<SuperSamplesOf##V>(src, srcSize, srcStep, srcRect, dst, dstStep, dstSize,      \
                                                        xFactor, yFactor, pixelStride, channels, dataType, planar,  \
                                                        observer);                                                  \
    }                                                                                                               \
    }
