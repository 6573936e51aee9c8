// What the threshold kernel families share: the element types and layouts, the
// per-channel patterns of their arguments, the lane operations and the row walk.
// A family supplies an operation that maps 16 bytes of elements at a phase of
// the channel pattern to their results; the walk applies it in pieces of 16, 8,
// 4, 2 or 1 bytes, so that nothing outside a row is read or written.
// Include only from a variant's translation unit.
#pragma once

#include <cstddef>
#include <cstring>
#include <type_traits>

#include "core/simd_isa.h"

namespace qelcutdisp {
namespace {

// 1Ch one channel; 3Ch three interleaved channels, element i of a row in channel
// i mod 3; Ac4 four channels of which 0 to 2 are processed and the destination's
// channel 3 is kept; 4Ch four channels, all processed.
enum class Layout { k1Ch, k3Ch, kAc4, k4Ch };

template <class T, Layout L>
struct RowShape {
    static constexpr int kElementsPerPixel = L == Layout::k1Ch ? 1 : L == Layout::k3Ch ? 3 : 4;
    // The head and the smallest tail piece take single elements, or whole pixels
    // of four channels.
    static constexpr int kUnitBytes = (L == Layout::kAc4 || L == Layout::k4Ch) ? 4 * sizeof(T) : sizeof(T);
    static constexpr int kLanes = 16 / sizeof(T);
};

// The head of single units runs until the pointer it watches (the destination or
// the source) reaches HeadAlign, counted on the unit's own grid; the main loop
// takes MainBytes a step, prefetching the source PrefetchAhead bytes ahead when
// that is not 0.
template <bool HeadOnDst, int HeadAlign, int MainBytes, int PrefetchAhead = 0>
struct WalkPlan {
    static constexpr bool kHeadOnDst = HeadOnDst;
    static constexpr int kHeadAlign = HeadAlign;
    static constexpr int kMainBytes = MainBytes;
    static constexpr int kPrefetchAhead = PrefetchAhead;
};

// The per-channel numbers of one argument as 16-byte patterns, one for each
// phase of the 3-channel pattern (a single one for the other layouts). Numbers
// are copied bit for bit: a NaN threshold or value keeps its payload.
template <class T, Layout L>
struct ChannelPattern {
    __m128i at[3];
    explicit ChannelPattern(const T* perChannel) {
        constexpr int lanes = RowShape<T, L>::kLanes;
        for (int p = 0; p < 3; ++p) {
            unsigned char bytes[16];
            for (int j = 0; j < lanes; ++j) {
                int c = 0;
                if (L == Layout::k3Ch) c = (p + j) % 3;
                if (L == Layout::kAc4 || L == Layout::k4Ch) c = j % 4;
                if (L == Layout::kAc4 && c == 3)
                    std::memset(bytes + j * sizeof(T), 0, sizeof(T));
                else
                    std::memcpy(bytes + j * sizeof(T), perChannel + c, sizeof(T));
            }
            at[p] = _mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes));
        }
    }
};

// The mask of a comparison, as the cheaper instruction sequence gives it: for the
// test itself, or for its negation (Inverted).
template <bool Inverted>
struct TestMask {
    __m128i m;
    __m128i Where(__m128i v) const { return Inverted ? _mm_andnot_si128(m, v) : _mm_and_si128(m, v); }
    __m128i WhereNot(__m128i v) const { return Inverted ? _mm_and_si128(m, v) : _mm_andnot_si128(m, v); }
    __m128i Choose(__m128i ifHolds, __m128i otherwise) const { return _mm_or_si128(Where(ifHolds), WhereNot(otherwise)); }
};

// Lane operations of each element type, all ordered: Min(x, t) is x where x < t
// and t otherwise, Max(x, t) is x where x > t and t otherwise, Gt(x, t) tests
// t < x and Ge(x, t) tests t <= x (neither holds for a NaN).
template <class T>
struct Lanes;

template <>
struct Lanes<std::uint8_t> {
    static __m128i LoadUnaligned(const std::uint8_t* p) { return _mm_lddqu_si128(reinterpret_cast<const __m128i*>(p)); }
    static __m128i Min(__m128i x, __m128i t) { return _mm_min_epu8(x, t); }
    static __m128i Max(__m128i x, __m128i t) { return _mm_max_epu8(x, t); }
    // x - t saturated is 0 exactly where x <= t, and t - x where x >= t.
    static TestMask<true> Gt(__m128i x, __m128i t) { return {_mm_cmpeq_epi8(_mm_subs_epu8(x, t), _mm_setzero_si128())}; }
    static TestMask<false> Ge(__m128i x, __m128i t) { return {_mm_cmpeq_epi8(_mm_subs_epu8(t, x), _mm_setzero_si128())}; }
};

