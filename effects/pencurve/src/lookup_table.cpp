#include "lookup_table.h"

#include <algorithm>
#include <cstdint>

#include "int_conversion.h"

namespace pencurve {
namespace {

struct Level {
    int64_t x;
    int64_t y;
};

bool IsDiagonal(const std::vector<POINT>& control, const RECT& rect) {
    return control.size() == 2 && control[0].x == rect.left && control[0].y == rect.bottom &&
           control[1].x == rect.right && control[1].y == rect.top;
}

// The curve's distinct x in ascending order, each with the mean y (integer
// division) of its points; equal x keep their curve order while sorting.
std::vector<Level> DistinctLevels(const std::vector<POINT>& curve) {
    std::vector<POINT> sorted(curve);
    std::stable_sort(sorted.begin(), sorted.end(),
                     [](const POINT& a, const POINT& b) { return a.x < b.x; });
    std::vector<Level> levels;
    for (size_t i = 0; i < sorted.size();) {
        int64_t sum = 0;
        size_t j = i;
        for (; j < sorted.size() && sorted[j].x == sorted[i].x; ++j) sum += sorted[j].y;
        levels.push_back({sorted[i].x, sum / static_cast<int64_t>(j - i)});
        i = j;
    }
    return levels;
}

void Append(std::vector<POINT>& lookup, int64_t input, int64_t output) {
    lookup.push_back({SaturateToInt(input), SaturateToInt(output)});
}

// Linear extrapolation of the last two entries. Outputs are levels: a falling
// tail stops at 0 rather than wrapping when the caller takes the low byte; a
// single entry has no slope and is repeated.
void ExtendTail(std::vector<POINT>& lookup) {
    while (lookup.size() < kLookupEntries) {
        const POINT last = lookup.back();
        int64_t next = last.y;
        if (lookup.size() >= 2) next = 2 * int64_t{last.y} - lookup[lookup.size() - 2].y;
        Append(lookup, int64_t{last.x} + 1, std::clamp<int64_t>(next, 0, 255));
    }
}

}  // namespace

void BuildLookup(const std::vector<POINT>& curve, const std::vector<POINT>& control,
                 const RECT& rect, std::vector<POINT>& lookup) {
    lookup.clear();
    if (IsDiagonal(control, rect)) {
        for (int v = 0; v < static_cast<int>(kLookupEntries); ++v) lookup.push_back({v, v});
        return;
    }
    const std::vector<Level> u = DistinctLevels(curve);
    if (u.empty()) return;
    const int64_t left = rect.left;
    const int64_t bottom = rect.bottom;
    Append(lookup, u[0].x - left, bottom - u[0].y);
    for (size_t i = 1; i + 1 < u.size() && lookup.size() < kLookupEntries; ++i) {
        const int64_t x = u[0].x + static_cast<int64_t>(i);
        if (u[i].x == x)
            Append(lookup, x - left, bottom - u[i].y);
        else
            Append(lookup, x - left, bottom - (u[i - 1].y + u[i + 1].y) / 2);
    }
    ExtendTail(lookup);
}

}  // namespace pencurve
