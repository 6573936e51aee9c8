// The engine's pixel kernels. This file is compiled once per instruction set
// (kernels_baseline.cpp, kernels_avx2.cpp) inside namespace VM_KERNEL_NS; the loops
// are written so that the compiler vectorises them for the set at hand. The
// arithmetic is integer, or floating point done operation by operation in the
// same order (no contraction, no reassociation), so every set gives the same
// bytes.

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstring>

#include <emmintrin.h>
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

inline uint64_t Load64(const uint8_t* p) {
    uint64_t v;
    std::memcpy(&v, p, 8);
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

// YuvToBgra for the eight pixels of four pairs: y holds their luma (16 bits
// each, pixel order), uv their chroma ((u | v << 16) per pixel, 32 bits each:
// pixels 0-3, then 4-7). The same integer arithmetic as YuvToBgra: pairs of
// 16-bit terms multiplied and added into 32 bits; the saturating packs clamp.
[[gnu::always_inline]] inline void YuvToBgra8(__m128i y, __m128i uv03, __m128i uv47, uint32_t* dst) {
    const __m128i zero = _mm_setzero_si128();
    const __m128i chromaBias = _mm_set1_epi16(128), round = _mm_set1_epi32(128);
    const __m128i ry = _mm_set1_epi32(298 | 409 << 16);                    // (y, e)
    const __m128i gy = _mm_set1_epi32(static_cast<int>(0xFF300000u | 298));  // (y, e): 298, -208
    const __m128i gd = _mm_set1_epi32(0xFF9C);                              // (d, e): -100, 0
    const __m128i by = _mm_set1_epi32(298 | 516 << 16);                    // (y, d)
    const __m128i highHalf = _mm_set1_epi32(static_cast<int>(0xFFFF0000u));
    const __m128i ym = _mm_sub_epi16(y, _mm_set1_epi16(16));
    __m128i channel[3][2];  // b, g, r of pixels 0-3 and 4-7
    for (int half = 0; half < 2; ++half) {
        const __m128i de = _mm_sub_epi16(half ? uv47 : uv03, chromaBias);  // d | e << 16
        const __m128i yy = half ? _mm_unpackhi_epi16(ym, zero) : _mm_unpacklo_epi16(ym, zero);
        const __m128i ye = _mm_or_si128(yy, _mm_and_si128(de, highHalf));
        const __m128i yd = _mm_or_si128(yy, _mm_slli_epi32(de, 16));
        channel[2][half] = _mm_srai_epi32(_mm_add_epi32(_mm_madd_epi16(ye, ry), round), 8);
        channel[1][half] = _mm_srai_epi32(
            _mm_add_epi32(_mm_add_epi32(_mm_madd_epi16(ye, gy), _mm_madd_epi16(de, gd)), round), 8);
        channel[0][half] = _mm_srai_epi32(_mm_add_epi32(_mm_madd_epi16(yd, by), round), 8);
    }
    __m128i bytes[3];
    for (int c = 0; c < 3; ++c) {
        const __m128i words = _mm_packs_epi32(channel[c][0], channel[c][1]);
        bytes[c] = _mm_packus_epi16(words, words);
    }
    const __m128i bg = _mm_unpacklo_epi8(bytes[0], bytes[1]);
    const __m128i ra = _mm_unpacklo_epi8(bytes[2], _mm_set1_epi8(static_cast<char>(0xFF)));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(dst), _mm_unpacklo_epi16(bg, ra));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(dst + 4), _mm_unpackhi_epi16(bg, ra));
}

#if defined(__AVX2__)
// The same for sixteen pixels (eight pairs): every step works within each
// 128-bit half, which holds four pairs; the stores put the halves in order.
[[gnu::always_inline]] inline void YuvToBgra16(__m256i y, __m256i uv, __m256i uvNext, uint32_t* dst) {
    const __m256i zero = _mm256_setzero_si256();
    const __m256i chromaBias = _mm256_set1_epi16(128), round = _mm256_set1_epi32(128);
    const __m256i ry = _mm256_set1_epi32(298 | 409 << 16);
    const __m256i gy = _mm256_set1_epi32(static_cast<int>(0xFF300000u | 298));
    const __m256i gd = _mm256_set1_epi32(0xFF9C);
    const __m256i by = _mm256_set1_epi32(298 | 516 << 16);
    const __m256i highHalf = _mm256_set1_epi32(static_cast<int>(0xFFFF0000u));
    const __m256i ym = _mm256_sub_epi16(y, _mm256_set1_epi16(16));
    __m256i channel[3][2];
    for (int half = 0; half < 2; ++half) {
        const __m256i de = _mm256_sub_epi16(half ? uvNext : uv, chromaBias);
        const __m256i yy = half ? _mm256_unpackhi_epi16(ym, zero) : _mm256_unpacklo_epi16(ym, zero);
        const __m256i ye = _mm256_or_si256(yy, _mm256_and_si256(de, highHalf));
        const __m256i yd = _mm256_or_si256(yy, _mm256_slli_epi32(de, 16));
        channel[2][half] = _mm256_srai_epi32(_mm256_add_epi32(_mm256_madd_epi16(ye, ry), round), 8);
        channel[1][half] = _mm256_srai_epi32(
            _mm256_add_epi32(_mm256_add_epi32(_mm256_madd_epi16(ye, gy), _mm256_madd_epi16(de, gd)), round), 8);
        channel[0][half] = _mm256_srai_epi32(_mm256_add_epi32(_mm256_madd_epi16(yd, by), round), 8);
    }
    __m256i bytes[3];
    for (int c = 0; c < 3; ++c) {
        const __m256i words = _mm256_packs_epi32(channel[c][0], channel[c][1]);
        bytes[c] = _mm256_packus_epi16(words, words);
    }
    const __m256i bg = _mm256_unpacklo_epi8(bytes[0], bytes[1]);
    const __m256i ra = _mm256_unpacklo_epi8(bytes[2], _mm256_set1_epi8(static_cast<char>(0xFF)));
    const __m256i low = _mm256_unpacklo_epi16(bg, ra), high = _mm256_unpackhi_epi16(bg, ra);
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(dst), _mm256_permute2x128_si256(low, high, 0x20));
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(dst + 8), _mm256_permute2x128_si256(low, high, 0x31));
}
#endif

void YuyvToBgra(const uint8_t* src, uint32_t* __restrict dst, int width) {
    const int pairs = width / 2;
    // Chroma is sited on the even pixel; the odd pixel takes the mean of its pair's
    // chroma and the next pair's, which keeps colour edges from stepping in pairs.
    int i = 0;
    // Eight or four pairs at a time while one more follows them (the odd pixels'
    // next chroma).
#if defined(__AVX2__)
    for (; i + 8 < pairs; i += 8) {
        const __m256i w = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(src + 4 * i));
        const __m256i wn = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(src + 4 * i + 4));
        const __m256i chroma = _mm256_srli_epi16(w, 8);
        const __m256i odd = _mm256_avg_epu16(chroma, _mm256_srli_epi16(wn, 8));
        YuvToBgra16(_mm256_and_si256(w, _mm256_set1_epi16(0xFF)), _mm256_unpacklo_epi32(chroma, odd),
                    _mm256_unpackhi_epi32(chroma, odd), dst + 2 * i);
    }
#endif
    const __m128i lowByte = _mm_set1_epi16(0xFF);
    for (; i + 4 < pairs; i += 4) {
        const __m128i w = _mm_loadu_si128(reinterpret_cast<const __m128i*>(src + 4 * i));
        const __m128i wn = _mm_loadu_si128(reinterpret_cast<const __m128i*>(src + 4 * i + 4));
        const __m128i chroma = _mm_srli_epi16(w, 8);                       // u | v << 16 per pair
        const __m128i odd = _mm_avg_epu16(chroma, _mm_srli_epi16(wn, 8));  // (c + next + 1) >> 1
        YuvToBgra8(_mm_and_si128(w, lowByte), _mm_unpacklo_epi32(chroma, odd), _mm_unpackhi_epi32(chroma, odd),
                   dst + 2 * i);
    }
    for (; i + 1 < pairs; ++i) {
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

// The key signal: the screen channel minus the larger of the other two.
template <bool kBlue>
inline float KeySignal(float b, float g, float r) {
    return kBlue ? b - std::max(g, r) : g - std::max(b, r);
}

inline int32_t LumaOfBgra(uint32_t p) {
    return (77 * static_cast<int32_t>((p >> 16) & 0xFF) + 150 * static_cast<int32_t>((p >> 8) & 0xFF) +
            29 * static_cast<int32_t>(p & 0xFF)) >> 8;
}

template <bool kBlue>
inline int32_t SignalOfBgra(uint32_t p) {
    const int32_t b = p & 0xFF, g = (p >> 8) & 0xFF, r = (p >> 16) & 0xFF;
    return kBlue ? b - (g > r ? g : r) : g - (b > r ? b : r);
}

template <bool kBlue>
void MeasureRow(const uint32_t* src, int n, int16_t* __restrict luma, int16_t* __restrict signal) {
    for (int i = 0; i < n; ++i) {
        luma[i + kRowPad] = static_cast<int16_t>(LumaOfBgra(src[i]));
        signal[i + kRowPad] = static_cast<int16_t>(SignalOfBgra<kBlue>(src[i]));
    }
    for (int k = 0; k < kRowPad; ++k) {
        luma[k] = luma[kRowPad], signal[k] = signal[kRowPad];
        luma[n + kRowPad + k] = luma[n + kRowPad - 1], signal[n + kRowPad + k] = signal[n + kRowPad - 1];
    }
}

// The key's reading of a row converted from YUV 4:2:2 (YuyvToBgra: each pair's
// chroma sited on its even pixel). The key lives mostly in the chroma, which a
// pair shares: at an outline the pair mixes subject and screen for both of its
// pixels, and the converter's odd pixel, halfway to the next pair, keys an
// opaque pixel beside the screen partly clear on one side only. After the
// lens an outline is a step sharper than a pixel: where the pairs on either
// side differ in chroma, the pair's chroma is split between its pixels along
// the line between those pairs' chroma as such a step within the pair gives
// it: the pixel on the side the pair's chroma lies nearer takes that side's
// chroma, the other the rest. The pair's mean stays, and neither pixel passes
// either neighbour's chroma. (Luma does not place the step: a limb darkens
// toward its outline and the spill lights its rim, so that the rim's luma lies
// between the screen's and the limb's as a mix's would.) Else both pixels read
// the pair's chroma.
void KeyReadingRow(const uint32_t* row, int width, int x0, int x1, const uint8_t* beside, uint32_t* __restrict out) {
    // As converted, then the pairs beside the screen's hue read anew.
    std::memcpy(out, row + x0, sizeof(uint32_t) * static_cast<size_t>(std::max(0, x1 - x0)));
    const int pairs = width / 2;
    // A pixel's luma, and its chroma as colour less luma.
    auto luma = [&](int x) {
        const uint32_t p = row[x];
        return LumaOf(static_cast<float>((p >> 16) & 0xFF), static_cast<float>((p >> 8) & 0xFF),
                      static_cast<float>(p & 0xFF));
    };
    auto chroma = [&](int x, float* c) {
        const uint32_t p = row[x];
        const float y = luma(x);
        c[0] = static_cast<float>(p & 0xFF) - y;
        c[1] = static_cast<float>((p >> 8) & 0xFF) - y;
        c[2] = static_cast<float>((p >> 16) & 0xFF) - y;
    };
    auto marked = [&](int x) { return x >= x0 && x < x1 && (!beside || beside[x - x0] != 0); };
    auto put = [&](int x, float y, const float* c, float shift, const float* d) {
        if (!marked(x)) return;
        int v[3];
        for (int k = 0; k < 3; ++k)
            v[k] = static_cast<int>(std::min(std::max(y + (c[k] + shift * d[k]), 0.0f), 255.0f) + 0.5f);
        out[x - x0] = static_cast<uint32_t>(v[0]) | static_cast<uint32_t>(v[1]) << 8 |
                      static_cast<uint32_t>(v[2]) << 16 | (row[x] & 0xFF000000u);
    };
    auto readPair = [&](int j) {
        if (!marked(2 * j) && !marked(2 * j + 1)) return;
        const int before = j > 0 ? j - 1 : 0, after = j + 1 < pairs ? j + 1 : pairs - 1;
        const float left = luma(2 * j), right = luma(2 * j + 1);
        float c[3], cb[3], ca[3], d[3], own[3];
        chroma(2 * j, c);
        chroma(2 * before, cb);
        chroma(2 * after, ca);
        for (int k = 0; k < 3; ++k) d[k] = ca[k] - cb[k], own[k] = c[k] - cb[k];
        const float d2 = d[0] * d[0] + d[1] * d[1] + d[2] * d[2];
        float half = 0;
        if (d2 > 1.0f) {
            // Where the pair's chroma lies along the line; the step moves
            // each pixel as far toward its own side as the line's ends allow.
            const float along = (own[0] * d[0] + own[1] * d[1] + own[2] * d[2]) / d2;
            half = std::max(0.0f, std::min(along, 1.0f - along));
        }
        put(2 * j, left, c, -half, d);
        put(2 * j + 1, right, c, half, d);
    };
    // The same for four pairs side by side (pixels x to x + 7, x even), each
    // operation lane by lane as above; `marks` holds their eight marks, a byte
    // each (the pixels unmarked stay as converted).
    const __m128i low = _mm_set1_epi32(0xFF);
    auto channels = [&](__m128i p, __m128* c) {
        c[0] = _mm_cvtepi32_ps(_mm_and_si128(p, low));
        c[1] = _mm_cvtepi32_ps(_mm_and_si128(_mm_srli_epi32(p, 8), low));
        c[2] = _mm_cvtepi32_ps(_mm_and_si128(_mm_srli_epi32(p, 16), low));
    };
    auto lumaOf = [](const __m128* c) {
        return _mm_mul_ps(_mm_add_ps(_mm_add_ps(_mm_mul_ps(_mm_set1_ps(77), c[2]), _mm_mul_ps(_mm_set1_ps(150), c[1])),
                                     _mm_mul_ps(_mm_set1_ps(29), c[0])),
                          _mm_set1_ps(1.0f / 256));
    };
    auto load = [&](int x) { return _mm_castsi128_ps(_mm_loadu_si128(reinterpret_cast<const __m128i*>(row + x))); };
    // The even pixels of the four pairs from x (or the odd ones), and their luma and chroma.
    auto side = [&](int x, int odd, __m128* c) {
        const __m128i p = _mm_castps_si128(odd ? _mm_shuffle_ps(load(x), load(x + 4), _MM_SHUFFLE(3, 1, 3, 1))
                                                : _mm_shuffle_ps(load(x), load(x + 4), _MM_SHUFFLE(2, 0, 2, 0)));
        channels(p, c);
        const __m128 y = lumaOf(c);
        for (int k = 0; k < 3; ++k) c[k] = _mm_sub_ps(c[k], y);
        return y;
    };
    auto readFourPairs = [&](int x, uint64_t marks) {
        __m128 c[3], cb[3], ca[3], odd[3], d[3], own[3];
        const __m128 left = side(x, 0, c), right = side(x, 1, odd);
        side(x - 2, 0, cb);
        side(x + 2, 0, ca);
        for (int k = 0; k < 3; ++k) d[k] = _mm_sub_ps(ca[k], cb[k]), own[k] = _mm_sub_ps(c[k], cb[k]);
        const __m128 d2 =
            _mm_add_ps(_mm_add_ps(_mm_mul_ps(d[0], d[0]), _mm_mul_ps(d[1], d[1])), _mm_mul_ps(d[2], d[2]));
        const __m128 along = _mm_div_ps(
            _mm_add_ps(_mm_add_ps(_mm_mul_ps(own[0], d[0]), _mm_mul_ps(own[1], d[1])), _mm_mul_ps(own[2], d[2])), d2);
        const __m128 nearer = _mm_min_ps(_mm_sub_ps(_mm_set1_ps(1.0f), along), along);
        const __m128 half = _mm_and_ps(_mm_cmpgt_ps(d2, _mm_set1_ps(1.0f)), _mm_max_ps(nearer, _mm_setzero_ps()));
        const __m128i alpha = _mm_set1_epi32(static_cast<int>(0xFF000000u));
        auto put = [&](__m128 y, __m128 shift, int odd) {
            __m128i v[3];
            for (int k = 0; k < 3; ++k) {
                const __m128 level = _mm_add_ps(y, _mm_add_ps(c[k], _mm_mul_ps(shift, d[k])));
                v[k] = _mm_cvttps_epi32(_mm_add_ps(
                    _mm_min_ps(_mm_set1_ps(255.0f), _mm_max_ps(_mm_setzero_ps(), level)), _mm_set1_ps(0.5f)));
            }
            const __m128i pixels = _mm_castps_si128(_mm_shuffle_ps(
                load(x), load(x + 4), odd ? _MM_SHUFFLE(3, 1, 3, 1) : _MM_SHUFFLE(2, 0, 2, 0)));
            return _mm_or_si128(_mm_or_si128(v[0], _mm_slli_epi32(v[1], 8)),
                                _mm_or_si128(_mm_slli_epi32(v[2], 16), _mm_and_si128(pixels, alpha)));
        };
        const __m128i evens = put(left, _mm_xor_ps(half, _mm_set1_ps(-0.0f)), 0), odds = put(right, half, 1);
        // Back in pixel order; the unmarked pixels as converted.
        const __m128i kept = _mm_cmpeq_epi8(_mm_cvtsi64_si128(static_cast<long long>(marks)), _mm_setzero_si128());
        const __m128i keptWords = _mm_unpacklo_epi8(kept, kept);
        for (int h = 0; h < 2; ++h) {
            const __m128i read = h ? _mm_unpackhi_epi32(evens, odds) : _mm_unpacklo_epi32(evens, odds);
            const __m128i keep =
                h ? _mm_unpackhi_epi16(keptWords, keptWords) : _mm_unpacklo_epi16(keptWords, keptWords);
            const __m128i converted = _mm_castps_si128(load(x + 4 * h));
            _mm_storeu_si128(reinterpret_cast<__m128i*>(out + (x + 4 * h - x0)),
                             _mm_or_si128(_mm_and_si128(keep, converted), _mm_andnot_si128(keep, read)));
        }
    };
    // Four pairs at once where their neighbours lie within the row and their
    // pixels within [x0, x1): from the first such pair on while the four
    // pairs' last neighbour lies in the row and their last pixel before x1.
    // Most of a row is marked nowhere: such stretches are passed over sixteen
    // pairs at once.
    const int first = std::max(0, x0 / 2), end = std::min(pairs, (x1 + 1) / 2);
    const int fourFrom = std::max(1, (x0 + 1) / 2);
    int j = first;
    for (; j < std::min(end, fourFrom); ++j) readPair(j);
    if (j == fourFrom)
        while (j + 4 < pairs && 2 * j + 8 <= x1) {
            if (beside && j + 16 < pairs && 2 * j + 32 <= x1) {
                const uint8_t* m = beside + (2 * j - x0);
                if ((Load64(m) | Load64(m + 8) | Load64(m + 16) | Load64(m + 24)) == 0) {
                    j += 16;
                    continue;
                }
            }
            const uint64_t marks = beside ? Load64(beside + (2 * j - x0)) : ~uint64_t{0};
            if (marks != 0) readFourPairs(2 * j, marks);
            j += 4;
        }
    for (; j < end; ++j) readPair(j);
}

// The first pass in vectors. A step takes kStep pixels: their 16-bit values
// (luma, key signal, channels, and masks of 0 or -1) fill one integer register
// (one group of kKeyGroup with SSE2, two with AVX2), their colour geometry two
// float registers, the first with pixels 0-3 of each group, the second with
// pixels 4-7 (so that packing the two into 16 bits keeps the pixels' order,
// and each group's 128 bits see its own screen). The block sums are products
// of 16-bit values added in pairs into 32 bits (madd), then per group: the
// same integers in any order, so both sets agree.
namespace lanes {
#if defined(__AVX2__)
using Ints = __m256i;
using Floats = __m256;
constexpr int kStep = 16;
inline Ints Load(const int16_t* p) { return _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p)); }
// Pixels 4h to 4h + 3 of each of the step's groups.
inline Ints LoadHalf(const uint32_t* p, int h) {
    const __m128i first = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 4 * h));
    return _mm256_inserti128_si256(_mm256_castsi128_si256(first),
                                   _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + kKeyGroup + 4 * h)), 1);
}
inline Ints Set16(int v) { return _mm256_set1_epi16(static_cast<int16_t>(v)); }
inline Ints LaneIndex() { return _mm256_setr_epi16(0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15); }
inline Ints Add(Ints a, Ints b) { return _mm256_add_epi16(a, b); }
inline Ints Sub(Ints a, Ints b) { return _mm256_sub_epi16(a, b); }
inline Ints AddSaturated(Ints a, Ints b) { return _mm256_adds_epi16(a, b); }
inline Ints SubSaturated(Ints a, Ints b) { return _mm256_subs_epi16(a, b); }
inline Ints Max(Ints a, Ints b) { return _mm256_max_epi16(a, b); }
inline Ints Min(Ints a, Ints b) { return _mm256_min_epi16(a, b); }
inline Ints Greater(Ints a, Ints b) { return _mm256_cmpgt_epi16(a, b); }
inline Ints And(Ints a, Ints b) { return _mm256_and_si256(a, b); }
inline Ints AndNot(Ints a, Ints b) { return _mm256_andnot_si256(a, b); }
inline Ints Or(Ints a, Ints b) { return _mm256_or_si256(a, b); }
inline Ints Madd(Ints a, Ints b) { return _mm256_madd_epi16(a, b); }
inline Ints Add32(Ints a, Ints b) { return _mm256_add_epi32(a, b); }
inline uint32_t Bits(Ints a) { return static_cast<uint32_t>(_mm256_movemask_epi8(a)); }
template <int kShift>
inline Ints Channel(Ints pixels) {
    return _mm256_and_si256(_mm256_srli_epi32(pixels, kShift), _mm256_set1_epi32(0xFF));
}
// Two vectors of 32-bit lanes (a step's halves) as the step's 16-bit lanes, in order.
inline Ints Narrow(Ints lo, Ints hi) { return _mm256_packs_epi32(lo, hi); }
// Two masks of 16-bit lanes as bytes: the first's in the low 16 bytes, the second's in the high.
inline Ints NarrowBytes(Ints a, Ints b) { return _mm256_permute4x64_epi64(_mm256_packs_epi16(a, b), 0xD8); }
inline void StoreBytes(uint8_t* first, uint8_t* second, Ints v) {
    _mm_storeu_si128(reinterpret_cast<__m128i*>(first), _mm256_castsi256_si128(v));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(second), _mm256_extracti128_si256(v, 1));
}
// Per group: the 32-bit lanes' shuffles and byte sums stay within its 128 bits.
inline Ints Unpack32(Ints a, Ints b, bool high) { return high ? _mm256_unpackhi_epi32(a, b) : _mm256_unpacklo_epi32(a, b); }
inline Ints Unpack64(Ints a, Ints b, bool high) { return high ? _mm256_unpackhi_epi64(a, b) : _mm256_unpacklo_epi64(a, b); }
template <int kOrder>
inline Ints Shuffle32(Ints a) { return _mm256_shuffle_epi32(a, kOrder); }
inline Ints ByteSums(Ints a) { return _mm256_sad_epu8(a, _mm256_setzero_si256()); }
inline Ints NarrowToBytes(Ints a) { return _mm256_packs_epi16(a, _mm256_setzero_si256()); }
inline __m128i Group(Ints v, int g) { return g == 0 ? _mm256_castsi256_si128(v) : _mm256_extracti128_si256(v, 1); }
// Adds eight sums of group g, four in each of a and b, to sums[0..7].
inline void AddEight(int32_t* sums, int g, Ints a, Ints b) {
    __m256i* p = reinterpret_cast<__m256i*>(sums);
    const Ints v = g == 0 ? _mm256_permute2x128_si256(a, b, 0x20) : _mm256_permute2x128_si256(a, b, 0x31);
    _mm256_storeu_si256(p, _mm256_add_epi32(_mm256_loadu_si256(p), v));
}

