// Cubic resizing: the two evaluation orders and their rounding (grouped and
// leftover elements differ), the 16-bit saturation of the sets, the 3-of-4
// scatter, and the plane kernels of slots 58-63 of every set against a
// double-precision Lagrange cubic over the same tables.
#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <vector>

#include "core/aligned_buffer.h"
#include "resize/kernel_tables.h"
#include "resize/taps/cubic.h"
#include "tap_plane_source.h"
#include "runnable_variants.h"
#include "test_buffers.h"

using namespace qelcutdisp;

namespace {

const char* const kSetNames[] = {"V0", "V1", "V2", "V3", "VX"};

// Sets 0-3 take the fraction by address (the float 3-of-4 column by value), the
// spare set by value; these wrappers give every set one signature.
template <class T>
using Column = void (*)(T*, int, float, const float*, const float*, const float*, const float*);
#define QEL_BY_ADDRESS(NAME)                                                                                 \
    [](auto* d, int n, float t, const float* a, const float* b, const float* c, const float* e) {            \
        NAME(d, n, &t, a, b, c, e);                                                                          \
    }
#define QEL_CUBIC_COLUMNS(KIND, TAG)                                                                         \
    {QEL_BY_ADDRESS(ResizeCubic##KIND##TAG##_V0), QEL_BY_ADDRESS(ResizeCubic##KIND##TAG##_V1),              \
     QEL_BY_ADDRESS(ResizeCubic##KIND##TAG##_V2), QEL_BY_ADDRESS(ResizeCubic##KIND##TAG##_V3),              \
     ResizeCubic##KIND##TAG##_VX}
const Column<std::uint8_t> kColumnU8[5] = QEL_CUBIC_COLUMNS(Column, U8);
const Column<std::uint16_t> kColumnU16[5] = QEL_CUBIC_COLUMNS(Column, U16);
const Column<float> kColumnF32[5] = QEL_CUBIC_COLUMNS(Column, F32);
const Column<std::uint8_t> kColumn3Of4U8[5] = QEL_CUBIC_COLUMNS(Column3Of4, U8);
const Column<std::uint16_t> kColumn3Of4U16[5] = QEL_CUBIC_COLUMNS(Column3Of4, U16);
const Column<float> kColumn3Of4F32[5] = {ResizeCubicColumn3Of4F32_V0, ResizeCubicColumn3Of4F32_V1,
                                         ResizeCubicColumn3Of4F32_V2, ResizeCubicColumn3Of4F32_V3,
                                         ResizeCubicColumn3Of4F32_VX};
using Row1 = void (*)(const float*, int, const std::int32_t*, const float*, float*);
const Row1 kRow1F32[5] = {ResizeCubicRow1ChF32_V0, ResizeCubicRow1ChF32_V1, ResizeCubicRow1ChF32_V2,
                          ResizeCubicRow1ChF32_V3, ResizeCubicRow1ChF32_VX};
const Row1 kRow4F32[5] = {ResizeCubicRow4ChF32_V0, ResizeCubicRow4ChF32_V1, ResizeCubicRow4ChF32_V2,
                          ResizeCubicRow4ChF32_V3, ResizeCubicRow4ChF32_VX};

// Taps p0..p3 at fraction t: the grouped (four-lane) and the leftover
// (single-element) float results, and the 8-bit values they round to.
struct WorkedCase {
    float p[4], t;
    float grouped, leftover;
    int u8Grouped, u8Leftover;
};
const float kBelow255 = std::nextafter(255.0f, 0.0f);
const WorkedCase kWorked[] = {
    {{10, 20, 30, 40}, 0.0f, 20, 20, 20, 20},
    {{10, 20, 30, 40}, -1.0f, 10, 10, 10, 10},
    {{10, 20, 30, 40}, 1.0f, 30, 30, 30, 30},
    {{0, 0, 0, 255}, 2.0f, kBelow255, 255, 255, 255},
    {{0, 0, 255, 255}, 0.5f, 127.5f, 127.5f, 128, 128},
    {{0, 255, 255, 0}, 0.5f, 286.875f, 286.875f, 255, 255},
    {{255, 0, 0, 255}, 0.5f, -31.875f, -31.875f, 0, 0},
    {{128, 95, 23, 173}, 831.0f / 1024.0f, 27.499996f, 27.5f, 27, 28},  // the grouped rounding pinned
};

// Five elements: four in a group and one left over in sets 0-3; all leftover
// in the spare set. Columns take the taps from four rows, rows from four pixels.
TEST(CubicPasses, GroupedAndLeftoverFormsOfEverySet) {
    for (const WorkedCase& c : kWorked)
        for (int set : imaging_test::RunnableSets()) {
            const float want[5] = {set < 4 ? c.grouped : c.leftover, 0, 0, 0, c.leftover};
            const int want8[5] = {set < 4 ? c.u8Grouped : c.u8Leftover, 0, 0, 0, c.u8Leftover};
            float rows[4][5];
            for (int r = 0; r < 4; ++r) std::fill(rows[r], rows[r] + 5, c.p[r]);
            float f[5];
            std::uint8_t u8[5];
            kColumnF32[set](f, 5, c.t, rows[0], rows[1], rows[2], rows[3]);
            kColumnU8[set](u8, 5, c.t, rows[0], rows[1], rows[2], rows[3]);
            for (int e : {0, 4}) {
                EXPECT_EQ(f[e], want[e]) << kSetNames[set] << " t=" << c.t << " element " << e;
                EXPECT_EQ(u8[e], want8[e]) << kSetNames[set] << " t=" << c.t << " element " << e;
            }
            // A one-channel row over the four taps at every column; a four-channel
            // row computes every pixel in the grouped form (sets 0-3). The rows'
            // single-element form orders its differences apart from the columns'
            // and may end a unit in the last place away.
            const std::int32_t index[5] = {1, 1, 1, 1, 1}, pixel[1] = {4};
            const float ts[5] = {c.t, c.t, c.t, c.t, c.t};
            auto expectRow = [&](float got, bool grouped, const char* what) {
                if (grouped)
                    EXPECT_EQ(got, c.grouped) << kSetNames[set] << what;
                else
                    EXPECT_NEAR(got, c.leftover, std::fabs(c.leftover) * 2.5e-7) << kSetNames[set] << what;
            };
            kRow1F32[set](c.p, 5, index, ts, f);
            expectRow(f[0], set < 4, " row");
            expectRow(f[4], false, " row");
            float pixels[16], out4[4];
            for (int e = 0; e < 16; ++e) pixels[e] = c.p[e / 4];
            kRow4F32[set](pixels, 1, pixel, ts, out4);
            expectRow(out4[3], set < 4, " four-channel row");
        }
}

// Below four elements no group runs; in 3-of-4 output the leftover starts inside
// a pixel at the right channel and element 3 of every pixel keeps its value.
TEST(CubicPasses, CountsBelowAGroupAndTheThreeOfFourScatter) {
    const WorkedCase& c = kWorked[7];
    float rows[4][12];
    for (int r = 0; r < 4; ++r) std::fill(rows[r], rows[r] + 12, c.p[r]);
    for (int set : imaging_test::RunnableSets()) {
        std::uint8_t u8[4] = {1, 1, 1, 1};
        kColumnU8[set](u8, 3, c.t, rows[0], rows[1], rows[2], rows[3]);
        EXPECT_EQ(std::vector<int>(u8, u8 + 4), (std::vector<int>{28, 28, 28, 1})) << kSetNames[set];
        // Three pixels: nine elements, eight grouped and the last (channel 2 of pixel 2) left over.
        const int g = set < 4 ? 27 : 28;
        std::uint8_t px[13];
        std::fill(px, px + 13, 9);
        kColumn3Of4U8[set](px, 3, c.t, rows[0], rows[1], rows[2], rows[3]);
        EXPECT_EQ(std::vector<int>(px, px + 13), (std::vector<int>{g, g, g, 9, g, g, g, 9, g, g, 28, 9, 9}))
            << kSetNames[set];
        std::uint16_t px16[12];
        std::fill(px16, px16 + 12, 9);
        kColumn3Of4U16[set](px16, 0, c.t, rows[0], rows[1], rows[2], rows[3]);
        EXPECT_EQ(px16[0], 9);
        // The float member has no groups in any set.
        float pf[12];
        std::fill(pf, pf + 12, -1.0f);
        kColumn3Of4F32[set](pf, 3, c.t, rows[0], rows[1], rows[2], rows[3]);
        for (int e = 0; e < 12; ++e) EXPECT_EQ(pf[e], e % 4 == 3 ? -1.0f : 27.5f) << kSetNames[set] << " " << e;
    }
}

// 16-bit grouped elements that do not convert: 65535 where sets 0 and 1 pack
// with signed saturation, 0 in sets 2 and 3; leftover elements clamp to 0.
TEST(CubicPasses, SixteenBitSaturationOfEverySet) {
    struct Case {
        float v;
        int set0Grouped, set2Grouped, leftover;
    };
    const Case cases[] = {{70000.0f, 65535, 65535, 65535}, {-5.0f, 0, 0, 0}, {3.0e9f, 65535, 0, 0},
                          {-3.0e9f, 65535, 0, 0},          {std::nanf(""), 65535, 0, 0}, {2.49f, 2, 2, 2}};
    for (const Case& c : cases)
        for (int set : imaging_test::RunnableSets()) {
            float row[8];
            std::fill(row, row + 8, c.v);
            const int grouped = set < 2 ? c.set0Grouped : set < 4 ? c.set2Grouped : c.leftover;
            std::uint16_t out[5];
            kColumnU16[set](out, 5, 0.3f, row, row, row, row);
            EXPECT_EQ(out[0], grouped) << kSetNames[set] << " v=" << c.v;
            EXPECT_EQ(out[4], c.leftover) << kSetNames[set] << " v=" << c.v;
            std::uint16_t px[8];
            kColumn3Of4U16[set](px, 2, 0.3f, row, row, row, row);
            EXPECT_EQ(px[0], grouped) << kSetNames[set];
            EXPECT_EQ(px[6], c.leftover) << kSetNames[set];
        }
}

// A three-channel row of stride 3 whose index pixel is the third-last reads
// nothing past the row's last element.
TEST(CubicPasses, ThreeChannelRowsStayInsideThePackedRow) {
    imaging_test::GuardedBuffer guarded(6 * 3);
    std::uint8_t* src = guarded.data();
    for (int e = 0; e < 18; ++e) src[e] = static_cast<std::uint8_t>(10 * e);
    using Row3 = void (*)(const std::uint8_t*, int, int, const std::int32_t*, const float*, float*);
    const std::int32_t at[1] = {3 * 3};
    const float t[1] = {2.0f};
    for (Row3 row : imaging_test::RunnableOf<Row3>({ResizeCubicRow3ChU8_V0, ResizeCubicRow3ChU8_V1,
                                                    ResizeCubicRow3ChU8_V2, ResizeCubicRow3ChU8_V3,
                                                    ResizeCubicRow3ChU8_VX})) {
        float out[3];
        row(src, 1, 3, at, t, out);
        for (int ch = 0; ch < 3; ++ch) EXPECT_NEAR(out[ch], 10.0 * (15 + ch), 1e-3);
    }
}

// The layouts share one evaluation per element: a 3-of-4 column equals the
// contiguous column of the same elements scattered (pixel element 3 kept),
// and three-channel rows of either stride equal the first three channels of
// the four-channel row, over widths that cover whole and partial groups.
TEST(CubicPasses, LayoutsAgreeElementForElement) {
    std::mt19937 rng(5);
    std::uniform_real_distribution<float> sample(-40.0f, 300.0f), fraction(-1.0f, 2.0f);
    const int pixels = 13;
    std::vector<float> rows[4];
    for (auto& r : rows) {
        r.resize(3 * pixels + 4);
        for (float& x : r) x = sample(rng);
    }
    std::vector<std::uint8_t> src4(4 * (pixels + 3)), src3(3 * (pixels + 3));
    for (std::size_t e = 0; e < src4.size(); ++e) src4[e] = static_cast<std::uint8_t>(rng());
    for (int px = 0; px < pixels + 3; ++px)
        for (int ch = 0; ch < 3; ++ch) src3[3 * px + ch] = src4[4 * px + ch];
    std::int32_t at4[pixels], at3[pixels];
    float ts[pixels];
    for (int j = 0; j < pixels; ++j) {
        const int px = 1 + static_cast<int>(rng() % pixels);
        at4[j] = 4 * px;
        at3[j] = 3 * px;
        ts[j] = fraction(rng);
    }
    using Row = void (*)(const std::uint8_t*, int, const std::int32_t*, const float*, float*);
    using Row3 = void (*)(const std::uint8_t*, int, int, const std::int32_t*, const float*, float*);
    const Row kRow4U8[5] = {ResizeCubicRow4ChU8_V0, ResizeCubicRow4ChU8_V1, ResizeCubicRow4ChU8_V2,
                            ResizeCubicRow4ChU8_V3, ResizeCubicRow4ChU8_VX};
    const Row3 kRow3U8[5] = {ResizeCubicRow3ChU8_V0, ResizeCubicRow3ChU8_V1, ResizeCubicRow3ChU8_V2,
                             ResizeCubicRow3ChU8_V3, ResizeCubicRow3ChU8_VX};
    for (int set : imaging_test::RunnableSets())
        for (int n = 1; n <= pixels; n += 4) {
            const float t = fraction(rng);
            std::vector<std::uint8_t> flat8(3 * n), px8(4 * n, 7);
            std::vector<std::uint16_t> flat16(3 * n), px16(4 * n, 7);
            kColumnU8[set](flat8.data(), 3 * n, t, rows[0].data(), rows[1].data(), rows[2].data(), rows[3].data());
            kColumn3Of4U8[set](px8.data(), n, t, rows[0].data(), rows[1].data(), rows[2].data(), rows[3].data());
            kColumnU16[set](flat16.data(), 3 * n, t, rows[0].data(), rows[1].data(), rows[2].data(),
                            rows[3].data());
            kColumn3Of4U16[set](px16.data(), n, t, rows[0].data(), rows[1].data(), rows[2].data(),
                                rows[3].data());
            std::vector<float> out4(4 * n), out3(3 * n), out3of4(3 * n);
            kRow4U8[set](src4.data(), n, at4, ts, out4.data());
            kRow3U8[set](src3.data(), n, 3, at3, ts, out3.data());
            kRow3U8[set](src4.data(), n, 4, at4, ts, out3of4.data());
            for (int e = 0; e < 4 * n; ++e) {
                const int px = e / 4, ch = e % 4;
                const int flat = 3 * px + ch;
                EXPECT_EQ(px8[e], ch == 3 ? 7 : flat8[flat]) << kSetNames[set] << " n=" << n << " e=" << e;
                EXPECT_EQ(px16[e], ch == 3 ? 7 : flat16[flat]) << kSetNames[set] << " n=" << n << " e=" << e;
                if (ch == 3) continue;
                EXPECT_EQ(out3[flat], out4[e]) << kSetNames[set] << " n=" << n << " e=" << e;
                EXPECT_EQ(out3of4[flat], out4[e]) << kSetNames[set] << " n=" << n << " e=" << e;
            }
        }
}

// An empty destination touches nothing: no table entry, no source row.
TEST(CubicPlanes, EmptyDestinationFiltersNothing) {
    for (int set : imaging_test::RunnableSets())
        for (int k = 0; k < 6; ++k)
            for (int m : {0, -1})
                EXPECT_EQ(ResizeKernelTables[set].cubic[k](nullptr, nullptr, 4, 4, 3, m, nullptr, nullptr, nullptr,
                                                           nullptr, nullptr, nullptr, nullptr, nullptr, 4, 4),
                          0);
}

double Lagrange(const double (&p)[4], double t) {
    double v = 0;
    const double xs[4] = {-1, 0, 1, 2};
    for (int k = 0; k < 4; ++k) {
        double l = 1;
        for (int j = 0; j < 4; ++j)
            if (j != k) l *= (t - xs[j]) / (xs[k] - xs[j]);
        v += l * p[k];
    }
    return v;
}

// A fraction as the driver gives them: mostly inside [0, 1), sometimes at the
// image's ends ([-1, 0), [1, 2) or exactly 2).
float RandomFraction(std::mt19937& rng) {
    const int kind = static_cast<int>(rng() % 8);
    const float u = static_cast<float>(rng() % 1024) / 1024.0f;
    return kind == 0 ? u - 1.0f : kind == 1 ? 1.0f + u : kind == 2 ? 2.0f : u;
}

// Slots 58-63 of every set over random tables (repeated rows, jumps, bottom-up
// sources, a zero step; planes called with 0 for stride and channels): within
// rounding of the double-precision cubic, element 3 of 3-of-4 pixels untouched,
// sets 1-3 equal to set 0 bit for bit, the spare set within one unit of it.
TEST(CubicPlanes, EverySetNearTheDoubleCubic) {
    std::mt19937 rng(58);
    for (int trial = 0; trial < 15; ++trial)
        for (int slot = 0; slot < 6; ++slot)
            for (int layout = 0; layout < (slot < 3 ? 3 : 2); ++layout) {  // NCh: 3Ch, 3 of 4, 4Ch; 1Ch: image, plane
                const int type = slot % 3, es = type == 0 ? 1 : type == 1 ? 2 : 4;  // U8, U16, F32
                const bool interleaved = slot < 3;
                const int channels = !interleaved ? 1 : layout == 2 ? 4 : 3;
                const int stride = !interleaved ? 1 : layout == 0 ? 3 : 4;
                const int n = 1 + static_cast<int>(rng() % 40), m = 1 + static_cast<int>(rng() % 12);
                const int srcW = 4 + static_cast<int>(rng() % 20), srcH = 4 + static_cast<int>(rng() % 14);
                const int mode = trial % 3;  // 0 top-down, 1 bottom-up, 2 zero step
                const int pitch = srcW * stride;
                const imaging_test::TapPlaneSource source(type, pitch, srcH, mode, rng);
                const int srcStep = source.srcStep;
                std::vector<std::int32_t> rows, ys, cols(n);
                source.RowTables(m, 1, srcH - 3, rng, rows, ys);
                for (int k = 0; k < n; ++k) cols[k] = (1 + static_cast<int>(rng() % static_cast<unsigned>(srcW - 3))) * stride;
                // Fraction tables on 16-byte boundaries, as the driver allocates them.
                float* rowT = static_cast<float*>(AllocBuffer8(4 * m + 16));
                float* colT = static_cast<float*>(AllocBuffer8(4 * n + 16));
                for (int i = 0; i < m; ++i) rowT[i] = RandomFraction(rng);
                for (int k = 0; k < n; ++k) colT[k] = RandomFraction(rng);
                const int dstStep = n * stride + 2;
                std::vector<std::vector<unsigned char>> outs(kKernelSetCount);
                for (int set : imaging_test::RunnableSets()) {
                    void* b[4];
                    for (void*& p : b) p = AllocBuffer8((n + 4) * 4 * 4);
                    std::vector<unsigned char> dst(static_cast<std::size_t>(dstStep) * m * es, 0x6B);
                    ResizeKernelTables[set].cubic[slot](source.Base(), dst.data(), srcStep, dstStep, n, m,
                                                        rows.data(), cols.data(), rowT, colT, b[0], b[1], b[2], b[3],
                                                        layout == 1 && !interleaved ? 0 : stride,
                                                        layout == 1 && !interleaved ? 0 : channels);
                    for (void* p : b) FreeBuffer(p);
                    outs[set] = dst;
                }
                const double hi = type == 0 ? 255 : type == 1 ? 65535 : 1e300, lo = type == 2 ? -1e300 : 0;
                for (int i = 0; i < m; ++i)
                    for (int k = 0; k < n; ++k)
                        for (int c = 0; c < (interleaved && layout == 1 ? 4 : channels); ++c) {
                            const std::size_t e = static_cast<std::size_t>(i) * dstStep + static_cast<std::size_t>(k) * stride + c;
                            if (c == 3 && layout == 1) {
                                for (int set : imaging_test::RunnableSets())
                                    ASSERT_TRUE(imaging_test::Untouched(outs[set], es, e, 0x6B));
                                continue;
                            }
                            double column[4], magnitude = 0;
                            for (int r = 0; r < 4; ++r) {
                                double p[4];
                                for (int t = 0; t < 4; ++t) p[t] = source.Sample(ys[i] + r - 1, cols[k] + std::ptrdiff_t{t - 1} * stride + c);
                                column[r] = Lagrange(p, colT[k]);
                                for (double v : p) magnitude += std::fabs(v);
                            }
                            const double want = std::min(hi, std::max(lo, Lagrange(column, rowT[i])));
                            const double tolerance = type == 2 ? 1e-5 * magnitude + 1e-4 : 1.0;
                            for (int set : imaging_test::RunnableSets()) {
                                const double got = imaging_test::ElementAt(outs[set], type, e);
                                ASSERT_NEAR(got, want, tolerance) << kSetNames[set] << " slot " << 58 + slot << " layout " << layout;
                            }
                        }
                for (int set = 1; set < imaging_test::RunnableVariants(); ++set) EXPECT_EQ(outs[set], outs[0]) << kSetNames[set] << " slot " << 58 + slot;
                FreeBuffer(rowT);
                FreeBuffer(colT);
            }
}

}  // namespace
