// CDrawHelpers: colour arithmetic (blend, darken, lighten, HSL in packed and in
// floating-point form).
#include <algorithm>

#include "skin/DrawHelpers.h"

namespace {

BYTE ClampByte(int v) {
    return (BYTE)(v < 0 ? 0 : (v > 255 ? 255 : v));
}

}  // namespace

COLORREF CDrawHelpers::BlendColors(COLORREF c1, COLORREF c2, double weight1) {
    const double weight2 = 1.0 - weight1;
    return RGB(ClampByte((int)(GetRValue(c1) * weight1 + GetRValue(c2) * weight2)),
               ClampByte((int)(GetGValue(c1) * weight1 + GetGValue(c2) * weight2)),
               ClampByte((int)(GetBValue(c1) * weight1 + GetBValue(c2) * weight2)));
}

// Scales each channel towards black: amount 0 keeps the colour and 255 gives black. Amount 51
// keeps 204/255, so 200 becomes 160.
COLORREF CDrawHelpers::DarkenColor(long amount, COLORREF color) {
    const int keep = 255 - (int)amount;
    return RGB(::MulDiv(GetRValue(color), keep, 255), ::MulDiv(GetGValue(color), keep, 255),
               ::MulDiv(GetBValue(color), keep, 255));
}

COLORREF CDrawHelpers::LightenColor(long amount, COLORREF color) {
    // Moves the channel towards 255 by amount/255 of the distance left: 100 with amount 51 becomes
    // 100 + 31 = 131.
    auto lighten = [amount](int c) { return (BYTE)(c + ::MulDiv(255 - c, (int)amount, 255)); };
    return RGB(lighten(GetRValue(color)), lighten(GetGValue(color)), lighten(GetBValue(color)));
}

CPoint CDrawHelpers::Dlu2Pix(int x, int y) {
    const LONG units = ::GetDialogBaseUnits();
    // A horizontal unit is a quarter of the base width, a vertical one an eighth of the base
    // height; with base units 8 by 16, (10, 10) gives (20, 20).
    return CPoint(::MulDiv(x, LOWORD(units), 4), ::MulDiv(y, HIWORD(units), 8));
}

// --- packed HSL (integer arithmetic, truncating) ------------------------------------

DWORD CDrawHelpers::RGBtoHSL(COLORREF color) {
    const int r = GetRValue(color), g = GetGValue(color), b = GetBValue(color);
    const int maxc = std::max({r, g, b}), minc = std::min({r, g, b});
    const int sum = maxc + minc;
    const int l = (sum + 1) / 2;
    // A grey keeps these values and packs as hue 239, saturation 0; HSLtoRGB ignores the hue then.
    int h = 255, s = 0;
    if (maxc != minc) {
        const int d = maxc - minc;
        // Unequal channels make sum at least 1 and at most 509, so neither divisor is 0. Pure red
        // has sum 255, l 128 and s 65280 / 257 = 254.
        s = l < 127 ? ((d + 1) * 256) / sum : (d * 256) / (512 - sum);
        if (r == maxc)
            h = ((g - b) * 256) / d;
        else if (g == maxc)
            h = ((b - r) * 256) / d + 512;
        else
            h = ((r - g) * 256) / d + 1024;
        // Each sixth of the circle spans 256 steps before this division, so pure green is 512 / 6
        // = 85. A red maximum with more blue than green comes out negative and wraps.
        h /= 6;
        if (h < 0) h += 256;
    }
    const DWORD hue = (DWORD)std::min(h * 239 / 255, 239);
    // The cap is needed for very dark colours: RGB(1, 0, 0) has s = 512, which would scale to 481
    // and spill into the luminance byte.
    const DWORD sat = (DWORD)std::min(s * 240 / 255, 240);
    const DWORD lum = (DWORD)std::min(l * 240 / 255, 240);
    return hue | (sat << 8) | (lum << 16);
}

// The hue circle is 255 steps here, so a third is 85. One wrap is enough for the offsets of 85
// that HSLtoRGB adds and subtracts.
int CDrawHelpers::HueToRGB(int m1, int m2, int h) {
    if (h < 0) h += 255;
    if (h > 255) h -= 255;
    if (6 * h < 255) return (m1 + ((m2 - m1) / 255) * h * 6) / 255;
    if (2 * h < 255) return m2 / 255;
    if (3 * h < 510) return (m1 + ((m2 - m1) / 255) * (170 - h) * 6) / 255;
    return m1 / 255;
}

COLORREF CDrawHelpers::HSLtoRGB(DWORD hsl) {
    const int h = (int)(hsl & 0xFF) * 255 / 239;
    const int s = (int)((hsl >> 8) & 0xFF) * 255 / 240;
    const int l = (int)((hsl >> 16) & 0xFF) * 255 / 240;
    if (s == 0) {
        const int v = std::min(l, 255);
        return RGB(v, v, v);
    }
    // Both carry a factor 255.
    const int m2 = l <= 127 ? l * (s + 255) : (l + s - l * s / 255) * 255;
    // m1 and m2 lie evenly about l: with l 127 and s 255, m2 is 64770 and m1 is 0, so channels run
    // from 0 to 254.
    const int m1 = l * 510 - m2;
    return RGB(std::min(HueToRGB(m1, m2, h + 85), 255), std::min(HueToRGB(m1, m2, h), 255),
               std::min(HueToRGB(m1, m2, h - 85), 255));
}

// --- HSL in 0..1 --------------------------------------------------------------------

void CDrawHelpers::RGBtoHSL(COLORREF color, double& h, double& s, double& l) {
    const double r = GetRValue(color) / 255.0, g = GetGValue(color) / 255.0, b = GetBValue(color) / 255.0;
    const double maxc = std::max({r, g, b}), minc = std::min({r, g, b});
    l = (maxc + minc) / 2;
    if (maxc == minc) {
        h = s = 0;
        return;
    }
    const double d = maxc - minc;
    // The maximum exceeds the minimum here, so neither divisor can be 0.
    s = l < 0.5 ? d / (maxc + minc) : d / (2 - maxc - minc);
    if (r == maxc)
        h = (g - b) / d;
    else if (g == maxc)
        h = 2 + (b - r) / d;
    else
        h = 4 + (r - g) / d;
    h /= 6;
    if (h < 0) h += 1;
}

double CDrawHelpers::HueToRGB(double m1, double m2, double h) {
    if (h < 0) h += 1;
    if (h > 1) h -= 1;
    if (6 * h < 1) return m1 + (m2 - m1) * 6 * h;
    if (2 * h < 1) return m2;
    if (3 * h < 2) return m1 + (m2 - m1) * (2.0 / 3.0 - h) * 6;
    return m1;
}

// Expects all three inputs in 0..1: the casts to BYTE truncate and nothing clamps.
COLORREF CDrawHelpers::HSLtoRGB(double h, double s, double l) {
    if (s == 0) {
        const BYTE v = (BYTE)(l * 255);
        return RGB(v, v, v);
    }
    const double m2 = l < 0.5 ? l * (1 + s) : l + s - l * s;
    const double m1 = 2 * l - m2;
    return RGB((BYTE)(HueToRGB(m1, m2, h + 1.0 / 3.0) * 255), (BYTE)(HueToRGB(m1, m2, h) * 255),
               (BYTE)(HueToRGB(m1, m2, h - 1.0 / 3.0) * 255));
}