inline Floats ToFloat(Ints v) { return _mm256_cvtepi32_ps(v); }
inline Floats Splat(float v) { return _mm256_set1_ps(v); }
// Field k (0-5) of the step's two screen references, each in its group's lanes:
// floats k, k + 6 of the two (as three overlapping loads of eight).
template <int kField>
inline Floats RefLanes(const ScreenRef* refs) {
    static_assert(sizeof(ScreenRef) == 6 * sizeof(float), "six floats a reference");
    const float* f = reinterpret_cast<const float*>(refs) + (kField & ~1);
    const int k = kField & 1;
    return _mm256_permutevar8x32_ps(_mm256_loadu_ps(f), _mm256_setr_epi32(k, k, k, k, 6 + k, 6 + k, 6 + k, 6 + k));
}
inline Floats Mul(Floats a, Floats b) { return _mm256_mul_ps(a, b); }
inline Floats Plus(Floats a, Floats b) { return _mm256_add_ps(a, b); }
inline Floats Minus(Floats a, Floats b) { return _mm256_sub_ps(a, b); }
inline Floats Larger(Floats a, Floats b) { return _mm256_max_ps(a, b); }
inline Ints AtLeast(Floats a, Floats b) { return _mm256_castps_si256(_mm256_cmp_ps(a, b, _CMP_GE_OQ)); }
inline Ints AtMost(Floats a, Floats b) { return _mm256_castps_si256(_mm256_cmp_ps(a, b, _CMP_LE_OQ)); }
inline Ints Above(Floats a, Floats b) { return _mm256_castps_si256(_mm256_cmp_ps(a, b, _CMP_GT_OQ)); }
#else
using Ints = __m128i;
using Floats = __m128;
constexpr int kStep = 8;
inline Ints Load(const int16_t* p) { return _mm_loadu_si128(reinterpret_cast<const __m128i*>(p)); }
inline Ints LoadHalf(const uint32_t* p, int h) { return _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 4 * h)); }
inline Ints Set16(int v) { return _mm_set1_epi16(static_cast<int16_t>(v)); }
inline Ints LaneIndex() { return _mm_setr_epi16(0, 1, 2, 3, 4, 5, 6, 7); }
inline Ints Add(Ints a, Ints b) { return _mm_add_epi16(a, b); }
inline Ints Sub(Ints a, Ints b) { return _mm_sub_epi16(a, b); }
inline Ints AddSaturated(Ints a, Ints b) { return _mm_adds_epi16(a, b); }
inline Ints SubSaturated(Ints a, Ints b) { return _mm_subs_epi16(a, b); }
inline Ints Max(Ints a, Ints b) { return _mm_max_epi16(a, b); }
inline Ints Min(Ints a, Ints b) { return _mm_min_epi16(a, b); }
inline Ints Greater(Ints a, Ints b) { return _mm_cmpgt_epi16(a, b); }
inline Ints And(Ints a, Ints b) { return _mm_and_si128(a, b); }
inline Ints AndNot(Ints a, Ints b) { return _mm_andnot_si128(a, b); }
inline Ints Or(Ints a, Ints b) { return _mm_or_si128(a, b); }
inline Ints Madd(Ints a, Ints b) { return _mm_madd_epi16(a, b); }
inline Ints Add32(Ints a, Ints b) { return _mm_add_epi32(a, b); }
inline uint32_t Bits(Ints a) { return static_cast<uint32_t>(_mm_movemask_epi8(a)); }
template <int kShift>
inline Ints Channel(Ints pixels) {
    return _mm_and_si128(_mm_srli_epi32(pixels, kShift), _mm_set1_epi32(0xFF));
}
inline Ints Narrow(Ints lo, Ints hi) { return _mm_packs_epi32(lo, hi); }
inline Ints NarrowBytes(Ints a, Ints b) { return _mm_packs_epi16(a, b); }
inline void StoreBytes(uint8_t* first, uint8_t* second, Ints v) {
    _mm_storel_epi64(reinterpret_cast<__m128i*>(first), v);
    _mm_storel_epi64(reinterpret_cast<__m128i*>(second), _mm_unpackhi_epi64(v, v));
}
inline Ints Unpack32(Ints a, Ints b, bool high) { return high ? _mm_unpackhi_epi32(a, b) : _mm_unpacklo_epi32(a, b); }
inline Ints Unpack64(Ints a, Ints b, bool high) { return high ? _mm_unpackhi_epi64(a, b) : _mm_unpacklo_epi64(a, b); }
template <int kOrder>
inline Ints Shuffle32(Ints a) { return _mm_shuffle_epi32(a, kOrder); }
inline Ints ByteSums(Ints a) { return _mm_sad_epu8(a, _mm_setzero_si128()); }
inline Ints NarrowToBytes(Ints a) { return _mm_packs_epi16(a, _mm_setzero_si128()); }
inline __m128i Group(Ints v, int) { return v; }
inline void AddEight(int32_t* sums, int, Ints a, Ints b) {
    __m128i* p = reinterpret_cast<__m128i*>(sums);
    _mm_storeu_si128(p, _mm_add_epi32(_mm_loadu_si128(p), a));
    _mm_storeu_si128(p + 1, _mm_add_epi32(_mm_loadu_si128(p + 1), b));
}

inline Floats ToFloat(Ints v) { return _mm_cvtepi32_ps(v); }
inline Floats Splat(float v) { return _mm_set1_ps(v); }
template <int kField>
inline Floats RefLanes(const ScreenRef* refs) {
    return _mm_set1_ps(reinterpret_cast<const float*>(refs)[kField]);
}
inline Floats Mul(Floats a, Floats b) { return _mm_mul_ps(a, b); }
inline Floats Plus(Floats a, Floats b) { return _mm_add_ps(a, b); }
inline Floats Minus(Floats a, Floats b) { return _mm_sub_ps(a, b); }
inline Floats Larger(Floats a, Floats b) { return _mm_max_ps(a, b); }
inline Ints AtLeast(Floats a, Floats b) { return _mm_castps_si128(_mm_cmpge_ps(a, b)); }
inline Ints AtMost(Floats a, Floats b) { return _mm_castps_si128(_mm_cmple_ps(a, b)); }
inline Ints Above(Floats a, Floats b) { return _mm_castps_si128(_mm_cmpgt_ps(a, b)); }
#endif
constexpr int kGroupsPerStep = kStep / kKeyGroup;
constexpr int kHalf = kStep / 2;
inline Ints Zero() { return Set16(0); }

// Per group, the sums of four vectors' 32-bit lanes: [sum a, sum b, sum c, sum d].
inline Ints Sums4(Ints a, Ints b, Ints c, Ints d) {
    const Ints ab = Add32(Unpack32(a, b, false), Unpack32(a, b, true));
    const Ints cd = Add32(Unpack32(c, d, false), Unpack32(c, d, true));
    return Add32(Unpack64(ab, cd, false), Unpack64(ab, cd, true));
}
// Per group, the sum of a vector's 32-bit lanes, in each of them.
inline Ints Sum(Ints a) {
    const Ints pairs = Add32(a, Shuffle32<0x4E>(a));
    return Add32(pairs, Shuffle32<0xB1>(pairs));
}
// Per group, how many lanes of a mask are set (in the first 32 bits of its part).
inline Ints Count(Ints mask) { return ByteSums(And(NarrowToBytes(mask), Set16(0x0101))); }
inline void AddTo(int32_t* sums, __m128i v) {
    __m128i* p = reinterpret_cast<__m128i*>(sums);
    _mm_storeu_si128(p, _mm_add_epi32(_mm_loadu_si128(p), v));
}
}  // namespace lanes

