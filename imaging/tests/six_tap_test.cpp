// Lanczos weights and the six-tap row and column kernels of every variant:
// worked values, the summation orders that fix the last bit, conversions,
// and reads that stay within the tap pixels.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <random>
#include <vector>

#include "resize/kernel_tables.h"
#include "resize/taps/lanczos_weights.h"
#include "resize/taps/six_tap.h"
#include "test_buffers.h"
#include "runnable_variants.h"

using namespace qelcutdisp;
using imaging_test::GuardedBuffer;

namespace {

using WeightsFn = void (*)(const float*, unsigned, float*, const float*);
// Indexed by variant number. Naming a kernel here is harmless on an older processor; calling it is
// not, so the loops below stop at RunnableVariants().
const WeightsFn kWeights[] = {ResizeLanczosWeights_V0, ResizeLanczosWeights_V1, ResizeLanczosWeights_V2,
                              ResizeLanczosWeights_V3};

// Runs one variant over the fractions and returns six weights per fraction, in tap order. The 99
// fill makes a weight the kernel left unwritten stand out, since the buffer is static and would
// otherwise still hold the previous call's results. It has room for 64 fractions; the callers pass
// at most 37.
std::vector<float> Weights(int v, const std::vector<float>& fractions) {
    alignas(16) static float out[6 * 64];
    std::fill(out, out + 6 * 64, 99.0f);
    kWeights[v](fractions.data(), static_cast<unsigned>(fractions.size()), out, ResizeLanczosTable);
    return std::vector<float>(out, out + 6 * fractions.size());
}

// The reference the table-driven kernels are measured against, not yet normalised. At 0 the
// formula would divide 0 by 0, so the limit 1 is returned. At 0.5 it gives 3 * 1 * 0.5 / 2.4674 =
// 0.6079.
double Lanczos3(double x) {
    if (x == 0.0) return 1.0;
    if (std::fabs(x) >= 3.0) return 0.0;
    const double px = 3.14159265358979323846 * x;
    return 3 * std::sin(px) * std::sin(px / 3) / (px * px);
}

// Exact cases first, then worked values, then random fractions against variant 0 and the formula.
// Variant 0 is the base for the others, so its own error is bounded separately by the comparison
// with Lanczos3.
TEST(LanczosWeights, WorkedFractionsAndEveryVariantAlike) {
    for (int v = 0; v < imaging_test::RunnableVariants(); ++v) {
        // A fraction within 4e-8 of zero, on either side, must give exactly 1 at tap 2 and exactly
        // 0 elsewhere, so that an unshifted pixel is copied without any blur.
        const auto zero = Weights(v, {0.0f, 4e-8f, -4e-8f});
        for (int j = 0; j < 3; ++j)
            EXPECT_EQ(std::vector<float>(zero.begin() + 6 * j, zero.begin() + 6 * j + 6),
                      (std::vector<float>{0, 0, 1, 0, 0, 0}));
        // At 0.5 the tap distances are -2.5 to 2.5, so the weights are symmetric. The distances at
        // 0.75 are those at 0.25 negated and in reverse order, hence the reversed comparison with
        // quarter[5 - k].
        const auto w = Weights(v, {0.5f, 0.25f, 0.75f});
        const double half[6] = {0.024457, -0.135870, 0.611413, 0.611413, -0.135870, 0.024457};
        const double quarter[6] = {0.030112, -0.133275, 0.892771, 0.271011, -0.067997, 0.007378};
        for (int k = 0; k < 6; ++k) {
            EXPECT_NEAR(w[k], half[k], 1e-6);
            EXPECT_NEAR(w[6 + k], quarter[k], 1e-6);
            EXPECT_NEAR(w[12 + k], quarter[5 - k], 1e-6);
        }
        // -f - 2 rounds to -3: tap 0 reads entry 300 and the final 0 beside it.
        EXPECT_EQ(Weights(v, {0.99999988f})[0], 0.0f);
        // A count of 0 writes nothing.
        alignas(16) float untouched[6] = {7, 7, 7, 7, 7, 7};
        // The null fractions pointer also means that a kernel reading one fraction before testing
        // the count would crash here.
        kWeights[v](nullptr, 0, untouched, ResizeLanczosTable);
        EXPECT_EQ(untouched[0], 7.0f);
    }
    // The fixed seed repeats the same fractions in each run. Their number is odd, so the paired
    // path and the unpaired last position are both exercised.
    std::mt19937 rng(12);
    std::vector<float> fractions(37);
    for (float& f : fractions) f = static_cast<float>(rng() % 1000000) / 1000000.0f;
    const auto base = Weights(0, fractions);
    // Compared without a tolerance: a variant that adds in another order, and so differs in the
    // last bit, fails.
    for (int v = 1; v < imaging_test::RunnableVariants(); ++v) EXPECT_EQ(Weights(v, fractions), base);
    for (std::size_t j = 0; j < fractions.size(); ++j) {
        // Six samples of the window do not add up to exactly 1 (0.9943 at fraction 0.5), so the
        // reference is divided by its sum: 0.6079 / 0.9943 = 0.6114, the middle weight in half
        // above.
        double sum = 0.0;
        for (int k = 0; k < 6; ++k) sum += Lanczos3(k - 2 - fractions[j]);
        for (int k = 0; k < 6; ++k) EXPECT_NEAR(base[6 * j + k], Lanczos3(k - 2 - fractions[j]) / sum, 2e-4);  // table step 0.01, linear in between
    }
    // The unpaired last position agrees with the paired path but for the last bit.
    const auto alone = Weights(0, {fractions[0]});
    // The same fraction was the first of a pair in base and is the unpaired last one here.
    for (int k = 0; k < 6; ++k) EXPECT_NEAR(alone[k], base[k], 2e-7);
}

// Arguments are samples, centre index per position, six weights per position, output and count. An
// index counts elements, not pixels, and names tap 2.
template <class T>
using Row1 = void (*)(const T*, const std::int32_t*, const float*, float*, unsigned);
// The extra argument is the distance in elements from one pixel to the next: 3 when packed, 4 when
// a fourth element is to be skipped.
template <class T>
using Row3 = void (*)(const T*, unsigned, const std::int32_t*, const float*, float*, unsigned);

// Random samples in a row that ends at a guard page; centres placed so the
// last tap of the last position is the row's last pixel.
template <class T>
void CheckRows(const Row1<T> (&one)[4], const Row3<T> (&three)[4], const Row1<T> (&four)[4], double lo, double hi) {
    std::mt19937 rng(5);
    for (int count = 1; count <= 9; ++count)
        for (int layout : {1, 3, 33, 4}) {  // 33: three channels in 4-element pixels
            const int stride = layout == 33 ? 4 : layout, used = layout == 33 ? 3 : layout;
            const int pixels = count + 6;
            // For one position of three channels in 4-element pixels this is 6 * 4 + 3 = 27
            // elements. The last pixel has no fourth element, so a kernel that loads all four
            // there reads into the guard page.
            const int elements = (pixels - 1) * stride + used;  // nothing after the last used element
            GuardedBuffer row(elements * sizeof(T));
            T* src = reinterpret_cast<T*>(row.data());
            std::uniform_real_distribution<double> value(lo, hi);
            // Rounding down keeps the samples whole and from lo to hi - 1, so 0 and 256 give 0 to
            // 255 and the cast to T loses nothing.
            for (int e = 0; e < elements; ++e) src[e] = static_cast<T>(std::floor(value(rng)));
            std::vector<std::int32_t> index(count);
            for (int j = 0; j < count; ++j) index[j] = (j + 2 + (j == count - 1 ? 4 : 0) * 0) * stride;
            // With centre pixels - 4, tap 5 lands on pixel pixels - 1. For count 3 there are 9
            // pixels, the centre is 5 and the taps are 3 to 8.
            index[count - 1] = (pixels - 4) * stride;
            alignas(16) float weights[6 * 9];
            // Weights run from -0.500 to 1.499 and need not add up to 1, as the reference below
            // forms the same plain weighted sum.
            for (float& w : weights) w = static_cast<float>(static_cast<int>(rng() % 2000) - 500) / 1000.0f;
            std::vector<std::vector<float>> outs;
            for (int v = 0; v < imaging_test::RunnableVariants(); ++v) {
                // Room for nine positions of four channels, and one more element that must keep
                // its -7 at the largest size.
                alignas(16) float out[4 * 9 + 1];
                std::fill(out, out + 4 * 9 + 1, -7.0f);
                if (layout == 1) one[v](src, index.data(), weights, out, count);
                else if (layout == 4) four[v](src, index.data(), weights, out, count);
                else three[v](src, static_cast<unsigned>(stride), index.data(), weights, out, count);
                EXPECT_EQ(out[used * count], -7.0f) << "wrote past the count";
                outs.emplace_back(out, out + used * count);
            }
            // Integer samples allow no difference between variants, not even in the last bit.
            for (int v = 1; v < imaging_test::RunnableVariants(); ++v) EXPECT_EQ(outs[v], outs[0]) << "variant " << v;
            for (int j = 0; j < count; ++j)
                for (int c = 0; c < used; ++c) {
                    // Summed in double, so its own rounding is negligible beside the kernel's. Tap
                    // k lies k - 2 pixels from the centre, in the same channel.
                    double want = 0.0;
                    for (int k = 0; k < 6; ++k) want += double(src[index[j] + (k - 2) * stride + c]) * weights[6 * j + k];
                    // The tolerance grows with the result and with the sample range, because large
                    // products can cancel to a small sum and still leave their rounding behind.
                    // For 8-bit samples and a sum near 0 it is about 0.0026.
                    EXPECT_NEAR(outs[0][j * used + c], want, 1e-5 * (std::fabs(want) + std::fabs(hi)));
                }
        }
}

// Each call passes the full range of its sample type, with the upper bound exclusive, so the
// signed 16-bit rows also cover negative samples.
TEST(SixTapRows, MatchTheReferenceInEveryVariantWithinTheTapPixels) {
    const Row1<std::uint8_t> u8one[] = {ResizeTap6Row1ChU8_V0, ResizeTap6Row1ChU8_V1, ResizeTap6Row1ChU8_V2, ResizeTap6Row1ChU8_V3};
    const Row3<std::uint8_t> u8three[] = {ResizeTap6Row3ChU8_V0, ResizeTap6Row3ChU8_V1, ResizeTap6Row3ChU8_V2, ResizeTap6Row3ChU8_V3};
    const Row1<std::uint8_t> u8four[] = {ResizeTap6Row4ChU8_V0, ResizeTap6Row4ChU8_V1, ResizeTap6Row4ChU8_V2, ResizeTap6Row4ChU8_V3};
    CheckRows(u8one, u8three, u8four, 0, 256);
    const Row1<std::uint16_t> u16one[] = {ResizeTap6Row1ChU16_V0, ResizeTap6Row1ChU16_V1, ResizeTap6Row1ChU16_V2, ResizeTap6Row1ChU16_V3};
    const Row3<std::uint16_t> u16three[] = {ResizeTap6Row3ChU16_V0, ResizeTap6Row3ChU16_V1, ResizeTap6Row3ChU16_V2, ResizeTap6Row3ChU16_V3};
    const Row1<std::uint16_t> u16four[] = {ResizeTap6Row4ChU16_V0, ResizeTap6Row4ChU16_V1, ResizeTap6Row4ChU16_V2, ResizeTap6Row4ChU16_V3};
    CheckRows(u16one, u16three, u16four, 0, 65536);
    const Row1<std::int16_t> s16one[] = {ResizeTap6Row1ChS16_V0, ResizeTap6Row1ChS16_V1, ResizeTap6Row1ChS16_V2, ResizeTap6Row1ChS16_V3};
    const Row3<std::int16_t> s16three[] = {ResizeTap6Row3ChS16_V0, ResizeTap6Row3ChS16_V1, ResizeTap6Row3ChS16_V2, ResizeTap6Row3ChS16_V3};
    const Row1<std::int16_t> s16four[] = {ResizeTap6Row4ChS16_V0, ResizeTap6Row4ChS16_V1, ResizeTap6Row4ChS16_V2, ResizeTap6Row4ChS16_V3};
    CheckRows(s16one, s16three, s16four, -32768, 32768);
}

// Single channel: order A ((p0 + p4) + p2) + ... for the position whose weights
// start on a 16-byte boundary, order B ((p0 + p2) + p4) + ... for its partner,
// order A for an unpaired last position. Products 1, tiny, -1 tell them apart.
TEST(SixTapRows, SingleChannelSummationOrders) {
    // 2^-24 is half the gap between 1 and the next float, so 1 + tiny rounds back to 1. Order A
    // computes (1 - 1) + tiny = tiny; order B computes (1 + tiny) - 1 = 0.
    const float tiny = std::ldexp(1.0f, -24);
    const std::uint8_t ones[12] = {1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1};
    const std::int32_t index[4] = {2, 3, 4, 5};
    // Six floats are 24 bytes, so in table the positions start on and 8 bytes past a 16-byte
    // boundary by turns. Starting at shifted + 2 swaps the two, and the alignas is needed for
    // both.
    alignas(16) float table[6 * 5], shifted[6 * 5 + 2];
    const Row1<std::uint8_t> rows[] = {ResizeTap6Row1ChU8_V0, ResizeTap6Row1ChU8_V1, ResizeTap6Row1ChU8_V2, ResizeTap6Row1ChU8_V3};
    for (int j = 0; j < 5; ++j) {
        const float w[6] = {1.0f, 0.0f, tiny, 0.0f, -1.0f, 0.0f};
        std::memcpy(table + 6 * j, w, sizeof w);
        std::memcpy(shifted + 2 + 6 * j, w, sizeof w);
    }
    const float A = tiny, B = 0.0f;
    for (int v = 0; v < imaging_test::RunnableVariants(); ++v) {
        float out[4];
        rows[v](ones, index, table, out, 4);  // weights on a 16-byte boundary
        EXPECT_EQ(std::vector<float>(out, out + 4), (std::vector<float>{A, B, A, B}));
        // The positions start 8, 32 and 56 bytes past the boundary. The first two form a pair and
        // give B, A; the third starts off the boundary as well, but has no partner and so uses
        // order A.
        rows[v](ones, index, shifted + 2, out, 3);  // 8 bytes past it
        EXPECT_EQ(std::vector<float>(out, out + 3), (std::vector<float>{B, A, A}));
        // table + 6 is 24 bytes in, off the boundary, which shows that a lone position takes order
        // A wherever its weights start.
        rows[v](ones, index, table + 6, out, 1);  // alone: order A
        EXPECT_EQ(out[0], A);
    }
}

TEST(SixTapColumns, RoundHalfToEvenClampAndKeepTheFourthElement) {
    alignas(16) float rows[6][16] = {};
    // Weight 1 on row 2 alone makes each column sum equal to the value stored there, so only
    // rounding and clamping are tested.
    const float centre[6] = {0, 0, 1, 0, 0, 0};
    // Ties go to the even neighbour: 2.5 to 2, 3.5 to 4. Some values lie outside one type's range
    // but inside another's: 255.5 becomes 255 in 8 bits and 256 in 16, and 32767.5 becomes 32768
    // unsigned but 32767 signed.
    const float sums[8] = {2.5f, 3.5f, -0.5f, 255.5f, -3.7f, 70000.0f, -32768.6f, 32767.5f};
    for (int i = 0; i < 8; ++i) rows[2][i] = sums[i];
    using U8 = void (*)(std::uint8_t*, unsigned, const float*, const float*, const float*, const float*, const float*,
                        const float*, const float*);
    using U16 = void (*)(std::uint16_t*, unsigned, const float*, const float*, const float*, const float*,
                         const float*, const float*, const float*);
    using S16 = void (*)(std::int16_t*, unsigned, const float*, const float*, const float*, const float*,
                         const float*, const float*, const float*);
    const U8 u8[] = {ResizeTap6ColumnU8_V0, ResizeTap6ColumnU8_V1, ResizeTap6ColumnU8_V2, ResizeTap6ColumnU8_V3};
    const U16 u16[] = {ResizeTap6ColumnU16_V0, ResizeTap6ColumnU16_V1, ResizeTap6ColumnU16_V2, ResizeTap6ColumnU16_V3};
    const S16 s16[] = {ResizeTap6ColumnS16_V0, ResizeTap6ColumnS16_V1, ResizeTap6ColumnS16_V2, ResizeTap6ColumnS16_V3};
    const U8 u8of4[] = {ResizeTap6Column3Of4U8_V0, ResizeTap6Column3Of4U8_V1, ResizeTap6Column3Of4U8_V2,
                        ResizeTap6Column3Of4U8_V3};
    for (int v = 0; v < imaging_test::RunnableVariants(); ++v) {
        // The ninth byte lies past the count and must keep its 77.
        std::uint8_t b[9];
        std::fill(b, b + 9, 77);
        u8[v](b, 8, centre, rows[0], rows[1], rows[2], rows[3], rows[4], rows[5]);
        EXPECT_EQ(std::vector<int>(b, b + 9), (std::vector<int>{2, 4, 0, 255, 0, 255, 0, 255, 77}));
        std::uint16_t h[8];
        u16[v](h, 8, centre, rows[0], rows[1], rows[2], rows[3], rows[4], rows[5]);
        EXPECT_EQ(std::vector<int>(h, h + 8), (std::vector<int>{2, 4, 0, 256, 0, 65535, 0, 32768}));
        std::int16_t s[8];
        s16[v](s, 8, centre, rows[0], rows[1], rows[2], rows[3], rows[4], rows[5]);
        EXPECT_EQ(std::vector<int>(s, s + 8), (std::vector<int>{2, 4, 0, 256, -4, 32767, -32768, 32767}));
        // From no pixel at all to five, so that short remainders are covered too.
        for (unsigned pixels = 0; pixels <= 5; ++pixels) {
            std::uint8_t px[24];
            std::fill(px, px + 24, 200);
            u8of4[v](px, pixels, centre, rows[0], rows[1], rows[2], rows[3], rows[4], rows[5]);
            // The row can yield 0, 2, 4 or 255 but not 200, so a byte that differs from 200 was
            // written. Every fourth byte, and all bytes from 4 * pixels on, must be left as they
            // were.
            for (unsigned e = 0; e < 24; ++e)
                if (e % 4 == 3 || e >= 4 * pixels) EXPECT_EQ(px[e], 200) << e;
                else EXPECT_NE(px[e], 200) << e;
        }
    }
}

// The 8-bit column over whole blocks of sixteen and a remainder: every value
// rounds half to even and clamps wherever it falls.
TEST(SixTapColumns, EightBitRoundingIsTheSameInBlocksAndRemainder) {
    const float sums[8] = {2.5f, 3.5f, -0.5f, 255.5f, -3.7f, 70000.0f, -32768.6f, 254.5f};
    const int want[8] = {2, 4, 0, 255, 0, 255, 0, 254};
    // Two blocks of sixteen and a remainder of five, which meets the first five sums again: both
    // ties, the negative values and 255.5.
    const unsigned count = 37;
    std::vector<float> rows[6];
    // The rows with weight 0 hold 0.25 rather than 0, so a weight applied to the wrong row changes
    // the sum.
    for (auto& r : rows) r.assign(count, 0.25f);
    rows[2].assign(count, 0.5f);
    for (unsigned i = 0; i < count; ++i) rows[3][i] = sums[i % 8] - 0.5f;  // 0.5 + (s - 0.5): s, or near it
    const float weights[6] = {0, 0, 1, 1, 0, 0};
    using U8 = void (*)(std::uint8_t*, unsigned, const float*, const float*, const float*, const float*, const float*,
                        const float*, const float*);
    // Entries must stand in variant order, as RunnableOf judges each by its position.
    for (U8 column : imaging_test::RunnableOf<U8>({ResizeTap6ColumnU8_V0, ResizeTap6ColumnU8_V1, ResizeTap6ColumnU8_V2,
                                                   ResizeTap6ColumnU8_V3})) {
        std::vector<std::uint8_t> out(count + 1, 77);
        column(out.data(), count, weights, rows[0].data(), rows[1].data(), rows[2].data(), rows[3].data(),
               rows[4].data(), rows[5].data());
        for (unsigned i = 0; i < count; ++i) EXPECT_EQ(out[i], want[i % 8]) << i;
        EXPECT_EQ(out[count], 77);
    }
}

// Float members: variants 0 to 2 sum alike; variant 3 groups the single- and
// four-channel rows and the contiguous column as its 256-bit blocks add them.
TEST(SixTapFloat, VariantThreeGroupingsPinnedByTheLastBit) {
    // 1 + t rounds back to 1, so adding t twice, one after the other, leaves 1. Adding the two
    // first gives 2^-23, and 1 plus that is up. The result therefore tells which products were
    // added together before meeting the 1.
    const float t = std::ldexp(1.0f, -24), up = 1.0f + std::ldexp(1.0f, -23);
    std::vector<float> ones(64, 1.0f);
    const std::int32_t index1[5] = {2, 3, 4, 5, 6}, index4[2] = {8, 12};
    alignas(16) float w[6 * 5];
    // All samples are 1, so the products are the weights themselves. The two t sit on taps 1 and 3
    // for four channels, and on taps 2 and 3 for one channel and the column.
    const float rowPattern[6] = {1, t, 0, t, 0, 0}, oneChPattern[6] = {1, 0, t, t, 0, 0};
    const Row1<float> four[] = {ResizeTap6Row4ChF32_V0, ResizeTap6Row4ChF32_V1, ResizeTap6Row4ChF32_V2,
                                ResizeTap6Row4ChF32_V3};
    const Row1<float> one[] = {ResizeTap6Row1ChF32_V0, ResizeTap6Row1ChF32_V1, ResizeTap6Row1ChF32_V2,
                               ResizeTap6Row1ChF32_V3};
    using Column = void (*)(float*, unsigned, const float*, const float*, const float*, const float*, const float*,
                            const float*, const float*);
    const Column column[] = {ResizeTap6ColumnF32_V0, ResizeTap6ColumnF32_V1, ResizeTap6ColumnF32_V2,
                             ResizeTap6ColumnF32_V3};
    for (int v = 0; v < imaging_test::RunnableVariants(); ++v) {
        const float want = v == 3 ? up : 1.0f;
        for (int j = 0; j < 5; ++j) std::memcpy(w + 6 * j, rowPattern, sizeof rowPattern);
        float out[8];
        four[v](ones.data(), index4, w, out, 2);
        EXPECT_EQ(std::vector<float>(out, out + 8), std::vector<float>(8, want)) << v;
        for (int j = 0; j < 5; ++j) std::memcpy(w + 6 * j, oneChPattern, sizeof oneChPattern);
        one[v](ones.data(), index1, w, out, 5);  // a block of four, then a single column
        EXPECT_EQ(std::vector<float>(out, out + 5), (std::vector<float>{want, want, want, want, 1.0f})) << v;
        // A lone position fills no block of four, so variant 3 must give 1 here like the others.
        one[v](ones.data(), index1, w, out, 1);
        EXPECT_EQ(out[0], 1.0f) << v;
        const float* r = ones.data();
        float col[9];
        std::fill(col, col + 9, -7.0f);
        column[v](col, 8, oneChPattern, r, r, r, r, r, r);
        EXPECT_EQ(std::vector<float>(col, col + 9), (std::vector<float>{want, want, want, want, want, want, want,
                                                                        want, -7.0f})) << v;
    }
}

// Random float rows and columns at every count up to 40 and at misaligned
// tables: within rounding of the exact sum in every variant, variant 3's
// three-channel row and 3-of-4 column equal variant 0's bit for bit.
TEST(SixTapFloat, EveryVariantNearTheExactSumAndThreeChannelsAlike) {
    std::mt19937 rng(9);
    std::uniform_real_distribution<float> value(-2.0f, 2.0f);
    const Row1<float> one[] = {ResizeTap6Row1ChF32_V0, ResizeTap6Row1ChF32_V1, ResizeTap6Row1ChF32_V2,
                               ResizeTap6Row1ChF32_V3};
    const Row3<float> three[] = {ResizeTap6Row3ChF32_V0, ResizeTap6Row3ChF32_V1, ResizeTap6Row3ChF32_V2,
                                 ResizeTap6Row3ChF32_V3};
    using Column = void (*)(float*, unsigned, const float*, const float*, const float*, const float*, const float*,
                            const float*, const float*);
    const Column of4[] = {ResizeTap6Column3Of4F32_V0, ResizeTap6Column3Of4F32_V1, ResizeTap6Column3Of4F32_V2,
                          ResizeTap6Column3Of4F32_V3};
    for (unsigned count = 0; count <= 40; ++count) {
        const unsigned shift = count % 4;  // tables 0, 4, 8 or 12 bytes past a 16-byte boundary
        // The samples suffice for three channels at the largest centre, and the weights have room
        // for the shift of up to 3 floats. Each of the six rows takes 3 * 41 floats, three for
        // each of up to 40 pixels and three spare.
        std::vector<float> src(3 * (count + 6) + 4), weightStore(6 * count + 8), rows(6 * 3 * 41);
        for (float& x : src) x = value(rng);
        for (float& x : weightStore) x = value(rng);
        for (float& x : rows) x = value(rng);
        const float* weights = weightStore.data() + shift;
        std::vector<std::int32_t> index(count);
        for (unsigned j = 0; j < count; ++j) index[j] = static_cast<std::int32_t>(j + 2);
        for (int v = 0; v < imaging_test::RunnableVariants(); ++v) {
            std::vector<float> out(count + 1, -7.0f);
            one[v](src.data(), index.data(), weights, out.data(), count);
            EXPECT_EQ(out[count], -7.0f);
            for (unsigned j = 0; j < count; ++j) {
                double want = 0.0;
                for (int k = 0; k < 6; ++k) want += double(src[index[j] + k - 2]) * weights[6 * j + k];
                // Six products of at most 4 sum to at most 24, where neighbouring floats are about
                // 1.9e-6 apart, so the tolerance is about ten such steps.
                EXPECT_NEAR(out[j], want, 2e-5) << v << " " << count << " " << j;
            }
        }
        if (!imaging_test::RunsVariant(3)) continue;  // the rest compares variant 3 with variant 0
        std::vector<std::int32_t> index3(count);
        // Centres are the same pixels as in the single-channel case, but as element offsets in
        // packed three-channel pixels, hence the factor 3.
        for (unsigned j = 0; j < count; ++j) index3[j] = static_cast<std::int32_t>(3 * (j + 2));
        std::vector<float> base(3 * count + 1, -7.0f), got(3 * count + 1, -7.0f);
        three[0](src.data(), 3, index3.data(), weights, base.data(), count);
        three[3](src.data(), 3, index3.data(), weights, got.data(), count);
        EXPECT_EQ(got, base);
        const float* r[6];
        for (int k = 0; k < 6; ++k) r[k] = rows.data() + 3 * 41 * k;
        // Both start filled with 5, so comparing them whole also covers the fourth elements, which
        // the loop below then checks against 5 directly.
        std::vector<float> pxBase(4 * count, 5.0f), pxGot(4 * count, 5.0f);
        of4[0](pxBase.data(), count, weights, r[0], r[1], r[2], r[3], r[4], r[5]);
        of4[3](pxGot.data(), count, weights, r[0], r[1], r[2], r[3], r[4], r[5]);
        EXPECT_EQ(pxGot, pxBase);
        for (unsigned p = 0; p < count; ++p) EXPECT_EQ(pxGot[4 * p + 3], 5.0f);
    }
}

}  // namespace
