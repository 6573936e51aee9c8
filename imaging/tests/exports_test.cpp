// The 18 exports of the library, through the shared library as the studio
// links it: conversions, effects, overlays, and the mended edge cases.
#include <gtest/gtest.h>

#include <array>
#include <random>
#include <vector>

#include "qelcutdisp.h"
#if defined(QELCUTDISP_SETTABLE)
#include "settable_exports.h"
#endif
#include "resize_reference.h"
#include "test_buffers.h"
#include "yuv_reference.h"

namespace yref = yuv_reference;
namespace rref = resize_reference;
using imaging_test::CanaryBuffer;
using imaging_test::GuardedBuffer;
using Bytes = std::vector<std::uint8_t>;

namespace {

// Shared by the tests through Random and seeded with a constant, so a full run draws the same
// bytes each time. What one test gets depends on the draws before it, so running a single test or
// reordering them changes its pictures. Expectations must therefore be computed from the drawn
// bytes, not written down as numbers.
std::mt19937 g_rng(1234);

// The dispatch slot the library runs: the tests' build says which; the shipped
// library runs slot 0, whatever its environment holds.
int RunningSlot() {
#if defined(QELCUTDISP_SETTABLE)
    return QelcutdispTestSlot();
#else
    return 0;
#endif
}

Bytes Random(std::size_t n) { return imaging_test::RandomBytes(n, g_rng); }

// Divides by 255 without a division, rounding down, and is exact for the products of two bytes
// used here (0 to 65025). At 254 the sum is 255, which shifts to 0; at 255 it is 256, which gives
// 1; 65025 gives 255.
int Div255(int p) { return (p + (p >> 8) + 1) >> 8; }

// One overlay pixel (4 bytes, alpha last) over one 3-byte picture pixel.
void BlendReference(const std::uint8_t* o, std::uint8_t* d) {
    // Alpha 0 to 4 leaves the picture pixel, 251 to 255 copies the overlay's colour, and 5 to 250
    // mixes the two.
    const int a = o[3];
    if (a < 5) return;
    // The two products are divided separately and each is rounded down, so mixing equal values can
    // lose one: alpha 128 with 1 over 1 gives 0 + 0 = 0. Adding the products before a single
    // division would give 1 and no longer match.
    for (int c = 0; c < 3; ++c) d[c] = static_cast<std::uint8_t>(a > 250 ? o[c] : Div255(a * o[c]) + Div255((255 - a) * d[c]));
}

}  // namespace

TEST(ConversionExports, ThreeAndFourBytePixels) {
    const Bytes rgb = Random(7 * 5 * 3);
    CanaryBuffer rgba(7 * 5 * 4, 3);
    // A different value in each byte, up to 139 for the last alpha, lets the check below tell a
    // kept alpha from one that was overwritten or moved to another pixel.
    for (std::size_t i = 0; i < rgba.size(); ++i) rgba[i] = static_cast<std::uint8_t>(i);
    EXPECT_EQ(RGBToRGBA(rgb.data(), rgba.data(), 7, 5), 0);
    for (int p = 0; p < 35; ++p) {
        for (int c = 0; c < 3; ++c) EXPECT_EQ(rgba[static_cast<std::size_t>(4 * p + c)], rgb[static_cast<std::size_t>(3 * p + c)]);
        EXPECT_EQ(rgba[static_cast<std::size_t>(4 * p + 3)], static_cast<std::uint8_t>(4 * p + 3));  // kept
    }
    CanaryBuffer back(7 * 5 * 3, 1);
    EXPECT_EQ(RGBAToRGB(rgba.data(), back.data(), 7, 5), 0);
    EXPECT_EQ(back.Contents(), rgb);
    CanaryBuffer soul(7 * 5 * 4, 2);
    CopySoulbuf(rgb.data(), soul.data(), 7, 5);
    // CopySoulbuf makes the pixels opaque, whereas RGBToRGBA above leaves the fourth byte of the
    // destination as it was.
    for (int p = 0; p < 35; ++p) EXPECT_EQ(soul[static_cast<std::size_t>(4 * p + 3)], 255);
    EXPECT_TRUE(rgba.Intact() && back.Intact() && soul.Intact());
    // Zero sizes: CopySoulbuf writes nothing; the status exports pass the primitive's status on.
    CanaryBuffer none(0);
    CopySoulbuf(rgb.data(), none.data(), 0, 5);
    CopySoulbuf(rgb.data(), none.data(), 7, 0);
    EXPECT_TRUE(none.Intact());
    // A zero size gives -6 and a null pointer -8. The null call uses a valid 1 x 1 size, so the
    // pointer is the only thing it can be refused for.
    EXPECT_EQ(RGBToRGBA(rgb.data(), none.data(), 0, 5), -6);
    EXPECT_EQ(RGBAToRGB(nullptr, none.data(), 1, 1), -8);
}

