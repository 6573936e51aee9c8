// Colour conversions of every variant against the plain reference: all 16.7
// million colours through each encoder and decoder path, random sizes, steps
// and alignments, the worked edge cases and the status checks.
#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "color/yuv_encode422_wide.h"
#include "core/cpu_info.h"
#include "primitives/primitives.h"
#include "test_buffers.h"
#include "runnable_variants.h"
#include "yuv_reference.h"

using namespace qelcutdisp;
namespace ref = yuv_reference;
using imaging_test::CanaryBuffer;
using imaging_test::GuardedBuffer;

namespace {

using Packed = PrimStatus (*)(const std::uint8_t*, int, std::uint8_t*, int, RoiSize);
using Encode420 = PrimStatus (*)(const std::uint8_t*, int, std::uint8_t* const[3], const int[3], RoiSize);
using Decode420 = PrimStatus (*)(const std::uint8_t* const[3], const int[3], std::uint8_t*, int, RoiSize);
// In each of these tables the index is the variant number, so one loop variable picks the same
// variant in every family. Loops stop at RunnableVariants(), which leaves the entries beyond it
// uncalled.
const Packed kRgbTo422[] = {ConvertRgbToYuv422_V0, ConvertRgbToYuv422_V1, ConvertRgbToYuv422_V2, ConvertRgbToYuv422_V3};
const Packed kRgbaTo422[] = {ConvertRgbaToYuv422_V0, ConvertRgbaToYuv422_V1, ConvertRgbaToYuv422_V2,
                             ConvertRgbaToYuv422_V3};
const Packed k422ToRgb[] = {ConvertYuv422ToRgb_V0, ConvertYuv422ToRgb_V1, ConvertYuv422ToRgb_V2, ConvertYuv422ToRgb_V3};
const Encode420 kRgbTo420[] = {ConvertRgbToYuv420_V0, ConvertRgbToYuv420_V1, ConvertRgbToYuv420_V2,
                               ConvertRgbToYuv420_V3};
const Decode420 k420ToRgb[] = {ConvertYuv420ToRgb_V0, ConvertYuv420ToRgb_V1, ConvertYuv420ToRgb_V2,
                               ConvertYuv420ToRgb_V3};

// Every colour once, in rows of `width` pixels of `bytes` bytes (4th byte noise).
std::vector<std::uint8_t> AllColours(int bytes) {
    // The low byte of c goes first, so c = 0x010203 is stored as 3, 2, 1. Neighbouring pixels of
    // an even-numbered pair differ by 1 in the first byte alone: each colour's luma is covered,
    // while chroma sees only the sums of such neighbours.
    std::vector<std::uint8_t> v(static_cast<std::size_t>(1 << 24) * bytes);
    for (std::uint32_t c = 0; c < (1u << 24); ++c) {
        std::uint8_t* p = v.data() + static_cast<std::size_t>(c) * bytes;
        p[0] = static_cast<std::uint8_t>(c), p[1] = static_cast<std::uint8_t>(c >> 8), p[2] = static_cast<std::uint8_t>(c >> 16);
        // The fourth byte varies from pixel to pixel so that an encoder which let it leak into Y,
        // U or V would differ from the reference, which never reads it.
        if (bytes == 4) p[3] = static_cast<std::uint8_t>(c * 97);
    }
    return v;
}

// Encodes src as one tightly packed picture, first by the reference and then by each variant. The
// height follows from the size, so width must divide the pixel count; with 1 << 24 pixels, powers
// of two do. A failed ASSERT here leaves this helper, not the calling test.
void Expect422Matches(const std::vector<std::uint8_t>& src, int bytes, int width, const Packed* fns) {
    const int height = static_cast<int>(src.size() / bytes / width);
    std::vector<std::uint8_t> expected(static_cast<std::size_t>(width) * 2 * height), got(expected.size());
    for (int y = 0; y < height; ++y)
        ref::Encode422Row(src.data() + static_cast<std::size_t>(y) * width * bytes, bytes,
                          expected.data() + static_cast<std::size_t>(y) * width * 2, width);
    for (int v = 0; v < imaging_test::RunnableVariants(); ++v) {
        ASSERT_EQ(fns[v](src.data(), width * bytes, got.data(), width * 2, RoiSize{width, height}), kStsOk);
        ASSERT_TRUE(got == expected) << "variant " << v << " width " << width;
    }
}

}  // namespace

