// Threshold body and row kernels, 3-byte copy kernels, three-to-four and
// four-to-three channel kernels: every variant against the plain formulas.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <vector>

#include "core/cpu_info.h"
#include "kernels/copy/channel_convert.h"
#include "kernels/copy/copy_pixels3.h"
#include "kernels/copy/reduce4to3_run.h"
#include "kernels/threshold/threshold_bound.h"
#include "primitives/primitives.h"
#include "test_buffers.h"
#include "runnable_variants.h"

using namespace qelcutdisp;
using imaging_test::CanaryBuffer;
using imaging_test::GuardedBuffer;

namespace {

using ThresholdBody = PrimStatus (*)(const std::uint8_t*, int, std::uint8_t*, int, RoiSize, std::uint8_t, int);
using ThresholdRows = void (*)(const std::uint8_t*, int, std::uint8_t*, int, int, int, int, int);
// The tables in this group list their kernels in variant order, because the tests use one index v
// for each of them and print it as the variant number. The loops stop at RunnableVariants(), so
// later entries stay uncalled on a processor that cannot run them.
const ThresholdBody kBodies[] = {ThresholdBoundWithOp_V0, ThresholdBoundWithOp_V1, ThresholdBoundWithOp_V2,
                                 ThresholdBoundWithOp_V3};
const ThresholdRows kRows[] = {ThresholdBoundRows_V0, ThresholdBoundRows_V1, ThresholdBoundRows_V2,
                               ThresholdBoundRows_V3};
using Entry = PrimStatus (*)(const std::uint8_t*, int, std::uint8_t*, int, RoiSize);
const Entry kCopyEntries[] = {CopyPixels3_V0, CopyPixels3_V1, CopyPixels3_V2, CopyPixels3_V3};
const Entry kExpandEntries[] = {Expand3To4_V0, Expand3To4_V1, Expand3To4_V2, Expand3To4_V3};
const Entry kReduceEntries[] = {Reduce4To3_V0, Reduce4To3_V1, Reduce4To3_V2, Reduce4To3_V3};
using BoundEntry = PrimStatus (*)(const std::uint8_t*, int, std::uint8_t*, int, RoiSize, std::uint8_t);
// These entries take no comparison argument and act as the upper bound: a limit of 255 leaves the
// elements alone and a limit of 0 clears them.
const BoundEntry kBoundEntries[] = {ThresholdBound_V0, ThresholdBound_V1, ThresholdBound_V2, ThresholdBound_V3};

// A region of width x height elements inside rows of `step` bytes: source at a
// guarded end, destination with canaries, both at the given offsets.
struct Region {
    // In the copy tests width counts 3-byte pixels while both steps count bytes. {5, 3, 15, 20}
    // therefore means 15-byte rows that touch in the source and have 5 spare bytes between them in
    // the destination.
    int width, height, srcStep, dstStep;
};

}  // namespace

TEST(Threshold, EveryWidthAndOffsetBoundsEachElement) {
    std::mt19937 rng(21);
    for (int v = 0; v < imaging_test::RunnableVariants(); ++v)
        for (int width : {1, 2, 7, 15, 16, 31, 32, 33, 47, 63, 64, 100}) {
            for (int offset = 0; offset < 16; ++offset) {
                // Source rows touch, so the last element of the last row sits right before the
                // inaccessible page. The destination has 5 spare bytes after every row, the last
                // included, which must keep the fill 0x99.
                const int height = 3, dstStep = width + 5;
                GuardedBuffer src(static_cast<std::size_t>(width * height));
                src.Randomize(rng);
                CanaryBuffer dst(static_cast<std::size_t>(dstStep * height), static_cast<std::size_t>(offset), 0x99);
                const std::uint8_t value = static_cast<std::uint8_t>(rng());
                // The comparison alternates with the offset, so each width meets both directions:
                // even offsets clamp from above, odd offsets from below.
                const int comparison = (offset & 1) ? kCompareLess : kCompareGreater;
                ASSERT_EQ(kBodies[v](src.data(), width, dst.data(), dstStep, RoiSize{width, height}, value, comparison),
                          kStsOk);
                for (int y = 0; y < height; ++y)
                    for (int x = 0; x < dstStep; ++x) {
                        const std::uint8_t got = dst[static_cast<std::size_t>(y * dstStep + x)];
                        if (x >= width) {
                            ASSERT_EQ(got, 0x99);
                            continue;
                        }
                        const std::uint8_t s = src.data()[y * width + x];
                        // kCompareGreater replaces elements above the value and kCompareLess those
                        // below it. With value 100, a 200 becomes 100 in the first case and a 50
                        // becomes 100 in the second; an element equal to the value is the same
                        // either way.
                        ASSERT_EQ(got, comparison == kCompareGreater ? std::min(s, value) : std::max(s, value));
                    }
                ASSERT_TRUE(dst.Intact());
            }
        }
}

