// Lanczos row passes of every set: the folded edge columns as exact formulas
// (bit for bit in every set), the interior against a double-precision sum and
// against set 0 where the sets agree, and the walk that stops after the right
// edge phases.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <random>
#include <type_traits>
#include <vector>

#include "core/aligned_buffer.h"
#include "resize/kernel_tables.h"
#include "resize/taps/lanczos_rows.h"
#include "tap_plane_source.h"
#include "runnable_variants.h"

using namespace qelcutdisp;

namespace {

// Floats on a 32-byte boundary, as the driver allocates rows and tables.
class AlignedFloats {
public:
    // The eight extra floats are 32 bytes, enough to move the start forward by the at most seven
    // floats that alignment can need. An address of 48 leaves 16 bytes to go, so data_ starts four
    // floats in. The outer modulo turns the 32 of an already aligned address into 0.
    explicit AlignedFloats(std::size_t count) : storage_(count + 8) {
        const auto at = reinterpret_cast<std::uintptr_t>(storage_.data());
        data_ = storage_.data() + ((32 - at % 32) % 32) / sizeof(float);
    }
    float* data() { return data_; }

private:
    std::vector<float> storage_;
    // Points into storage_, so the vector must keep its size and its allocation for as long as
    // this pointer is used.
    float* data_;
};

const char* const kSetNames[] = {"V0", "V1", "V2", "V3", "VX"};

// Every row pass with one signature: (src, stride, index, weights, out, count, left margin, width).
template <class T>
using Row = void (*)(const T*, int, const std::int32_t*, const float*, float*, int, int, int);
// Drops the stride, which the wrapped passes do not take because their index entries are already
// element offsets. The lambda captures nothing and so converts to the plain function pointer
// Row<T>, which also fixes the pixel type behind auto. The 4Ch passes go through this wrapper too.
#define QEL_ROW_1CH(NAME) [](const auto* s, int, const std::int32_t* i, const float* w, float* o, int n, int l, int a) { NAME(s, i, w, o, n, l, a); }
#define QEL_ROWS_OF(KIND, TAG)                                                                                \
    {QEL_ROW_1CH(ResizeLanczosRow##KIND##TAG##_V0), QEL_ROW_1CH(ResizeLanczosRow##KIND##TAG##_V1),            \
     QEL_ROW_1CH(ResizeLanczosRow##KIND##TAG##_V2), QEL_ROW_1CH(ResizeLanczosRow##KIND##TAG##_V3),            \
     QEL_ROW_1CH(ResizeLanczosRow##KIND##TAG##_VX)}
// These take the stride themselves, since three channels may sit in pixels of three or of four
// elements, so their addresses fit Row<T> without a wrapper.
#define QEL_ROWS_3CH(TAG)                                                                                     \
    {ResizeLanczosRow3Ch##TAG##_V0, ResizeLanczosRow3Ch##TAG##_V1, ResizeLanczosRow3Ch##TAG##_V2,              \
     ResizeLanczosRow3Ch##TAG##_V3, ResizeLanczosRow3Ch##TAG##_VX}

// The position in each array is the set number, in the order of kSetNames. The tests index with
// the number from RunnableSets(), so the macros above must list the passes in that same order.
template <class T>
struct Rows {
    Row<T> one[5], three[5], four[5];
};
const Rows<std::uint8_t> kU8{QEL_ROWS_OF(1Ch, U8), QEL_ROWS_3CH(U8), QEL_ROWS_OF(4Ch, U8)};
const Rows<std::uint16_t> kU16{QEL_ROWS_OF(1Ch, U16), QEL_ROWS_3CH(U16), QEL_ROWS_OF(4Ch, U16)};
const Rows<float> kF32{QEL_ROWS_OF(1Ch, F32), QEL_ROWS_3CH(F32), QEL_ROWS_OF(4Ch, F32)};

// The edge columns as the fold rules give them, in single precision.
template <class X>
float EdgeValue(X x, const float* w, int p, int lm, int W) {
    // The six taps of column p lie on p-2 .. p+3. Here -2, -1 and 0 all land on pixel 0, so their
    // weights are added before the one multiplication. The brackets are part of the expected
    // result: float addition is not associative, and the caller compares with ASSERT_EQ.
    if (lm == 0 && p == 0) return ((w[0] + w[1]) + w[2]) * x(0) + ((w[3] * x(1) + w[4] * x(2)) + w[5] * x(3));
    if (lm == 0 && p == 1)
        return (w[0] + w[1]) * x(0) + (((w[2] * x(1) + w[3] * x(2)) + w[4] * x(3)) + w[5] * x(4));
    // One pixel exists before the row, so taps -2 and -1 both fold onto x(-1) and not onto x(0).
    // Column 1 then needs no fold, as its first tap is that same pixel.
    if (lm == 1 && p == 0)
        return (w[0] + w[1]) * x(-1) + (((w[2] * x(0) + w[3] * x(1)) + w[4] * x(2)) + w[5] * x(3));
    // Taps reach from W-5 to W, one past the end, so w[5] joins w[4] on pixel W-1.
    if (p == W - 3) {
        const float a = w[0] * x(W - 5), b = w[1] * x(W - 4), c = w[2] * x(W - 3), d = w[3] * x(W - 2);
        // The order of the four remaining products depends on the left margin: without one, the
        // product of W-2 comes first. Both orders give the same sum on paper but can differ in the
        // last bit.
        return (w[4] + w[5]) * x(W - 1) + (lm == 0 ? ((d + a) + b) + c : ((a + b) + c) + d);
    }
    // Two taps, W and W+1, lie past the end, so three weights share pixel W-1.
    if (p == W - 2) {
        const float a = w[0] * x(W - 4), b = w[1] * x(W - 3), c = w[2] * x(W - 2);
        return ((w[3] + w[4]) + w[5]) * x(W - 1) + (lm == 0 ? (c + a) + b : (a + b) + c);
    }
    // What remains is p == W-1, where taps W, W+1 and W+2 fold back and four weights share the
    // last pixel. Callers must ask IsEdge first, because an interior column would fall through to
    // here as well.
    return (((w[2] + w[3]) + w[4]) + w[5]) * x(W - 1) + (w[0] * x(W - 3) + w[1] * x(W - 2));
}

// With a margin of two or more the left side has no folded column, since p-2 is then at least -2.
// The right side folds its last three columns for every margin: 5, 6 and 7 when W is 8.
bool IsEdge(int p, int lm, int W) { return (lm == 0 && p <= 1) || (lm == 1 && p == 0) || p >= W - 3; }

// A random row of lm + W pixels, the index entries 0 .. W-1 with repeats, and
// weights that sum to about one (some negative, as Lanczos lobes are).
template <class T>
struct RowCase {
    // The stride is the number of elements from one pixel to the next, and channels is how many of
    // them are filtered; n counts the output pixels.
    int lm, W, stride, channels, n;
    std::vector<T> pixels;
    // Element offsets from the first pixel after the margin, in ascending order, which the walk
    // through the edge phases relies on.
    std::vector<std::int32_t> index;
    AlignedFloats weights;
    RowCase(int lm_, int W_, int stride_, int channels_, std::mt19937& rng)
        : lm(lm_), W(W_), stride(stride_), channels(channels_), pixels(static_cast<std::size_t>(lm_ + W_) * stride_),
          weights(64 * 6) {
        // Dividing by 7 gives floats that mostly have no short binary form, so a different order
        // of additions shows up in the last bits. The integer types use their full range.
        for (T& v : pixels) v = static_cast<T>(std::is_same<T, float>::value ? (rng() % 20000) / 7.0 : rng() % (sizeof(T) == 1 ? 256 : 65536));
        // The two leftmost and three rightmost columns appear one to three times, the others zero
        // to two times. At W 23 that is at most 5 * 3 + 18 * 2 = 51 entries, within the 64 that
        // the weights have room for.
        for (int p = 0; p < W && index.size() < 60; ++p)
            for (unsigned r = rng() % 3 + (p >= W - 3 || p < 2 ? 1 : 0); r > 0; --r) index.push_back(p * stride);
        n = static_cast<int>(index.size());
        float* w = Weights();
        for (int j = 0; j < n; ++j) {
            float sum = 0;
            // The raw weights run from -0.2 to just under 1, about a sixth of them negative. The
            // value added to sum is the stored float, so the division below works on the same
            // numbers.
            for (int k = 0; k < 6; ++k) sum += w[6 * j + k] = static_cast<float>(rng() % 1200) / 1000.0f - 0.2f;
            for (int k = 0; k < 6; ++k) w[6 * j + k] /= sum;
        }
    }
    float* Weights() { return weights.data(); }
    // Skips the margin, so columns -lm .. -1 are valid to read from the returned pointer.
    const T* Row() const { return pixels.data() + static_cast<std::size_t>(lm) * stride; }
    float X(int column, int c) const { return static_cast<float>(Row()[column * stride + c]); }
};

// Runs each pass over random rows and judges every output element by its column: folded columns
// must equal EdgeValue exactly, interior ones must be near a double sum. A failed ASSERT returns
// from this function alone, so the test still goes on to the next pixel type.
template <class T>
void CheckRows(const Rows<T>& rows, const char* type) {
    std::mt19937 rng(31);
    // The pair {4, 3} filters three channels of four-element pixels, where the output is packed
    // while the input is not.
    const int layouts[][2] = {{1, 1}, {3, 3}, {4, 3}, {4, 4}};  // stride, channels
    // Margins 0 and 1 need left folds, 2 is just enough for the first column's taps, and 5 must
    // behave like 2.
    for (int lm : {0, 1, 2, 5})
        for (int W : {7, 8, 9, 12, 23})
            for (const auto& layout : layouts) {
                RowCase<T> rc(lm, W, layout[0], layout[1], rng);
                const int C = layout[1];
                // Sets that cannot run here keep an empty vector, which is why the comparisons
                // between sets further down are guarded.
                std::vector<std::vector<float>> out(5);
                for (int set : imaging_test::RunnableSets()) {
                    SCOPED_TRACE(testing::Message() << type << " set " << kSetNames[set] << " lm " << lm << " W " << W
                                                    << " stride " << layout[0] << " channels " << C);
                    AlignedFloats buffer((rc.n + 4) * 4);
                    float* o = buffer.data();
                    // Chosen by channels and not by stride, so both three-channel layouts reach
                    // the same pass.
                    const Row<T> pass = C == 1 ? rows.one[set] : C == 3 ? rows.three[set] : rows.four[set];
                    pass(rc.Row(), layout[0], rc.index.data(), rc.Weights(), o, rc.n, lm, W);
                    out[set].assign(o, o + rc.n * C);
                    for (int j = 0; j < rc.n; ++j) {
                        // Index entries are element offsets, so dividing by the stride gives back
                        // the column: entry 12 at stride 4 is column 3.
                        const int p = rc.index[j] / layout[0];
                        const float* w = rc.Weights() + 6 * j;
                        for (int c = 0; c < C; ++c) {
                            const float got = o[j * C + c];
                            auto x = [&](int column) { return rc.X(column, c); };
                            if (IsEdge(p, lm, W)) {
                                ASSERT_EQ(got, EdgeValue(x, w, p, lm, W)) << "edge column " << j << " p " << p;
                                continue;
                            }
                            double exact = 0;
                            // Tap k reads column p+k-2, so w[2] belongs to the pixel at p itself.
                            for (int k = 0; k < 6; ++k) exact += double{w[k]} * x(p + k - 2);
                            // The constant 65536 sets a floor of about 0.66 on the tolerance.
                            // Large products of opposite sign can cancel to a small sum while
                            // their rounding errors stay.
                            ASSERT_NEAR(got, exact, 1e-5 * (std::fabs(exact) + 65536)) << "column " << j;
                            // The spare set and set 3's float one-channel row sum in tap order.
                            if (set == 4 || (set == 3 && C == 1 && std::is_same<T, float>::value)) {
                                // Adds strictly from left to right in single precision. Grouping
                                // the products in pairs would be as accurate, yet would fail the
                                // exact comparison below.
                                float sum = w[0] * x(p - 2);
                                for (int k = 1; k < 6; ++k) sum = sum + w[k] * x(p + k - 2);
                                ASSERT_EQ(got, sum) << "column " << j;
                            }
                        }
                    }
                }
                // Sets 1 and 2 are set 0 bit for bit; set 3 too except its float
                // one- and four-channel interiors.
                if (imaging_test::RunsVariant(1)) {
                    EXPECT_EQ(out[1], out[0]);
                }
                if (imaging_test::RunsVariant(2)) {
                    EXPECT_EQ(out[2], out[0]);
                }
                if (imaging_test::RunsVariant(3) && (!std::is_same<T, float>::value || C == 3)) {
                    EXPECT_EQ(out[3], out[0]);
                }
            }
}

TEST(LanczosRows, EdgeFoldsExactAndInteriorNearTheSumInEverySet) {
    CheckRows(kU8, "U8");
    CheckRows(kU16, "U16");
    CheckRows(kF32, "F32");
}

// A constant row gives the constant times the sum of the weights at every
// column, edges included; the fourth element of a stride-4 pixel is ignored
// and the three-channel output is packed.
TEST(LanczosRows, ConstantRowAndIgnoredFourthElement) {
    const int W = 10;
    std::vector<std::uint8_t> row(static_cast<std::size_t>(W) * 4);
    // The fourth elements differ from pixel to pixel (111 at e = 3, 3 at e = 7), so a pass that
    // mixed them in would miss the constant result.
    for (std::size_t e = 0; e < row.size(); ++e) row[e] = e % 4 == 3 ? static_cast<std::uint8_t>(e * 37) : 100;
    std::vector<std::int32_t> index;
    for (int p = 0; p < W; ++p) index.push_back(p * 4);
    AlignedFloats weights(W * 6);
    float* w = weights.data();
    for (int i = 0; i < W * 6; ++i) w[i] = 1.0f / 8.0f;  // sum 0.75, exact in binary
    for (int set : imaging_test::RunnableSets()) {
        AlignedFloats buffer((W + 4) * 4);
        float* o = buffer.data();
        std::fill(o, o + (W + 4) * 4, -1.0f);
        // With margin 0 and width W, columns 0, 1, 7, 8 and 9 go through the folds and the rest
        // through the interior.
        kU8.three[set](row.data(), 4, index.data(), w, o, W, 0, W);
        // Every product is 12.5 and every partial sum a small multiple of it, all exact in float.
        // The result is therefore 75 in any order of additions, and one exact check serves every
        // set.
        for (int i = 0; i < 3 * W; ++i) EXPECT_EQ(o[i], 75.0f) << kSetNames[set] << " element " << i;
        // Ten packed pixels fill elements 0 .. 29. Element 30 must keep its fill value;
        // four-element output pixels would have overwritten it.
        EXPECT_EQ(o[3 * W], -1.0f) << kSetNames[set];
    }
}

// With left margin 2 the first columns read the two pixels before the row; the
// walk stops at an entry that fits no phase after the right edge and leaves
// the remaining columns unwritten.
TEST(LanczosRows, LeftMarginTwoReadsBeforeTheRowAndTheWalkStopsAfterTheRightEdge) {
    const int W = 8;
    float pixels[2 + W];
    // Powers of two make every pixel distinct, so an output value tells which pixel was read.
    for (int i = 0; i < 2 + W; ++i) pixels[i] = static_cast<float>(1 << i);
    const float* row = pixels + 2;
    // After the last column the index goes back to 3, an interior column that none of the right
    // edge phases accepts.
    const std::int32_t index[] = {0, W - 1, 3};
    AlignedFloats weights(3 * 6);
    float* w = weights.data();
    for (int i = 0; i < 18; ++i) w[i] = (i % 6 == 0) ? 1.0f : 0.0f;  // tap 0 alone
    for (int set : imaging_test::RunnableSets()) {
        // No pixel is negative, so a -1 left in place means that the element was not written.
        float o[3] = {-1, -1, -1};
        kF32.one[set](row, 1, index, w, o, 3, 2, W);
        EXPECT_EQ(o[0], 1.0f) << kSetNames[set];           // pixel -2
        // Column 7 has tap 0 on column 5, which is pixels[7] or 128, because the array starts two
        // pixels before the row.
        EXPECT_EQ(o[1], pixels[2 + W - 3]) << kSetNames[set];  // tap 0 of the last column
        EXPECT_EQ(o[2], -1.0f) << kSetNames[set];
    }
}

// Slots 64-69 of every set against a double-precision six-tap sum over rows
// and pixels clamped into the image: regions at every edge distance, top-down,
// bottom-up and zero steps, both refill paths, 3, 3-of-4 and 4 channels and
// planes. Sets 1 and 2 equal set 0 bit for bit, set 3 too for integer data.
TEST(LanczosPlanes, EverySlotOfEverySetMatchesTheClampedSixTapSum) {
    std::mt19937 rng(64);
    for (int trial = 0; trial < 24; ++trial)
        for (int slot = 0; slot < 6; ++slot)
            for (int layout = 0; layout < (slot < 3 ? 3 : 2); ++layout) {
                // Slots 0-2 are the interleaved kernels and 3-5 the plane kernels, both in the
                // type order U8, U16, F32; the table numbers are these plus 64.
                const int type = slot % 3, es = type == 0 ? 1 : type == 1 ? 2 : 4;  // U8, U16, F32
                const bool interleaved = slot < 3;
                // Interleaved layouts are 3 channels at stride 3, 3 channels at stride 4, and 4
                // channels at stride 4. For planes both layout rounds mean the same shape with new
                // random data.
                const int channels = !interleaved ? 1 : layout == 2 ? 4 : 3;
                const int stride = !interleaved ? 1 : layout == 0 ? 3 : 4;
                const bool oneRow = trial % 2 == 1;
                // These are the pixels that may be read left of and above the region. Values 0 and
                // 1 force folds there, 2 and 3 do not.
                const int roiX = static_cast<int>(rng() % 4), roiY = static_cast<int>(rng() % 4);
                const int availW = 8 + static_cast<int>(rng() % 16), availH = 1 + static_cast<int>(rng() % 12);
                const int n = 1 + static_cast<int>(rng() % 30), m = 1 + static_cast<int>(rng() % 14);
                // Together with the parity of trial, six trials in a row cover every pairing of
                // mode and refill path, so 24 trials cover each four times.
                const int mode = (trial / 2) % 3;  // 0 top-down, 1 bottom-up, 2 zero step
                const int pitch = (roiX + availW) * stride;
                const imaging_test::TapPlaneSource source(type, pitch, roiY + availH, mode, rng);
                const int srcStep = source.srcStep;
                std::vector<std::int32_t> rows(m), ys(m), cols(n);
                for (int i = 0, y = static_cast<int>(rng() % 2); i < m; ++i) {
                    const int move = static_cast<int>(rng() % 6);
                    // On the one-row path the source row advances by at most one. On the other it
                    // may stay, move by 1 to 3, or jump by 7, which leaves no row of the previous
                    // six-row window in use. Clamping to availH-1 repeats the last row.
                    y = std::min(availH - 1, y + (oneRow ? move % 2 : move < 2 ? 0 : move == 5 ? 7 : move - 1));
                    ys[i] = mode == 2 ? 0 : y;
                    rows[i] = ys[i] * srcStep;
                }
                for (int k = 0, x = 0; k < n; ++k) {
                    // Columns ascend by 0 to 2 and then stick at the last one, so repeated columns
                    // at the right edge are covered too.
                    x = std::min(availW - 1, x + static_cast<int>(rng() % 3));
                    cols[k] = x * stride;
                }
                float* rowW = static_cast<float*>(AllocBuffer32(6 * m + 8));
                float* colW = static_cast<float*>(AllocBuffer32(6 * n + 8));
                for (float* w : {rowW, colW})
                    for (int t = 0; t < (w == rowW ? m : n); ++t) {
                        float sum = 0;
                        for (int k = 0; k < 6; ++k) sum += w[6 * t + k] = static_cast<float>(rng() % 1200) / 1000.0f - 0.2f;
                        for (int k = 0; k < 6; ++k) w[6 * t + k] /= sum;
                    }
                // Three elements of padding end each destination row. Whole buffers are compared
                // between sets later, so a difference in the padding would show as well.
                const int dstStep = n * stride + 3;
                // Steps and offsets count elements, and the product with es turns them into bytes.
                // With roiY 2 and a srcStep of -30, for example, the region starts 60 elements
                // below the base before roiX is added.
                const unsigned char* roi = source.Base() + (std::ptrdiff_t{roiY} * srcStep + roiX * stride) * es;
                std::vector<std::vector<unsigned char>> outs(kKernelSetCount);
                for (int set : imaging_test::RunnableSets()) {
                    void* b[6];
                    // One row buffer for each of the six taps, with room for n pixels of up to
                    // four channels plus four spare pixels.
                    for (void*& p : b) p = AllocBuffer32((n + 4) * 4);
                    std::vector<unsigned char> dst(static_cast<std::size_t>(dstStep) * m * es, 0x6B);
                    ResizeKernelTables[set].lanczos[slot](roi, dst.data(), srcStep, dstStep, n, m, rows.data(),
                                                          cols.data(), rowW, colW, b[0], b[1], b[2], b[3], b[4], b[5],
                                                          roiX, roiY, availW, availH, oneRow ? 1 : 0,
                                                          interleaved ? stride : 0, interleaved ? channels : 0);
                    for (void* p : b) FreeBuffer(p);
                    outs[set] = dst;
                }
                // Negative weights can push the sum past the ends of the integer range, so the
                // reference is clamped there. The float limits are wide enough to leave the result
                // alone.
                const double hi = type == 0 ? 255 : type == 1 ? 65535 : 1e300, lo = type == 2 ? -1e300 : 0;
                for (int i = 0; i < m; ++i)
                    for (int k = 0; k < n; ++k)
                        for (int c = 0; c < (interleaved && layout == 1 ? 4 : channels); ++c) {
                            const std::size_t e = static_cast<std::size_t>(i) * dstStep + static_cast<std::size_t>(k) * stride + c;
                            // The loop runs to four channels for this layout just to reach the
                            // unused element, which must still hold the 0x6B fill.
                            if (c == 3 && layout == 1) {
                                for (int set : imaging_test::RunnableSets())
                                    ASSERT_TRUE(imaging_test::Untouched(outs[set], es, e, 0x6B));
                                continue;
                            }
                            double want = 0, magnitude = 0;
                            for (int r = 0; r < 6; ++r) {
                                // Clamps relative to the region, then shifts to a row of the whole
                                // image. With roiY 1 and ys 0, tap 0 asks for row -2, is held at
                                // -1, and reads image row 0.
                                const int y = std::min(std::max(ys[i] + r - 2, -roiY), availH - 1) + roiY;
                                double row = 0;
                                for (int t = 0; t < 6; ++t) {
                                    const int x = std::min(std::max(cols[k] / stride + t - 2, -roiX), availW - 1) + roiX;
                                    // With a zero step every row offset leads to the same line of
                                    // memory, so the reference reads row 0 whatever y is.
                                    const double v = source.Sample(mode == 2 ? 0 : y, std::ptrdiff_t{x} * stride + c);
                                    row += double{colW[6 * k + t]} * v;
                                    magnitude += std::fabs(v);
                                }
                                want += double{rowW[6 * i + r]} * row;
                            }
                            want = std::min(hi, std::max(lo, want));
                            // The integer reference is not rounded, so a whole unit covers either
                            // rounding direction. The float bound grows with the 36 samples read:
                            // at 100 each it is 0.036 + 0.0001.
                            const double tolerance = type == 2 ? 1e-5 * magnitude + 1e-4 : 1.0;
                            for (int set : imaging_test::RunnableSets()) {
                                const double got = imaging_test::ElementAt(outs[set], type, e);
                                ASSERT_NEAR(got, want, tolerance) << kSetNames[set] << " slot " << 64 + slot << " layout "
                                                                  << layout << " trial " << trial;
                            }
                        }
                // Float data stops before set 3, whose interior sums may differ in the last bits.
                // The upper bound is at most 4, so the spare set is held to the tolerance alone.
                for (int set = 1; set < std::min(type == 2 ? 3 : 4, imaging_test::RunnableVariants()); ++set)
                    EXPECT_EQ(outs[set], outs[0]) << kSetNames[set] << " slot " << 64 + slot;
                FreeBuffer(rowW);
                FreeBuffer(colW);
            }
}

// A constant image stays exactly constant, edges included, on both paths;
// an empty destination touches neither the buffers nor the destination.
TEST(LanczosPlanes, ConstantImageStaysAndEmptyDestinationFiltersNothing) {
    const int W = 9, H = 5, n = 7, m = 6;
    std::vector<std::uint8_t> src(W * H, 77);
    // Row offsets move by at most one source row at a time, so the same table is valid input for
    // both refill paths.
    std::vector<std::int32_t> rows = {0, 0, 1 * W, 2 * W, 3 * W, 4 * W}, cols = {0, 1, 2, 4, 6, 7, 8};
    std::vector<float> rowW(6 * m), colW(6 * n);
    // Five weights of 0.125 and one of 0.375 add up to exactly 1. Products with 77 are multiples
    // of 1/8, so no rounding occurs in any order and the comparison can be exact.
    for (std::size_t k = 0; k < rowW.size(); ++k) rowW[k] = (k % 6 == 2) ? 0.375f : 0.125f;
    for (std::size_t k = 0; k < colW.size(); ++k) colW[k] = (k % 6 == 3) ? 0.375f : 0.125f;
    for (int set : imaging_test::RunnableSets())
        for (int mode = 0; mode < 2; ++mode) {
            void* b[6];
            for (void*& p : b) p = AllocBuffer32((n + 4));
            std::vector<std::uint8_t> dst(n * m, 0);
            ResizeKernelTables[set].lanczos[3](src.data(), dst.data(), W, n, n, m, rows.data(), cols.data(),
                                               rowW.data(), colW.data(), b[0], b[1], b[2], b[3], b[4], b[5], 0, 0, W,
                                               H, mode, 0, 0);
            EXPECT_EQ(std::count(dst.begin(), dst.end(), 77), n * m) << kSetNames[set] << " mode " << mode;
            // Refills the row buffers with a value that filtering this image cannot produce, so
            // that the call with zero rows shows any write to them.
            for (void* p : b) std::fill_n(static_cast<float*>(p), n + 4, -3.0f);
            ResizeKernelTables[set].lanczos[3](src.data(), dst.data(), W, n, n, 0, rows.data(), cols.data(),
                                               rowW.data(), colW.data(), b[0], b[1], b[2], b[3], b[4], b[5], 0, 0, W,
                                               H, mode, 0, 0);
            for (void* p : b) {
                EXPECT_EQ(std::count(static_cast<float*>(p), static_cast<float*>(p) + n + 4, -3.0f), n + 4)
                    << kSetNames[set];
                FreeBuffer(p);
            }
        }
}

}  // namespace

namespace {

// With the Lanczos block every slot but the empty ones holds a kernel.
TEST(ResizeKernelTablesFilled, OnlyTheEmptySlotsAreNull) {
    for (int set : imaging_test::RunnableSets())
        for (int slot = 0; slot < kResizeKernelSlots; ++slot) {
            const bool empty = slot == 15 || slot == 34 || slot == 35 || slot == 46 || slot == 47 || slot >= 70;
            // Compares two booleans, so the test fails both for a missing kernel and for one
            // placed in a slot listed as empty. The list above has to change together with the
            // table.
            EXPECT_EQ(ResizeKernelSlot(static_cast<ResizeKernelSetIndex>(set), slot) == nullptr, empty)
                << kSetNames[set] << " slot " << slot;
        }
}

}  // namespace
