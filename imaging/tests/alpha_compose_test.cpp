// Constant-alpha composition: the row kernels of every variant against a plain
// reference of the per-element formulas, and the entry's checks.
#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <vector>

#include "core/cpu_info.h"
#include "exports/blend_overlay.h"
#include "kernels/alpha/compose_const.h"
#include "primitives/primitives.h"
#include "alpha_reference.h"
#include "runnable_variants.h"
#include "test_buffers.h"

using namespace qelcutdisp;
using imaging_test::CanaryBuffer;

namespace {

// The overlay row kernels this processor can run.
std::vector<BlendOverlayRowFn> OverlayKernels() {
    // The SSE2 kernel is listed without a check and comes first, so a test that takes the first
    // result as its expectation measures the AVX2 kernel against it. Without AVX2 the list has a
    // single entry.
    std::vector<BlendOverlayRowFn> kernels = {BlendOverlayRow_Sse2};
    if (imaging_test::RunsAvx2()) kernels.push_back(BlendOverlayRow_Avx2);
    return kernels;
}

// Modes 0 to 5 non-premultiplied, 6 to 11 premultiplied.
int Reference(int mode, int s1, int a1, int s2, int a2) {
    // Splits the twelve mode numbers into a formula index and a form flag: mode 9 is formula 3,
    // atop, in its premultiplied form.
    return imaging_test::ComposeWeighted(mode % 6, mode >= 6, s1, a1, s2, a2);
}

using Entry = PrimStatus (*)(const std::uint8_t*, int, std::uint8_t, const std::uint8_t*, int, std::uint8_t,
                             std::uint8_t*, int, RoiSize, int);
// Indexed by the same variant number as kRows, so the two tables must keep their order in step,
// and RunnableVariants() must not exceed their four rows.
const Entry kEntries[] = {AlphaComposeConst_V0, AlphaComposeConst_V1, AlphaComposeConst_V2, AlphaComposeConst_V3};

// The second index is the mode modulo 6. The form is not part of the index: a row kernel receives
// it as its last argument.
const AlphaComposeConstRowFn kRows[4][6] = {
    {AlphaComposeConstRowOver_V0, AlphaComposeConstRowIn_V0, AlphaComposeConstRowOut_V0, AlphaComposeConstRowAtop_V0,
     AlphaComposeConstRowXor_V0, AlphaComposeConstRowPlus_V0},
    {AlphaComposeConstRowOver_V1, AlphaComposeConstRowIn_V1, AlphaComposeConstRowOut_V1, AlphaComposeConstRowAtop_V1,
     AlphaComposeConstRowXor_V1, AlphaComposeConstRowPlus_V1},
    {AlphaComposeConstRowOver_V2, AlphaComposeConstRowIn_V2, AlphaComposeConstRowOut_V2, AlphaComposeConstRowAtop_V2,
     AlphaComposeConstRowXor_V2, AlphaComposeConstRowPlus_V2},
    {AlphaComposeConstRowOver_V3, AlphaComposeConstRowIn_V3, AlphaComposeConstRowOut_V3, AlphaComposeConstRowAtop_V3,
     AlphaComposeConstRowXor_V3, AlphaComposeConstRowPlus_V3},
};

}  // namespace

// Shows that shifts can replace the division: for a product p of two bytes, (p + (p >> 8) + 1) >>
// 8 equals p / 255 truncated. With p = 254 the sum is 255 and gives 0, with p = 255 it is 256 and
// gives 1. The largest product, 65025, gives 65280 >> 8 = 255, so the sum still fits 16 unsigned
// bits.
TEST(AlphaCompose, DivisionBy255MatchesTruncationForAllByteProducts) {
    for (int x = 0; x < 256; ++x)
        for (int y = 0; y < 256; ++y) {
            const int p = x * y;
            ASSERT_EQ((p + (p >> 8) + 1) >> 8, x * y / 255) << x << " " << y;
        }
}

TEST(AlphaCompose, EveryByteAndAlphaPairInEveryModeAndVariant) {
    // Rows of 256 values s1 = i, s2 = 255 - i (vector body and scalar tail both
    // run), for every alpha1, with alpha2 cycling through all values.
    std::vector<std::uint8_t> s1(256 + 13), s2(256 + 13), dst(256 + 13);
    // The 13 elements past 256 wrap round to the first pairs again: element 256 is (0, 255) and
    // element 268 is (12, 243). They bring the row to 269 bytes, which is no multiple of 16.
    for (int i = 0; i < 256 + 13; ++i) s1[i] = static_cast<std::uint8_t>(i), s2[i] = static_cast<std::uint8_t>(255 - i);
    for (int v = 0; v < imaging_test::RunnableVariants(); ++v)
        for (int mode = 0; mode < 12; ++mode)
            for (int a1 = 0; a1 < 256; ++a1) {
                // Because 37 is odd, alpha2 takes each byte value once while alpha1 runs from 0 to
                // 255; mode and variant shift the pairing. For mode 0 and variant 0, alpha1 = 7
                // gives 259 & 255 = 3.
                const int a2 = (a1 * 37 + mode * 11 + v) & 255;
                kRows[v][mode % 6](s1.data(), a1, s2.data(), a2, dst.data(), static_cast<int>(dst.size()), mode >= 6);
                for (std::size_t i = 0; i < dst.size(); ++i)
                    ASSERT_EQ(dst[i], Reference(mode, s1[i], a1, s2[i], a2))
                        << "variant " << v << " mode " << mode << " a1 " << a1 << " a2 " << a2 << " i " << i;
            }
}

