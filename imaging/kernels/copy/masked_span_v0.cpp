// Masked set and masked copy spans of variant 0, one template for both families
// over the element size. Blocks whose mask bytes are all zero are skipped
// without touching the destination; wholly selected blocks are stored whole.
#include <cstddef>

#include "core/simd_isa.h"
#include "kernels/copy/span_kernels.h"

namespace qelcutdisp {
namespace {

template <int S>
struct MaskedBlock {
    static constexpr int kElements = S == 6 ? 8 : S == 12 ? 4 : 16;
    static constexpr int kVectors = kElements * S / 16;
    // Whole blocks go out as streaming stores in these members, which then end
    // with a store fence.
    static constexpr bool StreamsSet() { return S == 2 || S >= 4; }
    static constexpr bool StreamsCopy() { return S >= 4; }
};

// Bit k set where mask byte k is non-zero: 0x7F added with saturation sets the
// top bit exactly then.
template <int Bytes>
inline unsigned SelectedBits(const std::uint8_t* m) {
    const __m128i x = Bytes == 16  ? _mm_loadu_si128(reinterpret_cast<const __m128i*>(m))
                      : Bytes == 8 ? _mm_loadl_epi64(reinterpret_cast<const __m128i*>(m))
                                   : LoadU32(m);
    return static_cast<unsigned>(_mm_movemask_epi8(_mm_adds_epu8(x, _mm_set1_epi8(0x7F)))) & ((1u << Bytes) - 1);
}

// The bytes of a whole block of the set, from the caller's pattern.
template <int S>
inline void SetBlockData(const std::uint8_t* p, __m128i* v) {
    auto at = [p](int k) { return _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + k)); };
    if (S == 2) {
        const __m128i half = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(p));
        v[0] = v[1] = _mm_unpacklo_epi64(half, half);
    } else if (S == 4) {
        v[0] = v[1] = v[2] = v[3] = _mm_shuffle_epi32(LoadU32(p), 0);
    } else if (S == 12) {  // 24 pattern bytes: 0-15, 16-23 and 0-7, 8-23
        v[0] = at(0);
        v[1] = _mm_unpacklo_epi64(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(p + 16)),
                                  _mm_loadl_epi64(reinterpret_cast<const __m128i*>(p)));
        v[2] = at(8);
    } else {
        for (int k = 0; k < MaskedBlock<S>::kVectors; ++k) v[k] = at(16 * k);
    }
}

template <bool Stream>
inline void PutAligned(std::uint8_t* d, __m128i v) {
    if (Stream)
        _mm_stream_si128(reinterpret_cast<__m128i*>(d), v);
    else
        _mm_store_si128(reinterpret_cast<__m128i*>(d), v);
}

// The source of a whole copied block: 2- and 3-byte elements in 8-byte halves.
template <int S>
inline __m128i SourceVector(const std::uint8_t* s) {
    if (S == 2 || S == 3)
        return _mm_unpacklo_epi64(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(s)),
                                  _mm_loadl_epi64(reinterpret_cast<const __m128i*>(s + 8)));
    return _mm_loadu_si128(reinterpret_cast<const __m128i*>(s));
}

// Copy selects the source's elements, the set the pattern's first element.
template <int S, bool Copy>
void MaskedSpan(const void* from, void* to, std::uint32_t count, const std::uint8_t* mask) {
    using Block = MaskedBlock<S>;
    constexpr bool kStream = Copy ? Block::StreamsCopy() : Block::StreamsSet();
    const std::uint8_t* f = static_cast<const std::uint8_t*>(from);
    std::uint8_t* d = static_cast<std::uint8_t*>(to);
    const std::size_t n = count;
    auto one = [&](std::size_t k) {
        if (mask[k]) std::memcpy(d + k * S, Copy ? f + k * S : f, S);
    };
    std::size_t k = 0;
    // A destination off the grid of the element size's power-of-two part never
    // reaches a 16-byte boundary: it goes element by element.
    if ((reinterpret_cast<std::uintptr_t>(d) & ((S & -S) - 1)) == 0) {
        for (; k < n && (reinterpret_cast<std::uintptr_t>(d + k * S) & 15) != 0; ++k) one(k);
        __m128i data[4] = {};
        if (!Copy) SetBlockData<S>(f, data);
        constexpr unsigned kAll = (1u << Block::kElements) - 1;
        for (; n - k >= static_cast<std::size_t>(Block::kElements); k += Block::kElements) {
            const unsigned bits = SelectedBits<Block::kElements>(mask + k);
            if (bits == 0) continue;
            std::uint8_t* b = d + k * S;
            if (bits == kAll) {
                for (int v = 0; v < Block::kVectors; ++v)
                    PutAligned<kStream>(b + 16 * v, Copy ? SourceVector<S>(f + k * S + 16 * v) : data[v]);
            } else if (S == 1) {  // the 16 bytes blended and written back whole
                const __m128i unselected =
                    _mm_cmpeq_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(mask + k)), _mm_setzero_si128());
                const __m128i fresh = Copy ? _mm_loadu_si128(reinterpret_cast<const __m128i*>(f + k)) : data[0];
                const __m128i old = _mm_load_si128(reinterpret_cast<const __m128i*>(b));
                _mm_store_si128(reinterpret_cast<__m128i*>(b),
                                _mm_or_si128(_mm_and_si128(unselected, old), _mm_andnot_si128(unselected, fresh)));
            } else {
                for (int j = 0; j < Block::kElements; ++j) one(k + j);
            }
        }
    }
    for (; k < n; ++k) one(k);
    if (kStream) _mm_sfence();
}

}  // namespace

#define QEL_DEFINE_MASKED(S)                                                                                    \
    void SetMaskedSpan##S##Byte_V0(const void* pattern, void* dst, std::uint32_t count, const std::uint8_t* mask) { \
        MaskedSpan<S, false>(pattern, dst, count, mask);                                                        \
    }                                                                                                           \
    void CopyMaskedSpan##S##Byte_V0(const void* src, void* dst, std::uint32_t count, const std::uint8_t* mask) {   \
        MaskedSpan<S, true>(src, dst, count, mask);                                                             \
    }
QEL_DEFINE_MASKED(1)
QEL_DEFINE_MASKED(2)
QEL_DEFINE_MASKED(3)
QEL_DEFINE_MASKED(4)
QEL_DEFINE_MASKED(6)
QEL_DEFINE_MASKED(12)
#undef QEL_DEFINE_MASKED

}  // namespace qelcutdisp
