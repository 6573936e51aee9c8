// The Lanczos weight builder, one algorithm for every variant: all arithmetic
// in single precision, so the variants give bit-identical weights. Include only
// from a variant's translation unit.
#pragma once

#include <cmath>
#include <cstddef>

#include "core/numeric.h"
#include "resize/taps/lanczos_weights.h"

namespace qelcutdisp {
namespace {

// Raw weights of one position: the table interpolated linearly at |k - 2 - f|,
// held at 3 (entry 300, whose neighbour is the table's final 0).
inline void RawLanczosWeights(float f, const float* table, float* w) {
    const float d = -f - 2.0f;
    for (int k = 0; k < 6; ++k) {
        float x = std::fabs(d + static_cast<float>(k));
        x = x < 3.0f ? x : 3.0f;
        const float y = x * 100.0f;
        const int i = TruncToInt(y);
        w[k] = (y - static_cast<float>(i)) * (table[i + 1] - table[i]) + table[i];
    }
}

// The sum runs in the tap order of the position's place: first or second of a
// pair, or a last unpaired position.
inline void NormaliseLanczos(const float* w, const int (&order)[6], float* out) {
    float s = 0.0f;
    for (int k : order) s += w[k];
    for (int k = 0; k < 6; ++k) out[k] = w[k] / s;
}

inline void LanczosWeights(const float* fractions, unsigned count, float* weights, const float* table) {
    static constexpr int kFirst[6] = {1, 2, 3, 0, 5, 4};
    static constexpr int kSecond[6] = {0, 1, 3, 4, 5, 2};
    static constexpr int kAlone[6] = {0, 1, 3, 2, 4, 5};
    float w[6];
    unsigned j = 0;
    for (; j + 1 < count; j += 2) {
        RawLanczosWeights(fractions[j], table, w);
        NormaliseLanczos(w, kFirst, weights + static_cast<std::size_t>(6) * j);
        RawLanczosWeights(fractions[j + 1], table, w);
        NormaliseLanczos(w, kSecond, weights + static_cast<std::size_t>(6) * (j + 1));
    }
    if (j < count) {
        RawLanczosWeights(fractions[j], table, w);
        NormaliseLanczos(w, kAlone, weights + static_cast<std::size_t>(6) * j);
    }
}

}  // namespace
}  // namespace qelcutdisp

#define QEL_DEFINE_LANCZOS_WEIGHTS(V)                                                                          \
    namespace qelcutdisp {                                                                                     \
    void ResizeLanczosWeights_##V(const float* fractions, unsigned count, float* weights, const float* table) { \
        LanczosWeights(fractions, count, weights, table);                                                      \
    }                                                                                                          \
    }