template <>
struct Lanes<std::int16_t> {
    static __m128i LoadUnaligned(const std::uint8_t* p) { return _mm_loadu_si128(reinterpret_cast<const __m128i*>(p)); }
    static __m128i Min(__m128i x, __m128i t) { return _mm_min_epi16(x, t); }
    static __m128i Max(__m128i x, __m128i t) { return _mm_max_epi16(x, t); }
    static TestMask<false> Gt(__m128i x, __m128i t) { return {_mm_cmpgt_epi16(x, t)}; }
    static TestMask<true> Ge(__m128i x, __m128i t) { return {_mm_cmpgt_epi16(t, x)}; }
};

template <>
struct Lanes<float> {
    static __m128i LoadUnaligned(const std::uint8_t* p) { return _mm_loadu_si128(reinterpret_cast<const __m128i*>(p)); }
    static __m128 F(__m128i x) { return _mm_castsi128_ps(x); }
    static __m128i I(__m128 x) { return _mm_castps_si128(x); }
    // minps and maxps give their second operand unless the first one wins the
    // ordered comparison: a NaN element or threshold gives the threshold.
    static __m128i Min(__m128i x, __m128i t) { return I(_mm_min_ps(F(x), F(t))); }
    static __m128i Max(__m128i x, __m128i t) { return I(_mm_max_ps(F(x), F(t))); }
    static TestMask<false> Gt(__m128i x, __m128i t) { return {I(_mm_cmplt_ps(F(t), F(x)))}; }
    static TestMask<false> Ge(__m128i x, __m128i t) { return {I(_mm_cmple_ps(F(t), F(x)))}; }
};

// A piece of Bytes bytes: whole vectors (aligned or not) or its low part.
template <class T, int Bytes, bool Aligned>
inline __m128i LoadPiece(const std::uint8_t* p) {
    if (Bytes == 16)
        return Aligned ? _mm_load_si128(reinterpret_cast<const __m128i*>(p)) : Lanes<T>::LoadUnaligned(p);
    if (Bytes == 8) return _mm_loadl_epi64(reinterpret_cast<const __m128i*>(p));
    if (Bytes == 4) return LoadU32(p);
    if (Bytes == 2) return LoadU16(p);
    return _mm_cvtsi32_si128(*p);
}

template <int Bytes, bool Aligned>
inline void StorePiece(std::uint8_t* p, __m128i v) {
    if (Bytes == 16) {
        if (Aligned)
            _mm_store_si128(reinterpret_cast<__m128i*>(p), v);
        else
            _mm_storeu_si128(reinterpret_cast<__m128i*>(p), v);
    } else if (Bytes == 8) {
        _mm_storel_epi64(reinterpret_cast<__m128i*>(p), v);
    } else if (Bytes == 4) {
        StoreU32(p, v);
    } else if (Bytes == 2) {
        const std::uint16_t x = static_cast<std::uint16_t>(_mm_cvtsi128_si32(v));
        std::memcpy(p, &x, 2);
    } else {
        *p = static_cast<std::uint8_t>(_mm_cvtsi128_si32(v));
    }
}

// Channels 0 to 2 of every 4-channel pixel of a vector.
template <class T>
inline __m128i FirstThreeChannels() {
    if (sizeof(T) == 1) return _mm_set1_epi32(0x00FFFFFF);
    return _mm_set_epi32(0x0000FFFF, -1, 0x0000FFFF, -1);
}

// The rows of one call: Op::Apply(x, phase) maps 16 bytes of elements whose
// first element sits at `phase` of the channel pattern.
template <class T, Layout L, class Plan, class Op>
struct ThresholdWalk {
    using Shape = RowShape<T, L>;
    const Op& op;

