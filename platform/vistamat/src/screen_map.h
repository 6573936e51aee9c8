// The screen's own colour across the first video, coarsely: the screen's hue
// as a smooth field over the picture (a screen keeps its hue in shadow and under
// uneven light; the subject's screen-hued parts stand off it), the light on it
// in cells, filled in from the neighbours where the subject covers the screen,
// and the noise of the camera. Every measurement is made afresh from one
// picture, so that a still picture gives a still key.
#pragma once

#include <vector>

#include "image.h"
#include "kernels.h"
#include "parallel_for.h"

namespace vistamat {

// The key signal: screen channel minus the larger of the other two.
inline int KeySignal(uint32_t p, bool blue) {
    const int b = ChannelB(p), g = ChannelG(p), r = ChannelR(p);
    return blue ? b - (g > r ? g : r) : g - (b > r ? b : r);
}

class ScreenMap {
public:
    static constexpr int kCellSize = 64;
    static constexpr int kSampleStep = 8;  // sample spacing of a measurement
    static constexpr int kMinLevel = 12;   // weaker "screens" are not keyed
    // A pixel within this many noise deviations (and half a level) of the
    // screen's ray is screen.
    static constexpr float kNoiseReach = 3.5f;

    // Forgets everything.
    void Reset();
    // True when some part of the screen has been measured.
    bool Valid() const { return valid_; }
    bool Blue() const { return blue_; }

    // Measures `area` of the picture (parts of the work shared out through
    // `parallel`: the map is the same on any threads).
    void Measure(const Image& picture, const Rect& area, bool blue, const ParallelFor& parallel = RunSerially);

    // Screen colour and key level at a picture point (false when unknown).
    bool ColourAt(double x, double y, float* b, float* g, float* r) const;
    // The lit screen's colour at a point: the light the screen would have there
    // without shadows (false when unknown).
    bool LitColourAt(double x, double y, float* b, float* g, float* r) const;
    // ColourAt and LitColourAt of the n points (xs[i], y) of a row, six floats
    // a point (b, g, r, then the lit b, g, r), the row's cells found once
    // (false, and `out` untouched, when unknown).
    bool ColoursAlongRow(const double* xs, int n, double y, float* out) const;
    // Key level (screen channel minus the larger other) at a point; 0 when unknown.
    float LevelAt(double x, double y) const;
    // The camera's noise on the screen: deviation per channel, in levels.
    float Noise() const { return noise_; }
    // Largest squared distance from the screen's ray of a screen pixel.
    float MaxResidual2() const;
    // The camera's offset below black toward which a shadow moves the
    // screen's colour (levels, 0 where shadows keep to the ray from black):
    // under a share m of its light the screen L is m (L + o) - o.
    float ShadowOffset() const { return offset_; }
    // The share of the light of screen colour (lb, lg, lr) that colour
    // (b, g, r) has, along that course.
    float ShadowLight(float b, float g, float r, float lb, float lg, float lr) const;

    // Sets the columns that SampleRow covers: pixels [x0, x0 + n) of every row.
    void PrepareGroups(int x0, int n);
    int Groups() const { return static_cast<int>(groupColumn_.size()); }
    // Screen references of row y, one per kKeyGroup pixels of the prepared
    // columns. `columns` is scratch memory reused between calls (any thread).
    void SampleRow(int y, ScreenRef* refs, std::vector<ScreenRef>& columns) const;

private:
    struct Sample {
        int16_t x, y;
        uint8_t b, g, r;
    };
    // Where a coordinate of a point lies, for the hue field and the cells:
    // found once for a row or column of samples.
    struct Axis {
        double field = 0, field2 = 0;  // across the picture (about -0.5..0.5) and its square
        int c0 = 0, c1 = 0;            // the cells' centres either side (clamped to the grid)
        double t = 0;                  // and the weight of c1
    };
    static Axis CellAxis(double v, int cells);  // the cells' part alone
    Axis XAxis(double x) const;
    Axis YAxis(double y) const;
    // The smooth hue field's offsets at a point (without the local correction).
    void FieldAt(double x, double y, double* cv, double* cw) const;
    // The screen's hue at a point: a colour of unit brightness along the
    // global screen colour.
    void HueAt(double x, double y, float* b, float* g, float* r) const;
    void HueAt(const Axis& x, const Axis& y, float* b, float* g, float* r) const;
    void FitHue(const std::vector<double>& cv, const std::vector<double>& cw, const std::vector<double>& weight);
    void CorrectHue(const std::vector<double>& cv, const std::vector<double>& cw, const std::vector<double>& weight,
                    const ParallelFor& parallel);
    // Grows the measured cells' colours into the others, smoothly (false when
    // none is measured).
    bool Fill(const std::vector<char>& measured, std::vector<float>& colours);
    // Leaves out of `lit` the cells whose light falls below the fitted light field.
    void LeaveOutUnlit(const std::vector<double>& cellLight, std::vector<char>& lit) const;
    // The lit screen's light at a point on the screen's own hue there (false when unknown).
    bool LitOnHue(double x, double y, float* l) const;
    // Fits ShadowOffset from the shadowed screen's samples in the cells
    // `pure` weighs (screen nearly throughout).
    void FitShadowOffset(const std::vector<double>& pure, const ParallelFor& parallel);
    bool Interpolate(const std::vector<float>& colours, double x, double y, float* b, float* g, float* r) const;
    bool Interpolate(const std::vector<float>& colours, const Axis& x, const Axis& y, float* b, float* g, float* r) const;

