// The engine's pixel kernels. This file is compiled once per instruction set
// (kernels_baseline.cpp, kernels_avx2.cpp) inside namespace VM_KERNEL_NS; the loops
// are written so that the compiler vectorises them for the set at hand. All
// arithmetic is integer, so every set gives the same bytes.

#include <algorithm>
#include <cstring>

#if defined(__AVX2__)
#include <immintrin.h>
#endif

namespace vistamat {
namespace VM_KERNEL_NS {
namespace {

inline uint32_t Load32(const uint8_t* p) {
    uint32_t v;
    std::memcpy(&v, p, 4);
    return v;
}

inline int Clamp255(int v) { return v < 0 ? 0 : (v > 255 ? 255 : v); }

// x / 255 rounded, for 0 <= x <= 65025.
inline int Div255(int x) {
    x += 128;
    return (x + (x >> 8)) >> 8;
}

// The same for two 16-bit fields of a word (bits 0-15 and 16-31).
inline uint32_t Div255Pairs(uint32_t x) {
    x += 0x00800080u;
    return ((x + ((x >> 8) & 0x00FF00FFu)) >> 8) & 0x00FF00FFu;
}

inline uint32_t YuvToBgra(int y, int u, int v) {
    const int c = (y - 16) * 298 + 128;
    const int d = u - 128;
    const int e = v - 128;
    const int r = Clamp255((c + 409 * e) >> 8);
    const int g = Clamp255((c - 100 * d - 208 * e) >> 8);
    const int b = Clamp255((c + 516 * d) >> 8);
    return static_cast<uint32_t>(b) | static_cast<uint32_t>(g) << 8 | static_cast<uint32_t>(r) << 16 | 0xFF000000u;
}

void YuyvToBgra(const uint8_t* src, uint32_t* __restrict dst, int width) {
    const int pairs = width / 2;
    // Chroma is sited on the even pixel; the odd pixel takes the mean of its pair's
    // chroma and the next pair's, which keeps colour edges from stepping in pairs.
    for (int i = 0; i + 1 < pairs; ++i) {
        const uint32_t w = Load32(src + 4 * i);
        const uint32_t wn = Load32(src + 4 * i + 4);
        const int u = (w >> 8) & 0xFF, v = w >> 24;
        const int uo = (u + static_cast<int>((wn >> 8) & 0xFF) + 1) >> 1;
        const int vo = (v + static_cast<int>(wn >> 24) + 1) >> 1;
        dst[2 * i] = YuvToBgra(w & 0xFF, u, v);
        dst[2 * i + 1] = YuvToBgra((w >> 16) & 0xFF, uo, vo);
    }
    int lastV = 128;
    if (pairs > 0) {
        const uint32_t w = Load32(src + 4 * (pairs - 1));
        lastV = w >> 24;
        dst[2 * pairs - 2] = YuvToBgra(w & 0xFF, (w >> 8) & 0xFF, lastV);
        dst[2 * pairs - 1] = YuvToBgra((w >> 16) & 0xFF, (w >> 8) & 0xFF, lastV);
    }
    if (width & 1) dst[width - 1] = YuvToBgra(src[4 * pairs], src[4 * pairs + 1], lastV);
}

void BgrToBgra(const uint8_t* src, uint32_t* __restrict dst, int width) {
    for (int i = 0; i < width; ++i)
        dst[i] = src[3 * i] | static_cast<uint32_t>(src[3 * i + 1]) << 8 |
                 static_cast<uint32_t>(src[3 * i + 2]) << 16 | 0xFF000000u;
}

void BgrxToBgra(const uint8_t* src, uint32_t* __restrict dst, int width) {
    for (int i = 0; i < width; ++i) dst[i] = Load32(src + 4 * i) | 0xFF000000u;
}

void Premultiply(const uint8_t* src, uint32_t* __restrict dst, int width) {
    for (int i = 0; i < width; ++i) {
        const uint32_t p = Load32(src + 4 * i);
        const uint32_t a = p >> 24;
        const uint32_t rb = Div255Pairs((p & 0x00FF00FFu) * a);
        const uint32_t g = Div255Pairs(((p >> 8) & 0xFFu) * a);
        dst[i] = rb | g << 8 | a << 24;
    }
}

void CoverageFromBlack(uint32_t* __restrict pixels, int n) {
    for (int i = 0; i < n; ++i) {
        const uint32_t p = pixels[i];
        const int m = std::max(std::max<int>(p & 0xFF, (p >> 8) & 0xFF), static_cast<int>((p >> 16) & 0xFF));
        const int a = std::min(255, (m * 85 + 8) >> 4);  // 85 / 16 = 255 / 48
        pixels[i] = (p & 0x00FFFFFFu) | static_cast<uint32_t>(a) << 24;
    }
}

void ApplyCurves(const uint32_t* src, uint32_t* __restrict dst, int n, const uint8_t* lut) {
    for (int i = 0; i < n; ++i) {
        const uint32_t p = src[i];
        dst[i] = lut[p & 0xFF] | static_cast<uint32_t>(lut[256 + ((p >> 8) & 0xFF)]) << 8 |
                 static_cast<uint32_t>(lut[512 + ((p >> 16) & 0xFF)]) << 16 | (p & 0xFF000000u);
    }
}

// n: the key signal relative to the local screen level (Q12, 4096 = screen).
template <bool kBlue>
inline int KeyLevel(int b, int g, int r, const PlateCell& cell) {
    const int s = kBlue ? b : g;
    const int other = kBlue ? g : b;
    const int d = s - std::max(r, other);
    return std::min(8192, std::max(-8192, (d * cell.invLevel) >> 8));
}

inline int ClipAlpha(int n, const KeyRowParams& k) { return Clamp255(((k.transparentQ12 - n) * k.slope) >> 12); }

// The keyed pixel for alpha a: the screen colour that shines through the
// transparent part taken out (premultiplied result), then the spill limited:
// the screen channel may stand `excess` (the subject's own, for alpha 255)
// above the mean of the other two, and no more.
template <bool kBlue, bool kRemoveColour>
inline uint32_t KeyedPixel(int b, int g, int r, int a, const PlateCell& cell, const KeyRowParams& k,
                           int excess = 0) {
    const int ia = 255 - a;
    int pb = std::min(a, std::max(0, b - Div255(ia * cell.b)));
    int pg = std::min(a, std::max(0, g - Div255(ia * cell.g)));
    const int pr = std::min(a, std::max(0, r - Div255(ia * cell.r)));
    if (kRemoveColour) {
        // Limit the screen channel to the mean of the other two, or lower with
        // strength, but not below what the subject's own colour holds.
        const int o2 = kBlue ? pg : pb;
        const int mean = (pr + o2 + 1) >> 1, lo = std::min(pr, o2);
        const int limit = excess > 0 ? mean + Div255(excess * a) : mean - (((mean - lo) * k.spillMix) >> 10);
        if (kBlue)
            pb = std::min(pb, limit);
        else
            pg = std::min(pg, limit);
    }
    return static_cast<uint32_t>(pb) | static_cast<uint32_t>(pg) << 8 | static_cast<uint32_t>(pr) << 16 |
           static_cast<uint32_t>(a) << 24;
}

// Keys one group of pixels and adds them to the group's subject sums.
template <bool kBlue, bool kRemoveColour, int kCount>
inline void KeyGroup(const uint32_t* src, uint32_t* __restrict dst, int count, const PlateCell& cell,
                     const KeyRowParams& k, int32_t* __restrict s) {
    int32_t solid[4] = {0, 0, 0, 0}, core[6] = {0, 0, 0, 0, 0, 0}, visible = 0, opaque = 0;
    const int width = kCount > 0 ? kCount : count;
    for (int i = 0; i < width; ++i) {
        const uint32_t p = src[i];
        const int b = p & 0xFF, g = (p >> 8) & 0xFF, r = (p >> 16) & 0xFF;
        const int level = KeyLevel<kBlue>(b, g, r, cell);
        const int a = ClipAlpha(level, k);
        dst[i] = KeyedPixel<kBlue, kRemoveColour>(b, g, r, a, cell, k);
        const int32_t isSolid = level <= kSolidQ12 ? 1 : 0;
        const int32_t isCore = level > kSolidQ12 && level <= kCoreQ12 ? 1 : 0;
        const int32_t n8 = level >> 4;
        solid[0] += isSolid * b;
        solid[1] += isSolid * g;
        solid[2] += isSolid * r;
        solid[3] += isSolid;
        core[0] += isCore * b;
        core[1] += isCore * g;
        core[2] += isCore * r;
        core[3] += isCore;
        core[4] += isCore * n8;
        core[5] += isCore * n8 * n8;
        visible += level < k.transparentQ12 ? 1 : 0;
        opaque += a == 255 ? 1 : 0;
    }
    for (int c = 0; c < 4; ++c) s[kSolidB + c] += solid[c];
    for (int c = 0; c < 6; ++c) s[kCoreB + c] += core[c];
    s[kVisibleCount] += visible;
    s[kOpaqueCount] += opaque;
}

template <bool kBlue, bool kRemoveColour>
void KeyRow(const uint32_t* src, uint32_t* __restrict dst, int n, const PlateCell* plate, const KeyRowParams& k,
            int32_t* __restrict sums) {
    const KeyRowParams params = k;
    const int full = n / kKeyGroup;
    for (int g = 0; g < full; ++g)
        KeyGroup<kBlue, kRemoveColour, kKeyGroup>(src + g * kKeyGroup, dst + g * kKeyGroup, kKeyGroup, plate[g],
                                                  params, sums + kSubjectSums * g);
    if (full * kKeyGroup < n)
        KeyGroup<kBlue, kRemoveColour, 0>(src + full * kKeyGroup, dst + full * kKeyGroup, n - full * kKeyGroup,
                                          plate[full], params, sums + kSubjectSums * full);
}

// A pixel near the subject is keyed again against the subject colours F around
// it. It mixes one of them with the screen colour C: its alpha is the projection
// of (pixel - C) on (F - C), for the F whose line from C passes nearest the
// pixel (of lines about as near, the farthest F's: a nearer F on the same line
// is a mix itself). At or below F's own key level (and noise) the pixel is F:
// opaque, however near the screen's hue F is. A pixel on no such line (another
// material, a light) takes the most opaque of the keys between a subject's
// level and the screen's, and of the clip.
// One group of pixels at a time: the per-candidate steps run over the group's
// pixels side by side, the choice per pixel after them.
template <bool kBlue, bool kRemoveColour, int kCount>
inline void RefineGroup(const uint32_t* src, uint32_t* __restrict keyed, int count, const PlateCell& cell,
                        const SubjectCandidates& f, const KeyRowParams& k) {
    int b[kKeyGroup], g[kKeyGroup], r[kKeyGroup], n[kKeyGroup], luma[kKeyGroup], length2[kKeyGroup];
    const int width = kCount > 0 ? kCount : count;
    for (int i = 0; i < width; ++i) {
        const uint32_t p = src[i];
        b[i] = p & 0xFF, g[i] = (p >> 8) & 0xFF, r[i] = (p >> 16) & 0xFF;
        n[i] = KeyLevel<kBlue>(b[i], g[i], r[i], cell);
        luma[i] = LumaOf(r[i], g[i], b[i]);
        const int eb = b[i] - cell.b, eg = g[i] - cell.g, er = r[i] - cell.r;
        length2[i] = eb * eb + eg * eg + er * er;
    }
    int projected[kMaxSubjects][kKeyGroup], residual2[kMaxSubjects][kKeyGroup], keyAlpha[kMaxSubjects][kKeyGroup];
    for (int c = 0; c < f.count; ++c) {
        const SubjectCell s = f.cell[c];
        const int fb = s.b - cell.b, fg = s.g - cell.g, fr = s.r - cell.r;
        for (int i = 0; i < width; ++i) {
            keyAlpha[c][i] = n[i] <= s.opaqueQ12 ? 255 : Clamp255(((k.transparentQ12 - n[i]) * s.slope) >> 12);
            const int ey = luma[i] - s.screenLuma;
            const int fit = (b[i] - cell.b) * fb + (g[i] - cell.g) * fg + (r[i] - cell.r) * fr + ey * s.lumaWeight;
            const int clamped = std::max(0, std::min(fit, s.limit));
            projected[c][i] = Clamp255((clamped * s.invDistance) >> 14);
            residual2[c][i] = length2[i] + kLumaWeight * ey * ey - clamped / 255 * projected[c][i];
        }
    }
    for (int i = 0; i < width; ++i) {
        int nearest = kMaxResidual2, keyedAlpha = ClipAlpha(n[i], k), keyedExcess = 0;
        for (int c = 0; c < f.count; ++c) {
            nearest = std::min(nearest, residual2[c][i]);
            if (keyAlpha[c][i] > keyedAlpha) {
                keyedAlpha = keyAlpha[c][i];
                keyedExcess = f.cell[c].excess;
            }
        }
        int best = -1;
        for (int c = 0; c < f.count; ++c)
            if (residual2[c][i] < kMaxResidual2 && residual2[c][i] <= nearest + kTieResidual2 &&
                (best < 0 || f.cell[c].denominator > f.cell[best].denominator))
                best = c;
        int a = keyedAlpha, excess = keyedExcess;
        if (best >= 0) {
            const int key = keyAlpha[best][i], fitted = projected[best][i];
            excess = f.cell[best].excess;
            if (key == 255)
                a = 255;
            else if (key > 0 || fitted > f.cell[best].floor)
                // A fit near opaque does not lower the key: shading and texture of the subject.
                a = fitted < kRefineTrust ? fitted : std::max(fitted, key);
            else
                a = 0;
        }
        keyed[i] = KeyedPixel<kBlue, kRemoveColour>(b[i], g[i], r[i], a, cell, k, excess);
    }
}

template <bool kBlue, bool kRemoveColour>
void RefineRow(const uint32_t* src, uint32_t* __restrict keyed, int n, const PlateCell* plate,
               const SubjectCandidates* const* subject, const KeyRowParams& k) {
    const KeyRowParams params = k;
    const int groups = (n + kKeyGroup - 1) / kKeyGroup;
    for (int g = 0; g < groups; ++g) {
        if (!subject[g]) continue;
        const SubjectCandidates& f = *subject[g];
        const int begin = g * kKeyGroup;
        if (begin + kKeyGroup <= n)
            RefineGroup<kBlue, kRemoveColour, kKeyGroup>(src + begin, keyed + begin, kKeyGroup, plate[g], f, params);
        else
            RefineGroup<kBlue, kRemoveColour, 0>(src + begin, keyed + begin, n - begin, plate[g], f, params);
    }
}

void OverRow(uint32_t* __restrict dst, const uint32_t* src, int n) {
    for (int i = 0; i < n; ++i) {
        const uint32_t s = src[i], d = dst[i];
        const uint32_t ia = 255 - (s >> 24);
        const uint32_t rb = Div255Pairs((d & 0x00FF00FFu) * ia);
        const uint32_t ag = Div255Pairs(((d >> 8) & 0x00FF00FFu) * ia);
        dst[i] = s + (rb | ag << 8);
    }
}

inline uint32_t FinishTaps(uint32_t rb, uint32_t ag) {
    return (((rb + 0x00800080u) >> 8) & 0x00FF00FFu) | ((ag + 0x00800080u) & 0xFF00FF00u);
}

void VerticalTaps(const uint32_t* const* rows, const uint16_t* weights, int taps, uint32_t* __restrict out,
                  int n) {
    if (taps == 2) {
        const uint32_t* r0 = rows[0];
        const uint32_t* r1 = rows[1];
        const uint32_t w0 = weights[0], w1 = weights[1];
        for (int i = 0; i < n; ++i) {
            const uint32_t a = r0[i], b = r1[i];
            const uint32_t rb = (a & 0x00FF00FFu) * w0 + (b & 0x00FF00FFu) * w1;
            const uint32_t ag = ((a >> 8) & 0x00FF00FFu) * w0 + ((b >> 8) & 0x00FF00FFu) * w1;
            out[i] = FinishTaps(rb, ag);
        }
        return;
    }
    constexpr int kChunk = 256;
    uint32_t rb[kChunk], ag[kChunk];
    for (int x0 = 0; x0 < n; x0 += kChunk) {
        const int count = std::min(kChunk, n - x0);
        for (int i = 0; i < count; ++i) rb[i] = ag[i] = 0;
        for (int t = 0; t < taps; ++t) {
            const uint32_t* row = rows[t] + x0;
            const uint32_t w = weights[t];
            if (w == 0) continue;
            for (int i = 0; i < count; ++i) {
                const uint32_t p = row[i];
                rb[i] += (p & 0x00FF00FFu) * w;
                ag[i] += ((p >> 8) & 0x00FF00FFu) * w;
            }
        }
        for (int i = 0; i < count; ++i) out[x0 + i] = FinishTaps(rb[i], ag[i]);
    }
}

void HorizontalTaps(const uint32_t* src, int srcCount, const int32_t* index, const uint16_t* weights, int stride,
                    int taps, uint32_t* __restrict out, int n) {
    int i = 0;
#if defined(__AVX2__)
    const __m256i low = _mm256_set1_epi32(0x00FF00FF);
    const __m256i half = _mm256_set1_epi32(0x00800080);
    const __m256i high = _mm256_set1_epi32(static_cast<int>(0xFF00FF00u));
    const __m256i one = _mm256_set1_epi32(1);
    const int* base = reinterpret_cast<const int*>(src);
    for (; i + 8 <= n; i += 8) {
        const __m256i idx = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(index + i));
        __m256i rb = _mm256_setzero_si256(), ag = _mm256_setzero_si256();
        // When the eight targets read at most eight neighbouring pixels, one load
        // and a permutation per tap replace the gathers (enlarging, mild reducing).
        const int first = index[i];
        __m256i offset = _mm256_sub_epi32(idx, _mm256_set1_epi32(first));
        const __m256i outside = _mm256_or_si256(_mm256_cmpgt_epi32(offset, _mm256_set1_epi32(8 - taps)),
                                                _mm256_cmpgt_epi32(_mm256_setzero_si256(), offset));
        const bool window = first + 8 <= srcCount && _mm256_testz_si256(outside, outside);
        const __m256i loaded = window ? _mm256_loadu_si256(reinterpret_cast<const __m256i*>(src + first))
                                      : _mm256_setzero_si256();
        for (int t = 0; t < taps; ++t) {
            const __m256i p = window ? _mm256_permutevar8x32_epi32(loaded, offset)
                                     : _mm256_i32gather_epi32(base + t, idx, 4);
            offset = _mm256_add_epi32(offset, one);
            const __m256i w =
                _mm256_cvtepu16_epi32(_mm_loadu_si128(reinterpret_cast<const __m128i*>(weights + t * stride + i)));
            rb = _mm256_add_epi32(rb, _mm256_mullo_epi32(_mm256_and_si256(p, low), w));
            ag = _mm256_add_epi32(ag, _mm256_mullo_epi32(_mm256_and_si256(_mm256_srli_epi32(p, 8), low), w));
        }
        const __m256i outRb = _mm256_and_si256(_mm256_srli_epi32(_mm256_add_epi32(rb, half), 8), low);
        const __m256i outAg = _mm256_and_si256(_mm256_add_epi32(ag, half), high);
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + i), _mm256_or_si256(outRb, outAg));
    }
#else
    (void)srcCount;
#endif
    for (; i < n; ++i) {
        const uint32_t* p = src + index[i];
        uint32_t rb = 0, ag = 0;
        for (int t = 0; t < taps; ++t) {
            const uint32_t w = weights[t * stride + i];
            rb += (p[t] & 0x00FF00FFu) * w;
            ag += ((p[t] >> 8) & 0x00FF00FFu) * w;
        }
        out[i] = FinishTaps(rb, ag);
    }
}

