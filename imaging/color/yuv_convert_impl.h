// The five colour-conversion entries of one variant: argument checks, then per
// row (or pair of rows) the block code for the leading pixels and the pair and
// single-pixel code for the rest, as each pixel's position selects. Include
// only from a variant's translation unit.
#pragma once

#include "color/yuv_blocks.h"
#include "color/yuv_encode422_wide.h"
#include "core/numeric.h"
#include "core/prim_types.h"

namespace qelcutdisp {
namespace {

// Pixel sources of the 4:2:2 encoders: 3-byte (B, G, R) or 4-byte (B, G, R, x).
template <class Isa, int Bytes>
struct PixelSource {
    static __m128i Load4(const std::uint8_t* p) {
        // The sample size is fixed per instantiation, so one branch remains in each. The 4-byte
        // case reads exactly 16 bytes with no alignment demand, and the fourth byte of each pixel
        // is dropped later, when the encoder transposes the channels.
        if (Bytes == 3) return Isa::Load3To4(p);
        return _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
    }
};

// The leading blocks of a row: 16 pixels a step over a multiple of 32.
template <class Isa, int Bytes>
void Encode422Blocks(const std::uint8_t* s, std::uint8_t* d, int pixels) {
    using Src = PixelSource<Isa, Bytes>;
    // Each step turns 16 pixels into 32 bytes, hence the output offset 2 * x. A count of 0 does
    // nothing.
    for (int x = 0; x < pixels; x += 16) {
        const std::uint8_t* p = s + x * Bytes;
        Encode422x16(Src::Load4(p), Src::Load4(p + 4 * Bytes), Src::Load4(p + 8 * Bytes), Src::Load4(p + 12 * Bytes),
                     d + 2 * x);
    }
}

// Splits a row into leading blocks, at most one 8-pixel block, pairs, and a last single pixel.
// Width 45 gives 0-31 in blocks, 32-39 in the 8-pixel block, 40-43 as pairs and 44 alone. The
// split shows in the output, because the block form truncates each product before adding and the
// pair form adds first: grey 39 gives Y 49 in a block but 50 in a pair. Moving a boundary
// therefore changes bytes.
template <class Isa, int Bytes>
void EncodeRow422(const std::uint8_t* s, std::uint8_t* d, int width, Encode422BlocksFn blocks) {
    using Src = PixelSource<Isa, Bytes>;
    // Rounded down to 32, not 16, because the 32-byte-register version of the blocks function
    // consumes 32 pixels a step and would run past a count such as 48.
    int x = width & ~31;
    // Called for narrow rows too; below 32 pixels the count is 0 and the function's loop does not
    // run.
    blocks(s, d, x);
    // The test looks at the width modulo 16, not at what is left after x. Width 24 gets one
    // 8-pixel block and then eight pairs, while width 20 (remainder 4) is coded entirely as pairs.
    if (width % 16 >= 8) {
        const std::uint8_t* p = s + x * Bytes;
        Encode422x8(Src::Load4(p), Src::Load4(p + 4 * Bytes), d + 2 * x);
        x += 8;
    }
    for (; x + 1 < width; x += 2) {
        const std::uint8_t* p = s + x * Bytes;
        const std::uint8_t* q = p + Bytes;
        // Both pixels share one U and one V, computed from their sums; the pair formulas shift by
        // 17 instead of 16 to take the average in the same step.
        const int sb = p[0] + q[0], sg = p[1] + q[1], sr = p[2] + q[2];
        std::uint8_t* o = d + 2 * x;
        o[0] = static_cast<std::uint8_t>(LumaPair(p[0], p[1], p[2]));
        o[1] = static_cast<std::uint8_t>(ChromaUPair(sb, sg, sr));
        o[2] = static_cast<std::uint8_t>(LumaPair(q[0], q[1], q[2]));
        o[3] = static_cast<std::uint8_t>(ChromaVPair(sb, sg, sr));
    }
    // No V is written for this pixel, so the row ends after exactly 2 * width bytes. The single
    // form takes one pixel's values rather than a sum, hence its own bias and shift.
    if (x < width) {  // odd width: the last pixel's Y and a U
        const std::uint8_t* p = s + x * Bytes;
        d[2 * x] = static_cast<std::uint8_t>(LumaPair(p[0], p[1], p[2]));
        d[2 * x + 1] = static_cast<std::uint8_t>(ChromaUSingle(p[0], p[1], p[2]));
    }
}

// The blocks argument replaces only the leading part of each row; the 8-pixel, pair and
// single-pixel code is the same for whichever function is passed, so a replacement must produce
// the same bytes as the default.
template <class Isa, int Bytes>
PrimStatus EncodeTo422(const std::uint8_t* src, int srcStep, std::uint8_t* dst, int dstStep, RoiSize roi,
                       Encode422BlocksFn blocks = Encode422Blocks<Isa, Bytes>) {
    if (!src || !dst) return kStsNullPtrErr;
    // At least one whole pair is needed, so a width of 1 is refused although odd widths are
    // accepted.
    if (roi.width < 2 || roi.height < 1) return kStsSizeErr;
    for (int y = 0; y < roi.height; ++y, src += srcStep, dst += dstStep)
        EncodeRow422<Isa, Bytes>(src, dst, roi.width, blocks);
    return kStsOk;
}

// Unlike the encoder, this takes 8-pixel blocks as long as eight pixels remain: width 15 decodes
// 0-7 as a block, 8-13 as pairs and 14 alone. Blocks and pairs use the same formula, so the
// boundary between them does not affect the output.
template <class Isa>
PrimStatus Decode422(const std::uint8_t* src, int srcStep, std::uint8_t* dst, int dstStep, RoiSize roi) {
    if (!src || !dst) return kStsNullPtrErr;
    if (roi.width < 2 || roi.height < 1) return kStsSizeErr;
    const int width = roi.width;
    for (int row = 0; row < roi.height; ++row, src += srcStep, dst += dstStep) {
        int x = 0;
        for (; x + 8 <= width; x += 8) {
            __m128i y, u, v;
            Split422(_mm_loadu_si128(reinterpret_cast<const __m128i*>(src + 2 * x)), y, u, v);
            // Writes exactly 24 bytes (16, then 8), so the last block does not spill past the row.
            StoreBgr8<Isa>(DecodeBlock8(y, u, v), dst + 3 * x);
        }
        for (; x + 1 < width; x += 2) {
            const std::uint8_t* p = src + 2 * x;
            DecodeBlock(p[0], p[1], p[3], dst + 3 * x);
            DecodeBlock(p[2], p[1], p[3], dst + 3 * x + 3);
        }
        if (x < width) {  // odd width: U after the Y, V of the previous pair before it
            const std::uint8_t* p = src + 2 * x;
            // The minimum width of 2 makes an odd width at least 3, so p[-1] lies inside the row.
            // This form truncates where the block form rounds: with U and V at 128, Y 20 gives 4
            // here and 5 in a block.
            DecodeSingle(p[0], p[1], p[-1], dst + 3 * x);
        }
    }
    return kStsOk;
}

// Works on row pairs, each 2x2 square giving four Y, one U and one V. Width 28 runs 0-15 as
// 8-pixel blocks, 16-19 as the 4-pixel block and 20-27 as pairs.
template <class Isa>
PrimStatus EncodeTo420(const std::uint8_t* src, int srcStep, std::uint8_t* const planes[3], const int steps[3],
                       RoiSize roi) {
    if (!src || !planes || !planes[0] || !planes[1] || !planes[2]) return kStsNullPtrErr;
    if (roi.width < 2 || roi.height < 2) return kStsSizeErr;
    const int width = roi.width;
    // A multiple of 16 although the loop steps by 8, so widths 8 to 15 get no 8-pixel block.
    const int blocks8 = width & ~15;
    std::uint8_t* yRow = planes[0];
    std::uint8_t* uRow = planes[1];
    std::uint8_t* vRow = planes[2];
    // An odd last row has no partner and is not encoded.
    for (int row = 0; row + 1 < roi.height; row += 2) {
        const std::uint8_t* s0 = src + static_cast<std::ptrdiff_t>(row) * srcStep;
        const std::uint8_t* s1 = s0 + srcStep;
        std::uint8_t* y0 = yRow;
        std::uint8_t* y1 = yRow + steps[0];
        int x = 0;
        for (; x < blocks8; x += 8)
            Encode420<8>(Isa::Load3To4(s0 + 3 * x), Isa::Load3To4(s0 + 3 * x + 12), Isa::Load3To4(s1 + 3 * x),
                         Isa::Load3To4(s1 + 3 * x + 12), y0 + x, y1 + x, uRow + x / 2, vRow + x / 2);
        // Tests bit 2 of the width, not the number of pixels left: width 24 leaves eight pixels,
        // but the bit is clear and all eight go to the pair code.
        if (width & 4) {
            const __m128i z = _mm_setzero_si128();
            Encode420<4>(Isa::Load3To4(s0 + 3 * x), z, Isa::Load3To4(s1 + 3 * x), z, y0 + x, y1 + x, uRow + x / 2,
                         vRow + x / 2);
            x += 4;
        }
        for (; x + 1 < width; x += 2) {
            const std::uint8_t* a = s0 + 3 * x;
            const std::uint8_t* b = s1 + 3 * x;
            y0[x] = static_cast<std::uint8_t>(LumaPair(a[0], a[1], a[2]));
            y0[x + 1] = static_cast<std::uint8_t>(LumaPair(a[3], a[4], a[5]));
            y1[x] = static_cast<std::uint8_t>(LumaPair(b[0], b[1], b[2]));
            y1[x + 1] = static_cast<std::uint8_t>(LumaPair(b[3], b[4], b[5]));
            // Sums of the 2x2 square, at most 1020 each; the quad formulas divide by four through
            // their shift of 18.
            const int sb = a[0] + a[3] + b[0] + b[3], sg = a[1] + a[4] + b[1] + b[4], sr = a[2] + a[5] + b[2] + b[5];
            uRow[x / 2] = static_cast<std::uint8_t>(ChromaUQuad(sb, sg, sr));
            vRow[x / 2] = static_cast<std::uint8_t>(ChromaVQuad(sb, sg, sr));
        }
        yRow += 2 * static_cast<std::ptrdiff_t>(steps[0]);
        uRow += steps[1];
        vRow += steps[2];
    }
    // The OR has its low bit set if either dimension is odd. The status then reports that the last
    // column or row was left unwritten; the rest has been converted.
    return ((width | roi.height) & 1) ? kStsOddLeftOut : kStsOk;
}

// Coefficients of the aligned decoder, kept as doubles and truncated when it starts.
constexpr double kAlignedY = 4769.812768, kAlignedUB = 8263.082272, kAlignedVR = 6537.826592,
                 kAlignedUG = 1605.157152, kAlignedVG = 3330.416928;

// Decodes eight pixels of each row of a row pair (Aligned: the kernel of variants
// 1 to 3 for 16-byte aligned planes, steps and destination).
template <class Isa, bool Aligned>
inline void DecodePair420x8(const std::uint8_t* y0, const std::uint8_t* y1, const std::uint8_t* u4,
                            const std::uint8_t* v4, std::uint8_t* d0, std::uint8_t* d1,
                            const AlignedDecodeCoefficients& c) {
    const __m128i u8 = LoadU32(u4), v8 = LoadU32(v4);
    // Interleaving the four chroma bytes with themselves gives u0 u0 u1 u1 and so on, one value
    // per pixel, and both rows reuse it.
    const __m128i u = Isa::WidenLoU8(_mm_unpacklo_epi8(u8, u8)), v = Isa::WidenLoU8(_mm_unpacklo_epi8(v8, v8));
    const __m128i ya = Isa::WidenLoU8(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(y0)));
    const __m128i yb = Isa::WidenLoU8(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(y1)));
    // The choice affects results, not just speed, as the aligned form has no rounding bias: with U
    // and V at 128, Y 20 gives 4 here and 5 in the other branch.
    if (Aligned) {
        StoreBgr8<Isa>(DecodeBlock8NoBias(ya, u, v, c), d0);
        StoreBgr8<Isa>(DecodeBlock8NoBias(yb, u, v, c), d1);
    } else {
        StoreBgr8<Isa>(DecodeBlock8(ya, u, v), d0);
        StoreBgr8<Isa>(DecodeBlock8(yb, u, v), d1);
    }
}

