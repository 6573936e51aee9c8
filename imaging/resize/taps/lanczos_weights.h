// Lanczos weight builder: six normalised Lanczos-3 weights per destination
// position from the fractional part of its source coordinate. Tap k weighs
// source sample n + k - 2.
#pragma once

namespace qelcutdisp {

#define QEL_DECLARE_LANCZOS_WEIGHTS(V) \
    void ResizeLanczosWeights_##V(const float* fractions, unsigned count, float* weights, const float* table);

QEL_DECLARE_LANCZOS_WEIGHTS(V0)
QEL_DECLARE_LANCZOS_WEIGHTS(V1)
QEL_DECLARE_LANCZOS_WEIGHTS(V2)
QEL_DECLARE_LANCZOS_WEIGHTS(V3)
#undef QEL_DECLARE_LANCZOS_WEIGHTS

}  // namespace qelcutdisp
