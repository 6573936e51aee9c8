#include "face_warp.h"

#include "grow_ahead.h"
#include "pixel_simd.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace facekit {

namespace {

constexpr int kCell = 4;
constexpr int kBandRows = 64;  // output rows warped per copy of their sources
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
    // Each control adds to the cells within its radius only.
    for (const Control& c : controls_) {
        const int gx0 = std::max(0, int(std::floor((c.centre.x - c.radius - left) / kCell)));
        const int gx1 = std::min(gw - 1, int(std::ceil((c.centre.x + c.radius - left) / kCell)));
        const int gy0 = std::max(0, int(std::floor((c.centre.y - c.radius - top) / kCell)));
        const int gy1 = std::min(gh - 1, int(std::ceil((c.centre.y + c.radius - top) / kCell)));
        const float r2 = c.radius * c.radius;
        for (int gy = gy0; gy <= gy1; ++gy) {
            float* rowX = dx_.Row(gy);
            float* rowY = dy_.Row(gy);
            for (int gx = gx0; gx <= gx1; ++gx) {
                const Vec2 d = Vec2{float(left + gx * kCell), float(top + gy * kCell)} - c.centre;
                const float f = Falloff(Dot(d, d), r2);
                if (f == 0) continue;
                const Vec2 offset = c.kind == WarpKind::Push ? c.push * f : d * (c.magnify * f);
                rowX[gx] -= offset.x;
                rowY[gx] -= offset.y;
            }
        }
    }

    // Per grid row, the cells whose offset moves a pixel; the longest offset.
    rowSpan_.assign(gh, {gw, -1});
    float longest = 0;
    for (int gy = 0; gy < gh; ++gy) {
        for (int gx = 0; gx < gw; ++gx) {
            const float ax = std::fabs(dx_.At(gx, gy)), ay = std::fabs(dy_.At(gx, gy));
            longest = std::max(longest, std::max(ax, ay));
            if (ax >= kLeast || ay >= kLeast) {
                rowSpan_[gy].first = std::min(rowSpan_[gy].first, gx);
                rowSpan_[gy].second = std::max(rowSpan_[gy].second, gx);
            }
        }
    }

    // Output rows read from a copy of the original rows around them, held for a
    // band of rows at a time: as far around as an offset reaches (offsets
    // between grid samples are blends of theirs). A band-sized copy, not one of
    // the whole area: fresh large allocations are slow to touch under Wine.
    const int reach = int(std::ceil(longest)) + 2;
    const int copyLeft = std::max(0, left - reach), copyRight = std::min(width, right + reach);
    const int copyTop = std::max(0, top - reach), copyBottom = std::min(height, bottom + reach);
    const int copyWidth = copyRight - copyLeft;
    const int n = right - left;
    if (copyWidth < 2 || copyBottom - copyTop < 2 || n < 8) return;
    const size_t stride = size_t(width) * 4, copyStride = size_t(copyWidth) * 4;
    GrowAhead(copy_, copyStride * size_t(kBandRows + 2 * reach));
    GrowAhead(rowDx_, size_t(n));
    GrowAhead(rowDy_, size_t(n));
    const auto* source = reinterpret_cast<const uint32_t*>(copy_.data());
    const __m256i alpha = _mm256_set1_epi32(int(0xFF000000u));
    const __m256 steps = _mm256_setr_ps(0, 1, 2, 3, 4, 5, 6, 7);
    int heldTop = copyTop, heldBottom = copyTop;  // frame rows in the copy
    for (int y0 = top; y0 < bottom; y0 += kBandRows) {
        const int y1 = std::min(bottom, y0 + kBandRows);
        const int needTop = std::max(copyTop, y0 - reach), needBottom = std::min(copyBottom, y1 + reach);
        // Rows above this band are written already: they come from the last band's copy.
        int fresh = needTop;
        if (heldBottom > needTop) {
            std::memmove(copy_.data(), copy_.data() + size_t(needTop - heldTop) * copyStride,
                         size_t(heldBottom - needTop) * copyStride);
            fresh = heldBottom;
        }
        for (int r = fresh; r < needBottom; ++r) {
            std::memcpy(copy_.data() + size_t(r - needTop) * copyStride, frame + r * stride + size_t(copyLeft) * 4,
                        copyStride);
        }
        heldTop = needTop;
        heldBottom = needBottom;
        const int rows = needBottom - needTop;
        if (rows < 2) continue;
        for (int y = y0; y < y1; ++y) {
            // Grid rows this pixel row lies between.
            const int gy = std::clamp((y - top) / kCell, 0, gh - 1), gy1 = std::min(gy + 1, gh - 1);
            const int firstCell = std::min(rowSpan_[gy].first, rowSpan_[gy1].first);
            const int lastCell = std::max(rowSpan_[gy].second, rowSpan_[gy1].second);
            if (lastCell < firstCell) continue;
            const int from = std::max(0, (firstCell - 1) * kCell), to = std::min(n, (lastCell + 1) * kCell);
            dx_.SampleRow(y, left + from, to - from, rowDx_.data() + from);
            dy_.SampleRow(y, left + from, to - from, rowDy_.data() + from);
            // Each output pixel reads the copy where its offset points (an offset
            // of zero gives the pixel back); the fourth byte stays.
            const __m256 row = _mm256_set1_ps(float(y - needTop));
            auto* out = reinterpret_cast<int*>(frame + y * stride) + left;
            for (int i = from; i < to; i += 8) {
                const __m256i lanes = simd::FirstLanes(to - i);
                const __m256 ox = _mm256_maskload_ps(rowDx_.data() + i, lanes);
                const __m256 oy = _mm256_maskload_ps(rowDy_.data() + i, lanes);
                const __m256 x = _mm256_add_ps(_mm256_add_ps(_mm256_set1_ps(float(left + i - copyLeft)), steps), ox);
                __m256i offset, fx, fy;
                simd::Split8(simd::Fixed(x, copyWidth), simd::Fixed(_mm256_add_ps(row, oy), rows), copyWidth, offset,
                             fx, fy);
                const __m256i sample = simd::Bilinear8(source, copyWidth, offset, fx, fy);
                const __m256i kept = _mm256_maskload_epi32(out + i, lanes);
                _mm256_maskstore_epi32(
                    out + i, lanes, _mm256_or_si256(_mm256_andnot_si256(alpha, sample), _mm256_and_si256(kept, alpha)));
            }
        }
    }
}

}  // namespace facekit