// The first pass's limits, in vectors.
struct ClassifyLanes {
    lanes::Floats offset, darkest, brightest, maxResidual2, darkBin, lightBin, solidN, opaque, firmN;
    lanes::Ints signalStep, lumaStep;
};

// Sorts a step of a row's pixels into the block sums: screen (by colour
// geometry against the coarse screen), subject bins and the opaque count.
// `luma` and `signal` hold the rows above, at and below, from the step's first
// pixel (two pixels readable before it and after the step); the lanes of
// `valid` are the pixels of the row; `groups` of the step's groups are in it.
template <bool kBlue>
[[gnu::always_inline]] inline void ClassifyStep(const uint32_t* src, const int16_t* const* luma, const int16_t* const* signal,
                         const ScreenRef* refs, int groups, const ClassifyLanes& limits, lanes::Ints valid,
                         int32_t* sums, uint8_t* huedRow, uint8_t* firmRow) {
    using namespace lanes;
    // The colour geometry (floating point, operation by operation as a
    // scalar would do it), half a step at a time, against the screen of
    // each pixel's group.
    static_assert(offsetof(ScreenRef, b) == 0 && offsetof(ScreenRef, invNorm2) == 3 * sizeof(float) &&
                      offsetof(ScreenRef, invShadowNorm2) == 5 * sizeof(float),
                  "b, g, r, 1 / |colour|², 1 / key level, 1 / |colour + offset|²");
    const Floats rb = RefLanes<0>(refs), rg = RefLanes<1>(refs), rr = RefLanes<2>(refs);
    const Floats invNorm2 = RefLanes<3>(refs), invLevel = RefLanes<4>(refs), invShadow2 = RefLanes<5>(refs);
    const Floats ob0 = Plus(rb, limits.offset), og0 = Plus(rg, limits.offset), or0 = Plus(rr, limits.offset);
    const Ints known = Above(invNorm2, Splat(0.0f));
    Ints channel[3][2], screenHalf[2], notDarkHalf[2], lightHalf[2], solidHalf[2], opaqueHalf[2], firmHalf[2];
    for (int h = 0; h < 2; ++h) {
        const Ints pixels = LoadHalf(src, h);
        channel[0][h] = Channel<0>(pixels), channel[1][h] = Channel<8>(pixels), channel[2][h] = Channel<16>(pixels);
        const Floats fb = ToFloat(channel[0][h]), fg = ToFloat(channel[1][h]), fr = ToFloat(channel[2][h]);
        const Floats dot = Plus(Plus(Mul(fb, rb), Mul(fg, rg)), Mul(fr, rr));
        const Floats along = Mul(dot, invNorm2);  // brightness along the screen's ray (1: the lit screen)
        const Floats level = Mul(kBlue ? Minus(fb, Larger(fg, fr)) : Minus(fg, Larger(fb, fr)), invLevel);
        // The same from the shadow offset: how far off a shadow's course the pixel lies.
        const Floats ob = Plus(fb, limits.offset), og = Plus(fg, limits.offset), orr = Plus(fr, limits.offset);
        const Floats sdot = Plus(Plus(Mul(ob, ob0), Mul(og, og0)), Mul(orr, or0));
        const Floats shadowAlong = Mul(sdot, invShadow2);
        const Floats off2 = Minus(Plus(Plus(Mul(ob, ob), Mul(og, og)), Mul(orr, orr)), Mul(sdot, shadowAlong));
        screenHalf[h] = And(And(known, AtLeast(shadowAlong, limits.darkest)),
                            And(AtMost(shadowAlong, limits.brightest), AtMost(off2, limits.maxResidual2)));
        notDarkHalf[h] = AtLeast(along, limits.darkBin);
        lightHalf[h] = Above(along, limits.lightBin);
        solidHalf[h] = AtMost(level, limits.solidN);
        opaqueHalf[h] = AtMost(level, limits.opaque);
        firmHalf[h] = AtMost(level, limits.firmN);
    }
    const Ints b = Narrow(channel[0][0], channel[0][1]), g = Narrow(channel[1][0], channel[1][1]),
               r = Narrow(channel[2][0], channel[2][1]);
    const Ints screen = And(Narrow(screenHalf[0], screenHalf[1]), valid);
    const Ints notDark = Narrow(notDarkHalf[0], notDarkHalf[1]), light = Narrow(lightHalf[0], lightHalf[1]);
    const Ints solid = Narrow(solidHalf[0], solidHalf[1]);
    const Ints opaque = And(Narrow(opaqueHalf[0], opaqueHalf[1]), valid);
    const Ints firm = AndNot(screen, Narrow(firmHalf[0], firmHalf[1]));
    StoreBytes(huedRow, firmRow, And(NarrowBytes(screen, firm), Set16(0x0101)));

    // Screen whose key signal and luma are not below those of a pixel beside
    // it: a hair strand weakens and darkens the pixels it crosses (luma keeps
    // the camera's full resolution, the key signal sees a dark hair on a dark
    // blue), a shadow does so to all alike. (Two pixels to either side as
    // well: YUV 4:2:2 spreads a strand's colour over the pixel beside it.)
    // The values lie within -255..255: the steps saturate where the 32-bit
    // sums would pass them anyway.
    const Ints key = Load(signal[1]), left = Load(signal[1] - 1), right = Load(signal[1] + 1);
    const Ints farLeft = Load(signal[1] - 2), farRight = Load(signal[1] + 2);
    const Ints over = Load(signal[0]), under = Load(signal[2]);
    const Ints y = Load(luma[1]), yLeft = Load(luma[1] - 1), yRight = Load(luma[1] + 1);
    const Ints yOver = Load(luma[0]), yUnder = Load(luma[2]);
    const Ints around = Max(Max(Max(left, right), Max(farLeft, farRight)), Max(over, under));
    const Ints yAround = Max(Max(yLeft, yRight), Max(yOver, yUnder));
    const Ints dimmed = Or(Greater(SubSaturated(around, limits.signalStep), key),
                           Greater(SubSaturated(yAround, limits.lumaStep), y));
    const Ints clean = AndNot(dimmed, screen);
    // The mirror of that rule: not above the weakest pixel beside it.
    const Ints weakest = Min(Min(Min(left, right), Min(farLeft, farRight)), Min(over, under));
    const Ints yWeakest = Min(Min(yLeft, yRight), Min(yOver, yUnder));
    const Ints lifted = Or(Greater(key, AddSaturated(weakest, limits.signalStep)),
                           Greater(y, AddSaturated(yWeakest, limits.lumaStep)));
    const Ints even = AndNot(lifted, clean);
    const Ints curve = Sub(Sub(Add(key, key), left), right);
    const Ints yCurve = Sub(Sub(Add(y, y), yLeft), yRight);
    // Off the screen's hue and not solid: the core bins.
    const Ints subject = AndNot(screen, valid);
    const Ints core = AndNot(solid, subject);

    // The sums, per group. A mask's lanes are -1: against negated values
    // its products add up positive.
    const Ints minus = Set16(-1);
    const Ints negB = Sub(Zero(), b), negG = Sub(Zero(), g), negR = Sub(Zero(), r), negKey = Sub(Zero(), key);
    static_assert(kScreenB == 0 && kScreenCount == 3 && kScreenHuedCount == 4 && kLumaNoise == 5 &&
                      kSignalNoise == 6 && kScreenSignal == 7 && kScreenSignal2 == 8 && kCoreSignalCount == 9 &&
                      kCoreSignal == 10 && kCoreSignal2 == 11 && kEvenB == 12 && kEvenCount == 15,
                  "the first sums, four by four");
    const Ints first[4] = {
        Sums4(Madd(clean, negB), Madd(clean, negG), Madd(clean, negR), Madd(clean, minus)),
        Sums4(Madd(screen, minus), Madd(And(yCurve, clean), yCurve), Madd(And(curve, clean), curve),
              Madd(clean, negKey)),
        Sums4(Madd(And(key, clean), key), Madd(core, minus), Madd(core, negKey), Madd(And(key, core), key)),
        Sums4(Madd(even, negB), Madd(even, negG), Madd(even, negR), Madd(even, minus))};
    const Ints opaqueCount = Count(opaque);
    for (int k = 0; k < groups; ++k) {
        int32_t* s = sums + k * kBlockSums;
        AddEight(s, k, first[0], first[1]);
        AddEight(s + 8, k, first[2], first[3]);
        s[kOpaqueCount] += _mm_cvtsi128_si32(Group(opaqueCount, k));
    }
    // Each pixel into its bin of the block's sums (clean screen pixels into
    // none): mostly one bin of a step has any, the dimmed screen beside the
    // clean one or a part of the subject.
    auto addBin = [&](int bin, Ints m) {
        const uint32_t bits = Bits(m);
        if (bits == 0) return;
        const Ints colour = Sums4(Madd(m, negB), Madd(m, negG), Madd(m, negR), Madd(m, minus));
        const Ints squares = Sum(Add32(Add32(Madd(And(m, b), b), Madd(And(m, g), g)), Madd(And(m, r), r)));
        for (int k = 0; k < groups; ++k) {
            if (((bits >> (16 * k)) & 0xFFFF) == 0) continue;
            int32_t* t = sums + k * kBlockSums + kBinSums + bin * kBinFields;
            AddTo(t + kBinB, Group(colour, k));
            t[kBinSquares] += _mm_cvtsi128_si32(Group(squares, k));
        }
    };
    addBin(kBinCount, AndNot(clean, screen));  // the dimmed screen
    if (Bits(subject) == 0) return;
    const Ints solidPart = And(solid, subject), coreLit = And(notDark, core);
    addBin(kSolidDark, AndNot(notDark, solidPart));
    addBin(kSolidLight, And(notDark, solidPart));
    addBin(kCoreDark, AndNot(notDark, core));
    addBin(kCoreMid, AndNot(light, coreLit));
    addBin(kCoreLight, And(light, coreLit));
}

// Sorts a row's pixels into the block sums, a step at a time; the row's last
// pixels (short of a step) are copied into one with their neighbours, the
// lanes past the row adding nothing.
template <bool kBlue>
void ClassifyRow(const uint32_t* src, const int16_t* const* lumaRows, const int16_t* const* signalRows, int n,
                 const ScreenRef* refs, const ClassifyParams& p, int32_t* __restrict sums, uint8_t* __restrict huedRow,
                 uint8_t* __restrict firmRow) {
    using namespace lanes;
    // The steps in 16 bits: every value compared lies within -255..255.
    auto step16 = [](float step) {
        return Set16(std::clamp(static_cast<int32_t>(step + 0.5f), int32_t{-32768}, int32_t{32767}));
    };
    const ClassifyLanes limits = {Splat(p.offset), Splat(p.darkest),  Splat(p.brightest), Splat(p.maxResidual2),
                                  Splat(kDarkBin), Splat(kLightBin),  Splat(kSolidN),     Splat(p.opaque),
                                  Splat(kFirmN),   step16(p.signalStep), step16(p.lumaStep)};
    const Ints all = Set16(-1);
    const int16_t* luma[3] = {lumaRows[0] + kRowPad, lumaRows[1] + kRowPad, lumaRows[2] + kRowPad};
    const int16_t* signal[3] = {signalRows[0] + kRowPad, signalRows[1] + kRowPad, signalRows[2] + kRowPad};
    int i = 0;
    for (; i + kStep <= n; i += kStep) {
        ClassifyStep<kBlue>(src + i, luma, signal, refs, kGroupsPerStep, limits, all, sums, huedRow + i, firmRow + i);
        for (int k = 0; k < 3; ++k) luma[k] += kStep, signal[k] += kStep;
        refs += kGroupsPerStep;
        sums += kGroupsPerStep * kBlockSums;
    }
    if (i < n) {
        const int count = n - i, groups = (count + kKeyGroup - 1) / kKeyGroup;
        uint32_t pixels[kStep] = {};
        int16_t rows[6][kStep + 2 * kRowPad] = {};
        ScreenRef stepRefs[kGroupsPerStep];
        uint8_t marks[2][kStep];
        std::memcpy(pixels, src + i, sizeof(uint32_t) * count);
        for (int k = 0; k < 3; ++k) {
            std::memcpy(rows[k], lumaRows[k] + i, sizeof(int16_t) * (count + 2 * kRowPad));
            std::memcpy(rows[3 + k], signalRows[k] + i, sizeof(int16_t) * (count + 2 * kRowPad));
        }
        for (int k = 0; k < groups; ++k) stepRefs[k] = refs[k];
        const int16_t* lumaTail[3] = {rows[0] + kRowPad, rows[1] + kRowPad, rows[2] + kRowPad};
        const int16_t* signalTail[3] = {rows[3] + kRowPad, rows[4] + kRowPad, rows[5] + kRowPad};
        ClassifyStep<kBlue>(pixels, lumaTail, signalTail, stepRefs, groups, limits, Greater(Set16(count), LaneIndex()),
                            sums, marks[0], marks[1]);
        std::memcpy(huedRow + i, marks[0], count);
        std::memcpy(firmRow + i, marks[1], count);
    }
}

// Eight floats side by side (a group, or a block's stretch of a row): one AVX
// register, or two SSE ones. Each operation is every lane's own IEEE one, as in
// the scalar code, so both sets give its bits. A comparison gives a mask (every
// bit set where it holds, none where it fails or either side is NaN, as C++'s
// operators do).
struct Floats8 {
#if defined(__AVX2__)
    __m256 v;
    static Floats8 Load(const float* p) { return {_mm256_loadu_ps(p)}; }
    static Floats8 All(float x) { return {_mm256_set1_ps(x)}; }
    // The 8-bit channel at bit kShift of eight 32-bit pixels.
    template <int kShift>
    static Floats8 Channel(const uint32_t* p) {
        const __m256i w = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p));
        return {_mm256_cvtepi32_ps(_mm256_and_si256(_mm256_srli_epi32(w, kShift), _mm256_set1_epi32(0xFF)))};
    }
    static Floats8 Lanes(float a, float b, float c, float d, float e, float f, float g, float h) {
        return {_mm256_setr_ps(a, b, c, d, e, f, g, h)};
    }
    // table[int(v) + offset] lane by lane.
    static Floats8 Gather(const float* table, Floats8 v, int offset) {
        return {_mm256_i32gather_ps(table + offset, _mm256_cvttps_epi32(v.v), 4)};
    }
    // Eight bytes as floats.
    static Floats8 Bytes(const uint8_t* p) {
        return {_mm256_cvtepi32_ps(_mm256_cvtepu8_epi32(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(p))))};
    }
    void Store(float* p) const { _mm256_storeu_ps(p, v); }
    friend Floats8 operator+(Floats8 a, Floats8 b) { return {_mm256_add_ps(a.v, b.v)}; }
    friend Floats8 operator-(Floats8 a, Floats8 b) { return {_mm256_sub_ps(a.v, b.v)}; }
    friend Floats8 operator*(Floats8 a, Floats8 b) { return {_mm256_mul_ps(a.v, b.v)}; }
    friend Floats8 operator/(Floats8 a, Floats8 b) { return {_mm256_div_ps(a.v, b.v)}; }
    // std::max(a, b) and std::min(a, b), NaNs and signed zeros alike.
    friend Floats8 Max(Floats8 a, Floats8 b) { return {_mm256_max_ps(b.v, a.v)}; }
    friend Floats8 Min(Floats8 a, Floats8 b) { return {_mm256_min_ps(b.v, a.v)}; }
    // float(int(a)): toward zero to a whole number.
    friend Floats8 Truncated(Floats8 a) { return {_mm256_cvtepi32_ps(_mm256_cvttps_epi32(a.v))}; }
    // a >= b ? x : 0.
    friend Floats8 IfAtLeast(Floats8 a, Floats8 b, Floats8 x) {
        return {_mm256_and_ps(_mm256_cmp_ps(a.v, b.v, _CMP_GE_OQ), x.v)};
    }
    friend Floats8 operator<(Floats8 a, Floats8 b) { return {_mm256_cmp_ps(a.v, b.v, _CMP_LT_OQ)}; }
    friend Floats8 operator<=(Floats8 a, Floats8 b) { return {_mm256_cmp_ps(a.v, b.v, _CMP_LE_OQ)}; }
    friend Floats8 operator>(Floats8 a, Floats8 b) { return {_mm256_cmp_ps(a.v, b.v, _CMP_GT_OQ)}; }
    friend Floats8 operator>=(Floats8 a, Floats8 b) { return {_mm256_cmp_ps(a.v, b.v, _CMP_GE_OQ)}; }
    friend Floats8 operator&(Floats8 a, Floats8 b) { return {_mm256_and_ps(a.v, b.v)}; }
    friend Floats8 operator|(Floats8 a, Floats8 b) { return {_mm256_or_ps(a.v, b.v)}; }
    // table[index[i]] lane by lane (index 0 to 7; eight floats readable).
    static Floats8 Pick(const float* table, const int32_t* index) {
        return {_mm256_permutevar8x32_ps(_mm256_loadu_ps(table),
                                         _mm256_loadu_si256(reinterpret_cast<const __m256i*>(index)))};
    }
    // a mask's lanes ? a : b.
    friend Floats8 IfElse(Floats8 mask, Floats8 a, Floats8 b) { return {_mm256_blendv_ps(b.v, a.v, mask.v)}; }
    // a & !b, for masks.
    friend Floats8 AndNot(Floats8 a, Floats8 b) { return {_mm256_andnot_ps(b.v, a.v)}; }
    // A mask's lanes, lane i in bit i.
    int Bits() const { return _mm256_movemask_ps(v); }
