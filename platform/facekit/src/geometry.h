// Points and the similarity transforms the kit places faces with.
#pragma once

#include <cmath>

namespace facekit {

struct Vec2 {
    float x = 0, y = 0;
};

inline Vec2 operator+(Vec2 a, Vec2 b) { return {a.x + b.x, a.y + b.y}; }
inline Vec2 operator-(Vec2 a, Vec2 b) { return {a.x - b.x, a.y - b.y}; }
inline Vec2 operator*(Vec2 a, float s) { return {a.x * s, a.y * s}; }
inline Vec2 Mid(Vec2 a, Vec2 b) { return {(a.x + b.x) * 0.5f, (a.y + b.y) * 0.5f}; }
inline float Dot(Vec2 a, Vec2 b) { return a.x * b.x + a.y * b.y; }
inline float Length(Vec2 a) { return std::sqrt(Dot(a, a)); }
inline float Distance(Vec2 a, Vec2 b) { return Length(a - b); }

// p -> origin + scale * R(angle) * p: a square box of side `scale` turned by
// `angle` (radians, image coordinates with y down) is this transform of the
// unit square.
struct Similarity {
    Vec2 origin;
    float scale = 1;
    float angle = 0;

    Vec2 Apply(Vec2 p) const {
        const float c = std::cos(angle) * scale, s = std::sin(angle) * scale;
        return {origin.x + c * p.x - s * p.y, origin.y + s * p.x + c * p.y};
    }
    Vec2 Centre() const { return Apply({0.5f, 0.5f}); }
};

// Least-squares similarity that maps model[i] onto points[i] (n pairs).
Similarity FitSimilarity(const Vec2* model, const Vec2* points, int n);

// Axis-aligned rectangle in float pixels.
struct Box {
    float left = 0, top = 0, right = 0, bottom = 0;
    float Width() const { return right - left; }
    float Height() const { return bottom - top; }
    Vec2 Centre() const { return {(left + right) * 0.5f, (top + bottom) * 0.5f}; }
};

// Intersection over union of two boxes (0 when either is empty).
float Overlap(const Box& a, const Box& b);
// The smallest box around the n points.
Box BoundingBox(const Vec2* points, int n);

}  // namespace facekit
