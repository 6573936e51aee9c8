// The alpha kernel families beside the constant-alpha byte rows: premultiplication,
// composition of 4-byte pixels by their own alphas, constant alphas on 4-byte
// pixels with a kept alpha byte, composition with alpha rows and result alphas.
// Every variant is reached through the primitive table and compared bit for bit
// with references written from the formulas (x*y/255 truncated by division).
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <random>
#include <vector>

#include "primitives/kernel_table.h"
#include "alpha_reference.h"
#include "runnable_variants.h"
#include "test_buffers.h"

using namespace qelcutdisp;
using imaging_test::CanaryBuffer;
using imaging_test::SourceRow;

namespace {

using Bytes = std::vector<std::uint8_t>;
using Pixel = std::array<int, 4>;

using imaging_test::ComposeWeighted;

int M(int x, int y) { return imaging_test::Mul255(x, y); }

// Indexed by mode number like the kernel arrays of the table; used for failure messages.
const char* const kModes[6] = {"over", "in", "out", "atop", "xor", "plus"};

// Result alpha of a mode: atop keeps a2, the others compose the alphas.
int ResultAlpha(int mode, int a1, int a2) {
    // The alphas also stand in for the colour values, so the result alpha follows the
    // premultiplied formula. Over with a1 = 200 and a2 = 100 gives 200 + 100*55/255 = 200 + 21 =
    // 221. Atop is set apart because its two truncated products can fall short of a2.
    return mode == 3 ? a2 : imaging_test::ComposePremultiplied(mode, a1, a2, a1, a2);
}

// A pixel composed by the pixels' own alphas (bytes 0 to 2 colour, 3 alpha).
Pixel PixelReference(int mode, bool prem, const std::uint8_t* p1, const std::uint8_t* p2) {
    const int a1 = p1[3], a2 = p2[3];
    Pixel out;
    // The form changes the colour bytes; the result alpha below is the same for both forms.
    for (int c = 0; c < 3; ++c) out[c] = ComposeWeighted(mode, prem, p1[c], a1, p2[c], a2);
    out[3] = ResultAlpha(mode, a1, a2);
    return out;
}

const PrimitiveKernels& Table(int v) { return PrimitiveKernelTable[v]; }

// The row case's sources: guarded at their ends in even cases, at independent
// offsets otherwise (offsets the guarded rows cannot take).
struct Rows {
    // Held through pointers, so growth of the vector moves the pointers and leaves each SourceRow
    // where it was built.
    std::vector<std::unique_ptr<SourceRow>> rows;
    Rows(int count, std::size_t bytes, int caseOffset, std::mt19937& rng) {
        // The multiplier k + 3 gives the rows of one case different offsets: case offset 1 puts
        // four rows at 3, 5, 7 and 9, case offset 5 at 15, 21, 27 and 1. An even case offset asks
        // for guarded rows instead.
        for (int k = 0; k < count; ++k)
            rows.push_back(std::make_unique<SourceRow>(bytes, static_cast<std::size_t>(caseOffset * (k + 3) + k) % 32,
                                                       caseOffset % 2 == 0, rng));
    }
    std::uint8_t* operator[](int k) { return rows[static_cast<std::size_t>(k)]->data(); }
};

// A destination of random bytes at an offset, with canaries around it; Reset()
// puts the same bytes back before the next call.
struct Destination {
    CanaryBuffer buffer;
    Bytes before;
    // The random bytes have to be stored in before first, since Reset() copies from there. The
    // buffer takes the case offset directly, while the sources derive theirs from it.
    Destination(std::size_t bytes, int offset, std::mt19937& rng) : buffer(bytes, static_cast<std::size_t>(offset)) {
        before = imaging_test::RandomBytes(bytes, rng);
        Reset();
    }
    // Without this, the correct bytes of one variant would still be there for the next and could
    // hide an element it failed to write. Kernels that keep the alpha byte also need a known old
    // value.
    void Reset() { std::copy(before.begin(), before.end(), buffer.data()); }
    std::uint8_t* data() { return buffer.data(); }
};

// Checks one call's destination against the expected bytes and its canaries.
::testing::AssertionResult Matches(const Destination& d, const Bytes& expected) {
    // A write outside the row is reported ahead of wrong values inside it. The loop below runs
    // over the expected bytes, so their count must not exceed the buffer's; with a length of zero
    // the canaries are the whole check.
    if (!d.buffer.Intact()) return ::testing::AssertionFailure() << "wrote outside the row";
    const Bytes got = d.buffer.Contents();
    for (std::size_t i = 0; i < expected.size(); ++i)
        if (got[i] != expected[i])
            return ::testing::AssertionFailure()
                   << "byte " << i << ": " << int(got[i]) << ", expected " << int(expected[i]);
    return ::testing::AssertionSuccess();
}

// -1, 0, 1 and 2 in turn: only 1 selects the premultiplied form.
int PremultipliedArgument(int length, int offset) { return (length + offset) % 4 - 1; }

}  // namespace

