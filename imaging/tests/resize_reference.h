// Plain reference of the resize driver's sample tables and of the nearest and
// linear resizes, written from the driver's and passes' rules alone.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <vector>

namespace resize_reference {

struct RoiRectRef {
    int x = 0, y = 0, width = 0, height = 0;
};

struct AxisSamples {
    int count = 0;
    std::vector<int> index;     // base sample, from the rectangle's origin
    std::vector<double> pos;    // source position
    std::vector<int> q14;       // linear weight of the second sample (integer data)
    std::vector<float> weight;  // linear weight of the second sample (float data)
    bool tooSmall = false;
};

inline int Trunc(double v) { return static_cast<int>(v); }

// One axis: w samples of the rectangle starting at origin of an image of
// `extent` samples, dst the destination extent; mode 1 (factor) or 0 (step).
inline AxisSamples Axis(int origin, int w, int extent, int dst, double f, double fraction, bool nearest, int mode) {
    AxisSamples a;
    double step, start;
    if (mode == 1) {
        const double X = w * f;
        const double c = 1e-7 + X;
        if (c >= dst) {
            a.count = dst;
        } else if (Trunc(c) >= 1) {
            a.count = Trunc(c);
        } else if (c < 0.5) {
            a.tooSmall = true;
            return a;
        } else {
            a.count = 1;
        }
        step = nearest ? 1.0 / f : (X > 1.0 ? (w - 1) / (X - 1.0) : 0.0);
        start = nearest ? step * 0.5 : 0.0;
    } else {
        const int c = Trunc((nearest ? w / f : (w - 1) / f) + 1e-7);
        a.count = c < dst - 1 ? (nearest ? (c > 1 ? c : 1) : c + 1) : dst;
        step = f;
        start = nearest ? f * 0.5 : 0.0;
    }
    double p = start + fraction;
    const int last = extent - 1 - origin;
    for (int i = 0; i < a.count; ++i, p += step) {
        int j = Trunc(p + 1e-7);
        j = j < 0 ? 0 : j > last ? last : j;  // held inside the image
        int w14 = 0;
        float wf = 0;
        if (!nearest) {
            if (j == last) {
                --j;
                w14 = 16384;
                wf = 1.0f;
            } else {
                w14 = Trunc((p - j) * 16384.0 + 1e-7);
                wf = static_cast<float>(p - j);
            }
        }
        a.index.push_back(j);
        a.pos.push_back(p);
        a.q14.push_back(w14);
        a.weight.push_back(wf);
    }
    return a;
}

// Random scale factors of a test request; in mode 1 a factor that would scale
// the clipped rectangle below half a pixel becomes 1.
template <class Rng>
inline void RandomFactors(Rng& rng, int mode, int clippedWidth, int clippedHeight, double& xFactor, double& yFactor) {
    const double factors[] = {0.3, 0.5, 0.75, 1.0, 1.25, 1.5, 2.0, 2.5, 3.0, 0.9};
    xFactor = factors[rng() % 10], yFactor = factors[rng() % 10];
    if (mode == 1 && clippedWidth * xFactor < 0.6) xFactor = 1.0;
    if (mode == 1 && clippedHeight * yFactor < 0.6) yFactor = 1.0;
}

// Sample access of element type T in an image of rows `step` bytes apart.
template <class T>
T At(const std::uint8_t* base, std::ptrdiff_t stepBytes, int row, int element) {
    T v;
    std::memcpy(&v, base + row * stepBytes + static_cast<std::ptrdiff_t>(element) * sizeof(T), sizeof(T));
    return v;
}

// Linear value of one output element from the four samples (a, b on the upper
// row, c, d on the lower), the column weight wx and the row weight wy.
inline int LinearU8(int a, int b, int c, int d, int wx, int wy) {
    const int top = (a * (16384 - wx) + b * wx + 128) >> 8;
    const int bottom = (c * (16384 - wx) + d * wx + 128) >> 8;
    const int v = ((16384 - wy) * top + wy * bottom + 524288) >> 20;
    return v < 0 ? 0 : v > 255 ? 255 : v;
}
inline int LinearU16(unsigned a, unsigned b, unsigned c, unsigned d, unsigned wx, unsigned wy) {
    const unsigned top = ((a * (16384 - wx) + b * wx + 8192) >> 14) & 0xFFFF;
    const unsigned bottom = ((c * (16384 - wx) + d * wx + 8192) >> 14) & 0xFFFF;
    return static_cast<int>(((16384 - wy) * top + wy * bottom + 8192) >> 14) & 0xFFFF;
}
inline int LinearS16(int a, int b, int c, int d, int wx, int wy) {
    const int top = static_cast<std::int16_t>((a * (16384 - wx) + b * wx + 8192) >> 14);
    const int bottom = static_cast<std::int16_t>((c * (16384 - wx) + d * wx + 8192) >> 14);
    return static_cast<std::int16_t>(((16384 - wy) * top + wy * bottom + 8192) >> 14);
}
inline float LinearF32(float a, float b, float c, float d, float wx, float wy) {
    const float top = a + (b - a) * wx, bottom = c + (d - c) * wx;
    const float k = 1.0f - wy;
    return top * k + bottom * wy;
}

}  // namespace resize_reference

