/*
 * Smooths, whitens and reddens the skin of a B, G, R, A frame in place. Apply first has
 * GuidedFilter reduce the skin area's luma to coefficient grids a_ and b_, then walks the area row
 * by row, interpolating mask and coefficients to pixels and blending eight at a time. The grids
 * and row buffers are members reused between calls, so one object serves one call at a time.
 */
#include "skin_retouch.h"

#include <algorithm>
#include <cmath>

#include "grey_picture.h"
#include "grow_ahead.h"
#include "pixel_simd.h"

namespace facekit {

namespace {

// The box filter of a grid into another (radius in cells, edges repeated).
void BoxMean(const Grid& in, int radius, Grid& out) {
    // The copy gives out the same placement and size; its values are all overwritten. in and out
    // must be different grids, because the row pass still reads in after writing out.
    out = in;
    const int w = in.Width(), h = in.Height();
    std::vector<float> line(std::max(w, h));
    const float norm = 1.0f / (2 * radius + 1);
    for (int gy = 0; gy < h; ++gy) {
        const float* src = in.Row(gy);
        float sum = 0;
        for (int k = -radius; k <= radius; ++k) sum += src[std::clamp(k, 0, w - 1)];
        float* dst = out.Row(gy);
        for (int gx = 0; gx < w; ++gx) {
            dst[gx] = sum * norm;
            // Moves the window on by one sample, so the cost does not depend on the radius.
            sum += src[std::min(gx + radius + 1, w - 1)] - src[std::max(gx - radius, 0)];
        }
    }
    for (int gx = 0; gx < w; ++gx) {
        float sum = 0;
        for (int k = -radius; k <= radius; ++k) sum += out.At(gx, std::clamp(k, 0, h - 1));
        for (int gy = 0; gy < h; ++gy) {
            line[gy] = sum * norm;
            sum += out.At(gx, std::min(gy + radius + 1, h - 1)) - out.At(gx, std::max(gy - radius, 0));
        }
        for (int gy = 0; gy < h; ++gy) out.At(gx, gy) = line[gy];
    }
}

// The luma of eight pixels, as Luma() has it.
inline __m256i Luma8(__m256i pixels) {
    // The weights add up to 256 and 128 rounds the shift, so white (255, 255, 255) gives exactly
    // 255.
    return simd::Weigh8(simd::Channel8i(pixels, 0), simd::Channel8i(pixels, 1), simd::Channel8i(pixels, 2), 29, 150,
                        77, 128);
}

// The skin weights (0-1) of eight pixels, as SkinTable::Weight() has them.
inline __m256 SkinWeights8(const SkinTable& skin, __m256i pixels) {
    const __m256i b = simd::Channel8i(pixels, 0), g = simd::Channel8i(pixels, 1), r = simd::Channel8i(pixels, 2);
    const __m256i zero = _mm256_setzero_si256(), top = _mm256_set1_epi32(255);
    // The clamp keeps the lookup inside the table: pure blue gives a Cb of 65536 >> 8 = 256, which
    // halved would be row 128 of 0 to 127.
    const __m256i cb = _mm256_min_epi32(_mm256_max_epi32(simd::Weigh8(b, g, r, 128, -85, -43, 128 * 256 + 128), zero), top);
    const __m256i cr = _mm256_min_epi32(_mm256_max_epi32(simd::Weigh8(b, g, r, -21, -107, 128, 128 * 256 + 128), zero), top);
    alignas(32) int at[8];
    // Flat index into the 128 x 128 table, row times 128 plus column. Grey has Cb and Cr 128, so
    // it reads entry 64 * 128 + 64 = 8256.
    _mm256_store_si256(reinterpret_cast<__m256i*>(at),
                       _mm256_add_epi32(_mm256_slli_epi32(_mm256_srli_epi32(cb, 1), 7), _mm256_srli_epi32(cr, 1)));
    const uint8_t* t = skin.Table();
    return _mm256_mul_ps(_mm256_setr_ps(t[at[0]], t[at[1]], t[at[2]], t[at[3]], t[at[4]], t[at[5]], t[at[6]], t[at[7]]),
                         _mm256_set1_ps(1.0f / 255));
}

}  // namespace

void SkinRetouch::GuidedFilter(const unsigned char* frame, int width, const FaceMasks& masks, float eyeDistance,
                               const BeautyParams& params) {
    // Radius and edge threshold grow with the level; heavy smoothing reaches wider.
    const float radius = eyeDistance * (params.heavyBlur ? 0.2f : 0.12f);
    // The filter runs on cells about a quarter of the radius wide, so its cost stays low on large
    // faces. An eye distance of 100 without heavy blur gives radius 12, cell 3 and 4 cells; at 400
    // the radius is 48, the cell stops at 8 and 6 cells make up the rest.
    const int cell = std::clamp(int(std::lround(radius / 4)), 1, 8);
    const int cells = std::max(1, int(std::lround(radius / cell)));
    const float k = (0.03f + 0.02f * params.blurLevel) * (params.heavyBlur ? 1.5f : 1.0f);
    // A variance in squared luma steps, to compare with var below. Blur level 1 without heavy blur
    // gives k = 0.05 and eps = 12.75 squared, about 163.
    const float eps = (k * 255) * (k * 255);

    const FaceMasks::Area& area = masks.skinArea;
    const int gw = (area.right - area.left + cell - 1) / cell, gh = (area.bottom - area.top + cell - 1) / cell;
    mean_.Reset(area.left, area.top, cell, gw, gh);
    meanSq_.Reset(area.left, area.top, cell, gw, gh);
    // Cell means of the luma and its square (cells cut by the area's edge use
    // what lies inside): a cell row's column sums eight pixels at a time, then
    // each cell's columns added up.
    const int n = area.right - area.left;
    // The eight spare entries take the last vector's full-width load and store, which can run up
    // to seven entries past n.
    GrowAhead(columnSum_, size_t(n) + 8);
    GrowAhead(columnSquares_, size_t(n) + 8);
    for (int gy = 0; gy < gh; ++gy) {
        const int y0 = area.top + gy * cell, y1 = std::min(y0 + cell, area.bottom);
        std::fill_n(columnSum_.begin(), n + 8, 0);
        std::fill_n(columnSquares_.begin(), n + 8, 0);
        for (int y = y0; y < y1; ++y) {
            const int* row = reinterpret_cast<const int*>(frame + (size_t(y) * width + area.left) * 4);
            for (int i = 0; i < n; i += 8) {
                // Lanes past the row's end load 0, whose luma is 0.
                const __m256i l = Luma8(_mm256_maskload_epi32(row + i, simd::FirstLanes(n - i)));
                auto* sum = reinterpret_cast<__m256i*>(columnSum_.data() + i);
                auto* squares = reinterpret_cast<__m256i*>(columnSquares_.data() + i);
                _mm256_storeu_si256(sum, _mm256_add_epi32(_mm256_loadu_si256(sum), l));
                _mm256_storeu_si256(squares, _mm256_add_epi32(_mm256_loadu_si256(squares), _mm256_mullo_epi32(l, l)));
            }
        }
        for (int gx = 0; gx < gw; ++gx) {
            const int x0 = gx * cell, x1 = std::min(x0 + cell, n);
            // int is wide enough: a cell has at most 8 x 8 pixels, so squares stays below 64 * 255
            // * 255, about 4.2 million.
            int sum = 0, squares = 0;
            for (int x = x0; x < x1; ++x) {
                sum += columnSum_[x];
                squares += columnSquares_[x];
            }
            // Divides by the pixels really summed. With cell 3 and n = 10 the fourth cell has a
            // single column, and a full cell's divisor would darken it.
            const float share = 1.0f / float((y1 - y0) * (x1 - x0));
            mean_.At(gx, gy) = sum * share;
            meanSq_.At(gx, gy) = squares * share;
        }
    }
    Grid m, mq;
    BoxMean(mean_, cells, m);
    BoxMean(meanSq_, cells, mq);
    // a and b reuse the cell-mean grids before their own box mean.
    for (int gy = 0; gy < gh; ++gy) {
        for (int gx = 0; gx < gw; ++gx) {
            const float mi = m.At(gx, gy);
            // Mean of the squares minus the square of the mean; rounding can push it just below
            // zero on flat skin.
            const float var = std::max(0.0f, mq.At(gx, gy) - mi * mi);
            // Near 1 where the luma varies much more than eps, so edges stay; near 0 on even skin,
            // which falls to the mean. With eps 163, a variance of 1000 gives 0.86 and one of 20
            // gives 0.11.
            const float av = var / (var + eps);
            mean_.At(gx, gy) = av;
            // With this b, a * luma + b equals mi + av * (luma - mi): the local mean plus the kept
            // share of the deviation.
            meanSq_.At(gx, gy) = mi * (1 - av);
        }
    }
    BoxMean(mean_, cells, a_);
    BoxMean(meanSq_, cells, b_);
}

void SkinRetouch::Apply(unsigned char* frame, int width, int height, const FaceMasks& masks, float eyeDistance,
                        const BeautyParams& params, const SkinTable* skin) {
    (void)height;
    const bool smooth = params.blurLevel > 0;
    if (!smooth && params.colorLevel <= 0 && params.redLevel <= 0) return;
    const FaceMasks::Area& area = masks.skinArea;
    if (area.Empty()) return;
    // Has to finish before the loop below, which overwrites the pixels whose luma it reads.
    if (smooth) GuidedFilter(frame, width, masks, eyeDistance, params);
    // Level 1 blends in a quarter of the smoothing, level 4 and above all of it.
    const float smoothShare = std::min(1.0f, params.blurLevel / 4);
    const float keepDetail = params.blurBlendRatio;
    // Whitening lifts along a parabola, most in the middle tones.
    const float lift = params.colorLevel * 0.3f / 255;
    const float redUp = params.redLevel * 0.12f, greenDown = params.redLevel * 0.05f;

    const int n = area.right - area.left;
    GrowAhead(rowMask_, size_t(n));
    GrowAhead(rowA_, size_t(n));
    GrowAhead(rowB_, size_t(n));
    // Without smoothing nothing else fills these rows, yet the pixel loop still loads them. They
    // need finite values, since a zero share times infinity or NaN would not be zero.
    std::fill_n(rowA_.begin(), n, 0.0f);
    std::fill_n(rowB_.begin(), n, 0.0f);
    for (int y = area.top; y < area.bottom; ++y) {
        masks.skin.SampleRow(y, area.left, n, rowMask_.data());
        // Only the span of the row the mask reaches.
        int first = 0, last = n - 1;
        while (first < n && rowMask_[first] <= 0.002f) ++first;
        while (last > first && rowMask_[last] <= 0.002f) --last;
        // The mask does not reach this row. Otherwise first stops at a masked pixel, and last
        // never passes it, so the span has at least one pixel.
        if (first >= n) continue;
        const int span = last - first + 1;
        if (smooth) {
            // Written from index first on, so that index i means the same pixel in the mask, both
            // coefficient rows and the frame.
            a_.SampleRow(y, area.left + first, span, rowA_.data() + first);
            b_.SampleRow(y, area.left + first, span, rowB_.data() + first);
        }
        unsigned char* row = frame + (size_t(y) * width + area.left) * 4;
        // Eight pixels at a time, without branches: where the mask is 0 the pixel
        // comes out as it was.
        const __m256 share = _mm256_set1_ps(smoothShare), detail = _mm256_set1_ps(keepDetail);
        const __m256 lift8 = _mm256_set1_ps(lift), redUp8 = _mm256_set1_ps(redUp);
        const __m256 greenDown8 = _mm256_set1_ps(greenDown), full = _mm256_set1_ps(255);
        for (int i = first; i <= last; i += 8) {
            // For a span of 11 the second pass sets three lanes. Masked loads give 0 in the others
            // and the masked store leaves their memory alone, so nothing beyond last is touched.
            const __m256i lanes = simd::FirstLanes(last - i + 1);
            int* p = reinterpret_cast<int*>(row) + i;
            const __m256i pixels = _mm256_maskload_epi32(p, lanes);
            __m256 m = _mm256_maskload_ps(rowMask_.data() + i, lanes);
            // Without a table the mask alone decides; with one, pixels inside the mask whose
            // colour is not skin are held back too.
            if (skin != nullptr) m = _mm256_mul_ps(m, SkinWeights8(*skin, pixels));
            __m256 b = simd::Channel8(pixels, 0), g = simd::Channel8(pixels, 1), r = simd::Channel8(pixels, 2);
            const __m256 l = _mm256_fmadd_ps(_mm256_set1_ps(0.114f), b,
                                             _mm256_fmadd_ps(_mm256_set1_ps(0.587f), g,
                                                             _mm256_mul_ps(_mm256_set1_ps(0.299f), r)));
            const __m256 q = _mm256_fmadd_ps(_mm256_maskload_ps(rowA_.data() + i, lanes), l,
                                             _mm256_maskload_ps(rowB_.data() + i, lanes));
            // The target is the smoothed luma q plus the kept share of the detail l - q. With l
            // 120, q 100 and detail 0.25 the target is 105, a change of -15 at full mask and
            // share; detail 1 cancels the smoothing.
            const __m256 change = _mm256_mul_ps(
                _mm256_mul_ps(m, share), _mm256_sub_ps(_mm256_fmadd_ps(detail, _mm256_sub_ps(l, q), q), l));
            // Adding the same step to all three channels shifts brightness and keeps the
            // differences between them.
            b = _mm256_add_ps(b, change);
            g = _mm256_add_ps(g, change);
            r = _mm256_add_ps(r, change);
            // Whitening along the parabola, then ruddiness.
            const __m256 ml = _mm256_mul_ps(m, lift8);
            // Adds nothing at 0 or 255. At colour level 1 and full mask, a value of 127.5 rises by
            // 0.3 * 255 / 4, about 19.
            b = _mm256_fmadd_ps(_mm256_mul_ps(ml, b), _mm256_sub_ps(full, b), b);
            g = _mm256_fmadd_ps(_mm256_mul_ps(ml, g), _mm256_sub_ps(full, g), g);
            r = _mm256_fmadd_ps(_mm256_mul_ps(ml, r), _mm256_sub_ps(full, r), r);
            // Works on the whitened values. At red level 1 and full mask, red covers 12 % of its
            // way to 255 (155 becomes 167) and green loses 5 % (200 becomes 190).
            r = _mm256_fmadd_ps(_mm256_mul_ps(m, redUp8), _mm256_sub_ps(full, r), r);
            g = _mm256_fnmadd_ps(_mm256_mul_ps(m, greenDown8), g, g);
            // The steps above may leave 0-255; Pack8 clamps and rounds here, and takes the fourth
            // byte from the original pixels.
            _mm256_maskstore_epi32(p, lanes, simd::Pack8(b, g, r, pixels));
        }
    }
}

}  // namespace facekit