// Computes four expectations per case from the same sources and then runs the four premultiplying
// kernels of each variant against them. The 4-channel kernels take length as pixels and use 4n
// bytes; the plane kernels take it as elements and use the first n bytes of the same rows.
TEST(AlphaPremultiply, EveryLengthAndAlignmentInEveryVariant) {
    std::mt19937 rng(102);
    imaging_test::ForEachRowCase(300, [&](int length, int offset) {
        const std::size_t n = static_cast<std::size_t>(length);
        Rows src(2, 4 * n, offset, rng);
        const std::uint8_t alpha = static_cast<std::uint8_t>(rng());
        Destination pixels(4 * n, offset, rng), plane(n, offset, rng);
        Bytes own(4 * n), constant(4 * n), constPlane(n), byRow(n);
        for (std::size_t i = 0; i < n; ++i) {
            const std::uint8_t* p = src[0] + 4 * i;
            for (int c = 0; c < 3; ++c) {
                own[4 * i + c] = static_cast<std::uint8_t>(M(p[c], p[3]));
                constant[4 * i + c] = static_cast<std::uint8_t>(M(p[c], alpha));
            }
            // The two 4-channel forms treat the alpha byte differently: scaling by the pixel's own
            // alpha keeps it, scaling by a constant overwrites it with that constant.
            own[4 * i + 3] = p[3];
            constant[4 * i + 3] = alpha;
            constPlane[i] = static_cast<std::uint8_t>(M(src[0][i], alpha));
            byRow[i] = static_cast<std::uint8_t>(M(src[0][i], src[1][i]));
        }
        for (int v = 0; v < imaging_test::RunnableVariants(); ++v) {
            SCOPED_TRACE(::testing::Message() << "variant " << v << " length " << length << " offset " << offset);
            pixels.Reset();
            Table(v).premul4Ch(src[0], pixels.data(), length);
            ASSERT_TRUE(Matches(pixels, own));
            pixels.Reset();
            Table(v).premulConst4Ch(src[0], pixels.data(), alpha, length);
            ASSERT_TRUE(Matches(pixels, constant));
            plane.Reset();
            Table(v).premulConstPlane(src[0], plane.data(), alpha, length);
            ASSERT_TRUE(Matches(plane, constPlane));
            plane.Reset();
            Table(v).premulPlane(src[0], src[1], plane.data(), length);
            ASSERT_TRUE(Matches(plane, byRow));
        }
    });
}

TEST(AlphaPremultiply, EveryValueAndAlphaPair) {
    // Value k + r (mod 256) by alpha r, for all r and k: every pair once.
    Bytes values(65536), alphas(65536), pixels(4 * 65536);
    // For a fixed alpha r, k + r passes through every byte value as k does, and so do 255 - k and
    // k in the other two channels. Each colour channel therefore meets all 65536 pairs, at
    // different positions in the row.
    for (int r = 0; r < 256; ++r)
        for (int k = 0; k < 256; ++k) {
            const std::size_t i = static_cast<std::size_t>(r * 256 + k);
            values[i] = static_cast<std::uint8_t>(k + r), alphas[i] = static_cast<std::uint8_t>(r);
            pixels[4 * i] = values[i], pixels[4 * i + 1] = static_cast<std::uint8_t>(255 - k);
            pixels[4 * i + 2] = static_cast<std::uint8_t>(k), pixels[4 * i + 3] = alphas[i];
        }
    for (int v = 0; v < imaging_test::RunnableVariants(); ++v) {
        Bytes out(65536), out4(4 * 65536);
        Table(v).premulPlane(values.data(), alphas.data(), out.data(), 65536);
        for (std::size_t i = 0; i < out.size(); ++i) ASSERT_EQ(out[i], M(values[i], alphas[i])) << "variant " << v;
        Table(v).premul4Ch(pixels.data(), out4.data(), 65536);
        // i | 3 is the index of the alpha byte in the pixel that holds byte i: bytes 8 to 11 all
        // give 11.
        for (std::size_t i = 0; i < out4.size(); ++i)
            ASSERT_EQ(out4[i], i % 4 == 3 ? pixels[i] : M(pixels[i], pixels[i | 3])) << "variant " << v << " " << i;
        for (int alpha = 0; alpha < 256; ++alpha) {
            const std::uint8_t a = static_cast<std::uint8_t>(alpha);
            // The first 256 elements belong to r = 0, where the value is k itself, so the
            // expectation can be written as M(k, alpha). For the same reason the 4-channel call
            // needs no more than the first 256 pixels.
            Table(v).premulConstPlane(values.data(), out.data(), a, 256);
            for (int k = 0; k < 256; ++k) ASSERT_EQ(out[static_cast<std::size_t>(k)], M(k, alpha));
            Table(v).premulConst4Ch(pixels.data(), out4.data(), a, 256);
            for (std::size_t i = 0; i < 4 * 256; ++i)
                ASSERT_EQ(out4[i], i % 4 == 3 ? alpha : M(pixels[i], alpha)) << "variant " << v << " alpha " << alpha;
        }
    }
}