TEST(Threshold, RowKernelUsesTheLowByteAndAnyNonZeroSelector) {
    const std::uint8_t src[5] = {0, 100, 128, 200, 255};
    for (int v = 0; v < imaging_test::RunnableVariants(); ++v)
        for (int greater : {1, 2, -1}) {
            std::uint8_t dst[5];
            // 384 is 0x180, whose low byte is 128, so 200 and 255 come down to 128. A kernel that
            // compared against the whole 384 would leave them unchanged. The selectors 1, 2 and -1
            // must all choose the upper bound.
            kRows[v](src, 5, dst, 5, 5, 1, 384, greater);
            const std::uint8_t expected[5] = {0, 100, 128, 128, 128};
            EXPECT_EQ(0, std::memcmp(dst, expected, 5));
        }
}

// At the ends of the byte range the result is known without a formula: an upper bound of 255 or a
// lower bound of 0 copies the source, while an upper bound of 0 or a lower bound of 255 gives a
// constant.
TEST(Threshold, ExtremeValuesAndInPlace) {
    std::mt19937 rng(2);
    const auto src = imaging_test::RandomBytes(333, rng);
    for (int v = 0; v < imaging_test::RunnableVariants(); ++v) {
        std::vector<std::uint8_t> d(333);
        kBoundEntries[v](src.data(), 333, d.data(), 333, RoiSize{333, 1}, 255);
        EXPECT_EQ(d, src);
        kBoundEntries[v](src.data(), 333, d.data(), 333, RoiSize{333, 1}, 0);
        EXPECT_EQ(d, std::vector<std::uint8_t>(333, 0));
        kBodies[v](src.data(), 333, d.data(), 333, RoiSize{333, 1}, 255, kCompareLess);
        EXPECT_EQ(d, std::vector<std::uint8_t>(333, 255));
        kBodies[v](src.data(), 333, d.data(), 333, RoiSize{333, 1}, 0, kCompareLess);
        EXPECT_EQ(d, src);
        // The same 333 bytes are now seen as 3 rows of 111. As 111 is 6 * 16 + 15, a row does not
        // end on a 16-byte step, and a kernel that handles the tail by rereading bytes it has
        // already written still has to give the separate-buffer result.
        std::vector<std::uint8_t> inPlace = src, separate(333);
        kBoundEntries[v](inPlace.data(), 111, inPlace.data(), 111, RoiSize{111, 3}, 77);
        kBoundEntries[v](src.data(), 111, separate.data(), 111, RoiSize{111, 3}, 77);
        EXPECT_EQ(inPlace, separate);
    }
}

TEST(Threshold, ChecksInOrder) {
    std::uint8_t s[4] = {}, d[4] = {1, 2, 3, 4};
    struct Case {
        const std::uint8_t* s;
        std::uint8_t* d;
        int srcStep, dstStep;
        RoiSize roi;
        int comparison;
        PrimStatus expected;
    };
    // Several cases carry two faults to fix which one is reported: a null pointer wins over an
    // empty region, the size over a zero step, and the step over a bad comparison. Unlike the
    // pixel copy, the threshold rejects a negative step.
    const Case cases[] = {
        {nullptr, d, 4, 4, {0, 1}, 4, kStsNullPtrErr}, {s, nullptr, 4, 4, {1, 1}, 4, kStsNullPtrErr},
        {s, d, 0, 4, {0, 1}, 4, kStsSizeErr},          {s, d, 4, 4, {1, -2}, 4, kStsSizeErr},
        {s, d, 0, 4, {1, 1}, 1, kStsStepErr},          {s, d, 4, -4, {1, 1}, 4, kStsStepErr},
        {s, d, 4, 4, {1, 1}, 1, kStsComparisonErr},    {s, d, 4, 4, {1, 1}, -1, kStsComparisonErr},
        {s, d, 4, 4, {1, 1}, 5, kStsComparisonErr},
    };
    for (int v = 0; v < imaging_test::RunnableVariants(); ++v)
        for (const Case& c : cases) {
            EXPECT_EQ(kBodies[v](c.s, c.srcStep, c.d, c.dstStep, c.roi, 9, c.comparison), c.expected);
            // The bound entries have no comparison to get wrong, so they share just the cases
            // whose comparison is 4, where the expected status comes from the pointers, the size
            // or the steps.
            if (c.comparison == 4) {
                EXPECT_EQ(kBoundEntries[v](c.s, c.srcStep, c.d, c.dstStep, c.roi, 9), c.expected);
            }
        }
    // Each call above is rejected, so the destination must still hold its starting values: the
    // checks come before the first write.
    const std::uint8_t unchanged[4] = {1, 2, 3, 4};
    EXPECT_EQ(0, std::memcmp(d, unchanged, 4));
}

