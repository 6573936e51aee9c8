// Values on a coarse grid over a part of the frame (masks, guided-filter
// coefficients, warp offsets), read back per pixel by bilinear interpolation.
// Sample (gx, gy) lies on frame pixel (x0 + gx * cell, y0 + gy * cell).
#pragma once

#include <vector>

#include "geometry.h"

namespace facekit {

class Grid {
public:
    // Covers frame pixels [x0, x0 + width * cell) x [y0, y0 + height * cell);
    // beyond the last sample a row or column keeps its value.
    void Reset(int x0, int y0, int cell, int width, int height, float value = 0);

    int X0() const { return x0_; }
    int Y0() const { return y0_; }
    int Cell() const { return cell_; }
    int Width() const { return w_; }
    int Height() const { return h_; }
    float& At(int gx, int gy) { return v_[size_t(gy) * w_ + gx]; }
    float At(int gx, int gy) const { return v_[size_t(gy) * w_ + gx]; }
    float* Row(int gy) { return &v_[size_t(gy) * w_]; }
    const float* Row(int gy) const { return &v_[size_t(gy) * w_]; }

    // Sets samples inside the polygon (even-odd rule) to value.
    void FillPolygon(const Vec2* points, int n, float value);
    // Box blur of the given radius in cells, twice (a soft edge).
    void Blur(int radius);
    // Values along frame row y for pixels x0..x0 + count - 1 into out.
    void SampleRow(int y, int x0, int count, float* out) const;

private:
    int x0_ = 0, y0_ = 0, cell_ = 1, w_ = 0, h_ = 0;
    std::vector<float> v_;
    mutable std::vector<float> scratch_;
};

}  // namespace facekit
