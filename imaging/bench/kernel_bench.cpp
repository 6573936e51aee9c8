// Row kernels of the primitive table in variants 0 and 3 on 1920 x 1080 rows of
// 4-byte pixels, one row call after another, against the peers' whole-image
// calls on the same rows: per-pixel over (pixman's OVER, libyuv's ARGBBlend),
// premultiplication (libyuv's ARGBAttenuate) and the 8-bit thresholds (OpenCV's
// threshold, truncating and to zero).
#include <benchmark/benchmark.h>

#include <random>
#include <string>
#include <vector>

#include "bench/kernel_bench.h"
#include "primitives/kernel_table.h"

#if defined(IMAGING_BENCH_LIBYUV)
#include <libyuv/planar_functions.h>
#endif
#if defined(IMAGING_BENCH_OPENCV)
#include <opencv2/core.hpp>
#include <opencv2/imgproc.hpp>
#endif
#if defined(IMAGING_BENCH_PIXMAN)
#include <pixman.h>
#endif

namespace {

// A row is 7680 bytes without padding, and a buffer 7680 * 1080 = 8294400 bytes.
constexpr int kWidth = 1920, kHeight = 1080, kStride = kWidth * 4;
// Of the 256 byte values, 115 lie above 140, so on random bytes both outcomes of the comparison
// are frequent.
constexpr std::uint8_t kThreshold = 140;

// Overlay, picture and output rows, made once.
struct Rows {
    // overlay is only read and out only written; picture is both, as the Over4Ch benchmarks blend
    // into it.
    std::vector<std::uint8_t> overlay, picture, out;
    Rows() : overlay(Random(1)), picture(Random(2)), out(static_cast<std::size_t>(kStride) * kHeight) {}
    static std::vector<std::uint8_t> Random(unsigned seed) {
        // A fixed seed gives the same bytes on each run, so times from different runs rest on the
        // same input.
        std::mt19937 rng(seed);
        std::vector<std::uint8_t> b(static_cast<std::size_t>(kStride) * kHeight);
        for (auto& x : b) x = static_cast<std::uint8_t>(rng());
        return b;
    }
};

// Built when the first of these benchmarks runs, ahead of its timed loop, and shared by all of
// them.
Rows& TheRows() {
    static Rows rows;
    return rows;
}

// The size is fixed in the name, which keeps the "operation/size/implementation" form that the
// ratio table splits. No repetitions are asked for, so by default each benchmark yields a single
// time.
template <class Fn>
void Register(const std::string& op, const std::string& impl, Fn fn) {
    benchmark::RegisterBenchmark((op + "/1920x1080/" + impl).c_str(),
                                 [fn](benchmark::State& state) {
                                     Rows& r = TheRows();
                                     for (auto _ : state) {
                                         fn(r);
                                         benchmark::ClobberMemory();
                                     }
                                 })
        ->Unit(benchmark::kMillisecond)
        ->MinTime(0.3);
}

// v is both the index into the kernel table and the number in the reported name.
void RegisterVariant(int v) {
    // Refers to the table's own entry, not to a copy, so the closures below may hold it after this
    // function returns.
    const qelcutdisp::PrimitiveKernels& k = qelcutdisp::PrimitiveKernelTable[v];
    const std::string impl = "qelcutdisp-V" + std::to_string(v);
    // Premultiplied over, in place on the picture as the peers do it.
    Register("Over4Ch", impl, [&k](Rows& r) {
        // The kernels handle one row at a time, so the figure includes 1080 calls, where a peer
        // makes one for the whole image.
        for (int y = 0; y < kHeight; ++y) {
            std::uint8_t* picture = r.picture.data() + y * kStride;
            // The picture row is passed as background and as destination, so each pass composes
            // over the result of the one before.
            k.compose4Ch[0](r.overlay.data() + y * kStride, picture, picture, kWidth, 1);
        }
    });
    Register("Premultiply4Ch", impl, [&k](Rows& r) {
        for (int y = 0; y < kHeight; ++y) k.premul4Ch(r.overlay.data() + y * kStride, r.out.data() + y * kStride, kWidth);
    });
    // The library's own use: 4-byte pixels as rows of bytes four times as wide.
    Register("ThresholdTrunc8u", impl, [&k](Rows& r) {
        // The width is given as kStride, 7680 single-channel values, so alpha bytes are
        // thresholded like the colours.
        k.thresholdBound.rows1ChU8(r.overlay.data(), kStride, r.out.data(), kStride, kStride, kHeight, kThreshold, 1);
    });
    Register("ThresholdToZeroInv8u", impl, [&k](Rows& r) {
        k.thresholdValue.rows1ChU8(r.overlay.data(), kStride, r.out.data(), kStride, kStride, kHeight, kThreshold, 0, 1);
    });
}

}  // namespace

// Peers reuse the operation names given in RegisterVariant; a name spelled differently would get a
// line of its own and no ratio.
void RegisterKernelBenchmarks() {
    RegisterVariant(0);
    RegisterVariant(3);
#if defined(IMAGING_BENCH_PIXMAN)
    Register("Over4Ch", "pixman", [](Rows& r) {
        pixman_image_t* s = pixman_image_create_bits(PIXMAN_a8r8g8b8, kWidth, kHeight,
                                                     reinterpret_cast<std::uint32_t*>(r.overlay.data()), kStride);
        pixman_image_t* d = pixman_image_create_bits(PIXMAN_a8r8g8b8, kWidth, kHeight,
                                                     reinterpret_cast<std::uint32_t*>(r.picture.data()), kStride);
        pixman_image_composite32(PIXMAN_OP_OVER, s, nullptr, d, 0, 0, 0, 0, 0, 0, kWidth, kHeight);
        pixman_image_unref(s), pixman_image_unref(d);
    });
#endif
#if defined(IMAGING_BENCH_LIBYUV)
    Register("Over4Ch", "libyuv", [](Rows& r) {
        // Background and destination are the same rows, matching the in-place kernel call.
        libyuv::ARGBBlend(r.overlay.data(), kStride, r.picture.data(), kStride, r.picture.data(), kStride, kWidth, kHeight);
    });
    Register("Premultiply4Ch", "libyuv", [](Rows& r) {
        libyuv::ARGBAttenuate(r.overlay.data(), kStride, r.out.data(), kStride, kWidth, kHeight);
    });
#endif
#if defined(IMAGING_BENCH_OPENCV)
    Register("ThresholdTrunc8u", "OpenCV", [](Rows& r) {
        // One channel and 7680 columns, the same view of the pixels that the row kernels get.
        cv::Mat src(kHeight, kStride, CV_8UC1, r.overlay.data()), dst(kHeight, kStride, CV_8UC1, r.out.data());
        // Truncation turns 200 into 140 and leaves 100 alone; the maximum of 255 is ignored in
        // this mode.
        cv::threshold(src, dst, kThreshold, 255, cv::THRESH_TRUNC);
    });
    Register("ThresholdToZeroInv8u", "OpenCV", [](Rows& r) {
        cv::Mat src(kHeight, kStride, CV_8UC1, r.overlay.data()), dst(kHeight, kStride, CV_8UC1, r.out.data());
        // The inverse to-zero mode turns 200 into 0 and keeps 100; here too the 255 has no effect.
        cv::threshold(src, dst, kThreshold, 255, cv::THRESH_TOZERO_INV);
    });
#endif
}
