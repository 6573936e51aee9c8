#include "screen_map.h"

#include <emmintrin.h>

#include <algorithm>
#include <cstddef>
#include <cmath>
#include <cstring>
#include <utility>

#include "order_statistic.h"

namespace vistamat {
namespace {

// A sample's hue counts toward a cell's when it lies within this of the global
// screen colour's (offset across its direction per unit of brightness: about
// eleven degrees).
constexpr double kHueReach = 0.2;
// Samples darker than this share of the global screen say little of a hue.
constexpr double kDimmest = 0.25;
// A cell's hue counts when this share of its samples has the screen's hue.
constexpr double kHueShare = 0.25;
// A cell's light is measured when this share of its samples is screen.
constexpr double kScreenShare = 0.1;
// The lit screen's light runs smoothly over the picture (falloff, a hot spot,
// a gradient): a field fitted over the cells' light, the cells standing below
// it by more than kOutlierFactor times the typical cell's departure (or
// kLightTolerance) left out. Such a cell is a shadow, or a dark cloth of the
// screen's hue, and says nothing of the light on the screen there.
constexpr double kLightTolerance = 0.03;
// Cells whose hue stands farther off the fitted field than this many times the
// typical cell's (or kHueTolerance) are not screen: a badge, a stripe.
constexpr double kOutlierFactor = 3.0;
constexpr double kHueTolerance = 0.006;
// The local correction of the field: the median over the cells this far
// around, where most of them have a hue (screen fills most of them; a subject
// of nearly the screen's hue, a stripe, fills few).
constexpr int kCorrectionReach = 2;
constexpr int kMaxCorrectionReach = 4;
constexpr size_t kCorrectionCells = 13;
constexpr double kPureShare = 0.75;
// The shadow's offset is fitted from samples between these shares of the lit
// screen's light (below kShadowFitDepth under it: not the lit screen's own
// noise), at least kShadowFitSamples of them, and taken when it stands out of
// their noise by kShadowFitDeviations deviations of the fit; never beyond
// kMaxShadowOffset levels.
constexpr double kShadowFitDarkest = 0.3;
constexpr double kShadowFitDepth = 0.08;
constexpr size_t kShadowFitSamples = 64;
constexpr double kShadowFitDeviations = 4;
// At least kShadowFitStarts samples this far below the lit screen's light
// start the fit (a shallow soft shadow has few deeper ones).
constexpr double kShadowFitLeverage = 0.1;
constexpr size_t kShadowFitStarts = 32;
constexpr double kMaxShadowOffset = 48;

// Solves the n x n system a x = b (row-major, overwritten) by Gaussian
// elimination with pivoting; false when it is singular.
bool Solve(double* a, double* b, int n) {
    for (int col = 0; col < n; ++col) {
        int pivot = col;
        for (int row = col + 1; row < n; ++row)
            if (std::fabs(a[row * n + col]) > std::fabs(a[pivot * n + col])) pivot = row;
        if (std::fabs(a[pivot * n + col]) < 1e-12) return false;
        if (pivot != col) {
            for (int k = 0; k < n; ++k) std::swap(a[col * n + k], a[pivot * n + k]);
            std::swap(b[col], b[pivot]);
        }
        for (int row = col + 1; row < n; ++row) {
            const double f = a[row * n + col] / a[col * n + col];
            for (int k = col; k < n; ++k) a[row * n + k] -= f * a[col * n + k];
            b[row] -= f * b[col];
        }
    }
    for (int row = n - 1; row >= 0; --row) {
        double v = b[row];
        for (int k = row + 1; k < n; ++k) v -= a[row * n + k] * b[k];
        b[row] = v / a[row * n + row];
    }
    return true;
}

// The terms of the hue field at a point (coordinates scaled to about -0.5..0.5).
void Terms(double x, double y, double* t) {
    t[0] = 1;
    t[1] = x;
    t[2] = y;
    t[3] = x * x;
    t[4] = x * y;
    t[5] = y * y;
}

double Median(std::vector<double>& v, std::vector<double>& scratch) {
    if (v.empty()) return 0;
    return KthSmallest(v.data(), v.size(), v.size() / 2, scratch);
}

}  // namespace

void ScreenMap::Reset() {
    width_ = height_ = gw_ = gh_ = 0;
    offset_ = 0;
    valid_ = false;
    filled_.clear();
    lit_.clear();
}

float ScreenMap::MaxResidual2() const {
    const float reach = kNoiseReach * noise_ + 0.5f;
    return reach * reach;
}

void ScreenMap::FieldAt(double x, double y, double* cv, double* cw) const {
    double t[6];
    Terms(x / width_ - 0.5, y / height_ - 0.5, t);
    *cv = *cw = 0;
    for (int k = 0; k < 6; ++k) {
        *cv += hue_[k][0] * t[k];
        *cw += hue_[k][1] * t[k];
    }
}

ScreenMap::Axis ScreenMap::CellAxis(double v, int cells) {
    Axis a;
    const double f = std::clamp(v / kCellSize - 0.5, 0.0, cells - 1.0);
    a.c0 = static_cast<int>(f);
    a.c1 = std::min(cells - 1, a.c0 + 1);
    a.t = f - a.c0;
    return a;
}

ScreenMap::Axis ScreenMap::XAxis(double x) const {
    Axis a = CellAxis(x, gw_);
    a.field = x / width_ - 0.5;
    a.field2 = a.field * a.field;
    return a;
}

ScreenMap::Axis ScreenMap::YAxis(double y) const {
    Axis a = CellAxis(y, gh_);
    a.field = y / height_ - 0.5;
    a.field2 = a.field * a.field;
    return a;
}

void ScreenMap::HueAt(double x, double y, float* b, float* g, float* r) const { HueAt(XAxis(x), YAxis(y), b, g, r); }

void ScreenMap::HueAt(const Axis& x, const Axis& y, float* b, float* g, float* r) const {
    // The field (as FieldAt), then the local correction between the cells'
    // centres: the two offsets side by side in two lanes (as the colour's blue
    // and green below), each worked out as alone.
    const double t[6] = {1, x.field, y.field, x.field2, x.field * y.field, y.field2};
    __m128d off = _mm_setzero_pd();
    for (int k = 0; k < 6; ++k) off = _mm_add_pd(off, _mm_mul_pd(_mm_loadu_pd(hue_[k]), _mm_set1_pd(t[k])));
    auto at = [&](int cx, int cy) { return _mm_loadu_pd(&hueCorrection_[2 * (static_cast<size_t>(cy) * gw_ + cx)]); };
    const __m128d tx = _mm_set1_pd(x.t), ty = _mm_set1_pd(y.t);
    const __m128d top = _mm_add_pd(at(x.c0, y.c0), _mm_mul_pd(_mm_sub_pd(at(x.c1, y.c0), at(x.c0, y.c0)), tx));
    const __m128d bottom = _mm_add_pd(at(x.c0, y.c1), _mm_mul_pd(_mm_sub_pd(at(x.c1, y.c1), at(x.c0, y.c1)), tx));
    off = _mm_add_pd(off, _mm_add_pd(top, _mm_mul_pd(_mm_sub_pd(bottom, top), ty)));
    const double cv = _mm_cvtsd_f64(off), cw = _mm_cvtsd_f64(_mm_unpackhi_pd(off, off));
    const __m128d bg = _mm_add_pd(_mm_add_pd(_mm_loadu_pd(unit_[0]), _mm_mul_pd(_mm_set1_pd(cv), _mm_loadu_pd(unit_[1]))),
                                  _mm_mul_pd(_mm_set1_pd(cw), _mm_loadu_pd(unit_[2])));
    *b = static_cast<float>(_mm_cvtsd_f64(bg));
    *g = static_cast<float>(_mm_cvtsd_f64(_mm_unpackhi_pd(bg, bg)));
    *r = static_cast<float>(unit_[0][2] + cv * unit_[1][2] + cw * unit_[2][2]);
}

void ScreenMap::FitHue(const std::vector<double>& cv, const std::vector<double>& cw, const std::vector<double>& weight) {
    // Weighted least squares of each hue offset over the cells, with the cells
    // that stand off the field left out and the field fitted again.
    std::vector<char> inlier(weight.size());
    for (size_t i = 0; i < weight.size(); ++i) inlier[i] = weight[i] > 0;
    for (auto& h : hue_) std::fill(std::begin(h), std::end(h), 0.0);
    for (int round = 0; round < 4; ++round) {
        int cells = 0;
        for (const char in : inlier) cells += in;
        if (cells == 0) return;
        const int terms = cells >= 12 ? 6 : cells >= 4 ? 3 : 1;
        double a[36] = {}, bv[6] = {}, bw[6] = {};
        for (size_t i = 0; i < weight.size(); ++i) {
            if (!inlier[i]) continue;
            double t[6];
            Terms(((i % gw_) + 0.5) * kCellSize / width_ - 0.5, ((i / gw_) + 0.5) * kCellSize / height_ - 0.5, t);
            for (int p = 0; p < terms; ++p) {
                for (int q = 0; q < terms; ++q) a[p * terms + q] += weight[i] * t[p] * t[q];
                bv[p] += weight[i] * t[p] * cv[i];
                bw[p] += weight[i] * t[p] * cw[i];
            }
        }
        double a2[36];
        std::copy(a, a + 36, a2);
        if (!Solve(a, bv, terms) || !Solve(a2, bw, terms)) return;
        for (int k = 0; k < 6; ++k) {
            hue_[k][0] = k < terms ? bv[k] : 0.0;
            hue_[k][1] = k < terms ? bw[k] : 0.0;
        }
        std::vector<double> off(weight.size(), 0.0), typical;
        for (size_t i = 0; i < weight.size(); ++i) {
            if (weight[i] <= 0) continue;
            double fv, fw;
            FieldAt(((i % gw_) + 0.5) * kCellSize, ((i / gw_) + 0.5) * kCellSize, &fv, &fw);
            off[i] = std::hypot(cv[i] - fv, cw[i] - fw);
            if (inlier[i]) typical.push_back(off[i]);
        }
        const double limit = std::max(kHueTolerance, kOutlierFactor * Median(typical, medianScratch_));
        for (size_t i = 0; i < weight.size(); ++i) inlier[i] = weight[i] > 0 && off[i] <= limit;
    }
}

void ScreenMap::CorrectHue(const std::vector<double>& cv, const std::vector<double>& cw,
                           const std::vector<double>& weight, const ParallelFor& parallel) {
    // What the smooth field misses of the screen's hue, cell by cell: the
    // cells' departures from it around each cell, those far from their median
    // left out. A light of another colour on part of the screen moves many
    // cells alike; a badge of nearly the screen's colour moves a cell or two.
    hueCorrection_.assign(static_cast<size_t>(gw_) * gh_ * 2, 0.0);
    std::vector<double> departure(weight.size() * 2, 0.0);
    // The cells with a hue up to each cell (a summed-area table), to count
    // those in a window at once.
    const int stride = gw_ + 1;
    std::vector<int> huedBefore(static_cast<size_t>(stride) * (gh_ + 1), 0);
    for (size_t i = 0; i < weight.size(); ++i) {
        const int cx = static_cast<int>(i % gw_), cy = static_cast<int>(i / gw_);
        int* at = &huedBefore[(cy + 1) * stride + cx + 1];
        at[0] = at[-1] + at[-stride] - at[-stride - 1] + (weight[i] > 0 ? 1 : 0);
        if (weight[i] <= 0) continue;
        double fv, fw;
        FieldAt(((i % gw_) + 0.5) * kCellSize, ((i / gw_) + 0.5) * kCellSize, &fv, &fw);
        departure[2 * i] = cv[i] - fv;
        departure[2 * i + 1] = cw[i] - fw;
    }
    correction_.resize(gh_);
    parallel(gh_, [&](int cy) {
        // (Working memory of the row's own: the rows may run on any threads.)
        CorrectionScratch& scratch = correction_[cy];
        std::vector<CorrectionScratch::Around>& around = scratch.around;
        std::vector<double>&v = scratch.v, &w = scratch.w, &off = scratch.off, &apart = scratch.apart;
        auto median = [&](std::vector<double>& values) {
            return KthSmallest(values.data(), values.size(), values.size() / 2, scratch.select);
        };
        for (int cx = 0; cx < gw_; ++cx) {
            // Beside the subject fewer cells lie around: the window widens until
            // enough of them have a hue. The picture's edge cuts the window
            // itself: there as many are enough as the same share of the part
            // inside (a strip of screen along the edge holds no more), else a
            // cell there would keep no correction while its neighbours inside
            // keep theirs.
            int reach = kCorrectionReach, nx0 = 0, nx1 = 0, ny0 = 0, ny1 = 0;
            bool enough = false;
            for (; reach <= kMaxCorrectionReach && !enough; ++reach) {
                nx0 = std::max(0, cx - reach), nx1 = std::min(gw_ - 1, cx + reach);
                ny0 = std::max(0, cy - reach), ny1 = std::min(gh_ - 1, cy + reach);
                const int found = huedBefore[(ny1 + 1) * stride + nx1 + 1] - huedBefore[ny0 * stride + nx1 + 1] -
                                  huedBefore[(ny1 + 1) * stride + nx0] + huedBefore[ny0 * stride + nx0];
                const size_t side = 2 * static_cast<size_t>(reach) + 1;
                const size_t inside = static_cast<size_t>(nx1 - nx0 + 1) * static_cast<size_t>(ny1 - ny0 + 1);
                enough = static_cast<size_t>(found) >= (kCorrectionCells * inside + side * side - 1) / (side * side);
            }
            if (!enough) continue;
            around.clear();
            for (int ny = ny0; ny <= ny1; ++ny)
                for (int nx = nx0; nx <= nx1; ++nx) {
                    const size_t j = static_cast<size_t>(ny) * gw_ + nx;
                    if (weight[j] > 0)
                        around.push_back({static_cast<double>(nx - cx), static_cast<double>(ny - cy), departure[2 * j],
                                          departure[2 * j + 1]});
                }
            // The cells near the median departure (a badge's cell stands off),
            // then a plane through them read at this cell: a window cut off by
            // the picture's edge lies to one side of the cell, and the light's
            // colour changes across it. Cells all in one column (or row), as a
            // strip of screen along the edge gives, fix no slope across it:
            // there the plane is a line along them.
            v.clear();
            w.clear();
            for (const auto& a : around) {
                v.push_back(a.v);
                w.push_back(a.w);
            }
            const double mv = median(v), mw = median(w);
            // (Each cell's distance from the median once: the median reorders `off`.)
            apart.clear();
            for (const auto& a : around) apart.push_back(std::hypot(a.v - mv, a.w - mw));
            off.assign(apart.begin(), apart.end());
            const double limit = std::max(kHueTolerance, kOutlierFactor * median(off));
            const CorrectionScratch::Around* first = nullptr;
            bool alongX = false, alongY = false;
            for (size_t n = 0; n < around.size(); ++n) {
                const auto& a = around[n];
                if (apart[n] > limit) continue;
                if (!first) first = &a;
                alongX = alongX || a.dx != first->dx;
                alongY = alongY || a.dy != first->dy;
            }
            const int terms = 1 + (alongX ? 1 : 0) + (alongY ? 1 : 0);
            double m[9] = {}, bv[3] = {}, bw[3] = {};
            int inliers = 0;
            for (size_t n = 0; n < around.size(); ++n) {
                const auto& a = around[n];
                if (apart[n] > limit) continue;
                double t[3] = {1.0, 0.0, 0.0};
                int k = 1;
                if (alongX) t[k++] = a.dx;
                if (alongY) t[k++] = a.dy;
                for (int p = 0; p < terms; ++p) {
                    for (int q = 0; q < terms; ++q) m[terms * p + q] += t[p] * t[q];
                    bv[p] += t[p] * a.v;
                    bw[p] += t[p] * a.w;
                }
                ++inliers;
            }
            double m2[9];
            std::copy(m, m + 9, m2);
            const size_t i = static_cast<size_t>(cy) * gw_ + cx;
            const bool plane = inliers >= 6 && Solve(m, bv, terms) && Solve(m2, bw, terms);
            hueCorrection_[2 * i] = plane ? bv[0] : mv;
            hueCorrection_[2 * i + 1] = plane ? bw[0] : mw;
        }
    });
}

void ScreenMap::Measure(const Image& picture, const Rect& requested, bool blue, const ParallelFor& parallel) {
    const Rect area = requested.Intersect(Rect{0, 0, picture.Width(), picture.Height()});
    valid_ = false;
    offset_ = 0;
    if (area.Empty()) return;
    width_ = picture.Width();
    height_ = picture.Height();
    blue_ = blue;
    gw_ = (width_ + kCellSize - 1) / kCellSize;
    gh_ = (height_ + kCellSize - 1) / kCellSize;
    const size_t cells = static_cast<size_t>(gw_) * gh_;
    filled_.assign(cells * 3, 0.0f);

    // The samples, and the bright end of the key signal: the lit screen. Each
    // band of rows of samples counts its samples of each key signal above zero
    // and adds up their channels (whole numbers: their sum is the same in any
    // order, and the global colour below reads the screen's samples from it).
    const int sx0 = area.x0 + kSampleStep / 2, sy0 = area.y0 + kSampleStep / 2;
    const int columns = sx0 < area.x1 ? (area.x1 - sx0 + kSampleStep - 1) / kSampleStep : 0;
    const int rows = sy0 < area.y1 ? (area.y1 - sy0 + kSampleStep - 1) / kSampleStep : 0;
    sampleColumns_ = columns;
    samples_.resize(static_cast<size_t>(columns) * rows);
    constexpr int kBandRows = 16;
    const int bands = (rows + kBandRows - 1) / kBandRows;
    signalTally_.assign(static_cast<size_t>(bands) * 256, Tally{});
    parallel(bands, [&](int band) {
        Tally* tally = &signalTally_[static_cast<size_t>(band) * 256];
        for (int j = band * kBandRows; j < std::min(rows, (band + 1) * kBandRows); ++j) {
            const int y = sy0 + j * kSampleStep;
            const uint32_t* row = picture.Row(y);
            Sample* out = &samples_[static_cast<size_t>(j) * columns];
            for (int i = 0; i < columns; ++i) {
                const int x = sx0 + i * kSampleStep;
                const uint32_t p = row[x];
                out[i] = Sample{static_cast<int16_t>(x), static_cast<int16_t>(y), static_cast<uint8_t>(ChannelB(p)),
                                static_cast<uint8_t>(ChannelG(p)), static_cast<uint8_t>(ChannelR(p))};
                const int d = KeySignal(p, blue);
                if (d <= 0) continue;
                Tally& t = tally[d];
                ++t.count;
                t.b += ChannelB(p);
                t.g += ChannelG(p);
                t.r += ChannelR(p);
            }
        }
    });
    Tally all[256] = {};
    for (int band = 0; band < bands; ++band)
        for (int d = 1; d < 256; ++d) {
            const Tally& t = signalTally_[static_cast<size_t>(band) * 256 + d];
            all[d].count += t.count;
            all[d].b += t.b;
            all[d].g += t.g;
            all[d].r += t.r;
        }
    int strong = 0;
    for (int d = 17; d < 256; ++d) strong += static_cast<int>(all[d].count);
    if (strong < 16) return;  // no screen in view
    int seen = 0, p90 = 255;
    for (int d = 255; d > 16; --d) {
        seen += static_cast<int>(all[d].count);
        if (seen * 10 >= strong) {
            p90 = d;
            break;
        }
    }
    // The global screen colour and the directions across it.
    double sum[3] = {0, 0, 0};
    int count = 0;
    for (int d = 1; d < 256; ++d) {
        if (d * 10 < p90 * 6) continue;
        sum[0] += static_cast<double>(all[d].b);
        sum[1] += static_cast<double>(all[d].g);
        sum[2] += static_cast<double>(all[d].r);
        count += static_cast<int>(all[d].count);
    }
    if (count == 0) return;
    const double norm = std::sqrt(sum[0] * sum[0] + sum[1] * sum[1] + sum[2] * sum[2]) / count;
    if (norm < kMinLevel) return;
    for (int c = 0; c < 3; ++c) unit_[0][c] = sum[c] / count / norm;
    // Across: red (or blue) made orthogonal to the screen's direction, then their cross product.
    const double seed[3] = {blue ? 0.0 : 1.0, 0.0, blue ? 1.0 : 0.0};
    const double* u = unit_[0];
    double dot = seed[0] * u[0] + seed[1] * u[1] + seed[2] * u[2];
    double v[3] = {seed[0] - dot * u[0], seed[1] - dot * u[1], seed[2] - dot * u[2]};
    const double vn = std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]);
    for (double& c : v) c /= vn;
    const double w[3] = {u[1] * v[2] - u[2] * v[1], u[2] * v[0] - u[0] * v[2], u[0] * v[1] - u[1] * v[0]};
    for (int c = 0; c < 3; ++c) {
        unit_[1][c] = v[c];
        unit_[2][c] = w[c];
    }

    // Where the samples lie: their cells, and their places for the hue field
    // and the cells' colours (at their centres; the noise's at the odd column
    // it reads, below), per column and per row.
    sampleX_.resize(columns);
    noiseX_.resize(columns);
    sampleY_.resize(rows);
    std::vector<int> cellX(columns), cellY(rows);
    for (int i = 0; i < columns; ++i) {
        const int x = sx0 + i * kSampleStep;
        sampleX_[i] = XAxis(x + 0.5);
        // Read on odd columns, wherever the area begins: a camera's 4:2:2
        // picture gives them chroma shared with their neighbours, so even
        // columns read a noisier screen and the noise (and every reach drawn
        // from it) would change with the parity of the left cut.
        noiseX_[i] = (x & 1) == 0 && x + 1 < area.x1 ? XAxis(x + 1 + 0.5) : sampleX_[i];
        cellX[i] = std::min(gw_ - 1, x / kCellSize);
    }
    // The rows of samples of each row of cells: a cell's samples, taken in
    // their order by the task of its row, add up as they would one by one.
    std::vector<int> rowsOfCells(gh_ + 1, 0);
    for (int j = 0; j < rows; ++j) {
        const int y = sy0 + j * kSampleStep;
        sampleY_[j] = YAxis(y + 0.5);
        cellY[j] = std::min(gh_ - 1, y / kCellSize);
        ++rowsOfCells[cellY[j] + 1];
    }
    for (int cy = 0; cy < gh_; ++cy) rowsOfCells[cy + 1] += rowsOfCells[cy];
    sampleCell_.resize(samples_.size());
    for (int j = 0; j < rows; ++j)
        for (int i = 0; i < columns; ++i) sampleCell_[static_cast<size_t>(j) * columns + i] = cellY[j] * gw_ + cellX[i];

    // Per cell: the hue of its samples near the screen's.
    std::vector<int> total(cells, 0), hued(cells, 0);
    std::vector<double> cvSum(cells, 0.0), cwSum(cells, 0.0), weight(cells, 0.0);
    auto project = [&](const Sample& s, double* along, double* cv, double* cw) {
        const double p[3] = {static_cast<double>(s.b), static_cast<double>(s.g), static_cast<double>(s.r)};
        *along = p[0] * unit_[0][0] + p[1] * unit_[0][1] + p[2] * unit_[0][2];
        if (*along < kDimmest * norm) return false;
        *cv = (p[0] * unit_[1][0] + p[1] * unit_[1][1] + p[2] * unit_[1][2]) / *along;
        *cw = (p[0] * unit_[2][0] + p[1] * unit_[2][1] + p[2] * unit_[2][2]) / *along;
        return true;
    };
    parallel(gh_, [&](int cy) {
        const size_t end = static_cast<size_t>(rowsOfCells[cy + 1]) * columns;
        for (size_t n = static_cast<size_t>(rowsOfCells[cy]) * columns; n < end; ++n) {
            const Sample& s = samples_[n];
            const size_t cell = sampleCell_[n];
            ++total[cell];
            double along, cv, cw;
            if (!project(s, &along, &cv, &cw) || cv * cv + cw * cw > kHueReach * kHueReach) continue;
            ++hued[cell];
            const double a2 = along * along;
            cvSum[cell] += a2 * cv;
            cwSum[cell] += a2 * cw;
            weight[cell] += a2;
        }
    });
    std::vector<double> cellCv(cells, 0.0), cellCw(cells, 0.0);
    for (size_t i = 0; i < cells; ++i) {
        if (hued[i] < std::max(6, static_cast<int>(total[i] * kHueShare))) {
            weight[i] = 0;
            continue;
        }
        cellCv[i] = cvSum[i] / weight[i];
        cellCw[i] = cwSum[i] / weight[i];
    }
    FitHue(cellCv, cellCw, weight);
    // The local correction heeds only the cells that are screen nearly throughout.
    std::vector<double> pure(weight);
    for (size_t i = 0; i < cells; ++i)
        if (hued[i] < kPureShare * total[i]) pure[i] = 0;
    CorrectHue(cellCv, cellCw, pure, parallel);

    // The noise: distances of the hued samples from the fitted hue's ray, in
    // cells that agree with the field (a distance in two directions). (Each
    // sample's own light and distance, for the cells' light below, are found
    // on the same rows of samples: the rows share out evenly over the workers.)
    auto offRay2 = [&](const Axis& x, const Axis& y, double along, double cv, double cw) {
        float hb, hg, hr;
        HueAt(x, y, &hb, &hg, &hr);
        const double h[3] = {hb, hg, hr};
        const double fv = h[0] * unit_[1][0] + h[1] * unit_[1][1] + h[2] * unit_[1][2];
        const double fw = h[0] * unit_[2][0] + h[1] * unit_[2][1] + h[2] * unit_[2][2];
        return along * along * ((cv - fv) * (cv - fv) + (cw - fw) * (cw - fw));
    };
    sampleValue_.resize(samples_.size());
    sampleAlong_.resize(samples_.size());
    sampleOff2_.resize(samples_.size());
    parallel(rows, [&](int j) {
        for (int i = 0; i < columns; ++i) {
            const size_t n = static_cast<size_t>(j) * columns + i;
            {
                double along, cv, cw;
                sampleAlong_[n] = 0;  // too dim
                if (project(samples_[n], &along, &cv, &cw)) {
                    sampleAlong_[n] = static_cast<float>(along);
                    sampleOff2_[n] = offRay2(sampleX_[i], sampleY_[j], along, cv, cw);
                }
            }
            double& distance = sampleValue_[n];
            distance = -1;  // none
            if (weight[sampleCell_[n]] <= 0) continue;
            Sample s = samples_[n];
            if (s.x + 1 < area.x1 && (s.x & 1) == 0) {  // (the odd column, above)
                const uint32_t p = picture.Row(s.y)[s.x + 1];
                s.b = static_cast<uint8_t>(ChannelB(p));
                s.g = static_cast<uint8_t>(ChannelG(p));
                s.r = static_cast<uint8_t>(ChannelR(p));
            }
            double along, cv, cw;
            if (!project(s, &along, &cv, &cw) || cv * cv + cw * cw > kHueReach * kHueReach) continue;
            distance = offRay2(noiseX_[i], sampleY_[j], along, cv, cw);
        }
    });
    distances_.clear();
    for (const double d : sampleValue_)
        if (d >= 0) distances_.push_back(d);
    // For noise of deviation s in each direction the squared distance's median is 2 ln 2 s².
    noise_ = distances_.size() >= 16
                 ? static_cast<float>(std::sqrt(Median(distances_, medianScratch_) / (2 * std::log(2.0))))
                 : 2.0f;
    noise_ = std::clamp(noise_, 0.5f, 12.0f);

    // The light on the screen per cell: its screen samples' brightness (the
    // upper quarter: a shadow's deepest part, hair and badges do not darken it).
    // Each row of cells gathers its cells' samples (found with the noise's
    // above) in their order.
    const double limit2 = MaxResidual2();
    constexpr int kCellSide = (kCellSize + kSampleStep - 1) / kSampleStep;
    constexpr int kCellSamples = kCellSide * kCellSide;
    lightByCell_.resize(cells * kCellSamples);
    std::vector<char> measured(cells, 0);
    std::vector<double> cellLight(cells, 0.0);
    cellScratch_.resize(gh_);
    lightCount_.resize(cells);
    parallel(gh_, [&](int cy) {
        const size_t first = static_cast<size_t>(cy) * gw_;
        std::fill_n(&lightCount_[first], gw_, 0);
        const size_t end = static_cast<size_t>(rowsOfCells[cy + 1]) * columns;
        for (size_t n = static_cast<size_t>(rowsOfCells[cy]) * columns; n < end; ++n) {
            if (sampleAlong_[n] <= 0 || sampleOff2_[n] > limit2) continue;
            const size_t cell = sampleCell_[n];
            lightByCell_[cell * kCellSamples + lightCount_[cell]++] = sampleAlong_[n];
        }
        for (size_t i = first; i < first + gw_; ++i) {
            const size_t n = lightCount_[i];
            if (static_cast<int>(n) < std::max(6, static_cast<int>(total[i] * kScreenShare))) continue;
            const float quartile = KthSmallest(&lightByCell_[i * kCellSamples], n, n * 3 / 4, cellScratch_[cy]);
            float hb, hg, hr;
            HueAt(((i % gw_) + 0.5) * kCellSize, ((i / gw_) + 0.5) * kCellSize, &hb, &hg, &hr);
            const float level = blue ? hb - std::max(hg, hr) : hg - std::max(hb, hr);
            if (quartile * level < kMinLevel) continue;
            filled_[3 * i] = quartile * hb;
            filled_[3 * i + 1] = quartile * hg;
            filled_[3 * i + 2] = quartile * hr;
            cellLight[i] = quartile;
            measured[i] = 1;
        }
    });
    valid_ = Fill(measured, filled_);
    if (!valid_) return;
    // The lit screen: the cells that keep up with the light field, filled in
    // from around where the subject, a shadow or a dark screen-hued cloth is.
    std::vector<char> lit = measured;
    LeaveOutUnlit(cellLight, lit);
    lit_.assign(cells * 3, 0.0f);
    for (size_t i = 0; i < cells * 3; ++i) lit_[i] = lit[i / 3] ? filled_[i] : 0.0f;
    if (!Fill(lit, lit_)) lit_ = filled_;

    // A shadow of the screen on the camera's levels: see FitShadowOffset. The
    // shadowed cells' colours move onto that course, and the cells between
    // them are filled again.
    FitShadowOffset(pure, parallel);
    if (offset_ == 0) return;
    for (size_t i = 0; i < cells; ++i) {
        if (!measured[i]) continue;
        float* c = &filled_[3 * i];
        float l[3];
        if (!LitOnHue(((i % gw_) + 0.5) * kCellSize, ((i / gw_) + 0.5) * kCellSize, l)) continue;
        const float m = ShadowLight(c[0], c[1], c[2], l[0], l[1], l[2]);
        for (int k = 0; k < 3; ++k) c[k] = m * (l[k] + offset_) - offset_;
    }
    Fill(measured, filled_);
}

