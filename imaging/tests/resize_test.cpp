// Resize about a centre point: geometry, the general driver of every variant
// and the nearest and linear plane kernels and passes of every kernel set,
// against the plain reference.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <utility>
#include <vector>

#include "core/aligned_buffer.h"
#include "core/cpu_info.h"
#include "primitives/primitives.h"
#include "resize/kernel_tables.h"
#include "resize/passes/linear_passes.h"
#include "resize/plane/plane_kernels.h"
#include "resize/resize_stages.h"
#include "resize_reference.h"
#include "runnable_variants.h"
#include "test_buffers.h"

using namespace qelcutdisp;
namespace ref = resize_reference;
using imaging_test::CanaryBuffer;
using imaging_test::GuardedBuffer;

namespace {

using Geometry = PrimStatus (*)(RoiSize, RoiRect*, RoiSize, double, double, double, double, RoiRect*, RoiRect*,
                                double*, double*);
using Driver = PrimStatus (*)(const void*, int, int, int, RoiRect*, void*, int, RoiSize, double, double, double,
                              double, int, int, int, int, int, int);
using CentreEntry = PrimStatus (*)(const std::uint8_t*, RoiSize, int, const RoiRect*, std::uint8_t*, int, RoiSize,
                                   double, double, double, double, int);
// The four arrays from here on share one index: entry v holds variant v's function. The tests run
// v from 0 up to RunnableVariants(), and the centre test pairs kGeometry[v] with kDrivers[v] and
// the centre entry of the same v, so the order must stay the same in each array.
const Geometry kGeometry[] = {ResizeAboutCenterGeometry_V0, ResizeAboutCenterGeometry_V1, ResizeAboutCenterGeometry_V2,
                              ResizeAboutCenterGeometry_V3};
// Called with either a pointer to pixels or a pointer to an array of plane pointers, depending on
// the planar argument, which is why the source and destination are untyped.
const Driver kDrivers[] = {ResizeDriver_V0, ResizeDriver_V1, ResizeDriver_V2, ResizeDriver_V3};
const CentreEntry kCentre4[] = {ResizeAboutCenter4_V0, ResizeAboutCenter4_V1, ResizeAboutCenter4_V2,
                                ResizeAboutCenter4_V3};
const CentreEntry kCentre3[] = {ResizeAboutCenter3_V0, ResizeAboutCenter3_V1, ResizeAboutCenter3_V2,
                                ResizeAboutCenter3_V3};

// Bytes per element, indexed by the type code: 0 is unsigned 8-bit, 1 unsigned 16-bit, 2 float and
// 3 signed 16-bit. ReferenceResize branches on the same codes, so a change here needs one there.
const int kElementSize[] = {1, 2, 4, 2};

// One resize request of the driver and the reference's answer to it.
struct Request {
    // Stride is the distance between pixels in elements and channels the number of elements
    // written per pixel; 3 channels with stride 4 leave the fourth element alone. In mode 1 the
    // factors are scales, in mode 0 they are source steps per destination pixel.
    int srcWidth, srcHeight, channels, stride, type, planar, interpolation, mode;
    // May run past the right or bottom edge of the image; both the driver and ReferenceResize cut
    // it to the image first. Its origin has to lie inside.
    RoiRect rect;
    int dstWidth, dstHeight;
    // The fractions are added to the first source position of each axis, in source pixels, on top
    // of the rectangle's whole-pixel origin.
    double xFactor, yFactor, xFraction, yFraction;
    bool bottomUp;
};

// Source planes (one plane for an interleaved image) with a guarded end.
struct Source {
    // One buffer for an interleaved image, else one per plane: four for 4 channels and three
    // otherwise. ReferenceResize indexes them by destination plane, so both sides must hold the
    // same number.
    std::vector<std::unique_ptr<GuardedBuffer>> planes;
    int stepBytes;
};

// Builds random pixels for the request. Rows can carry up to two spare elements, but the last row
// has none, so the allocation ends with the last sample and a read beyond it leaves the buffer.
// Width 5, stride 3 and 16-bit data give 15 elements or 30 bytes per row and a step of 30, 32 or
// 34.
Source MakeSource(const Request& r, std::mt19937& rng) {
    Source s;
    const int perRow = r.planar ? r.srcWidth : r.srcWidth * r.stride;
    // Padding is counted in whole elements, so the byte step stays a multiple of the element size.
    s.stepBytes = perRow * kElementSize[r.type] + static_cast<int>(rng() % 3) * kElementSize[r.type];
    const int planes = r.planar ? (r.channels == 4 ? 4 : 3) : 1;
    for (int p = 0; p < planes; ++p) {
        // The step counts only srcHeight - 1 times; the last row adds its pixels without padding.
        s.planes.push_back(std::make_unique<GuardedBuffer>(static_cast<std::size_t>(s.stepBytes) * (r.srcHeight - 1) +
                                                           static_cast<std::size_t>(perRow) * kElementSize[r.type]));
        GuardedBuffer& g = *s.planes.back();
        // Random bytes would also produce NaNs and infinities, and the results are later compared
        // byte for byte. These values stay within about -270 to 270 instead.
        if (r.type == 2) {  // floats of moderate size
            for (std::size_t i = 0; i + 4 <= g.size(); i += 4) {
                const float f = static_cast<float>(static_cast<int>(rng() % 20001) - 10000) / 37.0f;
                std::memcpy(g.data() + i, &f, 4);
            }
        } else {
            g.Randomize(rng);
        }
    }
    return s;
}

// The destination elements the reference expects; untouched elements keep `fill`.
void ReferenceResize(const Request& r, const Source& s, std::vector<std::vector<std::uint8_t>>& dst, int dstStepBytes) {
    // Works on its own clipped copy, so the request stays as the caller made it. The steps are
    // then to settle the method, to build one sample table per axis, and to fill each covered
    // element from those tables.
    RoiRect rect = r.rect;
    if (rect.x + rect.width > r.srcWidth) rect.width = r.srcWidth - rect.x;
    if (rect.y + rect.height > r.srcHeight) rect.height = r.srcHeight - rect.y;
    // Linear needs two samples on both axes. With an extent of 1 the last index is 0, and Axis
    // would step back from it to -1, so such an image is resized as nearest whatever was asked.
    int method = r.interpolation;
    if (r.srcWidth < 2 || r.srcHeight < 2) method = kInterNearest;
    // Anything that is not nearest is computed as linear below, so a cubic or Lanczos request is
    // only comparable here when the image is small enough to lower its method.
    const bool nearest = method == kInterNearest;
    // The extent passed is that of the image, not of the rectangle: samples are held at the
    // image's last column, and linear may read one column to the right of the rectangle where the
    // image has one.
    const auto ax = ref::Axis(rect.x, rect.width, r.srcWidth, r.dstWidth, r.xFactor, r.xFraction, nearest, r.mode);
    const auto ay = ref::Axis(rect.y, rect.height, r.srcHeight, r.dstHeight, r.yFactor, r.yFraction, nearest, r.mode);
    const int es = kElementSize[r.type];
    // A plane is handled as a one-channel image with stride 1; the request's own stride and
    // channel count matter only for interleaved data.
    const int channels = r.planar ? 1 : r.channels, stride = r.planar ? 1 : r.stride;
    for (std::size_t p = 0; p < dst.size(); ++p) {
        const std::uint8_t* base = s.planes[p]->data();
        for (int i = 0; i < ay.count; ++i)
            for (int k = 0; k < ax.count; ++k)
                for (int c = 0; c < channels; ++c) {
                    // Table indexes count from the rectangle's origin, so the origin is added back
                    // before the image is addressed.
                    const int y0 = rect.y + ay.index[static_cast<std::size_t>(i)];
                    // Counted in elements, not bytes. At multiplies by the element size itself,
                    // while the nearest copy below has to do so with es.
                    const int x0 = (rect.x + ax.index[static_cast<std::size_t>(k)]) * stride + c;
                    // The column moves by the stride but c stops at channels, so in the 3-of-4
                    // layout the fourth element keeps what the caller put there.
                    std::uint8_t* out = dst[p].data() + static_cast<std::ptrdiff_t>(i) * dstStepBytes +
                                        (static_cast<std::ptrdiff_t>(k) * (r.planar ? 1 : r.stride) + c) * es;
                    // Nearest moves whole elements as bytes, so the type matters only through its
                    // size and signed, unsigned and float data share this path.
                    if (nearest) {
                        std::memcpy(out, base + y0 * s.stepBytes + x0 * es, static_cast<std::size_t>(es));
                        continue;
                    }
                    const int wx = ax.q14[static_cast<std::size_t>(k)], wy = ay.q14[static_cast<std::size_t>(i)];
                    // The same channel of the next pixel. It exists, as does row y0 + 1, because
                    // Axis moves an index that reaches the last sample one back and gives the
                    // second sample the full weight of 16384.
                    const int x1 = x0 + stride;
                    if (r.type == 0) {
                        const int v = ref::LinearU8(ref::At<std::uint8_t>(base, s.stepBytes, y0, x0),
                                                    ref::At<std::uint8_t>(base, s.stepBytes, y0, x1),
                                                    ref::At<std::uint8_t>(base, s.stepBytes, y0 + 1, x0),
                                                    ref::At<std::uint8_t>(base, s.stepBytes, y0 + 1, x1), wx, wy);
                        *out = static_cast<std::uint8_t>(v);
                    } else if (r.type == 1) {
                        // The reference rounds to 16 bits after the row step and again after the
                        // column step, so a single combined rounding could differ by one from it.
                        const std::uint16_t v = static_cast<std::uint16_t>(ref::LinearU16(
                            ref::At<std::uint16_t>(base, s.stepBytes, y0, x0), ref::At<std::uint16_t>(base, s.stepBytes, y0, x1),
                            ref::At<std::uint16_t>(base, s.stepBytes, y0 + 1, x0),
                            ref::At<std::uint16_t>(base, s.stepBytes, y0 + 1, x1), static_cast<unsigned>(wx),
                            static_cast<unsigned>(wy)));
                        // Copied as bytes because the destination is a byte vector; storing
                        // through a cast pointer would break the aliasing rules.
                        std::memcpy(out, &v, 2);
                    } else if (r.type == 3) {
                        const std::int16_t v = static_cast<std::int16_t>(ref::LinearS16(
                            ref::At<std::int16_t>(base, s.stepBytes, y0, x0), ref::At<std::int16_t>(base, s.stepBytes, y0, x1),
                            ref::At<std::int16_t>(base, s.stepBytes, y0 + 1, x0),
                            ref::At<std::int16_t>(base, s.stepBytes, y0 + 1, x1), wx, wy));
                        std::memcpy(out, &v, 2);
                    } else {
                        // Floats use the unrounded weights instead of the 14-bit ones. The result
                        // is compared bit for bit, so the order of operations inside LinearF32 is
                        // part of what is expected.
                        const float v = ref::LinearF32(ref::At<float>(base, s.stepBytes, y0, x0), ref::At<float>(base, s.stepBytes, y0, x1),
                                                       ref::At<float>(base, s.stepBytes, y0 + 1, x0),
                                                       ref::At<float>(base, s.stepBytes, y0 + 1, x1),
                                                       ax.weight[static_cast<std::size_t>(k)], ay.weight[static_cast<std::size_t>(i)]);
                        std::memcpy(out, &v, 4);
                    }
                }
    }
}

// Runs the request through one driver and the reference; the destination
// planes carry canaries, and bytes outside the filled rectangle stay as they were.
void CheckDriver(Driver driver, const Request& r, std::mt19937& rng, const char* what) {
    // A new source is drawn on each call, so two variants given the same request see different
    // pictures. Each is judged against the reference and not against the other variant.
    const Source s = MakeSource(r, rng);
    const int es = kElementSize[r.type];
    // Up to two spare elements follow each destination row. They are part of the final comparison,
    // so a write into the padding shows.
    const int dstStep = (r.planar ? r.dstWidth : r.dstWidth * r.stride) * es + es * static_cast<int>(rng() % 3);
    const int planes = r.planar ? (r.channels == 4 ? 4 : 3) : 1;
    std::vector<std::vector<std::uint8_t>> expected;
    std::vector<std::unique_ptr<CanaryBuffer>> got;
    for (int p = 0; p < planes; ++p) {
        got.push_back(std::make_unique<CanaryBuffer>(static_cast<std::size_t>(dstStep) * r.dstHeight, 4 * (rng() % 8)));
        // Random content is copied into the expected planes before the reference runs. A byte that
        // the reference does not cover therefore matches only if the driver leaves it as it was.
        for (std::size_t i = 0; i < got.back()->size(); ++i) (*got.back())[i] = static_cast<std::uint8_t>(rng());
        expected.push_back(got.back()->Contents());
    }
    ReferenceResize(r, s, expected, dstStep);
    // The driver takes the rectangle by pointer and may shrink it, so it gets a copy; the request
    // is used again for the failure message and for the next variant.
    RoiRect rect = r.rect;
    const void* src;
    void* dst;
    // Only the first `planes` entries are filled, and only for planar requests. The driver gets
    // the channel count and the planar flag to tell how many there are.
    const void* srcPlanes[4];
    void* dstPlanes[4];
    int srcStep = s.stepBytes;
    if (r.planar) {
        for (int p = 0; p < planes; ++p) srcPlanes[p] = s.planes[static_cast<std::size_t>(p)]->data(), dstPlanes[p] = got[static_cast<std::size_t>(p)]->data();
        src = srcPlanes;
        dst = dstPlanes;
    } else {
        src = s.planes[0]->data();
        dst = got[0]->data();
    }
    // A fatal assertion returns from this helper alone, so the calling test goes on with its next
    // request after a failure.
    ASSERT_EQ(driver(src, r.srcWidth, r.srcHeight, srcStep, &rect, dst, dstStep, RoiSize{r.dstWidth, r.dstHeight},
                     r.xFactor, r.yFactor, r.xFraction, r.yFraction, r.stride, r.channels, r.type, r.planar,
                     r.interpolation, r.mode),
              kStsOk)
        << what;
    for (int p = 0; p < planes; ++p) {
        ASSERT_TRUE(got[static_cast<std::size_t>(p)]->Intact()) << what;
        // Compared inside ASSERT_TRUE so that a mismatch prints the request needed to reproduce it
        // and not two whole pictures.
        ASSERT_TRUE(got[static_cast<std::size_t>(p)]->Contents() == expected[static_cast<std::size_t>(p)])
            << what << " type " << r.type << " channels " << r.channels << " stride " << r.stride << " planar "
            << r.planar << " interpolation " << r.interpolation << " mode " << r.mode << " src " << r.srcWidth << "x"
            << r.srcHeight << " rect " << r.rect.x << "," << r.rect.y << "," << r.rect.width << "," << r.rect.height
            << " dst " << r.dstWidth << "x" << r.dstHeight << " factors " << r.xFactor << "," << r.yFactor;
    }
}

// Draws a request the driver has to accept: the rectangle starts inside the image, both image
// sides are at least 2 so linear is not lowered to nearest, and the factors avoid the too-small
// refusal. The rectangle's extent and the destination size are free, to reach both clipping and
// early ends.
Request RandomRequest(std::mt19937& rng, int type) {
    Request r{};
    // Each entry is channels, stride and planar flag. The planar entries carry stride 0, which
    // becomes 1 when the request is filled in.
    const int layouts[][3] = {{3, 3, 0}, {4, 4, 0}, {3, 4, 0}, {1, 1, 0}, {3, 0, 1}, {4, 0, 1}};
    const auto& l = layouts[rng() % 6];
    r.channels = l[0], r.stride = l[1] ? l[1] : 1, r.planar = l[2];
    r.type = type;
    r.srcWidth = 2 + static_cast<int>(rng() % 40), r.srcHeight = 2 + static_cast<int>(rng() % 30);
    r.rect.x = static_cast<int>(rng() % static_cast<unsigned>(r.srcWidth));
    r.rect.y = static_cast<int>(rng() % static_cast<unsigned>(r.srcHeight));
    // Up to 45 by 35 while the image is at most 41 by 31, so many rectangles overrun the image and
    // have to be clipped.
    r.rect.width = 1 + static_cast<int>(rng() % 45), r.rect.height = 1 + static_cast<int>(rng() % 35);
    r.mode = (rng() % 4) ? 1 : 0;
    r.interpolation = (rng() % 3) ? kInterLinear : kInterNearest;
    // The clipped sizes are passed because the driver applies its half-pixel limit after clipping.
    // A rectangle starting in the last column is 1 wide whatever its width says, and a factor of
    // 0.3 or 0.5 on it is replaced by 1.
    ref::RandomFactors(rng, r.mode, std::min(r.rect.width, r.srcWidth - r.rect.x),
                       std::min(r.rect.height, r.srcHeight - r.rect.y), r.xFactor, r.yFactor);
    r.xFraction = (rng() % 5) * 0.2, r.yFraction = (rng() % 4) * 0.25;
    // Independent of the scaled rectangle: a smaller destination cuts the output short, and a
    // larger one leaves columns and rows that must stay untouched.
    r.dstWidth = 1 + static_cast<int>(rng() % 60), r.dstHeight = 1 + static_cast<int>(rng() % 50);
    return r;
}

}  // namespace

