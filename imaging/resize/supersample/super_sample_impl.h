// One super-sampling template for every type, layout and variant. What differs
// between variants is the order of the float block sums (their policy) and the
// routines they call. Include only from a variant's translation unit.
#pragma once

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <type_traits>

#include "core/aligned_buffer.h"
#include "core/bulk_memory.h"
#include "core/numeric.h"
#include "resize/supersample/column_sums_impl.h"
#include "resize/supersample/super_sample.h"

namespace qelcutdisp {
namespace {

// Order of a float run: lanes == 1 adds one entry at a time; otherwise, from a
// run of `group` entries, entry e goes into lane e mod lanes, the lanes fold
// as Li + L(i + half) down to four, which give (L0 + L1) + (L2 + L3), and the rest is added one at a time.
struct RunOrder {
    int lanes;
    int group;
};
constexpr RunOrder kSequential = {1, 1};

// Orders of one variant and layout (Layout: 1, 3 or 4 channels).
struct SuperSampleOrders {
    RunOrder wholeBlocks;     // complete blocks of ratio cases 0 (float) and 1, interleaved layouts
    RunOrder runs;            // runs of whole entries, ratio cases 2 and 3
    bool maskedBlocks;        // single channel, ratio case 1: four lanes after the 32-byte boundary
    int alignedGroup;         // single channel float, ratio case 0: the boundary of the aligned order
};

// Entries of one channel along the accumulator row; those at or beyond the
// region's width count as +0.0 and are never read.
struct Channel {
    const float* acc;
    int stride;
    int width;
    float operator()(int i) const { return i < width ? acc[static_cast<std::ptrdiff_t>(i) * stride] : 0.0f; }
};

inline float Weighted(float entry, double w) { return static_cast<float>(static_cast<double>(entry) * w); }

inline float SumRun(float a, const Channel& e, int first, int m, RunOrder o) {
    int i = 0;
    if (o.lanes > 1 && m >= o.group) {
        float lane[16] = {};
        lane[0] = a;
        const int grouped = m - m % o.group;
        for (; i < grouped; ++i) lane[i % o.lanes] += e(first + i);
        for (int l = o.lanes / 2; l >= 4; l /= 2)
            for (int k = 0; k < l; ++k) lane[k] = lane[k] + lane[k + l];
        a = (lane[0] + lane[1]) + (lane[2] + lane[3]);
    }
    for (; i < m; ++i) a += e(first + i);
    return a;
}

// Float block of ratio case 1 (and float ratio case 0) along a single channel.
inline float SingleBlock(const Channel& e, int s, int k, const SuperSampleOrders& o, bool aligned) {
    const int g = aligned ? o.alignedGroup : 8;
    const int p = (g - s % g) % g;
    if (aligned ? k < p + 8 : (!o.maskedBlocks || p + 4 > k)) return SumRun(0.0f, e, s, k, kSequential);
    const float a = SumRun(0.0f, e, s, p, kSequential);
    return SumRun(a, e, s + p, k - p, aligned ? RunOrder{8, 8} : RunOrder{4, 4});
}

template <class T>
inline void StoreSample(T* out, double v, double areaScale) {
    if constexpr (std::is_floating_point<T>::value)
        *out = static_cast<T>(static_cast<float>(v * areaScale));
    else
        *out = static_cast<T>(static_cast<std::uint32_t>(TruncToInt(v * areaScale + 0.5)));
}

template <class T>
struct SuperSampleRoutines {
    using Acc = typename std::conditional<std::is_same<T, float>::value, float, std::uint32_t>::type;
    void* (*alloc8)(int);
    void* (*alloc32)(int);
    void (*release)(void*);
    PrimStatus (*zero)(void*, int);
    void (*columnSum1)(const T*, int, unsigned, unsigned, Acc*);
    void (*columnSum3)(const T*, int, unsigned, unsigned, Acc*, int);
    void (*columnSum4)(const T*, int, unsigned, unsigned, Acc*);
};

template <class T, int Layout>
PrimStatus SuperSample(const SuperSampleRoutines<T>& r, const SuperSampleOrders& o, const T* src, T* dst,
                       int srcStep, int dstStep, int srcWidth, int dstWidth, int dstHeight, double xRatio,
                       double yRatio, double areaScale, int pixelStride, int ratioCase, int srcHeight) {
    using Acc = typename SuperSampleRoutines<T>::Acc;
    if (ratioCase < 0 || ratioCase > 3) return kStsOk;
    const int xWhole = static_cast<int>(std::floor(xRatio));
    const int yWhole = static_cast<int>(std::floor(yRatio));
    const double xFrac = xRatio - xWhole, yFrac = yRatio - yWhole;
    const int stride = Layout == 3 ? ThreeChannelStride(pixelStride) : Layout;
    const int channels = Layout == 4 ? 4 : Layout == 3 ? 3 : 1;
    const bool integerPath = ratioCase == 0 && !std::is_same<T, float>::value;

    // A row too long for the allocators' 32-bit sizes cannot be had.
    const std::int64_t entries = static_cast<std::int64_t>(srcWidth) * stride;
    if (srcWidth < 1 || entries > 0x1FFFFFFF) return kStsNoMemErr;
    const int count = static_cast<int>(entries);
    void* block = integerPath ? r.alloc8(count * 4) : r.alloc32(count);
    if (!block) return kStsNoMemErr;
    float* acc = static_cast<float*>(block);
    std::uint32_t* sums = static_cast<std::uint32_t*>(block);

    auto row = [&](int y) {
        return reinterpret_cast<const T*>(reinterpret_cast<const char*>(src) + static_cast<std::ptrdiff_t>(y) * srcStep);
    };
    // Adds source row y (whole when w < 0) to every summed entry; rows beyond
    // the region are not read.
    auto addRow = [&](int y, double w) {
        if (y >= srcHeight) return;
        const T* s = row(y);
        for (int p = 0; p < srcWidth; ++p)
            for (int c = 0; c < channels; ++c) {
                const std::ptrdiff_t at = static_cast<std::ptrdiff_t>(p) * stride + c;
                acc[at] += w < 0 ? static_cast<float>(s[at]) : static_cast<float>(static_cast<double>(s[at]) * w);
            }
    };

    // Interleaved layouts form complete blocks only, unless the region is
    // narrower than one block: then, like a single channel, the one cut block.
    const int wholeBlocks = Layout == 1 || srcWidth < xWhole ? (srcWidth + xWhole - 1) / xWhole : srcWidth / xWhole;
    int y = 0;
    double yCarry = 0.0;
    for (int d = 0; d < dstHeight; ++d) {
        r.zero(block, count * 4);
        // Vertical pass.
        if (ratioCase == 0) {
            const int n = srcHeight - y < yWhole ? srcHeight - y : yWhole;
            if (n >= 1) {
                Acc* a = reinterpret_cast<Acc*>(block);
                if (Layout == 1) r.columnSum1(row(y), srcStep, srcWidth, n, a);
                else if (Layout == 4) r.columnSum4(row(y), srcStep, srcWidth, n, a);
                else r.columnSum3(row(y), srcStep, srcWidth, n, a, pixelStride);
            }
            y += yWhole;
        } else if (ratioCase == 2) {
            for (int k = 0; k < yWhole; ++k) addRow(y++, -1.0);
        } else if (d == 0) {
            for (int k = 0; k < yWhole; ++k) addRow(y++, -1.0);
            if (yFrac != 0.0) addRow(y, yFrac);
            yCarry = yFrac;
        } else {
            const double lead = 1.0 - yCarry;
            const double x = yRatio - lead;
            const int n = static_cast<int>(std::floor(x + 1e-7));
            yCarry = x - n;
            if (lead > 1e-7) addRow(y, lead);
            ++y;
            for (int k = 0; k < n; ++k) addRow(y++, -1.0);
            if (yCarry > 1e-7) addRow(y, yCarry);
        }

        // Horizontal pass, in place: block j lands in pixel entry j.
        if (integerPath) {
            for (int j = 0; j < wholeBlocks; ++j)
                for (int c = 0; c < channels; ++c) {
                    std::uint32_t s = 0;
                    for (int i = j * xWhole; i < j * xWhole + xWhole && i < srcWidth; ++i)
                        s += sums[static_cast<std::ptrdiff_t>(i) * stride + c];
                    sums[static_cast<std::ptrdiff_t>(j) * stride + c] = s;
                }
        } else if (ratioCase <= 1) {
            for (int j = 0; j < wholeBlocks; ++j)
                for (int c = 0; c < channels; ++c) {
                    const Channel e = {acc + c, stride, srcWidth};
                    const int s = j * xWhole;
                    const float v = Layout == 1 ? SingleBlock(e, s, ratioCase == 0 && srcWidth - s < xWhole ? srcWidth - s : xWhole, o, ratioCase == 0)
                                                : SumRun(0.0f, e, s, xWhole, o.wholeBlocks);
                    acc[static_cast<std::ptrdiff_t>(j) * stride + c] = v;
                }
        } else {
            for (int c = 0; c < channels; ++c) {
                const Channel e = {acc + c, stride, srcWidth};
                float v = SumRun(0.0f, e, 0, xWhole, o.runs);
                if (xFrac != 0.0 && xWhole < srcWidth) v += Weighted(e(xWhole), xFrac);
                int at = xWhole;
                double xCarry = xFrac;
                const int limit = srcWidth - xWhole;
                acc[c] = v;
                for (int j = 1; at < limit; ++j) {
                    const double lead = 1.0 - xCarry;
                    const double x = xRatio - lead;
                    const int n = static_cast<int>(std::floor(x + 1e-7));
                    xCarry = x - n;
                    v = lead > 1e-7 ? Weighted(e(at), lead) : 0.0f;
                    v = SumRun(v, e, at + 1, n, o.runs);
                    at += n + 1;
                    if (xCarry > 1e-7 && at < srcWidth) v += Weighted(e(at), xCarry);
                    acc[static_cast<std::ptrdiff_t>(j) * stride + c] = v;
                }
            }
        }

        // Output pass.
        T* out = reinterpret_cast<T*>(reinterpret_cast<char*>(dst) + static_cast<std::ptrdiff_t>(d) * dstStep);
        for (int k = 0; k < dstWidth; ++k)
            for (int c = 0; c < channels; ++c) {
                const std::ptrdiff_t at = static_cast<std::ptrdiff_t>(k) * stride + c;
                const double v = integerPath ? static_cast<double>(sums[at]) : static_cast<double>(acc[at]);
                StoreSample(out + at, v, areaScale);
            }
    }
    r.release(block);
    return kStsOk;
}

}  // namespace
}  // namespace qelcutdisp