TEST(CopyPixels3, RectanglesOfEveryShapeAreCopiedExactly) {
    std::mt19937 rng(9);
    // The list mixes regions whose rows touch on both sides, such as {21, 4, 63, 63}, with regions
    // that have gaps in one or both pictures. Row lengths fall on either side of 64 bytes (63 and
    // 66) and of 1024 bytes (1023 and 1026).
    const Region regions[] = {{1, 1, 3, 3},     {2, 2, 6, 6},     {2, 2, 8, 8},      {5, 3, 15, 20},
                              {21, 4, 63, 63},  {22, 5, 70, 66},  {43, 3, 129, 129}, {400, 3, 1200, 1203},
                              {341, 7, 1023, 1023}, {342, 2, 1026, 1030}, {700, 2, 2100, 2100}};
    for (int v = 0; v < imaging_test::RunnableVariants(); ++v)
        for (const Region& r : regions)
            for (int offset : {0, 1, 4, 8, 13}) {
                // The last row is stored without its gap, so its final pixel touches the
                // inaccessible page. For {22, 5, 70, 66} that is 70 * 4 + 66 = 346 bytes; a kernel
                // that reads a full step for the last row faults.
                GuardedBuffer src(static_cast<std::size_t>(r.srcStep * (r.height - 1) + 3 * r.width));
                src.Randomize(rng);
                CanaryBuffer dst(static_cast<std::size_t>(r.dstStep * (r.height - 1) + 3 * r.width),
                                 static_cast<std::size_t>(offset), 0x5C);
                ASSERT_EQ(kCopyEntries[v](src.data(), r.srcStep, dst.data(), r.dstStep, RoiSize{r.width, r.height}),
                          kStsOk);
                // The destination also lacks the gap after its last row, hence the second
                // condition of the inner loop. For {5, 3, 15, 20} the buffer has 55 bytes, and row
                // 2 stops at x = 15 instead of 20.
                for (int y = 0; y < r.height; ++y)
                    for (int x = 0; x < r.dstStep && y * r.dstStep + x < static_cast<int>(dst.size()); ++x) {
                        const std::uint8_t got = dst[static_cast<std::size_t>(y * r.dstStep + x)];
                        ASSERT_EQ(got, x < 3 * r.width ? src.data()[y * r.srcStep + x] : 0x5C)
                            << "variant " << v << " width " << r.width << " row " << y << " byte " << x;
                    }
                ASSERT_TRUE(dst.Intact());
            }
}

TEST(CopyPixels3, LargeImagesStreamAndStayExact) {
    // Above 1 MiB (variant 0's streaming threshold) and 2 MiB of rows of 1024+ bytes.
    const int width = 1920, height = 400;
    // 1920 * 3 * 400 is 2304000 bytes, just above 2 MiB (2097152), in rows of 5760 bytes.
    std::vector<std::uint8_t> src(static_cast<std::size_t>(width * 3 * height));
    // i * 13 alone repeats every 256 bytes, so a block taken from a wrong multiple of 256 would go
    // unnoticed. The i >> 11 term adds one every 2048 bytes, which makes a block copied from 2048
    // bytes away differ.
    for (std::size_t i = 0; i < src.size(); ++i) src[i] = static_cast<std::uint8_t>(i * 13 + (i >> 11));
    for (int v = 0; v < imaging_test::RunnableVariants(); ++v) {
        std::vector<std::uint8_t> dst(src.size() + 64, 0);
        ASSERT_EQ(kCopyEntries[v](src.data(), width * 3, dst.data() + 7, width * 3, RoiSize{width, height}), kStsOk);
        EXPECT_EQ(0, std::memcmp(dst.data() + 7, src.data(), src.size()));
        // The picture starts at byte 7, so bytes 6 and size + 7 are its direct neighbours. Their
        // OR is zero only if neither was written.
        EXPECT_EQ(dst[6] | dst[src.size() + 7], 0);
    }
}