TEST(AlphaPremultiply, WorkedExamplesAndInPlace) {
    for (int v = 0; v < imaging_test::RunnableVariants(); ++v) {
        std::uint8_t pixel[4] = {200, 100, 50, 128}, out[4];
        Table(v).premul4Ch(pixel, out, 1);
        EXPECT_EQ(Bytes(out, out + 4), (Bytes{100, 50, 25, 128}));
        // The pixel's own alpha of 7 must have no effect: the constant 128 scales the colours, as
        // 200*128/255 = 100, and replaces the 7 in the output.
        const std::uint8_t other[4] = {200, 100, 50, 7};
        Table(v).premulConst4Ch(other, out, 128, 1);
        EXPECT_EQ(Bytes(out, out + 4), (Bytes{100, 50, 25, 128}));
        const std::uint8_t plane[4] = {255, 128, 1, 0};
        Table(v).premulConstPlane(plane, out, 200, 4);
        EXPECT_EQ(Bytes(out, out + 4), (Bytes{200, 100, 0, 0}));
        // Truncation, never rounding: m(180, 100) is 70, m(254, 1) is 0.
        const std::uint8_t s[6] = {200, 255, 128, 1, 254, 180}, a[6] = {100, 77, 128, 255, 1, 100};
        std::uint8_t d[6];
        Table(v).premulPlane(s, a, d, 6);
        EXPECT_EQ(Bytes(d, d + 6), (Bytes{78, 77, 64, 1, 0, 70}));

        std::mt19937 rng(7);
        Bytes row = imaging_test::RandomBytes(4 * 45, rng), alphaRow = imaging_test::RandomBytes(4 * 45, rng);
        Bytes separate(row.size()), inPlace = row;
        Table(v).premul4Ch(row.data(), separate.data(), 45);
        Table(v).premul4Ch(inPlace.data(), inPlace.data(), 45);
        EXPECT_EQ(inPlace, separate);
        // The previous call overwrote this row, so it is loaded again; otherwise the next kernel
        // would start from premultiplied data.
        inPlace = row;
        Table(v).premulConst4Ch(row.data(), separate.data(), 99, 45);
        Table(v).premulConst4Ch(inPlace.data(), inPlace.data(), 99, 45);
        EXPECT_EQ(inPlace, separate);
        Bytes onAlpha = alphaRow;
        inPlace = row;
        // The 45 pixels are taken as 180 plain elements here. The destination is then laid over
        // the value row and over the alpha row in turn, and both must reproduce the separate
        // result.
        Table(v).premulPlane(row.data(), alphaRow.data(), separate.data(), 180);
        Table(v).premulPlane(inPlace.data(), alphaRow.data(), inPlace.data(), 180);
        Table(v).premulPlane(row.data(), onAlpha.data(), onAlpha.data(), 180);
        EXPECT_EQ(inPlace, separate);
        EXPECT_EQ(onAlpha, separate);
        // Negative lengths must write neither the eight payload bytes nor the canaries. The
        // payload is compared as well, because Intact() looks at the bytes around it.
        CanaryBuffer untouched(8);
        Table(v).premul4Ch(pixel, untouched.data(), -3);
        Table(v).premulPlane(s, a, untouched.data(), -1);
        EXPECT_TRUE(untouched.Intact());
        EXPECT_EQ(untouched.Contents(), Bytes(8, 0x5A));
    }
}

TEST(AlphaComposePixels, EveryLengthAndAlignmentInEveryVariant) {
    std::mt19937 rng(103);
    imaging_test::ForEachRowCase(300, [&](int length, int offset) {
        const std::size_t n = static_cast<std::size_t>(length);
        Rows src(2, 4 * n, offset, rng);
        Destination d(4 * n, offset, rng);
        // Length 5 at offset 2 gives 7 % 4 - 1 = 2, which must act as non-premultiplied. Passing
        // values other than 0 and 1 catches a kernel that tests for non-zero instead of for 1.
        const int premultiplied = PremultipliedArgument(length, offset);
        for (int mode = 0; mode < 6; ++mode) {
            Bytes expected(4 * n);
            for (std::size_t i = 0; i < n; ++i) {
                // The expectation is built once per mode and shared by the variants, so they are
                // held to the same bytes and thereby to each other.
                const Pixel p = PixelReference(mode, premultiplied == 1, src[0] + 4 * i, src[1] + 4 * i);
                for (int c = 0; c < 4; ++c) expected[4 * i + c] = static_cast<std::uint8_t>(p[c]);
            }
            for (int v = 0; v < imaging_test::RunnableVariants(); ++v) {
                d.Reset();
                Table(v).compose4Ch[mode](src[0], src[1], d.data(), length, premultiplied);
                ASSERT_TRUE(Matches(d, expected)) << kModes[mode] << " variant " << v << " length " << length
                                                  << " offset " << offset << " premultiplied " << premultiplied;
            }
        }
    });
}

