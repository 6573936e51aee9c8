// The general driver of every variant with cubic and Lanczos interpolation,
// against a double-precision separable resampler written from the driver's
// table rules: cubic taps kept inside the image with a Lagrange cubic, Lanczos
// taps clamped into the image with the sampled Lanczos-3 function.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <random>
#include <vector>

#include "primitives/primitives.h"
#include "resize/resize_stages.h"
#include "resize_reference.h"
#include "runnable_variants.h"
#include "tap_plane_source.h"

using namespace qelcutdisp;
namespace ref = resize_reference;
using imaging_test::TapPlaneSource;

namespace {

using Driver = PrimStatus (*)(const void*, int, int, int, RoiRect*, void*, int, RoiSize, double, double, double,
                              double, int, int, int, int, int, int);
const Driver kDrivers[] = {ResizeDriver_V0, ResizeDriver_V1, ResizeDriver_V2, ResizeDriver_V3};

// A source sample and its weight.
struct Tap {
    int at;
    double weight;
};

double Lanczos3(double x) {
    if (x == 0) return 1;
    const double px = 3.14159265358979323846 * x;
    return x >= 3 ? 0 : 3 * std::sin(px) * std::sin(px / 3) / (px * px);
}

// The Lanczos function as the library samples it: every 1/100, linear between.
double SampledLanczos(double x) {
    x = std::min(std::fabs(x), 3.0);
    const int i = static_cast<int>(x * 100);
    const double a = Lanczos3(i / 100.0), b = Lanczos3((i + 1) / 100.0);
    return a + (x * 100 - i) * (b - a);
}

// The taps of every destination sample along one axis of an image `extent`
// samples long, the rectangle starting at `origin` and `w` long.
std::vector<std::vector<Tap>> AxisTaps(bool lanczos, int origin, int w, int extent, int dst, double factor,
                                       double fraction, int mode) {
    const auto axis = ref::Axis(origin, w, extent, dst, factor, fraction, false, mode);
    const int last = extent - 1;
    std::vector<std::vector<Tap>> taps;
    for (const double p : axis.pos) {
        const int j = std::min(std::max(static_cast<int>(p + 1e-7), 0), last - origin) + origin;
        std::vector<Tap> t;
        if (lanczos) {
            const double f = static_cast<float>(p - (j - origin));
            double sum = 0;
            for (int k = 0; k < 6; ++k) sum += SampledLanczos(k - 2 - f);
            for (int k = 0; k < 6; ++k) t.push_back({std::min(std::max(j + k - 2, 0), last), SampledLanczos(k - 2 - f) / sum});
        } else {
            const int second = j == last ? last - 2 : j == 0 ? 1 : j == last - 1 ? j - 1 : j;
            const double f = j == last ? 2.0 : static_cast<float>(p - (second - origin));
            const double xs[4] = {-1, 0, 1, 2};
            for (int k = 0; k < 4; ++k) {
                double l = 1;
                for (int i = 0; i < 4; ++i)
                    if (i != k) l *= (f - xs[i]) / (xs[k] - xs[i]);
                t.push_back({second + k - 1, l});
            }
        }
        taps.push_back(t);
    }
    return taps;
}

struct Request {
    int srcWidth, srcHeight, channels, stride, type, planar, interpolation, mode, storage;
    RoiRect rect;
    int dstWidth, dstHeight;
    double xFactor, yFactor, xFraction, yFraction;
};

// Runs one request through a driver and compares every destination element:
// filled ones within rounding of the reference, all others untouched.
void CheckFilter(Driver driver, const Request& r, std::mt19937& rng, const char* what) {
    const int es = r.type == 0 ? 1 : r.type == 1 ? 2 : 4;
    const int planes = r.planar ? (r.channels == 4 ? 4 : 3) : 1;
    const int stride = r.planar ? 1 : r.stride, channels = r.planar ? 1 : r.channels;
    std::vector<std::unique_ptr<TapPlaneSource>> sources;
    for (int p = 0; p < planes; ++p)
        sources.push_back(std::make_unique<TapPlaneSource>(r.type, r.srcWidth * stride, r.srcHeight, r.storage, rng));
    const int dstStep = r.dstWidth * stride + static_cast<int>(rng() % 3);
    std::vector<std::vector<unsigned char>> outs(planes, std::vector<unsigned char>(static_cast<std::size_t>(dstStep) * r.dstHeight * es, 0x6B));
    const void* srcPlanes[4];
    void* dstPlanes[4];
    for (int p = 0; p < planes; ++p) srcPlanes[p] = sources[p]->Base(), dstPlanes[p] = outs[p].data();
    RoiRect rect = r.rect;
    ASSERT_EQ(driver(r.planar ? static_cast<const void*>(srcPlanes) : srcPlanes[0], r.srcWidth, r.srcHeight,
                     sources[0]->srcStep * es, &rect, r.planar ? static_cast<void*>(dstPlanes) : dstPlanes[0],
                     dstStep * es, RoiSize{r.dstWidth, r.dstHeight}, r.xFactor, r.yFactor, r.xFraction, r.yFraction,
                     r.stride, r.channels, r.type, r.planar, r.interpolation, r.mode),
              kStsOk)
        << what;
    const bool lanczos = r.interpolation == kInterLanczos;
    const auto cols = AxisTaps(lanczos, rect.x, rect.width, r.srcWidth, r.dstWidth, r.xFactor, r.xFraction, r.mode);
    const auto rows = AxisTaps(lanczos, rect.y, rect.height, r.srcHeight, r.dstHeight, r.yFactor, r.yFraction, r.mode);
    const double hi = r.type == 0 ? 255 : r.type == 1 ? 65535 : 1e300, lo = r.type == 2 ? -1e300 : 0;
    for (int p = 0; p < planes; ++p)
        for (int i = 0; i < r.dstHeight; ++i)
            for (int k = 0; k < r.dstWidth; ++k)
                for (int c = 0; c < stride; ++c) {
                    const std::size_t e = static_cast<std::size_t>(i) * dstStep + static_cast<std::size_t>(k) * stride + c;
                    const double got = imaging_test::ElementAt(outs[p], r.type, e);
                    if (static_cast<std::size_t>(i) >= rows.size() || static_cast<std::size_t>(k) >= cols.size() || c >= channels) {
                        ASSERT_TRUE(imaging_test::Untouched(outs[p], es, e, 0x6B)) << what << " at " << k << "," << i;
                        continue;
                    }
                    double want = 0, magnitude = 0;
                    for (const Tap& y : rows[i]) {
                        double row = 0;
                        for (const Tap& x : cols[k]) {
                            const double v = sources[p]->Sample(y.at, std::ptrdiff_t{x.at} * stride + c);
                            row += x.weight * v;
                            magnitude += std::fabs(v);
                        }
                        want += y.weight * row;
                    }
                    want = std::min(hi, std::max(lo, want));
                    ASSERT_NEAR(got, want, r.type == 2 ? 1e-5 * magnitude + 1e-4 : 1.0)
                        << what << " interpolation " << r.interpolation << " type " << r.type << " channels "
                        << r.channels << " stride " << r.stride << " planar " << r.planar << " mode " << r.mode
                        << " src " << r.srcWidth << "x" << r.srcHeight << " rect " << r.rect.x << "," << r.rect.y
                        << "," << r.rect.width << "," << r.rect.height << " at " << k << "," << i << "," << c;
                }
}

Request RandomRequest(std::mt19937& rng, int type, int interpolation) {
    Request r{};
    const int layouts[][3] = {{3, 3, 0}, {4, 4, 0}, {3, 4, 0}, {1, 1, 0}, {3, 1, 1}, {4, 1, 1}};
    const auto& l = layouts[rng() % 6];
    r.channels = l[0], r.stride = l[1], r.planar = l[2];
    r.type = type, r.interpolation = interpolation;
    r.storage = static_cast<int>(rng() % 5) < 3 ? 0 : rng() % 2 ? 1 : 2;  // top-down, bottom-up, zero step
    const int least = interpolation == kInterLanczos ? 8 : 4;
    r.srcWidth = least + static_cast<int>(rng() % 30), r.srcHeight = least + static_cast<int>(rng() % 24);
    // Rectangles at the image's edges as often as inside it.
    const int kind = static_cast<int>(rng() % 4);
    r.rect.x = kind == 0 ? 0 : static_cast<int>(rng() % static_cast<unsigned>(r.srcWidth));
    r.rect.y = kind == 1 ? 0 : static_cast<int>(rng() % static_cast<unsigned>(r.srcHeight));
    r.rect.width = kind == 2 ? r.srcWidth : 1 + static_cast<int>(rng() % 36);
    r.rect.height = kind == 3 ? r.srcHeight : 1 + static_cast<int>(rng() % 28);
    r.mode = rng() % 4 ? 1 : 0;
    ref::RandomFactors(rng, r.mode, std::min(r.rect.width, r.srcWidth - r.rect.x),
                       std::min(r.rect.height, r.srcHeight - r.rect.y), r.xFactor, r.yFactor);
    const double fractions[] = {0, 0.2, 0.5, 0.8, 1.0 - 1e-8};
    r.xFraction = fractions[rng() % 5], r.yFraction = fractions[rng() % 5];
    r.dstWidth = 1 + static_cast<int>(rng() % 50), r.dstHeight = 1 + static_cast<int>(rng() % 40);
    return r;
}

}  // namespace

