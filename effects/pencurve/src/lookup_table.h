// The 256-entry lookup table of a curve.
#ifndef PENCURVE_LOOKUP_TABLE_H
#define PENCURVE_LOOKUP_TABLE_H

#include <windows.h>

#include <cstddef>
#include <vector>

namespace pencurve {

constexpr size_t kLookupEntries = 256;

// Refills `lookup` with 256 (input, output) pairs of the curve measured from the
// rectangle's lower-left corner: the identity for the untouched diagonal;
// otherwise one entry per distinct x of the curve (equal x averaged), a gap in x
// filled with the mean of its neighbours, the tail extended linearly within 0..255.
void BuildLookup(const std::vector<POINT>& curve, const std::vector<POINT>& control,
                 const RECT& rect, std::vector<POINT>& lookup);

}  // namespace pencurve

#endif
