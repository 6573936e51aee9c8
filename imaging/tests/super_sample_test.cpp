// Super-sampling: the driver of every variant against the area-average
// reference, the variants against each other, the worked examples, the float
// summation orders of each variant, and the column sums.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <memory>
#include <random>
#include <vector>

#include "primitives/primitives.h"
#include "resize/resize_stages.h"
#include "resize/supersample/column_sums.h"
#include "resize/supersample/super_sample.h"
#include "super_sample_reference.h"
#include "runnable_variants.h"
#include "test_buffers.h"

using namespace qelcutdisp;
using imaging_test::CanaryBuffer;
using imaging_test::GuardedBuffer;

namespace {

using SsDriver = PrimStatus (*)(const void*, RoiSize, int, RoiRect*, void*, int, RoiSize, double, double, int, int,
                                int, int, const ResizeObserver*);
const SsDriver kSsDrivers[] = {ResizeSuperSampleDriverObserved_V0, ResizeSuperSampleDriverObserved_V1,
                               ResizeSuperSampleDriverObserved_V2, ResizeSuperSampleDriverObserved_V3};
// Indexed by data type: 0 is 8-bit, 1 is 16-bit and 2 is float. Type 3 has no entry and appears
// only as a literal in the argument checks.
const int kBytes[] = {1, 2, 4};

// How pixels lie in memory. stride counts the elements from one pixel to the next and channels how
// many of them are processed, so {3, 4, 0} leaves the fourth element of each pixel alone. With
// planar set each channel has a buffer of its own, the stride is 1 and the driver takes arrays of
// plane pointers.
struct Layout {
    int channels, stride, planar;
};
const Layout kLayouts[] = {{1, 1, 0}, {3, 3, 0}, {3, 4, 0}, {4, 4, 0}, {3, 1, 1}, {4, 1, 1}};

// Receives the regions the driver reports through its observer. Note is static so that it can
// serve as a plain callback, and self carries the object. The tests need the rectangles because
// the driver clips the region and works out the filled size itself.
struct Regions {
    RoiRect read{}, written{};
    static void Note(void* self, const RoiRect& r, const RoiRect& w) {
        static_cast<Regions*>(self)->read = r;
        static_cast<Regions*>(self)->written = w;
    }
};

// Reads one element as a double, which holds all three types exactly. memcpy is used because a
// byte pointer need not suit the element's alignment. A type other than 0 and 1 is read as a
// float.
double Element(const std::uint8_t* p, int type) {
    if (type == 0) return *p;
    if (type == 1) {
        std::uint16_t v;
        std::memcpy(&v, p, 2);
        return v;
    }
    float f;
    std::memcpy(&f, p, 4);
    return f;
}

// One image (or set of planes) whose last row ends at a guard page, and a
// destination with canaries; the result holds the destination planes.
struct DriverRun {
    int status = 0;
    Regions regions;
    std::vector<std::vector<std::uint8_t>> out;
};

// One driver call. rect is in source pixels and may overhang the w x h image; dw and dh are the
// room in the destination, of which the driver may fill less. fx and fy are destination over
// source, so a destination pixel covers a block of 1/fx by 1/fy source pixels.
struct Case {
    int w, h, type;
    Layout layout;
    RoiRect rect;
    int dw, dh;
    double fx, fy;
};

// Source elements: random, in 0..255 (8-bit), 0..65535 or 0..1000 (float).
std::vector<std::unique_ptr<GuardedBuffer>> MakePlanes(const Case& c, int* step, std::mt19937& rng) {
    const int perPixel = c.layout.planar ? 1 : c.layout.stride;
    *step = c.w * perPixel * kBytes[c.type];
    const int planes = c.layout.planar ? c.layout.channels : 1;
    std::vector<std::unique_ptr<GuardedBuffer>> p;
    for (int i = 0; i < planes; ++i) {
        p.push_back(std::make_unique<GuardedBuffer>(static_cast<std::size_t>(*step) * c.h));
        std::uint8_t* d = p.back()->data();
        for (int e = 0; e < c.w * c.h * perPixel; ++e) {
            if (c.type == 0) d[e] = static_cast<std::uint8_t>(rng());
            else if (c.type == 1) {
                const std::uint16_t v = static_cast<std::uint16_t>(rng());
                std::memcpy(d + 2 * e, &v, 2);
            } else {
                const float v = static_cast<float>(rng() % 100000) / 100.0f;
                std::memcpy(d + 4 * e, &v, 4);
            }
        }
    }
    return p;
}

DriverRun RunDriver(int variant, const Case& c, const std::vector<std::unique_ptr<GuardedBuffer>>& planes, int step) {
    const int perPixel = c.layout.planar ? 1 : c.layout.stride;
    // Five spare elements follow each row: 10 pixels of 4 elements at 16 bits give (40 + 5) * 2 =
    // 90 bytes. The area-mean test computes the same step to find its way in the result, so the
    // two formulas must change together.
    const int dstStep = (c.dw * perPixel + 5) * kBytes[c.type];
    std::vector<std::unique_ptr<CanaryBuffer>> dst;
    std::vector<const void*> srcPtrs;
    std::vector<void*> dstPtrs;
    for (const auto& p : planes) {
        dst.push_back(std::make_unique<CanaryBuffer>(static_cast<std::size_t>(dstStep) * c.dh, variant * 4));
        srcPtrs.push_back(p->data());
        dstPtrs.push_back(dst.back()->data());
    }
    DriverRun r;
    // The driver takes the rectangle by pointer and clips it in place, so it gets a copy; c.rect
    // must stay as drawn for the next variant.
    RoiRect rect = c.rect;
    const ResizeObserver observer = {&r.regions, Regions::Note};
    r.status = kSsDrivers[variant](c.layout.planar ? static_cast<const void*>(srcPtrs.data()) : srcPtrs[0],
                                   RoiSize{c.w, c.h}, step, &rect,
                                   c.layout.planar ? static_cast<void*>(dstPtrs.data()) : dstPtrs[0], dstStep,
                                   RoiSize{c.dw, c.dh}, c.fx, c.fy, c.layout.stride, c.layout.channels, c.type,
                                   c.layout.planar, &observer);
    for (auto& d : dst) {
        // EXPECT rather than ASSERT, since googletest's fatal assertions return without a value
        // and do not compile in a function that returns one.
        EXPECT_TRUE(d->Intact());
        r.out.emplace_back(d->data(), d->data() + d->size());
    }
    return r;
}

// The reciprocals 1, 2, 3, 4 and 10 are whole ratios; the rest are fractional, and that of
// 0.999999 lies just beside a whole one. The draws below take a remainder by 11, so the length of
// the list and that number go together.
const double kFactors[] = {1.0, 0.5, 1.0 / 3.0, 0.25, 0.4, 0.3, 0.75, 0.6, 1.0 / 1.5, 0.999999, 0.1};

// Random images, layouts, regions and factors come from a fixed seed, so a failing iteration can
// be repeated. Variant 0 is held against the reference, using the regions the driver reports; the
// other variants are then held against variant 0.
TEST(SuperSampleDriver, EveryVariantMatchesTheAreaMeanAndVariantZero) {
    std::mt19937 rng(31);
    for (int iteration = 0; iteration < 900; ++iteration) {
        Case c;
        c.type = static_cast<int>(rng() % 3);
        c.layout = kLayouts[rng() % 6];
        c.w = 1 + static_cast<int>(rng() % 40);
        c.h = 1 + static_cast<int>(rng() % 40);
        const int x = static_cast<int>(rng() % c.w), y = static_cast<int>(rng() % c.h);
        // Regions at the image's edges half the time, overhanging ones clipped.
        c.rect = {rng() % 2 ? 0 : x, rng() % 2 ? 0 : y, 1 + static_cast<int>(rng() % c.w),
                  1 + static_cast<int>(rng() % c.h)};
        c.fx = kFactors[rng() % 11];
        c.fy = kFactors[rng() % 11];
        c.dw = 1 + static_cast<int>(rng() % 40);
        c.dh = 1 + static_cast<int>(rng() % 40);
        int step = 0;
        const auto planes = MakePlanes(c, &step, rng);
        const DriverRun base = RunDriver(0, c, planes, step);
        SCOPED_TRACE(::testing::Message() << "iteration " << iteration << " type " << c.type << " channels "
                                          << c.layout.channels << "/" << c.layout.stride << " planar "
                                          << c.layout.planar << " rect " << c.rect.x << "," << c.rect.y << " "
                                          << c.rect.width << "x" << c.rect.height << " of " << c.w << "x" << c.h
                                          << " factors " << c.fx << "," << c.fy);
        // A small region times a small factor can come to less than half a pixel, such as one
        // column at 0.4. That outcome is legitimate here, and the iteration ends without running
        // the other variants.
        if (base.status == kStsResizeTooSmallErr) continue;
        ASSERT_EQ(base.status, kStsOk);
        const RoiRect read = base.regions.read;
        const int n = base.regions.written.width, m = base.regions.written.height;
        const int perPixel = c.layout.planar ? 1 : c.layout.stride;
        const int channels = c.layout.planar ? 1 : c.layout.channels;
        const int dstStep = (c.dw * perPixel + 5) * kBytes[c.type];
        const double rx = 1.0 / c.fx, ry = 1.0 / c.fy;
        for (std::size_t p = 0; p < planes.size(); ++p) {
            const std::uint8_t* s = planes[p]->data();
            // Turns region coordinates into image coordinates by adding the origin of the reported
            // region. The reference therefore starts its blocks at the region's corner, not at the
            // image's.
            auto at = [&](int px, int py, int ch) {
                const std::size_t e =
                    static_cast<std::size_t>((read.y + py)) * step +
                    (static_cast<std::size_t>(read.x + px) * perPixel + ch) * kBytes[c.type];
                return Element(s + e, c.type);
            };
            // The loops cover the full room and each element of a pixel, so pixels beyond n x m
            // and the unused fourth element of the {3, 4, 0} layout are checked to hold the
            // destination's starting byte, 0x5A.
            for (int k = 0; k < c.dh; ++k)
                for (int j = 0; j < c.dw; ++j)
                    for (int ch = 0; ch < perPixel; ++ch) {
                        const std::uint8_t* d = base.out[p].data() + static_cast<std::size_t>(k) * dstStep +
                                                (static_cast<std::size_t>(j) * perPixel + ch) * kBytes[c.type];
                        const bool written = j < n && k < m && ch < channels;
                        if (!written) {
                            for (int b = 0; b < kBytes[c.type]; ++b) ASSERT_EQ(d[b], 0x5A) << j << "," << k << "," << ch;
                            continue;
                        }
                        const double want = super_sample_reference::AreaMean(at, read.width, read.height, j, k, ch,
                                                                             rx, ry, c.fx * c.fy);
                        // An integer result may differ by one from the rounded reference: for 41.5
                        // the expected value is 42, and 41 to 43 pass. Floats get a bound that
                        // grows with the value, about 0.01 at 100.
                        const double got = Element(d, c.type);
                        if (c.type == 2)
                            ASSERT_NEAR(got, want, 1e-4 * (want + 1.0)) << j << "," << k << "," << ch;
                        else
                            ASSERT_LE(std::fabs(got - std::floor(want + 0.5)), 1.0) << j << "," << k << "," << ch;
                    }
        }
        // Variant 1 gives variant 0's results; variants 2 and 3 too wherever no
        // float run reaches their lanes, and within one unit (a float's last
        // bits) elsewhere. The integer path (whole ratios) is identical in all.
        const bool wholeRatios = std::fabs(rx - std::round(rx)) < 1e-7 && std::fabs(ry - std::round(ry)) < 1e-7;
        for (int v = 1; v < imaging_test::RunnableVariants(); ++v) {
            const DriverRun other = RunDriver(v, c, planes, step);
            ASSERT_EQ(other.status, kStsOk);
            // Identical bytes are demanded of variant 1 in all cases, and of the others for
            // integer data when both ratios are whole. The factor 0.999999 does not count as
            // whole: its reciprocal is 1e-6 away from 1, beyond the 1e-7 allowed.
            if (v == 1 || (wholeRatios && c.type != 2)) {
                EXPECT_EQ(other.out, base.out) << "variant " << v;
                continue;
            }
            for (std::size_t p = 0; p < planes.size(); ++p)
                for (std::size_t b = 0; b + kBytes[c.type] <= base.out[p].size(); b += kBytes[c.type]) {
                    const double a = Element(base.out[p].data() + b, c.type);
                    const double o = Element(other.out[p].data() + b, c.type);
                    ASSERT_LE(std::fabs(a - o), c.type == 2 ? 1e-5 * (std::fabs(a) + 1.0) : 1.0) << "variant " << v;
                }
        }
    }
}

TEST(SuperSampleDriver, ChecksFilledSizeAndRatioCase) {
    std::vector<std::uint8_t> src(640 * 4 * 8, 7), dst(320 * 4 * 4, 0x33);
    for (int v = 0; v < imaging_test::RunnableVariants(); ++v) {
        Regions regions;
        const ResizeObserver observer = {&regions, Regions::Note};
        // Fixes steps of 2560 and 1280 bytes, 4 channels at stride 4 and the interleaved layout,
        // so each call below shows just what it varies.
        auto call = [&](const void* s, RoiSize size, RoiRect* rect, void* d, RoiSize dsize, double fx, double fy,
                        int type = 0) {
            return kSsDrivers[v](s, size, 640 * 4, rect, d, 320 * 4, dsize, fx, fy, 4, 4, type, 0, &observer);
        };
        RoiRect rect = {0, 0, 640, 8};
        ASSERT_EQ(call(src.data(), RoiSize{640, 8}, &rect, dst.data(), RoiSize{320, 4}, 0.5, 0.5), kStsOk);
        EXPECT_EQ(regions.read.width, 640);  // min((int)(321 * 2.0) + 1, 640)
        EXPECT_EQ(regions.written.width, 320);
        EXPECT_EQ(dst[0], 7);
        // Checks in order; the rectangle is untouched on failure.
        RoiRect r = {0, 0, 4, 4};
        // The size is zero here as well, yet the null pointer is reported, which pins down the
        // order of the two checks.
        EXPECT_EQ(call(nullptr, RoiSize{0, 0}, &r, dst.data(), RoiSize{1, 1}, 0.5, 0.5), kStsNullPtrErr);
        EXPECT_EQ(call(src.data(), RoiSize{0, 8}, &r, dst.data(), RoiSize{1, 1}, 0.5, 0.5), kStsSizeErr);
        RoiRect negative = {-1, 0, 4, 4};
        EXPECT_EQ(call(src.data(), RoiSize{640, 8}, &negative, dst.data(), RoiSize{1, 1}, 0.5, 0.5), kStsSizeErr);
        RoiRect outside = {640, 0, 4, 4};
        EXPECT_EQ(call(src.data(), RoiSize{640, 8}, &outside, dst.data(), RoiSize{1, 1}, 0.5, 0.5), kStsRectOutside);
        EXPECT_EQ(outside.width, 4);
        EXPECT_EQ(call(src.data(), RoiSize{640, 8}, &r, dst.data(), RoiSize{0, 1}, 0.5, 0.5), kStsSizeErr);
        EXPECT_EQ(call(src.data(), RoiSize{640, 8}, &r, dst.data(), RoiSize{1, 1}, 0.0, 0.5), kStsResizeFactorErr);
        // A one-column region: 0.4 of it is below half a pixel, 0.6 fills one.
        RoiRect thin = {639, 0, 5, 2};
        EXPECT_EQ(call(src.data(), RoiSize{640, 8}, &thin, dst.data(), RoiSize{8, 8}, 0.4, 1.0), kStsResizeTooSmallErr);
        EXPECT_EQ(thin.width, 1);  // clipped before the filled size is formed
        // Reset because the call before wrote the clipped width back.
        thin = {639, 0, 1, 2};
        EXPECT_EQ(call(src.data(), RoiSize{640, 8}, &thin, dst.data(), RoiSize{8, 8}, 0.6, 1.0), kStsOk);
        EXPECT_EQ(regions.written.width, 1);
        // Factors 1: the filled size is the smaller of region and destination.
        RoiRect whole = {0, 0, 640, 8};
        EXPECT_EQ(call(src.data(), RoiSize{640, 8}, &whole, dst.data(), RoiSize{320, 4}, 1.0, 1.0), kStsOk);
        EXPECT_EQ(regions.written.width, 320);
        // Data type 3: nothing is written.
        std::vector<std::uint8_t> before = dst;
        // The earlier calls left other bytes here, so a uniform 0x44 makes a write by the unknown
        // type visible. The status is still kStsOk.
        std::fill(dst.begin(), dst.end(), 0x44);
        before = dst;
        EXPECT_EQ(call(src.data(), RoiSize{640, 8}, &whole, dst.data(), RoiSize{320, 4}, 0.5, 0.5, 3), kStsOk);
        EXPECT_EQ(dst, before);
    }
}

// The centre entry is expected to amount to the geometry step followed by the driver. The test
// does those two by hand and compares whole images, margins included.
TEST(SuperSampleDriver, CentreEntriesRunItForFactorsOfAtMostOne) {
    std::mt19937 rng(8);
    const int w = 30, h = 20;
    for (int channels : {3, 4}) {
        const auto src = imaging_test::RandomBytes(static_cast<std::size_t>(w * h * channels), rng);
        for (int v = 0; v < imaging_test::RunnableVariants(); ++v) {
            const auto entry = channels == 4 ? (v == 0 ? ResizeAboutCenter4_V0 : v == 1 ? ResizeAboutCenter4_V1
                                                : v == 2 ? ResizeAboutCenter4_V2 : ResizeAboutCenter4_V3)
                                             : (v == 0 ? ResizeAboutCenter3_V0 : v == 1 ? ResizeAboutCenter3_V1
                                                : v == 2 ? ResizeAboutCenter3_V2 : ResizeAboutCenter3_V3);
            const auto geometry = v == 0 ? ResizeAboutCenterGeometry_V0 : v == 1 ? ResizeAboutCenterGeometry_V1
                                  : v == 2 ? ResizeAboutCenterGeometry_V2 : ResizeAboutCenterGeometry_V3;
            const RoiRect rect = {0, 0, w, h};
            RoiRect copy = rect, dstRect, mapped;
            double xf, yf;
            ASSERT_EQ(geometry(RoiSize{w, h}, &copy, RoiSize{w, h}, 0.5, 0.4, 15, 10, &dstRect, &mapped, &xf, &yf), kStsOk);
            std::vector<std::uint8_t> viaEntry(src.size(), 0x11), viaDriver(src.size(), 0x11);
            ASSERT_EQ(entry(src.data(), RoiSize{w, h}, w * channels, &rect, viaEntry.data(), w * channels,
                            RoiSize{w, h}, 0.5, 0.4, 15, 10, kInterSuperSample),
                      kStsOk);
            // The driver is not told where the filled area sits in the destination, so the pointer
            // is moved to dstRect's corner first: y rows of w * channels bytes plus x pixels. A
            // null observer is passed because the regions are already known.
            ASSERT_EQ(kSsDrivers[v](src.data(), RoiSize{w, h}, w * channels, &mapped,
                                    viaDriver.data() + dstRect.y * w * channels + dstRect.x * channels, w * channels,
                                    RoiSize{dstRect.width, dstRect.height}, 0.5, 0.4, channels, channels, 0, 0,
                                    nullptr),
                      kStsOk);
            EXPECT_EQ(viaEntry, viaDriver);
            // Without this, two calls that wrote nothing would agree and pass.
            EXPECT_NE(viaEntry, std::vector<std::uint8_t>(src.size(), 0x11));
        }
    }
}

// Single-channel 8-bit kernels of every variant on the worked examples.
using Kernel1U8 = PrimStatus (*)(const std::uint8_t*, std::uint8_t*, int, int, int, int, int, double, double, double,
                                 int, int);
// The arguments in order are source, destination, the two row steps in bytes, source width,
// destination width and height, the x and y ratios, the area factor, the ratio case and the number
// of source rows.
const Kernel1U8 k1ChU8[] = {ResizeSuperSample1ChU8_V0, ResizeSuperSample1ChU8_V1, ResizeSuperSample1ChU8_V2,
                            ResizeSuperSample1ChU8_V3};

// One example for the 8-bit kernel, with rows packed in both buffers. ratioCase goes with the
// ratios: 0 when both are whole, 1 when y alone is fractional, 2 when x alone is, 3 when both are.
struct Worked {
    std::vector<std::uint8_t> src;  // rows of `width` bytes
    int width, rows, dstWidth, dstHeight;
    double xRatio, yRatio;
    int ratioCase;
    std::vector<std::uint8_t> want;
};

TEST(SuperSampleKernels, WorkedExamples) {
    // In the fourth case the blocks are 2.5 wide and the factor is 0.4: 10 + 20 + 30/2 = 45 gives
    // 18, 30/2 + 40 + 50 = 105 gives 42, and 60 + 70 + 80/2 = 170 gives 68. In the fifth, (10 +
    // 20/2) / 1.5 = 13.3 and (20/2 + 30) / 1.5 = 26.7 round to 13 and 27.
    const std::vector<Worked> cases = {
        {{0, 0, 0, 1}, 2, 2, 1, 1, 2, 2, 0, {0}},     // 0.25 truncates after + 0.5
        {{0, 0, 1, 1}, 2, 2, 1, 1, 2, 2, 0, {1}},     // exactly a half rounds up
        {{1, 2, 3, 4}, 2, 2, 1, 1, 2, 2, 0, {3}},     // 2.5 rounds up
        {{10, 20, 30, 40, 50, 60, 70, 80}, 8, 1, 3, 1, 2.5, 1, 2, {18, 42, 68}},  // (e0+e1+e2/2)*0.4, ...
        {{10, 20, 30, 40}, 1, 4, 1, 2, 1, 1.5, 1, {13, 27}},                     // rows 0 + row1/2, row1/2 + row 2
        {{255, 255, 255, 255, 255, 255, 255, 255, 255}, 3, 3, 2, 2, 1.5, 1.5, 3, {255, 255, 255, 255}},
        {{255, 255, 255, 255}, 2, 2, 1, 1, 2, 2, 0, {255}},
        {{255, 255, 255, 255, 255, 255}, 3, 2, 1, 2, 2.5, 1, 2, {255, 255}},
    };
    for (const Worked& c : cases)
        for (int v = 0; v < imaging_test::RunnableVariants(); ++v) {
            std::vector<std::uint8_t> dst(c.want.size(), 0xEE);
            EXPECT_EQ(k1ChU8[v](c.src.data(), dst.data(), c.width, c.dstWidth, c.width, c.dstWidth, c.dstHeight,
                                c.xRatio, c.yRatio, 1.0 / (c.xRatio * c.yRatio), c.ratioCase, c.rows),
                      kStsOk);
            EXPECT_EQ(dst, c.want) << "variant " << v << " ratios " << c.xRatio << "," << c.yRatio;
        }
    std::vector<std::uint8_t> src(16, 9), dst(4, 0xEE);
    for (int v = 0; v < imaging_test::RunnableVariants(); ++v) {
        // Both calls must leave the destination as it was: an unknown ratio case is accepted with
        // kStsOk, while a source width of 0 fails with kStsNoMemErr.
        EXPECT_EQ(k1ChU8[v](src.data(), dst.data(), 4, 4, 4, 2, 2, 2, 2, 0.25, 4, 4), kStsOk);  // no such case
        EXPECT_EQ(k1ChU8[v](src.data(), dst.data(), 4, 4, 0, 2, 2, 2, 2, 0.25, 0, 4), kStsNoMemErr);
        EXPECT_EQ(dst, std::vector<std::uint8_t>(4, 0xEE));
    }
}

// A region shorter or narrower than one block: the rows and columns that
// exist, nothing read past the region (its last row ends at a guard page),
// and interleaved layouts reduce like a single channel per element.
TEST(SuperSampleKernels, RegionSmallerThanOneBlockStaysInside) {
    GuardedBuffer region(3 * 4 * 2);
    for (int i = 0; i < 24; ++i) region.data()[i] = static_cast<std::uint8_t>(30 + 7 * i);
    const double ratio = 1.0 / 0.3;  // 3.33: case 3, the block wider and taller than the 3 x 2 region
    for (int v = 0; v < imaging_test::RunnableVariants(); ++v) {
        std::uint8_t four[4] = {}, single[4] = {};
        const auto kernel4 = v == 0 ? ResizeSuperSample4ChU8_V0 : v == 1 ? ResizeSuperSample4ChU8_V1
                             : v == 2 ? ResizeSuperSample4ChU8_V2 : ResizeSuperSample4ChU8_V3;
        ASSERT_EQ(kernel4(region.data(), four, 12, 4, 3, 1, 1, ratio, ratio, 0.09, 3, 2), kStsOk);
        for (int c = 0; c < 4; ++c) {
            std::uint8_t plane[6];
            for (int i = 0; i < 6; ++i) plane[i] = region.data()[(i / 3) * 12 + (i % 3) * 4 + c];
            ASSERT_EQ(k1ChU8[v](plane, &single[c], 3, 1, 3, 1, 1, ratio, ratio, 0.09, 3, 2), kStsOk);
        }
        EXPECT_EQ(std::vector<std::uint8_t>(four, four + 4), std::vector<std::uint8_t>(single, single + 4));
        int sum0 = 0;
        for (int i = 0; i < 6; ++i) sum0 += region.data()[(i / 3) * 12 + (i % 3) * 4];
        // The six samples of channel 0 sum to 600, and 600 * 0.09 = 54. The factor is that of a
        // full block although part of the block lies outside the region, so the result is below
        // the samples' mean of 100.
        EXPECT_EQ(four[0], static_cast<int>(sum0 * 0.09 + 0.5));
        // Whole ratios too (case 0 and 1): 4 x 4 blocks over the 3 x 2 region.
        ASSERT_EQ(kernel4(region.data(), four, 12, 4, 3, 1, 1, 4, 4, 1.0 / 16, 0, 2), kStsOk);
        // 600 / 16 = 37.5, which rounds up to 38; the 4.5 ratio below gives 600 / 18 = 33.3, so
        // 33.
        EXPECT_EQ(four[0], static_cast<int>(sum0 / 16.0 + 0.5));
        ASSERT_EQ(kernel4(region.data(), four, 12, 4, 3, 1, 1, 4, 4.5, 1.0 / 18, 1, 2), kStsOk);
        EXPECT_EQ(four[0], static_cast<int>(sum0 / 18.0 + 0.5));
    }
}

// The float block sums follow each variant's order: patterns whose sum in
// lanes differs in the last bit from the sum one entry at a time.
TEST(SuperSampleKernels, FloatSummationOrdersOfEachVariant) {
    // Half the distance from 1 to the next float. Adding it to 1 is a tie that rounds back to 1,
    // however often it is repeated, while two of them added first make 2^-23, which is not lost.
    // The result thus shows which entries were summed together first.
    const float tiny = std::ldexp(1.0f, -24);
    using K = PrimStatus (*)(const float*, float*, int, int, int, int, int, double, double, double, int, int);
    using K3 = PrimStatus (*)(const float*, float*, int, int, int, int, int, double, double, double, int, int, int);
    const K k4[] = {ResizeSuperSample4ChF32_V0, ResizeSuperSample4ChF32_V1, ResizeSuperSample4ChF32_V2,
                    ResizeSuperSample4ChF32_V3};
    const K3 k3[] = {ResizeSuperSample3ChF32_V0, ResizeSuperSample3ChF32_V1, ResizeSuperSample3ChF32_V2,
                     ResizeSuperSample3ChF32_V3};
    const K k1[] = {ResizeSuperSample1ChF32_V0, ResizeSuperSample1ChF32_V1, ResizeSuperSample1ChF32_V2,
                    ResizeSuperSample1ChF32_V3};
    const float lanes4 = 1.0f + 2 * tiny;  // (e0 + e1) + (e2 + e3)
    // Interleaved, xRatio 4.5 (case 2): block 0 is a run of 4 entries 1, 0, tiny, tiny.
    const float run4[5] = {1.0f, 0.0f, tiny, tiny, 0.0f};
    for (int v = 0; v < imaging_test::RunnableVariants(); ++v) {
        std::vector<float> src4(20, 0.0f), src3(15, 0.0f);
        for (int i = 0; i < 5; ++i) src4[4 * i] = src3[3 * i] = run4[i];
        float d4[4] = {}, d3[3] = {};
        ASSERT_EQ(k4[v](src4.data(), d4, 80, 16, 5, 1, 1, 4.5, 1.0, 1.0 / 4.5, 2, 1), kStsOk);
        ASSERT_EQ(k3[v](src3.data(), d3, 60, 12, 5, 1, 1, 4.5, 1.0, 1.0 / 4.5, 3, 2, 1), kStsOk);
        // In this 4-channel run variant 2 is the one expected to pair the last two entries; the
        // others add them to 1 singly and lose them. The sum is formed in float and then scaled in
        // double, and the expectation repeats this because the comparison is exact.
        const float want4 = static_cast<float>(static_cast<double>(v == 2 ? lanes4 : 1.0f) * (1.0 / 4.5));
        EXPECT_EQ(d4[0], want4) << "variant " << v;
        EXPECT_EQ(d3[0], static_cast<float>(1.0 * (1.0 / 4.5))) << "variant " << v;  // 3 channels: group of 8 in V2
    }
    // Single channel, xRatio 8.5 (case 2): a run of 8 with tiny in entries 1
    // and 5 meets in lane pair P1 in variants 0 to 2; variant 3 (sixteen lanes)
    // adds it one at a time.
    std::vector<float> row(9, 0.0f);
    // One at a time, 1 + tiny rounds back to 1 twice. If entries 1 and 5 are added to each other
    // first, they give 2^-23 and survive.
    row[0] = 1.0f;
    row[1] = row[5] = tiny;
    for (int v = 0; v < imaging_test::RunnableVariants(); ++v) {
        float d = 0;
        ASSERT_EQ(k1[v](row.data(), &d, 36, 4, 9, 1, 1, 8.5, 1.0, 1.0 / 8.5, 2, 1), kStsOk);
        EXPECT_EQ(d, static_cast<float>(static_cast<double>(v == 3 ? 1.0f : lanes4) * (1.0 / 8.5))) << "variant " << v;
    }
    // Single channel, ratio case 0, xWhole 8: ((e0 + e4) + (e1 + e5)) + ... in every variant.
    for (int v = 0; v < imaging_test::RunnableVariants(); ++v) {
        float d = 0;
        // The same row without its ninth entry: the width is 8 and the block is whole, and here
        // variant 3 too must keep the two small entries.
        ASSERT_EQ(k1[v](row.data(), &d, 36, 4, 8, 1, 1, 8.0, 1.0, 1.0 / 8.0, 0, 1), kStsOk);
        EXPECT_EQ(d, static_cast<float>(static_cast<double>(lanes4) * (1.0 / 8.0))) << "variant " << v;
    }
}

TEST(SuperSampleColumnSums, WidenAndSumEveryElement) {
    using S16 = void (*)(const std::int16_t*, int, unsigned, unsigned, std::int32_t*);
    using U16 = void (*)(const std::uint16_t*, int, unsigned, unsigned, std::uint32_t*);
    using U8x3 = void (*)(const std::uint8_t*, int, unsigned, unsigned, std::uint32_t*, int);
    using U8 = void (*)(const std::uint8_t*, int, unsigned, unsigned, std::uint32_t*);
    // The arguments are the source, its row step in bytes, the width, the number of rows and the
    // sums. In the multi-channel versions the width counts pixels, not elements.
    const S16 s16[] = {ResizeSuperSampleColumnSum1ChS16_V0, ResizeSuperSampleColumnSum1ChS16_V1,
                       ResizeSuperSampleColumnSum1ChS16_V2, ResizeSuperSampleColumnSum1ChS16_V3};
    const U16 u16[] = {ResizeSuperSampleColumnSum4ChU16_V0, ResizeSuperSampleColumnSum4ChU16_V1,
                       ResizeSuperSampleColumnSum4ChU16_V2, ResizeSuperSampleColumnSum4ChU16_V3};
    const U8x3 u8x3[] = {ResizeSuperSampleColumnSum3ChU8_V0, ResizeSuperSampleColumnSum3ChU8_V1,
                         ResizeSuperSampleColumnSum3ChU8_V2, ResizeSuperSampleColumnSum3ChU8_V3};
    const U8 u8[] = {ResizeSuperSampleColumnSum1ChU8_V0, ResizeSuperSampleColumnSum1ChU8_V1,
                     ResizeSuperSampleColumnSum1ChU8_V2, ResizeSuperSampleColumnSum1ChU8_V3};
    for (int v = 0; v < imaging_test::RunnableVariants(); ++v) {
        alignas(16) std::int32_t signedSums[4] = {7, 7, 7, 7};
        const std::int16_t minusOne[3] = {-1, -1, -1};
        s16[v](minusOne, 2, 1, 3, signedSums);
        // The sum is stored, not added to the 7 already there, which would give 4. With a width of
        // 1 the next entry stays 7.
        EXPECT_EQ(signedSums[0], -3);
        EXPECT_EQ(signedSums[1], 7);
        alignas(16) std::uint32_t sums[12];
        const std::vector<std::uint16_t> full(12, 65535);
        u16[v](full.data(), 8, 1, 3, sums);
        EXPECT_EQ(sums[3], 196605u);
        // Three channels of 4-element pixels: the fourth entry keeps its value.
        std::vector<std::uint8_t> px(24);
        for (int i = 0; i < 24; ++i) px[i] = static_cast<std::uint8_t>(i);
        std::fill(sums, sums + 12, 99u);
        u8x3[v](px.data(), 12, 3, 2, sums, 4);
        // The two rows are 12 bytes apart: entry 5 is 5 + 17 = 22, that is 2 * 5 + 12. Entries 3,
        // 7 and 11 keep 99.
        for (int i = 0; i < 12; ++i) EXPECT_EQ(sums[i], i % 4 == 3 ? 99u : static_cast<std::uint32_t>(2 * i + 12));
        // Width 9, one row: the widened elements; width 0 writes nothing.
        std::uint32_t nine[12];
        std::fill(nine, nine + 12, 5u);
        // The 255 at the end tells zero extension from sign extension.
        const std::uint8_t bytes[9] = {1, 2, 3, 4, 5, 6, 7, 8, 255};
        u8[v](bytes, 9, 9, 1, nine);
        for (int i = 0; i < 9; ++i) EXPECT_EQ(nine[i], bytes[i]);
        EXPECT_EQ(nine[9], 5u);
        u8[v](bytes, 9, 0, 1, nine + 10);
        EXPECT_EQ(nine[10], 5u);
    }
}

}  // namespace