#else
    __m128 lo, hi;
    static Floats8 Load(const float* p) { return {_mm_loadu_ps(p), _mm_loadu_ps(p + 4)}; }
    static Floats8 All(float x) { return {_mm_set1_ps(x), _mm_set1_ps(x)}; }
    template <int kShift>
    static Floats8 Channel(const uint32_t* p) {
        const __m128i mask = _mm_set1_epi32(0xFF);
        const __m128i w0 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
        const __m128i w1 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 4));
        return {_mm_cvtepi32_ps(_mm_and_si128(_mm_srli_epi32(w0, kShift), mask)),
                _mm_cvtepi32_ps(_mm_and_si128(_mm_srli_epi32(w1, kShift), mask))};
    }
    static Floats8 Lanes(float a, float b, float c, float d, float e, float f, float g, float h) {
        return {_mm_setr_ps(a, b, c, d), _mm_setr_ps(e, f, g, h)};
    }
    static Floats8 Gather(const float* table, Floats8 v, int offset) {
        alignas(16) int32_t i[8];
        _mm_store_si128(reinterpret_cast<__m128i*>(i), _mm_cvttps_epi32(v.lo));
        _mm_store_si128(reinterpret_cast<__m128i*>(i + 4), _mm_cvttps_epi32(v.hi));
        const float* t = table + offset;
        return {_mm_setr_ps(t[i[0]], t[i[1]], t[i[2]], t[i[3]]), _mm_setr_ps(t[i[4]], t[i[5]], t[i[6]], t[i[7]])};
    }
    static Floats8 Bytes(const uint8_t* p) {
        const __m128i zero = _mm_setzero_si128();
        const __m128i w = _mm_unpacklo_epi8(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(p)), zero);
        return {_mm_cvtepi32_ps(_mm_unpacklo_epi16(w, zero)), _mm_cvtepi32_ps(_mm_unpackhi_epi16(w, zero))};
    }
    void Store(float* p) const { _mm_storeu_ps(p, lo), _mm_storeu_ps(p + 4, hi); }
    friend Floats8 operator+(Floats8 a, Floats8 b) { return {_mm_add_ps(a.lo, b.lo), _mm_add_ps(a.hi, b.hi)}; }
    friend Floats8 operator-(Floats8 a, Floats8 b) { return {_mm_sub_ps(a.lo, b.lo), _mm_sub_ps(a.hi, b.hi)}; }
    friend Floats8 operator*(Floats8 a, Floats8 b) { return {_mm_mul_ps(a.lo, b.lo), _mm_mul_ps(a.hi, b.hi)}; }
    friend Floats8 operator/(Floats8 a, Floats8 b) { return {_mm_div_ps(a.lo, b.lo), _mm_div_ps(a.hi, b.hi)}; }
    friend Floats8 Max(Floats8 a, Floats8 b) { return {_mm_max_ps(b.lo, a.lo), _mm_max_ps(b.hi, a.hi)}; }
    friend Floats8 Min(Floats8 a, Floats8 b) { return {_mm_min_ps(b.lo, a.lo), _mm_min_ps(b.hi, a.hi)}; }
    friend Floats8 Truncated(Floats8 a) {
        return {_mm_cvtepi32_ps(_mm_cvttps_epi32(a.lo)), _mm_cvtepi32_ps(_mm_cvttps_epi32(a.hi))};
    }
    friend Floats8 IfAtLeast(Floats8 a, Floats8 b, Floats8 x) {
        return {_mm_and_ps(_mm_cmpge_ps(a.lo, b.lo), x.lo), _mm_and_ps(_mm_cmpge_ps(a.hi, b.hi), x.hi)};
    }
    friend Floats8 operator<(Floats8 a, Floats8 b) { return {_mm_cmplt_ps(a.lo, b.lo), _mm_cmplt_ps(a.hi, b.hi)}; }
    friend Floats8 operator<=(Floats8 a, Floats8 b) { return {_mm_cmple_ps(a.lo, b.lo), _mm_cmple_ps(a.hi, b.hi)}; }
    friend Floats8 operator>(Floats8 a, Floats8 b) { return {_mm_cmpgt_ps(a.lo, b.lo), _mm_cmpgt_ps(a.hi, b.hi)}; }
    friend Floats8 operator>=(Floats8 a, Floats8 b) { return {_mm_cmpge_ps(a.lo, b.lo), _mm_cmpge_ps(a.hi, b.hi)}; }
    friend Floats8 operator&(Floats8 a, Floats8 b) { return {_mm_and_ps(a.lo, b.lo), _mm_and_ps(a.hi, b.hi)}; }
    friend Floats8 operator|(Floats8 a, Floats8 b) { return {_mm_or_ps(a.lo, b.lo), _mm_or_ps(a.hi, b.hi)}; }
    static Floats8 Pick(const float* table, const int32_t* index) {
        return {_mm_setr_ps(table[index[0]], table[index[1]], table[index[2]], table[index[3]]),
                _mm_setr_ps(table[index[4]], table[index[5]], table[index[6]], table[index[7]])};
    }
    friend Floats8 IfElse(Floats8 mask, Floats8 a, Floats8 b) {
        return {_mm_or_ps(_mm_and_ps(mask.lo, a.lo), _mm_andnot_ps(mask.lo, b.lo)),
                _mm_or_ps(_mm_and_ps(mask.hi, a.hi), _mm_andnot_ps(mask.hi, b.hi))};
    }
    friend Floats8 AndNot(Floats8 a, Floats8 b) { return {_mm_andnot_ps(b.lo, a.lo), _mm_andnot_ps(b.hi, a.hi)}; }
    int Bits() const { return _mm_movemask_ps(lo) | _mm_movemask_ps(hi) << 4; }
#endif
};
constexpr int kAllLanes = 0xFF;

// The spill limit of a pixel whose screen channel is `key` and whose other two
// channels' mean is `mean` (and the smaller of them `lo`): where the
// subject's own hue near it is known (`ownShare`, kOwnHuePlane), that share
// above the mean (a pixel of a subject colour with more hue of its own keeps
// that colour's `excess`); elsewhere, and for a pixel lifted above that share
// by more than spill lifts a material (kSpillReachShare: a pattern's other
// colour, finer than the blocks), the mean plus `excess`, or lower with
// strength. The share scales with the mean, as the subject's shading and alpha
// scale its channels alike.
inline int SpillLimit(int key, int mean, int lo, int a, int32_t spillMix, int excess, int ownShare) {
    const int own = excess > 0 ? mean + Div255(excess * a) : mean - (((mean - lo) * spillMix) >> 10);
    if (ownShare <= kKnownShare || key > mean + ((mean * (ownShare + kSpillReachShare)) >> 10)) return own;
    const int share = mean + ((mean * ownShare) >> 10);
    return excess > 0 ? std::max(share, own) : share;
}

// The keyed pixel for alpha a: the screen colour that shines through the
// transparent part taken out (premultiplied result), then the spill limited
// (SpillLimit).
template <bool kBlue, bool kRemoveColour>
inline uint32_t KeyedPixel(int b, int g, int r, int a, int sb, int sg, int sr, int32_t spillMix, int excess, int ownShare) {
    const int ia = 255 - a;
    int pb = std::min(a, std::max(0, b - Div255(ia * sb)));
    int pg = std::min(a, std::max(0, g - Div255(ia * sg)));
    const int pr = std::min(a, std::max(0, r - Div255(ia * sr)));
    if (kRemoveColour) {
        // Limit the screen channel, but not below what the subject's own colour holds.
        const int o2 = kBlue ? pg : pb;
        const int mean = (pr + o2 + 1) >> 1, lo = std::min(pr, o2);
        const int limit = SpillLimit(kBlue ? pb : pg, mean, lo, a, spillMix, excess, ownShare);
        if (kBlue)
            pb = std::min(pb, limit);
        else
            pg = std::min(pg, limit);
    }
    return static_cast<uint32_t>(pb) | static_cast<uint32_t>(pg) << 8 | static_cast<uint32_t>(pr) << 16 |
           static_cast<uint32_t>(a) << 24;
}

inline float Clamp01(float v) { return v < 0 ? 0 : (v > 1 ? 1 : v); }

// A level (0..255, or beyond and clamped) as the camera's light, between the
// table's entries on a straight line.
inline float LightOf(const float* table, float v) {
    const float c = std::min(std::max(v, 0.0f), 255.0f);
    const int i = static_cast<int>(c);
    return table[i] + (c - static_cast<float>(i)) * (table[i + 1] - table[i]);
}

// The light's change per level at level v.
inline float LightSlope(const float* table, float v) { return LightOf(table, v + 0.5f) - LightOf(table, v - 0.5f); }

// LumaOf lane by lane (beside the scalar one).
using vistamat::LumaOf;
inline Floats8 LumaOf(Floats8 r, Floats8 g, Floats8 b) {
    return (Floats8::All(77) * r + Floats8::All(150) * g + Floats8::All(29) * b) * Floats8::All(1.0f / 256);
}

// LightOf lane by lane.
inline Floats8 LightOf(const float* table, Floats8 v) {
    const Floats8 c = Min(Max(v, Floats8::All(0.0f)), Floats8::All(255.0f));
    const Floats8 low = Floats8::Gather(table, c, 0);
    return low + (c - Truncated(c)) * (Floats8::Gather(table, c, 1) - low);
}

// Whether a colour lies on the coarse screen's ray (from the camera's shadow
// offset) within the shadows and lights a screen shows (none where the screen
// is unknown).
inline bool OfScreenHue(float b, float g, float r, const ScreenRef& ref, const ClassifyParams& screen) {
    if (ref.invNorm2 <= 0) return false;
    const float o = screen.offset;
    const float ob = b + o, og = g + o, orr = r + o;
    const float dot = ob * (ref.b + o) + og * (ref.g + o) + orr * (ref.r + o);
    const float along = dot * ref.invShadowNorm2;
    const float off2 = (ob * ob + og * og + orr * orr) - dot * along;
    return along >= screen.darkest && along <= screen.brightest && off2 <= screen.maxResidual2;
}

// OfScreenHue lane by lane (a mask).
inline Floats8 OfScreenHue(Floats8 b, Floats8 g, Floats8 r, const ScreenRef& ref, const ClassifyParams& screen) {
    using F = Floats8;
    if (ref.invNorm2 <= 0) return F::All(0.0f);
    const float o = screen.offset;
    const F ob = b + F::All(o), og = g + F::All(o), orr = r + F::All(o);
    const F dot = ob * F::All(ref.b + o) + og * F::All(ref.g + o) + orr * F::All(ref.r + o);
    const F along = dot * F::All(ref.invShadowNorm2);
    const F off2 = (ob * ob + og * og + orr * orr) - dot * along;
    return (along >= F::All(screen.darkest)) & (along <= F::All(screen.brightest)) &
           (off2 <= F::All(screen.maxResidual2));
}

// Whether colour m lies between the screen (b, g, r, luma y) and colour f, near
// enough their line to be a mix of the two.
inline bool MixOfScreenWith(const SubjectCell& m, const SubjectCell& f, float b, float g, float r, float y) {
    const float fb = f.b - b, fg = f.g - g, fr = f.r - r, fy = f.luma - y;
    const float mb = m.b - b, mg = m.g - g, mr = m.r - r, my = m.luma - y;
    const float length2 = fb * fb + fg * fg + fr * fr + kLumaWeight * fy * fy;
    const float dot = mb * fb + mg * fg + mr * fr + kLumaWeight * my * fy;
    if (dot <= 0 || dot >= length2) return false;
    return mb * mb + mg * mg + mr * mr + kLumaWeight * my * my - dot * dot / length2 < kMaxResidual2;
}