// Walks all 16,777,216 colours. The bounds 16 and 235 are reached by black and white, and within
// them the two formulas may part by 1 at most, since LumaBlock drops fractions that LumaPair
// keeps.
TEST(YuvFormulas, BlockAndPairLumaDifferByOneForTheStatedColours) {
    int differing = 0;
    for (int r = 0; r < 256; ++r)
        for (int g = 0; g < 256; ++g)
            for (int b = 0; b < 256; ++b) {
                const int yb = ref::LumaBlock(b, g, r), yp = ref::LumaPair(b, g, r);
                ASSERT_LE(std::abs(yb - yp), 1);
                ASSERT_TRUE(yb >= 16 && yb <= 235 && yp >= 16 && yp <= 235);
                differing += yb != yp;
            }
    // The exact count ties the two formulas together: a changed weight or bias that moves the
    // number of disagreeing colours fails here even if no difference exceeds 1.
    EXPECT_EQ(differing, 72705);
}

// The encoders cast chroma to a byte without Clamp, so a result outside 0 to 255 would wrap. The
// steps 2, 3 and 5 all divide 510, so the grid includes the extreme sums: U422Block(510, 0, 0) is
// 15364 >> 6 = 240, and U422Block(0, 510, 510) is 1036 >> 6 = 16.
TEST(YuvFormulas, ChromaStaysInStudioRangeWithoutClamping) {
    for (int sb = 0; sb <= 510; sb += 2)
        for (int sg = 0; sg <= 510; sg += 3)
            for (int sr = 0; sr <= 510; sr += 5) {
                // The 4:2:0 formulas expect sums over four pixels, up to 1020, hence the doubled
                // arguments.
                for (int c : {ref::U422Block(sb, sg, sr), ref::V422Block(sb, sg, sr), ref::U422Pair(sb, sg, sr),
                              ref::V422Pair(sb, sg, sr), ref::U420Block(2 * sb, 2 * sg, 2 * sr),
                              ref::V420Pair(2 * sb, 2 * sg, 2 * sr)})
                    ASSERT_TRUE(c >= 16 && c <= 240) << sb << " " << sg << " " << sr;
            }
}

// The width decides the formula through blockEnd in Encode422Row: 4096 is a multiple of 32, so
// blockEnd is 4096, while 16 gives 0 + 0. The same pixels form 4096 rows in the first case and
// 1,048,576 rows in the second.
TEST(YuvExhaustive, AllColoursThrough422EncodersByBlockAndPairFormulas) {
    const auto rgb = AllColours(3);
    Expect422Matches(rgb, 3, 4096, kRgbTo422);  // every pixel by the block formulas
    Expect422Matches(rgb, 3, 16, kRgbTo422);    // every pixel by the pair formulas
    const auto rgba = AllColours(4);
    Expect422Matches(rgba, 4, 4096, kRgbaTo422);
    Expect422Matches(rgba, 4, 16, kRgbaTo422);
}

// The leading blocks of a 4-byte 4:2:2 row, as variant 0 takes them from
// 32-byte registers: the bytes of its 16-byte blocks at every alignment.
TEST(YuvWide, RgbaBlocksGiveTheBytesOfTheNarrowBlocks) {
    // Calling the wide kernel on a processor without AVX2 would stop the program on an illegal
    // instruction, so the test is skipped there.
    if (!imaging_test::RunsAvx2()) GTEST_SKIP() << "no AVX2 on this processor";
    std::mt19937 rng(31);
    // The counts are multiples of 32 because these kernels take whole blocks only. Zero checks
    // that an empty run leaves the output's surroundings alone.
    for (const int pixels : {0, 32, 64, 96, 1056, 1920})
        for (int offset : {0, 1, 16, 30}) {
            const std::size_t n = static_cast<std::size_t>(pixels);
            GuardedBuffer src(4 * n);
            src.Randomize(rng);
            // Both outputs start at the same offset, so the two kernels face the same destination
            // alignment; each pixel takes two bytes of 4:2:2.
            CanaryBuffer narrow(2 * n, static_cast<std::size_t>(offset)), wide(2 * n, static_cast<std::size_t>(offset));
            // Both kernels are called directly, not through the dispatch, so CpuWideKernels has no
            // say in which one runs.
            EncodeRgba422Blocks_Sse2(src.data(), narrow.data(), pixels);
            EncodeRgba422Blocks_Avx2(src.data(), wide.data(), pixels);
            ASSERT_EQ(wide.Contents(), narrow.Contents()) << pixels << " " << offset;
            ASSERT_TRUE(narrow.Intact() && wide.Intact()) << pixels << " " << offset;
        }
}