TEST(AlphaCompose, WorkedExamples) {
    struct Example {
        // The initialisers list both values and then both alphas, unlike the kernels' argument
        // order s1, a1, s2, a2.
        int s1, s2, a1, a2;
        int nonPremultiplied[6], premultiplied[6];  // over, in, out, atop, xor, plus
    };
    // Second row, over, each product truncated on its own: 250*200/255 = 196, 180*100/255 = 70,
    // 70*55/255 = 15, so the result is 196 + 15 = 211. The premultiplied form skips the first two
    // products: 250 + 180*55/255 = 250 + 38 = 288, which saturates to 255.
    const Example examples[] = {
        {200, 100, 128, 255, {149, 100, 0, 149, 49, 200}, {249, 200, 0, 249, 49, 255}},
        {250, 180, 200, 100, {211, 76, 119, 91, 134, 255}, {255, 98, 151, 136, 189, 255}},
    };
    for (const Example& e : examples)
        for (int v = 0; v < imaging_test::RunnableVariants(); ++v)
            for (int mode = 0; mode < 12; ++mode) {
                const std::uint8_t s1 = static_cast<std::uint8_t>(e.s1), s2 = static_cast<std::uint8_t>(e.s2);
                std::uint8_t d = 0;
                ASSERT_EQ(kEntries[v](&s1, 1, static_cast<std::uint8_t>(e.a1), &s2, 1, static_cast<std::uint8_t>(e.a2),
                                      &d, 1, RoiSize{1, 1}, mode),
                          kStsOk);
                EXPECT_EQ(d, mode < 6 ? e.nonPremultiplied[mode] : e.premultiplied[mode - 6])
                    << "variant " << v << " mode " << mode;
            }
}

TEST(AlphaCompose, LengthsAndAlignmentsGiveThePerElementFormula) {
    std::mt19937 rng(11);
    for (int v = 0; v < imaging_test::RunnableVariants(); ++v)
        for (int mode = 0; mode < 6; ++mode)
            for (int length = 0; length <= 70; ++length) {
                // The three offsets are drawn independently, so the sources and the destination
                // rarely share an alignment. The sources get 16 spare bytes, enough for the
                // largest offset, 15.
                const int dOff = static_cast<int>(rng() % 16), o1 = static_cast<int>(rng() % 16),
                          o2 = static_cast<int>(rng() % 16);
                const auto a = imaging_test::RandomBytes(static_cast<std::size_t>(length) + 16, rng);
                const auto b = imaging_test::RandomBytes(static_cast<std::size_t>(length) + 16, rng);
                const int a1 = static_cast<int>(rng() & 255), a2 = static_cast<int>(rng() & 255);
                const int prem = static_cast<int>(rng() % 4) - 1;  // -1, 0, 1, 2: only 1 is premultiplied
                CanaryBuffer d(static_cast<std::size_t>(length), static_cast<std::size_t>(dOff));
                kRows[v][mode](a.data() + o1, a1, b.data() + o2, a2, d.data(), length, prem);
                // The canaries are checked before the values, so a kernel that writes past either
                // end of the row is reported as such.
                ASSERT_TRUE(d.Intact());
                for (int i = 0; i < length; ++i)
                    ASSERT_EQ(d[i], Reference(prem == 1 ? mode + 6 : mode, a[o1 + i], a1, b[o2 + i], a2))
                        << "variant " << v << " mode " << mode << " length " << length;
            }
}

TEST(AlphaCompose, NonPositiveLengthWritesNothing) {
    std::uint8_t s[4] = {9, 9, 9, 9};
    for (int v = 0; v < imaging_test::RunnableVariants(); ++v)
        for (int mode = 0; mode < 6; ++mode) {
            // With a payload of zero bytes, a write at the start of the row already lands on a
            // canary.
            CanaryBuffer d(0);
            kRows[v][mode](s, 100, s, 100, d.data(), 0, 0);
            kRows[v][mode](s, 100, s, 100, d.data(), -5, 1);
            EXPECT_TRUE(d.Intact());
        }
}