// Keys one group of pixels. The clip: n, the key signal relative to the local
// screen's level, between the opaque and the transparent point. Near the
// subject each pixel is keyed again against the subject colours F around it:
// it mixes one of them with the screen colour C: its alpha is the projection of
// (pixel - C) on (F - C), in the camera's light, for the F whose line from C passes nearest the pixel
// (of lines about as near, the farthest F's: a nearer F on the same line is a
// mix itself). At or below F's own key level (and noise) the pixel is F: opaque,
// however near the screen's hue F is. A pixel on no such line (another
// material, a light) takes the most opaque of the keys between a subject's
// level and the screen's, and of the clip. The per-candidate steps run over
// the group's pixels side by side, the choice per pixel after them.
template <bool kBlue, bool kRemoveColour, int kCount>
inline void KeyGroup(const uint32_t* src, const uint32_t* read, uint32_t* __restrict dst, int count, const float* plate,
                     int stride, const ScreenRef& ref, const SubjectCandidates* f, const KeyParams& k) {
    constexpr int kN = kKeyGroup;
    const int width = kCount > 0 ? kCount : count;
    const float* sb = plate;
    const float* sg = plate + stride;
    const float* sr = plate + 2 * stride;
    const float* inv = plate + 3 * stride;
    alignas(32) int32_t b[kN], g[kN], r[kN], excess[kN];
    alignas(32) float fb[kN], fg[kN], fr[kN], n[kN], transparent[kN], alpha[kN];
    // The transparent point, lowered where the screen is dark enough for its
    // noise to reach it (a shadow).
    if constexpr (kCount == kN) {
        using F = Floats8;
        const F vfb = F::Channel<0>(read), vfg = F::Channel<8>(read), vfr = F::Channel<16>(read);
        const F vinv = F::Load(inv);
        const F vn = (kBlue ? vfb - Max(vfg, vfr) : vfg - Max(vfb, vfr)) * vinv;
        const F vtransparent = Min(F::All(k.transparent), F::All(1.0f) - F::All(k.keyNoise) * vinv);
        vfb.Store(fb), vfg.Store(fg), vfr.Store(fr), vn.Store(n), vtransparent.Store(transparent);
        Min(Max((vtransparent - vn) * F::All(k.slope), F::All(0.0f)), F::All(1.0f)).Store(alpha);
        for (int i = 0; i < kN; ++i) excess[i] = 0;
    } else {
        for (int i = 0; i < width; ++i) {
            const uint32_t p = read[i];
            b[i] = p & 0xFF, g[i] = (p >> 8) & 0xFF, r[i] = (p >> 16) & 0xFF;
            fb[i] = static_cast<float>(b[i]), fg[i] = static_cast<float>(g[i]), fr[i] = static_cast<float>(r[i]);
        }
        for (int i = 0; i < width; ++i) {
            n[i] = KeySignal<kBlue>(fb[i], fg[i], fr[i]) * inv[i];
            transparent[i] = std::min(k.transparent, 1.0f - k.keyNoise * inv[i]);
            alpha[i] = Clamp01((transparent[i] - n[i]) * k.slope);
            excess[i] = 0;
        }
    }
    // The fit against the subject colours near the group, in the light of a
    // camera curve, from the clip's alpha and excess.
    auto fitToSubjects = [&](int pass, float* alpha, int32_t* excess) {
        const float* light = pass == 0 ? k.light : k.strandLight;
        // The lines are fitted in the camera's light, where an edge's mixes lie
        // on them.
        alignas(32) float eb[kN], eg[kN], er[kN], ey[kN], e2[kN], sy[kN], lsb[kN], lsg[kN], lsr[kN], plb[kN], plg[kN], plr[kN],
            ply[kN], pl2[kN], levelSy[kN], levelY[kN], level2[kN], levelP2[kN];
        if constexpr (kCount == kN) {
            // The same side by side.
            using F = Floats8;
            const F weight = F::All(kLumaWeight);
            const F vsb = F::Load(sb), vsg = F::Load(sg), vsr = F::Load(sr);
            const F vfb = F::Load(fb), vfg = F::Load(fg), vfr = F::Load(fr);
            const F vlsb = LightOf(light, vsb), vlsg = LightOf(light, vsg), vlsr = LightOf(light, vsr);
            const F vplb = F::Gather(light, vfb, 0), vplg = F::Gather(light, vfg, 0), vplr = F::Gather(light, vfr, 0);
            const F veb = vplb - vlsb, veg = vplg - vlsg, ver = vplr - vlsr;
            const F vsy = LumaOf(vlsr, vlsg, vlsb), vply = LumaOf(vplr, vplg, vplb);
            const F vey = vply - vsy;
            const F vlevelSy = LumaOf(vsr, vsg, vsb), vlevelY = LumaOf(vfr, vfg, vfb);
            const F qb = vfb - vsb, qg = vfg - vsg, qr = vfr - vsr, qy = vlevelY - vlevelSy;
            vlsb.Store(lsb), vlsg.Store(lsg), vlsr.Store(lsr), vplb.Store(plb), vplg.Store(plg), vplr.Store(plr);
            veb.Store(eb), veg.Store(eg), ver.Store(er), vsy.Store(sy), vply.Store(ply), vey.Store(ey);
            (veb * veb + veg * veg + ver * ver + weight * vey * vey).Store(e2);
            (vplb * vplb + vplg * vplg + vplr * vplr + weight * vply * vply).Store(pl2);
            vlevelSy.Store(levelSy), vlevelY.Store(levelY);
            (qb * qb + qg * qg + qr * qr + weight * qy * qy).Store(level2);
            (vfb * vfb + vfg * vfg + vfr * vfr + weight * vlevelY * vlevelY).Store(levelP2);
        }
        for (int i = 0; i < (kCount == kN ? 0 : width); ++i) {
            lsb[i] = LightOf(light, sb[i]), lsg[i] = LightOf(light, sg[i]), lsr[i] = LightOf(light, sr[i]);
            plb[i] = light[b[i]], plg[i] = light[g[i]], plr[i] = light[r[i]];
            eb[i] = plb[i] - lsb[i], eg[i] = plg[i] - lsg[i], er[i] = plr[i] - lsr[i];
            sy[i] = LumaOf(lsr[i], lsg[i], lsb[i]);
            ply[i] = LumaOf(plr[i], plg[i], plb[i]);
            ey[i] = ply[i] - sy[i];
            e2[i] = eb[i] * eb[i] + eg[i] * eg[i] + er[i] * er[i] + kLumaWeight * ey[i] * ey[i];
            pl2[i] = plb[i] * plb[i] + plg[i] * plg[i] + plr[i] * plr[i] + kLumaWeight * ply[i] * ply[i];
            // On the picture's levels: the pixel's distance from the screen, and its square.
            levelSy[i] = LumaOf(sr[i], sg[i], sb[i]), levelY[i] = LumaOf(fr[i], fg[i], fb[i]);
            const float qb = fb[i] - sb[i], qg = fg[i] - sg[i], qr = fr[i] - sr[i], qy = levelY[i] - levelSy[i];
            level2[i] = qb * qb + qg * qg + qr * qr + kLumaWeight * qy * qy;
            levelP2[i] = fb[i] * fb[i] + fg[i] * fg[i] + fr[i] * fr[i] + kLumaWeight * levelY[i] * levelY[i];
        }
        // What each candidate's line needs, measured against the screen at the
        // group's middle pixel (the screen changes little over a group).
        const int m = width / 2;
        constexpr float kNone = 3.0e38f;
        alignas(32) float projected[kMaxSubjects][kN], residual2[kMaxSubjects][kN], keyAlpha[kMaxSubjects][kN];
        float distance2[kMaxSubjects], floor[kMaxSubjects];
        // Each candidate in the camera's light (its ray's squared length's
        // inverse) and its line to the screen on the picture's levels (the
        // line's squared length and its inverse), for the shade test.
        // (Eight entries each, so that the pixels pick theirs side by side.)
        static_assert(kMaxSubjects <= 8, "a candidate's values in a vector of eight");
        alignas(32) float rayB[8] = {}, rayG[8] = {}, rayR[8] = {}, rayY[8] = {}, invRay2[8] = {}, invLevelRay2[8] = {},
                          levelLine2[8] = {}, invLevelLine2[8] = {}, screenFromRay2[8] = {};
        bool patch[kN] = {};
        // The light's slopes at the middle pixel's screen (LightSlope), side by side.
        alignas(32) float around[8];
        LightOf(light, Floats8::Lanes(sb[m] + 0.5f, sg[m] + 0.5f, sr[m] + 0.5f, sb[m] - 0.5f, sg[m] - 0.5f, sr[m] - 0.5f,
                                      0, 0)).Store(around);
        const float slopeB = around[0] - around[3], slopeG = around[1] - around[4], slopeR = around[2] - around[5];
        // The screen's squared length on the picture's levels.
        const float cc = sb[m] * sb[m] + sg[m] * sg[m] + sr[m] * sr[m] + kLumaWeight * levelSy[m] * levelSy[m];
        for (int c = 0; c < f->count; ++c) {
            const SubjectCell& s = f->cell[c];
            // The colour and its strands' mix (strands only) in the light.
            const SubjectInLight& ray = f->light[pass][c];
            const float vb = ray.b, vg = ray.g, vr = ray.r;
            const float vy = ray.y;
            const float db = vb - lsb[m], dg = vg - lsg[m], dr = vr - lsr[m], dy = vy - sy[m];
            const float den = std::max(db * db + dg * dg + dr * dr + kLumaWeight * dy * dy, 1.0f);
            const float invDen = 1.0f / den;
            distance2[c] = den;
            // The screen's noise projected on the line (the fit is the pixel's
            // colour dotted with g = F - C plus the weighted luma term): it shrinks
            // as the subject stands farther. A level's noise reaches the light
            // scaled by the curve's slope at the screen's level.
            const float wy = kLumaWeight * dy * (1.0f / 256);
            const float gb = (db + 29 * wy) * slopeB, gg = (dg + 150 * wy) * slopeG, gr = (dr + 77 * wy) * slopeR;
            const float shared = gb + gg + gr, own = gb * gb + gg * gg + gr * gr;
            floor[c] = std::max(kMinFloor,
                                std::min(kMaxFloor, std::sqrt(k.sharedNoise2 * shared * shared + k.ownNoise2 * own) * invDen));
            // F's own key level, and the key between it and the screen's. (A
            // subject before a screen darker than itself may stand at the
            // screen's level or above: its key says nothing, its fit does.)
            // (Strands key where the mix their block shows keys.)
            const float level = s.strand ? KeySignal<kBlue>(s.mixB, s.mixG, s.mixR) : KeySignal<kBlue>(s.b, s.g, s.r);
            const float span = transparent[m] - (level * inv[m] + k.margin);
            const float keyed = span >= 0.0156f ? 1.0f : 0.0f, invSpan = 1.0f / std::max(span, 0.0156f);
            // A colour as near the screen as this is none to key against, nor a mix.
            if (den < kMinDistance * kMinDistance || s.mixed) {
                for (int i = 0; i < width; ++i) {
                    projected[c][i] = 0;
                    residual2[c][i] = kNone;
                    keyAlpha[c][i] = 0;
                }
            } else {
                // Light strands: a faint pixel is a faint share of the strands'
                // own colour, a dense one the mix their block shows (how far the
                // line reaches past the mix: toMix). Between the two the share
                // passes smoothly from one to the other.
                float toMix = 0;
                if (s.strand) {
                    const float mb = ray.mixB, mg = ray.mixG, mr = ray.mixR;
                    const float ub = mb - lsb[m], ug = mg - lsg[m], ur = mr - lsr[m], uy = LumaOf(mr, mg, mb) - sy[m];
                    toMix = den / std::max(ub * db + ug * dg + ur * dr + kLumaWeight * uy * dy, 1.0f);
                }
                for (int i = 0; i < width; ++i) {
                    const float lb = vb - lsb[i], lg = vg - lsg[i], lr = vr - lsr[i], ly = vy - sy[i];
                    const float dot = eb[i] * lb + eg[i] * lg + er[i] * lr + kLumaWeight * ey[i] * ly;
                    const float fit = dot * invDen;
                    const float clamped = std::min(std::max(fit, 0.0f), 1.25f);
                    const float ofMix = std::min(clamped * toMix, 1.0f);
                    projected[c][i] = std::min(clamped + (ofMix - clamped) * ofMix, 1.0f);
                    residual2[c][i] = e2[i] - 2 * clamped * dot + clamped * clamped * den;
                    keyAlpha[c][i] = keyed * std::min(std::max((transparent[i] - n[i]) * invSpan, 0.0f), 1.0f);
                }
            }
            rayB[c] = vb, rayG[c] = vg, rayR[c] = vr, rayY[c] = vy;
            invRay2[c] = ray.invRay2;
            invLevelRay2[c] = f->invLevelRay2[c];
            const float hb = s.b - sb[m], hg = s.g - sg[m], hr = s.r - sr[m], hy = s.luma - levelSy[m];
            levelLine2[c] = std::max(hb * hb + hg * hg + hr * hr + kLumaWeight * hy * hy, 1.0f);
            invLevelLine2[c] = 1.0f / levelLine2[c];
            // How far the screen lies from the colour's ray, on the picture's levels.
            const float cs = sb[m] * s.b + sg[m] * s.g + sr[m] * s.r + kLumaWeight * levelSy[m] * s.luma;
            screenFromRay2[c] = cc - cs * cs * invLevelRay2[c];
            if (s.patch)
                for (int i = 0; i < width; ++i) {
                    const float pb = fb[i] - s.b, pg = fg[i] - s.g, pr = fr[i] - s.r,
                                py = LumaOf(fr[i], fg[i], fb[i]) - s.luma;
                    patch[i] = patch[i] || pb * pb + pg * pg + pr * pr + kLumaWeight * py * py <= k.explained2;
                }
        }
        // Per pixel: the nearest line, the most opaque key, and the line chosen:
        // of the lines about as near as the nearest, the one the pixel is the
        // colour of (its own material: a mix of the screen with something else
        // would rarely be that colour), else the farthest subject's. (Candidate
        // by candidate over the group's pixels, in selects, so that it vectorises.)
        alignas(32) float nearest[kN], keyed[kN], bestScore[kN], bestKey[kN], bestFit[kN], bestFloor[kN], bestLine[kN];
        alignas(32) int32_t keyedExcess[kN], bestExcess[kN], best[kN];
        constexpr float kOwnMaterial = 1.0e7f;  // above any squared distance of a subject
        if constexpr (kCount == kN) {
            // The same side by side; the integers ride in the lanes' bits.
            using F = Floats8;
            auto bitsOf = [](int32_t v) {
                float x;
                std::memcpy(&x, &v, sizeof x);
                return F::All(x);
            };
            const F zero = F::All(0.0f);
            F nearestLanes = F::All(kMaxResidual2), keyedLanes = F::Load(alpha), keyedExcessLanes = zero;
            for (int c = 0; c < f->count; ++c) {
                const F key = F::Load(keyAlpha[c]);
                nearestLanes = Min(nearestLanes, F::Load(residual2[c]));
                const F more = key > keyedLanes;
                keyedLanes = IfElse(more, key, keyedLanes);
                keyedExcessLanes = IfElse(more, bitsOf(f->cell[c].excess), keyedExcessLanes);
            }
            F score = F::All(-1.0f), bestKeyLanes = zero, bestFitLanes = zero, bestFloorLanes = zero, bestLineLanes = zero,
              bestLanes = zero, bestExcessLanes = zero;
            const F tie = nearestLanes + F::All(kTieResidual2);
            for (int c = 0; c < f->count; ++c) {
                const F residual = F::Load(residual2[c]), fit = F::Load(projected[c]);
                const F near = (residual < F::All(kMaxResidual2)) & (residual <= tie);
                const F cellScore =
                    IfElse(near, F::All(distance2[c]) + IfElse(fit >= F::All(kRefineTrust), F::All(kOwnMaterial), zero),
                           F::All(-1.0f));
                const F better = cellScore > score;
                score = IfElse(better, cellScore, score);
                bestKeyLanes = IfElse(better, F::Load(keyAlpha[c]), bestKeyLanes);
                bestFitLanes = IfElse(better, fit, bestFitLanes);
                bestFloorLanes = IfElse(better, F::All(floor[c]), bestFloorLanes);
                bestExcessLanes = IfElse(better, bitsOf(f->cell[c].excess), bestExcessLanes);
                bestLineLanes = IfElse(better, residual, bestLineLanes);
                bestLanes = IfElse(better, bitsOf(c), bestLanes);
            }
            score.Store(bestScore), bestLineLanes.Store(bestLine);
            bestLanes.Store(reinterpret_cast<float*>(best)), bestExcessLanes.Store(reinterpret_cast<float*>(bestExcess));
            // A fit near opaque does not lower the key: shading and texture of the subject.
            const F key = bestKeyLanes, fitted = bestFitLanes, one = F::All(1.0f);
            const F fittedAlpha =
                IfElse(key >= one, one,
                       IfElse((key > zero) | (fitted > bestFloorLanes),
                              IfElse(fitted < F::All(kRefineTrust), fitted, Max(fitted, key)), zero));
            const F lined = score >= zero;
            IfElse(lined, fittedAlpha, keyedLanes).Store(alpha);
            IfElse(lined, bestExcessLanes, keyedExcessLanes).Store(reinterpret_cast<float*>(excess));
        }
        for (int i = 0; i < (kCount == kN ? 0 : width); ++i) {
            nearest[i] = kMaxResidual2;
            keyed[i] = alpha[i];
            keyedExcess[i] = 0;
            bestScore[i] = -1;
            bestKey[i] = bestFit[i] = bestFloor[i] = 0;
            bestLine[i] = 0;
            best[i] = 0;
            bestExcess[i] = 0;
        }
        for (int c = 0; c < (kCount == kN ? 0 : f->count); ++c) {
            const int32_t cellExcess = f->cell[c].excess;
            for (int i = 0; i < width; ++i) {
                nearest[i] = std::min(nearest[i], residual2[c][i]);
                const bool more = keyAlpha[c][i] > keyed[i];
                keyed[i] = more ? keyAlpha[c][i] : keyed[i];
                keyedExcess[i] = more ? cellExcess : keyedExcess[i];
            }
        }
        for (int c = 0; c < (kCount == kN ? 0 : f->count); ++c) {
            const int32_t cellExcess = f->cell[c].excess;
            const float cellFloor = floor[c], cellDistance = distance2[c];
            for (int i = 0; i < width; ++i) {
                const bool near = residual2[c][i] < kMaxResidual2 && residual2[c][i] <= nearest[i] + kTieResidual2;
                const float score = near ? cellDistance + (projected[c][i] >= kRefineTrust ? kOwnMaterial : 0.0f) : -1.0f;
                const bool better = score > bestScore[i];
                bestScore[i] = better ? score : bestScore[i];
                bestKey[i] = better ? keyAlpha[c][i] : bestKey[i];
                bestFit[i] = better ? projected[c][i] : bestFit[i];
                bestFloor[i] = better ? cellFloor : bestFloor[i];
                bestExcess[i] = better ? cellExcess : bestExcess[i];
                bestLine[i] = better ? residual2[c][i] : bestLine[i];
                best[i] = better ? c : best[i];
            }
        }
        for (int i = 0; i < (kCount == kN ? 0 : width); ++i) {
            const float key = bestKey[i], fitted = bestFit[i];
            // A fit near opaque does not lower the key: shading and texture of the subject.
            const float fittedAlpha = key >= 1.0f                        ? 1.0f
                                      : key > 0 || fitted > bestFloor[i] ? (fitted < kRefineTrust ? fitted : std::max(fitted, key))
                                                                         : 0.0f;
            const bool lined = bestScore[i] >= 0;
            alpha[i] = lined ? fittedAlpha : keyed[i];
            excess[i] = lined ? bestExcess[i] : keyedExcess[i];
        }
        // A pixel between two of the subject's own colours, nearer that seam
        // than any line to the screen by more than the noise, is a mix of the
        // two (a pattern's seam after the lens and the colour subsampling):
        // subject, however near the screen's hue the mix passes. One of the
        // two may be a dark cloth of the screen's hue (a navy band on a blue
        // screen), which is no candidate, since its colour passes for a
        // shadow: then the seam runs from a candidate to the cloth's own
        // colour, where the plate found such a cloth nearby (elsewhere a
        // darker shade of the screen mixed with the candidate looks the same;
        // and a seam to the cloth's colour alone leaves the candidate's mixes
        // with the screen, or with a shadow of it, to their lines).
        const float* darkCloth = plate + 6 * stride;
        bool nearCloth = false;
        if constexpr (kCount == kN)
            nearCloth = (Floats8::Load(darkCloth) >= Floats8::All(kNearDarkCloth)).Bits() != 0;
        else
            for (int i = 0; i < width; ++i) nearCloth = nearCloth || darkCloth[i] >= kNearDarkCloth;
        // One colour and no dark cloth near: no seam to find.
        if (f->count >= 2 || nearCloth) {
            // Judged on the picture's levels: the pixel's distances from the
            // screen and from the lines to it there.
            float levelNearest[kN], levelDistance2[kMaxSubjects];
            for (int i = 0; i < width; ++i) levelNearest[i] = kMaxResidual2;
            for (int c = 0; c < f->count; ++c) {
                const SubjectCell s = f->cell[c];
                const float db = s.b - sb[m], dg = s.g - sg[m], dr = s.r - sr[m], dy = s.luma - levelSy[m];
                const float den = std::max(db * db + dg * dg + dr * dr + kLumaWeight * dy * dy, 1.0f);
                levelDistance2[c] = den;
                if (residual2[c][0] >= kNone) continue;  // no line to this colour
                for (int i = 0; i < width; ++i) {
                    const float lb = s.b - sb[i], lg = s.g - sg[i], lr = s.r - sr[i], ly = s.luma - levelSy[i];
                    const float qb = fb[i] - sb[i], qg = fg[i] - sg[i], qr = fr[i] - sr[i], qy = levelY[i] - levelSy[i];
                    const float dot = qb * lb + qg * lg + qr * lr + kLumaWeight * qy * ly;
                    const float t = std::min(std::max(dot / den, 0.0f), 1.25f);
                    levelNearest[i] = std::min(levelNearest[i], level2[i] - 2 * t * dot + t * t * den);
                }
            }
            float seam[kN];
            int32_t seamExcess[kN];
            bool seamDark[kN];
            for (int i = 0; i < width; ++i) seam[i] = kNone, seamExcess[i] = 0, seamDark[i] = false;
            // The seam to the dark cloth's own colour (the plate's, near it),
            // from each candidate off the screen's ray: a shade of the screen
            // there would run its seam along the ray, through the shadows.
            const float* clothB = plate + 7 * stride;
            const float* clothG = plate + 8 * stride;
            const float* clothR = plate + 9 * stride;
            const float ss = cc;
            for (int c = 0; c < f->count && nearCloth; ++c) {
                if (levelDistance2[c] < kMinDistance * kMinDistance) continue;
                const SubjectCell u = f->cell[c];
                const float uu = u.b * u.b + u.g * u.g + u.r * u.r + kLumaWeight * u.luma * u.luma;
                const float us = u.b * sb[m] + u.g * sg[m] + u.r * sr[m] + kLumaWeight * u.luma * levelSy[m];
                if (uu * ss - us * us <= 0.01f * uu * ss) continue;
                for (int i = 0; i < width; ++i) {
                    const float cy = LumaOf(clothR[i], clothG[i], clothB[i]);
                    const float db = clothB[i] - u.b, dg = clothG[i] - u.g, dr = clothR[i] - u.r, dy = cy - u.luma;
                    const float dd = db * db + dg * dg + dr * dr + kLumaWeight * dy * dy;
                    const float qb = fb[i] - u.b, qg = fg[i] - u.g, qr = fr[i] - u.r, qy = levelY[i] - u.luma;
                    const float qd = qb * db + qg * dg + qr * dr + kLumaWeight * qy * dy;
                    const float t = std::min(std::max(qd / std::max(dd, 1.0f), 0.0f), 1.0f);
                    const float r2 = qb * qb + qg * qg + qr * qr + kLumaWeight * qy * qy - 2 * t * qd + t * t * dd;
                    // Neither end near the other, nor the cloth near the screen.
                    const float cb = clothB[i] - sb[i], cg = clothG[i] - sg[i], cr = clothR[i] - sr[i], ccy = cy - levelSy[i];
                    const float cs = cb * cb + cg * cg + cr * cr + kLumaWeight * ccy * ccy;
                    const bool apart = darkCloth[i] >= kNearDarkCloth && dd >= kMinDistance * kMinDistance &&
                                       cs >= kMinDistance * kMinDistance;
                    // The cloth keeps its own hue: its screen channel above the
                    // mean of its other two (as a pair of candidates keeps the larger).
                    const float clothExcess = kBlue ? clothB[i] - 0.5f * (clothG[i] + clothR[i])
                                                    : clothG[i] - 0.5f * (clothB[i] + clothR[i]);
                    const int32_t pairExcess = std::max(u.excess, static_cast<int32_t>(std::max(clothExcess, 0.0f)));
                    const bool nearer = apart && r2 < seam[i];
                    seam[i] = nearer ? r2 : seam[i];
                    seamExcess[i] = nearer ? pairExcess : seamExcess[i];
                    seamDark[i] = nearer || seamDark[i];
                }
            }
            for (int c1 = 0; c1 < f->count; ++c1)
                for (int c2 = c1 + 1; c2 < f->count; ++c2) {
                    const SubjectCell u = f->cell[c1], v = f->cell[c2];
                    const float db = v.b - u.b, dg = v.g - u.g, dr = v.r - u.r, dy = v.luma - u.luma;
                    const float dd = db * db + dg * dg + dr * dr + kLumaWeight * dy * dy;
                    // A colour between the screen and the other is their mix (strands
                    // over the screen), not a second material.
                    if (dd < 1.0f || levelDistance2[c1] < kMinDistance * kMinDistance ||
                        levelDistance2[c2] < kMinDistance * kMinDistance ||
                        MixOfScreenWith(u, v, sb[m], sg[m], sr[m], levelSy[m]) ||
                        MixOfScreenWith(v, u, sb[m], sg[m], sr[m], levelSy[m]))
                        continue;
                    const float invDd = 1.0f / dd;
                    const int32_t pairExcess = std::max(u.excess, v.excess);
                    for (int i = 0; i < width; ++i) {
                        const float qb = fb[i] - u.b, qg = fg[i] - u.g, qr = fr[i] - u.r, qy = levelY[i] - u.luma;
                        const float qd = qb * db + qg * dg + qr * dr + kLumaWeight * qy * dy;
                        const float t = std::min(std::max(qd * invDd, 0.0f), 1.0f);
                        const float r2 = qb * qb + qg * qg + qr * qr + kLumaWeight * qy * qy - 2 * t * qd + t * t * dd;
                        const bool nearer = r2 < seam[i];
                        seam[i] = nearer ? r2 : seam[i];
                        seamExcess[i] = nearer ? pairExcess : seamExcess[i];
                        seamDark[i] = !nearer && seamDark[i];
                    }
                }
            for (int i = 0; i < width; ++i) {
                // The screen itself is the line's end at alpha 0. (Beside a dark
                // cloth of the screen's hue, the cloth itself is the seam's end.)
                const bool between = (seamDark[i] || !OfScreenHue(fb[i], fg[i], fr[i], ref, k.screen)) &&
                                     seam[i] + k.explained2 <= std::min(levelNearest[i], level2[i]);
                excess[i] = between && alpha[i] < 1.0f ? seamExcess[i] : excess[i];
                alpha[i] = between ? 1.0f : alpha[i];
            }
        }
        // A pixel fitted short of opaque, nearer its subject colour's ray from
        // black than that colour's line to the screen, by more than the noise,
        // is the subject's own shading and light: opaque. The ray holds the
        // colour's shades in the camera's light and on the picture's levels
        // alike, while a mix lies on the line in the one or the other (or
        // between them, as the camera's curve goes): the ray must be nearer in
        // both. (Per pixel, for its chosen line alone; after the seams, whose
        // pixels keep their seam's spill.) Beside the screen's hue, among an
        // outline's mixes, a mix with a shade of the screen (a shadow, a tint)
        // passes for a shade of a colour whose ray runs near the screen, and
        // so does a pixel of the screen's own hue: there the test holds only
        // for a colour whose ray stands well apart from the screen, and for a
        // pixel off the screen's hue (a rounded part's shaded rim, a finger).
        ClassifyParams anyShadow = k.screen;
        anyShadow.darkest = 0;
        if constexpr (kCount == kN) {
            // The same side by side, each pixel's candidate's values picked
            // from the candidates'.
            using F = Floats8;
            alignas(32) float cellB[8] = {}, cellG[8] = {}, cellR[8] = {}, cellY[8] = {};
            for (int c = 0; c < f->count; ++c)
                cellB[c] = f->cell[c].b, cellG[c] = f->cell[c].g, cellR[c] = f->cell[c].r, cellY[c] = f->cell[c].luma;
            auto pick = [&](const float* table) { return F::Pick(table, best); };
            const F a = F::Load(alpha);
            const F vfb = F::Load(fb), vfg = F::Load(fg), vfr = F::Load(fr);
            const F skip = (F::Load(bestScore) < F::All(0.0f)) | (a >= F::All(1.0f)) |
                           ((F::Load(plate + 5 * stride) < F::All(kClearOfTheScreen)) &
                            ((pick(screenFromRay2) < F::All(kShadeApart * kShadeApart)) |
                             OfScreenHue(vfb, vfg, vfr, ref, anyShadow)));
            if (skip.Bits() != kAllLanes) {
                const F weight = F::All(kLumaWeight), zero = F::All(0.0f);
                const F vply = F::Load(ply);
                const F along = Max(F::Load(plb) * pick(rayB) + F::Load(plg) * pick(rayG) + F::Load(plr) * pick(rayR) +
                                        weight * vply * pick(rayY),
                                    zero);
                const F lightGain = F::Load(bestLine) - (F::Load(pl2) - along * along * pick(invRay2));
                const F vsb = F::Load(sb), vsg = F::Load(sg), vsr = F::Load(sr);
                const F vlevelSy = F::Load(levelSy), vlevelY = F::Load(levelY);
                const F qb = vfb - vsb, qg = vfg - vsg, qr = vfr - vsr, qy = vlevelY - vlevelSy;
                const F cb = pick(cellB), cg = pick(cellG), cr = pick(cellR), cy = pick(cellY);
                const F ub = cb - vsb, ug = cg - vsg, ur = cr - vsr, uy = cy - vlevelSy;
                const F levelDot = qb * ub + qg * ug + qr * ur + weight * qy * uy;
                const F t = Min(Max(levelDot * pick(invLevelLine2), zero), F::All(1.25f));
                const F levelLine = F::Load(level2) - F::All(2.0f) * t * levelDot + t * t * pick(levelLine2);
                const F levelAlong = Max(vfb * cb + vfg * cg + vfr * cr + weight * vlevelY * cy, zero);
                const F levelGain = levelLine - (F::Load(levelP2) - levelAlong * levelAlong * pick(invLevelRay2));
                const F shade = AndNot(Min(lightGain, levelGain) >= F::All(k.explained2), skip);
                const int bits = shade.Bits();
                if (bits != 0) {
                    IfElse(shade, F::All(1.0f), a).Store(alpha);
                    for (int i = 0; i < kN; ++i)
                        if ((bits >> i) & 1) excess[i] = bestExcess[i];
                }
            }
        }
        for (int i = 0; i < (kCount == kN ? 0 : width); ++i) {
            if (bestScore[i] < 0 || alpha[i] >= 1.0f) continue;
            if (plate[5 * stride + i] < kClearOfTheScreen &&
                (screenFromRay2[best[i]] < kShadeApart * kShadeApart || OfScreenHue(fb[i], fg[i], fr[i], ref, anyShadow)))
                continue;
            const int c = best[i];
            const SubjectCell s = f->cell[c];
            const float along = std::max(plb[i] * rayB[c] + plg[i] * rayG[c] + plr[i] * rayR[c] + kLumaWeight * ply[i] * rayY[c], 0.0f);
            const float lightGain = bestLine[i] - (pl2[i] - along * along * invRay2[c]);
            const float qb = fb[i] - sb[i], qg = fg[i] - sg[i], qr = fr[i] - sr[i], qy = levelY[i] - levelSy[i];
            const float ub = s.b - sb[i], ug = s.g - sg[i], ur = s.r - sr[i], uy = s.luma - levelSy[i];
            const float levelDot = qb * ub + qg * ug + qr * ur + kLumaWeight * qy * uy;
            const float t = std::min(std::max(levelDot * invLevelLine2[c], 0.0f), 1.25f);
            const float levelLine = level2[i] - 2 * t * levelDot + t * t * levelLine2[c];
            const float levelAlong = std::max(fb[i] * s.b + fg[i] * s.g + fr[i] * s.r + kLumaWeight * levelY[i] * s.luma, 0.0f);
            const float levelGain = levelLine - (levelP2[i] - levelAlong * levelAlong * invLevelRay2[c]);
            if (std::min(lightGain, levelGain) >= k.explained2) {
                alpha[i] = 1.0f;
                excess[i] = bestExcess[i];
            }
        }
        // Well inside the subject, away from any strands over the screen, a
        // pixel off the screen's hue (in any shadow, however deep: a gap
        // between arm and body shows the screen darkly) is subject: the line
        // fit there meets only the subject's own shading, texture and noise.
        // So does it inside a solid part clear of its outline's mixes, for a
        // pixel it keys mostly opaque: a grey or cream cloth's spill-lit
        // shades lie on its line to the screen as mixes do, but a mix lies
        // only where the screen shows beside it.
        // Amid a part mostly firm by its key signal (a cap of hair, a face),
        // a fainter fit is its own groove or shade as well: a dense fringe's
        // mixes lie amid mixes.
        if constexpr (kCount == kN) {
            using F = Floats8;
            const F away = F::Load(plate + 5 * stride), a = F::Load(alpha);
            const F spilled = (a >= F::All(kSpilledSubject)) & (F::Load(n) <= F::All(kSpillSignal));
            const F inside = (away >= F::All(1.0f)) |
                             ((away >= F::All(kInsideASolidPart)) & ((a >= F::All(kMostlySubject)) | spilled)) |
                             ((away >= F::All(kAmidAFirmPart)) & (a >= F::All(kShadeOfAFirmPart)));
            if (inside.Bits() != 0) {
                const F vfb = F::Load(fb), vfg = F::Load(fg), vfr = F::Load(fr);
                const F cb = F::Load(plate + 7 * stride), cg = F::Load(plate + 8 * stride), cr = F::Load(plate + 9 * stride);
                const F kb = vfb - cb, kg = vfg - cg, kr = vfr - cr, ky = F::Load(levelY) - LumaOf(cr, cg, cb);
                const F ofCloth = (F::Load(plate + 6 * stride) >= F::All(kNearDarkCloth)) &
                                  (kb * kb + kg * kg + kr * kr + F::All(kLumaWeight) * ky * ky < F::Load(level2));
                const F subject = (inside & ofCloth) | AndNot(inside, OfScreenHue(vfb, vfg, vfr, ref, anyShadow));
                IfElse(subject, F::All(1.0f), a).Store(alpha);
            }
        }
        for (int i = 0; i < (kCount == kN ? 0 : width); ++i) {
            const float away = plate[5 * stride + i];
            const bool spilled = alpha[i] >= kSpilledSubject && n[i] <= kSpillSignal;
            const bool inside = away >= 1.0f || (away >= kInsideASolidPart && (alpha[i] >= kMostlySubject || spilled)) ||
                                (away >= kAmidAFirmPart && alpha[i] >= kShadeOfAFirmPart);
            // A pixel of the screen's hue there (the plate's screen in a deep
            // shadow runs on inside) is the dark cloth of that hue where the
            // plate found one near and the pixel lies nearer the cloth's
            // colour than the screen's.
            const float cb = plate[7 * stride + i], cg = plate[8 * stride + i], cr = plate[9 * stride + i];
            const float kb = fb[i] - cb, kg = fg[i] - cg, kr = fr[i] - cr, ky = levelY[i] - LumaOf(cr, cg, cb);
            const bool ofCloth = plate[6 * stride + i] >= kNearDarkCloth &&
                                 kb * kb + kg * kg + kr * kr + kLumaWeight * ky * ky < level2[i];
            if (inside && (ofCloth || !OfScreenHue(fb[i], fg[i], fr[i], ref, anyShadow))) alpha[i] = 1.0f;
        }
        // Inside the subject, where no screen is seen, a pixel of a patch's
        // colour (an evenly coloured part near the screen's colour but off its
        // hue) is subject, whatever the screen behind it may be.
        for (int i = 0; i < width; ++i) {
            if (!patch[i] || plate[4 * stride + i] <= alpha[i] || ref.invNorm2 <= 0) continue;
            if (!OfScreenHue(fb[i], fg[i], fr[i], ref, k.screen)) alpha[i] = plate[4 * stride + i];
        }
    };
    if (f && f->count > 0) {
        // Beside the screen's hue near strands over it, the edge's mixes are
        // strands mixed with the screen in the camera's own light, where the
        // picture shows that light (KeyParams::strandLight); elsewhere the fit
        // meets a solid part's outline, shading and spill as well, and keeps
        // the plain light.
        // (A group wholly on one side is fitted once.)
        int besideStrands = 0;
        if constexpr (kCount == kN)
            besideStrands = __builtin_popcount(
                static_cast<unsigned>((Floats8::Load(plate + 5 * stride) < Floats8::All(kClearOfTheScreen)).Bits()));
        else
            for (int i = 0; i < width; ++i) besideStrands += plate[5 * stride + i] < kClearOfTheScreen ? 1 : 0;
        if (besideStrands == 0 || k.strandLight == k.light) {
            fitToSubjects(0, alpha, excess);
        } else if (besideStrands == width) {
            fitToSubjects(1, alpha, excess);
        } else {
            alignas(32) float strandAlpha[kN];
            alignas(32) int32_t strandExcess[kN];
            for (int i = 0; i < width; ++i) strandAlpha[i] = alpha[i], strandExcess[i] = excess[i];
            fitToSubjects(0, alpha, excess);
            fitToSubjects(1, strandAlpha, strandExcess);
            for (int i = 0; i < width; ++i) {
                const bool strands = plate[5 * stride + i] < kClearOfTheScreen;
                alpha[i] = strands ? strandAlpha[i] : alpha[i];
                excess[i] = strands ? strandExcess[i] : excess[i];
            }
        }
    }
    // The lens's spread from strands beside a faint pixel is not the pixel's own.
    const float* lens = plate + kLensPlane * stride;
    if constexpr (kCount == kN) {
        using F = Floats8;
        const F a = F::Load(alpha);
        const F faint = Min(Max((F::All(kLensFaint) - a) * F::All(1.0f / (kLensFaint - kLensFaintest)), F::All(0.0f)),
                            F::All(1.0f));
        (a * (F::All(1.0f) - F::Load(lens) * faint)).Store(alpha);
    } else {
        for (int i = 0; i < width; ++i) {
            const float faint = Clamp01((kLensFaint - alpha[i]) * (1.0f / (kLensFaint - kLensFaintest)));
            alpha[i] = alpha[i] * (1.0f - lens[i] * faint);
        }
    }
    const float* own = plate + kOwnHuePlane * stride;
    for (int i = 0; i < width; ++i) {
        const int a = static_cast<int>(alpha[i] * 255.0f + 0.5f);
        const uint32_t p = src[i];
        dst[i] = KeyedPixel<kBlue, kRemoveColour>(static_cast<int>(p & 0xFF), static_cast<int>((p >> 8) & 0xFF),
                                                  static_cast<int>((p >> 16) & 0xFF), a, static_cast<int>(sb[i] + 0.5f),
                                                  static_cast<int>(sg[i] + 0.5f), static_cast<int>(sr[i] + 0.5f),
                                                  k.spillMix, excess[i], static_cast<int>(own[i]));
    }
}