bool ScreenMap::LitOnHue(double x, double y, float* l) const {
    float h[3], lit[3];
    HueAt(x, y, &h[0], &h[1], &h[2]);
    if (!LitColourAt(x, y, &lit[0], &lit[1], &lit[2])) return false;
    const float h2 = h[0] * h[0] + h[1] * h[1] + h[2] * h[2];
    if (h2 <= 0) return false;
    const float light = (lit[0] * h[0] + lit[1] * h[1] + lit[2] * h[2]) / h2;
    if (light <= 0) return false;
    for (int c = 0; c < 3; ++c) l[c] = light * h[c];
    return true;
}

float ScreenMap::ShadowLight(float b, float g, float r, float lb, float lg, float lr) const {
    const float o = offset_;
    const float sb = lb + o, sg = lg + o, sr = lr + o;
    const float s2 = sb * sb + sg * sg + sr * sr;
    return s2 > 0 ? ((b + o) * sb + (g + o) * sg + (r + o) * sr) / s2 : 0.0f;
}

void ScreenMap::FitShadowOffset(const std::vector<double>& pure, const ParallelFor& parallel) {
    // The camera's curve is no pure power: below its knee it runs straight
    // and above it the levels stand on an offset (about a tenth of full scale
    // for the broadcast curves), so light scaled down by a shadow moves the
    // screen's colour toward that offset below black, not toward black: the
    // small channels fall faster than the large one, and a deep shadow stands
    // off the lit screen's ray by more than the noise. A colour of the screen
    // under a share m of its light L is then m (L + o) - o for one offset o
    // of the camera. o is fitted from the screen's samples darker than the
    // lit screen around them in the cells that are screen nearly throughout
    // (a shadow on the open screen), by how far they lean off the lit
    // screen's ray toward that point; it stays 0 where the shadows keep to the
    // ray (or none are seen), so that nothing moves without cause. The
    // offset lies below black: a lean toward grey is a greyer cloth of the
    // screen's hue or a mix with the subject beside it, not a shadow. The lit
    // screen is taken as its own colour, filled in from the lit cells: the
    // screen's local hue follows the shadowed cells' lean and would hide it.
    offset_ = 0;
    const double reach = std::sqrt(MaxResidual2());
    // Each row of samples finds its samples' leans; they are taken in the
    // samples' order.
    leanOf_.resize(samples_.size());
    leanKept_.resize(samples_.size());
    const int columns = sampleColumns_, rows = columns > 0 ? static_cast<int>(samples_.size()) / columns : 0;
    parallel(rows, [&](int j) {
        for (size_t n = static_cast<size_t>(j) * columns; n < static_cast<size_t>(j + 1) * columns; ++n) {
            leanKept_[n] = 0;
            if (pure[sampleCell_[n]] <= 0) continue;
            const Sample& s = samples_[n];
            float lit[3];
            if (!Interpolate(lit_, sampleX_[n - static_cast<size_t>(j) * columns], sampleY_[j], &lit[0], &lit[1], &lit[2]))
                continue;
            const double l[3] = {lit[0], lit[1], lit[2]};
            const double p[3] = {static_cast<double>(s.b), static_cast<double>(s.g), static_cast<double>(s.r)};
            const double l2 = l[0] * l[0] + l[1] * l[1] + l[2] * l[2];
            const double t = (p[0] * l[0] + p[1] * l[1] + p[2] * l[2]) / l2;
            // Shadowed (darker than the lit screen by more than its noise), not
            // darker than the deepest shadow.
            if (t < kShadowFitDarkest || t > 1 - kShadowFitDepth) continue;
            // Grey across the lit screen's ray: the way the offset bends a shadow.
            const double c = (l[0] + l[1] + l[2]) / l2;
            double gp[3], e[3];
            for (int k = 0; k < 3; ++k) {
                gp[k] = 1 - c * l[k];
                e[k] = p[k] - t * l[k];
            }
            const double gn = std::sqrt(gp[0] * gp[0] + gp[1] * gp[1] + gp[2] * gp[2]);
            if (gn <= 0) continue;
            const double y = (e[0] * gp[0] + e[1] * gp[1] + e[2] * gp[2]) / gn;
            // Off the ray in the other direction across it: not the screen.
            if (e[0] * e[0] + e[1] * e[1] + e[2] * e[2] - y * y > reach * reach) continue;
            // Toward grey beyond the noise: no shadow.
            if (y > reach) continue;
            leanOf_[n] = Lean{t, c, gn, y};
            leanKept_[n] = 1;
        }
    });
    std::vector<Lean>& leans = leans_;
    leans.clear();
    for (size_t n = 0; n < leanOf_.size(); ++n)
        if (leanKept_[n]) leans.push_back(leanOf_[n]);
    if (leans.size() < kShadowFitSamples) return;
    // The lean a sample shows for offset o: -(1 - m) o |grey across|, m its
    // light along the course from o.
    auto slope = [](const Lean& l, double o) { return -(1 - (l.t + o * l.c) / (1 + o * l.c)) * l.gn; };
    // A start that a dark screen-hued cloth among the samples (a patch at one
    // light, on the ray) does not move: the median of the deeper samples' own
    // offsets. Then least squares over the samples near the course it gives.
    std::vector<double>& own = ownOffsets_;
    own.clear();
    for (const Lean& l : leans)
        if (1 - l.t >= kShadowFitLeverage) own.push_back(l.y / slope(l, 0));
    if (own.size() < kShadowFitStarts) return;
    double o = Median(own, medianScratch_);
    if (o <= 0) return;
    for (int round = 0; round < 3; ++round) {
        double sxy = 0, sxx = 0, syy = 0;
        size_t count = 0;
        for (const Lean& l : leans) {
            const double x = slope(l, o);
            if (std::fabs(l.y - o * x) > reach) continue;
            sxy += x * l.y;
            sxx += x * x;
            syy += l.y * l.y;
            ++count;
        }
        if (count < kShadowFitSamples || sxx <= 0) return;
        o = sxy / sxx;
        // Only an offset the samples show beyond their noise.
        const double residual2 = std::max(0.0, (syy - o * sxy) / static_cast<double>(count - 1));
        if (o <= kShadowFitDeviations * std::sqrt(residual2 / sxx)) return;
        o = std::min(o, kMaxShadowOffset);
    }
    // The lean it gives a shadow of half the screen's light stays within the
    // camera's noise: none the picture shows.
    if (o <= 2 * noise_) return;
    offset_ = static_cast<float>(o);
}

