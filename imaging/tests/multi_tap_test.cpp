// Four- and six-tap resizing: the passes' rounding and summation orders that
// tell the sets apart, and the plane kernels of slots 36-45 and 48-57 of every
// set against a double-precision separable reference over the same tables.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <random>
#include <vector>

#include "core/aligned_buffer.h"
#include "resize/kernel_tables.h"
#include "resize/taps/four_tap.h"
#include "resize/taps/six_tap.h"
#include "tap_plane_source.h"
#include "runnable_variants.h"
#include "test_buffers.h"

using namespace qelcutdisp;

namespace {

// Runs the four- and six-tap resize kernels at two levels. Single column and row passes get
// hand-picked samples and weights, so one exact result shows how a set rounds or in which order it
// adds. Whole planes then go through ResizeKernelTables with random geometry, and each set's
// output is kept until it can be held against a double-precision sum and against set 0. The set
// number indexes these names, the per-set function arrays, the kernel tables and the stored
// outputs alike, so all of them must keep the order V0, V1, V2, V3, spare.
const char* const kSetNames[] = {"V0", "V1", "V2", "V3", "VX"};

using U8Column = void (*)(std::uint8_t*, int, const float*, const float*, const float*, const float*, const float*);
using U16Column = void (*)(std::uint16_t*, int, const float*, const float*, const float*, const float*, const float*);
using S16Column = void (*)(std::int16_t*, int, const float*, const float*, const float*, const float*, const float*);

// Column results v (weights 0, 1, 0, 0 pick row 1) and what each set writes.
struct RoundingCase {
    float v;
    int set0, set2, spare;  // sets 0 and 1; sets 2 and 3; the spare set
};

// Feeds v through weight 1 on the second row, so no arithmetic blurs the value and out shows the
// final conversion alone. Both arrays are indexed by set number, and a set without a column
// function of its own needs the one it shares in its place.
template <class T, class Column>
void ExpectColumnRounding(const Column (&contiguous)[5], const Column (&threeOf4)[5],
                          std::initializer_list<RoundingCase> cases) {
    alignas(16) const float w[4] = {0.0f, 1.0f, 0.0f, 0.0f};
    for (const RoundingCase& c : cases)
        for (int set : imaging_test::RunnableSets()) {
            // Three expectations cover five sets: 0 and 1 share one, 2 and 3 share one, and 4 has
            // its own.
            const int want = set < 2 ? c.set0 : set < 4 ? c.set2 : c.spare;
            alignas(16) float row[4] = {c.v, c.v, c.v, c.v}, zero[4] = {};
            // The 7s mark elements that must not be written. A case that expects 7 would hide a
            // missing write, so keep that value out of the case lists.
            T out[6] = {7, 7, 7, 7, 7, 7};
            contiguous[set](out, 1, w, zero, row, zero, zero);
            EXPECT_EQ(out[0], want) << kSetNames[set] << " v=" << c.v;
            EXPECT_EQ(out[1], 7);
            // A count of 1 now means one pixel of four elements: three take the result, while the
            // fourth and the element after it must still be 7.
            threeOf4[set](out, 1, w, zero, row, zero, zero);
            EXPECT_EQ(std::vector<int>(out, out + 5), (std::vector<int>{want, want, want, 7, 7})) << kSetNames[set];
        }
}

TEST(FourTapColumns, RoundingAndSaturationOfEverySet) {
    const float nan = std::nanf("");
    // Set 2 has V0's function in its place, so the array still has five entries and the set number
    // stays a valid index.
    const U8Column u8[] = {ResizeTap4ColumnU8_V0, ResizeTap4ColumnU8_V1, ResizeTap4ColumnU8_V0,
                           ResizeTap4ColumnU8_V3, ResizeTap4ColumnU8_VX};
    const U8Column u8Of4[] = {ResizeTap4Column3Of4U8_V0, ResizeTap4Column3Of4U8_V1, ResizeTap4Column3Of4U8_V0,
                              ResizeTap4Column3Of4U8_V3, ResizeTap4Column3Of4U8_VX};
    // Ties part the spare set from the rest: 2.5 goes to the even 2 in sets 0-3 but up to 3 in the
    // spare set. 0.49999997f is the largest float below 0.5; adding 0.5f to it rounds to 1.0f,
    // which is the 1 expected of the spare set.
    ExpectColumnRounding<std::uint8_t>(u8, u8Of4,
                                       {{2.5f, 2, 2, 3}, {3.5f, 4, 4, 4}, {0.49999997f, 0, 0, 1},
                                        {-3.2f, 0, 0, 0}, {300.0f, 255, 255, 255}});
    const U16Column u16[] = {ResizeTap4ColumnU16_V0, ResizeTap4ColumnU16_V1, ResizeTap4ColumnU16_V2,
                             ResizeTap4ColumnU16_V3, ResizeTap4ColumnU16_VX};
    const U16Column u16Of4[] = {ResizeTap4Column3Of4U16_V0, ResizeTap4Column3Of4U16_V1,
                                ResizeTap4Column3Of4U16_V2, ResizeTap4Column3Of4U16_V3,
                                ResizeTap4Column3Of4U16_VX};
    // 3.0e9 and -3.0e9 lie outside the signed 32-bit range and, like NaN, do not follow the
    // ordinary clamp. Sets 0 and 1 give 65535 for all three, even the negative one, and the other
    // sets give 0, while -5.0 still clamps to 0 everywhere.
    ExpectColumnRounding<std::uint16_t>(u16, u16Of4,
                                        {{2.5f, 2, 2, 3}, {3.5f, 4, 4, 4}, {70000.0f, 65535, 65535, 65535},
                                         {-5.0f, 0, 0, 0}, {3.0e9f, 65535, 0, 0}, {-3.0e9f, 65535, 0, 0},
                                         {nan, 65535, 0, 0}});
    const S16Column s16[] = {ResizeTap4ColumnS16_V0, ResizeTap4ColumnS16_V1, ResizeTap4ColumnS16_V0,
                             ResizeTap4ColumnS16_V3, ResizeTap4ColumnS16_VX};
    const S16Column s16Of4[] = {ResizeTap4Column3Of4S16_V0, ResizeTap4Column3Of4S16_V1,
                                ResizeTap4Column3Of4S16_V0, ResizeTap4Column3Of4S16_V3,
                                ResizeTap4Column3Of4S16_VX};
    // Negative ties show the spare set rounding away from zero, -0.5 to -1 and -2.5 to -3, where
    // the others go to the even neighbour.
    ExpectColumnRounding<std::int16_t>(s16, s16Of4,
                                       {{-0.5f, 0, 0, -1}, {-2.5f, -2, -2, -3}, {-0.4f, 0, 0, 0},
                                        {-40000.0f, -32768, -32768, -32768}, {40000.0f, 32767, 32767, 32767}});
}

// Samples of 1.0 and weights whose products round apart in the orders of the sets.
TEST(MultiTapRows, SummationOrdersPinnedPerSet) {
    // Doubles in [0.5, 1) are 2^-53 apart and those in [1, 2) are 2^-52 apart. Adding e54 to 0.5
    // or e53 to 1.0 is therefore an exact tie, which rounds back to the even value and loses the
    // small term.
    const double e53 = std::ldexp(1.0, -53), e54 = std::ldexp(1.0, -54);
    alignas(16) double ones[24];
    std::fill(ones, ones + 24, 1.0);
    // An index names the sample under the second of four taps, so 1 makes the taps read samples 0
    // to 3.
    const std::int32_t index[3] = {1, 1, 1};
    {  // one-channel 64-bit four-tap row: sets 1-3 pair the columns of a pair
        double w[12];
        // Even/odd order gives (0.5 + 0.25) + (e54 + e54) = 0.75 + e53 exactly. Neighbour pairs
        // give (0.5 + e54) + (0.25 + e54), where the first e54 is lost at once and the second in
        // the final tie, leaving 0.75.
        for (int j = 0; j < 3; ++j) w[4 * j] = 0.5, w[4 * j + 1] = e54, w[4 * j + 2] = 0.25, w[4 * j + 3] = e54;
        using Row = void (*)(const double*, int, const std::int32_t*, const double*, double*);
        // Three columns make one pair and one left over, so a single call shows both the paired
        // path and the path for the last column.
        const Row rows[] = {ResizeTap4Row1ChF64_V0, ResizeTap4Row1ChF64_V1, ResizeTap4Row1ChF64_V2,
                            ResizeTap4Row1ChF64_V3, ResizeTap4Row1ChF64_VX};
        for (int set : imaging_test::RunnableSets()) {
            double out[3];
            rows[set](ones, 3, index, w, out);
            const double paired = set == 0 ? 0.75 + e53 : 0.75;
            EXPECT_EQ(out[0], paired) << kSetNames[set];
            EXPECT_EQ(out[1], paired) << kSetNames[set];
            // An odd last column is even/odd but in the spare set's tap order.
            EXPECT_EQ(out[2], set == 4 ? 0.75 : 0.75 + e53) << kSetNames[set];
        }
    }
    {  // four-channel float four-tap row: set 3 adds even and odd taps
        const float f24 = std::ldexp(1.0f, -24);
        // The result 1 + 2 * f24 appears only if the two small taps meet before either meets the
        // 1. Even plus odd gives (1 + f24) + (f24 + 0), two ties that both fall back to 1.
        alignas(16) const float w[4] = {1.0f, f24, f24, 0.0f};
        alignas(16) float src[16];
        std::fill(src, src + 16, 1.0f);
        // Indices count elements, not pixels: 4 is pixel 1 of a four-channel row, and its taps
        // cover pixels 0 to 3, all 16 floats of src.
        const std::int32_t at[1] = {4};
        float v0[4], v3[4];
        ResizeTap4Row4ChF32_V0(src, 1, at, w, v0);
        EXPECT_EQ(v0[0], 1.0f + 2 * f24);
        if (imaging_test::RunsVariant(3)) {
            ResizeTap4Row4ChF32_V3(src, 1, at, w, v3);
            EXPECT_EQ(v3[3], 1.0f);
        }
    }
    {  // single-precision one-channel rows: groups of four in pairs, the rest even/odd
        const float f24 = std::ldexp(1.0f, -24);
        std::vector<float> w;
        // Neighbour pairs give (1 + f24) + (0 + f24) = 1, while even/odd gives (1 + 0) + (f24 +
        // f24) = 1 + 2 * f24.
        for (int j = 0; j < 10; ++j) w.insert(w.end(), {1.0f, f24, 0.0f, f24});
        const std::uint8_t src[4] = {1, 1, 1, 1};
        const std::int32_t idx[10] = {1, 1, 1, 1, 1, 1, 1, 1, 1, 1};
        using Row = void (*)(const std::uint8_t*, int, const std::int32_t*, const float*, float*);
        for (Row row : imaging_test::RunnableOf<Row>({ResizeTap4Row1ChU8_V0, ResizeTap4Row1ChU8_V1, ResizeTap4Row1ChU8_V2,
                                                      ResizeTap4Row1ChU8_V3})) {
            float out[10];
            row(src, 10, idx, w.data(), out);
            // Ten columns are two groups of four plus two left over, so columns 8 and 9 show the
            // other order. A column count that is a multiple of four would leave that path
            // untested.
            for (int j = 0; j < 10; ++j) EXPECT_EQ(out[j], j < 8 ? 1.0f : 1.0f + 2 * f24) << j;
        }
    }
    {  // 64-bit six-tap rows: set 3 groups in pairs, the others in tap or even/odd order
        // Weights 1, 0, e53, e53, 0, 0 keep the small terms only when taps 2 and 3 are added
        // first: (1 + 0) + (e53 + e53) = 1 + 2^-52. In tap order each e53 ties against 1 and is
        // lost, and in even/odd order one is lost on the even side and the other in the final sum.
        double w[12];
        for (int j = 0; j < 2; ++j)
            w[6 * j] = 1, w[6 * j + 1] = 0, w[6 * j + 2] = e53, w[6 * j + 3] = e53, w[6 * j + 4] = 0, w[6 * j + 5] = 0;
        // Six taps have two samples before the indexed one, so index 2 starts at sample 0. Pixel
        // index 8 is pixel 2 of four channels, whose taps end at element 23, the last of ones.
        const std::int32_t two[2] = {2, 2}, pixel[1] = {8};
        double out[4];
        for (int set : imaging_test::RunnableSets()) {
            using Row1 = void (*)(const double*, const std::int32_t*, const double*, double*, unsigned);
            const Row1 row1[] = {ResizeTap6Row1ChF64_V0, ResizeTap6Row1ChF64_V1, ResizeTap6Row1ChF64_V2,
                                 ResizeTap6Row1ChF64_V3, ResizeTap6Row1ChF64_VX};
            row1[set](ones, two, w, out, 2);
            EXPECT_EQ(out[0], set == 3 ? 1.0 + 2 * e53 : 1.0) << kSetNames[set];
            EXPECT_EQ(out[1], out[0]);
        }
        ResizeTap6Row4ChF64_V0(ones, pixel, w, out, 1);
        EXPECT_EQ(out[0], 1.0);
        if (imaging_test::RunsVariant(3)) {
            ResizeTap6Row4ChF64_V3(ones, pixel, w, out, 1);
            EXPECT_EQ(out[0], 1.0 + 2 * e53);
        }
    }
}

// Three-channel 64-bit rows with a pixel stride of 3 read only the channel
// elements: a last tap pixel that ends the source row ends before a guard page.
TEST(MultiTapRows, ThreeChannelDoubleRowsStayInsideThePackedRow) {
    // Six packed pixels of three doubles fill the buffer exactly, so a four-wide load of the last
    // pixel would reach element 18, outside it.
    imaging_test::GuardedBuffer guarded(6 * 3 * sizeof(double));
    double* src = reinterpret_cast<double*>(guarded.data());
    // Each element holds its own index, so the result names the elements that were read.
    for (int e = 0; e < 18; ++e) src[e] = e;
    // All the weight is on the last tap, so the output is the pixel nearest the end of the row.
    alignas(16) const double w4[4] = {0, 0, 0, 1}, w6[6] = {0, 0, 0, 0, 0, 1};
    // Both indices put the last tap on pixel 5: 3 + 2 for four taps and 2 + 3 for six. Its
    // elements are 15, 16 and 17, the expected output.
    const std::int32_t at4[1] = {3 * 3}, at6[1] = {2 * 3};
    double out[3];
    using Row4 = void (*)(const double*, int, int, const std::int32_t*, const double*, double*);
    for (Row4 row : {ResizeTap4Row3ChF64_V0, imaging_test::OrVariant0<Row4>(1, ResizeTap4Row3ChF64_V1, ResizeTap4Row3ChF64_V0),
                     imaging_test::OrVariant0<Row4>(3, ResizeTap4Row3ChF64_V3, ResizeTap4Row3ChF64_V0),
                     ResizeTap4Row3ChF64_VX}) {
        row(src, 1, 3, at4, w4, out);
        EXPECT_EQ(std::vector<double>(out, out + 3), (std::vector<double>{15, 16, 17}));
    }
    using Row6 = void (*)(const double*, unsigned, const std::int32_t*, const double*, double*, unsigned);
    for (Row6 row : {ResizeTap6Row3ChF64_V0, imaging_test::OrVariant0<Row6>(1, ResizeTap6Row3ChF64_V1, ResizeTap6Row3ChF64_V0),
                     imaging_test::OrVariant0<Row6>(3, ResizeTap6Row3ChF64_V3, ResizeTap6Row3ChF64_V0),
                     ResizeTap6Row3ChF64_VX}) {
        row(src, 3, at6, w6, out, 1);
        EXPECT_EQ(std::vector<double>(out, out + 3), (std::vector<double>{15, 16, 17}));
    }
}

// An empty destination touches nothing: no table entry, no source row.
TEST(MultiTapPlanes, EmptyDestinationFiltersNothing) {
    for (int set : imaging_test::RunnableSets())
        for (int k = 0; k < 10; ++k) {
            const ResizeKernelSet& s = ResizeKernelTables[set];
            // A width of 3 with a height of 0 or -1 must return 0 before any pointer is followed,
            // since the tables, the planes and the work buffers are all null.
            for (int m : {0, -1}) {
                EXPECT_EQ(s.tap4[k](nullptr, nullptr, 4, 4, 3, m, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
                                    nullptr, nullptr, 4, 4), 0);
                EXPECT_EQ(s.tap6[k](nullptr, nullptr, 4, 4, 3, m, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
                                    nullptr, nullptr, nullptr, nullptr, 4, 4), 0);
            }
        }
}

// Element types of the ten slots of a block, and their layouts.
const int kSlotType[10] = {0, 1, 2, 3, 0, 1, 2, 3, 4, 4};  // U8, U16, F32, S16, F64
// False marks single-channel planes, which run with stride and channel count 1 and need only one
// layout.
const bool kSlotInterleaved[10] = {true, true, true, true, false, false, false, false, false, true};
// Indexed by type code, not by slot: code 2 is the 4-byte float and code 3 the 2-byte signed
// integer.
const int kElementSize[5] = {1, 2, 4, 2, 8};

// The offset e counts elements of the given type, not bytes. Widening to double is exact for all
// five types.
double ReadElement(const unsigned char* p, int type, std::size_t e) {
    switch (type) {
        case 0: return p[e];
        case 1: return reinterpret_cast<const std::uint16_t*>(p)[e];
        case 3: return reinterpret_cast<const std::int16_t*>(p)[e];
        case 2: return reinterpret_cast<const float*>(p)[e];
        default: return reinterpret_cast<const double*>(p)[e];
    }
}

// Each slot of both blocks in every set, over random tables (repeated rows,
// jumps, bottom-up sources, a zero step): within rounding of the exact
// weighted sum, the fourth element of 3-of-4 pixels untouched, and equal to
// set 0 bit for bit except where a set adds or rounds otherwise (listed).
TEST(MultiTapPlanes, EverySetNearTheSeparableReference) {
    // One generator with a fixed seed feeds every case in turn, so adding or removing a draw
    // changes all the cases after it.
    std::mt19937 rng(36);
    for (int trial = 0; trial < 12; ++trial)
        for (int taps : {4, 6})
            for (int slot = 0; slot < 10; ++slot)
                for (int layout = 0; layout < (kSlotInterleaved[slot] ? 3 : 1); ++layout) {  // 3Ch, 3 of 4, 4Ch
                    const int type = kSlotType[slot], es = kElementSize[type];
                    const int channels = !kSlotInterleaved[slot] ? 1 : layout == 2 ? 4 : 3;
                    const int stride = !kSlotInterleaved[slot] ? 1 : layout == 0 ? 3 : 4;
                    // Four taps reach one sample back and two ahead, six taps two back and three
                    // ahead. The table limits below depend on these values to keep taps inside the
                    // source.
                    const int before = taps / 2 - 1, after = taps / 2;
                    const int n = 1 + static_cast<int>(rng() % 40), m = 1 + static_cast<int>(rng() % 12);
                    const int srcW = taps + static_cast<int>(rng() % 20), srcH = taps + static_cast<int>(rng() % 14);
                    // The mode has period 3 and the weight offset below has period 2, so the 12
                    // trials meet each pairing of the two twice.
                    const int mode = trial % 3;  // 0 top-down, 1 bottom-up, 2 zero step
                    const int pitch = srcW * stride;
                    const imaging_test::TapPlaneSource source(type, pitch, srcH, mode, rng);
                    const int srcStep = source.srcStep;
                    std::vector<std::int32_t> rows, ys, cols(n);
                    source.RowTables(m, before, srcH - 1 - after, rng, rows, ys);
                    // Column entries are element offsets of a centre pixel whose taps all lie
                    // inside the row. With 4 taps and srcW 10 the pixel is 1 to 7, so the last tap
                    // is at most 7 + 2 = 9; at stride 3 the entries run from 3 to 21.
                    for (int k = 0; k < n; ++k)
                        cols[k] = (before + static_cast<int>(rng() % static_cast<unsigned>(srcW - taps + 1))) * stride;
                    std::vector<double> rw(static_cast<std::size_t>(taps) * m), cw(static_cast<std::size_t>(taps) * n + 2);
                    for (auto* table : {&rw, &cw})
                        for (std::size_t g = 0; g + taps <= table->size(); g += taps) {
                            double sum = 0;
                            // Raw weights run from -0.2 to about 1.05 and are then divided by
                            // their sum, so each group adds up to 1. Negative ones can push a
                            // result past the integer limits and so reach the clamping.
                            for (int t = 0; t < taps; ++t) sum += (*table)[g + t] = -0.2 + (rng() % 1000) / 800.0;
                            for (int t = 0; t < taps; ++t) (*table)[g + t] /= sum;
                        }
                    std::vector<float> rwf(rw.begin(), rw.end()), cwf(cw.begin(), cw.end());
                    const void* rowWeights = type == 4 ? static_cast<const void*>(rw.data()) : rwf.data();
                    // Single-precision weights as the row passes read them.
                    if (type != 4) {
                        // The reference must use the very floats the kernels get; otherwise the
                        // narrowing of the weights would count as kernel error.
                        for (std::size_t i = 0; i < rw.size(); ++i) rw[i] = rwf[i];
                        for (std::size_t i = 0; i < cw.size(); ++i) cw[i] = cwf[i];
                    }
                    // Steps are in elements here. The two spare elements after each row keep the
                    // fill value unless a kernel writes too far, which the whole-buffer comparison
                    // with set 0 can show.
                    const int dstStep = n * stride + 2;
                    // A set that is not run leaves its entry empty, so read outs only for sets
                    // that ran.
                    std::vector<std::vector<unsigned char>> outs(kKernelSetCount);
                    for (int set : imaging_test::RunnableSets()) {
                        // Column weights 8 bytes past a 16-byte boundary for the float members.
                        std::vector<unsigned char> cwStore(cw.size() * 8 + 32);
                        // Rounds the address up to a multiple of 16, for example 0x18 + 15 = 0x27,
                        // masked to 0x20. This moves it at most 15 bytes and the offset below adds
                        // 8, which the 32 spare bytes cover.
                        unsigned char* cwAt = reinterpret_cast<unsigned char*>(
                            (reinterpret_cast<std::uintptr_t>(cwStore.data()) + 15) & ~std::uintptr_t{15});
                        // Doubles stay on the 16-byte boundary. Float weights move 8 bytes on in
                        // odd trials, and the copy must come before cwAt is advanced, or the
                        // offset would be applied twice.
                        if (type == 4)
                            std::memcpy(cwAt, cw.data(), cw.size() * 8);
                        else
                            std::memcpy(cwAt + 8 * (trial % 2), cwf.data(), cwf.size() * 4), cwAt += 8 * (trial % 2);
                        std::vector<void*> buffers;
                        // One buffer per tap, each with room for n columns of four doubles, the
                        // widest pixel, plus 32 bytes.
                        for (int b = 0; b < taps; ++b) buffers.push_back(AllocBuffer8(n * 4 * 8 + 32));
                        std::vector<unsigned char> dst(static_cast<std::size_t>(dstStep) * m * es, 0x6B);
                        const ResizeKernelSet& s = ResizeKernelTables[set];
                        const unsigned char* base = source.Base();
                        if (taps == 4)
                            s.tap4[slot](base, dst.data(), srcStep, dstStep, n, m, rows.data(), cols.data(), rowWeights,
                                         cwAt, buffers[0], buffers[1], buffers[2], buffers[3], stride, channels);
                        else
                            s.tap6[slot](base, dst.data(), srcStep, dstStep, n, m, rows.data(), cols.data(), rowWeights,
                                         cwAt, buffers[0], buffers[1], buffers[2], buffers[3], buffers[4], buffers[5],
                                         stride, channels);
                        for (void* b : buffers) FreeBuffer(b);
                        outs[set] = dst;
                    }
                    // Float and double results are not clamped, so their limits are only set wide
                    // enough never to matter.
                    const double lo = type == 0 || type == 1 ? 0 : type == 3 ? -32768 : -1e300;
                    const double hi = type == 0 ? 255 : type == 1 ? 65535 : type == 3 ? 32767 : 1e300;
                    for (int i = 0; i < m; ++i)
                        for (int k = 0; k < n; ++k)
                            for (int c = 0; c < (layout == 1 ? 4 : channels); ++c) {
                                // With n = 5 and stride 4 dstStep is 22, so row 1, column 2,
                                // channel 3 is element 22 + 8 + 3 = 33.
                                const std::size_t e = static_cast<std::size_t>(i) * dstStep + static_cast<std::size_t>(k) * stride + c;
                                if (c == 3 && layout == 1) {
                                    // The fourth element is checked byte by byte, so any write
                                    // shows whatever the element type.
                                    for (int set : imaging_test::RunnableSets())
                                        for (int b = 0; b < es; ++b) ASSERT_EQ(outs[set][e * es + b], 0x6B);
                                    continue;
                                }
                                // The sum of absolute terms scales the floating-point tolerance,
                                // because large terms that cancel leave a small result with a
                                // comparatively large rounding error.
                                double want = 0, magnitude = 0;
                                for (int r = 0; r < taps; ++r)
                                    for (int t = 0; t < taps; ++t) {
                                        // Both passes fold into one double sum over taps * taps
                                        // samples. Since cols already counts elements, only the
                                        // tap offset is multiplied by the stride.
                                        const double term = rw[static_cast<std::size_t>(taps) * i + r] *
                                                            cw[static_cast<std::size_t>(taps) * k + t] *
                                                            source.Sample(ys[i] + r - before, cols[k] + std::ptrdiff_t{t - before} * stride + c);
                                        want += term, magnitude += std::fabs(term);
                                    }
                                want = std::min(hi, std::max(lo, want));
                                // The integer reference is clamped but not rounded, so a tolerance
                                // of 1.0 leaves room for either rounding of a tie and for
                                // single-precision error.
                                const double tolerance = type == 2 ? 1e-5 * magnitude + 1e-6 : type == 4 ? 1e-12 * magnitude + 1e-12 : 1.0;
                                for (int set : imaging_test::RunnableSets())
                                    ASSERT_NEAR(ReadElement(outs[set].data(), type, e), want, tolerance)
                                        << kSetNames[set] << " taps " << taps << " slot " << slot << " layout " << layout;
                            }
                    // Sets that add in set 0's order give set 0's bits: set 1 but for the
                    // one-channel 64-bit four-tap row, set 2 likewise, set 3 in these slots too.
                    const bool v1Differs = taps == 4 && slot == 8;
                    // For four taps the channel test matters: slot 2 differs only with
                    // four-channel pixels, so its two three-channel layouts must still match set 0
                    // bit for bit. For six taps the float and double slots are all exempt.
                    const bool v3Differs = v1Differs || (taps == 4 && slot == 2 && channels == 4) ||
                                           (taps == 6 && (slot == 2 || slot == 6 || slot == 8 || slot == 9));
                    for (int set = 1; set < imaging_test::RunnableVariants(); ++set) {
                        // Sets 1 and 2 share one exemption. An exempt case has still passed the
                        // reference check above; only the bitwise comparison is skipped.
                        if (set < 3 ? v1Differs : v3Differs) continue;
                        EXPECT_EQ(outs[set], outs[0]) << kSetNames[set] << " taps " << taps << " slot " << slot;
                    }
                }
}

}  // namespace