// The last test of a group that may be clear: short of the fit's floor along
// every line to a subject colour, against the screen at the group's middle
// pixel m. within(gb, gg, gr, limit): whether every pixel's plate difference q
// has gb qb + gg qg + gr qr <= limit.
template <typename Within>
inline GroupTier TierOfFloors(const float* sb, const float* sg, const float* sr, int m, bool strands, bool insideAny,
                              const SubjectCandidates* f, const KeyParams& k, Within within) {
    for (int pass = 0; pass < 2; ++pass) {
        const float* light = pass == 0 ? k.light : k.strandLight;
        if (pass == 1 && (!strands || k.strandLight == k.light)) break;
        // The screen's light and the light's slopes there (LightOf, LightSlope), side by side.
        alignas(32) float screen[8];
        const float b = sb[m], g = sg[m], r = sr[m];
        LightOf(light, Floats8::Lanes(b, g, r, b + 0.5f, g + 0.5f, r + 0.5f, b - 0.5f, g - 0.5f)).Store(screen);
        const float lsb = screen[0], lsg = screen[1], lsr = screen[2];
        const float sy = LumaOf(lsr, lsg, lsb);
        const float slopeB = screen[3] - screen[6], slopeG = screen[4] - screen[7],
                    slopeR = screen[5] - LightOf(light, r - 0.5f);
        for (int c = 0; c < f->count; ++c) {
            const SubjectCell& s = f->cell[c];
            // A patch's colour keys its own pixels inside the subject, whatever the screen.
            if (s.patch && insideAny) return kTierFull;
            if (s.mixed) continue;
            const SubjectInLight& ray = f->light[pass][c];
            const float vb = ray.b, vg = ray.g, vr = ray.r;
            const float vy = ray.y;
            const float db = vb - lsb, dg = vg - lsg, dr = vr - lsr, dy = vy - sy;
            const float den = std::max(db * db + dg * dg + dr * dr + kLumaWeight * dy * dy, 1.0f);
            if (den < kMinDistance * kMinDistance) continue;
            const float wy = kLumaWeight * dy * (1.0f / 256);
            const float gb = (db + 29 * wy) * slopeB, gg = (dg + 150 * wy) * slopeG, gr = (dr + 77 * wy) * slopeR;
            const float shared = gb + gg + gr, own = gb * gb + gg * gg + gr * gr;
            const float floor = std::max(kMinFloor, std::min(kMaxFloor, std::sqrt(k.sharedNoise2 * shared * shared +
                                                                                    k.ownNoise2 * own) / den));
            const float limit = kTierFloorShare * floor * den;
            if (!within(gb, gg, gr, limit)) return kTierFull;
        }
    }
    return kTierClear;
}