TEST(ConversionExports, YuvLayouts) {
    const int w = 1080, h = 3;
    const Bytes rgba = Random(static_cast<std::size_t>(w * h * 4)), rgb = Random(static_cast<std::size_t>(w * h * 3));
    Bytes yuv(static_cast<std::size_t>(w * h * 2)), expected(yuv.size());
    ASSERT_EQ(RGBAToYUV422(rgba.data(), yuv.data(), w, h), 0);
    // The packed 4:2:2 layout takes two bytes a pixel with no padding between rows, so row y
    // starts at y * w * 2. The reference works row by row and the export must match it across
    // those row boundaries.
    for (int y = 0; y < h; ++y) yref::Encode422Row(rgba.data() + y * w * 4, 4, expected.data() + y * w * 2, w);
    EXPECT_EQ(yuv, expected);
    ASSERT_EQ(RGBToYUV422(rgb.data(), yuv.data(), w, h), 0);
    for (int y = 0; y < h; ++y) yref::Encode422Row(rgb.data() + y * w * 3, 3, expected.data() + y * w * 2, w);
    EXPECT_EQ(yuv, expected);
    Bytes decoded(rgb.size()), decodedExpected(rgb.size());
    ASSERT_EQ(YUV422ToRGB(yuv.data(), decoded.data(), w, h), 0);
    for (int y = 0; y < h; ++y) yref::Decode422Row(yuv.data() + y * w * 2, decodedExpected.data() + y * w * 3, w);
    EXPECT_EQ(decoded, decodedExpected);
    EXPECT_EQ(RGBAToYUV422(rgba.data(), yuv.data(), 1, 1), -6);

    // 4 x 4 in 4:2:0: U at byte 16 and V at byte 20, chroma rows 2 bytes apart.
    const Bytes small = Random(4 * 4 * 3);
    CanaryBuffer planar(24);
    ASSERT_EQ(RGBToYUV420(small.data(), planar.data(), 4, 4), 0);
    std::uint8_t ey[16], eu[4], ev[4];
    // Each pass encodes two picture rows into two luma rows and one chroma row. Chroma rows are w
    // / 2 = 2 bytes long, so the one for rows y and y + 1 starts at y / 2 * 2, which is y itself.
    // That shortcut holds only for a width of 4.
    for (int y = 0; y < 4; y += 2)
        yref::Encode420Rows(small.data() + y * 12, small.data() + (y + 1) * 12, ey + y * 4, ey + (y + 1) * 4, eu + y, ev + y, 4);
    EXPECT_EQ(0, std::memcmp(planar.data(), ey, 16));
    EXPECT_EQ(0, std::memcmp(planar.data() + 16, eu, 4));
    EXPECT_EQ(0, std::memcmp(planar.data() + 20, ev, 4));
    EXPECT_TRUE(planar.Intact());
    CanaryBuffer rgbBack(48);
    ASSERT_EQ(YUV420ToRGB(planar.data(), rgbBack.data(), 4, 4), 0);
    std::uint8_t want[48];
    // The reference decodes its own planes, which the checks above compared with the exported
    // ones. The last argument is false in any slot, because a width of 4 is not a multiple of 16
    // and so does not reach the separate kernel tested below.
    for (int y = 0; y < 4; y += 2)
        yref::Decode420Rows(ey + y * 4, ey + (y + 1) * 4, eu + y, ev + y, want + y * 12, want + (y + 1) * 12, 4, false);
    EXPECT_EQ(0, std::memcmp(rgbBack.data(), want, 48));
    EXPECT_TRUE(rgbBack.Intact());
    // Odd sizes leave the last column and row and say so.
    Bytes odd(5 * 3 * 3);
    CanaryBuffer oddPlanar(15 + 2 * 3);
    // 35 is neither the 0 of a complete conversion nor one of the negative refusals, so a caller
    // that treats any non-zero status as a failure would also reject this partial result.
    EXPECT_EQ(RGBToYUV420(odd.data(), oddPlanar.data(), 5, 3), 35);
    EXPECT_EQ(YUV420ToRGB(oddPlanar.data(), odd.data(), 5, 3), 35);
    EXPECT_TRUE(oddPlanar.Intact());
}