inline int LumaOfPixel(uint32_t p) {
    return ((66 * static_cast<int>((p >> 16) & 0xFF) + 129 * static_cast<int>((p >> 8) & 0xFF) +
             25 * static_cast<int>(p & 0xFF) + 128) >> 8) + 16;
}

void ToI420Rows(const uint32_t* row0, const uint32_t* row1, uint8_t* __restrict y0, uint8_t* __restrict y1,
                uint8_t* __restrict u, uint8_t* __restrict v, int width) {
    for (int i = 0; i < width; ++i) {
        y0[i] = static_cast<uint8_t>(LumaOfPixel(row0[i]));
        y1[i] = static_cast<uint8_t>(LumaOfPixel(row1[i]));
    }
    auto chroma = [&](int j, uint32_t a, uint32_t b, uint32_t c, uint32_t d) {
        // Blue and red sums share a word (16 bits each), green has its own.
        const uint32_t rb = (a & 0x00FF00FFu) + (b & 0x00FF00FFu) + (c & 0x00FF00FFu) + (d & 0x00FF00FFu);
        const int sg = static_cast<int>(((a >> 8) & 0xFF) + ((b >> 8) & 0xFF) + ((c >> 8) & 0xFF) + ((d >> 8) & 0xFF));
        const int sb = static_cast<int>(rb & 0xFFFF), sr = static_cast<int>(rb >> 16);
        u[j] = static_cast<uint8_t>(((-38 * sr - 74 * sg + 112 * sb + 512) >> 10) + 128);
        v[j] = static_cast<uint8_t>(((112 * sr - 94 * sg - 18 * sb + 512) >> 10) + 128);
    };
    const int pairs = width / 2;
    for (int j = 0; j < pairs; ++j) chroma(j, row0[2 * j], row0[2 * j + 1], row1[2 * j], row1[2 * j + 1]);
    if (width & 1) chroma(pairs, row0[width - 1], row0[width - 1], row1[width - 1], row1[width - 1]);
}