// Checks the geometry on values that can be worked by hand: the centre point maps to the middle of
// the destination, the destination rectangle is cut to the picture, and what was cut on the left
// or top turns into a source origin plus a fraction.
TEST(ResizeGeometry, WorkedExamples) {
    struct Example {
        RoiSize src;
        RoiRect roi;
        RoiSize dst;
        double fx, fy, cx, cy;
        RoiRect dstRect, srcRect;
        double xFraction, yFraction;
        int clippedWidth;
    };
    // In the third example the left edge maps to (106 - 320) * 1.5 + 320 = -1, so the destination
    // starts at 0. Column 0 maps back to 320 - 320 / 1.5 = 106.67, giving source column 106 and
    // fraction 0.67. In the last, only 5 of the 10 columns from 95 on lie in the 100-wide image.
    const Example examples[] = {
        {{640, 480}, {0, 0, 640, 480}, {640, 480}, 1.0, 1.0, 320, 240, {0, 0, 640, 480}, {0, 0, 640, 480}, 0, 0, 640},
        {{640, 480}, {160, 120, 320, 240}, {640, 480}, 2.0, 2.0, 320, 240, {0, 0, 640, 480}, {160, 120, 320, 240}, 0, 0, 320},
        {{640, 480}, {106, 0, 426, 480}, {640, 480}, 1.5, 1.0, 320, 240, {0, 0, 640, 480}, {106, 0, 426, 480},
         320 + (0 - 320) * (1.0 / 1.5) - 106, 0, 426},
        {{100, 10}, {10, 0, 20, 10}, {100, 10}, 1.0, 1.0, 20, 5, {40, 0, 30, 10}, {10, 0, 20, 10}, 0, 0, 20},
        {{100, 10}, {95, 0, 10, 10}, {100, 10}, 1.0, 1.0, 50, 5, {95, 0, 5, 10}, {95, 0, 5, 10}, 0, 0, 5},
    };
    for (int v = 0; v < imaging_test::RunnableVariants(); ++v)
        for (const Example& e : examples) {
            // A fresh copy for each call, since the geometry writes the clipped size back into it
            // and the next variant needs the full one.
            RoiRect roi = e.roi, dstRect, srcRect;
            double xf, yf;
            ASSERT_EQ(kGeometry[v](e.src, &roi, e.dst, e.fx, e.fy, e.cx, e.cy, &dstRect, &srcRect, &xf, &yf), kStsOk);
            EXPECT_EQ(roi.width, e.clippedWidth);
            EXPECT_EQ(std::vector<int>({dstRect.x, dstRect.y, dstRect.width, dstRect.height}),
                      std::vector<int>({e.dstRect.x, e.dstRect.y, e.dstRect.width, e.dstRect.height}));
            EXPECT_EQ(std::vector<int>({srcRect.x, srcRect.y, srcRect.width, srcRect.height}),
                      std::vector<int>({e.srcRect.x, e.srcRect.y, e.srcRect.width, e.srcRect.height}));
            // Compared within a few units in the last place, because the fraction comes out of a
            // division and a subtraction.
            EXPECT_DOUBLE_EQ(xf, e.xFraction);
            EXPECT_DOUBLE_EQ(yf, e.yFraction);
        }
}

// Most cases break several rules at once, so the status shows which check comes first. A rectangle
// at column 10 of a 10-wide image wins over an empty destination and a zero factor, an empty
// destination wins over a zero factor, and a zero factor wins over a null output.
TEST(ResizeGeometry, ChecksInOrderAndNoWritesOnFailure) {
    struct Case {
        RoiSize src;
        RoiRect roi;
        RoiSize dst;
        double fx;
        bool nullOut;
        PrimStatus expected;
    };
    const Case cases[] = {
        {{0, 10}, {-1, 0, 1, 1}, {1, 1}, 0, false, kStsSizeErr},    {{10, 10}, {-1, 0, 1, 1}, {0, 1}, 0, false, kStsSizeErr},
        {{10, 10}, {0, 0, 0, 1}, {1, 1}, 1, false, kStsSizeErr},    {{10, 10}, {10, 0, 5, 5}, {0, 0}, 0, false, kStsRectOutside},
        {{10, 10}, {0, 10, 5, 5}, {1, 1}, 1, false, kStsRectOutside}, {{10, 10}, {0, 0, 5, 5}, {0, 5}, 0, false, kStsSizeErr},
        {{10, 10}, {0, 0, 5, 5}, {5, 5}, 0, true, kStsResizeFactorErr}, {{10, 10}, {0, 0, 5, 5}, {5, 5}, -1, false, kStsResizeFactorErr},
        {{10, 10}, {0, 0, 50, 5}, {5, 5}, 1, true, kStsNullPtrErr},
    };
    for (int v = 0; v < imaging_test::RunnableVariants(); ++v)
        for (const Case& c : cases) {
            // The outputs start at 7 so that any write is visible. The rectangle is a copy because
            // a successful call would clip it.
            RoiRect roi = c.roi, d = {7, 7, 7, 7}, s = {7, 7, 7, 7};
            double xf = 7, yf = 7;
            EXPECT_EQ(kGeometry[v](c.src, &roi, c.dst, c.fx, 1.0, 0, 0, &d, &s, c.nullOut ? nullptr : &xf, &yf), c.expected);
            EXPECT_EQ(roi.width, c.roi.width);  // not clipped
            // Four sampled fields of 7 add up to 28 as long as both rectangles are untouched.
            EXPECT_EQ(d.x + d.width + s.x + s.height, 28);
            EXPECT_EQ(xf, 7);
        }
}

