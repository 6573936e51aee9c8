/*
 * Reduces landmarks and pixels to single numbers that tests can compare with limits. An Area
 * includes its left and top and excludes its right and bottom. The mean, detail and edge measures
 * clip it to the picture and return 0 when no pixel is left, so a 0 can also mean that the area
 * missed the picture. Brightness measures build on Luma, which expects B, G, R order.
 */
#include "face_measure.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace facetest {

float Dist(Point a, Point b) { return std::hypot(a.x - b.x, a.y - b.y); }

// Both ends are included, so 36 to 41 averages six points.
Point MeanPoint(const std::vector<Point>& p, int first, int last) {
    Point m;
    for (int i = first; i <= last; ++i) {
        m.x += p[i].x;
        m.y += p[i].y;
    }
    m.x /= float(last - first + 1);
    m.y /= float(last - first + 1);
    return m;
}

float EyeDistance(const std::vector<Point>& l) { return Dist(MeanPoint(l, 36, 41), MeanPoint(l, 42, 47)); }
float FaceWidth(const std::vector<Point>& l) { return Dist(l[0], l[16]); }

// The edges are cut to whole pixels: side 45 around (100, 100) gives 77 to 122.
Area Square(Point p, float side) {
    return Area{int(p.x - side / 2), int(p.y - side / 2), int(p.x + side / 2), int(p.y + side / 2)};
}

Area Around(const std::vector<Point>& l, int first, int last, float grow) {
    float x0 = l[first].x, x1 = x0, y0 = l[first].y, y1 = y0;
    for (int i = first; i <= last; ++i) {
        x0 = std::min(x0, l[i].x);
        x1 = std::max(x1, l[i].x);
        y0 = std::min(y0, l[i].y);
        y1 = std::max(y1, l[i].y);
    }
    // The extra 1 keeps the outermost point inside, since right and bottom are excluded.
    return Area{int(x0 - grow), int(y0 - grow), int(x1 + grow) + 1, int(y1 + grow) + 1};
}

float Luma(const unsigned char* p) { return 0.299f * p[2] + 0.587f * p[1] + 0.114f * p[0]; }

float MeanOf(const Picture& p, const Area& a, const std::function<float(const unsigned char*)>& value,
             const std::function<bool(int, int)>& inside) {
    double sum = 0;
    long n = 0;
    for (int y = std::max(a.top, 0); y < std::min(a.bottom, p.height); ++y) {
        for (int x = std::max(a.left, 0); x < std::min(a.right, p.width); ++x) {
            // Without an inside function every pixel of the area counts.
            if (inside && !inside(x, y)) continue;
            sum += value(p.At(x, y));
            ++n;
        }
    }
    return n ? float(sum / n) : 0;
}

float MeanLuma(const Picture& p, const Area& a) { return MeanOf(p, a, Luma); }

// The mean difference between a pixel's brightness and that of its 3 x 3 block, itself included.
// Flat areas give 0. The picture's outermost pixels are left out because their block would reach
// past it.
float FineDetail(const Picture& p, const Area& a) {
    double sum = 0;
    long n = 0;
    for (int y = std::max(a.top, 1); y < std::min(a.bottom, p.height - 1); ++y) {
        for (int x = std::max(a.left, 1); x < std::min(a.right, p.width - 1); ++x) {
            float around = 0;
            for (int dy = -1; dy <= 1; ++dy) {
                for (int dx = -1; dx <= 1; ++dx) around += Luma(p.At(x + dx, y + dy));
            }
            sum += std::fabs(Luma(p.At(x, y)) - around / 9);
            ++n;
        }
    }
    return n ? float(sum / n) : 0;
}

// Adds the brightness steps to the right and lower neighbours, so the picture's last column and
// row only serve as neighbours.
float EdgeStrength(const Picture& p, const Area& a) {
    double sum = 0;
    long n = 0;
    for (int y = std::max(a.top, 0); y < std::min(a.bottom, p.height - 1); ++y) {
        for (int x = std::max(a.left, 0); x < std::min(a.right, p.width - 1); ++x) {
            const float l = Luma(p.At(x, y));
            sum += std::fabs(Luma(p.At(x + 1, y)) - l) + std::fabs(Luma(p.At(x, y + 1)) - l);
            ++n;
        }
    }
    return n ? float(sum / n) : 0;
}

// The standard deviation of brightness: half the pixels at 100 and half at 140 give 20.
float LumaSpread(const Picture& p, const Area& a) {
    const float mean = MeanLuma(p, a);
    return std::sqrt(MeanOf(p, a, [mean](const unsigned char* q) { return (Luma(q) - mean) * (Luma(q) - mean); }));
}

namespace {

// The largest change in any one colour channel, alpha ignored. Both pictures must have the same
// size, since b is read at a's positions.
int MaxChange(const Picture& a, const Picture& b, const Area& area, bool inside) {
    int worst = 0;
    for (int y = 0; y < a.height; ++y) {
        for (int x = 0; x < a.width; ++x) {
            const bool in = x >= area.left && x < area.right && y >= area.top && y < area.bottom;
            if (in != inside) continue;
            for (int c = 0; c < 3; ++c) worst = std::max(worst, std::abs(int(a.At(x, y)[c]) - int(b.At(x, y)[c])));
        }
    }
    return worst;
}

}  // namespace

int MaxChangeInside(const Picture& a, const Picture& b, const Area& area) { return MaxChange(a, b, area, true); }
int MaxChangeOutside(const Picture& a, const Picture& b, const Area& keepOut) { return MaxChange(a, b, keepOut, false); }

bool InsidePolygon(const std::vector<Point>& polygon, float x, float y) {
    bool inside = false;
    for (size_t i = 0, j = polygon.size() - 1; i < polygon.size(); j = i++) {
        const Point a = polygon[i], b = polygon[j];
        // Counts the edges crossed to the right of the point; an odd number means inside.
        // Comparing with > on both ends counts a shared corner once and skips level edges, which
        // would divide by zero.
        if ((a.y > y) != (b.y > y) && x < a.x + (y - a.y) * (b.x - a.x) / (b.y - a.y)) inside = !inside;
    }
    return inside;
}

}  // namespace facetest