TEST(AlphaComposePixels, EveryAlphaPairAndEveryValueWithItsAlpha) {
    // Row r, pixel k: a1 = r, a2 = k; colour bytes that meet every alpha of
    // their own pixel across the rows.
    Bytes p1(4 * 65536), p2(4 * 65536), out(4 * 65536);
    for (int r = 0; r < 256; ++r)
        for (int k = 0; k < 256; ++k) {
            // For a fixed a1 = r, the three colour bytes of the first pixel run through every
            // value with k, since the factors 1, -1 and 7 are odd.
            std::uint8_t* a = p1.data() + 4 * (r * 256 + k);
            std::uint8_t* b = p2.data() + 4 * (r * 256 + k);
            a[0] = static_cast<std::uint8_t>(k + r), a[1] = static_cast<std::uint8_t>(255 - k), a[2] = static_cast<std::uint8_t>(k * 7 + r);
            a[3] = static_cast<std::uint8_t>(r);
            // For a fixed a2 = k, bytes 1 and 2 run through every value with r because 7 and 11
            // are odd. Byte 0 always equals the pixel's own alpha.
            b[0] = static_cast<std::uint8_t>(k), b[1] = static_cast<std::uint8_t>(k * 5 + r * 7), b[2] = static_cast<std::uint8_t>(r * 11 + k);
            b[3] = static_cast<std::uint8_t>(k);
        }
    for (int mode = 0; mode < 6; ++mode)
        for (int prem = 0; prem < 2; ++prem)
            for (int v = 0; v < imaging_test::RunnableVariants(); ++v) {
                Table(v).compose4Ch[mode](p1.data(), p2.data(), out.data(), 65536, prem);
                for (std::size_t i = 0; i < 65536; ++i) {
                    const Pixel e = PixelReference(mode, prem == 1, p1.data() + 4 * i, p2.data() + 4 * i);
                    for (int c = 0; c < 4; ++c)
                        ASSERT_EQ(out[4 * i + c], e[c]) << kModes[mode] << " prem " << prem << " variant " << v
                                                        << " pixel " << i << " byte " << c;
                }
            }
}

TEST(AlphaComposePixels, WorkedExamplesOfBothParts) {
    struct Case {
        int mode;
        Pixel p1, p2;
        Pixel nonPremultiplied, premultiplied;
    };
    // Fifth row, non-premultiplied xor, first byte: 200*128/255 = 100 and 100*63/255 = 24;
    // 40*192/255 = 30 and 30*127/255 = 14; together 38. Its alpha is 128*63/255 + 192*127/255 = 31
    // + 95 = 126. The premultiplied form leaves out the scaling by the own alpha: 200*63/255 +
    // 40*127/255 = 49 + 19 = 68.
    const Case cases[] = {
        {0, {200, 100, 50, 128}, {40, 80, 240, 200}, {115, 80, 118, 227}, {219, 139, 169, 227}},
        {1, {200, 100, 50, 128}, {40, 80, 240, 200}, {78, 39, 19, 100}, {156, 78, 39, 100}},
        {2, {200, 100, 50, 128}, {40, 80, 240, 200}, {21, 10, 5, 27}, {43, 21, 10, 27}},
        // Atop's alpha is a2 exactly: 128*200/255 + 200*127/255 would be 199.
        {3, {200, 100, 50, 128}, {40, 80, 240, 200}, {93, 69, 112, 200}, {175, 117, 158, 200}},
        {4, {200, 100, 50, 128}, {40, 80, 160, 192}, {38, 41, 65, 126}, {68, 63, 91, 126}},
        {5, {200, 100, 50, 128}, {40, 80, 160, 192}, {130, 110, 145, 255}, {240, 180, 210, 255}},
        // Non-premultiplied over with a1 = 0 gives the src2 pixel premultiplied; saturation.
        {0, {9, 8, 7, 0}, {40, 80, 240, 200}, {31, 62, 188, 200}, {49, 88, 247, 200}},
        {0, {250, 0, 0, 100}, {200, 0, 0, 255}, {219, 0, 0, 255}, {255, 0, 0, 255}},
        // Premultiplied xor of opaque pixels; non-premultiplied xor with a1 = 255, a2 = 0.
        {4, {10, 20, 30, 255}, {40, 50, 60, 255}, {0, 0, 0, 0}, {0, 0, 0, 0}},
        {4, {10, 20, 30, 255}, {40, 50, 60, 0}, {10, 20, 30, 255}, {10, 20, 30, 255}},
        {4, {250, 10, 0, 40}, {240, 0, 5, 30}, {57, 0, 0, 60}, {255, 8, 4, 60}},
    };
    for (const Case& c : cases)
        for (int v = 0; v < imaging_test::RunnableVariants(); ++v)
            for (int prem : {0, 1}) {
                // Each pixel both alone and inside a row of 9, where the body composes it.
                std::uint8_t a[36], b[36], d[36];
                for (int i = 0; i < 9; ++i)
                    for (int k = 0; k < 4; ++k) {
                        a[4 * i + k] = static_cast<std::uint8_t>(c.p1[k]);
                        b[4 * i + k] = static_cast<std::uint8_t>(c.p2[k]);
                    }
                const Pixel& want = prem ? c.premultiplied : c.nonPremultiplied;
                Table(v).compose4Ch[c.mode](a, b, d, 9, prem);
                // The nine pixels are equal, so each must give the same four bytes wherever it
                // falls in the row.
                for (int i = 0; i < 36; ++i)
                    ASSERT_EQ(d[i], want[i % 4]) << kModes[c.mode] << " prem " << prem << " variant " << v;
                // The worked examples are exactly what the formulas give.
                EXPECT_EQ(PixelReference(c.mode, prem == 1, a, b), want);
            }
}

