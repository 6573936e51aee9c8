// The studio-range BT.601 formulas in the integer forms of the conversion
// kernels: the 16-bit block forms (which the vector code also computes) and the
// 32-bit forms of the pair, single-pixel and remainder code. Include only from
// a variant's translation unit.
#pragma once

#include <cstdint>

namespace qelcutdisp {
namespace {

inline std::uint8_t Clamp255(int v) { return static_cast<std::uint8_t>(v < 0 ? 0 : v > 255 ? 255 : v); }

// Encoder, block forms.
inline int LumaBlock(int b, int g, int r) { return (((8422 * r) >> 8) + ((16515 * g) >> 8) + ((3212 * b) >> 8) + 2112) >> 7; }

// Encoder, pair forms (sB, sG, sR sums of two pixels; 4:2:0 sums of four).
inline int LumaPair(int b, int g, int r) { return (6423 * b + 33030 * g + 16843 * r + 1081344) >> 16; }
inline int ChromaUPair(int sb, int sg, int sr) { return (28770 * sb - 9699 * sr - 19071 * sg + 16793600) >> 17; }
inline int ChromaVPair(int sb, int sg, int sr) { return (28770 * sr - 24117 * sg - 4653 * sb + 16793600) >> 17; }
inline int ChromaUSingle(int b, int g, int r) { return (28770 * b - 19071 * g - 9699 * r + 8396800) >> 16; }
inline int ChromaUQuad(int sb, int sg, int sr) { return (28770 * sb - 19071 * sg - 9699 * sr + 33587200) >> 18; }
inline int ChromaVQuad(int sb, int sg, int sr) { return (28770 * sr - 24117 * sg - 4653 * sb + 33587200) >> 18; }

// Decoder, block form: T(x, c) = (x * 128 * c) >> 16 on y = Y - 16, u = U - 128, v = V - 128.
inline int T16(int x, int c) { return (x * 128 * c) >> 16; }

inline void DecodeBlock(int Y, int U, int V, std::uint8_t* bgr) {
    const int y = Y - 16, u = U - 128, v = V - 128;
    const int t = T16(y, 9535);
    bgr[0] = Clamp255((t + T16(u, 16523) + 8) >> 4);
    bgr[1] = Clamp255((t + T16(u, -3211) + T16(v, -6660) + 8) >> 4);
    bgr[2] = Clamp255((t + T16(v, 13074) + 8) >> 4);
}

// Decoder, 4:2:0 remainder form.
inline void DecodeRemainder(int Y, int U, int V, std::uint8_t* bgr) {
    const int y = Y - 16, u = U - 128, v = V - 128;
    bgr[0] = Clamp255((76284 * y + 132186 * u + 32768) >> 16);
    bgr[1] = Clamp255((76284 * y - 25690 * u - 53281 * v + 32768) >> 16);
    bgr[2] = Clamp255((76284 * y + 104595 * v + 32768) >> 16);
}

// Decoder, 4:2:2 single last pixel, on the raw bytes.
inline void DecodeSingle(int Y, int U, int V, std::uint8_t* bgr) {
    bgr[0] = Clamp255((76284 * Y + 132186 * U - 18140365) >> 16);
    bgr[1] = Clamp255((76284 * Y - 25690 * U - 53281 * V + 8887730) >> 16);
    bgr[2] = Clamp255((76284 * Y + 104595 * V - 14608761) >> 16);
}

}  // namespace
}  // namespace qelcutdisp