TEST(ConversionExports, AlignedYuv420RowsDecodeAsTheRunningSlot) {
    // Variants 1 to 3 (slots 2 to 5) decode rows of a multiple of 16 pixels with
    // their own kernel, whose bytes differ from variant 0's.
    const int w = 32, h = 4;
    // The planes are random rather than encoded from a picture, so they also hold combinations
    // that no RGB colour produces and whose decoded values have to be clamped.
    const Bytes planar = Random(static_cast<std::size_t>(w * h * 3 / 2));
    Bytes rgb(static_cast<std::size_t>(w * h * 3)), want(rgb.size());
    ASSERT_EQ(YUV420ToRGB(planar.data(), rgb.data(), w, h), 0);
    const std::uint8_t* y = planar.data();
    const std::uint8_t* u = y + w * h;
    const std::uint8_t* v = u + w * h / 4;
    // Both chroma planes have rows of w / 2 = 16 bytes and one row for two picture rows: at r = 2
    // the luma rows start at 64 and 96, and the chroma row at 16 in its plane. The last argument
    // picks the reference kernel that belongs to the running slot.
    for (int r = 0; r < h; r += 2)
        yref::Decode420Rows(y + r * w, y + (r + 1) * w, u + r / 2 * (w / 2), v + r / 2 * (w / 2), want.data() + r * w * 3,
                            want.data() + (r + 1) * w * 3, w, RunningSlot() >= 2);
    EXPECT_EQ(rgb, want) << "slot " << RunningSlot();
}

TEST(EffectExports, SetBright) {
    std::uint8_t px[6] = {250, 100, 0, 10, 255, 30};
    // Each byte is moved and clamped on its own: 250 + 40 stops at 255.
    SetBright(px, 2, 1, 40);
    EXPECT_EQ(std::vector<int>(px, px + 6), (std::vector<int>{255, 140, 40, 50, 255, 70}));
    // This starts from the clamped values, so brightening then darkening does not restore the
    // picture: the first byte was 250, became 255 and now falls to 210, while 40 - 45 stops at 0.
    SetBright(px, 2, 1, -45);  // darkening stops at 0
    EXPECT_EQ(std::vector<int>(px, px + 6), (std::vector<int>{210, 95, 0, 5, 210, 25}));
    // A zero width or a negative height must leave the pixels alone.
    SetBright(px, 0, 1, 40);
    SetBright(px, 2, -1, 40);
    EXPECT_EQ(px[0], 210);
}

TEST(EffectExports, SetBinaryImageKeepsLumaAndDropsColour) {
    const int w = 37, h = 4;
    Bytes image = Random(static_cast<std::size_t>(w * h * 3));
    Bytes yuv(static_cast<std::size_t>(w * h * 2)), expected(image.size());
    for (int y = 0; y < h; ++y) yref::Encode422Row(image.data() + y * w * 3, 3, yuv.data() + y * w * 2, w);
    // The odd bytes of the 4:2:2 row are the chroma samples. Setting them to the neutral 128
    // removes the colour and leaves the luma in the even bytes, so the expected picture is a round
    // trip through 4:2:2 with only the colour taken out.
    for (std::size_t i = 1; i < yuv.size(); i += 2) yuv[i] = 128;
    for (int y = 0; y < h; ++y) yref::Decode422Row(yuv.data() + y * w * 2, expected.data() + y * w * 3, w);
    SetBinaryImage(image.data(), w, h);
    EXPECT_EQ(image, expected);
    for (int p = 0; p + 1 < w * h; ++p)
        if (p % w != w - 1) {  // the odd last pixel of a row takes the single-pixel formula
            EXPECT_TRUE(image[static_cast<std::size_t>(3 * p)] == image[static_cast<std::size_t>(3 * p + 1)] &&
                        image[static_cast<std::size_t>(3 * p + 1)] == image[static_cast<std::size_t>(3 * p + 2)]);
        }
    Bytes one = Random(3);
    const Bytes before = one;
    SetBinaryImage(one.data(), 1, 1);  // the conversion refuses a width of 1
    EXPECT_EQ(one, before);
}