    int width_ = 0, height_ = 0, gw_ = 0, gh_ = 0;
    bool blue_ = false;
    bool valid_ = false;
    float noise_ = 2;
    float offset_ = 0;
    double unit_[3][3] = {};  // the global screen direction and two directions across it (b, g, r each)
    double hue_[6][2] = {};   // the hue's two offsets across the global direction: quadratics in x, y, term by term
    std::vector<double> hueCorrection_;  // per cell, what the quadratics miss locally (two offsets)
    std::vector<float> filled_;    // b, g, r per cell, holes filled from neighbours
    std::vector<float> lit_;       // the same of the lit screen: shadowed and dark cells filled too
    std::vector<int> groupColumn_; // per key group: grid column left of its centre
    std::vector<int> groupWeight_; // and the weight of the column to the right (0..256)
    // Working memory reused between measurements.
    std::vector<Sample> samples_;    // a grid of sampleColumns_ per row, row by row
    struct Tally {
        int64_t count, b, g, r;  // samples, and their channels' sums
    };
    std::vector<Tally> signalTally_;  // per band of rows of samples, per key signal (0..255)
    int sampleColumns_ = 0;
    std::vector<Axis> sampleX_, sampleY_;  // per column and row of samples, at the samples' centres
    std::vector<Axis> noiseX_;             // per column, at the column the noise is read on
    std::vector<int> sampleCell_;    // per sample, its cell
    std::vector<double> sampleValue_;  // per sample, its distance from the screen's ray (below 0: none)
    std::vector<float> sampleAlong_;   // per sample, its light along the global colour (0: too dim for a hue)
    std::vector<double> sampleOff2_;   // and its own squared distance from the hue's ray there
    std::vector<double> distances_;    // the noise's samples
    struct Lean {
        double t, c, gn, y;  // light along the lit screen's ray, grey's share of it, grey across it, the lean
    };
    std::vector<Lean> leanOf_;        // per sample, its lean where it is of the shadowed screen (leanKept_)
    std::vector<char> leanKept_;
    std::vector<Lean> leans_;         // those, in order (FitShadowOffset)
    std::vector<double> ownOffsets_;
    std::vector<int> lightCount_;     // per cell, its screen samples
    std::vector<float> lightByCell_;  // and their light, in a slot of the most a cell holds
    std::vector<std::vector<float>> cellScratch_;  // per row of cells
    struct CorrectionScratch {
        struct Around {
            double dx, dy, v, w;
        };
        std::vector<Around> around;
        std::vector<double> v, w, off, apart, select;
    };
    std::vector<CorrectionScratch> correction_;  // per row of cells
    std::vector<int> fillRing_, fillRingStart_, fillOrder_, fillDiagonalStart_;
    struct Relaxed {
        int cell;
        float count;    // of its neighbours
        int around[4];  // and they, then the zero cell after the grid's
    };
    std::vector<Relaxed> relaxed_;  // by diagonal
    std::vector<float> relaxedColours_;  // four floats per cell (b, g, r and none) for the relaxation
    mutable std::vector<double> medianScratch_;  // the medians' working memory, reused between them
};

}  // namespace vistamat