TEST(AlphaCompose, InPlaceAndInOutIgnoreSrc2) {
    std::mt19937 rng(3);
    for (int v = 0; v < imaging_test::RunnableVariants(); ++v)
        for (int mode = 0; mode < 12; ++mode) {
            const auto a = imaging_test::RandomBytes(67, rng), b = imaging_test::RandomBytes(67, rng);
            std::vector<std::uint8_t> separate(67), onA = a, onB = b;
            kEntries[v](a.data(), 67, 77, b.data(), 67, 200, separate.data(), 67, RoiSize{67, 1}, mode);
            // The destination is src1 here and src2 in the next call. Both must equal the separate
            // result, so a kernel may not read a source byte after storing over it.
            kEntries[v](onA.data(), 67, 77, b.data(), 67, 200, onA.data(), 67, RoiSize{67, 1}, mode);
            kEntries[v](a.data(), 67, 77, onB.data(), 67, 200, onB.data(), 67, RoiSize{67, 1}, mode);
            EXPECT_EQ(onA, separate);
            EXPECT_EQ(onB, separate);
            // In and out scale src1 by alpha2 or 255 - alpha2 and have no src2 term, so replacing
            // src2 by a constant row must leave the result unchanged.
            if (mode % 6 == 1 || mode % 6 == 2) {
                const std::vector<std::uint8_t> other(67, 0xC3);
                std::vector<std::uint8_t> d(67);
                kEntries[v](a.data(), 67, 77, other.data(), 67, 200, d.data(), 67, RoiSize{67, 1}, mode);
                EXPECT_EQ(d, separate);
            }
        }
}

TEST(AlphaCompose, RowsAdvanceBySignedSteps) {
    // Three rows stored bottom-up (negative steps), 19 bytes wide inside 24-byte rows.
    std::mt19937 rng(8);
    const auto a = imaging_test::RandomBytes(72, rng), b = imaging_test::RandomBytes(72, rng);
    for (int v = 0; v < imaging_test::RunnableVariants(); ++v) {
        CanaryBuffer d(72, 5, 0x33);
        // Each pointer starts at byte 48, the third stored row, and the step of -24 leads to bytes
        // 24 and 0. Source and destination are flipped alike, so the byte index below serves for
        // both.
        ASSERT_EQ(kEntries[v](a.data() + 48, -24, 90, b.data() + 48, -24, 255, d.data() + 48, -24, RoiSize{19, 3}, 0),
                  kStsOk);
        for (int row = 0; row < 3; ++row)
            for (int i = 0; i < 24; ++i) {
                const int at = row * 24 + i;
                EXPECT_EQ(d[static_cast<std::size_t>(at)], i < 19 ? Reference(0, a[at], 90, b[at], 255) : 0x33);
            }
        EXPECT_TRUE(d.Intact());
    }
}

// The order of checks is pointers, then size, then mode. The second case has a null src2, a zero
// width and mode 13 together and must report the pointer; the fourth has a zero width and mode 12
// and must report the size. Modes -1 and 12 lie just outside the accepted range, 11 is its last
// value.
TEST(AlphaCompose, ChecksInOrder) {
    std::uint8_t s[4] = {}, d[4] = {};
    struct Case {
        const std::uint8_t *s1, *s2;
        std::uint8_t* d;
        RoiSize roi;
        int mode;
        PrimStatus expected;
    };
    const Case cases[] = {
        {nullptr, s, d, {1, 1}, 0, kStsNullPtrErr},  {s, nullptr, d, {0, 1}, 13, kStsNullPtrErr},
        {s, s, nullptr, {1, 1}, 0, kStsNullPtrErr},  {s, s, d, {0, 1}, 12, kStsSizeErr},
        {s, s, d, {1, -1}, 0, kStsSizeErr},          {s, s, d, {1, 1}, 12, kStsAlphaModeErr},
        {s, s, d, {1, 1}, -1, kStsAlphaModeErr},     {s, s, d, {4, 1}, 11, kStsOk},
    };
    for (int v = 0; v < imaging_test::RunnableVariants(); ++v)
        for (const Case& c : cases) {
            std::uint8_t before[4];
            std::memcpy(before, d, 4);
            EXPECT_EQ(kEntries[v](c.s1, 4, 10, c.s2, 4, 20, c.d, 4, c.roi, c.mode), c.expected) << "variant " << v;
            // A rejected call must leave the destination as it was.
            if (c.expected != kStsOk) {
                EXPECT_EQ(0, std::memcmp(before, d, 4));
            }
        }
    EXPECT_EQ(AlphaComposeConst(nullptr, 1, 0, s, 1, 0, d, 1, RoiSize{1, 1}, 0), kStsNullPtrErr);
}