// Runs 640 random requests, 160 for each element type, on every variant that the processor can
// run, each against the reference.
TEST(ResizeDriver, MatchesTheReferenceForEveryTypeLayoutAndMethod) {
    std::mt19937 rng(77);
    for (int trial = 0; trial < 160; ++trial)
        for (int type = 0; type < 4; ++type) {
            const Request r = RandomRequest(rng, type);
            // The generator is shared with RandomRequest and CheckDriver draws from it once per
            // variant run, so the requests after the first depend on how many variants the machine
            // runs. A failure has to be reproduced with the same number of variants.
            for (int v = 0; v < imaging_test::RunnableVariants(); ++v) CheckDriver(kDrivers[v], r, rng, v == 0 ? "V0" : v == 1 ? "V1" : v == 2 ? "V2" : "V3");
        }
}

TEST(ResizeDriver, EdgeFractionsStayInsideTheImage) {
    // A rectangle ending at the image's edge with start fractions that push the
    // last position one past it: the index is held at the last sample.
    std::mt19937 rng(5);
    for (int v = 0; v < imaging_test::RunnableVariants(); ++v)
        for (int interpolation : {kInterNearest, kInterLinear}) {
            Request r{};
            r.srcWidth = 9, r.srcHeight = 7, r.channels = 3, r.stride = 3, r.type = 0, r.planar = 0;
            r.interpolation = interpolation, r.mode = 1;
            r.rect = {4, 3, 5, 4};
            r.dstWidth = 10, r.dstHeight = 8, r.xFactor = 2.0, r.yFactor = 2.0;
            // Nearest starts at 0.25 + 0.3 and moves by 0.5, so column 9 lies at 5.05 while the
            // last index from the rectangle's origin is 4. Linear moves by 4/9 and ends at
            // 4.99999999, which the 1e-7 margin turns into 5; it is held at 4, then read as index
            // 3 with full weight on the second sample.
            r.xFraction = interpolation == kInterNearest ? 0.3 : 1.0 - 1e-8;
            // The rows do the same with a last index of 3: nearest ends at 0.7 + 3.5 = 4.2, linear
            // at 3.99999999.
            r.yFraction = interpolation == kInterNearest ? 0.45 : 1.0 - 1e-8;
            CheckDriver(kDrivers[v], r, rng, "edge");
        }
}

// The method depends on the size of the whole image and not on that of the rectangle; both sides
// of that rule are covered here.
TEST(ResizeDriver, SmallImagesLowerTheMethod) {
    std::mt19937 rng(6);
    for (int v = 0; v < imaging_test::RunnableVariants(); ++v) {
        // 3 pixels wide: cubic and Lanczos resize as linear; 1 pixel wide: nearest.
        Request r{3, 100, 3, 3, 0, 0, kInterCubic, 1, {0, 0, 3, 100}, 7, 50, 2.0, 0.5, 0, 0, false};
        // The lowered methods are compared with a plain linear call of the same variant, on the
        // same source.
        for (int interpolation : {kInterCubic, kInterLanczos}) {
            r.interpolation = interpolation;
            const Source s = MakeSource(r, rng);
            // Both start with the same fill: 3 columns at factor 2 cover 6 of the 7 destination
            // columns, and the seventh must compare equal as well.
            std::vector<std::uint8_t> a(7 * 3 * 50, 1), b(a.size(), 1);
            RoiRect rect = r.rect, rect2 = r.rect;
            ASSERT_EQ(kDrivers[v](s.planes[0]->data(), 3, 100, s.stepBytes, &rect, a.data(), 21, RoiSize{7, 50}, 2.0, 0.5,
                                  0, 0, 3, 3, 0, 0, interpolation, 1),
                      kStsOk);
            ASSERT_EQ(kDrivers[v](s.planes[0]->data(), 3, 100, s.stepBytes, &rect2, b.data(), 21, RoiSize{7, 50}, 2.0, 0.5,
                                  0, 0, 3, 3, 0, 0, kInterLinear, 1),
                      kStsOk);
            EXPECT_EQ(a, b);
        }
        // Lanczos is requested on purpose. The reference lowers it to nearest because the image
        // has one column, and the driver has to do the same to match.
        Request narrow{1, 100, 4, 4, 0, 0, kInterLanczos, 1, {0, 0, 1, 100}, 3, 40, 3.0, 0.4, 0, 0, false};
        CheckDriver(kDrivers[v], narrow, rng, "one column");
        // A 1-pixel-wide rectangle of a 100 x 100 image keeps linear.
        Request column{100, 100, 3, 3, 0, 0, kInterLinear, 1, {50, 10, 1, 30}, 3, 40, 2.0, 1.0, 0, 0, false};
        // With one source column the linear step is (1 - 1) / (2 - 1) = 0, so both output columns
        // take position 0. The third column and the last 10 rows of the destination stay
        // untouched.
        CheckDriver(kDrivers[v], column, rng, "thin rectangle");
    }
}