TEST(AlphaComposePixels, InPlaceAndInOutReadOnlyTheSecondAlpha) {
    std::mt19937 rng(5);
    const Bytes a = imaging_test::RandomBytes(4 * 37, rng), b = imaging_test::RandomBytes(4 * 37, rng);
    for (int v = 0; v < imaging_test::RunnableVariants(); ++v)
        for (int mode = 0; mode < 6; ++mode)
            for (int prem : {0, 1}) {
                // Both copies are made anew for each mode and form, because the calls below write
                // over them.
                Bytes separate(a.size()), onA = a, onB = b;
                Table(v).compose4Ch[mode](a.data(), b.data(), separate.data(), 37, prem);
                Table(v).compose4Ch[mode](onA.data(), b.data(), onA.data(), 37, prem);
                Table(v).compose4Ch[mode](a.data(), onB.data(), onB.data(), 37, prem);
                EXPECT_EQ(onA, separate) << kModes[mode];
                EXPECT_EQ(onB, separate) << kModes[mode];
                if (mode == 1 || mode == 2) {
                    Bytes other = imaging_test::RandomBytes(b.size(), rng), d(a.size());
                    // In and out still depend on the second alpha, so the random row takes over
                    // the alpha bytes of b and differs from it in colour alone.
                    for (std::size_t i = 3; i < other.size(); i += 4) other[i] = b[i];
                    Table(v).compose4Ch[mode](a.data(), other.data(), d.data(), 37, prem);
                    EXPECT_EQ(d, separate) << kModes[mode];
                }
            }
}

TEST(AlphaComposeConstAc4, EveryLengthAndAlignmentKeepsTheAlphaByte) {
    std::mt19937 rng(105);
    imaging_test::ForEachRowCase(300, [&](int length, int offset) {
        const std::size_t n = static_cast<std::size_t>(length);
        Rows src(2, 4 * n, offset, rng);
        Destination d(4 * n, offset, rng);
        // The alphas go up to 511 and are passed on unmasked, while the reference masks them: 300
        // must act as 300 & 255 = 44.
        const int a1 = static_cast<int>(rng() % 512), a2 = static_cast<int>(rng() % 512);  // low 8 bits count
        const int premultiplied = PremultipliedArgument(length, offset);
        for (int mode = 0; mode < 6; ++mode) {
            // Starting from the destination's old bytes leaves every fourth byte at its previous
            // value, which is what these kernels must preserve; the loop replaces the three colour
            // bytes of each pixel.
            Bytes expected = d.before;
            for (std::size_t i = 0; i < 4 * n; ++i)
                if (i % 4 != 3)
                    expected[i] = static_cast<std::uint8_t>(
                        ComposeWeighted(mode, premultiplied == 1, src[0][i], a1 & 255, src[1][i], a2 & 255));
            for (int v = 0; v < imaging_test::RunnableVariants(); ++v) {
                d.Reset();
                Table(v).composeConstAc4[mode](src[0], a1, src[1], a2, d.data(), length, premultiplied);
                ASSERT_TRUE(Matches(d, expected)) << kModes[mode] << " variant " << v << " length " << length
                                                  << " offset " << offset << " premultiplied " << premultiplied;
            }
        }
    });
}

TEST(AlphaComposeConstAc4, EveryValueWithEveryAlpha) {
    Bytes s1(4 * 256), s2(4 * 256), d(4 * 256), old(4 * 256);
    for (int k = 0; k < 256; ++k) {
        const std::uint8_t a[4] = {std::uint8_t(k), std::uint8_t(255 - k), std::uint8_t(k * 7), std::uint8_t(k * 3)};
        const std::uint8_t b[4] = {std::uint8_t(255 - k), std::uint8_t(k * 3), std::uint8_t(k), std::uint8_t(k)};
        std::copy(a, a + 4, s1.begin() + 4 * k);
        std::copy(b, b + 4, s2.begin() + 4 * k);
        // The old alpha, 13k, differs from the source alphas 3k and k in most pixels, so a kernel
        // that copied an alpha from a source would be noticed.
        old[4 * static_cast<std::size_t>(k) + 3] = static_cast<std::uint8_t>(k * 13);
    }
    for (int v = 0; v < imaging_test::RunnableVariants(); ++v)
        for (int mode = 0; mode < 6; ++mode)
            for (int prem = 0; prem < 2; ++prem)
                for (int a1 = 0; a1 < 256; ++a1) {
                    const int a2 = (a1 * 37 + mode * 11 + v) & 255;
                    // The kept alpha bytes are part of the result, so the destination is restored
                    // before each call.
                    d = old;
                    Table(v).composeConstAc4[mode](s1.data(), a1, s2.data(), a2, d.data(), 256, prem);
                    for (std::size_t i = 0; i < d.size(); ++i)
                        ASSERT_EQ(d[i], i % 4 == 3 ? old[i] : ComposeWeighted(mode, prem == 1, s1[i], a1, s2[i], a2))
                            << kModes[mode] << " variant " << v << " a1 " << a1 << " a2 " << a2 << " byte " << i;
                }
}

