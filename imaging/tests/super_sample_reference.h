// Area averaging in double precision, independent of the kernels' walks: each
// destination sample is the sum of the source samples weighted by the overlap
// of their unit square with the destination pixel's block, times the area factor.
#pragma once

#include <algorithm>
#include <cstddef>

namespace super_sample_reference {

inline double Overlap(int i, int j, double ratio) {
    const double lo = std::max(static_cast<double>(i), j * ratio);
    const double hi = std::min(static_cast<double>(i + 1), (j + 1) * ratio);
    return hi > lo ? hi - lo : 0.0;
}

// Sample (j, k) of channel ch from a region of `columns` x `rows` pixels whose
// element e of pixel x in row y is at(x, y, e).
template <class At>
double AreaMean(At at, int columns, int rows, int j, int k, int ch, double xRatio, double yRatio, double area) {
    double sum = 0.0;
    for (int y = 0; y < rows; ++y) {
        const double wy = Overlap(y, k, yRatio);
        if (wy == 0.0) continue;
        for (int x = 0; x < columns; ++x) {
            const double wx = Overlap(x, j, xRatio);
            if (wx != 0.0) sum += wx * wy * at(x, y, ch);
        }
    }
    return sum * area;
}

}  // namespace super_sample_reference