// Every variant, 8-bit, 16-bit and float data, all layouts, both mapping
// modes (so both Lanczos refill paths), regions at the image's edges, start
// fractions up to just below 1, bottom-up and zero-step sources.
TEST(ResizeDriverFilters, CubicAndLanczosMatchTheDoubleReference) {
    std::mt19937 rng(416);
    for (int trial = 0; trial < 40; ++trial)
        for (int interpolation : {kInterCubic, kInterLanczos})
            for (int type = 0; type < 3; ++type) {
                const Request r = RandomRequest(rng, type, interpolation);
                for (int v = 0; v < imaging_test::RunnableVariants(); ++v) CheckFilter(kDrivers[v], r, rng, v == 0 ? "V0" : v == 1 ? "V1" : v == 2 ? "V2" : "V3");
            }
}

// The cubic edge rules on a whole 8-pixel row enlarged eightfold: the first
// columns take negative fractions over taps 0-3, the last ones fraction 2 over
// taps 4-7, and a linear ramp stays a ramp.
TEST(ResizeDriverFilters, CubicEdgesKeepARampExact) {
    std::vector<float> src(8 * 4);
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 8; ++x) src[static_cast<std::size_t>(y * 8 + x)] = static_cast<float>(3 * x + 1);
    for (Driver driver : imaging_test::RunnableOf(kDrivers)) {
        std::vector<float> dst(57 * 4, -1);
        RoiRect rect = {0, 0, 8, 4};
        ASSERT_EQ(driver(src.data(), 8, 4, 32, &rect, dst.data(), 57 * 4, RoiSize{57, 4}, 57.0 / 8, 1.0, 0, 0, 1, 1,
                         kResize32f, 0, kInterCubic, 1),
                  kStsOk);
        for (int k = 0; k < 57; ++k) EXPECT_NEAR(dst[static_cast<std::size_t>(k)], 1 + 3 * (k * 7.0 / 56), 1e-4) << k;
    }
}

// A Lanczos enlargement (one-row refill) and reduction (general refill) of a
// constant picture stay constant up to the image's edges.
TEST(ResizeDriverFilters, LanczosKeepsAConstantPicture) {
    std::vector<std::uint8_t> src(20 * 16 * 4, 173);
    for (double factor : {2.3, 0.45})
        for (Driver driver : imaging_test::RunnableOf(kDrivers)) {
            std::vector<std::uint8_t> dst(46 * 37 * 4, 0);
            RoiRect rect = {0, 0, 20, 16};
            ASSERT_EQ(driver(src.data(), 20, 16, 80, &rect, dst.data(), 46 * 4, RoiSize{46, 37}, factor, factor, 0, 0, 4,
                             4, kResize8u, 0, kInterLanczos, 1),
                      kStsOk);
            const int n = std::min(46, static_cast<int>(20 * factor + 1e-7)), m = std::min(37, static_cast<int>(16 * factor + 1e-7));
            for (int i = 0; i < m; ++i)
                for (int k = 0; k < n * 4; ++k) ASSERT_EQ(dst[static_cast<std::size_t>(i * 46 * 4 + k)], 173) << factor;
        }
}