void ScreenMap::LeaveOutUnlit(const std::vector<double>& cellLight, std::vector<char>& lit) const {
    const size_t cells = cellLight.size();
    // A quadratic in x, y fitted to the cells' light, the cells far below it
    // left out and the field fitted again (light above it is a hot spot, lit).
    double field[6] = {0, 0, 0, 0, 0, 0};
    auto fieldAt = [&](size_t i) {
        double t[6], f = 0;
        Terms(((i % gw_) + 0.5) * kCellSize / width_ - 0.5, ((i / gw_) + 0.5) * kCellSize / height_ - 0.5, t);
        for (int k = 0; k < 6; ++k) f += field[k] * t[k];
        return f;
    };
    // The first fit is to the brighter half of the cells: shadows and dark
    // cloth may fill much of the rest.
    std::vector<double> lights;
    for (size_t i = 0; i < cells; ++i)
        if (lit[i]) lights.push_back(cellLight[i]);
    const double middle = Median(lights, medianScratch_);
    std::vector<char> inlier(cells, 0);
    for (size_t i = 0; i < cells; ++i) inlier[i] = lit[i] && cellLight[i] >= middle;
    std::vector<double> departure(cells, 0.0), typical;
    for (int round = 0; round < 4; ++round) {
        int n = 0;
        for (const char in : inlier) n += in;
        if (n == 0) return;
        const int terms = n >= 12 ? 6 : n >= 4 ? 3 : 1;
        double a[36] = {}, b[6] = {};
        for (size_t i = 0; i < cells; ++i) {
            if (!inlier[i]) continue;
            double t[6];
            Terms(((i % gw_) + 0.5) * kCellSize / width_ - 0.5, ((i / gw_) + 0.5) * kCellSize / height_ - 0.5, t);
            for (int p = 0; p < terms; ++p) {
                for (int q = 0; q < terms; ++q) a[p * terms + q] += t[p] * t[q];
                b[p] += t[p] * cellLight[i];
            }
        }
        if (!Solve(a, b, terms)) return;
        for (int k = 0; k < 6; ++k) field[k] = k < terms ? b[k] : 0.0;
        typical.clear();
        for (size_t i = 0; i < cells; ++i) {
            if (!lit[i]) continue;
            const double f = fieldAt(i);
            departure[i] = f > 0 ? cellLight[i] / f - 1 : 0.0;
            if (inlier[i]) typical.push_back(std::fabs(departure[i]));
        }
        const double limit = std::max(kLightTolerance, kOutlierFactor * Median(typical, medianScratch_));
        for (size_t i = 0; i < cells; ++i) inlier[i] = lit[i] && departure[i] >= -limit;
    }
    for (size_t i = 0; i < cells; ++i) lit[i] = inlier[i];
}