// Cache-size queries that count their calls: a kernel asks only when its copy
// is large enough for the answer to decide, and streams when it is small.
namespace {
// The queries are plain functions with no context to count in, so the counter is a global that the
// test resets before each copy.
int g_cacheQueries = 0;
std::int64_t SmallListedCache() {
    ++g_cacheQueries;
    return 512 << 10;
}
// The second form of query hands the size back through the pointer and returns a status, so it
// must report kStsOk for the size to count. Both answers, 512 KiB and 1 MiB, are well below the
// 2.5 MiB copied.
int SmallLargestCache(int* size) {
    ++g_cacheQueries;
    *size = 1 << 20;
    return kStsOk;
}
}  // namespace

TEST(CopyPixels3, StreamingKernelsCopyExactlyWhenTheCacheIsSmall) {
    using RowsWith = void (*)(const std::uint8_t*, int, std::uint8_t*, int, int, int, ListedCacheQuery);
    // Indices 0 and 1 here are variants 1 and 2, and k == 2 below stands for variant 3, which has
    // another query type and so cannot share the table. This is why the test asks for
    // RunsVariant(k + 1).
    const RowsWith listed[] = {CopyPixels3RowsWith_V1, CopyPixels3RowsWith_V2};
    std::mt19937 rng(31);
    // Both a contiguous picture (one merged run) and rows with gaps, at several
    // destination alignments; 2.5 MiB in all, above every kernel's threshold.
    const Region regions[] = {{1400, 640, 4200, 4200}, {1400, 640, 4224, 4230}, {43, 20000, 129, 131}};
    for (int k = 0; k < 3; ++k)
        for (const Region& r : regions)
            for (int offset : {0, 1, 13, 32}) {
                if (!imaging_test::RunsVariant(k + 1)) continue;
                // The region of 43 pixels has rows of 129 bytes, which are outside what the large
                // kernel is called for.
                if (k == 2 && 3 * r.width < 1024) continue;  // the large kernel's rows
                const std::size_t srcSize = static_cast<std::size_t>(r.srcStep) * (r.height - 1) + 3 * r.width;
                // The 7 extra bytes let the source start at an odd distance from the start of its
                // allocation, so source and destination are not aligned alike by chance.
                const std::vector<std::uint8_t> src = imaging_test::RandomBytes(srcSize + 7, rng);
                CanaryBuffer dst(static_cast<std::size_t>(r.dstStep) * (r.height - 1) + 3 * r.width,
                                 static_cast<std::size_t>(offset), 0x5C);
                g_cacheQueries = 0;
                if (k < 2)
                    listed[k](src.data() + 7, r.srcStep, dst.data(), r.dstStep, 3 * r.width, r.height, SmallListedCache);
                else
                    CopyPixels3RowsLargeWith_V3(src.data() + 7, r.srcStep, dst.data(), r.dstStep, 3 * r.width, r.height,
                                                SmallLargestCache);
                // Exactly one query shows that the kernel reached the decision the cache size
                // makes. With none, the rows could still match although the copy had taken the
                // path for smaller pictures.
                ASSERT_EQ(g_cacheQueries, 1) << "kernel " << k;
                for (int y = 0; y < r.height; ++y)
                    ASSERT_EQ(0, std::memcmp(&dst[static_cast<std::size_t>(y) * r.dstStep],
                                             src.data() + 7 + static_cast<std::size_t>(y) * r.srcStep, 3 * r.width))
                        << "kernel " << k << " width " << r.width << " row " << y;
                // The last row is left out because the buffer ends with its pixels; what follows
                // are the canaries that Intact() checks.
                for (int y = 0; y + 1 < r.height; ++y)
                    for (int x = 3 * r.width; x < r.dstStep; ++x)
                        ASSERT_EQ(dst[static_cast<std::size_t>(y) * r.dstStep + x], 0x5C);
                ASSERT_TRUE(dst.Intact());
            }
}