void HalveRows(const uint32_t* row0, const uint32_t* row1, uint32_t* __restrict out, int n) {
    for (int i = 0; i < n; ++i) {
        const uint32_t a = row0[2 * i], b = row0[2 * i + 1], c = row1[2 * i], d = row1[2 * i + 1];
        const uint32_t rb = (a & 0x00FF00FFu) + (b & 0x00FF00FFu) + (c & 0x00FF00FFu) + (d & 0x00FF00FFu);
        const uint32_t ag =
            ((a >> 8) & 0x00FF00FFu) + ((b >> 8) & 0x00FF00FFu) + ((c >> 8) & 0x00FF00FFu) + ((d >> 8) & 0x00FF00FFu);
        out[i] = (((rb + 0x00020002u) >> 2) & 0x00FF00FFu) | ((((ag + 0x00020002u) >> 2) & 0x00FF00FFu) << 8);
    }
}

}  // namespace

const KernelSet kSet = {
    VM_KERNEL_NAME,
    YuyvToBgra,
    BgrToBgra,
    BgrxToBgra,
    Premultiply,
    CoverageFromBlack,
    ApplyCurves,
    {{KeyRow<false, false>, KeyRow<false, true>}, {KeyRow<true, false>, KeyRow<true, true>}},
    {{RefineRow<false, false>, RefineRow<false, true>}, {RefineRow<true, false>, RefineRow<true, true>}},
    OverRow,
    VerticalTaps,
    HorizontalTaps,
    ToI420Rows,
    HalveRows,
};

}  // namespace VM_KERNEL_NS
}  // namespace vistamat