// In Encode420Rows width 4096 gives blockEnd 4096 and width 2 gives 0, so each pass stays within
// one set of formulas. Both heights, 4096 and 8,388,608, are even, so no row is left out and the
// reference fills the whole expected buffer.
TEST(YuvExhaustive, AllColoursThrough420EncoderByBlockAndPairFormulas) {
    const auto rgb = AllColours(3);
    for (const int width : {4096, 2}) {  // 4096: block formulas only; 2: pair formulas only
        const int height = (1 << 24) / width;
        // One and a half bytes per pixel: a full Y plane, then U and V at a quarter each. For 1 <<
        // 24 pixels U starts at 16,777,216 and V at 20,971,520.
        std::vector<std::uint8_t> expected(static_cast<std::size_t>(width) * height * 3 / 2), got(expected.size());
        const int steps[3] = {width, width / 2, width / 2};
        std::uint8_t* e[3] = {expected.data(), expected.data() + width * height,
                              expected.data() + width * height + width * height / 4};
        // Same layout as e, so that one comparison of the two vectors covers all three planes.
        std::uint8_t* const g[3] = {got.data(), got.data() + width * height, got.data() + width * height + width * height / 4};
        for (int y = 0; y < height; y += 2)
            ref::Encode420Rows(rgb.data() + static_cast<std::size_t>(y) * width * 3,
                               rgb.data() + static_cast<std::size_t>(y + 1) * width * 3,
                               e[0] + static_cast<std::size_t>(y) * width, e[0] + static_cast<std::size_t>(y + 1) * width,
                               e[1] + static_cast<std::size_t>(y / 2) * steps[1],
                               e[2] + static_cast<std::size_t>(y / 2) * steps[2], width);
        for (int v = 0; v < imaging_test::RunnableVariants(); ++v) {
            ASSERT_EQ(kRgbTo420[v](rgb.data(), width * 3, g, steps, RoiSize{width, height}), kStsOk);
            ASSERT_TRUE(got == expected) << "variant " << v << " width " << width;
        }
    }
}

// 65536 rows of 256 pixels make exactly 1 << 24 triples. One width is enough because Decode422Row
// uses DecodeBlock for all pairs; DecodeSingle needs an odd width and is reached in the random
// sizes below.
TEST(YuvExhaustive, AllTriplesThrough422Decoder) {
    // Row k holds U = k & 255, V = k >> 8 for all 128 pairs of Y values.
    const int width = 256, height = 65536;
    std::vector<std::uint8_t> src(static_cast<std::size_t>(width) * 2 * height);
    for (int k = 0; k < height; ++k)
        for (int p = 0; p < 128; ++p) {
            std::uint8_t* q = src.data() + static_cast<std::size_t>(k) * 512 + 4 * p;
            // The two pixels of a pair share U and V and take Y 2p and 2p + 1, so p from 0 to 127
            // runs through all 256 values of Y.
            q[0] = static_cast<std::uint8_t>(2 * p), q[1] = static_cast<std::uint8_t>(k), q[2] = static_cast<std::uint8_t>(2 * p + 1),
            q[3] = static_cast<std::uint8_t>(k >> 8);
        }
    std::vector<std::uint8_t> expected(static_cast<std::size_t>(width) * 3 * height), got(expected.size());
    for (int k = 0; k < height; ++k)
        ref::Decode422Row(src.data() + static_cast<std::size_t>(k) * 512, expected.data() + static_cast<std::size_t>(k) * 768, width);
    // A single call decodes all rows, with tight steps of 512 bytes in and 768 bytes out.
    for (int v = 0; v < imaging_test::RunnableVariants(); ++v) {
        ASSERT_EQ(k422ToRgb[v](src.data(), 512, got.data(), 768, RoiSize{width, height}), kStsOk);
        ASSERT_TRUE(got == expected) << "variant " << v;
    }
}