namespace resize_reference {

// The resize about a centre point of 8-bit interleaved pictures with linear
// interpolation (nearest below 2 pixels): geometry, then the driver's tables.
// Returns the status; writes only the covered destination pixels.
inline int CentreResize8u(const std::uint8_t* src, int w, int h, int srcStep, RoiRectRef roi, std::uint8_t* dst,
                          int dstStep, int dw, int dh, double fx, double fy, double cx, double cy, int channels) {
    if (w <= 0 || h <= 0) return -6;
    if (roi.x < 0 || roi.y < 0 || roi.width <= 0 || roi.height <= 0) return -6;
    if (roi.x >= w || roi.y >= h) return 29;
    if (dw <= 0 || dh <= 0) return -6;
    if (!(fx > 0) || !(fy > 0)) return -23;
    const long long right = std::min<long long>(static_cast<long long>(roi.x) + roi.width, w);
    const long long bottom = std::min<long long>(static_cast<long long>(roi.y) + roi.height, h);
    roi.width = static_cast<int>(right - roi.x), roi.height = static_cast<int>(bottom - roi.y);
    const double hx = dw * 0.5, hy = dh * 0.5;
    const double u = (roi.x - cx) * fx + hx, v = (roi.y - cy) * fy + hy;
    const int dx = std::max(0, static_cast<int>(std::ceil(u))), dy = std::max(0, static_cast<int>(std::ceil(v)));
    const int dRectW = static_cast<int>(std::min(static_cast<double>(dw), right * fx + u)) - dx;
    const int dRectH = static_cast<int>(std::min(static_cast<double>(dh), bottom * fy + v)) - dy;
    RoiRectRef s;
    s.width = static_cast<int>(std::ceil(std::min((dw - u) / fx, static_cast<double>(roi.width))));
    s.height = static_cast<int>(std::ceil(std::min((dh - v) / fy, static_cast<double>(roi.height))));
    const double xs = cx + (dx - hx) * (1.0 / fx), ys = cy + (dy - hy) * (1.0 / fy);
    s.x = static_cast<int>(xs), s.y = static_cast<int>(ys);
    const double xf = xs - s.x, yf = ys - s.y;
    // The driver's own checks on what the geometry computed.
    if (s.x < 0 || s.y < 0 || s.width <= 0 || s.height <= 0) return -6;
    if (s.x >= w || s.y >= h) return 29;
    if (dRectW <= 0 || dRectH <= 0) return -6;
    if (s.x + s.width > w) s.width = w - s.x;
    if (s.y + s.height > h) s.height = h - s.y;
    const bool nearest = w < 2 || h < 2;
    const auto ax = Axis(s.x, s.width, w, dRectW, fx, xf, nearest, 1);
    const auto ay = Axis(s.y, s.height, h, dRectH, fy, yf, nearest, 1);
    if (ax.tooSmall || ay.tooSmall) return -201;
    for (int i = 0; i < ay.count; ++i)
        for (int k = 0; k < ax.count; ++k)
            for (int c = 0; c < channels; ++c) {
                const int y0 = s.y + ay.index[static_cast<std::size_t>(i)];
                const int x0 = (s.x + ax.index[static_cast<std::size_t>(k)]) * channels + c;
                std::uint8_t* out = dst + static_cast<std::ptrdiff_t>(dy + i) * dstStep + (dx + k) * channels + c;
                if (nearest) {
                    *out = src[static_cast<std::ptrdiff_t>(y0) * srcStep + x0];
                    continue;
                }
                const std::uint8_t* r0 = src + static_cast<std::ptrdiff_t>(y0) * srcStep;
                const std::uint8_t* r1 = r0 + srcStep;
                *out = static_cast<std::uint8_t>(LinearU8(r0[x0], r0[x0 + channels], r1[x0], r1[x0 + channels],
                                                          ax.q14[static_cast<std::size_t>(k)], ay.q14[static_cast<std::size_t>(i)]));
            }
    return 0;
}

}  // namespace resize_reference