#define QEL_SUPER_SAMPLE_ROUTINES(V, T, NAME, ALLOC8, ALLOC32, FREE)                                              \
    const SuperSampleRoutines<T> kRoutines##NAME##V = {                                                           \
        ALLOC8, ALLOC32, FREE, ZeroBytes_##V, ResizeSuperSampleColumnSum1Ch##NAME##_##V,                          \
        ResizeSuperSampleColumnSum3Ch##NAME##_##V, ResizeSuperSampleColumnSum4Ch##NAME##_##V};

// The single-channel and four-channel members (no pixel stride argument).
#define QEL_SUPER_SAMPLE_PACKED(V, T, NAME, L)                                                                    \
    PrimStatus ResizeSuperSample##L##Ch##NAME##_##V(const T* src, T* dst, int srcStep, int dstStep, int srcWidth, \
                                                    int dstWidth, int dstHeight, double xRatio, double yRatio,    \
                                                    double areaScale, int ratioCase, int srcHeight) {             \
        return SuperSample<T, L>(kRoutines##NAME##V, kOrders##L##Ch##V, src, dst, srcStep, dstStep, srcWidth,     \
                                 dstWidth, dstHeight, xRatio, yRatio, areaScale, L, ratioCase, srcHeight);        \
    }

#define QEL_SUPER_SAMPLE_OF(V, T, NAME)                                                                           \
    QEL_SUPER_SAMPLE_PACKED(V, T, NAME, 1)                                                                        \
    QEL_SUPER_SAMPLE_PACKED(V, T, NAME, 4)                                                                        \
    PrimStatus ResizeSuperSample3Ch##NAME##_##V(const T* src, T* dst, int srcStep, int dstStep, int srcWidth,     \
                                                int dstWidth, int dstHeight, double xRatio, double yRatio,        \
                                                double areaScale, int pixelStride, int ratioCase, int srcHeight) { \
        return SuperSample<T, 3>(kRoutines##NAME##V, kOrders3Ch##V, src, dst, srcStep, dstStep, srcWidth,         \
                                 dstWidth, dstHeight, xRatio, yRatio, areaScale, pixelStride, ratioCase,          \
                                 srcHeight);                                                                      \
    }