// Fixes the numbers of the reference tables first, then checks that the drivers give pixels
// computed from those same tables.
TEST(ResizeDriver, WorkedExampleWeights) {
    // Linear, 8-bit, rectangle 4 columns wide ending at the last column, factor 2.
    const auto a = ref::Axis(6, 4, 10, 100, 2.0, 0.0, false, 1);
    // Four columns at factor 2 give 8 positions with a step of (4 - 1) / (8 - 1) = 3/7. Position 1
    // is 0.42857, times 16384 is 7021.7, cut to 7021. Position 7 is 3, the image's last sample, so
    // the index steps back to 2 and the second weight becomes 16384.
    ASSERT_EQ(a.count, 8);
    EXPECT_EQ(a.index, (std::vector<int>{0, 0, 0, 1, 1, 2, 2, 2}));
    std::vector<int> w0, w1;
    for (int k = 0; k < 8; ++k) w0.push_back(16384 - a.q14[static_cast<std::size_t>(k)]), w1.push_back(a.q14[static_cast<std::size_t>(k)]);
    EXPECT_EQ(w0, (std::vector<int>{16384, 9363, 2341, 11703, 4682, 14044, 7022, 0}));
    EXPECT_EQ(w1, (std::vector<int>{0, 7021, 14043, 4681, 11702, 2340, 9362, 16384}));
    // One column left of the last: the last position keeps index 3 with (16384, 0).
    const auto b = ref::Axis(5, 4, 10, 100, 2.0, 0.0, false, 1);
    // Position 7 is a sum of seven steps of 3/7 and may fall just short of 3; the 1e-7 in Axis
    // makes it truncate to 3 all the same, with a weight of 0.
    EXPECT_EQ(b.index[7], 3);
    EXPECT_EQ(b.q14[7], 0);
    // The driver reaches exactly these columns: a source whose columns differ by 64.
    std::vector<std::uint8_t> src(10), dst(8, 0);
    // Holds 0, 20, 40 up to 180, so each pair of neighbours blends to a value that depends on the
    // column and the weight.
    for (int i = 0; i < 10; ++i) src[static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(i * 20);
    for (int v = 0; v < imaging_test::RunnableVariants(); ++v) {
        RoiRect rect = {6, 0, 4, 2};
        // The row is stored twice, because an image one row high would be resized as nearest. With
        // two equal rows the vertical weight cannot change the result.
        std::vector<std::uint8_t> two(20);
        std::memcpy(two.data(), src.data(), 10), std::memcpy(two.data() + 10, src.data(), 10);
        ASSERT_EQ(kDrivers[v](two.data(), 10, 2, 10, &rect, dst.data(), 8, RoiSize{8, 1}, 2.0, 1.0, 0, 0, 1, 1, 0, 0,
                              kInterLinear, 1),
                  kStsOk);
        // The index counts from column 6, so 6 + index and 7 + index are the two samples in the
        // image. The largest index is 2, which makes the rightmost read column 9, the last one.
        // The upper pair is passed again as the lower pair, with row weight 0.
        for (int k = 0; k < 8; ++k)
            EXPECT_EQ(dst[static_cast<std::size_t>(k)], ref::LinearU8(src[static_cast<std::size_t>(6 + a.index[static_cast<std::size_t>(k)])],
                                                   src[static_cast<std::size_t>(7 + a.index[static_cast<std::size_t>(k)])],
                                                   src[static_cast<std::size_t>(6 + a.index[static_cast<std::size_t>(k)])],
                                                   src[static_cast<std::size_t>(7 + a.index[static_cast<std::size_t>(k)])], a.q14[static_cast<std::size_t>(k)], 0));
    }
    // Nearest with factor 2: positions 0.25, 0.75, 1.25, ...; indices 0, 0, 1, 1, ...
    const auto n = ref::Axis(0, 4, 4, 8, 2.0, 0.0, true, 1);
    EXPECT_EQ(n.index, (std::vector<int>{0, 0, 1, 1, 2, 2, 3, 3}));
    EXPECT_DOUBLE_EQ(n.pos[1], 0.75);
}

// Gives one refusal per row and checks the status, the caller's rectangle and the destination
// bytes together, then the smallest scale that is still accepted.
TEST(ResizeDriver, ChecksAndRefusals) {
    std::uint8_t src[64] = {}, dst[64] = {};
    struct Case {
        const void* s;
        void* d;
        int w, h;
        RoiRect rect;
        RoiSize dsize;
        double fx;
        int type, interpolation, mode;
        PrimStatus expected;
        // Whether the call shrinks the caller's rectangle. Only the too-small case does: the
        // argument checks come before clipping, so a 9-wide rectangle on a 4-wide image is still 9
        // wide after a bad interpolation, while the half-pixel test needs the clipped width.
        bool clipped;
    };
    const Case cases[] = {
        {nullptr, dst, 4, 4, {0, 0, 4, 4}, {4, 4}, 1, 0, 2, 1, kStsNullPtrErr, false},
        {src, nullptr, 4, 4, {0, 0, 4, 4}, {4, 4}, 1, 0, 2, 1, kStsNullPtrErr, false},
        {src, dst, 0, 4, {0, 0, 4, 4}, {4, 4}, 1, 0, 2, 1, kStsSizeErr, false},
        {src, dst, 4, 4, {-1, 0, 4, 4}, {4, 4}, 1, 0, 2, 1, kStsSizeErr, false},
        {src, dst, 4, 4, {0, 0, 4, 0}, {4, 4}, 1, 0, 2, 1, kStsSizeErr, false},
        {src, dst, 4, 4, {4, 0, 4, 4}, {4, 4}, 1, 0, 2, 1, kStsRectOutside, false},
        {src, dst, 4, 4, {0, 0, 9, 4}, {0, 4}, 1, 0, 2, 1, kStsSizeErr, false},
        {src, dst, 4, 4, {0, 0, 9, 4}, {4, 4}, 0, 0, 2, 1, kStsResizeFactorErr, false},
        {src, dst, 4, 4, {0, 0, 9, 4}, {4, 4}, 1, 0, 3, 1, kStsInterpolationErr, false},
        {src, dst, 4, 4, {0, 0, 9, 4}, {4, 4}, 0.5, 0, 8, 1, kStsInterpolationErr, false},
        // 16-bit signed data with cubic or Lanczos, and data types outside 0 to 3.
        {src, dst, 8, 8, {0, 0, 9, 4}, {4, 4}, 1, 3, 4, 1, kStsInterpolationErr, false},
        {src, dst, 8, 8, {0, 0, 9, 4}, {4, 4}, 1, 3, 16, 1, kStsInterpolationErr, false},
        {src, dst, 8, 8, {0, 0, 9, 4}, {4, 4}, 1, 4, 2, 1, kStsInterpolationErr, false},
        // Mode 1, rectangle 1 wide and factor 0.4: less than half a pixel, after clipping.
        {src, dst, 4, 4, {3, 0, 9, 4}, {4, 4}, 0.4, 0, 2, 1, kStsResizeTooSmallErr, true},
    };
    for (int v = 0; v < imaging_test::RunnableVariants(); ++v)
        for (const Case& c : cases) {
            RoiRect rect = c.rect;
            std::memset(dst, 0x2B, sizeof dst);
            // One factor serves both axes, and the data has one channel with rows 4 bytes apart.
            EXPECT_EQ(kDrivers[v](c.s, c.w, c.h, 4, &rect, c.d, 4, c.dsize, c.fx, c.fx, 0, 0, 1, 1, c.type, 0,
                                  c.interpolation, c.mode),
                      c.expected)
                << "variant " << v << " interpolation " << c.interpolation << " type " << c.type;
            EXPECT_EQ(rect.width != c.rect.width, c.clipped);
            // A refused call must leave all 64 bytes alone, whichever check refuses it.
            EXPECT_EQ(std::count(dst, dst + 64, 0x2B), 64);
        }
    // Factor 0.6 on the 1-wide rectangle gives one column.
    for (int v = 0; v < imaging_test::RunnableVariants(); ++v) {
        RoiRect rect = {3, 0, 1, 4};
        std::memset(dst, 0x2B, sizeof dst);
        // 1 * 0.6 is below one pixel but not below the 0.5 limit, so the count becomes 1 instead
        // of a refusal.
        EXPECT_EQ(kDrivers[v](src, 4, 4, 4, &rect, dst, 4, RoiSize{4, 4}, 0.6, 1.0, 0, 0, 1, 1, 0, 0, kInterLinear, 1), kStsOk);
        // The source is all zeros, so a written pixel reads 0 and an untouched one still reads
        // 0x2B; the single column ends before dst[1].
        EXPECT_EQ(dst[0], 0);
        EXPECT_EQ(dst[1], 0x2B);
    }
}

// Row offsets are 32-bit element offsets: rows 10000 apart of 64 KiB each
// reach past them by the fifth row, which is refused before any pixel is read
// (the source here holds one row) or written.
TEST(ResizeDriver, RowsBeyondThirtyTwoBitOffsetsAreRefused) {
    std::vector<std::uint8_t> src(65536, 7), dst(4 * 8, 0x2B);
    for (int v = 0; v < imaging_test::RunnableVariants(); ++v)
        for (int interpolation : {kInterNearest, kInterLinear, kInterCubic, kInterLanczos})
            for (int step : {65536, -65536}) {
                // Mode 0 takes the 10000 as a source step. For linear, (50000 - 1) / 10000 gives 4
                // whole steps, so 5 rows at 0, 10000 up to 40000. Row 30000 lies at 1,966,080,000
                // bytes and still fits in 32 bits, row 40000 at 2,621,440,000 does not.
                RoiRect rect = {0, 0, 8, 50000};
                EXPECT_EQ(kDrivers[v](src.data(), 8, 50000, step, &rect, dst.data(), 4, RoiSize{4, 8}, 1.0, 10000.0, 0, 0,
                                      1, 1, 0, 0, interpolation, 0),
                          kStsSizeErr)
                    << "variant " << v << " interpolation " << interpolation << " step " << step;
                // All 32 destination bytes are unchanged, although the first rows taken alone
                // could have been addressed.
                EXPECT_EQ(std::count(dst.begin(), dst.end(), 0x2B), 32);
            }
}

// Base rows just inside 32-bit offsets while the taps below them lie past
// 2^31 bytes (row 4 of rows 2^29 bytes apart): every method and variant reads
// those rows where they are, with either step sign, and gives the bytes of the
// same picture stored compactly. Only the rows are mapped, so a tap offset that
// wraps faults.
TEST(ResizeDriver, TapsPastThirtyTwoBitOffsetsReadTheirRows) {
    constexpr int kRows = 8, kWidth = 16, kChannels = 4, kRowBytes = kWidth * kChannels;
    constexpr int kStep = 1 << 29;
    // Eight rows 2^29 bytes apart span 4 GiB of addresses, of which each row uses 64 bytes. The
    // test is skipped where such a range cannot be had.
    imaging_test::SparseRows sparse(kRows, kStep, kRowBytes);
    if (!sparse.Valid()) GTEST_SKIP() << "no room for a 4 GiB address range in this process";
    std::mt19937 rng(31);
    // The same picture with its rows packed, 64 bytes apart, from which the expected output is
    // made.
    const auto compact = imaging_test::RandomBytes(kRows * kRowBytes, rng);
    // Rows 0-3 resized to 8: base rows up to 3, taps down to row 6.
    const RoiSize dstSize = {20, 8};
    for (const bool bottomUp : {false, true}) {
        // Bottom-up: the picture's first row is the range's last.
        for (int y = 0; y < kRows; ++y)
            std::copy_n(compact.data() + y * kRowBytes, kRowBytes, sparse.Row(bottomUp ? kRows - 1 - y : y));
        // Points at the picture's first row in both cases. For bottom-up storage that is the
        // highest row in memory, and the negative step walks down from it.
        const std::uint8_t* src = sparse.Row(bottomUp ? kRows - 1 : 0);
        for (int v = 0; v < imaging_test::RunnableVariants(); ++v)
            for (int interpolation : {kInterNearest, kInterLinear, kInterCubic, kInterLanczos})
                for (int channels : {1, 4}) {
                    // With one channel only the first 16 bytes of each row are used as pixels,
                    // with four channels all 64; the source width stays 16 pixels in both.
                    const int dstStep = dstSize.width * channels;
                    std::vector<std::uint8_t> want(static_cast<std::size_t>(dstStep) * dstSize.height, 0x3C), got(want);
                    // The rectangle is 4 rows high in an image of 8, so filters with more than two
                    // taps can read real rows below it. Factors 1.25 and 2 turn 16 by 4 into
                    // exactly 20 by 8.
                    RoiRect r1 = {0, 0, kWidth, 4}, r2 = r1;
                    // The expected picture comes from the same variant on the packed copy. This
                    // covers cubic and Lanczos too, for which the plain reference has no formula.
                    ASSERT_EQ(kDrivers[v](compact.data(), kWidth, kRows, kRowBytes, &r1, want.data(), dstStep, dstSize,
                                          1.25, 2.0, 0, 0, channels, channels, 0, 0, interpolation, 1),
                              kStsOk);
                    ASSERT_EQ(kDrivers[v](src, kWidth, kRows, bottomUp ? -kStep : kStep, &r2, got.data(), dstStep,
                                          dstSize, 1.25, 2.0, 0, 0, channels, channels, 0, 0, interpolation, 1),
                              kStsOk)
                        << "variant " << v << " interpolation " << interpolation << " bottom-up " << bottomUp;
                    EXPECT_EQ(got, want) << "variant " << v << " interpolation " << interpolation << " channels "
                                         << channels << " bottom-up " << bottomUp;
                }
    }
}

TEST(ResizeDriver, AllocationFailureLeavesTheDestination) {
    // Static, so that the hook below needs no captures and can convert to a plain function
    // pointer.
    static int allocations, failAt;
    // The hooks are global and put back at the end. The checks in between are non-fatal for that
    // reason: a fatal one would return early and leave the failing allocator installed for later
    // tests.
    const HeapHooks saved = g_heapHooks;
    // Fails exactly the allocation numbered failAt and passes the others on to malloc. Only the
    // allocate hook is replaced.
    g_heapHooks.allocate = [](std::size_t n) -> void* { return ++allocations == failAt ? nullptr : std::malloc(n); };
    std::vector<std::uint8_t> src(30 * 20 * 3, 9), dst(40 * 30 * 3, 0x4D);
    // Tables, weights and buffers: 6 blocks for linear, 8 for cubic, 12 for Lanczos.
    const std::pair<int, int> methods[] = {{kInterLinear, 6}, {kInterCubic, 8}, {kInterLanczos, 12}};
    for (int v = 0; v < imaging_test::RunnableVariants(); ++v)
        for (const auto& method : methods)
            for (failAt = 1; failAt <= method.second + 1; ++failAt) {
                // Counts start anew for each call, so failAt is always relative to the call under
                // test.
                allocations = 0;
                RoiRect rect = {0, 0, 30, 20};
                EXPECT_EQ(kDrivers[v](src.data(), 30, 20, 90, &rect, dst.data(), 120, RoiSize{40, 30}, 1.3, 1.4, 0, 0, 3,
                                      3, 0, 0, method.first, 1),
                          failAt <= method.second ? kStsNoMemErr : kStsOk)
                    << "interpolation " << method.first << " failing allocation " << failAt;
                // A failed call may not have written a pixel, so every block has to be obtained
                // before the first row is produced.
                if (failAt <= method.second) {
                    EXPECT_EQ(std::count(dst.begin(), dst.end(), 0x4D), static_cast<std::ptrdiff_t>(dst.size()));
                }
                // A successful round fills the destination, so the marker is restored before the
                // next one.
                std::fill(dst.begin(), dst.end(), 0x4D);
            }
    g_heapHooks = saved;
}

TEST(ResizeDriver, BottomUpAndZeroStepSources) {
    // A negative step (rows stored bottom-up) gives the same pixels as the
    // top-down image; a step of 0 repeats the first row.
    std::mt19937 rng(15);
    const int w = 13, h = 9;
    const auto image = imaging_test::RandomBytes(w * h * 3, rng);
    std::vector<std::uint8_t> flipped(image.size());
    // Row y goes to row h - 1 - y, which stores the same picture upside down.
    for (int y = 0; y < h; ++y) std::memcpy(flipped.data() + (h - 1 - y) * w * 3, image.data() + y * w * 3, w * 3);
    for (int v = 0; v < imaging_test::RunnableVariants(); ++v)
        for (int interpolation : {kInterNearest, kInterLinear}) {
            // Both start as zeros. The rectangle scales to 17 by 13 pixels of the 20 by 15
            // destination, and the rest must stay equal too.
            std::vector<std::uint8_t> a(20 * 3 * 15), b(a.size());
            RoiRect r1 = {2, 1, 10, 7}, r2 = r1;
            ASSERT_EQ(kDrivers[v](image.data(), w, h, w * 3, &r1, a.data(), 60, RoiSize{20, 15}, 1.7, 1.9, 0.1, 0.2, 3, 3,
                                  0, 0, interpolation, 1),
                      kStsOk);
            // The pointer names the last stored row, which is the picture's first, and the
            // negative step walks back through memory.
            ASSERT_EQ(kDrivers[v](flipped.data() + (h - 1) * w * 3, w, h, -w * 3, &r2, b.data(), 60, RoiSize{20, 15}, 1.7,
                                  1.9, 0.1, 0.2, 3, 3, 0, 0, interpolation, 1),
                      kStsOk);
            EXPECT_EQ(a, b);
            std::vector<std::uint8_t> c(a.size()), firstRow(c.size());
            RoiRect r3 = {0, 0, w, h}, r4 = {0, 0, w, 2};
            // Two copies of the first row look the same as an image with step 0. One row would not
            // do, since linear would be lowered to nearest.
            std::vector<std::uint8_t> twoRows(image.begin(), image.begin() + w * 3);
            twoRows.insert(twoRows.end(), image.begin(), image.begin() + w * 3);
            ASSERT_EQ(kDrivers[v](image.data(), w, h, 0, &r3, c.data(), 60, RoiSize{20, 15}, 1.5, 1.5, 0, 0, 3, 3, 0, 0,
                                  interpolation, 0),
                      kStsOk);
            // A destination one row high yields the row that each row of the zero-step result is
            // compared with.
            ASSERT_EQ(kDrivers[v](twoRows.data(), w, 2, w * 3, &r4, firstRow.data(), 60, RoiSize{20, 1}, 1.5, 1.5, 0, 0, 3,
                                  3, 0, 0, interpolation, 0),
                      kStsOk);
            // Mode 0 with step 1.5 over 9 rows fills 6 destination rows.
            for (int row = 0; row < 6; ++row)
                ASSERT_EQ(0, std::memcmp(c.data() + row * 60, firstRow.data(), 60)) << "variant " << v << " row " << row;
        }
}

// The sets are compared with each other and not with the reference: the first runnable set
// provides the expected bytes and the later ones must repeat them, rounding included.
TEST(ResizeKernels, EverySetGivesTheSameRowsAsSetZero) {
    // The plane kernels of all five sets, the spare set included, on the same tables.
    std::mt19937 rng(23);
    const ResizeKernelSetIndex sets[] = {kKernelSetV0, kKernelSetV1, kKernelSetV2, kKernelSetV3, kKernelSetVX};
    for (int trial = 0; trial < 40; ++trial)
        for (int type = 0; type < 4; ++type)
            for (int layout = 0; layout < 4; ++layout) {
                // Layouts 0 to 3 are one channel, three packed, three of four, and four channels.
                // Only layout 2 has a stride that differs from its channel count.
                const int channels = layout == 0 ? 1 : layout == 3 ? 4 : 3, stride = layout == 2 ? 4 : channels;
                const int n = 1 + static_cast<int>(rng() % 37), m = 1 + static_cast<int>(rng() % 9);
                const int srcW = 2 + static_cast<int>(rng() % 30), srcH = 2 + static_cast<int>(rng() % 12);
                const int es = kElementSize[type];
                std::vector<std::uint8_t> src(static_cast<std::size_t>(srcW * stride * srcH * es));
                // For floats each byte is at most 0x3F. That clears the sign and keeps the
                // exponent below that of 1.0, so the values are finite, not negative and below 1,
                // whatever the byte order.
                for (std::size_t i = 0; i < src.size(); ++i) src[i] = static_cast<std::uint8_t>(rng() & (type == 2 ? 0x3F : 0xFF));
                std::vector<std::int32_t> rows(static_cast<std::size_t>(m)), cols(static_cast<std::size_t>(n));
                std::vector<std::uint16_t> rw(static_cast<std::size_t>(m));
                std::vector<std::int16_t> cw(static_cast<std::size_t>(2 * n));
                std::vector<float> rwf(static_cast<std::size_t>(m)), cwf(static_cast<std::size_t>(n));
                int r = 0;
                for (int i = 0; i < m; ++i) {
                    // Rows move down by 0 to 2 and never back, and stop at srcH - 2 so that the
                    // row below is still in the picture. The repeats matter, since a kernel may
                    // keep rows it has already filtered.
                    r = std::min(r + static_cast<int>(rng() % 3), srcH - 2);
                    // Row and column offsets are in elements and not bytes, like the steps passed
                    // to the kernel.
                    rows[static_cast<std::size_t>(i)] = r * srcW * stride;
                    // The same weight is kept as a 14-bit integer and as a float, because the
                    // kernels for float data take the other form.
                    rw[static_cast<std::size_t>(i)] = static_cast<std::uint16_t>(rng() % 16385);
                    rwf[static_cast<std::size_t>(i)] = rw[static_cast<std::size_t>(i)] / 16384.0f;
                }
                for (int k = 0; k < n; ++k) {
                    // The left pixel is at most srcW - 2, so its right neighbour exists.
                    cols[static_cast<std::size_t>(k)] = static_cast<std::int32_t>(rng() % static_cast<unsigned>(srcW - 1)) * (channels == 1 ? 1 : stride);
                    const int w = static_cast<int>(rng() % 16385);
                    // Integer column weights come as pairs, left then right, that add up to 16384.
                    // Float data takes a single right-hand weight per column instead.
                    cw[static_cast<std::size_t>(2 * k)] = static_cast<std::int16_t>(16384 - w), cw[static_cast<std::size_t>(2 * k + 1)] = static_cast<std::int16_t>(w);
                    cwf[static_cast<std::size_t>(k)] = w / 16384.0f;
                }
                // The linear slots for several channels are 16 to 19 by type, those for one
                // channel 20 to 23.
                const int slot = 16 + type + (channels == 1 ? 4 : 0);
                // Three spare elements end each row, so a set that writes further past its last
                // pixel than another gives different bytes.
                const int dstStep = n * stride + 3;
                std::vector<std::uint8_t> first;
                for (ResizeKernelSetIndex set : imaging_test::RunnableOf(sets)) {
                    const auto kernel = reinterpret_cast<LinearPlaneFn>(const_cast<void*>(ResizeKernelSlot(set, slot)));
                    ASSERT_NE(kernel, nullptr);
                    // One row of n pixels at 1, 3 or 4 samples each, plus room for four more
                    // pixels. The kernel gets two such buffers for its filtered rows.
                    const int bufCount = channels == 1 ? n + 4 : channels == 3 ? 3 * n + 12 : 4 * n + 16;
                    void* a = type == 2 ? AllocBuffer32(bufCount) : AllocBuffer16(bufCount);
                    void* b = type == 2 ? AllocBuffer32(bufCount) : AllocBuffer16(bufCount);
                    std::vector<std::uint8_t> dst(static_cast<std::size_t>(dstStep * m * es), 0x6B);
                    kernel(src.data(), dst.data(), srcW * stride, dstStep, n, m, rows.data(), cols.data(),
                           type == 2 ? static_cast<const void*>(rwf.data()) : rw.data(),
                           type == 2 ? static_cast<const void*>(cwf.data()) : cw.data(), a, b, stride, channels);
                    // Released before the comparison, because a failed fatal assertion would
                    // return and leave them allocated.
                    FreeBuffer(a), FreeBuffer(b);
                    if (first.empty())
                        first = dst;
                    else
                        ASSERT_TRUE(dst == first) << "set " << set << " type " << type << " layout " << layout;
                }
                // In the 3-of-4 layout the fourth element of each pixel keeps its value.
                if (layout != 2) continue;
                // Checked on the first set's output alone, which the other sets have already been
                // found equal to.
                for (int i = 0; i < m; ++i)
                    for (int k = 0; k < n; ++k)
                        for (int e = 0; e < es; ++e)
                            ASSERT_EQ(first[static_cast<std::size_t>(((i * dstStep) + 4 * k + 3) * es + e)], 0x6B);
            }
}

TEST(ResizeKernels, EightBitPlanesMatchTheReferenceAtExtremeSamplesAndWeights) {
    // Column weights (16384 - w, w) keep every row sample within 0..16320, which
    // the kernels use for a shorter column pass; samples of 0 and 255 and the
    // row weights at the ends of their range test it where it is tightest.
    std::mt19937 rng(29);
    const ResizeKernelSetIndex sets[] = {kKernelSetV0, kKernelSetV1, kKernelSetV2, kKernelSetV3, kKernelSetVX};
    const std::uint16_t rowWeights[] = {0, 1, 2, 8191, 8192, 16382, 16383, 16384};
    for (int channels : {1, 3, 4}) {
        const int srcW = 19, srcH = 4, n = 37, m = 8, step = srcW * channels;
        std::vector<std::uint8_t> src(static_cast<std::size_t>(step * srcH));
        // About two thirds of the samples are 0 or 255 and the rest random, which brings the row
        // sums to both ends of their range.
        for (auto& b : src) b = (rng() % 3) ? static_cast<std::uint8_t>(rng() % 2 ? 255 : 0) : static_cast<std::uint8_t>(rng());
        std::vector<std::int32_t> rows(m), cols(n);
        std::vector<std::int16_t> cw(2 * n);
        const int colWeights[] = {0, 1, 16383, 16384, 8192};
        // With 8 output rows over 4 source rows this gives rows 0, 0, 0, 1, 1, 1, 2, 2, so the row
        // below the last base row is still row 3.
        for (int i = 0; i < m; ++i) rows[static_cast<std::size_t>(i)] = (i * (srcH - 1) / m) * step;  // rows only move down
        for (int k = 0; k < n; ++k) {
            cols[static_cast<std::size_t>(k)] = (k % (srcW - 1)) * channels;
            // The first five columns take the listed extremes, the others random weights up to and
            // including 16384.
            const int w = k < 5 ? colWeights[k] : static_cast<int>(rng() % 16385);
            cw[static_cast<std::size_t>(2 * k)] = static_cast<std::int16_t>(16384 - w), cw[static_cast<std::size_t>(2 * k + 1)] = static_cast<std::int16_t>(w);
        }
        std::vector<std::uint8_t> expected(static_cast<std::size_t>(n * channels * m));
        for (int i = 0; i < m; ++i)
            for (int k = 0; k < n; ++k)
                for (int c = 0; c < channels; ++c) {
                    const std::uint8_t* r0 = src.data() + rows[static_cast<std::size_t>(i)] + cols[static_cast<std::size_t>(k)] + c;
                    // The reference derives the left weight from the right one, so only the second
                    // of each pair is passed. Output rows are packed, without padding.
                    expected[static_cast<std::size_t>((i * n + k) * channels + c)] = static_cast<std::uint8_t>(
                        ref::LinearU8(r0[0], r0[channels], r0[step], r0[step + channels], cw[static_cast<std::size_t>(2 * k + 1)], rowWeights[i]));
                }
        for (ResizeKernelSetIndex set : imaging_test::RunnableOf(sets)) {
            // Slot 20 is the one-channel 8-bit kernel, slot 16 the one for several channels, which
            // learns 3 or 4 from its arguments.
            const auto kernel = reinterpret_cast<LinearPlaneFn>(const_cast<void*>(ResizeKernelSlot(set, channels == 1 ? 20 : 16)));
            // Sized for four channels, which is more than enough for the smaller layouts.
            void* a = AllocBuffer16(4 * n + 16);
            void* b = AllocBuffer16(4 * n + 16);
            std::vector<std::uint8_t> dst(expected.size());
            kernel(src.data(), dst.data(), step, n * channels, n, m, rows.data(), cols.data(), rowWeights, cw.data(), a, b,
                   channels, channels);
            FreeBuffer(a), FreeBuffer(b);
            EXPECT_EQ(dst, expected) << "set " << set << " channels " << channels;
        }
    }
}

// Nearest kernels copy elements unchanged, so the first runnable set can be checked directly
// against the source and the others against the first. The second half checks which function sits
// in which slot.
TEST(ResizeKernels, NearestKernelsOfEverySetAndTheSignedSlots) {
    const ResizeKernelSetIndex sets[] = {kKernelSetV0, kKernelSetV1, kKernelSetV2, kKernelSetV3, kKernelSetVX};
    std::vector<std::uint8_t> src(4096);
    // A step of 31 visits all 256 byte values before it repeats, so reading from a nearby wrong
    // offset gives a different byte.
    for (std::size_t i = 0; i < src.size(); ++i) src[i] = static_cast<std::uint8_t>(i * 31);
    // Element offsets. The furthest read, with 8-byte elements and stride 4, ends at (320 + 12 +
    // 4) * 8 = 2688 bytes, inside the 4096.
    const std::int32_t rows[3] = {0, 64, 64 * 5};
    for (int slot = 0; slot <= 14; ++slot) {
        const int group = slot < 12 ? slot / 4 : slot - 12;  // 0: 3Ch, 1: 1Ch, 2: 4Ch (F64: 1Ch, 3Ch, 4Ch)
        const int channels = slot < 12 ? (group == 0 ? 3 : group == 1 ? 1 : 4) : (group == 0 ? 1 : group == 1 ? 3 : 4);
        // Slots 12 to 14 hold 8-byte elements; the others cycle through the four types.
        const int es = slot >= 12 ? 8 : kElementSize[slot % 4];
        const int stride = channels == 3 ? 4 : channels;  // 3-of-4 for three channels
        // The same column twice and then a step back, since a nearest table may repeat a pixel and
        // the kernel must follow the offsets as given.
        const std::int32_t cols[4] = {0, stride * 3, stride * 3, stride * 1};
        std::vector<std::uint8_t> expected;
        for (ResizeKernelSetIndex set : imaging_test::RunnableOf(sets)) {
            const auto kernel = reinterpret_cast<NearestPlaneFn>(const_cast<void*>(ResizeKernelSlot(set, slot)));
            ASSERT_NE(kernel, nullptr) << slot;
            std::vector<std::uint8_t> dst(static_cast<std::size_t>(3 * 4 * stride * es), 0x7E);
            kernel(src.data(), dst.data(), 4 * stride, 4, 3, rows, cols, stride);
            if (expected.empty()) {
                expected = dst;
                for (int i = 0; i < 3; ++i)
                    for (int k = 0; k < 4; ++k)
                        for (int e = 0; e < stride * es; ++e) {
                            const std::size_t at = static_cast<std::size_t>((i * 4 * stride + k * stride) * es + e);
                            // Only the channels are copied. With stride 4 and three channels the
                            // fourth element has to keep its 0x7E.
                            const bool copied = e < channels * es;
                            ASSERT_EQ(dst[at], copied ? src[static_cast<std::size_t>((rows[i] + cols[k]) * es + e)] : 0x7E) << slot;
                        }
            } else {
                ASSERT_TRUE(dst == expected) << "slot " << slot << " set " << set;
            }
        }
    }
    for (ResizeKernelSetIndex set : imaging_test::RunnableOf(sets)) {
        EXPECT_EQ(ResizeKernelSlot(set, 3), ResizeKernelSlot(set, 1));   // S16 served by U16
        // The same sharing in the one-channel group, and below in the four-channel group: copying
        // does not depend on the sign, so one 16-bit function serves both types.
        EXPECT_EQ(ResizeKernelSlot(set, 7), ResizeKernelSlot(set, 5));
        EXPECT_EQ(ResizeKernelSlot(set, 11), ResizeKernelSlot(set, 9));
        // Unfilled slots give null, and so does the negative index -1, so the lookup can be asked
        // without a check beforehand.
        for (int empty : {15, 34, 35, 46, 47, 70, 71, -1, 72}) EXPECT_EQ(ResizeKernelSlot(set, empty), nullptr);
    }
    // Only addresses are compared and nothing is called, so these sets need not be runnable on the
    // processor.
    for (ResizeKernelSetIndex set : {kKernelSetV2, kKernelSetV3})
        for (int slot = 0; slot <= 14; ++slot) EXPECT_EQ(ResizeKernelSlot(set, slot), ResizeKernelSlot(kKernelSetV0, slot));
    // Set zero shares the VX function for three-channel float data, while V1 has its own. For the
    // 8-bit linear kernel below, V0 and VX are separate functions.
    EXPECT_EQ(ResizeKernelSlot(kKernelSetV0, 2), reinterpret_cast<const void*>(ResizeNearestPlane3ChF32_VX));
    EXPECT_EQ(ResizeKernelSlot(kKernelSetV1, 2), reinterpret_cast<const void*>(ResizeNearestPlane3ChF32_V1));
    EXPECT_EQ(ResizeKernelSlot(kKernelSetV0, 16), reinterpret_cast<const void*>(ResizeLinearPlaneNChU8_V0));
    EXPECT_EQ(ResizeKernelSlot(kKernelSetVX, 16), reinterpret_cast<const void*>(ResizeLinearPlaneNChU8_VX));
}

TEST(ResizePasses, WorkedValuesInEverySet) {
    using Row1 = void (*)(const std::uint8_t*, std::uint32_t, const std::int32_t*, const std::int16_t*, std::int16_t*);
    using Col = void (*)(std::uint8_t*, std::uint32_t, std::uint16_t, const std::int16_t*, const std::int16_t*);
    using Row1S = void (*)(const std::int16_t*, std::uint32_t, const std::int32_t*, const std::int16_t*, std::int16_t*);
    using Row1U = void (*)(const std::uint16_t*, std::uint32_t, const std::int32_t*, const std::int16_t*, std::uint16_t*);
    // The order V0, VX, V1, V2, V3 is the same in all four tables, because one index s picks from
    // each of them.
    const Row1 rows[] = {ResizeLinearRow1ChU8_V0, ResizeLinearRow1ChU8_VX, ResizeLinearRow1ChU8_V1, ResizeLinearRow1ChU8_V2,
                         ResizeLinearRow1ChU8_V3};
    const Col cols[] = {ResizeLinearColumnU8_V0, ResizeLinearColumnU8_VX, ResizeLinearColumnU8_V1,
                        ResizeLinearColumnU8_V2, ResizeLinearColumnU8_V3};
    const Row1S rowsS[] = {ResizeLinearRow1ChS16_V0, ResizeLinearRow1ChS16_VX, ResizeLinearRow1ChS16_V1,
                           ResizeLinearRow1ChS16_V2, ResizeLinearRow1ChS16_V3};
    const Row1U rowsU[] = {ResizeLinearRow1ChU16_V0, ResizeLinearRow1ChU16_VX, ResizeLinearRow1ChU16_V1,
                           ResizeLinearRow1ChU16_V2, ResizeLinearRow1ChU16_V3};
    for (int s = 0; s < 5; ++s) {
        // Entries 2 to 4 are variants 1 to 3, hence s - 1.
        if (s >= 2 && !imaging_test::RunsVariant(s - 1)) continue;  // V0, VX, then variants 1 to 3
        // Row pass: (10, 20) with (0x2000, 0x2000) is 960; (0, 1) with w1 128 is 1, 127 gives 0;
        // (255, 255) gives 16320; the pair (0, 0x4000) gives the right sample x 64. Widths 1 to 31.
        const std::uint8_t src[] = {10, 20, 0, 1, 255, 255, 7, 200};
        // Offsets and weights go together by position. Offset 2 appears twice so that the pair (0,
        // 1) is tried on both sides of the rounding limit: 128 + 128 reaches 256 and gives 1, 127
        // + 128 does not.
        const std::int32_t offsets[5] = {0, 2, 2, 4, 6};
        const std::int16_t weights[10] = {0x2000, 0x2000, 16384 - 128, 128, 16384 - 127, 127, 5000, 11384, 0, 16384};
        const int want[5] = {960, 1, 0, 16320, 12800};
        // The samples repeat every 5 pixels, which does not divide a block of 4, 8 or 16, so each
        // value passes through different places of a block and of the remainder.
        for (std::uint32_t width = 1; width <= 31; ++width) {
            std::vector<std::int32_t> o(width);
            std::vector<std::int16_t> w(2 * width);
            for (std::uint32_t k = 0; k < width; ++k) {
                o[k] = offsets[k % 5];
                w[2 * k] = weights[2 * (k % 5)], w[2 * k + 1] = weights[2 * (k % 5) + 1];
            }
            alignas(16) std::int16_t out[48];
            rows[s](src, width, o.data(), w.data(), out);
            for (std::uint32_t k = 0; k < width; ++k) ASSERT_EQ(out[k], want[k % 5]) << "set " << s << " width " << width;
        }
        // Column pass: 960 over 1600 with 0x1000 is 18; 0 over 64 with 0x2000 is 1;
        // 16384 with weight 0 saturates to 255 at every position, the last included.
        alignas(16) std::int16_t top[40], bottom[40];
        for (int count : {1, 2, 15, 16, 17, 31, 33}) {
            // 16384 * 16384 + 524288, shifted right by 20, is 256, one above the largest byte. The
            // 8-bit row pass stops at 16320 with weights that add up to 16384, so only a made-up
            // row gets here.
            std::fill(top, top + 40, 16384);
            std::fill(bottom, bottom + 40, 0);
            std::uint8_t d[40];
            cols[s](d, static_cast<std::uint32_t>(count), 0, top, bottom);
            for (int e = 0; e < count; ++e) ASSERT_EQ(d[e], 255) << "set " << s << " count " << count;
        }
        // (12288 * 960 + 4096 * 1600) / 2^20 is exactly 17.5, and the second pair gives 64 * 8192
        // / 2^20 = 0.5. Both lie halfway, so they show that halves round up.
        top[0] = 960, bottom[0] = 1600, top[1] = 0, bottom[1] = 64;
        std::uint8_t d[2];
        cols[s](d, 1, 0x1000, top, bottom);
        EXPECT_EQ(d[0], 18);
        // Starts one sample into the rows, so the inputs are no longer 16-byte aligned.
        cols[s](d, 1, 0x2000, top + 1, bottom + 1);
        EXPECT_EQ(d[0], 1);
        // 16-bit rows: unsigned 0 and 1 halve to 1; signed -1, 0 give 0 and -3, 0 give -1.
        const std::int16_t half[2] = {0x2000, 0x2000};
        const std::int32_t zero = 0;
        alignas(16) std::uint16_t outU[8];
        alignas(16) std::int16_t outS[8];
        const std::uint16_t u01[2] = {0, 1};
        // (0 + 8192 + 8192) >> 14 is 1, a half rounded up.
        rowsU[s](u01, 1, &zero, half, outU);
        EXPECT_EQ(outU[0], 1);
        const std::int16_t sm1[2] = {-1, 0}, sm3[2] = {-3, 0};
        // For signed data halves also go towards plus infinity: -0.5 becomes 0 and, below, -1.5
        // becomes -1 through (-24576 + 8192) >> 14.
        rowsS[s](sm1, 1, &zero, half, outS);
        EXPECT_EQ(outS[0], 0);
        rowsS[s](sm3, 1, &zero, half, outS);
        EXPECT_EQ(outS[0], -1);
    }
    // Float columns: rows of 3.0 with weight 0.04 give 2.9999998 (contiguous and 3 of 4).
    alignas(16) float t[4] = {3, 3, 3, 3}, b[4] = {3, 3, 3, 3};
    float d[4] = {}, d4[4] = {0, 0, 0, 42};
    const float w = 0.04f;
    // This form takes the weight by pointer, the others by value. The value just below 3 comes
    // from adding 3 * 0.96 and 3 * 0.04 in float; computing top + (bottom - top) * w would give
    // exactly 3 and fail here.
    ResizeLinearColumnF32_V0(d, 1, &w, t, b);
    EXPECT_EQ(d[0], 2.9999998f);
    ResizeLinearColumnF32_VX(d + 1, 1, w, t, b);
    EXPECT_EQ(d[1], 2.9999998f);
    ResizeLinearColumn3Of4F32_V0(d4, 1, w, t, b);
    EXPECT_EQ(d4[0], 2.9999998f);
    // A count of 1 means one pixel of three elements, and the fourth is left as it was.
    EXPECT_EQ(d4[3], 42.0f);
}

TEST(ResizePasses, WideFourChannelRowGivesTheValuesOfSetZero) {
    // Any weights, saturating ones included, and widths around the four-pixel step.
    if (!imaging_test::RunsAvx2()) GTEST_SKIP() << "no AVX2 on this processor";
    std::mt19937 rng(11);
    std::vector<std::uint8_t> src(4 * 64);
    for (auto& b : src) b = static_cast<std::uint8_t>(rng());
    for (std::uint32_t width = 1; width <= 40; ++width) {
        std::vector<std::int32_t> o(width);
        std::vector<std::int16_t> w(2 * width);
        for (std::uint32_t k = 0; k < width; ++k) {
            // Pixels 0 to 62 of 64, so the right neighbour is still inside the source.
            o[k] = static_cast<std::int32_t>(4 * (rng() % 63));
            // Arbitrary 16-bit weights drive the sums out of range, where both versions must
            // saturate alike. Every third pair is replaced by one that adds up to 16384.
            w[2 * k] = static_cast<std::int16_t>(rng()), w[2 * k + 1] = static_cast<std::int16_t>(rng());
            if (k % 3 == 0) w[2 * k] = static_cast<std::int16_t>(16384 - (rng() & 0x3FFF)), w[2 * k + 1] = 16384 - w[2 * k];
        }
        // Four samples of two bytes per pixel and no more, so that a wide store past the last
        // pixel reaches the canaries.
        CanaryBuffer wide(8 * width), own(8 * width);
        ResizeLinearRow4ChU8_Avx2(src.data(), width, o.data(), w.data(), reinterpret_cast<std::int16_t*>(wide.data()));
        ResizeLinearRow4ChU8_V0(src.data(), width, o.data(), w.data(), reinterpret_cast<std::int16_t*>(own.data()));
        ASSERT_TRUE(wide.Intact()) << "width " << width;
        ASSERT_TRUE(wide.Contents() == own.Contents()) << "width " << width;
    }
}

TEST(ResizePasses, WideConvexRowsGiveTheValuesOfSetZero) {
    // Weight pairs (16384 - w, w) with the ends 0 and 16384 among them; offsets
    // from the row's first byte on (the 3-byte form reads from two bytes before
    // a pixel where it can), widths around the four-pixel step.
    if (!imaging_test::RunsAvx2()) GTEST_SKIP() << "no AVX2 on this processor";
    std::mt19937 rng(12);
    std::vector<std::uint8_t> src(4 * 96);
    for (auto& b : src) b = static_cast<std::uint8_t>(rng());
    struct Case {
        // The distance between pixels in bytes, which is 4 for the three-of-four layout.
        int channels, pixelStep;
    };
    for (const Case c : {Case{4, 4}, Case{3, 3}, Case{3, 4}}) {
        for (std::uint32_t width = 1; width <= 40; ++width) {
            std::vector<std::int32_t> o(width);
            std::vector<std::int16_t> w(2 * width);
            for (std::uint32_t k = 0; k < width; ++k) {
                // Odd widths halve (pixels two apart), even ones take offsets at random.
                o[k] = static_cast<std::int32_t>(c.pixelStep * (width % 2 ? 2 * k : k < 3 ? k % 2 : rng() % 62));
                const int r = static_cast<int>(rng() % 20);
                // One pixel in twenty gets each end of the range on purpose, since a random draw
                // would rarely hit 0 or 16384.
                const int wk = r == 0 ? 0 : r == 1 ? 16384 : static_cast<int>(rng() % 16385);
                w[2 * k] = static_cast<std::int16_t>(16384 - wk), w[2 * k + 1] = static_cast<std::int16_t>(wk);
            }
            const std::size_t bytes = 2 * c.channels * width;
            CanaryBuffer wide(bytes), own(bytes);
            auto* wideOut = reinterpret_cast<std::int16_t*>(wide.data());
            auto* ownOut = reinterpret_cast<std::int16_t*>(own.data());
            if (c.channels == 4) {
                ResizeLinearRow4ChU8ConvexAvx2(src.data(), width, o.data(), w.data(), wideOut);
                ResizeLinearRow4ChU8_V0(src.data(), width, o.data(), w.data(), ownOut);
            } else {
                // The three-channel passes take the pixel step as an argument, so one function
                // covers packed and three-of-four sources.
                ResizeLinearRow3ChU8ConvexAvx2(src.data(), width, c.pixelStep, o.data(), w.data(), wideOut);
                ResizeLinearRow3ChU8_V0(src.data(), width, c.pixelStep, o.data(), w.data(), ownOut);
            }
            ASSERT_TRUE(wide.Intact()) << c.channels << " channels, width " << width;
            ASSERT_TRUE(wide.Contents() == own.Contents()) << c.channels << " channels, width " << width;
        }
    }
}

TEST(ResizePasses, WideBoundedColumnGivesTheValuesOfSetZero) {
    // Rows within 0..16320 (what the 8-bit row pass makes of convex weights),
    // row weights 0 to 16384, counts around the 32-element step.
    if (!imaging_test::RunsAvx2()) GTEST_SKIP() << "no AVX2 on this processor";
    std::mt19937 rng(13);
    std::vector<std::int16_t> top(80), bottom(80);
    for (std::uint32_t count = 1; count <= 80; ++count) {
        for (std::uint32_t e = 0; e < count; ++e)
            top[e] = static_cast<std::int16_t>(rng() % 16321), bottom[e] = static_cast<std::int16_t>(rng() % 16321);
        // The ends and the middle of the weight range are tried at each count, with one random
        // weight added.
        for (const int weight : {0, 1, 8191, 8192, 16383, 16384, static_cast<int>(rng() % 16385)}) {
            const auto w = static_cast<std::uint16_t>(weight);
            CanaryBuffer wide(count), own(count);
            // The bounded form may rely on samples of at most 16320, so it is only compared within
            // that range; the set zero form also accepts 16384, as the worked values show.
            ResizeLinearColumnU8BoundedAvx2(wide.data(), count, w, top.data(), bottom.data());
            ResizeLinearColumnU8_V0(own.data(), count, w, top.data(), bottom.data());
            ASSERT_TRUE(wide.Intact()) << "count " << count;
            ASSERT_TRUE(wide.Contents() == own.Contents()) << "count " << count << ", weight " << w;
        }
    }
}

TEST(ResizePasses, WideRowPairsGiveTheValuesOfSetZero) {
    // Both row passes and the column pass in one: set 0's row passes then its
    // column pass, for halving and scattered offsets, widths around the
    // eight-pixel step, column weights 0 and 16384 among them and row weights
    // at the ends of their range.
    if (!imaging_test::RunsAvx2()) GTEST_SKIP() << "no AVX2 on this processor";
    std::mt19937 rng(14);
    for (const int channels : {4, 3}) {
        const std::size_t rowBytes = static_cast<std::size_t>(channels) * 96;
        // Both rows lie in one buffer, the lower directly after the upper. The pixel offsets stay
        // below 95, so the right neighbour is in the same row.
        std::vector<std::uint8_t> src(2 * rowBytes);
        for (auto& b : src) b = static_cast<std::uint8_t>(rng() % 3 ? rng() : rng() % 2 * 255);
        const std::uint8_t *srcTop = src.data(), *srcBottom = src.data() + rowBytes;
        for (std::uint32_t width = 1; width <= 40; ++width) {
            std::vector<std::int32_t> o(width);
            std::vector<std::int16_t> w(2 * width);
            for (std::uint32_t k = 0; k < width; ++k) {
                // Odd widths halve (one pixel three apart past the middle), even ones scatter.
                o[k] = static_cast<std::int32_t>(channels * (width % 2 ? 2 * k + (k > width / 2) : rng() % 94));
                const int r = static_cast<int>(rng() % 20);
                const int wk = r == 0 ? 0 : r == 1 ? 16384 : static_cast<int>(rng() % 16385);
                w[2 * k] = static_cast<std::int16_t>(16384 - wk), w[2 * k + 1] = static_cast<std::int16_t>(wk);
            }
            const std::uint32_t count = channels * width;
            for (const int weight : {0, 1, 8192, 16383, 16384, static_cast<int>(rng() % 16385)}) {
                const auto rw = static_cast<std::uint16_t>(weight);
                // The spare rows are working space for the pair pass. What it leaves in them is
                // not checked, only the finished bytes are.
                std::vector<std::int16_t> top(count), bottom(count), spareTop(count), spareBottom(count);
                CanaryBuffer wide(count), own(count);
                if (channels == 4) {
                    ResizeLinearRow4ChU8_V0(srcTop, width, o.data(), w.data(), top.data());
                    ResizeLinearRow4ChU8_V0(srcBottom, width, o.data(), w.data(), bottom.data());
                    ResizeLinearRowPair4ChU8ConvexAvx2(srcTop, srcBottom, width, o.data(), w.data(), rw, wide.data(),
                                                       spareTop.data(), spareBottom.data());
                } else {
                    ResizeLinearRow3ChU8_V0(srcTop, width, 3, o.data(), w.data(), top.data());
                    ResizeLinearRow3ChU8_V0(srcBottom, width, 3, o.data(), w.data(), bottom.data());
                    // The pair form has no pixel step argument and works on packed pixels, which
                    // is why set zero's row passes are given a step of 3.
                    ResizeLinearRowPair3ChU8ConvexAvx2(srcTop, srcBottom, width, o.data(), w.data(), rw, wide.data(),
                                                       spareTop.data(), spareBottom.data());
                }
                ResizeLinearColumnU8_V0(own.data(), count, rw, top.data(), bottom.data());
                ASSERT_TRUE(wide.Intact()) << channels << " channels, width " << width;
                ASSERT_TRUE(wide.Contents() == own.Contents())
                    << channels << " channels, width " << width << ", weight " << weight;
            }
        }
    }
}

// The centre entry has to equal the geometry followed by the driver, so the test runs those two
// stages by hand and compares the whole pictures.
TEST(ResizeCentre, EntriesClipThroughTheGeometryAndKeepTheCallersRectangle) {
    std::mt19937 rng(3);
    const int w = 24, h = 16;
    for (int channels : {3, 4}) {
        const auto src = imaging_test::RandomBytes(static_cast<std::size_t>(w * h * channels), rng);
        for (int v = 0; v < imaging_test::RunnableVariants(); ++v) {
            const CentreEntry entry = channels == 4 ? kCentre4[v] : kCentre3[v];
            const RoiRect rect = {6, 4, 12, 8};
            // The geometry clips in place, so it works on a copy; the entry takes the rectangle as
            // const.
            RoiRect copy = rect, dstRect, mapped;
            double xf, yf;
            // The left edge maps to (6 - 12) * 1.5 + 12 = 3 and the top to (4 - 8) * 1.5 + 8 = 2,
            // so the output starts at pixel (3, 2) of the destination.
            ASSERT_EQ(kGeometry[v](RoiSize{w, h}, &copy, RoiSize{w, h}, 1.5, 1.5, 12, 8, &dstRect, &mapped, &xf, &yf), kStsOk);
            std::vector<std::uint8_t> viaEntry(src.size(), 0x11), viaStages(src.size(), 0x11);
            ASSERT_EQ(entry(src.data(), RoiSize{w, h}, w * channels, &rect, viaEntry.data(), w * channels, RoiSize{w, h}, 1.5,
                            1.5, 12, 8, kInterLinear),
                      kStsOk);
            EXPECT_EQ(rect.width, 12);
            // The driver knows nothing of the centre: the destination pointer is moved to the
            // output's first pixel, and the mapped rectangle and the fractions say where to start
            // reading. Mode 1 makes the factors scales.
            ASSERT_EQ(kDrivers[v](src.data(), w, h, w * channels, &mapped,
                                  viaStages.data() + dstRect.y * w * channels + dstRect.x * channels, w * channels,
                                  RoiSize{dstRect.width, dstRect.height}, 1.5, 1.5, xf, yf, channels, channels, 0, 0,
                                  kInterLinear, 1),
                      kStsOk);
            EXPECT_EQ(viaEntry, viaStages);
            // Statuses: a null destination first; outside rectangles; interpolation 3; super-sampling.
            const RoiRect outside = {w, 0, 4, 4}, negative = {-1, 0, 4, 4};
            // The sizes, factors and interpolation are wrong as well, so the null status shows
            // that pointers are checked before the rest.
            EXPECT_EQ(entry(src.data(), RoiSize{w, h}, w * channels, &rect, nullptr, 0, RoiSize{0, 0}, 0, 0, 0, 0, 3), kStsNullPtrErr);
            EXPECT_EQ(entry(src.data(), RoiSize{w, h}, w * channels, &outside, viaEntry.data(), w * channels, RoiSize{w, h}, 1, 1, 0, 0, 2), kStsRectOutside);
            EXPECT_EQ(entry(src.data(), RoiSize{w, h}, w * channels, &negative, viaEntry.data(), w * channels, RoiSize{w, h}, 1, 1, 0, 0, 2), kStsSizeErr);
            EXPECT_EQ(entry(src.data(), RoiSize{w, h}, w * channels, &rect, viaEntry.data(), w * channels, RoiSize{w, h}, 0, 1, 0, 0, 2), kStsResizeFactorErr);
            EXPECT_EQ(entry(src.data(), RoiSize{w, h}, w * channels, &rect, viaEntry.data(), w * channels, RoiSize{w, h}, 1, 1, 0, 0, 3), kStsInterpolationErr);
            EXPECT_EQ(entry(src.data(), RoiSize{w, h}, w * channels, &rect, viaEntry.data(), w * channels, RoiSize{w, h}, 1.5, 1.5, 12, 8, 8), kStsInterpolationErr);
            EXPECT_EQ(entry(nullptr, RoiSize{w, h}, w * channels, &rect, viaEntry.data(), w * channels, RoiSize{w, h}, 1, 1, 12, 8, 2), kStsNullPtrErr);
        }
    }
}

// The observed entries report, before writing, the source pixels they read and
// the destination pixels they write: a source changed everywhere outside the
// read rectangle gives the same picture, and exactly the written rectangle changes.
// An observer of rows is told each strip of the written rectangle in order, once
// the strip holds its final bytes.
TEST(ResizeCentre, ObservedEntriesReadAndWriteTheRegionsTheyReport) {
    using Observed = PrimStatus (*)(const std::uint8_t*, RoiSize, int, const RoiRect*, std::uint8_t*, int, RoiSize,
                                    double, double, double, double, int, const ResizeObserver*);
    const Observed observed3[] = {ResizeAboutCenter3Observed_V0, ResizeAboutCenter3Observed_V1,
                                  ResizeAboutCenter3Observed_V2, ResizeAboutCenter3Observed_V3};
    const Observed observed4[] = {ResizeAboutCenter4Observed_V0, ResizeAboutCenter4Observed_V1,
                                  ResizeAboutCenter4Observed_V2, ResizeAboutCenter4Observed_V3};
    // The context handed to both callbacks. It records the reported regions and checks each strip
    // at the moment it is reported, since later the whole picture is final and an early report
    // would go unnoticed.
    struct Seen {
        RoiRect read, written;
        int calls;
        int rowsDone;  // rows of the written rectangle reported final (from its top)
        bool rowsInOrder;
        const std::vector<std::uint8_t>* expected;
        const std::vector<std::uint8_t>* picture;
        int step, channels;
        // Static, because the observer stores plain function pointers and passes the object back
        // as an untyped context.
        static void Regions(void* context, const RoiRect& read, const RoiRect& written) {
            Seen* self = static_cast<Seen*>(context);
            self->read = read, self->written = written, ++self->calls;
            self->rowsDone = 0;
        }
        // Rows y0 up to but not including y1, counted in the whole destination. Each strip must
        // begin where the last one ended: for a rectangle at row 5 with 40 rows, a strip (5, 21)
        // can only be followed by one starting at 21.
        static void Rows(void* context, int y0, int y1) {
            Seen* self = static_cast<Seen*>(context);
            const RoiRect& o = self->written;
            self->rowsInOrder = self->rowsInOrder && y0 == o.y + self->rowsDone && y1 > y0 && y1 <= o.y + o.height;
            // Stops at the first failure, so that a later good strip cannot turn the flag back to
            // true.
            for (int y = y0; y < y1 && self->rowsInOrder; ++y) {
                const std::size_t at = static_cast<std::size_t>(y * self->step + o.x * self->channels);
                self->rowsInOrder = std::equal(self->picture->begin() + at, self->picture->begin() + at + o.width * self->channels,
                                               self->expected->begin() + at);
            }
            self->rowsDone = y1 - o.y;
        }
    };
    std::mt19937 rng(41);
    const double zooms[] = {1.0, 1.37, 1.5, 2.0, 3.3, 0.8, 0.5};
    for (int trial = 0; trial < 200; ++trial) {
        const int methods[] = {kInterNearest, kInterLinear, kInterCubic, kInterLinear, kInterLanczos};
        const int channels = trial % 2 ? 4 : 3, v = trial % 4, interpolation = methods[trial % 5];
        if (!imaging_test::RunsVariant(v)) continue;
        const bool rows = trial % 3 == 1;  // several strips need taller pictures
        const int w = 1 + static_cast<int>(rng() % 41), h = 1 + static_cast<int>(rng() % (rows ? 90 : 23));
        const double zoom = zooms[rng() % 7];
        // Two trials in three take a centred rectangle of the picture size divided by the zoom, as
        // a viewer would. For zooms below 1 it is larger than the picture and can start at a
        // negative column, such as -20 for width 40 at 0.5, which brings in refused calls. The
        // third trial is placed at random.
        const RoiRect rect = trial % 3 ? RoiRect{static_cast<int>((w - w / zoom) * 0.5), static_cast<int>((h - h / zoom) * 0.5),
                                                 static_cast<int>(w / zoom), static_cast<int>(h / zoom)}
                                       : RoiRect{static_cast<int>(rng() % static_cast<unsigned>(w)),
                                                 static_cast<int>(rng() % static_cast<unsigned>(h)), 1 + static_cast<int>(rng() % 30),
                                                 1 + static_cast<int>(rng() % 20)};
        const int step = w * channels;
        const auto src = imaging_test::RandomBytes(static_cast<std::size_t>(step * h), rng);
        // `other` has a different fill from `plain`, so a pixel that neither call wrote would
        // differ between the two. This is what shows that the reported rectangle is filled
        // completely.
        std::vector<std::uint8_t> plain(src.size(), 0x3C), seen(src.size(), 0x3C), other(src.size(), 0xC3);
        const CentreEntry entry = channels == 4 ? kCentre4[v] : kCentre3[v];
        const Observed withObserver = channels == 4 ? observed4[v] : observed3[v];
        // May be a refusal. The observed entry must then return the same status.
        const PrimStatus status = entry(src.data(), RoiSize{w, h}, step, &rect, plain.data(), step, RoiSize{w, h}, zoom,
                                        zoom, w / 2, h / 2, interpolation);
        Seen regions{};
        regions.rowsInOrder = true, regions.expected = &plain, regions.picture = &seen;
        regions.step = step, regions.channels = channels;
        // The row callback is left null in the trials without strips, so that an observer of
        // regions alone is tried too.
        const ResizeObserver observer = {&regions, Seen::Regions, rows ? Seen::Rows : nullptr};
        ASSERT_EQ(withObserver(src.data(), RoiSize{w, h}, step, &rect, seen.data(), step, RoiSize{w, h}, zoom, zoom,
                               w / 2, h / 2, interpolation, &observer),
                  status);
        EXPECT_EQ(seen, plain);
        if (status != kStsOk) {
            // A refused call reports nothing, as it reads and writes no region.
            EXPECT_EQ(regions.calls, 0);
            continue;
        }
        ASSERT_EQ(regions.calls, 1);
        const RoiRect r = regions.read, o = regions.written;
        EXPECT_TRUE(regions.rowsInOrder) << "trial " << trial;
        if (rows) {
            // The strips together have to reach the last row of the written rectangle.
            EXPECT_EQ(regions.rowsDone, o.height) << "trial " << trial;
        }
        // Both regions are non-empty and inside their pictures, which the loops below and any
        // caller copying just these pixels depend on.
        ASSERT_TRUE(r.x >= 0 && r.y >= 0 && r.width > 0 && r.height > 0 && r.x + r.width <= w && r.y + r.height <= h);
        ASSERT_TRUE(o.x >= 0 && o.y >= 0 && o.width > 0 && o.height > 0 && o.x + o.width <= w && o.y + o.height <= h);
        // XOR with a non-zero constant changes each byte for certain, where a new random byte
        // could repeat the old one.
        auto changed = src;  // every byte outside the read rectangle differs
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                if (x < r.x || x >= r.x + r.width || y < r.y || y >= r.y + r.height)
                    for (int c = 0; c < channels; ++c) changed[static_cast<std::size_t>(y * step + x * channels + c)] ^= 0x5A;
        ASSERT_EQ(entry(changed.data(), RoiSize{w, h}, step, &rect, other.data(), step, RoiSize{w, h}, zoom, zoom, w / 2,
                        h / 2, interpolation),
                  kStsOk);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                const bool inside = x >= o.x && x < o.x + o.width && y >= o.y && y < o.y + o.height;
                for (int c = 0; c < channels; ++c) {
                    const std::size_t at = static_cast<std::size_t>(y * step + x * channels + c);
                    // Inside, the result may not depend on the changed source bytes; outside, the
                    // fill has to survive.
                    ASSERT_EQ(other[at], inside ? plain[at] : 0xC3) << "trial " << trial << " at " << x << "," << y;
                    ASSERT_EQ(plain[at], inside ? plain[at] : 0x3C);
                }
            }
    }
}