template <class Isa, bool Aligned>
void Decode420Rows(const std::uint8_t* const planes[3], const int steps[3], std::uint8_t* dst, int dstStep,
                   RoiSize roi) {
    // Stays zero in the unaligned case, whose formula does not read it.
    AlignedDecodeCoefficients c = {};
    if (Aligned)
        c = {TruncToInt(kAlignedY), TruncToInt(kAlignedUB), TruncToInt(kAlignedVR), TruncToInt(kAlignedUG),
             TruncToInt(kAlignedVG)};
    const int n = roi.width / 2;
    // Whole groups of four chroma samples, that is eight columns. Width 22 has n = 11, so 16
    // columns go to blocks and 16-21 to the remainder loop.
    const int blockColumns = 2 * (n & ~3);
    const std::uint8_t* yRow = planes[0];
    const std::uint8_t* uRow = planes[1];
    const std::uint8_t* vRow = planes[2];
    for (int row = 0; row + 1 < roi.height; row += 2) {
        const std::uint8_t* y0 = yRow;
        const std::uint8_t* y1 = yRow + steps[0];
        std::uint8_t* d0 = dst;
        std::uint8_t* d1 = dst + dstStep;
        int x = 0;
        for (; x < blockColumns; x += 8)
            DecodePair420x8<Isa, Aligned>(y0 + x, y1 + x, uRow + x / 2, vRow + x / 2, d0 + 3 * x, d1 + 3 * x, c);
        // Stops at 2 * n, so an odd last column of the destination keeps its old contents. The
        // remainder form rounds in 32 bits, whichever kernel handled the blocks.
        for (; x < 2 * n; ++x) {
            const int u = uRow[x / 2], v = vRow[x / 2];
            DecodeRemainder(y0[x], u, v, d0 + 3 * x);
            DecodeRemainder(y1[x], u, v, d1 + 3 * x);
        }
        yRow += 2 * static_cast<std::ptrdiff_t>(steps[0]);
        uRow += steps[1];
        vRow += steps[2];
        dst += 2 * static_cast<std::ptrdiff_t>(dstStep);
    }
}