namespace {

// All (Y, U, V) triples as 4:2:0 planes of the given width: every 2 x 2 block
// takes the next U, V pair and four consecutive Y values.
struct AllTriples420 {
    // Set once by the constructor and then read by both methods; the planes are stored without
    // padding, so the steps follow from width alone.
    int width, height;
    std::vector<std::uint8_t> y, u, v;
    explicit AllTriples420(int w) : width(w) {
        const int blocksPerRowPair = w / 2;
        // Each 2 x 2 block uses up four triples. Width 128 has 64 blocks in a row pair, so 65536
        // row pairs take exactly 1 << 24 triples. The width must be even and not zero.
        const int rowPairs = (1 << 24) / (4 * blocksPerRowPair);
        height = 2 * rowPairs;
        y.resize(static_cast<std::size_t>(w) * height);
        u.resize(static_cast<std::size_t>(blocksPerRowPair) * rowPairs);
        v.resize(u.size());
        // t is the running triple: Y in bits 0 to 7, U in bits 8 to 15, V in bits 16 to 23. It
        // moves by 4, so the four Y values of a block never carry into U.
        std::uint32_t t = 0;
        for (int r = 0; r < rowPairs; ++r)
            for (int b = 0; b < blocksPerRowPair; ++b, t += 4) {
                const std::size_t c = static_cast<std::size_t>(r) * blocksPerRowPair + b;
                u[c] = static_cast<std::uint8_t>(t >> 8), v[c] = static_cast<std::uint8_t>(t >> 16);
                // k / 2 picks the row and k % 2 the column. For t = 0x030204 the block has U 2, V
                // 3 and Y 4, 5 above 6, 7.
                for (int k = 0; k < 4; ++k)
                    y[static_cast<std::size_t>(2 * r + k / 2) * w + 2 * b + k % 2] = static_cast<std::uint8_t>(t + k);
            }
    }
    // Builds the expected picture two rows at a time, since both rows of a pair read the same
    // chroma row r / 2. The flag must name the kernel that the call under test will use.
    std::vector<std::uint8_t> Reference(bool aligned) const {
        std::vector<std::uint8_t> out(static_cast<std::size_t>(width) * 3 * height);
        for (int r = 0; r < height; r += 2)
            ref::Decode420Rows(y.data() + static_cast<std::size_t>(r) * width, y.data() + static_cast<std::size_t>(r + 1) * width,
                               u.data() + static_cast<std::size_t>(r / 2) * (width / 2),
                               v.data() + static_cast<std::size_t>(r / 2) * (width / 2),
                               out.data() + static_cast<std::size_t>(r) * width * 3,
                               out.data() + static_cast<std::size_t>(r + 1) * width * 3, width, aligned);
        return out;
    }
    // Hands the planes to one decoder with tight steps and returns its status for the caller to
    // check. The caller must size out to width * 3 * height bytes beforehand.
    PrimStatus Decode(Decode420 fn, std::vector<std::uint8_t>& out) const {
        const std::uint8_t* const planes[3] = {y.data(), u.data(), v.data()};
        const int steps[3] = {width, width / 2, width / 2};
        return fn(planes, steps, out.data(), width * 3, RoiSize{width, height});
    }
};

}  // namespace

TEST(YuvExhaustive, AllTriplesThrough420DecoderBlockAndRemainderFormulas) {
    // Width 6 (three chroma samples a row) goes wholly to the remainder formula;
    // its planes are not 16-byte aligned, so variants 1 to 3 use the general kernel.
    const AllTriples420 narrow(6);
    // With width 6 there are 3 chroma samples and blockEnd is 0, so the aligned flag has no effect
    // on this picture.
    const auto expectedNarrow = narrow.Reference(false);
    std::vector<std::uint8_t> got(expectedNarrow.size());
    for (int v = 0; v < imaging_test::RunnableVariants(); ++v) {
        ASSERT_EQ(narrow.Decode(k420ToRgb[v], got), kStsOk);
        ASSERT_TRUE(got == expectedNarrow) << "variant " << v;
    }
    // Width 136: the first 128 columns by the block formula, 8 by the remainder.
    // Vector storage is 16-byte aligned, steps 136, 68 and 408 are not all multiples of 16.
    const AllTriples420 wide(136);
    const auto expectedWide = wide.Reference(false);
    // The two pictures differ in size, 50,331,636 bytes before and 50,330,880 now, and comparing
    // vectors compares their lengths too, so the buffer is resized as well as cleared.
    got.assign(expectedWide.size(), 0);
    for (int v = 0; v < imaging_test::RunnableVariants(); ++v) {
        ASSERT_EQ(wide.Decode(k420ToRgb[v], got), kStsOk);
        ASSERT_TRUE(got == expectedWide) << "variant " << v;
    }
}