TEST(OverlayExports, AlphaThresholdsAndWorkedBlend) {
    // Picture 6 x 3, overlay 3 x 2 at (2, 1).
    Bytes image(6 * 3 * 3, 0);
    const std::uint8_t overlay[3 * 2 * 4] = {255, 255, 255, 4,   9, 8, 7, 251,  255, 0, 255, 128,
                                             10,  20,  30,  250, 0, 0, 0, 5,    200, 100, 50, 255};
    // The arguments are the overlay, its x and y in the picture, its width and height, then the
    // picture and its width. The picture's height is not passed, so the export has no means of
    // clipping at the bottom edge and the caller must keep the overlay inside.
    AddCZ(overlay, 2, 1, 3, 2, image.data(), 6);
    auto px = [&](int x, int y) { return std::vector<int>(image.begin() + 3 * (y * 6 + x), image.begin() + 3 * (y * 6 + x) + 3); };
    EXPECT_EQ(px(2, 1), (std::vector<int>{0, 0, 0}));        // alpha 4: unchanged
    EXPECT_EQ(px(3, 1), (std::vector<int>{9, 8, 7}));        // alpha 251: copied
    EXPECT_EQ(px(4, 1), (std::vector<int>{128, 0, 128}));    // alpha 128: D(128 * 255) = 128
    // Over black only the overlay's product counts: 10 * 250 = 2500, divided by 255 and rounded
    // down, is 9. A copy would have given 10, 20, 30, so this tells blending from copying at the
    // upper threshold.
    EXPECT_EQ(px(2, 2), (std::vector<int>{9, 19, 29}));      // alpha 250 still blends
    EXPECT_EQ(px(4, 2), (std::vector<int>{200, 100, 50}));
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 6; ++x)
            if (y == 0 || x < 2 || x > 4) {
                EXPECT_EQ(px(x, y), (std::vector<int>{0, 0, 0}));
            }
    AddCZ(overlay, 0, 0, 3, 0, image.data(), 6);  // nothing for a height of 0
}

TEST(OverlayExports, EveryAlphaByteAndPictureByte) {
    // 16.7 million pixels: alpha = row, overlay byte = column / 256... laid out as
    // 4096 x 4096 with every (alpha, s, d) once, through the fused row loop.
    const int w = 4096, h = 4096;
    Bytes overlay(static_cast<std::size_t>(w) * h * 4), image(static_cast<std::size_t>(w) * h * 3);
    for (std::uint32_t i = 0; i < static_cast<std::uint32_t>(w * h); ++i) {
        const std::uint8_t a = static_cast<std::uint8_t>(i >> 16), s = static_cast<std::uint8_t>(i >> 8), d = static_cast<std::uint8_t>(i);
        std::uint8_t* o = overlay.data() + 4 * static_cast<std::size_t>(i);
        // The first channel lays s over d, the second 255 - s over s ^ d, the third d over s. For
        // a fixed alpha each of these pairings is a permutation of the 65536 byte pairs, so all
        // three channels go through every combination. Alpha changes after 65536 pixels, which is
        // 16 rows.
        o[0] = s, o[1] = static_cast<std::uint8_t>(255 - s), o[2] = d, o[3] = a;
        std::uint8_t* p = image.data() + 3 * static_cast<std::size_t>(i);
        p[0] = d, p[1] = static_cast<std::uint8_t>(s ^ d), p[2] = s;
    }
    Bytes expected = image;
    for (std::size_t i = 0; i < static_cast<std::size_t>(w) * h; ++i) BlendReference(overlay.data() + 4 * i, expected.data() + 3 * i);
    AddCZ(overlay.data(), 0, 0, w, h, image.data(), w);
    ASSERT_TRUE(image == expected);
}