template <class Isa, bool HasAlignedKernel>
PrimStatus DecodeFrom420(const std::uint8_t* const planes[3], const int steps[3], std::uint8_t* dst, int dstStep,
                         RoiSize roi) {
    if (!planes || !dst) return kStsNullPtrErr;
    // A width or height of 1 is accepted here, unlike in the encoder: nothing is written and the
    // result is kStsOddLeftOut.
    if (roi.width < 1 || roi.height < 1) return kStsSizeErr;
    // Checked after the size, so a bad size with a null plane reports the size error.
    if (!planes[0] || !planes[1] || !planes[2]) return kStsNullPtrErr;
    bool aligned = false;
    if (HasAlignedKernel) {
        // ORing the addresses and steps lets one mask test them all: a low bit set in one survives
        // into the result. A destination step of 1080 (360 pixels of 3 bytes) leaves 8 after the
        // mask and selects the unaligned kernel. The same picture can thus decode to slightly
        // different bytes depending on where its buffers lie.
        std::uintptr_t bits = reinterpret_cast<std::uintptr_t>(dst) | static_cast<std::uintptr_t>(dstStep);
        for (int i = 0; i < 3; ++i)
            bits |= reinterpret_cast<std::uintptr_t>(planes[i]) | static_cast<std::uintptr_t>(steps[i]);
        aligned = (bits & 15) == 0;
    }
    if (aligned)
        Decode420Rows<Isa, true>(planes, steps, dst, dstStep, roi);
    else
        Decode420Rows<Isa, false>(planes, steps, dst, dstStep, roi);
    return ((roi.width | roi.height) & 1) ? kStsOddLeftOut : kStsOk;
}

}  // namespace
}  // namespace qelcutdisp

