/*
 * Builds test frames in the layouts a camera or the engine uses, and turns the engine's planar
 * output back into colours for checks. The packed and planar writers share one RGB to YUV
 * conversion that stays in doubles, so averaged chroma is rounded once, when it is stored. Reading
 * back applies the inverse without rounding or clamping, so a colour that went through both comes
 * back close to its start but not exact.
 */
#include "yuv_convert.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace vistamat_test {
namespace {

// lround returns a long, so the bounds must be longs too for std::clamp to accept them.
uint8_t Byte(double v) { return static_cast<uint8_t>(std::clamp(std::lround(v), 0L, 255L)); }

// Takes 0 to 255 and gives luma 16 to 235, with chroma centred on 128. White gives 235, 128, 128;
// pure green gives 144.6, 53.8, 34.2.
void ToYuv(double r, double g, double b, double* y, double* u, double* v) {
    *y = 16 + (65.481 * r + 128.553 * g + 24.966 * b) / 255;
    *u = 128 + (-37.797 * r - 74.203 * g + 112.0 * b) / 255;
    *v = 128 + (112.0 * r - 93.786 * g - 18.214 * b) / 255;
}

}  // namespace

std::vector<uint8_t> RgbToYuyv(const uint8_t* rgb, int width, int height) {
    std::vector<uint8_t> out(static_cast<size_t>(width) * height * 2);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; x += 2) {
            const uint8_t* p0 = rgb + (static_cast<size_t>(y) * width + x) * 3;
            // In a row of odd width the last pixel pairs with itself, so its chroma is its own.
            const uint8_t* p1 = x + 1 < width ? p0 + 3 : p0;
            double y0, u0, v0, y1, u1, v1;
            ToYuv(p0[0], p0[1], p0[2], &y0, &u0, &v0);
            ToYuv(p1[0], p1[1], p1[2], &y1, &u1, &v1);
            uint8_t* o = &out[(static_cast<size_t>(y) * width + x) * 2];
            o[0] = Byte(y0);
            o[1] = Byte((u0 + u1) / 2);
            // That last pixel has room for two bytes only, its luma and U; two more would run into
            // the next row or past the end.
            if (x + 1 < width) {
                o[2] = Byte(y1);
                o[3] = Byte((v0 + v1) / 2);
            }
        }
    return out;
}

std::vector<uint8_t> SolidYuyv(int width, int height, int r, int g, int b) {
    std::vector<uint8_t> rgb(static_cast<size_t>(width) * height * 3);
    for (size_t i = 0; i < rgb.size(); i += 3) {
        // The cast keeps the low 8 bits, so channels must lie in 0 to 255; 256 would become 0.
        rgb[i] = static_cast<uint8_t>(r);
        rgb[i + 1] = static_cast<uint8_t>(g);
        rgb[i + 2] = static_cast<uint8_t>(b);
    }
    return RgbToYuyv(rgb.data(), width, height);
}

std::vector<uint8_t> SolidBgr(int width, int height, int r, int g, int b, int bytesPerPixel) {
    // Rows are packed without padding. A pixel needs at least 3 bytes, and the fourth is written
    // only when there are exactly 4.
    std::vector<uint8_t> out(static_cast<size_t>(width) * height * bytesPerPixel);
    for (size_t i = 0; i < out.size(); i += bytesPerPixel) {
        out[i] = static_cast<uint8_t>(b);
        out[i + 1] = static_cast<uint8_t>(g);
        out[i + 2] = static_cast<uint8_t>(r);
        if (bytesPerPixel == 4) out[i + 3] = 0;  // unused byte, as GDI leaves it
    }
    return out;
}

std::vector<uint8_t> SolidBgra(int width, int height, int r, int g, int b, int a) {
    std::vector<uint8_t> out(static_cast<size_t>(width) * height * 4);
    for (size_t i = 0; i < out.size(); i += 4) {
        out[i] = static_cast<uint8_t>(b);
        out[i + 1] = static_cast<uint8_t>(g);
        out[i + 2] = static_cast<uint8_t>(r);
        out[i + 3] = static_cast<uint8_t>(a);
    }
    return out;
}

// Width and height must be even, since each step reads and writes a full 2 x 2 block. The planes
// follow one another: a 4 x 2 frame has 8 luma bytes, then 2 of U from offset 8 and 2 of V from
// offset 10.
std::vector<uint8_t> RgbToPlanar(const uint8_t* rgb, int width, int height) {
    const size_t plane = static_cast<size_t>(width) * height;
    std::vector<uint8_t> out(plane * 3 / 2);
    uint8_t* u = &out[plane];
    uint8_t* v = u + plane / 4;
    for (int y = 0; y < height; y += 2)
        for (int x = 0; x < width; x += 2) {
            double su = 0, sv = 0;
            for (int dy = 0; dy < 2; ++dy)
                for (int dx = 0; dx < 2; ++dx) {
                    const uint8_t* p = rgb + (static_cast<size_t>(y + dy) * width + x + dx) * 3;
                    double yy, uu, vv;
                    ToYuv(p[0], p[1], p[2], &yy, &uu, &vv);
                    out[static_cast<size_t>(y + dy) * width + x + dx] = Byte(yy);
                    su += uu;
                    sv += vv;
                }
            u[(y / 2) * (width / 2) + x / 2] = Byte(su / 4);
            v[(y / 2) * (width / 2) + x / 2] = Byte(sv / 4);
        }
    return out;
}

Rgb PlanarFrame::At(int x, int y) const {
    // Stretches studio range back to full range. The bytes 145, 54, 34 of pure green come back as
    // about 0.2, 255.6, 0.9, so a channel can fall slightly outside 0 to 255.
    const double c = (Y(x, y) - 16) * 255.0 / 219.0;
    const double d = (U(x, y) - 128) * 255.0 / 224.0;
    const double e = (V(x, y) - 128) * 255.0 / 224.0;
    Rgb rgb;
    rgb.r = c + 1.402 * e;
    rgb.g = c - 0.344136 * d - 0.714136 * e;
    rgb.b = c + 1.772 * d;
    return rgb;
}

Rgb PlanarFrame::Mean(int cx, int cy, int radius) const {
    Rgb sum;
    int n = 0;
    // The square has sides of 2 * radius + 1 pixels and is cut at the canvas's edges: radius 2
    // averages 25 pixels, but 9 at a corner.
    for (int y = std::max(0, cy - radius); y <= std::min(kHeight - 1, cy + radius); ++y)
        for (int x = std::max(0, cx - radius); x <= std::min(kWidth - 1, cx + radius); ++x) {
            const Rgb c = At(x, y);
            sum.r += c.r;
            sum.g += c.g;
            sum.b += c.b;
            ++n;
        }
    // A square wholly off the canvas holds no pixels and yields black instead of a division by
    // zero.
    if (n) {
        sum.r /= n;
        sum.g /= n;
        sum.b /= n;
    }
    return sum;
}

bool Near(const Rgb& c, int r, int g, int b, double tolerance) {
    // Each channel is held to the limit by itself, so a close match in two does not make up for
    // the third.
    return std::fabs(c.r - r) <= tolerance && std::fabs(c.g - g) <= tolerance && std::fabs(c.b - b) <= tolerance;
}

}  // namespace vistamat_test