bool ScreenMap::Fill(const std::vector<char>& measured, std::vector<float>& colours) {
    const size_t count = measured.size();
    size_t remaining = count;
    for (const char m : measured) remaining -= m ? 1 : 0;
    if (remaining == count) return false;
    // Grow the known cells into the holes, one ring of neighbours at a time,
    // each hole the mean of its neighbours of the rings inside its own. (A
    // hole's ring is its distance from the nearest measured cell in steps to
    // any of the eight neighbours: a sweep down the grid and one back up find
    // it, each cell taking the four neighbours the sweep has passed.)
    std::vector<int>& ring = fillRing_;
    ring.resize(count);
    for (size_t i = 0; i < count; ++i) ring[i] = measured[i] ? 0 : gw_ + gh_;
    auto take = [&](int cx, int cy, int nx, int ny) {
        if (nx < 0 || ny < 0 || nx >= gw_ || ny >= gh_) return;
        int& r = ring[static_cast<size_t>(cy) * gw_ + cx];
        r = std::min(r, ring[static_cast<size_t>(ny) * gw_ + nx] + 1);
    };
    for (int cy = 0; cy < gh_; ++cy)
        for (int cx = 0; cx < gw_; ++cx) {
            take(cx, cy, cx - 1, cy);
            take(cx, cy, cx - 1, cy - 1);
            take(cx, cy, cx, cy - 1);
            take(cx, cy, cx + 1, cy - 1);
        }
    for (int cy = gh_ - 1; cy >= 0; --cy)
        for (int cx = gw_ - 1; cx >= 0; --cx) {
            take(cx, cy, cx + 1, cy);
            take(cx, cy, cx + 1, cy + 1);
            take(cx, cy, cx, cy + 1);
            take(cx, cy, cx - 1, cy + 1);
        }
    // The holes ring by ring (in the grid's order within one).
    const int rings = *std::max_element(ring.begin(), ring.end()) + 1;
    std::vector<int>& ringStart = fillRingStart_;
    ringStart.assign(rings + 1, 0);
    for (const int r : ring) ++ringStart[r + 1];
    for (int r = 0; r < rings; ++r) ringStart[r + 1] += ringStart[r];
    std::vector<int>& order = fillOrder_;
    order.resize(count);
    for (size_t i = 0; i < count; ++i) order[ringStart[ring[i]]++] = static_cast<int>(i);
    for (size_t k = count - remaining; k < count; ++k) {
        const int i = order[k];
        const int cx = i % gw_, cy = i / gw_;
        float sum[3] = {0, 0, 0};
        int n = 0;
        for (int dy = -1; dy <= 1; ++dy)
            for (int dx = -1; dx <= 1; ++dx) {
                const int nx = cx + dx, ny = cy + dy;
                if (nx < 0 || ny < 0 || nx >= gw_ || ny >= gh_) continue;
                const size_t j = static_cast<size_t>(ny) * gw_ + nx;
                if (ring[j] >= ring[i]) continue;
                for (int c = 0; c < 3; ++c) sum[c] += colours[3 * j + c];
                ++n;
            }
        for (int c = 0; c < 3; ++c) colours[3 * static_cast<size_t>(i) + c] = sum[c] / n;
    }
    // Then relax the filled cells toward the mean of their four neighbours: holes
    // take the smooth course of the light across them instead of steps. Each
    // pass takes the cells in the grid's order: a cell reads its left and upper
    // neighbours as this pass left them, its right and lower ones as the pass
    // before did. So a cell on diagonal d (x + y) of pass p needs diagonal d - 1
    // of pass p and diagonal d + 1 of pass p - 1 done, and none of the cells of
    // step d + 2p reads another: the passes run as a wave over the diagonals,
    // the cells of a step in flight together instead of each one waiting for
    // the one before. (The filled cells and their neighbours listed once, by
    // diagonal. The three channels of a cell lie side by side in four lanes,
    // each lane summed and divided as the channel alone would be.)
    const int diagonals = gw_ + gh_ - 1;
    std::vector<int>& diagonalStart = fillDiagonalStart_;
    diagonalStart.assign(diagonals + 2, 0);
    for (size_t i = 0; i < count; ++i)
        if (!measured[i]) ++diagonalStart[static_cast<int>(i) % gw_ + static_cast<int>(i) / gw_ + 2];
    for (int d = 0; d < diagonals; ++d) diagonalStart[d + 2] += diagonalStart[d + 1];
    std::vector<Relaxed>& relaxed = relaxed_;
    relaxed.resize(diagonalStart[diagonals + 1]);
    for (int cy = 0; cy < gh_; ++cy)
        for (int cx = 0; cx < gw_; ++cx) {
            const int i = cy * gw_ + cx;
            if (measured[i]) continue;
            Relaxed r{i, 0, {}};
            int n = 0;
            for (const auto& [dx, dy] : {std::pair{-1, 0}, std::pair{1, 0}, std::pair{0, -1}, std::pair{0, 1}}) {
                const int nx = cx + dx, ny = cy + dy;
                if (nx < 0 || ny < 0 || nx >= gw_ || ny >= gh_) continue;
                r.around[n++] = ny * gw_ + nx;
            }
            r.count = static_cast<float>(n);
            // (A cell at the edge adds the zero after the others: a sum begun
            // at zero is never -0, and adding zero leaves it as it is.)
            for (; n < 4; ++n) r.around[n] = static_cast<int>(count);
            relaxed[diagonalStart[cx + cy + 1]++] = r;
        }
    typedef float Lanes __attribute__((vector_size(16)));
    std::vector<float>& lanes = relaxedColours_;
    lanes.resize(4 * (count + 1));
    for (size_t i = 0; i < count; ++i) {
        for (int c = 0; c < 3; ++c) lanes[4 * i + c] = colours[3 * i + c];
        lanes[4 * i + 3] = 0;
    }
    std::fill_n(&lanes[4 * count], 4, 0.0f);
    float* cells = lanes.data();
    auto load = [&](int i) {
        Lanes v;
        std::memcpy(&v, cells + 4 * static_cast<size_t>(i), sizeof v);
        return v;
    };
    constexpr int kRelaxations = 60;
    for (int step = 0; step < diagonals + 2 * (kRelaxations - 1); ++step)
        for (int pass = std::max(0, (step - diagonals + 2) / 2); pass <= std::min(kRelaxations - 1, step / 2); ++pass) {
            const int d = step - 2 * pass;
            for (int k = diagonalStart[d]; k < diagonalStart[d + 1]; ++k) {
                const Relaxed& r = relaxed[k];
                const Lanes zero = {0, 0, 0, 0};
                const Lanes sum = zero + load(r.around[0]) + load(r.around[1]) + load(r.around[2]) + load(r.around[3]);
                const Lanes mean = sum / Lanes{r.count, r.count, r.count, r.count};
                std::memcpy(cells + 4 * static_cast<size_t>(r.cell), &mean, sizeof mean);
            }
        }
    for (const Relaxed& r : relaxed)
        for (int c = 0; c < 3; ++c) colours[3 * static_cast<size_t>(r.cell) + c] = cells[4 * static_cast<size_t>(r.cell) + c];
    return true;
}