TEST(AlphaComposeConstAc4, WorkedExampleInPlaceAndTheLowAlphaByte) {
    // First byte of over: 200*128/255 = 100, 40*192/255 = 30 and 30*127/255 = 14, so 114;
    // premultiplied it is 200 + 40*127/255 = 219. The 77 in each pixel is the destination's old
    // alpha, not the 7 or 9 of the sources.
    const Pixel nonPremultiplied[6] = {{114, 79, 84, 77}, {75, 37, 18, 77}, {24, 12, 6, 77},
                                       {89, 66, 77, 77},  {38, 41, 65, 77}, {130, 110, 145, 77}};
    const Pixel premultiplied[6] = {{219, 139, 129, 77}, {150, 75, 37, 77}, {49, 24, 12, 77},
                                    {169, 114, 116, 77}, {68, 63, 91, 77},  {240, 180, 210, 77}};
    std::mt19937 rng(6);
    for (int v = 0; v < imaging_test::RunnableVariants(); ++v)
        for (int mode = 0; mode < 6; ++mode)
            for (int prem : {0, 1}) {
                const std::uint8_t s1[4] = {200, 100, 50, 7}, s2[4] = {40, 80, 160, 9};
                std::uint8_t d[4] = {1, 2, 3, 77};
                Table(v).composeConstAc4[mode](s1, 128 + 256, s2, 192, d, 1, prem);  // 384 acts as 128
                const Pixel& want = prem ? premultiplied[mode] : nonPremultiplied[mode];
                EXPECT_EQ((Pixel{d[0], d[1], d[2], d[3]}), want) << kModes[mode] << " prem " << prem << " variant " << v;

                const Bytes a = imaging_test::RandomBytes(4 * 29, rng), b = imaging_test::RandomBytes(4 * 29, rng);
                Bytes separate = imaging_test::RandomBytes(4 * 29, rng), onA = a, onB = b;
                // Working in place on a row keeps that row's alpha bytes, so the separate
                // destination is given those of a before the call. For the run on b they are
                // exchanged afterwards; the composed colours do not depend on them and need no
                // second call.
                for (std::size_t i = 3; i < separate.size(); i += 4) separate[i] = a[i];
                Table(v).composeConstAc4[mode](a.data(), 90, b.data(), 200, separate.data(), 29, prem);
                Table(v).composeConstAc4[mode](onA.data(), 90, b.data(), 200, onA.data(), 29, prem);
                EXPECT_EQ(onA, separate) << kModes[mode];
                for (std::size_t i = 3; i < separate.size(); i += 4) separate[i] = b[i];
                Table(v).composeConstAc4[mode](a.data(), 90, onB.data(), 200, onB.data(), 29, prem);
                EXPECT_EQ(onB, separate) << kModes[mode];
            }
}

TEST(AlphaComposePlanes, EveryLengthAndAlignmentInEveryVariant) {
    std::mt19937 rng(106);
    imaging_test::ForEachRowCase(300, [&](int length, int offset) {
        const std::size_t n = static_cast<std::size_t>(length);
        // Guarded rows hold exactly n bytes each, so in those cases a read past the last element
        // leaves the row's storage.
        Rows src(4, n, offset, rng);  // src1, alpha1, src2, alpha2
        Destination d(n, offset, rng);
        const int premultiplied = PremultipliedArgument(length, offset);
        for (int mode = 0; mode < 6; ++mode) {
            Bytes expected(n), alpha(n);
            for (std::size_t i = 0; i < n; ++i) {
                expected[i] = static_cast<std::uint8_t>(
                    ComposeWeighted(mode, premultiplied == 1, src[0][i], src[1][i], src[2][i], src[3][i]));
                alpha[i] = static_cast<std::uint8_t>(ResultAlpha(mode, src[1][i], src[3][i]));
            }
            for (int v = 0; v < imaging_test::RunnableVariants(); ++v) {
                d.Reset();
                Table(v).composePlane[mode](src[0], src[1], src[2], src[3], d.data(), length, premultiplied);
                ASSERT_TRUE(Matches(d, expected)) << kModes[mode] << " variant " << v << " length " << length
                                                  << " offset " << offset << " premultiplied " << premultiplied;
                d.Reset();
                // The result alpha is the same in both forms, so composeAlpha takes no form
                // argument. It shares the destination with the colour call, hence the second
                // Reset().
                Table(v).composeAlpha[mode](src[1], src[3], d.data(), length);
                ASSERT_TRUE(Matches(d, alpha)) << kModes[mode] << " alpha, variant " << v << " length " << length;
            }
        }
    });
}