    template <int Bytes, bool SrcAligned, bool DstAligned>
    void Piece(const std::uint8_t* s, std::uint8_t* d, int& phase) const {
        __m128i r = op.Apply(LoadPiece<T, Bytes, SrcAligned>(s), phase);
        if (L == Layout::k3Ch) phase = (phase + Bytes / static_cast<int>(sizeof(T))) % 3;
        if (L == Layout::kAc4 && std::is_same<T, float>::value) {
            // Channels 0 to 2 of the pixel as 8 + 4 bytes; channel 3 is not touched.
            _mm_storel_epi64(reinterpret_cast<__m128i*>(d), r);
            StoreU32(d + 8, _mm_srli_si128(r, 8));
            return;
        }
        if (L == Layout::kAc4) {
            const TestMask<false> ownChannels{FirstThreeChannels<T>()};
            r = ownChannels.Choose(r, LoadPiece<T, Bytes, DstAligned>(d));
        }
        StorePiece<Bytes, DstAligned>(d, r);
    }

    template <int Bytes, bool SrcAligned, bool DstAligned>
    void TailPiece(const std::uint8_t* s, std::uint8_t* d, std::size_t n, std::size_t& i, int& phase) const {
        if (Bytes >= Shape::kUnitBytes && Bytes % sizeof(T) == 0 && n - i >= static_cast<std::size_t>(Bytes)) {
            Piece<Bytes, SrcAligned, DstAligned>(s + i, d + i, phase);
            i += Bytes;
        }
    }

    template <bool SrcAligned, bool DstAligned>
    void Body(const std::uint8_t* s, std::uint8_t* d, std::size_t n, std::size_t i, int phase) const {
        for (; n - i >= static_cast<std::size_t>(Plan::kMainBytes); i += Plan::kMainBytes) {
            if (Plan::kPrefetchAhead) _mm_prefetch(reinterpret_cast<const char*>(s + i + Plan::kPrefetchAhead), _MM_HINT_T0);
            for (int k = 0; k < Plan::kMainBytes; k += 16) Piece<16, SrcAligned, DstAligned>(s + i + k, d + i + k, phase);
        }
        TailPiece<16, SrcAligned, DstAligned>(s, d, n, i, phase);
        TailPiece<8, false, false>(s, d, n, i, phase);
        TailPiece<4, false, false>(s, d, n, i, phase);
        TailPiece<2, false, false>(s, d, n, i, phase);
        TailPiece<1, false, false>(s, d, n, i, phase);
    }

    void Row(const std::uint8_t* s, std::uint8_t* d, std::size_t n) const {
        constexpr std::uintptr_t grid = Shape::kUnitBytes & -Shape::kUnitBytes;  // the unit's power-of-two part
        constexpr std::uintptr_t headMask = (Plan::kHeadAlign - 1) & ~(grid - 1);
        const std::uint8_t* watched = Plan::kHeadOnDst ? d : s;
        std::size_t i = 0;
        int phase = 0;
        while (n - i >= static_cast<std::size_t>(Shape::kUnitBytes) &&
               (reinterpret_cast<std::uintptr_t>(watched + i) & headMask) != 0) {
            Piece<Shape::kUnitBytes, false, false>(s + i, d + i, phase);
            i += Shape::kUnitBytes;
        }
        const bool sa = (reinterpret_cast<std::uintptr_t>(s + i) & 15) == 0;
        const bool da = (reinterpret_cast<std::uintptr_t>(d + i) & 15) == 0;
        if (sa && da)
            Body<true, true>(s, d, n, i, phase);
        else if (da)
            Body<false, true>(s, d, n, i, phase);
        else if (sa)
            Body<true, false>(s, d, n, i, phase);
        else
            Body<false, false>(s, d, n, i, phase);
    }
};

// Every row of a region; rows are `width` pixels of the layout. A width or
// height below 1 touches nothing.
template <class T, Layout L, class Plan, class Op>
void ThresholdRegion(const T* src, int srcStep, T* dst, int dstStep, int width, int height, const Op& op) {
    if (width < 1 || height < 1) return;
    const std::size_t rowBytes = static_cast<std::size_t>(width) * RowShape<T, L>::kElementsPerPixel * sizeof(T);
    const ThresholdWalk<T, L, Plan, Op> walk{op};
    const std::uint8_t* s = reinterpret_cast<const std::uint8_t*>(src);
    std::uint8_t* d = reinterpret_cast<std::uint8_t*>(dst);
    for (int y = 0; y < height; ++y, s += srcStep, d += dstStep) walk.Row(s, d, rowBytes);
}

}  // namespace
}  // namespace qelcutdisp