TEST(CopyPixels3, RowsCloseBehindTheirSourceAreCopiedBackwardsExactly) {
    // Variant 2 copies a row backwards when its source is 16-byte aligned and its
    // destination lies 1 to 160 bytes past it modulo 4096.
    std::mt19937 rng(32);
    for (int distance : {1, 15, 16, 17, 64, 100, 160})
        for (int rowBytes : {64, 65, 79, 100, 129, 1000, 3900}) {
            // A step of two pages leaves room for a source row in the first page of each pair and
            // its copy in the second. The longest case ends at 4096 + 160 + 3900 = 8156, below
            // 8192, so rows never overlap; source and destination are close only modulo 4096.
            const int rows = 3, step = 4096 * 2;
            std::vector<std::uint8_t> storage(static_cast<std::size_t>(step) * rows + 4 * 4096, 0x5C);
            // Moves the source up to the next 16-byte boundary: an address that is 5 modulo 16
            // gets 11 added, and the outer % 16 turns the 16 of an already aligned address into 0.
            std::uint8_t* src = storage.data() + ((16 - reinterpret_cast<std::uintptr_t>(storage.data()) % 16) % 16);
            std::uint8_t* dst = src + 4096 + distance;
            // The expected rows are packed rowBytes apart and taken before the copy, so the
            // comparison would also notice a copy that damaged its own source first.
            std::vector<std::uint8_t> expected(storage.size());
            for (int y = 0; y < rows; ++y)
                for (int x = 0; x < rowBytes; ++x) src[y * step + x] = static_cast<std::uint8_t>(rng());
            // The rows of the source stay as they were: what the copy must give.
            for (int y = 0; y < rows; ++y) std::memcpy(expected.data() + y * rowBytes, src + y * step, rowBytes);
            CopyPixels3Rows_V2(src, step, dst, step, rowBytes, rows);
            for (int y = 0; y < rows; ++y)
                ASSERT_EQ(0, std::memcmp(dst + y * step, expected.data() + y * rowBytes, rowBytes))
                    << "distance " << distance << " row bytes " << rowBytes << " row " << y;
            // A backwards copy finishes at the start of the row, so the byte before the first row
            // shows an overshoot there, and the byte after the last row shows one at the end where
            // it begins.
            ASSERT_EQ(dst[-1], 0x5C) << distance;
            ASSERT_EQ(dst[(rows - 1) * step + rowBytes], 0x5C);
        }
}

// The spans variant 0 hands its span kernel, recorded instead of copied: a
// rectangle past 4 GiB is followed through its addresses without touching them.
namespace {
// Addresses are kept as integers because they are compared and never followed. The byte count has
// 32 bits, as in the span kernel's signature, so a run longer than that has to arrive as several
// spans.
struct Span {
    std::uintptr_t src, dst;
    std::uint32_t bytes, streaming;
};
// Filled by RecordSpan, which is passed as a bare function pointer and has no other place to store
// its results. The spans stay in call order, which the walk below relies on, and the list is
// cleared before each case.
std::vector<Span> g_spans;
void RecordSpan(const std::uint8_t* src, std::uint8_t* dst, std::uint32_t bytes, std::uint32_t streaming) {
    g_spans.push_back(Span{reinterpret_cast<std::uintptr_t>(src), reinterpret_cast<std::uintptr_t>(dst), bytes, streaming});
}
}  // namespace