TEST(AlphaComposePlanes, EveryAlphaPairAndEveryValueWithItsAlpha) {
    // Element (r, k): s1 = k + r with a1 = r, s2 = 7r + k with a2 = k.
    Bytes s1(65536), a1(65536), s2(65536), a2(65536), d(65536);
    // For a fixed a1 = r, s1 takes every value as k runs; for a fixed a2 = k, s2 takes every value
    // as r runs, since 7 is odd. One pass thus covers all alpha pairs and each value with its own
    // alpha.
    for (int r = 0; r < 256; ++r)
        for (int k = 0; k < 256; ++k) {
            const std::size_t i = static_cast<std::size_t>(r * 256 + k);
            s1[i] = static_cast<std::uint8_t>(k + r), a1[i] = static_cast<std::uint8_t>(r);
            s2[i] = static_cast<std::uint8_t>(7 * r + k), a2[i] = static_cast<std::uint8_t>(k);
        }
    for (int v = 0; v < imaging_test::RunnableVariants(); ++v)
        for (int mode = 0; mode < 6; ++mode) {
            for (int prem = 0; prem < 2; ++prem) {
                Table(v).composePlane[mode](s1.data(), a1.data(), s2.data(), a2.data(), d.data(), 65536, prem);
                for (std::size_t i = 0; i < d.size(); ++i)
                    ASSERT_EQ(d[i], ComposeWeighted(mode, prem == 1, s1[i], a1[i], s2[i], a2[i]))
                        << kModes[mode] << " prem " << prem << " variant " << v << " element " << i;
            }
            // Stands outside the loop over the forms, as the alphas have none.
            Table(v).composeAlpha[mode](a1.data(), a2.data(), d.data(), 65536);
            for (std::size_t i = 0; i < d.size(); ++i)
                ASSERT_EQ(d[i], ResultAlpha(mode, a1[i], a2[i])) << kModes[mode] << " variant " << v;
        }
}

TEST(AlphaComposePlanes, WorkedExamplesOrderOfProductsAndSaturation) {
    struct Case {
        int mode, s1, a1, s2, a2, prem, result;
    };
    // First case, over: 200*128/255 = 100, 90*77/255 = 27 and 27*127/255 = 13, so 113. Seventh
    // case, the same input premultiplied: 200 + 90*127/255 = 200 + 44 = 244. The last case reaches
    // 250 + 240*195/255 = 250 + 183 and saturates.
    const Case cases[] = {
        {0, 200, 128, 90, 77, 0, 113}, {1, 200, 128, 90, 77, 0, 30},  {2, 200, 128, 90, 77, 0, 69},
        {3, 200, 128, 90, 77, 0, 43},  {4, 200, 128, 90, 77, 0, 82},  {5, 200, 128, 90, 77, 0, 127},
        {0, 200, 128, 90, 77, 1, 244}, {1, 200, 128, 90, 77, 1, 60},  {2, 200, 128, 90, 77, 1, 139},
        {3, 200, 128, 90, 77, 1, 104}, {4, 200, 128, 90, 77, 1, 183}, {5, 200, 128, 90, 77, 1, 255},
        // m(40, 50) = 7, m(100, 150) = 58, m(205, 58) = 46: 53 (54 multiplying 205 by 100 first).
        {0, 40, 50, 100, 150, 0, 53},  {0, 250, 60, 240, 0, 1, 255},
    };
    for (int v = 0; v < imaging_test::RunnableVariants(); ++v) {
        for (const Case& c : cases) {
            const std::uint8_t s1 = std::uint8_t(c.s1), a1 = std::uint8_t(c.a1), s2 = std::uint8_t(c.s2),
                               a2 = std::uint8_t(c.a2);
            std::uint8_t d = 0;
            Table(v).composePlane[c.mode](&s1, &a1, &s2, &a2, &d, 1, c.prem);
            EXPECT_EQ(d, c.result) << kModes[c.mode] << " prem " << c.prem << " variant " << v;
            // Holds the reference to the hand-computed numbers too, so the exhaustive tests do not
            // rest on an unverified formula.
            EXPECT_EQ(ComposeWeighted(c.mode, c.prem == 1, c.s1, c.a1, c.s2, c.a2), c.result);
        }
        // Result alphas of a1 = 200, a2 = 100.
        const int alphas[6] = {221, 78, 121, 100, 142, 255};
        // Out is 200*155/255 = 121 and xor adds 100*55/255 = 21 to it, giving 142. Plus reaches
        // 300 and saturates, and atop returns a2 = 100.
        for (int mode = 0; mode < 6; ++mode) {
            const std::uint8_t a1 = 200, a2 = 100;
            std::uint8_t d = 0;
            Table(v).composeAlpha[mode](&a1, &a2, &d, 1);
            EXPECT_EQ(d, alphas[mode]) << kModes[mode] << " variant " << v;
        }
    }
}