// The five named entries of one variant; HasAligned selects the aligned 4:2:0
// decoder kernel (variants 1 to 3), RgbaBlocks the leading blocks of the 4-byte
// 4:2:2 encoder.
#define QEL_DEFINE_COLOR_ENTRIES(V, Isa, HasAligned, RgbaBlocks)                                                               \
    namespace qelcutdisp {                                                                                          \
    PrimStatus ConvertRgbToYuv422_##V(const std::uint8_t* src, int srcStep, std::uint8_t* dst, int dstStep,         \
                                      RoiSize roi) {                                                                \
        return EncodeTo422<Isa, 3>(src, srcStep, dst, dstStep, roi);                                                \
    }                                                                                                               \
    PrimStatus ConvertRgbaToYuv422_##V(const std::uint8_t* src, int srcStep, std::uint8_t* dst, int dstStep,        \
                                       RoiSize roi) {                                                               \
        return EncodeTo422<Isa, 4>(src, srcStep, dst, dstStep, roi, RgbaBlocks);                                             \
    }                                                                                                               \
    PrimStatus ConvertYuv422ToRgb_##V(const std::uint8_t* src, int srcStep, std::uint8_t* dst, int dstStep,         \
                                      RoiSize roi) {                                                                \
        return Decode422<Isa>(src, srcStep, dst, dstStep, roi);                                                     \
    }                                                                                                               \
    PrimStatus ConvertRgbToYuv420_##V(const std::uint8_t* src, int srcStep, std::uint8_t* const planes[3],          \
                                      const int steps[3], RoiSize roi) {                                            \
        return EncodeTo420<Isa>(src, srcStep, planes, steps, roi);                                                  \
    }                                                                                                               \
    PrimStatus ConvertYuv420ToRgb_##V(const std::uint8_t* const planes[3], const int steps[3], std::uint8_t* dst,   \
                                      int dstStep, RoiSize roi) {                                                   \
        return DecodeFrom420<Isa, HasAligned>(planes, steps, dst, dstStep, roi);                                    \
    }                                                                                                               \
    }