TEST(CopyPixels3, ARectanglePastFourGibibytesIsCopiedWhole) {
    struct Case {
        const char* name;
        int width, height, step;
    };
    const Case cases[] = {
        // 65536 x 21846 pixels of 196608-byte rows, one run of 2^32 + 131072 bytes.
        // Counted in 32 bits the copy would stop after 131072 bytes, two thirds
        // into the first row.
        {"contiguous", 65536, 21846, 196608},
        // Rows of 3 MB almost 2 GiB apart: the last one starts near 6 GiB.
        {"rows apart", 1000000, 4, 0x7FFFFF00},
    };
    // Addresses only: nothing is read or written there.
    const std::uintptr_t src = std::uintptr_t{1} << 40, dst = std::uintptr_t{3} << 40;
    for (const Case& c : cases) {
        g_spans.clear();
        // RecordSpan takes the span kernel's place, so the made-up addresses are split and passed
        // on but never touched. The two bases are 2 TiB apart, far more than the 6 GiB that the
        // longest case spans.
        ASSERT_EQ(CopyPixels3With_V0(reinterpret_cast<const std::uint8_t*>(src), c.step,
                                     reinterpret_cast<std::uint8_t*>(dst), c.step, RoiSize{c.width, c.height},
                                     RecordSpan),
                  kStsOk)
            << c.name;
        // The spans, laid end to end within each row, cover every row whole.
        const std::uint64_t rowBytes = 3 * static_cast<std::uint64_t>(c.width);
        // When the step equals the row length the rows form one run, and a span may then cross
        // from one row into the next. 3 * 65536 = 196608 makes the first case such a run; the
        // second is followed as 4 runs of 3000000 bytes.
        const bool oneRun = static_cast<std::uint64_t>(c.step) == rowBytes;
        const std::uint64_t runBytes = oneRun ? rowBytes * c.height : rowBytes;
        // Streaming stores above 1 MiB in all.
        const std::uint32_t streaming = rowBytes * c.height > (1u << 20) ? 1 : 0;
        std::size_t next = 0;
        for (int run = 0; run < (oneRun ? 1 : c.height); ++run) {
            const std::uint64_t offset = static_cast<std::uint64_t>(c.step) * run;
            std::uint64_t covered = 0;
            // next carries on from run to run while covered starts again at zero. Running out of
            // spans also ends the loop, and the equality below then fails, as it does when a span
            // reaches past the end of its run.
            while (covered < runBytes && next < g_spans.size()) {
                const Span& s = g_spans[next++];
                ASSERT_EQ(s.src, src + offset + covered) << c.name << " span " << next - 1;
                ASSERT_EQ(s.dst, dst + offset + covered) << c.name << " span " << next - 1;
                // Each count must also fit a signed 32-bit integer. The contiguous run of 2^32 +
                // 131072 bytes therefore takes at least three spans, since two can hold at most
                // 2^32 - 2.
                ASSERT_LT(s.bytes, 1u << 31) << c.name << " span " << next - 1;
                ASSERT_EQ(s.streaming, streaming) << c.name;
                covered += s.bytes;
            }
            ASSERT_EQ(covered, runBytes) << c.name << " run " << run;
        }
        // Spans left over would be copies beyond the last row.
        EXPECT_EQ(next, g_spans.size()) << c.name;
    }
}

TEST(CopyPixels3, NegativeStepsWalkUpwards) {
    std::vector<std::uint8_t> src(60), dst(60, 0);
    for (int i = 0; i < 60; ++i) src[i] = static_cast<std::uint8_t>(i);
    for (int v = 0; v < imaging_test::RunnableVariants(); ++v) {
        // The destination is shared by the variants, so without clearing it the bytes of the
        // previous variant would hide a row that this one failed to write.
        std::fill(dst.begin(), dst.end(), 0);
        // Both pointers name the lowest row in memory order last: from byte 40 the step of -20
        // leads to rows at 40, 20 and 0. Each row copies 5 * 3 = 15 bytes, and bytes 15 to 19 of
        // each group of 20 stay 0.
        ASSERT_EQ(kCopyEntries[v](src.data() + 40, -20, dst.data() + 40, -20, RoiSize{5, 3}), kStsOk);
        for (int i = 0; i < 60; ++i) EXPECT_EQ(dst[i], (i % 20) < 15 ? src[i] : 0);
    }
}

TEST(ChannelConvert, ExpandKeepsTheFourthByteAndMatchesTheByteLoop) {
    std::mt19937 rng(4);
    for (int v = 0; v < imaging_test::RunnableVariants(); ++v)
        for (int width = 1; width <= 40; ++width)
            for (int offset : {0, 1, 2, 3, 4, 8, 12, 15}) {
                const int height = 3;
                // Steps vary with the width so that both touching and separated rows occur. Width
                // 9 gives 27 and 36, no gap on either side; width 4 gives 14 and 20, a gap of 2 in
                // the source and 4 in the destination.
                const int srcStep = 3 * width + (width % 3 == 0 ? 0 : 2), dstStep = 4 * width + (width & 1 ? 0 : 4);
                GuardedBuffer src(static_cast<std::size_t>(srcStep * (height - 1) + 3 * width));
                src.Randomize(rng);
                CanaryBuffer dst(static_cast<std::size_t>(dstStep * height), static_cast<std::size_t>(offset));
                // Random contents replace the uniform fill, so a fourth byte that was overwritten
                // with a constant or moved from another pixel is likely to differ from the copy
                // kept in before.
                for (std::size_t i = 0; i < dst.size(); ++i) dst[i] = static_cast<std::uint8_t>(rng());
                const auto before = dst.Contents();
                ASSERT_EQ(kExpandEntries[v](src.data(), srcStep, dst.data(), dstStep, RoiSize{width, height}), kStsOk);
                for (int y = 0; y < height; ++y)
                    for (int x = 0; x < dstStep; ++x) {
                        const std::size_t at = static_cast<std::size_t>(y * dstStep + x);
                        // Byte 6 belongs to pixel 1, channel 2, and comes from source byte 1 * 3 +
                        // 2 = 5. Byte 7 is that pixel's fourth byte and, like the bytes of the
                        // gap, must stay as it was.
                        const bool colour = x < 4 * width && x % 4 != 3;
                        ASSERT_EQ(dst[at], colour ? src.data()[y * srcStep + (x / 4) * 3 + x % 4] : before[at])
                            << "variant " << v << " width " << width << " offset " << offset;
                    }
                ASSERT_TRUE(dst.Intact());
            }
}

