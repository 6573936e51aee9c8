// The composition formulas written plainly for the alpha tests: x*y/255
// truncated by division, saturated sums, the six modes (0 over .. 5 plus).
#pragma once

#include <algorithm>

namespace imaging_test {

inline int Mul255(int x, int y) { return x * y / 255; }
inline int Sat255(int v) { return std::min(v, 255); }

// The premultiplied formula of a mode on x1 and x2 with alphas a1 and a2.
inline int ComposePremultiplied(int mode, int x1, int x2, int a1, int a2) {
    switch (mode) {
        case 0: return Sat255(x1 + Mul255(x2, 255 - a1));
        case 1: return Mul255(x1, a2);
        case 2: return Mul255(x1, 255 - a2);
        case 3: return Sat255(Mul255(x1, a2) + Mul255(x2, 255 - a1));
        case 4: return Sat255(Mul255(x1, 255 - a2) + Mul255(x2, 255 - a1));
        default: return Sat255(x1 + x2);
    }
}

// One element with its alphas; the non-premultiplied form weights each source
// by its alpha first.
inline int ComposeWeighted(int mode, bool premultiplied, int s1, int a1, int s2, int a2) {
    return premultiplied ? ComposePremultiplied(mode, s1, s2, a1, a2)
                         : ComposePremultiplied(mode, Mul255(s1, a1), Mul255(s2, a2), a1, a2);
}

}  // namespace imaging_test