// ORDERS_1CH, ORDERS_3CH, ORDERS_4CH: the variant's SuperSampleOrders per layout.
#define QEL_DEFINE_SUPER_SAMPLES(V, ALLOC8, ALLOC32, FREE, ORDERS_1CH, ORDERS_3CH, ORDERS_4CH)                    \
    namespace qelcutdisp {                                                                                        \
    namespace {                                                                                                   \
    constexpr SuperSampleOrders kOrders1Ch##V = ORDERS_1CH;                                                       \
    constexpr SuperSampleOrders kOrders3Ch##V = ORDERS_3CH;                                                       \
    constexpr SuperSampleOrders kOrders4Ch##V = ORDERS_4CH;                                                       \
    QEL_SUPER_SAMPLE_ROUTINES(V, std::uint8_t, U8, ALLOC8, ALLOC32, FREE)                                         \
    QEL_SUPER_SAMPLE_ROUTINES(V, std::uint16_t, U16, ALLOC8, ALLOC32, FREE)                                       \
    QEL_SUPER_SAMPLE_ROUTINES(V, float, F32, ALLOC8, ALLOC32, FREE)                                               \
    }                                                                                                             \
    QEL_SUPER_SAMPLE_OF(V, std::uint8_t, U8)                                                                      \
    QEL_SUPER_SAMPLE_OF(V, std::uint16_t, U16)                                                                    \
    QEL_SUPER_SAMPLE_OF(V, float, F32)                                                                            \
    }
