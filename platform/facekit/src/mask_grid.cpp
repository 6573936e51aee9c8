/*
 * Keeps float samples on a coarse grid laid over part of the frame and turns them back into
 * per-pixel values. Reset places and fills the grid and must come first; FillPolygon and Blur then
 * change the samples in place, and SampleRow reads a pixel row out. Blur and SampleRow share
 * scratch_, so even const calls on one grid must not overlap.
 */
#include "mask_grid.h"

#include <algorithm>
#include <cmath>

#include "grow_ahead.h"

namespace facekit {

void Grid::Reset(int x0, int y0, int cell, int width, int height, float value) {
    x0_ = x0;
    y0_ = y0;
    cell_ = cell;
    w_ = std::max(width, 0);
    h_ = std::max(height, 0);
    GrowAhead(v_, size_t(w_) * h_);
    std::fill_n(v_.begin(), size_t(w_) * h_, value);
}

void Grid::FillPolygon(const Vec2* points, int n, float value) {
    std::vector<float> crossings;
    for (int gy = 0; gy < h_; ++gy) {
        const float y = float(y0_ + gy * cell_);
        crossings.clear();
        for (int i = 0; i < n; ++i) {
            const Vec2 a = points[i], b = points[(i + 1) % n];
            // An end exactly on y counts with the smaller-y side, so a vertex shared by two edges
            // is not counted twice and crossings come in pairs. Level edges are skipped, which
            // also keeps the division below from dividing by zero.
            if ((a.y <= y) == (b.y <= y)) continue;
            crossings.push_back(a.x + (y - a.y) * (b.x - a.x) / (b.y - a.y));
        }
        std::sort(crossings.begin(), crossings.end());
        float* row = Row(gy);
        for (size_t k = 0; k + 1 < crossings.size(); k += 2) {
            // Samples that lie between the two crossings.
            const int from = std::max(0, int(std::ceil((crossings[k] - x0_) / cell_)));
            // With x0_ 0 and cell 4, crossings at 10.5 and 20 give samples 3 to 5, which lie on
            // pixels 12, 16 and 20.
            const int to = std::min(w_ - 1, int(std::floor((crossings[k + 1] - x0_) / cell_)));
            for (int gx = from; gx <= to; ++gx) row[gx] = value;
        }
    }
}

void Grid::Blur(int radius) {
    if (radius <= 0 || w_ == 0 || h_ == 0) return;
    const float norm = 1.0f / (2 * radius + 1);
    for (int pass = 0; pass < 2; ++pass) {
        // Rows, then columns; outside reads the edge value.
        GrowAhead(scratch_, size_t(std::max(w_, h_)));
        for (int gy = 0; gy < h_; ++gy) {
            float* row = Row(gy);
            float sum = 0;
            for (int k = -radius; k <= radius; ++k) sum += row[std::clamp(k, 0, w_ - 1)];
            for (int gx = 0; gx < w_; ++gx) {
                scratch_[gx] = sum * norm;
                // Slides the window by one sample instead of summing it again. With radius 1 the
                // row 0, 0, 3 becomes 0, 1, 2.
                sum += row[std::min(gx + radius + 1, w_ - 1)] - row[std::max(gx - radius, 0)];
            }
            // Results wait in scratch_ because the sliding sum still subtracts unblurred values
            // behind the current sample.
            std::copy(scratch_.begin(), scratch_.begin() + w_, row);
        }
        for (int gx = 0; gx < w_; ++gx) {
            float sum = 0;
            for (int k = -radius; k <= radius; ++k) sum += At(gx, std::clamp(k, 0, h_ - 1));
            for (int gy = 0; gy < h_; ++gy) {
                scratch_[gy] = sum * norm;
                sum += At(gx, std::min(gy + radius + 1, h_ - 1)) - At(gx, std::max(gy - radius, 0));
            }
            for (int gy = 0; gy < h_; ++gy) At(gx, gy) = scratch_[gy];
        }
    }
}

void Grid::SampleRow(int y, int x0, int count, float* out) const {
    std::fill(out, out + count, 0.0f);
    if (w_ == 0 || h_ == 0 || y < y0_ || y >= y0_ + h_ * cell_) return;
    const int ry = y - y0_;
    const int gy0 = std::min(ry / cell_, h_ - 1), gy1 = std::min(gy0 + 1, h_ - 1);
    // With y0_ 0 and cell 4, row 6 lies halfway (0.5) between grid rows 1 and 2. On the last grid
    // row both rows are the same, so its value holds.
    const float ty = float(ry - gy0 * cell_) / cell_;
    // The row between the two grid rows, then linear ramps between samples.
    GrowAhead(scratch_, size_t(w_));
    const float* r0 = Row(gy0);
    const float* r1 = Row(gy1);
    for (int gx = 0; gx < w_; ++gx) scratch_[gx] = r0[gx] + (r1[gx] - r0[gx]) * ty;
    const int from = std::max(x0, x0_), to = std::min(x0 + count, x0_ + w_ * cell_);
    if (from >= to) return;
    const float inv = 1.0f / cell_;
    int g = (from - x0_) / cell_;
    // Offset into the first cell, which the range may enter midway; later cells start at 0.
    int k = (from - x0_) - g * cell_;
    for (int x = from; x < to; ++g, k = 0) {
        const int end = std::min(to, x0_ + (g + 1) * cell_);
        const float a = scratch_[g];
        const float d = g + 1 < w_ ? (scratch_[g + 1] - a) * inv : 0.0f;
        float* o = out + (x - x0);
        const int n = end - x;
        for (int i = 0; i < n; ++i) o[i] = a + d * float(k + i);
        x = end;
    }
}

}  // namespace facekit