bool ScreenMap::ColourAt(double x, double y, float* b, float* g, float* r) const {
    return Interpolate(filled_, x, y, b, g, r);
}

bool ScreenMap::LitColourAt(double x, double y, float* b, float* g, float* r) const {
    return Interpolate(lit_, x, y, b, g, r);
}

bool ScreenMap::ColoursAlongRow(const double* xs, int n, double y, float* out) const {
    if (!valid_) return false;
    const Axis row = CellAxis(y, gh_);
    for (int i = 0; i < n; ++i) {
        const Axis column = CellAxis(xs[i], gw_);
        float* c = out + 6 * static_cast<size_t>(i);
        Interpolate(filled_, column, row, &c[0], &c[1], &c[2]);
        Interpolate(lit_, column, row, &c[3], &c[4], &c[5]);
    }
    return true;
}

bool ScreenMap::Interpolate(const std::vector<float>& colours, double x, double y, float* b, float* g, float* r) const {
    if (!valid_) return false;
    return Interpolate(colours, CellAxis(x, gw_), CellAxis(y, gh_), b, g, r);
}

bool ScreenMap::Interpolate(const std::vector<float>& colours, const Axis& x, const Axis& y, float* b, float* g,
                            float* r) const {
    if (!valid_) return false;
    // Blue and green side by side in two lanes, each worked out as alone, then red.
    const double tx = x.t, ty = y.t;
    const float* c00 = &colours[3 * (y.c0 * gw_ + x.c0)];
    const float* c10 = &colours[3 * (y.c0 * gw_ + x.c1)];
    const float* c01 = &colours[3 * (y.c1 * gw_ + x.c0)];
    const float* c11 = &colours[3 * (y.c1 * gw_ + x.c1)];
    auto pair = [](const float* c) {
        return _mm_cvtps_pd(_mm_castsi128_ps(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(c))));
    };
    const __m128d left = _mm_set1_pd(1 - tx), right = _mm_set1_pd(tx);
    const __m128d top = _mm_add_pd(_mm_mul_pd(pair(c00), left), _mm_mul_pd(pair(c10), right));
    const __m128d bottom = _mm_add_pd(_mm_mul_pd(pair(c01), left), _mm_mul_pd(pair(c11), right));
    const __m128d bg = _mm_add_pd(_mm_mul_pd(top, _mm_set1_pd(1 - ty)), _mm_mul_pd(bottom, _mm_set1_pd(ty)));
    *b = static_cast<float>(_mm_cvtsd_f64(bg));
    *g = static_cast<float>(_mm_cvtsd_f64(_mm_unpackhi_pd(bg, bg)));
    const double topR = c00[2] * (1 - tx) + c10[2] * tx, bottomR = c01[2] * (1 - tx) + c11[2] * tx;
    *r = static_cast<float>(topR * (1 - ty) + bottomR * ty);
    return true;
}

