// Conversions of computed coordinates to the int fields of POINT.
#ifndef PENCURVE_INT_CONVERSION_H
#define PENCURVE_INT_CONVERSION_H

#include <climits>
#include <cmath>
#include <cstdint>

namespace pencurve {

// Truncates towards zero. Points read from a settings file can be huge, so values
// beyond int's range saturate instead of being undefined.
inline int TruncateToInt(double value) {
    if (std::isnan(value)) return 0;
    if (value >= static_cast<double>(INT_MAX)) return INT_MAX;
    if (value <= static_cast<double>(INT_MIN)) return INT_MIN;
    return static_cast<int>(value);
}

inline int SaturateToInt(int64_t value) {
    if (value > INT_MAX) return INT_MAX;
    if (value < INT_MIN) return INT_MIN;
    return static_cast<int>(value);
}

}  // namespace pencurve

#endif
