// Plain reference of the colour conversions: the formulas and, for each pixel,
// the formula its position selects, written from the conversion rules alone.
#pragma once

#include <cstdint>
#include <vector>

namespace yuv_reference {

inline int Clamp(int v) { return v < 0 ? 0 : v > 255 ? 255 : v; }

// Each product drops its low 8 bits before the sum, and 2112 is 16 * 128 plus the rounding half
// 64. White gives 8389 + 16450 + 3199 + 2112 = 30150, and 30150 >> 7 is 235.
inline int LumaBlock(int b, int g, int r) { return (((8422 * r) >> 8) + ((16515 * g) >> 8) + ((3212 * b) >> 8) + 2112) >> 7; }
// Keeps all 16 fraction bits until the single shift, which is why it can part from LumaBlock by 1;
// 1081344 is 16.5 * 65536.
inline int LumaPair(int b, int g, int r) { return (6423 * b + 33030 * g + 16843 * r + 1081344) >> 16; }
// Takes sums over two pixels. The weights cancel for grey, and 8200 is 128 * 64 plus 8, an eighth
// of a step, so grey gives 128.
inline int U422Block(int sb, int sg, int sr) { return (((28770 * sb) >> 11) - ((9699 * sr) >> 11) - ((19071 * sg) >> 11) + 8200) >> 6; }
inline int V422Block(int sb, int sg, int sr) { return (((28770 * sr) >> 11) - ((24117 * sg) >> 11) - ((4653 * sb) >> 11) + 8200) >> 6; }
// For sums over four pixels the bias and the divisor double, so the offset stays 128 and the
// rounding an eighth.
inline int U420Block(int sb, int sg, int sr) { return (((28770 * sb) >> 11) - ((9699 * sr) >> 11) - ((19071 * sg) >> 11) + 16400) >> 7; }
inline int V420Block(int sb, int sg, int sr) { return (((28770 * sr) >> 11) - ((24117 * sg) >> 11) - ((4653 * sb) >> 11) + 16400) >> 7; }
inline int U422Pair(int sb, int sg, int sr) { return (28770 * sb - 9699 * sr - 19071 * sg + 16793600) >> 17; }
inline int V422Pair(int sb, int sg, int sr) { return (28770 * sr - 24117 * sg - 4653 * sb + 16793600) >> 17; }
// Serves the last pixel of an odd row, which has no partner to sum with; 8396800 is 128.125 *
// 65536.
inline int USingle(int b, int g, int r) { return (28770 * b - 19071 * g - 9699 * r + 8396800) >> 16; }
inline int U420Pair(int sb, int sg, int sr) { return (28770 * sb - 19071 * sg - 9699 * sr + 33587200) >> 18; }
inline int V420Pair(int sb, int sg, int sr) { return (28770 * sr - 24117 * sg - 4653 * sb + 33587200) >> 18; }

// Floors x * c / 512, also below zero: T(-1, 9535) is -19, not -18.
inline int T(int x, int c) { return (x * 128 * c) >> 16; }

// T leaves values scaled by 16, so + 8 and >> 4 round to nearest. Y 235 with neutral chroma has t
// = 4078, and 4086 >> 4 is 255.
inline void DecodeBlock(int Y, int U, int V, std::uint8_t* out) {
    const int y = Y - 16, u = U - 128, v = V - 128, t = T(y, 9535);
    out[0] = static_cast<std::uint8_t>(Clamp((t + T(u, 16523) + 8) >> 4));
    out[1] = static_cast<std::uint8_t>(Clamp((t + T(u, -3211) + T(v, -6660) + 8) >> 4));
    out[2] = static_cast<std::uint8_t>(Clamp((t + T(v, 13074) + 8) >> 4));
}

inline void DecodeRemainder(int Y, int U, int V, std::uint8_t* out) {
    const int y = Y - 16, u = U - 128, v = V - 128;
    out[0] = static_cast<std::uint8_t>(Clamp((76284 * y + 132186 * u + 32768) >> 16));
    out[1] = static_cast<std::uint8_t>(Clamp((76284 * y - 25690 * u - 53281 * v + 32768) >> 16));
    out[2] = static_cast<std::uint8_t>(Clamp((76284 * y + 104595 * v + 32768) >> 16));
}

// The constants fold in the offsets 16 and 128 but add no half, so results round down: Y 235 with
// neutral chroma gives 254, where DecodeRemainder gives 255.
inline void DecodeSingle(int Y, int U, int V, std::uint8_t* out) {
    out[0] = static_cast<std::uint8_t>(Clamp((76284 * Y + 132186 * U - 18140365) >> 16));
    out[1] = static_cast<std::uint8_t>(Clamp((76284 * Y - 25690 * U - 53281 * V + 8887730) >> 16));
    out[2] = static_cast<std::uint8_t>(Clamp((76284 * Y + 104595 * V - 14608761) >> 16));
}

// The aligned 4:2:0 kernel of variants 1 to 3 (no bias, coefficients truncated).
inline void DecodeAligned(int Y, int U, int V, std::uint8_t* out) {
    const int y = Y - 16, u = U - 128, v = V - 128, t = T(y, 4769);
    // The scale here is 8 and nothing is added before the shift: Y 235 with neutral chroma has t =
    // 2039 and gives 254, one below DecodeBlock.
    out[0] = static_cast<std::uint8_t>(Clamp((t + T(u, 8263)) >> 3));
    out[1] = static_cast<std::uint8_t>(Clamp((t - (T(u, 1605) + T(v, 3330))) >> 3));
    out[2] = static_cast<std::uint8_t>(Clamp((t + T(v, 6537)) >> 3));
}

// One row of 3- or 4-byte pixels to 4:2:2.
inline void Encode422Row(const std::uint8_t* s, int bytes, std::uint8_t* d, int width) {
    // Width 90 gives 64 + 8 = 72, so pixels 72 to 89 take the pair formulas; width 48 gives 32.
    // The result is even, so no pair straddles the border.
    const int blockEnd = (width & ~31) + (width % 16 >= 8 ? 8 : 0);
    for (int x = 0; x + 1 < width; x += 2) {
        const std::uint8_t* p = s + x * bytes;
        const std::uint8_t* q = p + bytes;
        const int sb = p[0] + q[0], sg = p[1] + q[1], sr = p[2] + q[2];
        const bool block = x < blockEnd;
        d[2 * x] = static_cast<std::uint8_t>(block ? LumaBlock(p[0], p[1], p[2]) : LumaPair(p[0], p[1], p[2]));
        d[2 * x + 1] = static_cast<std::uint8_t>(block ? U422Block(sb, sg, sr) : U422Pair(sb, sg, sr));
        d[2 * x + 2] = static_cast<std::uint8_t>(block ? LumaBlock(q[0], q[1], q[2]) : LumaPair(q[0], q[1], q[2]));
        d[2 * x + 3] = static_cast<std::uint8_t>(block ? V422Block(sb, sg, sr) : V422Pair(sb, sg, sr));
    }
    // The last pixel of an odd row fills only two bytes, Y and U; there is no room for a V.
    if (width & 1) {
        const std::uint8_t* p = s + (width - 1) * bytes;
        d[2 * (width - 1)] = static_cast<std::uint8_t>(LumaPair(p[0], p[1], p[2]));
        d[2 * (width - 1) + 1] = static_cast<std::uint8_t>(USingle(p[0], p[1], p[2]));
    }
}

inline void Decode422Row(const std::uint8_t* s, std::uint8_t* d, int width) {
    for (int x = 0; x + 1 < width; x += 2) {
        DecodeBlock(s[2 * x], s[2 * x + 1], s[2 * x + 3], d + 3 * x);
        DecodeBlock(s[2 * x + 2], s[2 * x + 1], s[2 * x + 3], d + 3 * x + 3);
    }
    // The odd pixel borrows V from the pair before it, at byte 3 for width 3, so width must be at
    // least 2.
    if (width & 1) DecodeSingle(s[2 * (width - 1)], s[2 * (width - 1) + 1], s[2 * (width - 1) - 1], d + 3 * (width - 1));
}

// One pair of rows to 4:2:0 (Y rows y0 and y1, one U and one V row).
inline void Encode420Rows(const std::uint8_t* s0, const std::uint8_t* s1, std::uint8_t* y0, std::uint8_t* y1,
                          std::uint8_t* u, std::uint8_t* v, int width) {
    // Width 22 gives 16 + 4 = 20, leaving the last pair to the pair formulas.
    const int blockEnd = (width & ~15) + (width & 4);
    for (int x = 0; x + 1 < width; x += 2) {
        const std::uint8_t* px[4] = {s0 + 3 * x, s0 + 3 * x + 3, s1 + 3 * x, s1 + 3 * x + 3};
        std::uint8_t* out[4] = {y0 + x, y0 + x + 1, y1 + x, y1 + x + 1};
        int sb = 0, sg = 0, sr = 0;
        const bool block = x < blockEnd;
        for (int k = 0; k < 4; ++k) {
            *out[k] = static_cast<std::uint8_t>(block ? LumaBlock(px[k][0], px[k][1], px[k][2])
                                                      : LumaPair(px[k][0], px[k][1], px[k][2]));
            sb += px[k][0], sg += px[k][1], sr += px[k][2];
        }
        u[x / 2] = static_cast<std::uint8_t>(block ? U420Block(sb, sg, sr) : U420Pair(sb, sg, sr));
        v[x / 2] = static_cast<std::uint8_t>(block ? V420Block(sb, sg, sr) : V420Pair(sb, sg, sr));
    }
}

inline void Decode420Rows(const std::uint8_t* y0, const std::uint8_t* y1, const std::uint8_t* u,
                          const std::uint8_t* v, std::uint8_t* d0, std::uint8_t* d1, int width, bool aligned) {
    // Blocks hold four chroma samples: width 22 has n = 11, so columns 0 to 15 are block and 16 to
    // 21 remainder. An odd last column is not written.
    const int n = width / 2, blockEnd = 2 * (n & ~3);
    for (int x = 0; x < 2 * n; ++x) {
        // The aligned flag changes the block columns only; the remainder formula is the same for
        // both kernels.
        auto decode = x < blockEnd ? (aligned ? DecodeAligned : DecodeBlock) : DecodeRemainder;
        decode(y0[x], u[x / 2], v[x / 2], d0 + 3 * x);
        decode(y1[x], u[x / 2], v[x / 2], d1 + 3 * x);
    }
}

}  // namespace yuv_reference