float ScreenMap::LevelAt(double x, double y) const {
    float b, g, r;
    if (!ColourAt(x, y, &b, &g, &r)) return 0;
    return blue_ ? b - std::max(g, r) : g - std::max(b, r);
}

void ScreenMap::PrepareGroups(int x0, int n) {
    const int groups = (n + kKeyGroup - 1) / kKeyGroup;
    groupColumn_.resize(groups);
    groupWeight_.resize(groups);
    for (int k = 0; k < groups; ++k) {
        const double centre = x0 + k * kKeyGroup + kKeyGroup / 2.0;
        const double fx = std::clamp(centre / kCellSize - 0.5, 0.0, std::max(0, gw_ - 1) + 0.0);
        const int c0 = std::min(static_cast<int>(fx), std::max(0, gw_ - 2));
        groupColumn_[k] = c0;
        groupWeight_[k] = static_cast<int>(std::lround((fx - c0) * 256));
    }
}

void ScreenMap::SampleRow(int y, ScreenRef* refs, std::vector<ScreenRef>& columns) const {
    const int groups = static_cast<int>(groupColumn_.size());
    if (!valid_) {
        for (int k = 0; k < groups; ++k) refs[k] = ScreenRef{};
        return;
    }
    // The grid row interpolated to this picture row, then along the row per group.
    const double fy = std::clamp((y + 0.5) / kCellSize - 0.5, 0.0, gh_ - 1.0);
    const int y0 = static_cast<int>(fy), y1 = std::min(gh_ - 1, y0 + 1);
    const float ty = static_cast<float>(fy - y0);
    columns.resize(gw_ + 1);
    for (int cx = 0; cx < gw_; ++cx) {
        ScreenRef& cell = columns[cx];
        cell.b = filled_[3 * (y0 * gw_ + cx)] + (filled_[3 * (y1 * gw_ + cx)] - filled_[3 * (y0 * gw_ + cx)]) * ty;
        cell.g = filled_[3 * (y0 * gw_ + cx) + 1] + (filled_[3 * (y1 * gw_ + cx) + 1] - filled_[3 * (y0 * gw_ + cx) + 1]) * ty;
        cell.r = filled_[3 * (y0 * gw_ + cx) + 2] + (filled_[3 * (y1 * gw_ + cx) + 2] - filled_[3 * (y0 * gw_ + cx) + 2]) * ty;
    }
    columns[gw_] = columns[gw_ - 1];
    // Each group between its two columns, and what the first pass divides by:
    // four groups at a time, operation by operation as for one (the last ones
    // one by one).
    const float minLevel = kMinLevel;
    int k = 0;
    const __m128 offset = _mm_set1_ps(offset_), least = _mm_set1_ps(minLevel), one = _mm_set1_ps(1.0f);
    for (; k + 4 <= groups; k += 4) {
        // Four groups between the same two columns (the columns' centres lie
        // eight groups apart) read them once.
        __m128 from[3], to[3];
        const int c0 = groupColumn_[k];
        if (groupColumn_[k + 3] == c0) {
            const ScreenRef& a = columns[c0];
            const ScreenRef& b = columns[std::min(gw_ - 1, c0 + 1)];
            from[0] = _mm_set1_ps(a.b), from[1] = _mm_set1_ps(a.g), from[2] = _mm_set1_ps(a.r);
            to[0] = _mm_set1_ps(b.b), to[1] = _mm_set1_ps(b.g), to[2] = _mm_set1_ps(b.r);
        } else {
            const ScreenRef* a[4];
            const ScreenRef* b[4];
            for (int j = 0; j < 4; ++j) {
                a[j] = &columns[groupColumn_[k + j]];
                b[j] = &columns[std::min(gw_ - 1, groupColumn_[k + j] + 1)];
            }
            from[0] = _mm_setr_ps(a[0]->b, a[1]->b, a[2]->b, a[3]->b);
            from[1] = _mm_setr_ps(a[0]->g, a[1]->g, a[2]->g, a[3]->g);
            from[2] = _mm_setr_ps(a[0]->r, a[1]->r, a[2]->r, a[3]->r);
            to[0] = _mm_setr_ps(b[0]->b, b[1]->b, b[2]->b, b[3]->b);
            to[1] = _mm_setr_ps(b[0]->g, b[1]->g, b[2]->g, b[3]->g);
            to[2] = _mm_setr_ps(b[0]->r, b[1]->r, b[2]->r, b[3]->r);
        }
        const __m128 t = _mm_div_ps(_mm_cvtepi32_ps(_mm_loadu_si128(reinterpret_cast<const __m128i*>(&groupWeight_[k]))),
                                    _mm_set1_ps(256.0f));
        __m128 rb = _mm_add_ps(from[0], _mm_mul_ps(_mm_sub_ps(to[0], from[0]), t));
        __m128 rg = _mm_add_ps(from[1], _mm_mul_ps(_mm_sub_ps(to[1], from[1]), t));
        __m128 rr = _mm_add_ps(from[2], _mm_mul_ps(_mm_sub_ps(to[2], from[2]), t));
        // (std::max(x, y) is _mm_max_ps(y, x).)
        const __m128 level = blue_ ? _mm_sub_ps(rb, _mm_max_ps(rr, rg)) : _mm_sub_ps(rg, _mm_max_ps(rr, rb));
        const __m128 norm2 = _mm_add_ps(_mm_add_ps(_mm_mul_ps(rb, rb), _mm_mul_ps(rg, rg)), _mm_mul_ps(rr, rr));
        const __m128 known = _mm_cmpge_ps(level, least);
        const __m128 ob = _mm_add_ps(rb, offset), og = _mm_add_ps(rg, offset), orr = _mm_add_ps(rr, offset);
        const __m128 shadow2 = _mm_add_ps(_mm_add_ps(_mm_mul_ps(ob, ob), _mm_mul_ps(og, og)), _mm_mul_ps(orr, orr));
        __m128 invNorm2 = _mm_and_ps(known, _mm_div_ps(one, norm2));
        const __m128 invLevel = _mm_and_ps(known, _mm_div_ps(one, level));
        const __m128 invShadow2 = _mm_and_ps(known, _mm_div_ps(one, shadow2));
        // The four references (six floats each) from the six fields' lanes:
        // b, g, r, 1 / |colour|² of each group as a row of four, then the
        // other two fields' pairs between them.
        static_assert(sizeof(ScreenRef) == 6 * sizeof(float) && offsetof(ScreenRef, invNorm2) == 3 * sizeof(float) &&
                          offsetof(ScreenRef, invLevel) == 4 * sizeof(float),
                      "b, g, r, 1 / |colour|², 1 / key level, 1 / |colour + offset|²");
        _MM_TRANSPOSE4_PS(rb, rg, rr, invNorm2);
        const __m128 last01 = _mm_unpacklo_ps(invLevel, invShadow2), last23 = _mm_unpackhi_ps(invLevel, invShadow2);
        float* out = reinterpret_cast<float*>(&refs[k]);
        _mm_storeu_ps(out, rb);
        _mm_storeu_ps(out + 4, _mm_movelh_ps(last01, rg));
        _mm_storeu_ps(out + 8, _mm_shuffle_ps(rg, last01, _MM_SHUFFLE(3, 2, 3, 2)));
        _mm_storeu_ps(out + 12, rr);
        _mm_storeu_ps(out + 16, _mm_movelh_ps(last23, invNorm2));
        _mm_storeu_ps(out + 20, _mm_shuffle_ps(invNorm2, last23, _MM_SHUFFLE(3, 2, 3, 2)));
    }
    for (; k < groups; ++k) {
        const ScreenRef& a = columns[groupColumn_[k]];
        const ScreenRef& b = columns[std::min(gw_ - 1, groupColumn_[k] + 1)];
        const float t = groupWeight_[k] / 256.0f;
        ScreenRef& ref = refs[k];
        ref.b = a.b + (b.b - a.b) * t;
        ref.g = a.g + (b.g - a.g) * t;
        ref.r = a.r + (b.r - a.r) * t;
        const float level = blue_ ? ref.b - std::max(ref.g, ref.r) : ref.g - std::max(ref.b, ref.r);
        const float norm2 = ref.b * ref.b + ref.g * ref.g + ref.r * ref.r;
        const bool known = level >= minLevel;
        ref.invLevel = known ? 1.0f / level : 0.0f;
        ref.invNorm2 = known ? 1.0f / norm2 : 0.0f;
        const float ob = ref.b + offset_, og = ref.g + offset_, orr = ref.r + offset_;
        ref.invShadowNorm2 = known ? 1.0f / (ob * ob + og * og + orr * orr) : 0.0f;
    }
}

}  // namespace vistamat