TEST(OverlayExports, RowsOfEveryWidthInsideALargerPicture) {
    for (int width = 1; width <= 35; ++width) {
        // The overlay starts at column 5, row 2, which leaves two picture columns to its right and
        // puts its third row on the picture's last. A write a little past a row shows up in the
        // comparison of the whole picture, and one past the end in the canary.
        const int iw = width + 7, ih = 5;
        const Bytes overlay = Random(static_cast<std::size_t>(width * 3 * 4));
        CanaryBuffer image(static_cast<std::size_t>(iw * ih * 3), static_cast<std::size_t>(width % 16));
        for (std::size_t i = 0; i < image.size(); ++i) image[i] = static_cast<std::uint8_t>(g_rng());
        Bytes expected = image.Contents();
        for (int r = 0; r < 3; ++r)
            for (int c = 0; c < width; ++c)
                BlendReference(overlay.data() + 4 * (r * width + c), expected.data() + 3 * ((r + 2) * iw + 5 + c));
        AddCZ(overlay.data(), 5, 2, width, 3, image.data(), iw);
        ASSERT_EQ(image.Contents(), expected) << width;
        ASSERT_TRUE(image.Intact());
    }
}

TEST(ResizeExports, ResizeimgWritesEveryDestinationPixel) {
    struct Size {
        int sw, sh, dw, dh;
    };
    for (const Size& s : {Size{5, 4, 10, 8}, Size{1000, 3, 333, 2}, Size{7, 9, 3, 5}, Size{1920, 4, 1080, 7},
                          Size{31, 17, 64, 40}, Size{3, 3, 3, 3}, Size{9, 5, 9, 5}, Size{101, 6, 37, 3}}) {
        const Bytes src = Random(static_cast<std::size_t>(s.sw * s.sh * 3));
        // The two destinations start with opposite fills, so a byte that the resize skips stays 0
        // in one and 255 in the other and makes them differ.
        Bytes a(static_cast<std::size_t>(s.dw * s.dh * 3), 0x00), b(a.size(), 0xFF);
        ASSERT_EQ(Resizeimg(src.data(), a.data(), s.sw, s.sh, s.dw, s.dh), 0);
        ASSERT_EQ(Resizeimg(src.data(), b.data(), s.sw, s.sh, s.dw, s.dh), 0);
        EXPECT_EQ(a, b) << s.sw << "x" << s.sh << " to " << s.dw << "x" << s.dh;  // nothing of the fill survives
        if (s.sw == s.dw && s.sh == s.dh) {
            EXPECT_EQ(a, src);
        } // the same size copies exactly
    }
    Bytes d(12);
    EXPECT_EQ(Resizeimg(d.data(), d.data(), 0, 2, 2, 2), -6);
    EXPECT_EQ(Resizeimg(nullptr, d.data(), 2, 2, 2, 2), -8);
}

TEST(ResizeExports, SetRepeatResizeZoomsIntoTheCentre) {
    for (double zoom : {1.0, 2.0, 1.37, 3.3, 0.99}) {  // 0.99 shrinks a little, leaving an edge
        const int w = 48, h = 30;
        const Bytes src = Random(static_cast<std::size_t>(w * h * 3));
        Bytes expected = src, image = src;
        rref::RoiRectRef rect;
        // The source rectangle is the part of the picture that fills it after zooming, truncated
        // to whole pixels: zoom 2 on 48 x 30 gives x 12, y 7 (from 7.5), 24 x 15. At 0.99 the
        // offsets of about -0.24 and -0.15 truncate to 0 and the size to 48 x 30, so the rectangle
        // still fits and the zoom goes ahead.
        rect.x = static_cast<int>((w - w / zoom) * 0.5), rect.y = static_cast<int>((h - h / zoom) * 0.5);
        rect.width = static_cast<int>(w / zoom), rect.height = static_cast<int>(h / zoom);
        ASSERT_EQ(rref::CentreResize8u(src.data(), w, h, w * 3, rect, expected.data(), w * 3, w, h, zoom, zoom, w / 2, h / 2, 3), 0);
        SetRepeatResize(image.data(), w, h, zoom);
        EXPECT_EQ(image, expected) << zoom;  // pixels the zoom does not reach keep their values
        if (zoom == 1.0) {
            EXPECT_EQ(image, src);
        }
    }
    // Zooms below 1 (and so large that the rectangle vanishes) leave the picture.
    for (double zoom : {0.5, 500.0, -2.0}) {
        const Bytes src = Random(20 * 10 * 3);
        Bytes image = src;
        SetRepeatResize(image.data(), 20, 10, zoom);
        EXPECT_EQ(image, src) << zoom;
    }
}

