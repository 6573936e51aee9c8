#include "spline_system.h"

#include <cmath>
#include <utility>

namespace pencurve {
namespace {

class DenseSystem {
public:
    explicit DenseSystem(size_t size) : size_(size), matrix_(size * size, 0.0), rhs_(size, {0, 0}) {}

    double& At(size_t row, size_t column) { return matrix_[row * size_ + column]; }
    SplinePoint& Rhs(size_t row) { return rhs_[row]; }

    // Gauss-Jordan with partial pivoting: for each column the row with the largest
    // magnitude at or below the diagonal (the first on ties) becomes the pivot row.
    // The matrix depends only on n and its pivots are at least 0.5, so no pivot is zero.
    std::vector<SplinePoint> Solve() {
        for (size_t col = 0; col < size_; ++col) {
            size_t best = col;
            for (size_t row = col + 1; row < size_; ++row)
                if (std::fabs(At(row, col)) > std::fabs(At(best, col))) best = row;
            if (best != col) SwapRows(best, col, col);
            NormalizeRow(col);
            for (size_t row = 0; row < size_; ++row)
                if (row != col) EliminateColumn(row, col);
        }
        return rhs_;
    }

private:
    // Rows at or below the diagonal hold zeros left of column `from`; the pivot
    // row's zeros there leave the other rows' left columns untouched too.
    void SwapRows(size_t a, size_t b, size_t from) {
        for (size_t c = from; c < size_; ++c) std::swap(At(a, c), At(b, c));
        std::swap(rhs_[a], rhs_[b]);
    }

    void NormalizeRow(size_t col) {
        const double pivot = At(col, col);
        for (size_t c = col; c < size_; ++c) At(col, c) /= pivot;
        rhs_[col].x /= pivot;
        rhs_[col].y /= pivot;
    }

    void EliminateColumn(size_t row, size_t col) {
        const double factor = At(row, col);
        if (factor == 0) return;  // the system is banded: most rows hold nothing here
        for (size_t c = col; c < size_; ++c) At(row, c) -= factor * At(col, c);
        rhs_[row].x -= factor * rhs_[col].x;
        rhs_[row].y -= factor * rhs_[col].y;
    }

    size_t size_;
    std::vector<double> matrix_;
    std::vector<SplinePoint> rhs_;
};

SplinePoint Scaled(const POINT& p, double factor) {
    return {factor * p.x, factor * p.y};
}

}  // namespace

std::vector<SplinePoint> SolveSplinePoints(const std::vector<POINT>& control) {
    const size_t n = control.size();
    DenseSystem system(n + 3);
    // Start: C0 mirrors the first joint; row 1 fixes the start tangent.
    system.At(0, 0) = -0.5;
    system.At(0, 2) = 1.5;
    system.Rhs(0) = Scaled(control[0], 1);
    system.At(1, 1) = 2.0 / 3;
    system.At(1, 2) = 2.0 / 3;
    system.Rhs(1) = Scaled(control[0], 4.0 / 3);
    // Joints: the curve passes through P0..P(n-2).
    for (size_t k = 2; k <= n; ++k) {
        system.At(k, k - 1) = 1.0 / 6;
        system.At(k, k) = 2.0 / 3;
        system.At(k, k + 1) = 1.0 / 6;
        system.Rhs(k) = Scaled(control[k - 2], 1);
    }
    // End: the last segment ends in P(n-1).
    system.At(n + 1, n) = 2.0 / 9;
    system.At(n + 1, n + 1) = 2.0 / 3;
    system.Rhs(n + 1) = Scaled(control[n - 1], 8.0 / 9);
    system.At(n + 2, n) = -0.5;
    system.At(n + 2, n + 2) = 1.5;
    system.Rhs(n + 2) = Scaled(control[n - 1], 1);
    return system.Solve();
}

}  // namespace pencurve