TEST(AlphaCompose, OverlayLoopEqualsOnePrimitiveCallPerPixel) {
    // The overlay loop of the exports, fused over rows, against the per-pixel
    // AlphaComposeConst call (mode 0, alpha2 255, into a 3-byte scratch) for
    // every alpha, overlay byte and picture byte.
    const int w = 4096, h = 4096;
    std::vector<std::uint8_t> overlay(static_cast<std::size_t>(w) * h * 4), image(static_cast<std::size_t>(w) * h * 3);
    // The 2^24 pixels give 256 alphas times 256 overlay bytes times 256 picture bytes. In channel
    // 1 the overlay byte is bits 0 to 7 of i, the picture byte bits 8 to 15 and the alpha bits 16
    // to 23, so each triple occurs exactly once; channel 0 swaps the two byte roles.
    for (std::uint32_t i = 0; i < static_cast<std::uint32_t>(w * h); ++i) {
        std::uint8_t* o = overlay.data() + 4 * static_cast<std::size_t>(i);
        std::uint8_t* p = image.data() + 3 * static_cast<std::size_t>(i);
        o[0] = static_cast<std::uint8_t>(i >> 8), o[1] = static_cast<std::uint8_t>(i), o[2] = static_cast<std::uint8_t>(i >> 4);
        o[3] = static_cast<std::uint8_t>(i >> 16);
        p[0] = static_cast<std::uint8_t>(i), p[1] = static_cast<std::uint8_t>(i >> 8), p[2] = static_cast<std::uint8_t>(i * 7);
    }
    std::vector<std::uint8_t> expected = image;
    for (std::size_t i = 0; i < static_cast<std::size_t>(w) * h; ++i) {
        const std::uint8_t* o = overlay.data() + 4 * i;
        std::uint8_t* p = expected.data() + 3 * i;
        // Alphas 0 to 4 keep the picture, 251 to 255 copy the overlay colour, and 5 to 250 are
        // composed. A kernel that composed the outer ranges too would differ from this loop.
        if (o[3] < 5) continue;
        if (o[3] > 250) {
            std::memcpy(p, o, 3);
            continue;
        }
        std::uint8_t scratch[3];
        // The three colour bytes pass as a row three elements wide, with the pixel's alpha as a
        // constant.
        AlphaComposeConst_V0(o, 3, o[3], p, 3, 255, scratch, 3, RoiSize{3, 1}, 0);
        std::memcpy(p, scratch, 3);
    }
    for (const BlendOverlayRowFn kernel : OverlayKernels()) {
        std::vector<std::uint8_t> blended = image;
        for (int r = 0; r < h; ++r)
            kernel(overlay.data() + static_cast<std::size_t>(r) * w * 4, blended.data() + static_cast<std::size_t>(r) * w * 3,
                   w);
        ASSERT_TRUE(blended == expected);
    }
    // This call blends into image itself, so it has to come last: the expectation and the kernel
    // runs above start from the unblended picture.
    BlendOverlay(overlay.data(), 0, 0, w, h, image.data(), w);
    ASSERT_TRUE(image == expected);
}

TEST(AlphaCompose, OverlayKernelsAgreeOnEveryRowWidthAndStayInTheRow) {
    // Widths around the 16- and 32-pixel steps reach the half step and the
    // padded last pixels; the bytes around the row stay untouched.
    std::mt19937 rng(7);
    for (int width = 1; width <= 100; ++width) {
        std::vector<std::uint8_t> overlay(static_cast<std::size_t>(width) * 4), picture(static_cast<std::size_t>(width) * 3);
        for (std::size_t i = 0; i < overlay.size(); ++i) {
            const unsigned v = rng();
            // About one alpha in four is forced to 2 or 253, values from the keep and copy ranges,
            // so that those pixels are mixed with composed ones in a row. Bits 8 and 9 of the
            // random number decide this, apart from the low byte that is stored otherwise.
            overlay[i] = static_cast<std::uint8_t>(i % 4 == 3 && (v & 0x300) == 0 ? (v & 1 ? 2 : 253) : v);
        }
        for (auto& b : picture) b = static_cast<std::uint8_t>(rng());
        std::vector<std::uint8_t> expected;
        for (const BlendOverlayRowFn kernel : OverlayKernels()) {
            CanaryBuffer out(picture.size());
            std::memcpy(out.data(), picture.data(), picture.size());
            kernel(overlay.data(), out.data(), width);
            ASSERT_TRUE(out.Intact()) << "width " << width;
            const std::vector<std::uint8_t> got = out.Contents();
            // The width is at least 1, so a result is never empty and an empty expectation marks
            // the first kernel.
            if (expected.empty()) expected = got;
            ASSERT_TRUE(got == expected) << "width " << width;
        }
    }
}