TEST(ResizeExports, SetGrayBackEnlargesTheBackgroundIntoTheLeftHalf) {
    const int w = 40, h = 12;
    const Bytes background = Random(static_cast<std::size_t>(w * h * 3));
    Bytes image = Random(static_cast<std::size_t>(w * h * 3));
    Bytes enlarged = background;
    rref::RoiRectRef centre;
    // The middle 20 x 6 pixels, starting at (10, 3), enlarged twice fill the whole 40 x 12
    // picture.
    centre.x = w / 4, centre.y = h / 4, centre.width = w / 2, centre.height = h / 2;
    ASSERT_EQ(rref::CentreResize8u(background.data(), w, h, w * 3, centre, enlarged.data(), w * 3, w, h, 2.0, 2.0, w / 2,
                                   h / 2, 3),
              0);
    Bytes expected = image;
    // Only the first 20 pixels (60 bytes) of each row come from the enlarged background; the right
    // half of the expected picture keeps the image's own pixels.
    for (int y = 0; y < h; ++y) std::memcpy(expected.data() + y * w * 3, enlarged.data() + y * w * 3, w / 2 * 3);
    SetGrayBack(image.data(), background.data(), w, h);
    EXPECT_EQ(image, expected);
}

TEST(ResizeExports, SetMulScreenPanels) {
    const int w = 30, h = 8;
    const Bytes src = Random(static_cast<std::size_t>(w * h * 3));
    for (int mode : {0, 1, 2, 5, -3}) {
        Bytes image = src;
        SetMulScreen(image.data(), w, h, mode);
        EXPECT_EQ(image, src) << mode;
    }
    Bytes three = src;
    SetMulScreen(three.data(), w, h, 3);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            for (int c = 0; c < 3; ++c) {
                // Mode 3 repeats the middle third on both sides: x = 3 reads column 13, x = 25
                // reads column 15, and columns 10 to 19 stay. The values are taken from the
                // untouched source, so the export must not read a panel that it has already
                // overwritten.
                const int from = x < 10 ? x + 10 : x >= 20 ? x - 10 : x;
                ASSERT_EQ(three[static_cast<std::size_t>((y * w + x) * 3 + c)], src[static_cast<std::size_t>((y * w + from) * 3 + c)]);
            }
    Bytes narrow = Random(2 * 4 * 3);
    const Bytes narrowBefore = narrow;
    SetMulScreen(narrow.data(), 2, 4, 3);  // width / 3 = 0: the copy refuses an empty rectangle
    EXPECT_EQ(narrow, narrowBefore);

    Bytes half(static_cast<std::size_t>(w / 2 * h / 2 * 3));
    rref::RoiRectRef whole;
    whole.width = w, whole.height = h;
    ASSERT_EQ(rref::CentreResize8u(src.data(), w, h, w * 3, whole, half.data(), w / 2 * 3, w / 2, h / 2, 0.5, 0.5, w / 2, h / 2, 3), 0);
    Bytes four = src;
    SetMulScreen(four.data(), w, h, 4);
    // Mode 4 shows the half-size picture (15 x 4) in each quadrant, so the remainders find the
    // source pixel: (20, 6) comes from (5, 2).
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            for (int c = 0; c < 3; ++c)
                ASSERT_EQ(four[static_cast<std::size_t>((y * w + x) * 3 + c)],
                          half[static_cast<std::size_t>(((y % (h / 2)) * (w / 2) + x % (w / 2)) * 3 + c)]);
}