// The table holds the three-lobed Lanczos function at steps of 0.01, so index i stands for
// distance i / 100. It is zero from distance 3 on, and entries 300 and 301 must exist and be zero.
TEST(ResizeTables, LanczosSamples) {
    const std::pair<int, float> rows[] = {{0, 1.0f},         {1, 0.99981719f},     {50, 0.60792708f}, {150, -0.13509491f},
                                          {200, 0.0f},       {250, 0.024317089f}, {299, 1.118e-05f}, {300, 0.0f},
                                          {301, 0.0f}};
    // Index 50 is distance 0.5: 3 * sin(90 degrees) * sin(30 degrees) / (pi / 2)^2 = 1.5 / 2.4674
    // = 0.60793.
    for (const auto& r : rows) EXPECT_NEAR(ResizeLanczosTable[r.first], r.second, 1e-7) << r.first;
    // The function is zero at distance 1, but the stored entry carries a minus sign. The tolerance
    // below cannot see that, so the sign is checked by itself.
    EXPECT_TRUE(std::signbit(ResizeLanczosTable[100]));
    // Starts at 1 because the formula divides by zero at distance 0; that entry is covered by the
    // list above.
    for (int i = 1; i < 300; ++i) {
        const double x = i / 100.0, px = 3.14159265358979323846 * x;
        EXPECT_NEAR(ResizeLanczosTable[i], 3 * std::sin(px) * std::sin(px / 3) / (px * px), 1e-7) << i;
    }
}
