// A known test picture for the conversion tests: eight vertical colour bars,
// and the values a BT.601 limited-range conversion gives for them.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstdint>
#include <vector>

namespace qcaptest {

struct Rgb {
    int r, g, b;
};

inline const std::vector<Rgb>& BarColours() {
    static const std::vector<Rgb> bars = {{235, 235, 235}, {230, 220, 20}, {20, 210, 220}, {30, 200, 40},
                                          {200, 30, 190},  {210, 40, 30},  {30, 40, 200},  {25, 25, 25}};
    return bars;
}

// The bar under column x of a picture `width` wide.
inline int BarAt(int x, int width) { return x * static_cast<int>(BarColours().size()) / width; }

struct Yuv {
    int y, u, v;
};

inline Yuv ExpectedYuv(const Rgb& c) {
    const double y = 16 + (65.481 * c.r + 128.553 * c.g + 24.966 * c.b) / 255.0;
    const double u = 128 + (-37.797 * c.r - 74.203 * c.g + 112.0 * c.b) / 255.0;
    const double v = 128 + (112.0 * c.r - 93.786 * c.g - 18.214 * c.b) / 255.0;
    return {static_cast<int>(std::lround(y)), static_cast<int>(std::lround(u)), static_cast<int>(std::lround(v))};
}

// The bars as 24-bit pixels in B, G, R byte order, top row first.
inline std::vector<uint8_t> BarsBgr(int width, int height) {
    std::vector<uint8_t> pixels(static_cast<size_t>(width) * height * 3);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            const Rgb& c = BarColours()[BarAt(x, width)];
            uint8_t* p = &pixels[(static_cast<size_t>(y) * width + x) * 3];
            p[0] = static_cast<uint8_t>(c.b);
            p[1] = static_cast<uint8_t>(c.g);
            p[2] = static_cast<uint8_t>(c.r);
        }
    return pixels;
}

// Checks every bar at the middle row of a YUYV picture; the worst difference.
inline int WorstYuyvError(const uint8_t* yuyv, int width, int height) {
    int worst = 0;
    const int bars = static_cast<int>(BarColours().size());
    for (int bar = 0; bar < bars; ++bar) {
        const int x = ((2 * bar + 1) * width / (2 * bars)) & ~1;  // a pixel pair in the bar's middle
        const uint8_t* p = yuyv + (static_cast<size_t>(height / 2) * width + x) * 2;
        const Yuv want = ExpectedYuv(BarColours()[bar]);
        const int errors[] = {p[0] - want.y, p[2] - want.y, p[1] - want.u, p[3] - want.v};
        for (int e : errors) worst = std::max(worst, std::abs(e));
    }
    return worst;
}

// The same for a BGR24 picture.
inline int WorstBgrError(const uint8_t* bgr, int width, int height) {
    int worst = 0;
    const int bars = static_cast<int>(BarColours().size());
    for (int bar = 0; bar < bars; ++bar) {
        const int x = (2 * bar + 1) * width / (2 * bars);
        const uint8_t* p = bgr + (static_cast<size_t>(height / 2) * width + x) * 3;
        const Rgb& want = BarColours()[bar];
        const int errors[] = {p[0] - want.b, p[1] - want.g, p[2] - want.r};
        for (int e : errors) worst = std::max(worst, std::abs(e));
    }
    return worst;
}

}  // namespace qcaptest