// Checks the kernel twice: byte for byte against its own formula, then against variant 0, to show
// how far the two kernels may drift apart.
TEST(YuvExhaustive, AlignedKernelOfVariantsOneToThreeIsEqualOrOneLower) {
    // Width 128: planes from vectors (16-byte aligned), steps 128, 64, 64 and 384.
    const AllTriples420 planes(128);
    // The choice of kernel depends on the address, so the alignment is asserted first; otherwise a
    // mismatch further down could come from the allocator and not from the decoder.
    ASSERT_EQ(reinterpret_cast<std::uintptr_t>(planes.y.data()) % 16, 0u);
    std::vector<std::uint8_t> base(static_cast<std::size_t>(128) * 3 * planes.height), aligned(base.size());
    // Variant 0 must match the general formula before its output can serve as the baseline of the
    // comparison below.
    ASSERT_EQ(planes.Decode(ConvertYuv420ToRgb_V0, base), kStsOk);
    ASSERT_TRUE(base == planes.Reference(false));
    const auto expectedAligned = planes.Reference(true);
    for (int v = 1; v < imaging_test::RunnableVariants(); ++v) {
        ASSERT_EQ(planes.Decode(k420ToRgb[v], aligned), kStsOk);
        ASSERT_TRUE(aligned == expectedAligned) << "variant " << v;
    }
    std::size_t lower = 0;
    for (std::size_t i = 0; i < base.size(); ++i) {
        // For Y 235 with neutral chroma the general kernel gives 255 and the aligned one 254, so d
        // is 1 there; most importantly, d is never negative.
        const int d = base[i] - aligned[i];
        ASSERT_TRUE(d == 0 || d == 1) << i;
        lower += d;
    }
    // At least one byte must differ, or the two kernels could not be told apart, which the
    // dispatch test below relies on.
    EXPECT_GT(lower, 0u);
}

// Goes through the public entry, which reads CpuVariantIndex, and recognises the kernel from the
// bytes it leaves.
TEST(YuvDispatch, TheVariantIndexSelectsTheSlot) {
    // The aligned 4:2:0 kernel tells variant 0 from variants 1 to 3.
    const AllTriples420 planes(128);
    std::vector<std::uint8_t> out(static_cast<std::size_t>(128) * 3 * planes.height);
    const auto general = planes.Reference(false), aligned = planes.Reference(true);
    // CpuVariantIndex is shared by the whole process, so the value found here is put back after
    // the loop for the tests that follow.
    const int chosen = CpuVariantIndex;
    // Indexed by slot, not by variant: slots 0 and 1 are expected to give the general bytes, slots
    // 2 to 5 the aligned ones.
    const int usesAligned[6] = {0, 0, 1, 1, 1, 1};
    for (int slot = 0; slot < imaging_test::RunnableSlots(); ++slot) {
        CpuVariantIndex = slot;
        ASSERT_EQ(planes.Decode(ConvertYuv420ToRgb, out), kStsOk);
        EXPECT_TRUE(out == (usesAligned[slot] ? aligned : general)) << "slot " << slot;
    }
    CpuVariantIndex = chosen;
}

// Widths run from 2 to 91 and heights from 1 to 5, so block, pair and single-pixel formulas meet
// within one row. The fixed seed repeats the same trials on each run.
TEST(YuvRandom, SizesStepsAndAlignments) {
    std::mt19937 rng(31);
    for (int trial = 0; trial < 300; ++trial) {
        const int width = 2 + static_cast<int>(rng() % 90), height = 1 + static_cast<int>(rng() % 5);
        const int pad = static_cast<int>(rng() % 9);
        const bool bottomUp = (trial % 4) == 3;
        for (int bytes : {3, 4}) {
            const int srcStep = width * bytes + pad, dstStep = width * 2 + static_cast<int>(rng() % 7);
            // The last row carries no padding, so the buffer ends right after the last pixel that
            // may be read.
            GuardedBuffer src(static_cast<std::size_t>(srcStep) * (height - 1) + static_cast<std::size_t>(width) * bytes);
            src.Randomize(rng);
            const std::size_t off = rng() % 32;
            // Both buffers start out with the same filler, so padding between the rows has to stay
            // 0x71 for the contents to match.
            CanaryBuffer dst(static_cast<std::size_t>(dstStep) * height, off, 0x71);
            CanaryBuffer expected(dst.size(), off, 0x71);
            // A bottom-up picture starts at its last row and steps backwards: with height 3 and
            // srcStep 10 the rows lie at 20, 10 and 0. Source and destination are both reversed,
            // so row y still maps to row y.
            const int first = bottomUp ? height - 1 : 0, step = bottomUp ? -srcStep : srcStep;
            const int dFirst = bottomUp ? height - 1 : 0, dStep = bottomUp ? -dstStep : dstStep;
            for (int y = 0; y < height; ++y)
                ref::Encode422Row(src.data() + (first * srcStep) + y * step, bytes,
                                  expected.data() + dFirst * dstStep + y * dStep, width);
            for (int v = 0; v < imaging_test::RunnableVariants(); ++v) {
                // Without the refill, the right bytes left by the previous variant would hide a
                // variant that writes too little.
                std::memset(dst.data(), 0x71, dst.size());
                const Packed fn = bytes == 3 ? kRgbTo422[v] : kRgbaTo422[v];
                ASSERT_EQ(fn(src.data() + first * srcStep, step, dst.data() + dFirst * dstStep, dStep, RoiSize{width, height}),
                          kStsOk);
                ASSERT_EQ(dst.Contents(), expected.Contents()) << "variant " << v << " width " << width;
                ASSERT_TRUE(dst.Intact());
            }
        }
        // 4:2:2 back to 3-byte pixels.
        {
            const int srcStep = width * 2 + pad, dstStep = width * 3 + static_cast<int>(rng() % 5);
            GuardedBuffer src(static_cast<std::size_t>(srcStep) * (height - 1) + static_cast<std::size_t>(width) * 2);
            src.Randomize(rng);
            const std::size_t off = rng() % 32;
            CanaryBuffer dst(static_cast<std::size_t>(dstStep) * height, off, 0x19), expected(dst.size(), off, 0x19);
            for (int y = 0; y < height; ++y)
                ref::Decode422Row(src.data() + y * srcStep, expected.data() + y * dstStep, width);
            for (int v = 0; v < imaging_test::RunnableVariants(); ++v) {
                std::memset(dst.data(), 0x19, dst.size());
                ASSERT_EQ(k422ToRgb[v](src.data(), srcStep, dst.data(), dstStep, RoiSize{width, height}), kStsOk);
                ASSERT_EQ(dst.Contents(), expected.Contents()) << "variant " << v << " width " << width;
                ASSERT_TRUE(dst.Intact());
            }
        }
    }
}