// Any of the four input rows may be the destination, the alpha rows included. A kernel therefore
// has to load everything it needs for an element or block before storing it, and may not go back
// to a row for bytes it has passed.
TEST(AlphaComposePlanes, InPlaceOnEveryRow) {
    std::mt19937 rng(9);
    for (int v = 0; v < imaging_test::RunnableVariants(); ++v)
        for (int mode = 0; mode < 6; ++mode)
            for (int prem : {0, 1}) {
                std::vector<Bytes> rows;
                for (int k = 0; k < 4; ++k) rows.push_back(imaging_test::RandomBytes(77, rng));
                Bytes separate(77), alphaSeparate(77);
                Table(v).composePlane[mode](rows[0].data(), rows[1].data(), rows[2].data(), rows[3].data(),
                                            separate.data(), 77, prem);
                Table(v).composeAlpha[mode](rows[1].data(), rows[3].data(), alphaSeparate.data(), 77);
                for (int k = 0; k < 4; ++k) {
                    // A fresh copy for each k, since the call destroys row k and the next round
                    // needs all four inputs.
                    std::vector<Bytes> copy = rows;
                    Table(v).composePlane[mode](copy[0].data(), copy[1].data(), copy[2].data(), copy[3].data(),
                                                copy[static_cast<std::size_t>(k)].data(), 77, prem);
                    EXPECT_EQ(copy[static_cast<std::size_t>(k)], separate) << kModes[mode] << " on row " << k;
                }
                Bytes onA1 = rows[1], onA2 = rows[3];
                Table(v).composeAlpha[mode](onA1.data(), rows[3].data(), onA1.data(), 77);
                Table(v).composeAlpha[mode](rows[1].data(), onA2.data(), onA2.data(), 77);
                EXPECT_EQ(onA1, alphaSeparate) << kModes[mode];
                EXPECT_EQ(onA2, alphaSeparate) << kModes[mode];
            }
}

TEST(AlphaKernels, RowsTheFormDoesNotUseAreNeverRead) {
    // The rows a mode and form leave out are passed as null.
    std::mt19937 rng(10);
    const Bytes r0 = imaging_test::RandomBytes(4 * 40, rng), r1 = imaging_test::RandomBytes(4 * 40, rng),
                r2 = imaging_test::RandomBytes(4 * 40, rng), r3 = imaging_test::RandomBytes(4 * 40, rng);
    for (int v = 0; v < imaging_test::RunnableVariants(); ++v)
        for (int mode = 0; mode < 6; ++mode)
            for (int prem : {0, 1}) {
                const bool inOut = mode == 1 || mode == 2;
                // The non-premultiplied form scales src1 by alpha1 in every mode. Premultiplied,
                // alpha1 appears as 255 - alpha1 in over, atop and xor, and drops out of in, out
                // and plus.
                const bool readsA1 = !prem || mode == 0 || mode == 3 || mode == 4;
                // Premultiplied, alpha2 scales src1 in in, out, atop and xor; over and plus do
                // without it. Premultiplied plus is a saturated sum that reads neither alpha row.
                const bool readsA2 = !prem || inOut || mode == 3 || mode == 4;
                Bytes all(160), some(160);
                Table(v).composePlane[mode](r0.data(), r1.data(), r2.data(), r3.data(), all.data(), 160, prem);
                Table(v).composePlane[mode](r0.data(), readsA1 ? r1.data() : nullptr, inOut ? nullptr : r2.data(),
                                            readsA2 ? r3.data() : nullptr, some.data(), 160, prem);
                EXPECT_EQ(some, all) << kModes[mode] << " prem " << prem;
                // With constant alphas src2 is the one row a mode can leave out, and that happens
                // in modes 1 and 2.
                if (!inOut) continue;
                Table(v).composeConst[mode](r0.data(), 70, r2.data(), 180, all.data(), 160, prem);
                Table(v).composeConst[mode](r0.data(), 70, nullptr, 180, some.data(), 160, prem);
                EXPECT_EQ(some, all) << kModes[mode];
                Table(v).composeConstAc4[mode](r0.data(), 70, r2.data(), 180, all.data(), 40, prem);
                // The next kernel keeps the destination's alpha bytes, so both buffers must hold
                // the same ones before the results can be compared whole. 40 pixels fill the 160
                // bytes.
                some = all;
                Table(v).composeConstAc4[mode](r0.data(), 70, nullptr, 180, some.data(), 40, prem);
                EXPECT_EQ(some, all) << kModes[mode];
            }
    for (int v = 0; v < imaging_test::RunnableVariants(); ++v) {
        Bytes atop(160);
        // The result alpha of atop is a2 unchanged, so the first row may be null and the output is
        // a copy of the second.
        Table(v).composeAlpha[3](nullptr, r3.data(), atop.data(), 160);
        EXPECT_EQ(atop, Bytes(r3.begin(), r3.begin() + 160));
    }
}

TEST(AlphaKernels, NonPositiveLengthsTouchNothing) {
    const std::uint8_t s[16] = {};
    for (int v = 0; v < imaging_test::RunnableVariants(); ++v)
        for (int mode = 0; mode < 6; ++mode)
            for (int length : {0, -1, -100}) {
                // The compose kernels get null sources as well, so a non-positive length has to be
                // caught before the first load, and the empty payload exposes a write at the row's
                // start.
                CanaryBuffer d(0);
                Table(v).compose4Ch[mode](nullptr, nullptr, d.data(), length, 1);
                Table(v).composeConstAc4[mode](nullptr, 9, nullptr, 9, d.data(), length, 0);
                Table(v).composePlane[mode](nullptr, nullptr, nullptr, nullptr, d.data(), length, 0);
                Table(v).composeAlpha[mode](nullptr, nullptr, d.data(), length);
                Table(v).premulConst4Ch(s, d.data(), 3, length);
                Table(v).premulConstPlane(s, d.data(), 3, length);
                EXPECT_TRUE(d.Intact());
            }
}
