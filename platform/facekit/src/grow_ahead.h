// Buffers whose size follows the face (it grows and shrinks on camera): grown
// with headroom and written through at once, so that a slowly growing face does
// not make frame after frame pay for fresh memory (under Wine the first write
// into a freshly allocated block costs milliseconds a megabyte).
#pragma once

#include <cstddef>
#include <vector>

namespace facekit {

// Makes `v` hold at least n elements (more when it has to grow; never shrinks).
template <typename T>
void GrowAhead(std::vector<T>& v, size_t n) {
    if (v.size() < n) v.resize(n + n / 2);
}

}  // namespace facekit
