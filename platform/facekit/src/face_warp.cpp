#include "face_warp.h"

#include "pixel_simd.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace facekit {

namespace {

constexpr int kCell = 4;
// Cells whose offsets stay below a fifth of a pixel are left as they are.
constexpr float kLeast = 0.2f;

// Falloff from 1 at the centre to 0 at the radius, smooth at both ends.
inline float Falloff(float d2, float r2) {
    if (d2 >= r2) return 0;
    const float t = 1 - d2 / r2;
    return t * t;
}

}  // namespace

void FaceWarp::Apply(unsigned char* frame, int width, int height, const Landmarks& face,
                     const std::vector<WarpEntry>& mesh, const float strengths[kWarpParameterCount]) {
    const float eye = face.EyeDistance();
    if (!(eye > 2) || width < 2 || height < 2) return;
    controls_.clear();
    Box area{1e9f, 1e9f, -1e9f, -1e9f};
    for (const WarpEntry& w : mesh) {
        const float s = strengths[int(w.parameter)];
        if (s == 0) continue;
        Control c;
        c.kind = w.kind;
        c.centre = face.p[w.a] + (face.p[w.b] - face.p[w.a]) * w.blend;
        c.radius = w.radius * eye;
        c.push = {};
        c.magnify = 0;
        if (w.kind == WarpKind::Push) {
            const Vec2 to = face.p[w.target] - c.centre;
            const float len = Length(to);
            if (len < 1e-3f) continue;
            c.push = to * (w.strength * s * eye / len);
        } else {
            c.magnify = std::clamp(w.strength * s, -0.6f, 0.6f);
        }
        controls_.push_back(c);
        area.left = std::min(area.left, c.centre.x - c.radius);
        area.top = std::min(area.top, c.centre.y - c.radius);
        area.right = std::max(area.right, c.centre.x + c.radius);
        area.bottom = std::max(area.bottom, c.centre.y + c.radius);
    }
    if (controls_.empty()) return;
    const int left = std::clamp(int(std::floor(area.left)), 0, width);
    const int top = std::clamp(int(std::floor(area.top)), 0, height);
    const int right = std::clamp(int(std::ceil(area.right)) + 1, 0, width);
    const int bottom = std::clamp(int(std::ceil(area.bottom)) + 1, 0, height);
    if (right <= left || bottom <= top) return;

    // Where each output pixel takes its colour from: the pushes move content
    // along their vector, the bulges spread it from their centre.
    const int gw = (right - left) / kCell + 2, gh = (bottom - top) / kCell + 2;
    dx_.Reset(left, top, kCell, gw, gh);
    dy_.Reset(left, top, kCell, gw, gh);
    for (int gy = 0; gy < gh; ++gy) {
        for (int gx = 0; gx < gw; ++gx) {
            const Vec2 p{float(left + gx * kCell), float(top + gy * kCell)};
            Vec2 offset;
            for (const Control& c : controls_) {
                const Vec2 d = p - c.centre;
                const float f = Falloff(Dot(d, d), c.radius * c.radius);
                if (f == 0) continue;
                if (c.kind == WarpKind::Push) {
                    offset = offset - c.push * f;
                } else {
                    offset = offset - d * (c.magnify * f);
                }
            }
            dx_.At(gx, gy) = offset.x;
            dy_.At(gx, gy) = offset.y;
        }
    }

    // Per grid row, the cells whose offset moves a pixel.
    rowSpan_.assign(gh, {gw, -1});
    for (int gy = 0; gy < gh; ++gy) {
        for (int gx = 0; gx < gw; ++gx) {
            if (std::fabs(dx_.At(gx, gy)) >= kLeast || std::fabs(dy_.At(gx, gy)) >= kLeast) {
                rowSpan_[gy].first = std::min(rowSpan_[gy].first, gx);
                rowSpan_[gy].second = std::max(rowSpan_[gy].second, gx);
            }
        }
    }

    // Read from a copy of the part involved: the area and as far around it as
    // an offset reaches (the offsets stay within the radii).
    const int reach = int(std::ceil(std::max(area.right - area.left, area.bottom - area.top) * 0.5f));
    const int copyLeft = std::max(0, left - reach), copyRight = std::min(width, right + reach);
    const int copyTop = std::max(0, top - reach), copyBottom = std::min(height, bottom + reach);
    const int copyWidth = copyRight - copyLeft, copyHeight = copyBottom - copyTop;
    if (copyWidth < 2 || copyHeight < 2) return;
    const size_t stride = size_t(width) * 4, copyStride = size_t(copyWidth) * 4;
    copy_.resize(copyStride * copyHeight);
    for (int y = 0; y < copyHeight; ++y) {
        std::memcpy(copy_.data() + y * copyStride, frame + (copyTop + y) * stride + size_t(copyLeft) * 4, copyStride);
    }
    const int n = right - left;
    if (n < 8) return;
    rowDx_.resize(n);
    rowDy_.resize(n);
    const auto* source = reinterpret_cast<const uint32_t*>(copy_.data());
    const __m256i alpha = _mm256_set1_epi32(int(0xFF000000u));
    const __m256 steps = _mm256_setr_ps(0, 1, 2, 3, 4, 5, 6, 7);
    for (int y = top; y < bottom; ++y) {
        // Grid rows this pixel row lies between.
        const int gy = std::clamp((y - top) / kCell, 0, gh - 1), gy1 = std::min(gy + 1, gh - 1);
        const int firstCell = std::min(rowSpan_[gy].first, rowSpan_[gy1].first);
        const int lastCell = std::max(rowSpan_[gy].second, rowSpan_[gy1].second);
        if (lastCell < firstCell) continue;
        const int from = std::max(0, (firstCell - 1) * kCell), to = std::min(n, (lastCell + 1) * kCell);
        dx_.SampleRow(y, left + from, to - from, rowDx_.data() + from);
        dy_.SampleRow(y, left + from, to - from, rowDy_.data() + from);
        // Each output pixel reads the copy where its offset points (an offset of
        // zero gives the pixel back); the fourth byte stays.
        const __m256 row = _mm256_set1_ps(float(y - copyTop));
        auto* out = reinterpret_cast<int*>(frame + y * stride) + left;
        for (int i = from; i < to; i += 8) {
            const __m256i lanes = simd::FirstLanes(to - i);
            const __m256 ox = _mm256_maskload_ps(rowDx_.data() + i, lanes);
            const __m256 oy = _mm256_maskload_ps(rowDy_.data() + i, lanes);
            const __m256 x = _mm256_add_ps(_mm256_add_ps(_mm256_set1_ps(float(left + i - copyLeft)), steps), ox);
            __m256i offset, fx, fy;
            simd::Split8(simd::Fixed(x, copyWidth), simd::Fixed(_mm256_add_ps(row, oy), copyHeight), copyWidth,
                         offset, fx, fy);
            const __m256i sample = simd::Bilinear8(source, copyWidth, offset, fx, fy);
            const __m256i kept = _mm256_maskload_epi32(out + i, lanes);
            _mm256_maskstore_epi32(out + i, lanes,
                                   _mm256_or_si256(_mm256_andnot_si256(alpha, sample), _mm256_and_si256(kept, alpha)));
        }
    }
}

}  // namespace facekit
