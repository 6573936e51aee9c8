// Colour arithmetic of the drawing helpers: blends, darken and lighten, HSL.
#include <gtest/gtest.h>

#include "skin/DrawHelpers.h"

namespace {

// Checks the colour helpers against fixed results and by converting colours to HSL and back. The
// packed HSL form holds hue, saturation and lightness in its low three bytes, as the builder here
// packs them, and loses a little on the way back, so it is compared with known values. The
// floating-point form must come back within one level per channel.
DWORD Hsl(int h, int s, int l) { return (DWORD)h | (DWORD)s << 8 | (DWORD)l << 16; }

TEST(ColourMathTest, BlendDarkenLighten) {
    const COLORREF a = RGB(200, 100, 50), b = RGB(0, 50, 250);
    EXPECT_EQ(a, CDrawHelpers::BlendColors(a, b, 1.0));
    EXPECT_EQ(b, CDrawHelpers::BlendColors(a, b, 0.0));
    EXPECT_EQ(RGB(100, 75, 150), CDrawHelpers::BlendColors(a, b, 0.5));
    EXPECT_EQ(RGB(255, 255, 255), CDrawHelpers::BlendColors(RGB(255, 255, 255), RGB(255, 255, 255), 1.5));

    EXPECT_EQ(RGB(0, 0, 0), CDrawHelpers::DarkenColor(255, a));
    EXPECT_EQ(a, CDrawHelpers::DarkenColor(0, a));
    // An amount of 128 keeps 127/255 of each channel: 200 gives 99.6, 100 gives 49.8 and 50 gives
    // 24.9, so cutting off the fraction would leave each one too low.
    EXPECT_EQ(RGB(100, 50, 25), CDrawHelpers::DarkenColor(128, a));  // MulDiv rounds
    EXPECT_EQ(RGB(255, 255, 255), CDrawHelpers::LightenColor(255, a));
    EXPECT_EQ(a, CDrawHelpers::LightenColor(0, a));
    // Lightening covers 128/255 of the distance to 255: 200 + 27.6, 100 + 77.8 and 50 + 102.9,
    // rounded.
    EXPECT_EQ(RGB(228, 178, 153), CDrawHelpers::LightenColor(128, a));
}

TEST(ColourMathTest, PackedHslIsIntegerAndNotExactBothWays) {
    EXPECT_EQ(Hsl(239, 0, 240), CDrawHelpers::RGBtoHSL(RGB(255, 255, 255)));
    EXPECT_EQ(Hsl(239, 0, 0), CDrawHelpers::RGBtoHSL(RGB(0, 0, 0)));
    EXPECT_EQ(Hsl(0, 239, 120), CDrawHelpers::RGBtoHSL(RGB(255, 0, 0)));
    EXPECT_EQ(RGB(253, 0, 0), CDrawHelpers::HSLtoRGB(Hsl(0, 239, 120)));
    // Grey keeps its level.
    EXPECT_EQ(RGB(127, 127, 127), CDrawHelpers::HSLtoRGB(CDrawHelpers::RGBtoHSL(RGB(128, 128, 128))));
    // Green and blue land near themselves.
    const COLORREF green = CDrawHelpers::HSLtoRGB(CDrawHelpers::RGBtoHSL(RGB(0, 255, 0)));
    EXPECT_GE(GetGValue(green), 250);
    EXPECT_LE(GetRValue(green) + GetBValue(green), 6);
}

TEST(ColourMathTest, FloatingHslRoundTrips) {
    const COLORREF colours[] = {RGB(255, 0, 0), RGB(0, 128, 255), RGB(29, 29, 29), RGB(105, 200, 30),
                                RGB(250, 250, 10), RGB(0, 0, 0), RGB(255, 255, 255)};
    for (COLORREF c : colours) {
        // Starting at -1 makes the range check on the hue fail if the call leaves it unwritten.
        double h = -1, s = -1, l = -1;
        CDrawHelpers::RGBtoHSL(c, h, s, l);
        EXPECT_GE(h, 0.0);
        EXPECT_LE(h, 1.0);
        const COLORREF back = CDrawHelpers::HSLtoRGB(h, s, l);
        EXPECT_LE(abs(GetRValue(back) - GetRValue(c)), 1) << std::hex << c;
        EXPECT_LE(abs(GetGValue(back) - GetGValue(c)), 1) << std::hex << c;
        EXPECT_LE(abs(GetBValue(back) - GetBValue(c)), 1) << std::hex << c;
    }
    double h, s, l;
    CDrawHelpers::RGBtoHSL(RGB(0, 0, 255), h, s, l);
    EXPECT_NEAR(2.0 / 3.0, h, 1e-9);
    EXPECT_DOUBLE_EQ(1.0, s);
    EXPECT_DOUBLE_EQ(0.5, l);
}

}  // namespace
