/*
 * Fits scale, turn and shift between paired points, and measures boxes.
 */
#include "geometry.h"

#include <algorithm>

namespace facekit {

Similarity FitSimilarity(const Vec2* model, const Vec2* points, int n) {
    Vec2 mc, pc;
    for (int i = 0; i < n; ++i) {
        mc = mc + model[i];
        pc = pc + points[i];
    }
    mc = mc * (1.0f / n);
    pc = pc * (1.0f / n);
    // Once divided by norm, a and b are scale times cosine and sine of the turn. Model (0,0),
    // (1,0) onto (5,5), (5,7) gives a = 0, b = 2: scale 2, a quarter turn.
    double a = 0, b = 0, norm = 0;
    for (int i = 0; i < n; ++i) {
        const Vec2 m = model[i] - mc, p = points[i] - pc;
        a += m.x * p.x + m.y * p.y;
        b += m.x * p.y - m.y * p.x;
        norm += m.x * m.x + m.y * m.y;
    }
    Similarity t;
    // Coinciding model points fix no scale or turn, so the identity is returned.
    if (norm <= 0) return t;
    a /= norm;
    b /= norm;
    t.scale = static_cast<float>(std::sqrt(a * a + b * b));
    t.angle = static_cast<float>(std::atan2(b, a));
    // origin so that mc maps onto pc
    const Vec2 turned = Similarity{{0, 0}, t.scale, t.angle}.Apply(mc);
    t.origin = pc - turned;
    return t;
}

float Overlap(const Box& a, const Box& b) {
    const float w = std::min(a.right, b.right) - std::max(a.left, b.left);
    const float h = std::min(a.bottom, b.bottom) - std::max(a.top, b.top);
    // Without this, two negative sides would multiply to a positive area.
    if (w <= 0 || h <= 0) return 0;
    const float inter = w * h;
    const float uni = a.Width() * a.Height() + b.Width() * b.Height() - inter;
    return uni > 0 ? inter / uni : 0;
}

Box BoundingBox(const Vec2* points, int n) {
    // Starts from the first point, so n must be at least 1.
    Box b{points[0].x, points[0].y, points[0].x, points[0].y};
    for (int i = 1; i < n; ++i) {
        b.left = std::min(b.left, points[i].x);
        b.right = std::max(b.right, points[i].x);
        b.top = std::min(b.top, points[i].y);
        b.bottom = std::max(b.bottom, points[i].y);
    }
    return b;
}

}  // namespace facekit