// Widths run from 2 to 71 and heights from 2 to 7, with a separate random step for each plane. An
// odd last column or row keeps its filler in the expected planes as well, so the comparison also
// proves that it is left alone.
TEST(YuvRandom, PlanarSizesStepsAndAlignments) {
    std::mt19937 rng(41);
    for (int trial = 0; trial < 300; ++trial) {
        const int width = 2 + static_cast<int>(rng() % 70), height = 2 + static_cast<int>(rng() % 6);
        const int steps[3] = {width + static_cast<int>(rng() % 5), width / 2 + static_cast<int>(rng() % 4),
                              width / 2 + static_cast<int>(rng() % 4)};
        const int rgbStep = width * 3 + static_cast<int>(rng() % 6);
        // The OR catches an odd value on either side: 5 x 4 gives 5 & 1 = 1. Leaving pixels out is
        // reported by a status of its own, and the even part is still converted.
        const PrimStatus odd = ((width | height) & 1) ? kStsOddLeftOut : kStsOk;
        // Encoder.
        GuardedBuffer rgb(static_cast<std::size_t>(rgbStep) * (height - 1) + static_cast<std::size_t>(width) * 3);
        rgb.Randomize(rng);
        // Chroma planes have height / 2 rows, rounded down, so height 7 has 3.
        const std::size_t sizes[3] = {static_cast<std::size_t>(steps[0]) * height,
                                      static_cast<std::size_t>(steps[1]) * (height / 2),
                                      static_cast<std::size_t>(steps[2]) * (height / 2)};
        std::vector<CanaryBuffer> expected, got;
        for (int p = 0; p < 3; ++p) {
            // Expected and actual planes may start at different offsets; only their contents are
            // compared.
            expected.emplace_back(sizes[p], (rng() % 32), 0x44);
            got.emplace_back(sizes[p], (rng() % 32), 0x44);
        }
        for (int y = 0; y + 1 < height; y += 2)
            ref::Encode420Rows(rgb.data() + y * rgbStep, rgb.data() + (y + 1) * rgbStep, expected[0].data() + y * steps[0],
                               expected[0].data() + (y + 1) * steps[0], expected[1].data() + (y / 2) * steps[1],
                               expected[2].data() + (y / 2) * steps[2], width);
        for (int v = 0; v < imaging_test::RunnableVariants(); ++v) {
            for (auto& g : got) std::memset(g.data(), 0x44, g.size());
            std::uint8_t* const planes[3] = {got[0].data(), got[1].data(), got[2].data()};
            ASSERT_EQ(kRgbTo420[v](rgb.data(), rgbStep, planes, steps, RoiSize{width, height}), odd);
            for (int p = 0; p < 3; ++p) {
                ASSERT_EQ(got[p].Contents(), expected[p].Contents()) << "variant " << v << " plane " << p;
                ASSERT_TRUE(got[p].Intact());
            }
        }
        // Decoder, from guarded planes.
        GuardedBuffer yPlane(sizes[0]), uPlane(sizes[1] ? sizes[1] : 1), vPlane(sizes[2] ? sizes[2] : 1);
        yPlane.Randomize(rng), uPlane.Randomize(rng), vPlane.Randomize(rng);
        const std::size_t off = rng() % 32;
        // Sized for all rows, the odd last one included, which must keep 0x3E in both buffers.
        CanaryBuffer out(static_cast<std::size_t>(rgbStep) * height, off, 0x3E), want(out.size(), off, 0x3E);
        for (int y = 0; y + 1 < height; y += 2)
            ref::Decode420Rows(yPlane.data() + y * steps[0], yPlane.data() + (y + 1) * steps[0],
                               uPlane.data() + (y / 2) * steps[1], vPlane.data() + (y / 2) * steps[2],
                               want.data() + y * rgbStep, want.data() + (y + 1) * rgbStep, width, false);
        const std::uint8_t* const planes[3] = {yPlane.data(), uPlane.data(), vPlane.data()};
        for (int v = 0; v < imaging_test::RunnableVariants(); ++v) {
            std::memset(out.data(), 0x3E, out.size());
            ASSERT_EQ(k420ToRgb[v](planes, steps, out.data(), rgbStep, RoiSize{width, height}), odd);
            ASSERT_EQ(out.Contents(), want.Contents()) << "variant " << v << " width " << width;
            ASSERT_TRUE(out.Intact());
        }
    }
}

