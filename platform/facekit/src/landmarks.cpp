#include "landmarks.h"

namespace facekit {

namespace {

Vec2 MeanOf(const Vec2* p, int first, int last) {
    Vec2 sum;
    for (int i = first; i <= last; ++i) sum = sum + p[i];
    return sum * (1.0f / (last - first + 1));
}

}  // namespace

void Landmarks::Complete() {
    p[kLeftPupil] = MeanOf(p, 36, 41);
    p[kRightPupil] = MeanOf(p, 42, 47);
    // Forehead: above the brows by half the height from the brows to the base
    // of the nose, along the face's upright.
    const Vec2 browCentre = Mid(p[21], p[22]);
    const float lift = 0.5f * Distance(browCentre, p[33]);
    const Vec2 up = Down() * -lift;
    p[kForeheadLeft] = p[19] + up;
    p[kForeheadCentre] = browCentre + up;
    p[kForeheadRight] = p[24] + up;
    p[kMouthCentre] = MeanOf(p, 60, 67);
    p[kFaceCentre] = MeanOf(p, 0, kDlibPoints - 1);
}

float Landmarks::Roll() const {
    const Vec2 d = p[kRightPupil] - p[kLeftPupil];
    return std::atan2(d.y, d.x);
}

Vec2 Landmarks::Across() const {
    const float a = Roll();
    return {std::cos(a), std::sin(a)};
}

Vec2 Landmarks::Down() const {
    const float a = Roll();
    return {-std::sin(a), std::cos(a)};
}

}  // namespace facekit
