// Column results of the multi-tap passes to the destination element type, by
// the rounding rule of a kernel set. Include only from a kernel set's
// translation unit.
#pragma once

#include <cstdint>
#include <emmintrin.h>
#include <type_traits>

namespace qelcutdisp {
namespace {

enum class TapRounding {
    NearestEven,           // processor rounding, clamped in integers (no conversion: the lowest value)
    NearestEvenBiasedU16,  // the same, but 16-bit unsigned packs as the vector code of sets 0 and 1 does
    Spare,                 // half away from zero in double precision (the spare set)
};

template <class T>
inline T TapClamp(int v) {
    const int lo = std::is_signed<T>::value ? -32768 : 0;
    const int hi = std::is_same<T, std::uint8_t>::value ? 255 : std::is_signed<T>::value ? 32767 : 65535;
    return static_cast<T>(v < lo ? lo : v > hi ? hi : v);
}

// 16-bit unsigned output as the vector code of sets 0 and 1 packs it: subtract
// 32768 with wrap-around, saturate to signed 16 bits, add 32768 back, so an
// integer that did not convert (the lowest value) comes out as 65535.
inline std::uint16_t TapPackU16Biased(int v) {
    const int shifted = static_cast<int>(static_cast<std::uint32_t>(v) - 32768u);
    return static_cast<std::uint16_t>(TapClamp<std::int16_t>(shifted) + 32768);
}

template <class T, TapRounding R, class W>
inline T TapConvert(W s) {
    if constexpr (std::is_floating_point<T>::value) {
        return static_cast<T>(s);
    } else if constexpr (R == TapRounding::Spare) {
        const double d = s;
        const double biased = std::is_signed<T>::value && !(s > 0) ? (d - 0.0000001) - 0.5 : d + 0.5000001;
        return TapClamp<T>(_mm_cvttsd_si32(_mm_set_sd(biased)));
    } else {
        const int v = _mm_cvtss_si32(_mm_set_ss(static_cast<float>(s)));
        if constexpr (R == TapRounding::NearestEvenBiasedU16 && std::is_same<T, std::uint16_t>::value)
            return TapPackU16Biased(v);
        return TapClamp<T>(v);
    }
}

}  // namespace
}  // namespace qelcutdisp