TEST(ChannelConvert, ReduceDropsTheFourthByte) {
    std::mt19937 rng(6);
    for (int v = 0; v < imaging_test::RunnableVariants(); ++v)
        for (int width = 1; width <= 40; ++width)
            for (int offset : {0, 1, 5, 8, 11}) {
                // Rows touch on both sides when the width is a multiple of 4. Width 5 gives steps
                // of 24 and 16, so one unused pixel in the source and one unused byte in the
                // destination.
                const int height = 2, srcStep = 4 * width + 4 * (width % 2), dstStep = 3 * width + (width % 4);
                GuardedBuffer src(static_cast<std::size_t>(srcStep * (height - 1) + 4 * width));
                src.Randomize(rng);
                CanaryBuffer dst(static_cast<std::size_t>(dstStep * height), static_cast<std::size_t>(offset), 0x66);
                ASSERT_EQ(kReduceEntries[v](src.data(), srcStep, dst.data(), dstStep, RoiSize{width, height}), kStsOk);
                // Destination byte 7 is channel 1 of pixel 2 and comes from source byte 2 * 4 + 1
                // = 9; bytes past 3 * width keep the fill 0x66.
                for (int y = 0; y < height; ++y)
                    for (int x = 0; x < dstStep; ++x)
                        ASSERT_EQ(dst[static_cast<std::size_t>(y * dstStep + x)],
                                  x < 3 * width ? src.data()[y * srcStep + (x / 3) * 4 + x % 3] : 0x66);
                ASSERT_TRUE(dst.Intact());
            }
}

TEST(ChannelConvert, ReduceThenExpandRestoresTheImage) {
    std::mt19937 rng(7);
    const auto image = imaging_test::RandomBytes(4 * 37 * 5, rng);
    for (int v = 0; v < imaging_test::RunnableVariants(); ++v) {
        // The expansion writes back into the picture that was reduced, since the 3-byte form has
        // lost the fourth bytes and they can come only from what four still holds.
        std::vector<std::uint8_t> three(3 * 37 * 5), four = image;
        kReduceEntries[v](four.data(), 4 * 37, three.data(), 3 * 37, RoiSize{37, 5});
        kExpandEntries[v](three.data(), 3 * 37, four.data(), 4 * 37, RoiSize{37, 5});
        EXPECT_EQ(four, image);
    }
}