TEST(YuvEdgeCases, Table) {
    const std::uint8_t black[6] = {}, white[6] = {255, 255, 255, 255, 255, 255};
    for (int v = 0; v < imaging_test::RunnableVariants(); ++v) {
        std::uint8_t d[4];
        // Width 2 lies outside the blocks, so the pair formulas apply: black gives 1081344 >> 16 =
        // 16 and 16793600 >> 17 = 128.
        kRgbTo422[v](black, 6, d, 4, RoiSize{2, 1});
        EXPECT_EQ(std::vector<int>(d, d + 4), (std::vector<int>{16, 128, 16, 128}));
        kRgbTo422[v](white, 6, d, 4, RoiSize{2, 1});
        EXPECT_EQ(std::vector<int>(d, d + 4), (std::vector<int>{235, 128, 235, 128}));
        // Width 1 is refused; width 3 writes one pair and the third pixel's Y and U.
        CanaryBuffer one(2, 0, 0x21);
        EXPECT_EQ(kRgbTo422[v](black, 3, one.data(), 2, RoiSize{1, 1}), kStsSizeErr);
        // A refused call must leave the destination as it was.
        EXPECT_EQ(one[0], 0x21);
        const std::uint8_t three[9] = {10, 20, 30, 40, 50, 60, 70, 80, 90};
        CanaryBuffer six(6, 0, 0x21);
        EXPECT_EQ(kRgbTo422[v](three, 9, six.data(), 6, RoiSize{3, 1}), kStsOk);
        // The third pixel's Y is 5689224 >> 16 = 86, and its U, from this pixel alone, is 8012110
        // >> 16 = 122.
        EXPECT_EQ(six[4], ref::LumaPair(70, 80, 90));
        EXPECT_EQ(six[5], ref::USingle(70, 80, 90));
        EXPECT_TRUE(six.Intact());
        // Y 16 with neutral chroma decodes to black, Y 235 to white, any Y to grey.
        const std::uint8_t yuv[8] = {16, 128, 235, 128, 100, 128, 180, 128};
        std::uint8_t rgb[12];
        k422ToRgb[v](yuv, 8, rgb, 12, RoiSize{4, 1});
        // The OR is 0 only if all three bytes are 0, and the AND on the next line is 255 only if
        // all three are 255.
        EXPECT_EQ(rgb[0] | rgb[1] | rgb[2], 0);
        EXPECT_EQ(rgb[3] & rgb[4] & rgb[5], 255);
        // With U and V at 128 the chroma terms vanish, so the three channels share the luma term:
        // Y 100 gives 98 and Y 180 gives 191.
        EXPECT_TRUE(rgb[6] == rgb[7] && rgb[7] == rgb[8] && rgb[9] == rgb[10] && rgb[10] == rgb[11]);
    }
    // Starts from a value other than 0, so a formula that wrote nothing would fail the check for
    // black.
    std::uint8_t grey[3] = {16, 16, 16};
    ref::DecodeRemainder(16, 128, 128, grey);
    EXPECT_EQ(grey[0] | grey[1] | grey[2], 0);
    // Black comes out slightly below zero here, -13 >> 16 = -1 for the first byte, and Clamp
    // brings it to 0.
    ref::DecodeSingle(16, 128, 128, grey);
    EXPECT_EQ(grey[0] | grey[1] | grey[2], 0);
}

