// The 4:2:2 block encoder written once for both register widths: sixteen
// pixels to each 16-byte lane. With 32-byte registers the upper lane holds
// another sixteen pixels and every step stays within its lane, so each lane's
// bytes are those of the 16-byte code. Include only from a variant's (or a
// register width's) translation unit.
#pragma once

#include "core/simd_lanes.h"

namespace qelcutdisp {
namespace {

template <class L>
struct Encode422Lanes {
    using V = typename L::V;

    // B, G and R of the even and of the odd pixels of 16 pixels (four registers of
    // 4-byte pixels), each value shifted left by 8 in a 16-bit lane, pixels in order.
    struct EvenOddPixels {
        V be, ge, re, bo, go, ro;
    };

    static EvenOddPixels TransposePixels(V p0, V p1, V p2, V p3) {
        const V zero = L::Zero();
        const V t0 = L::UnpackLo8(p0, p1), t1 = L::UnpackHi8(p0, p1);
        const V t2 = L::UnpackLo8(p2, p3), t3 = L::UnpackHi8(p2, p3);
        // Even pixels 0, 2, 4, 6 as B x4, G x4, R x4, x x4; odd pixels likewise.
        const V e0 = L::UnpackLo8(t0, t1), o0 = L::UnpackHi8(t0, t1);
        const V e1 = L::UnpackLo8(t2, t3), o1 = L::UnpackHi8(t2, t3);
        const V ebg = L::UnpackLo32(e0, e1), erx = L::UnpackHi32(e0, e1);
        const V obg = L::UnpackLo32(o0, o1), orx = L::UnpackHi32(o0, o1);
        return {L::UnpackLo8(zero, ebg), L::UnpackHi8(zero, ebg), L::UnpackLo8(zero, erx),
                L::UnpackLo8(zero, obg), L::UnpackHi8(zero, obg), L::UnpackLo8(zero, orx)};
    }

    // The block luma of eight pixels given as B, G, R shifted left by 8.
    static V LumaBlock8Shifted(V b8, V g8, V r8) {
        V y = L::Add16(L::MulHiU16(r8, L::Set16(8422)), L::MulHiU16(g8, L::Set16(16515)));
        y = L::Add16(L::Add16(y, L::MulHiU16(b8, L::Set16(3212))), L::Set16(2112));
        return L::template Srl16<7>(y);
    }

    // Pair sums times 32 (the operands of the chroma products) of values shifted left by 8:
    // the rounding average of two multiples of 256 is their exact half.
    static V PairSums32x(V even8, V odd8) { return L::template Srl16<2>(L::AvgU16(even8, odd8)); }

    // 4:2:2 chroma (>> 6 after the bias 8200) of pair sums given times 32.
    static void Chroma422(V sb5, V sg5, V sr5, V& u, V& v) {
        auto mul = [](V x, int c) { return L::MulHiU16(x, L::Set16(c)); };
        u = L::Sub16(L::Sub16(mul(sb5, 28770), mul(sr5, 9699)), mul(sg5, 19071));
        v = L::Sub16(L::Sub16(mul(sr5, 28770), mul(sg5, 24117)), mul(sb5, 4653));
        u = L::template Sra16<6>(L::Add16(u, L::Set16(8200)));
        v = L::template Sra16<6>(L::Add16(v, L::Set16(8200)));
    }

    // 16 pixels a lane (four registers of 4-byte pixels) to 32 bytes of 4:2:2
    // (out0: pairs 0-3, out1: pairs 4-7 of the lane).
    static void Encode16(V p0, V p1, V p2, V p3, V& out0, V& out1) {
        const EvenOddPixels px = TransposePixels(p0, p1, p2, p3);
        const V y = L::PackUS16(LumaBlock8Shifted(px.be, px.ge, px.re), LumaBlock8Shifted(px.bo, px.go, px.ro));
        V u, v;
        Chroma422(PairSums32x(px.be, px.bo), PairSums32x(px.ge, px.go), PairSums32x(px.re, px.ro), u, v);
        const V uv = L::PackUS16(u, v);
        const V yu = L::UnpackLo8(y, uv), yv = L::UnpackHi8(y, uv);  // even Y with U, odd Y with V
        out0 = L::UnpackLo16(yu, yv);
        out1 = L::UnpackHi16(yu, yv);
    }
};

}  // namespace
}  // namespace qelcutdisp
