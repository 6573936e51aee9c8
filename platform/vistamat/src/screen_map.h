// The screen's own colour across the first video: a coarse grid measured from
// the pixels that are clearly screen and filled in from the neighbours where the
// subject covers the screen. Keying relative to it makes an unevenly lit screen
// key evenly, and gives the colour to take out of half-transparent edges.
#pragma once

#include <vector>

#include "image.h"
#include "kernels.h"

namespace vistamat {

// The key signal: screen channel minus the larger of the other two.
inline int KeySignal(uint32_t p, bool blue) {
    const int b = ChannelB(p), g = ChannelG(p), r = ChannelR(p);
    return blue ? b - (g > r ? g : r) : g - (b > r ? b : r);
}

class ScreenMap {
public:
    static constexpr int kCellSize = 64;
    static constexpr int kSampleStep = 4;        // sample spacing of a fresh measurement
    static constexpr int kUpdateStep = 8;        // and of the per-frame refinement
    static constexpr int kMinLevel = 12;  // weaker "screens" are not keyed
    // A measured cell whose level is below this share of the level the measured
    // cells within kPatchRadius cells (but not next to it) lead to expect is
    // taken for the subject.
    static constexpr int kPatchRadius = 4;
    static constexpr int kPatchLevelPercent = 90;

    // One measured pixel: its key signal and colour.
    struct Sample {
        int16_t d;
        uint8_t b, g, r;
    };

    // Forgets everything.
    void Reset();
    // True when some part of the screen has been measured.
    bool Valid() const { return valid_; }
    bool Blue() const { return blue_; }

    // Measures `area` of the picture. A fresh measurement forgets the old one first;
    // otherwise the new values are blended into the old ones. A change of picture
    // size or screen colour starts afresh too.
    void Update(const Image& picture, const Rect& area, bool blue, bool fresh);

    // Screen colour and key level at a picture point (false when unknown).
    bool ColourAt(double x, double y, float* b, float* g, float* r) const;
    // Key level (screen channel minus the larger other) at a point; 0 when unknown.
    float LevelAt(double x, double y) const;

    // Sets the columns that SampleRow covers: pixels [x0, x0 + n) of every row.
    void PrepareGroups(int x0, int n);
    int Groups() const { return static_cast<int>(groupColumn_.size()); }
    // Plate cells of row y, one per kKeyGroup pixels of the prepared columns.
    // `columns` is scratch memory reused between calls (any thread).
    void SampleRow(int y, PlateCell* cells, std::vector<PlateCell>& columns) const;

private:
    struct Cell {
        float b = 0, g = 0, r = 0;
        bool measured = false;
    };
    struct Tally {
        std::vector<Sample> local;   // samples passing the local threshold
        std::vector<Sample> global;  // samples passing the picture-wide threshold
        int samples = 0;
    };

    void Measure(const Image& picture, const Rect& area, bool useLocal, double blend, int step);
    void DropDarkPatches();
    void Fill();
    int GlobalThreshold(const Image& picture, const Rect& area, int step) const;

    int width_ = 0, height_ = 0, gw_ = 0, gh_ = 0;
    bool blue_ = false;
    bool valid_ = false;
    std::vector<Cell> cells_;      // measured values
    std::vector<Tally> tally_;     // per cell, reused between measurements
    std::vector<float> filled_;    // b, g, r per cell, holes filled from neighbours
    std::vector<int> groupColumn_; // per key group: grid column left of its centre
    std::vector<int> groupWeight_; // and the weight of the column to the right (0..256)
};

}  // namespace vistamat