// Every 32-pixel step, 8-pixel step and single-pixel tail; in place as well,
// where each group must be read before its destination is written.
TEST(ChannelConvert, WideReductionRunWritesTheBytesOfTheNarrowRun) {
    if (!imaging_test::RunsAvx2()) GTEST_SKIP() << "no AVX2 on this processor";
    std::mt19937 rng(8);
    // With 0 pixels the source pointer is the start of the inaccessible page itself, so a run that
    // loads before it checks its count crashes. 130 pixels is four 32-pixel steps and a tail of 2.
    for (int pixels = 0; pixels <= 130; ++pixels)
        for (int offset : {0, 3, 13}) {
            const std::size_t n = static_cast<std::size_t>(pixels);
            GuardedBuffer src(4 * n);
            src.Randomize(rng);
            CanaryBuffer narrow(3 * n, static_cast<std::size_t>(offset)), wide(3 * n, static_cast<std::size_t>(offset));
            Reduce4To3Run_Sse2(src.data(), narrow.data(), pixels);
            Reduce4To3Run_Avx2(src.data(), wide.data(), pixels);
            ASSERT_EQ(wide.Contents(), narrow.Contents()) << pixels;
            ASSERT_TRUE(narrow.Intact() && wide.Intact()) << pixels;
            for (const Reduce4To3RunFn run : {Reduce4To3Run_Sse2, Reduce4To3Run_Avx2}) {
                // Pixel 1 is read from bytes 4 to 7 and written to bytes 3 to 5, so its
                // destination overlaps its own source. The buffer has the full 4 * n bytes, but
                // just the first 3 * n are compared, as the rest has no defined result.
                CanaryBuffer inPlace(4 * n, static_cast<std::size_t>(offset));
                std::copy(src.data(), src.data() + 4 * n, inPlace.data());
                run(inPlace.data(), inPlace.data(), pixels);
                ASSERT_TRUE(std::equal(narrow.data(), narrow.data() + 3 * n, inPlace.data())) << pixels;
                ASSERT_TRUE(inPlace.Intact()) << pixels;
            }
        }
}

TEST(ChannelConvert, SixteenBitKernelsMoveWholeValues) {
    using Kernel = void (*)(const void*, int, void*, int, int, int);
    const Kernel expand[] = {Expand3To4RowsU16_V1, Expand3To4RowsU16_V2, Expand3To4RowsU16_V3};
    const Kernel reduce[] = {Reduce4To3RowsU16_V1, Reduce4To3RowsU16_V2, Reduce4To3RowsU16_V3};
    std::mt19937 rng(12);
    // k + 1 is the variant number, as these tables start at variant 1.
    for (int k = 0; k + 1 < imaging_test::RunnableVariants(); ++k)  // variants 1 to 3
        for (int width = 1; width <= 20; ++width)
            for (int offset : {0, 2, 8}) {
                const int height = 2;
                GuardedBuffer src3(static_cast<std::size_t>(6 * width * height));
                src3.Randomize(rng);
                CanaryBuffer dst4(static_cast<std::size_t>(8 * width * height), static_cast<std::size_t>(offset));
                for (std::size_t i = 0; i < dst4.size(); ++i) dst4[i] = static_cast<std::uint8_t>(rng());
                const auto before = dst4.Contents();
                expand[k](src3.data(), 6 * width, dst4.data(), 8 * width, width, height);
                // Rows touch in both pictures, so the pixels of both rows are walked as one
                // sequence. A pixel grows from 6 to 8 bytes, and bytes 6 and 7, its fourth 16-bit
                // value, must keep their random contents.
                for (int p = 0; p < width * height; ++p)
                    for (int b = 0; b < 8; ++b)
                        ASSERT_EQ(dst4[static_cast<std::size_t>(8 * p + b)],
                                  b < 6 ? src3.data()[6 * p + b] : before[static_cast<std::size_t>(8 * p + b)]);
                ASSERT_TRUE(dst4.Intact());
                CanaryBuffer back(static_cast<std::size_t>(6 * width * height), static_cast<std::size_t>(offset));
                // Reducing the expanded picture must give back the source exactly, with the random
                // fourth values dropped.
                reduce[k](dst4.data(), 8 * width, back.data(), 6 * width, width, height);
                ASSERT_EQ(0, std::memcmp(back.data(), src3.data(), back.size()));
                ASSERT_TRUE(back.Intact());
            }
}

TEST(CopyAndChannels, ChecksInOrder) {
    std::uint8_t s[16] = {}, d[16] = {};
    // The three families share one signature, so a pointer to the first entry of each table is
    // enough. The first call has both a null source and an empty region, which fixes that the
    // pointers are checked before the size.
    for (const Entry* family : {kCopyEntries, kExpandEntries, kReduceEntries})
        for (int v = 0; v < imaging_test::RunnableVariants(); ++v) {
            EXPECT_EQ(family[v](nullptr, 3, d, 3, RoiSize{0, 0}), kStsNullPtrErr);
            EXPECT_EQ(family[v](s, 3, nullptr, 3, RoiSize{1, 1}), kStsNullPtrErr);
            EXPECT_EQ(family[v](s, 3, d, 3, RoiSize{0, 1}), kStsSizeErr);
            EXPECT_EQ(family[v](s, 3, d, 3, RoiSize{1, -1}), kStsSizeErr);
        }
}