TEST(YuvEdgeCases, OddPlanarSizesLeaveTheLastColumnAndRow) {
    std::mt19937 rng(2);
    const auto rgb = imaging_test::RandomBytes(5 * 3 * 3, rng);
    for (int v = 0; v < imaging_test::RunnableVariants(); ++v) {
        std::vector<std::uint8_t> y(15, 0xEE), u(6, 0xEE), w(6, 0xEE);
        std::uint8_t* const planes[3] = {y.data(), u.data(), w.data()};
        const int steps[3] = {5, 3, 3};
        EXPECT_EQ(kRgbTo420[v](rgb.data(), 15, planes, steps, RoiSize{5, 3}), kStsOddLeftOut);
        // Column 4 and row 2 must keep the filler and the other bytes must lose it. That can be
        // tested by value because 0xEE is 238 and luma never exceeds 235.
        for (int i = 0; i < 15; ++i) EXPECT_EQ(y[i] == 0xEE, i % 5 == 4 || i >= 10) << i;
        // Width 5 has two chroma samples, so u[2] is padding of the first row; u[3] would begin a
        // second chroma row, which height 3 does not have.
        EXPECT_EQ(u[2], 0xEE);
        EXPECT_EQ(u[3], 0xEE);
        // The 1 x 1 decoder call passes the checks and writes nothing.
        std::uint8_t out[3] = {7, 7, 7};
        const std::uint8_t* const in[3] = {y.data(), u.data(), w.data()};
        // Size 1 x 1 holds no full 2 x 2 block, so the status is the odd one and the three 7s
        // still add up to 21.
        EXPECT_EQ(k420ToRgb[v](in, steps, out, 3, RoiSize{1, 1}), kStsOddLeftOut);
        EXPECT_EQ(out[0] + out[1] + out[2], 21);
    }
}

// Several calls break two rules at once, so the status returned shows which check comes first;
// code that relies on a particular status depends on this order.
TEST(YuvStatus, ChecksInOrder) {
    std::uint8_t b[64] = {};
    for (int v = 0; v < imaging_test::RunnableVariants(); ++v) {
        for (const Packed* family : {kRgbTo422, kRgbaTo422, k422ToRgb}) {
            // The size is wrong as well, so this shows that the pointer is checked before the
            // size.
            EXPECT_EQ(family[v](nullptr, 8, b, 8, RoiSize{0, 0}), kStsNullPtrErr);
            EXPECT_EQ(family[v](b, 8, nullptr, 8, RoiSize{2, 1}), kStsNullPtrErr);
            EXPECT_EQ(family[v](b, 8, b, 8, RoiSize{1, 1}), kStsSizeErr);
            // Width 2 is acceptable, so the error comes from the height alone.
            EXPECT_EQ(family[v](b, 8, b, 8, RoiSize{2, 0}), kStsSizeErr);
        }
        std::uint8_t* const planes[3] = {b, b + 16, b + 32};
        std::uint8_t* const noU[3] = {b, nullptr, b + 32};
        const int steps[3] = {4, 2, 2};
        EXPECT_EQ(kRgbTo420[v](nullptr, 12, planes, steps, RoiSize{1, 1}), kStsNullPtrErr);
        EXPECT_EQ(kRgbTo420[v](b, 12, nullptr, steps, RoiSize{2, 2}), kStsNullPtrErr);
        // The encoder looks at each plane pointer before the size: the missing U plane wins over 1
        // x 1.
        EXPECT_EQ(kRgbTo420[v](b, 12, noU, steps, RoiSize{1, 1}), kStsNullPtrErr);
        // The encoder needs at least 2 in both directions; a single row or column is an error
        // here, not a leftover.
        EXPECT_EQ(kRgbTo420[v](b, 12, planes, steps, RoiSize{2, 1}), kStsSizeErr);
        EXPECT_EQ(kRgbTo420[v](b, 12, planes, steps, RoiSize{1, 2}), kStsSizeErr);
        const std::uint8_t* const in[3] = {b, b + 16, b + 32};
        const std::uint8_t* const inNoU[3] = {b, nullptr, b + 32};
        EXPECT_EQ(k420ToRgb[v](nullptr, steps, b, 12, RoiSize{2, 2}), kStsNullPtrErr);
        // The destination pointer is still checked ahead of the zero width.
        EXPECT_EQ(k420ToRgb[v](in, steps, nullptr, 12, RoiSize{0, 2}), kStsNullPtrErr);
        EXPECT_EQ(k420ToRgb[v](inNoU, steps, b, 12, RoiSize{0, 2}), kStsSizeErr);  // sizes before the planes
        // Same planes with a valid size: the missing U plane is now the first rule broken.
        EXPECT_EQ(k420ToRgb[v](inNoU, steps, b, 12, RoiSize{2, 2}), kStsNullPtrErr);
    }
}