// The tier of a row's last group, short of kKeyGroup pixels (TierOfFullGroup
// pixel by pixel). (Out of line: once a row, and inlined it would crowd the
// loop over the full groups out of its registers.)
template <bool kBlue>
[[gnu::noinline]] GroupTier TierOfGroup(const uint32_t* src, int width, const float* plate, int stride, const uint8_t* reread,
                             const ScreenRef& ref, const SubjectCandidates* f, const KeyParams& k) {
    constexpr int kN = kKeyGroup;
    const float* sb = plate;
    const float* sg = plate + stride;
    const float* sr = plate + 2 * stride;
    const float* inv = plate + 3 * stride;
    const float* inside = plate + 4 * stride;
    const float* away = plate + 5 * stride;
    const float* cloth = plate + 6 * stride;
    alignas(32) float fb[kN], fg[kN], fr[kN], qb[kN], qg[kN], qr[kN];
    int32_t clear = 1, whole = 1, strands = 0, insideAny = 0;
    for (int i = 0; i < width; ++i) {
        const uint32_t p = src[i];
        fb[i] = static_cast<float>(p & 0xFF), fg[i] = static_cast<float>((p >> 8) & 0xFF),
        fr[i] = static_cast<float>((p >> 16) & 0xFF);
        const float n = KeySignal<kBlue>(fb[i], fg[i], fr[i]) * inv[i];
        const float transparent = std::min(k.transparent, 1.0f - k.keyNoise * inv[i]);
        clear &= (inv[i] > 0 ? 1 : 0) & (n >= transparent + kTierClipMargin ? 1 : 0);
        whole &= (transparent - n - kTierClipMargin) * k.slope >= 1.0f ? 1 : 0;
        qb[i] = fb[i] - sb[i], qg[i] = fg[i] - sg[i], qr[i] = fr[i] - sr[i];
    }
    if (whole && reread)
        for (int i = 0; i < width; ++i) whole &= reread[i] == 0 ? 1 : 0;
    const bool fitted = f && f->count > 0;
    if (!fitted) return clear ? kTierClear : whole ? kTierWhole : kTierFull;
    if (!clear) return kTierFull;
    const float o = k.screen.offset;
    for (int i = 0; i < width; ++i) {
        const float qy = LumaOf(qr[i], qg[i], qb[i]);
        const float level2 = qb[i] * qb[i] + qg[i] * qg[i] + qr[i] * qr[i] + kLumaWeight * qy * qy;
        const float ob = fb[i] + o, og = fg[i] + o, orr = fr[i] + o;
        const float dot = ob * (ref.b + o) + og * (ref.g + o) + orr * (ref.r + o);
        const float along = dot * ref.invShadowNorm2;
        const float off2 = (ob * ob + og * og + orr * orr) - dot * along;
        const int32_t hued = (ref.invNorm2 > 0 ? 1 : 0) & (along >= k.screen.darkest ? 1 : 0) &
                             (along <= k.screen.brightest ? 1 : 0) & (off2 <= k.screen.maxResidual2 ? 1 : 0) &
                             (away[i] < kClearOfTheScreen ? 1 : 0) & (cloth[i] < kNearDarkCloth ? 1 : 0);
        clear &= (away[i] < 1.0f ? 1 : 0) & (hued | (level2 < kTierNoiseShare * k.explained2 ? 1 : 0));
        strands |= away[i] < kClearOfTheScreen ? 1 : 0;
        insideAny |= inside[i] > 0 ? 1 : 0;
    }
    if (!clear) return kTierFull;
    return TierOfFloors(sb, sg, sr, width / 2, strands != 0, insideAny != 0, f, k,
                        [&](float gb, float gg, float gr, float limit) {
                            int32_t within = 1;
                            for (int i = 0; i < width; ++i) within &= gb * qb[i] + gg * qg[i] + gr * qr[i] <= limit ? 1 : 0;
                            return within != 0;
                        });
}

// How a group of kKeyGroup pixels is keyed (GroupTier), its pixels side by
// side; each test stops at the first that rules out the short ways.
template <bool kBlue>
inline GroupTier TierOfFullGroup(const uint32_t* src, const float* plate, int stride, const uint8_t* reread,
                                 const ScreenRef& ref, const SubjectCandidates* f, const KeyParams& k) {
    using F = Floats8;
    const float* sb = plate;
    const float* sg = plate + stride;
    const float* sr = plate + 2 * stride;
    const F inv = F::Load(plate + 3 * stride);
    const F fb = F::Channel<0>(src), fg = F::Channel<8>(src), fr = F::Channel<16>(src);
    // The clip: past its transparent point (clear) or its opaque one (whole)
    // by the margin, the transparent point lowered where the screen is dark.
    const F n = (kBlue ? fb - Max(fg, fr) : fg - Max(fb, fr)) * inv;
    const F transparent = Min(F::All(k.transparent), F::All(1.0f) - F::All(k.keyNoise) * inv);
    bool clear = ((inv > F::All(0.0f)) & (n >= transparent + F::All(kTierClipMargin))).Bits() == kAllLanes;
    bool whole = ((transparent - n - F::All(kTierClipMargin)) * F::All(k.slope) >= F::All(1.0f)).Bits() == kAllLanes;
    if (whole && reread) whole = Load64(reread) == 0;
    const bool fitted = f && f->count > 0;
    if (!fitted) return clear ? kTierClear : whole ? kTierWhole : kTierFull;
    if (!clear) return kTierFull;
    // Within the noise of the screen behind (no seam nor shade reaches such
    // a pixel), or of the screen's hue beside strands, away from a dark cloth
    // (no seam, and the shade test passes over it); off any subject's inside.
    const F qb = fb - F::Load(sb), qg = fg - F::Load(sg), qr = fr - F::Load(sr);
    const F away = F::Load(plate + 5 * stride);
    const F nearStrands = away < F::All(kClearOfTheScreen);
    const F qy = LumaOf(qr, qg, qb);
    const F level2 = qb * qb + qg * qg + qr * qr + F::All(kLumaWeight) * qy * qy;
    const float o = k.screen.offset;
    const F ob = fb + F::All(o), og = fg + F::All(o), orr = fr + F::All(o);
    const F dot = ob * F::All(ref.b + o) + og * F::All(ref.g + o) + orr * F::All(ref.r + o);
    const F along = dot * F::All(ref.invShadowNorm2);
    const F off2 = (ob * ob + og * og + orr * orr) - dot * along;
    const F hued = (along >= F::All(k.screen.darkest)) & (along <= F::All(k.screen.brightest)) &
                   (off2 <= F::All(k.screen.maxResidual2)) & nearStrands &
                   (F::Load(plate + 6 * stride) < F::All(kNearDarkCloth));
    const F quiet = level2 < F::All(kTierNoiseShare * k.explained2);
    const F passes = (away < F::All(1.0f)) & (ref.invNorm2 > 0 ? hued | quiet : quiet);
    if (passes.Bits() != kAllLanes) return kTierFull;
    const bool strands = nearStrands.Bits() != 0;
    const bool insideAny = (F::Load(plate + 4 * stride) > F::All(0.0f)).Bits() != 0;
    return TierOfFloors(sb, sg, sr, kKeyGroup / 2, strands, insideAny, f, k,
                        [&](float gb, float gg, float gr, float limit) {
                            return (F::All(gb) * qb + F::All(gg) * qg + F::All(gr) * qr <= F::All(limit)).Bits() == kAllLanes;
                        });
}