TEST(GhostExports, SevenStepTrail) {
    // The second size spans several of the strips the passes go down the picture in.
    for (const auto [w, h, count] : {std::array<int, 3>{13, 5, 7}, {13, 5, 9}, {13, 5, 3}, {13, 5, 1}, {301, 257, 7}}) {
        const int n = w * h;
        // The frames end right before an inaccessible page: fewer than seven are not read past.
        GuardedBuffer frames(static_cast<std::size_t>(n * 3 * count));
        frames.Randomize(g_rng);
        Bytes image = Random(static_cast<std::size_t>(n * 3)), expected = image;
        // The frames are laid one over another in order, with alphas 20, 40 and so on up to 140,
        // all within the range that blends. Each result is the next frame's background, so another
        // order would give other bytes. With nine frames the last two are ignored.
        for (int i = 0; i < std::min(count, 7); ++i)
            for (int p = 0; p < n; ++p) {
                const std::uint8_t* f = frames.data() + (i * n + p) * 3;
                const std::uint8_t o[4] = {f[0], f[1], f[2], static_cast<std::uint8_t>(20 * (i + 1))};
                BlendReference(o, expected.data() + 3 * p);
            }
        SetGhostImage(image.data(), frames.data(), w, h, count);
        EXPECT_EQ(image, expected) << w << "x" << h << " count " << count;
    }
    Bytes image = Random(9), before = image;
    // With no frames the null pointer must not be read and the picture stays as it was.
    SetGhostImage(image.data(), nullptr, 1, 3, 0);
    EXPECT_EQ(image, before);
}

TEST(OverlayExports, LiveSoulOutCapsZoomsAndLays) {
    const int w = 32, h = 20;
    for (double zoom : {1.0, 1.6, 0.5}) {
        for (double limit : {300.7, 200.0, -1.0}) {
            Bytes person = Random(static_cast<std::size_t>(w * h * 4));
            // About a third of the alphas become 255, so that the copying branch of the blend is
            // met often and not only by the few random values above 250. They stay that high only
            // when the limit below works out at 255.
            for (std::size_t i = 3; i < person.size(); i += 4) person[i] = static_cast<std::uint8_t>(person[i] % 3 == 0 ? 255 : person[i]);
            Bytes image = Random(static_cast<std::size_t>(w * h * 3));
            // The limit is cut to a whole number and then to its low byte: 300.7 becomes 300 and
            // then 44, 200 stays 200, and -1 becomes 255, which caps nothing.
            const int value = static_cast<int>(static_cast<long long>(limit) & 0xFF);
            Bytes capped(person.size());
            // The cap applies to all four bytes, so it darkens the colours as well as limiting the
            // alpha.
            for (std::size_t i = 0; i < person.size(); ++i) capped[i] = static_cast<std::uint8_t>(std::min<int>(person[i], value));
            Bytes zoomed = capped;  // where the zoom does not reach (or is refused), the capped person
            rref::RoiRectRef rect;
            rect.x = static_cast<int>((w - w / zoom) * 0.5), rect.y = static_cast<int>((h - h / zoom) * 0.5);
            rect.width = static_cast<int>(w / zoom), rect.height = static_cast<int>(h / zoom);
            // The status is not checked, because zoom 0.5 puts the rectangle at (-16, -10) and is
            // expected to be refused; zoomed then still holds the unzoomed, capped person. Zoom
            // 1.6 takes 20 x 12 pixels from (6, 3).
            rref::CentreResize8u(capped.data(), w, h, w * 4, rect, zoomed.data(), w * 4, w, h, zoom, zoom, w / 2, h / 2, 4);
            Bytes expected = image;
            for (int p = 0; p < w * h; ++p) BlendReference(zoomed.data() + 4 * p, expected.data() + 3 * p);
            LiveSoulOut(image.data(), person.data(), w, h, zoom, limit);
            EXPECT_EQ(image, expected) << "zoom " << zoom << " limit " << limit;
        }
    }
}

TEST(ModuleExports, ExitRequestChangesNoResult) {
    const Bytes src = Random(8 * 2 * 3);
    Bytes a(8 * 2 * 2), b(a.size());
    RGBToYUV422(src.data(), a.data(), 8, 2);
    // The library has to stay usable after exitdll: the same conversion is called again with no
    // set-up in between and must give the same bytes.
    exitdll();
    RGBToYUV422(src.data(), b.data(), 8, 2);
    EXPECT_EQ(a, b);
}
