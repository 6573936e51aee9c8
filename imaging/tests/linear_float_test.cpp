// The second linear block (float weights): the 16-bit conversions that tell
// the sets apart, the float column form, and its plane kernels in every set
// against a double-precision bilinear reference.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <limits>
#include <random>
#include <vector>

#include "core/aligned_buffer.h"
#include "resize/kernel_tables.h"
#include "resize/passes/linear_float_passes.h"
#include "resize/passes/linear_passes.h"
#include "runnable_variants.h"

using namespace qelcutdisp;

namespace {

using U16Column = void (*)(std::uint16_t*, std::uint32_t, float, const float*, const float*);
using S16Column = void (*)(std::int16_t*, std::uint32_t, float, const float*, const float*);
const char* const kSetNames[] = {"V0", "V1", "V2", "V3", "VX"};
// Position is the set number, as in kSetNames, in this and the three tables below.
const U16Column kU16[] = {ResizeLinearFColumnU16_V0, ResizeLinearFColumnU16_V1, ResizeLinearFColumnU16_V2,
                          ResizeLinearFColumnU16_V3, ResizeLinearFColumnU16_VX};
const U16Column kU16Of4[] = {ResizeLinearFColumn3Of4U16_V0, ResizeLinearFColumn3Of4U16_V1,
                             ResizeLinearFColumn3Of4U16_V2, ResizeLinearFColumn3Of4U16_V3,
                             ResizeLinearFColumn3Of4U16_VX};
const S16Column kS16[] = {ResizeLinearFColumnS16_V0, ResizeLinearFColumnS16_V1, ResizeLinearFColumnS16_V2,
                          ResizeLinearFColumnS16_V3, ResizeLinearFColumnS16_VX};
const S16Column kS16Of4[] = {ResizeLinearFColumn3Of4S16_V0, ResizeLinearFColumn3Of4S16_V1,
                             ResizeLinearFColumn3Of4S16_V2, ResizeLinearFColumn3Of4S16_V3,
                             ResizeLinearFColumn3Of4S16_VX};

// With a row weight of 0 the column value v is the upper row's element itself.
struct ConversionCase {
    float v;
    // The sentinel -1 works for the unsigned table, where no real result is negative. The signed
    // table pins every entry, so there -1 is an ordinary result.
    int set0, set2, spare;  // sets 0 and 1; sets 2 and 3; the spare set (-1: not pinned)
};

TEST(LinearFloatColumns, SixteenBitConversionsOfEverySet) {
    const float inf = std::numeric_limits<float>::infinity(), nan = std::numeric_limits<float>::quiet_NaN();
    // Sets 0 and 1 take 2.5 to 3 and round up from just below one half: 0.49999982 gives 0,
    // 0.49999985 gives 1. Sets 2 and 3 send ties to the even neighbour, 2.5 to 2 and 0.5 to 0. NaN
    // and values beyond the 32-bit integer range end at 65535 in the first pair and at 0 in the
    // second.
    const ConversionCase u16[] = {
        {2.5f, 3, 2, 3},           {0.4999999f, 1, 0, 1},    {0.5f, 1, 0, 1},
        {0.49999985f, 1, 0, 0},    {0.49999982f, 0, 0, 0},   {2.4999998f, 3, 2, 2},
        {1000.49994f, 1000, 1000, 1000}, {-0.6f, 0, 0, 0},  {70000.0f, 65535, 65535, 65535},
        {nan, 65535, 0, -1},       {inf, 65535, 0, -1},      {2147483648.0f, 65535, 0, -1},
        {-3.0e9f, 65535, 0, -1},
    };
    // Signed halves go away from zero in every set, -2.5 to -3. The sets part at -2.4999998, which
    // the spare set takes to -2 and the others to -3. Values outside the range saturate.
    const ConversionCase s16[] = {
        {0.5f, 1, 1, 1},     {-0.5f, -1, -1, -1},  {1.5f, 2, 2, 2},       {-1.5f, -2, -2, -2},
        {-2.5f, -3, -3, -3}, {-0.3f, 0, 0, 0},     {-2.4999998f, -3, -3, -2}, {-32768.7f, -32768, -32768, -32768},
        {40000.0f, 32767, 32767, 32767}, {0.0f, 0, 0, 0},
    };
    for (int set : imaging_test::RunnableSets()) {
        auto want = [set](const ConversionCase& c) { return set < 2 ? c.set0 : set < 4 ? c.set2 : c.spare; };
        for (const ConversionCase& c : u16) {
            // Skips inputs whose result is not pinned for the spare set.
            if (want(c) < 0) continue;
            // Three equal elements serve both calls: the contiguous column reads the first, the
            // 3-of-4 column one whole pixel.
            alignas(16) float top[4] = {c.v, c.v, c.v, 0}, bottom[4] = {c.v, c.v, c.v, 0};
            std::uint16_t out[5] = {7, 7, 7, 7, 7};
            kU16[set](out, 1, 0.0f, top, bottom);
            EXPECT_EQ(out[0], want(c)) << kSetNames[set] << " v=" << c.v;
            // A count of 1 means one element here, so the neighbour must keep its 7.
            EXPECT_EQ(out[1], 7);
            kU16Of4[set](out, 1, 0.0f, top, bottom);
            // The same count of 1 means one pixel for the 3-of-4 form: three elements are written,
            // while the pixel's fourth element and the one after it stay at 7.
            EXPECT_EQ(std::vector<int>(out, out + 5), (std::vector<int>{want(c), want(c), want(c), 7, 7}))
                << kSetNames[set];
        }
        // No skip in this loop, because negative expectations are real results here.
        for (const ConversionCase& c : s16) {
            alignas(16) float top[4] = {c.v, c.v, c.v, 0};
            std::int16_t out[5] = {7, 7, 7, 7, 7};
            kS16[set](out, 1, 0.0f, top, top);
            EXPECT_EQ(out[0], want(c)) << kSetNames[set] << " v=" << c.v;
            kS16Of4[set](out, 1, 0.0f, top, top);
            EXPECT_EQ(std::vector<int>(out, out + 5), (std::vector<int>{want(c), want(c), want(c), 7, 7}))
                << kSetNames[set];
        }
    }
}

// Rows of 3.0 and a row weight of 0.04: this block's U + (B - U) * w keeps 3.0,
// the first block's U * (1 - w) + B * w gives 2.9999998.
TEST(LinearFloatColumns, EqualRowsStayExactWhereTheFirstBlockDrifts) {
    alignas(16) float three[12];
    std::fill(three, three + 12, 3.0f);
    const float w = 0.04f;
    float out[12];
    // Equal rows make B - U zero, so the weight drops out and U comes back unchanged. Set 3's
    // contiguous column is left out of this list because it uses the other formula, checked
    // further down.
    for (auto column : {ResizeLinearFColumnF32_V0,
                        imaging_test::OrVariant0(1, ResizeLinearFColumnF32_V1, ResizeLinearFColumnF32_V0),
                        ResizeLinearFColumnF32_VX}) {
        column(out, 12, w, three, three);
        EXPECT_EQ(std::vector<float>(out, out + 12), std::vector<float>(12, 3.0f));
    }
    for (auto column : {ResizeLinearFColumn3Of4F32_V0,
                        imaging_test::OrVariant0(1, ResizeLinearFColumn3Of4F32_V1, ResizeLinearFColumn3Of4F32_V0),
                        imaging_test::OrVariant0(3, ResizeLinearFColumn3Of4F32_V3, ResizeLinearFColumn3Of4F32_V0),
                        ResizeLinearFColumn3Of4F32_VX}) {
        std::fill(out, out + 12, -1.0f);
        // Counts pixels, so 3 covers the same twelve floats as the 12 elements above.
        column(out, 3, w, three, three);
        // Elements 3, 7 and 11 are the unused fourth ones and must keep the -1 fill.
        for (int e = 0; e < 12; ++e) EXPECT_EQ(out[e], e % 4 == 3 ? -1.0f : 3.0f) << e;
    }
    // Shows that 0.04 is a weight at which the two formulas really differ; without this check the
    // exact results above could hold for either. The first block takes its weight by pointer, this
    // block by value.
    ResizeLinearColumnF32_V0(out, 4, &w, three, three);
    EXPECT_EQ(out[0], 2.9999998f);
    // Set 3's contiguous column takes the two-product form.
    if (imaging_test::RunsVariant(3)) {
        float v3[4];
        ResizeLinearFColumnF32_V3(v3, 4, w, three, three);
        // The expectation is computed with the same two products in float, not written as 3.0,
        // since this form may lose the last bit.
        EXPECT_EQ(v3[0], three[0] * (1.0f - w) + three[0] * w);
    }
    double d[3];
    alignas(16) const double dThree[4] = {3.0, 3.0, 3.0, 3.0};
    ResizeLinearFColumnF64_V0(d, 3, 0.04, dThree, dThree);
    EXPECT_EQ(d[2], 3.0);
}

// Slots 24-33 of every set over random tables: within rounding of the exact
// bilinear value, 8-bit slots equal to the first block's, 3-of-4 pixels keep
// their fourth element, and sets that round alike agree bit for bit.
TEST(LinearFloatPlanes, EverySetNearTheBilinearReference) {
    std::mt19937 rng(31);
    // Maps the plain set number from RunnableSets() to the enum that ResizeKernelSlot takes.
    const ResizeKernelSetIndex sets[] = {kKernelSetV0, kKernelSetV1, kKernelSetV2, kKernelSetV3, kKernelSetVX};
    // type: 0 U8, 1 U16, 2 F32, 3 S16, 4 F64
    const int elementSize[] = {1, 2, 4, 2, 8};
    for (int trial = 0; trial < 30; ++trial)
        for (int type = 0; type < 5; ++type)
            for (int layout = 0; layout < 4; ++layout) {  // 1Ch, 3Ch, 3 of 4, 4Ch
                // Layout 2 is the one case where stride and channels differ: three channels are
                // filtered in pixels of four elements.
                const int channels = layout == 0 ? 1 : layout == 3 ? 4 : 3, stride = layout == 2 ? 4 : channels;
                const int n = 1 + static_cast<int>(rng() % 40), m = 1 + static_cast<int>(rng() % 9);
                // At least two pixels each way, because every sample also needs a right and a
                // lower neighbour.
                const int srcW = 2 + static_cast<int>(rng() % 30), srcH = 2 + static_cast<int>(rng() % 12);
                const int es = elementSize[type], srcStep = srcW * stride;
                // Holds the same numbers as src in double, so the reference needs no knowledge of
                // the element type.
                std::vector<double> values(static_cast<std::size_t>(srcStep * srcH));
                std::vector<unsigned char> src(values.size() * es);
                for (std::size_t i = 0; i < values.size(); ++i) {
                    const int r = static_cast<int>(rng() % 65536);
                    switch (type) {
                        case 0: values[i] = r % 256; src[i] = static_cast<unsigned char>(r % 256); break;
                        case 1: values[i] = r; reinterpret_cast<std::uint16_t*>(src.data())[i] = static_cast<std::uint16_t>(r); break;
                        case 3: values[i] = r - 32768; reinterpret_cast<std::int16_t*>(src.data())[i] = static_cast<std::int16_t>(r - 32768); break;
                        // The value r has at most 16 significant bits, so r / 256 is exact in
                        // float and both copies are equal.
                        case 2: values[i] = r / 256.0; reinterpret_cast<float*>(src.data())[i] = static_cast<float>(r / 256.0); break;
                        default: values[i] = r / 256.0; reinterpret_cast<double*>(src.data())[i] = r / 256.0; break;
                    }
                }
                std::vector<std::int32_t> rows(m), cols(n);
                std::vector<std::uint16_t> rw16(m);
                std::vector<std::int16_t> cw16(2 * n);
                std::vector<float> rwf(m), cwf(n);
                std::vector<double> rwd(m), cwd(n), wy(m), wx(n);
                for (int i = 0, r = 0; i < m; ++i) {
                    // Rows ascend by 0 to 2, and the cap at srcH - 2 keeps row r + 1 inside the
                    // image.
                    r = std::min(r + static_cast<int>(rng() % 3), srcH - 2);
                    rows[i] = r * srcStep;
                    rw16[i] = static_cast<std::uint16_t>(rng() % 16385);
                    // The weight is a whole number of 1/16384 steps from 0 to 1 inclusive, which
                    // float and double hold exactly. The integer, float and double tables
                    // therefore describe the same weight.
                    wy[i] = rw16[i] / 16384.0, rwf[i] = static_cast<float>(wy[i]), rwd[i] = wy[i];
                }
                for (int k = 0; k < n; ++k) {
                    // Columns come in random order and stop at srcW - 2, so the right neighbour
                    // exists. Entries are element offsets, hence the factor of stride.
                    cols[k] = static_cast<std::int32_t>(rng() % static_cast<unsigned>(srcW - 1)) * (channels == 1 ? 1 : stride);
                    const int w = static_cast<int>(rng() % 16385);
                    // The 8-bit kernels take a pair per column, left weight then right, adding up
                    // to 16384. A w of 4096 is stored as 12288 and 4096 and stands for 0.25.
                    cw16[2 * k] = static_cast<std::int16_t>(16384 - w), cw16[2 * k + 1] = static_cast<std::int16_t>(w);
                    wx[k] = w / 16384.0, cwf[k] = static_cast<float>(wx[k]), cwd[k] = wx[k];
                }
                // Interleaved types 0-3 use slots 24-27 and their one-channel forms 28-31; double
                // has 32 for one channel and 33 for the rest. One-channel S16 is 24 + 3 + 4 = 31.
                const int slot = type == 4 ? (channels == 1 ? 32 : 33) : 24 + type + (channels == 1 ? 4 : 0);
                // Weight tables follow the element type: 16-bit integers for U8, double for F64,
                // float for the others. They share one pointer type because every kernel is called
                // through the same signature.
                const void* rowWeights = type == 0 ? static_cast<const void*>(rw16.data())
                                         : type == 4 ? static_cast<const void*>(rwd.data()) : rwf.data();
                const void* colWeights = type == 0 ? static_cast<const void*>(cw16.data())
                                         : type == 4 ? static_cast<const void*>(cwd.data()) : cwf.data();
                // Row buffers are sized at eight bytes per element, the largest type, plus four
                // spare pixels. The destination gets three padding elements per row.
                const int dstStep = n * stride + 3, rowBytes = (n + 4) * channels * 8;
                std::vector<std::vector<unsigned char>> outs(kKernelSetCount);
                for (int runnable : imaging_test::RunnableSets()) {
                    const ResizeKernelSetIndex set = sets[runnable];
                    const auto kernel = reinterpret_cast<LinearPlaneFn>(const_cast<void*>(ResizeKernelSlot(set, slot)));
                    ASSERT_NE(kernel, nullptr) << slot;
                    void* a = AllocBuffer8(rowBytes);
                    void* b = AllocBuffer8(rowBytes);
                    std::vector<unsigned char> dst(static_cast<std::size_t>(dstStep * m * es), 0x6B);
                    kernel(src.data(), dst.data(), srcStep, dstStep, n, m, rows.data(), cols.data(), rowWeights,
                           colWeights, a, b, stride, channels);
                    FreeBuffer(a), FreeBuffer(b);
                    outs[set] = dst;
                    if (type == 0) {  // the first block's 8-bit kernel on the same tables
                        // Both kernels get identical tables and the same 0x6B fill, so the
                        // comparison covers the padding and unused fourth elements as well as the
                        // pixels.
                        const auto first = reinterpret_cast<LinearPlaneFn>(
                            const_cast<void*>(ResizeKernelSlot(set, channels == 1 ? 20 : 16)));
                        std::vector<unsigned char> ref(dst.size(), 0x6B);
                        void* a2 = AllocBuffer8(rowBytes);
                        void* b2 = AllocBuffer8(rowBytes);
                        first(src.data(), ref.data(), srcStep, dstStep, n, m, rows.data(), cols.data(), rowWeights,
                              colWeights, a2, b2, stride, channels);
                        FreeBuffer(a2), FreeBuffer(b2);
                        ASSERT_EQ(dst, ref) << "set " << set;
                    }
                }
                const int used = channels == 1 ? 1 : 3;
                for (int i = 0; i < m; ++i)
                    for (int k = 0; k < n; ++k)
                        for (int c = 0; c < (layout == 3 ? 4 : used); ++c) {
                            // Row and column entries are both element offsets, so their sum
                            // addresses the pixel directly and c selects the channel.
                            const std::size_t at = static_cast<std::size_t>(rows[i] + cols[k] + c);
                            const std::size_t right = at + (channels == 1 ? 1 : stride);
                            // Blends along the row first and then between the rows, in double,
                            // with the same weight wx[k] for the upper and lower line.
                            const double top = values[at] + (values[right] - values[at]) * wx[k];
                            const double bottom = values[at + srcStep] + (values[right + srcStep] - values[at + srcStep]) * wx[k];
                            const double want = top + (bottom - top) * wy[i];
                            const std::size_t e = static_cast<std::size_t>(i * dstStep + k * stride + c);
                            for (int s : imaging_test::RunnableSets()) {
                                const unsigned char* o = outs[s].data();
                                double got;
                                switch (type) {
                                    case 0: got = o[e]; break;
                                    case 1: got = reinterpret_cast<const std::uint16_t*>(o)[e]; break;
                                    case 3: got = reinterpret_cast<const std::int16_t*>(o)[e]; break;
                                    case 2: got = reinterpret_cast<const float*>(o)[e]; break;
                                    default: got = reinterpret_cast<const double*>(o)[e]; break;
                                }
                                // Integer results may be rounded either way from an unrounded
                                // reference, so one unit is allowed. The float bound scales with
                                // the value: a result of 100 may be off by about 0.01.
                                const double tolerance = type == 2 ? 1e-4 * (1 + std::fabs(want)) : type == 4 ? 1e-9 : 1.0;
                                ASSERT_NEAR(got, want, tolerance) << "set " << kSetNames[s] << " type " << type;
                            }
                        }
                if (layout == 2) {
                    for (int s : imaging_test::RunnableSets())
                        for (int i = 0; i < m; ++i)
                            for (int k = 0; k < n; ++k)
                                for (int b = 0; b < es; ++b)
                                    ASSERT_EQ(outs[s][static_cast<std::size_t>((i * dstStep + 4 * k + 3) * es + b)], 0x6B);
                }
                // Sets 0 and 1 round alike; set 2 differs from set 0 only in 16-bit unsigned
                // columns (its float slots are set 0's), where set 3 rounds as it does.
                if (imaging_test::RunsVariant(1)) {
                    EXPECT_EQ(outs[1], outs[0]) << "type " << type;
                }
                if (type != 1 && imaging_test::RunsVariant(2)) {
                    // Unsigned 16-bit data is left out because the sets treat ties differently: a
                    // column value of 2.5 becomes 3 in set 0 and 2 in set 2.
                    EXPECT_EQ(outs[2], outs[0]);
                } else if (type == 1 && imaging_test::RunsVariant(3)) {
                    EXPECT_EQ(outs[3], outs[2]);
                }
            }
}

}  // namespace