template <bool kBlue>
void GroupTiers(const uint32_t* src, int n, const float* plate, const uint8_t* reread, const ScreenRef* refs,
                const SubjectCandidates* const* subject, const KeyParams& k, uint8_t* __restrict tiers) {
    const KeyParams params = k;
    const int groups = (n + kKeyGroup - 1) / kKeyGroup;
    for (int g = 0; g < groups; ++g) {
        const int begin = g * kKeyGroup;
        tiers[g] = begin + kKeyGroup <= n
                       ? TierOfFullGroup<kBlue>(src + begin, plate + begin, n, reread ? reread + begin : nullptr, refs[g],
                                                subject[g], params)
                       : TierOfGroup<kBlue>(src + begin, n - begin, plate + begin, n, reread ? reread + begin : nullptr,
                                            refs[g], subject[g], params);
    }
}

// KeyedPixel(b, g, r, 255, 0, 0, 0, spillMix, 0, own) of eight pixels side by
// side, for 0 <= spillMix <= 1024 and own shares within 16 bits: the limit then
// lies between the other two channels' smaller one and their mean, or within
// 16 bits of the mean by the share, and mean 64 share / 65536 is the share's
// (mean share) >> 10.
template <bool kBlue, bool kRemoveColour>
inline void OpaqueGroup(const uint32_t* src, uint32_t* __restrict dst, int32_t spillMix, const float* own) {
    const __m128i p0 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(src));
    const __m128i p1 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(src + 4));
    const __m128i alpha = _mm_set1_epi32(static_cast<int>(0xFF000000u));
    if (!kRemoveColour) {
        _mm_storeu_si128(reinterpret_cast<__m128i*>(dst), _mm_or_si128(p0, alpha));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(dst + 4), _mm_or_si128(p1, alpha));
        return;
    }
    const __m128i low = _mm_set1_epi32(0xFF);
    auto channel = [&](int shift) {
        const __m128i s = _mm_cvtsi32_si128(shift);
        return _mm_packs_epi32(_mm_and_si128(_mm_srl_epi32(p0, s), low), _mm_and_si128(_mm_srl_epi32(p1, s), low));
    };
    __m128i b = channel(0), g = channel(8);
    const __m128i r = channel(16);
    const __m128i o2 = kBlue ? g : b;
    const __m128i mean = _mm_srli_epi16(_mm_add_epi16(_mm_add_epi16(r, o2), _mm_set1_epi16(1)), 1);
    // ((mean - lo) spillMix) >> 10 as the high half of (mean - lo) 64 spillMix.
    const __m128i cut = _mm_mulhi_epu16(_mm_slli_epi16(_mm_sub_epi16(mean, _mm_min_epi16(r, o2)), 6),
                                        _mm_set1_epi16(static_cast<int16_t>(spillMix)));
    const __m128i share = _mm_packs_epi32(_mm_cvttps_epi32(_mm_loadu_ps(own)), _mm_cvttps_epi32(_mm_loadu_ps(own + 4)));
    const __m128i mean64 = _mm_slli_epi16(mean, 6);
    const __m128i reach =
        _mm_add_epi16(mean, _mm_mulhi_epi16(mean64, _mm_add_epi16(share, _mm_set1_epi16(static_cast<int16_t>(kSpillReachShare)))));
    const __m128i known = _mm_andnot_si128(_mm_cmpgt_epi16(kBlue ? b : g, reach),
                                           _mm_cmpgt_epi16(share, _mm_set1_epi16(static_cast<int16_t>(kKnownShare))));
    const __m128i ofShare = _mm_add_epi16(mean, _mm_mulhi_epi16(mean64, share));
    const __m128i limit = _mm_or_si128(_mm_and_si128(known, ofShare), _mm_andnot_si128(known, _mm_sub_epi16(mean, cut)));
    if (kBlue)
        b = _mm_min_epi16(b, limit);
    else
        g = _mm_min_epi16(g, limit);
    const __m128i bg = _mm_unpacklo_epi8(_mm_packus_epi16(b, b), _mm_packus_epi16(g, g));
    const __m128i ra = _mm_unpacklo_epi8(_mm_packus_epi16(r, r), _mm_set1_epi8(static_cast<char>(0xFF)));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(dst), _mm_unpacklo_epi16(bg, ra));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(dst + 4), _mm_unpackhi_epi16(bg, ra));
}

template <bool kBlue, bool kRemoveColour>
void KeyRow(const uint32_t* src, const uint32_t* read, uint32_t* __restrict dst, int n, const float* plate,
            const ScreenRef* refs, const SubjectCandidates* const* subject, const KeyParams& k, const uint8_t* tiers) {
    const KeyParams params = k;
    const bool opaqueSideBySide = params.spillMix >= 0 && params.spillMix <= 1024;
    const float* own = plate + kOwnHuePlane * static_cast<size_t>(n);
    const int groups = (n + kKeyGroup - 1) / kKeyGroup;
    for (int g = 0; g < groups; ++g) {
        const int begin = g * kKeyGroup;
        const bool full = begin + kKeyGroup <= n;
        const int tier = tiers ? static_cast<int>(tiers[g]) : static_cast<int>(kTierFull);
        if (tier == kTierClear) {
            if (full)
                std::memset(dst + begin, 0, sizeof(uint32_t) * kKeyGroup);
            else
                for (int i = begin; i < n; ++i) dst[i] = 0;
            continue;
        }
        if (tier == kTierWhole) {
            // Opaque: nothing of the screen to take out, only the spill limited.
            if (full && opaqueSideBySide) {
                OpaqueGroup<kBlue, kRemoveColour>(src + begin, dst + begin, params.spillMix, own + begin);
                continue;
            }
            for (int i = begin; i < std::min(n, begin + kKeyGroup); ++i) {
                const uint32_t p = src[i];
                dst[i] = KeyedPixel<kBlue, kRemoveColour>(static_cast<int>(p & 0xFF), static_cast<int>((p >> 8) & 0xFF),
                                                          static_cast<int>((p >> 16) & 0xFF), 255, 0, 0, 0, params.spillMix, 0,
                                                          static_cast<int>(own[i]));
            }
            continue;
        }
        if (full)
            KeyGroup<kBlue, kRemoveColour, kKeyGroup>(src + begin, read + begin, dst + begin, kKeyGroup, plate + begin, n,
                                                      refs[g], subject[g], params);
        else
            KeyGroup<kBlue, kRemoveColour, 0>(src + begin, read + begin, dst + begin, n - begin, plate + begin, n, refs[g],
                                              subject[g], params);
    }
}

// One plane of the plate along a row of n pixels from its w block columns:
// pixel kBlock k + kBlock / 2 + j lies (j + 0.5) / kBlock of the way from
// centre k to centre k + 1; up to the first centre and from the last one on,
// the row keeps the block's value. kLess: one less that (a share's complement).
template <bool kLess>
void PlateAlongRow(const float* column, int w, int n, float* __restrict row) {
    constexpr int kBlock = kKeyGroup;
    alignas(32) static constexpr float kWay[kBlock] = {0.5f / kBlock, 1.5f / kBlock, 2.5f / kBlock, 3.5f / kBlock,
                                                       4.5f / kBlock, 5.5f / kBlock, 6.5f / kBlock, 7.5f / kBlock};
    auto put = [&](int i, float v) { row[i] = kLess ? 1.0f - v : v; };
    const int head = std::min(n, kBlock / 2);
    for (int i = 0; i < head; ++i) put(i, column[0]);
    const Floats8 way = Floats8::Load(kWay), one = Floats8::All(1.0f);
    // The spans between centres that lie whole within the row: one bound,
    // and each span's ends broadcast from the column (the difference lane
    // by lane is the scalar one).
    const int spans = std::min(w - 1, n >= kBlock / 2 + kBlock ? (n - kBlock / 2) / kBlock : 0);
    int k = 0;
    for (float* out = row + kBlock / 2; k < spans; ++k, out += kBlock) {
        const Floats8 from = Floats8::All(column[k]);
        const Floats8 v = from + (Floats8::All(column[k + 1]) - from) * way;
        (kLess ? one - v : v).Store(out);
    }
    for (; k + 1 < w; ++k) {
        const int begin = k * kBlock + kBlock / 2;
        const float from = column[k], span = column[k + 1] - column[k];
        for (int i = begin; i < std::min(n, begin + kBlock); ++i) put(i, from + span * kWay[i - begin]);
    }
    for (int i = std::max(head, (w - 1) * kBlock + kBlock / 2); i < n; ++i) put(i, column[w - 1]);
}

// (The zeros stored as vectors, not as a call to memset: glibc's runs a row's
// kilobytes as one string instruction.)
template <bool kBlue>
[[gnu::optimize("no-tree-loop-distribute-patterns")]] void PlateRow(const float* columns, int w, int n, float minLevel,
                                                                    float* __restrict out) {
    // The columns hold b, g, r, the shares of screen seen and of strands (the
    // row's inside and away from strands are their complements), and the rest
    // as the row's planes.
    for (const int plane : {0, 1, 2})
        PlateAlongRow<false>(columns + plane * w, w, n, out + plane * n);
    // Most rows lie far from any dark cloth of the screen's hue: its four
    // planes are +0 along the whole row then, as interpolated.
    const float* cloth = columns + 5 * w;
    int clothBits = 0;
    for (int i = 0; i < 4 * w; ++i) {
        int32_t bits;
        std::memcpy(&bits, cloth + i, sizeof bits);
        clothBits |= bits;
    }
    if (clothBits == 0) {
        float* zeros = out + 6 * n;
        const int count = 4 * n;
        int i = 0;
        const Floats8 zero = Floats8::All(0.0f);
        for (; i + 32 <= count; i += 32)
            zero.Store(zeros + i), zero.Store(zeros + i + 8), zero.Store(zeros + i + 16), zero.Store(zeros + i + 24);
        for (; i + 8 <= count; i += 8) zero.Store(zeros + i);
        for (; i < count; ++i) zeros[i] = 0.0f;
    } else
        for (const int plane : {6, 7, 8, 9}) PlateAlongRow<false>(columns + (plane - 1) * w, w, n, out + plane * n);
    for (const int plane : {4, 5}) PlateAlongRow<true>(columns + (plane - 1) * w, w, n, out + plane * n);
    const float* b = out;
    const float* g = out + n;
    const float* r = out + 2 * n;
    float* inverse = out + 3 * n;
    int i = 0;
    for (; i + 8 <= n; i += 8) {
        const Floats8 vb = Floats8::Load(b + i), vg = Floats8::Load(g + i), vr = Floats8::Load(r + i);
        const Floats8 level = kBlue ? vb - Max(vg, vr) : vg - Max(vb, vr);
        IfAtLeast(level, Floats8::All(minLevel), Floats8::All(1.0f) / level).Store(inverse + i);
    }
    for (; i < n; ++i) {
        const float level = kBlue ? b[i] - std::max(g[i], r[i]) : g[i] - std::max(b[i], r[i]);
        inverse[i] = level >= minLevel ? 1.0f / level : 0.0f;
    }
}

void SubjectsInLight(SubjectCandidates* lists, int count, const float* light, const float* strandLight) {
    for (int l = 0; l < count; ++l) {
        SubjectCandidates& list = lists[l];
        for (int c = 0; c < list.count; ++c) {
            const SubjectCell& s = list.cell[c];
            for (int pass = 0; pass < 2; ++pass) {
                SubjectInLight& v = list.light[pass][c];
                if (pass == 1 && strandLight == light) {
                    v = list.light[0][c];
                    break;
                }
                alignas(32) float ray[8];
                LightOf(pass == 0 ? light : strandLight,
                        s.strand ? Floats8::Lanes(s.b, s.g, s.r, s.mixB, s.mixG, s.mixR, 0, 0)
                                 : Floats8::Lanes(s.b, s.g, s.r, 0, 0, 0, 0, 0)).Store(ray);
                v.b = ray[0], v.g = ray[1], v.r = ray[2];
                v.y = LumaOf(v.r, v.g, v.b);
                v.invRay2 = 1.0f / std::max(v.b * v.b + v.g * v.g + v.r * v.r + kLumaWeight * v.y * v.y, 1.0f);
                v.mixB = ray[3], v.mixG = ray[4], v.mixR = ray[5];
            }
            list.invLevelRay2[c] =
                1.0f / std::max(s.b * s.b + s.g * s.g + s.r * s.r + kLumaWeight * s.luma * s.luma, 1.0f);
        }
    }
}

// Whether any of eight bytes is 0.
inline bool AnyByteZero(uint64_t x) {
    return ((x - 0x0101010101010101ull) & ~x & 0x8080808080808080ull) != 0;
}

void AwayFromScreenRow(const uint8_t* nearMarks, const uint8_t* beside, const uint8_t* firm, int n, float solidFrom,
                       int mostlyFirm, float* __restrict away) {
    using F = Floats8;
    const F solidFrom8 = F::All(solidFrom), whole8 = F::All(1.0f), none = F::All(0.0f);
    const F firmFrom = F::All(static_cast<float>(mostlyFirm));
    const F amid = F::All(kAmidAFirmPart), inside = F::All(kInsideASolidPart), clear = F::All(kClearOfTheScreen);
    int i = 0;
    for (; i + 8 <= n; i += 8) {
        const F v = F::Load(away + i);
        // Eight pixels all with the screen's hue near and right beside (most
        // of the screen's own) are whole where they already are, else 0.
        if (!AnyByteZero(Load64(nearMarks + i)) && !AnyByteZero(Load64(beside + i))) {
            IfAtLeast(v, whole8, whole8).Store(away + i);
            continue;
        }
        const F solid = v >= solidFrom8;
        const F whole = (v >= whole8) | (solid & (F::Bytes(nearMarks + i) <= none));
        F out = IfElse(solid, inside, clear);
        out = IfElse(solid & (F::Bytes(firm + i) >= firmFrom), amid, out);
        out = (F::Bytes(beside + i) <= none) & out;
        IfElse(whole, whole8, out).Store(away + i);
    }
    for (; i < n; ++i) away[i] = AwayFromScreen(away[i], nearMarks[i], beside[i], firm[i], solidFrom, mostlyFirm);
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
    {MeasureRow<false>, MeasureRow<true>},
    {ClassifyRow<false>, ClassifyRow<true>},
    {{KeyRow<false, false>, KeyRow<false, true>}, {KeyRow<true, false>, KeyRow<true, true>}},
    {GroupTiers<false>, GroupTiers<true>},
    {PlateRow<false>, PlateRow<true>},
    KeyReadingRow,
    AwayFromScreenRow,
    SubjectsInLight,
    OverRow,
    VerticalTaps,
    HorizontalTaps,
    ToI420Rows,
    HalveRows,
};

}  // namespace VM_KERNEL_NS
}  // namespace vistamat
