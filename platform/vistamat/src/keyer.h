// The keyer: turns the first video into a premultiplied picture whose alpha is
// the key, with the screen colour taken out of half-transparent edges and the
// screen's spill removed from the subject (but not the subject's own hue).
#pragma once

#include <vector>

#include "image.h"
#include "kernels.h"
#include "screen_map.h"
#include "subject_map.h"

namespace vistamat {

// The host's keying values (ranges as the settings window offers them).
struct KeySettings {
    int maxValue = 0;      // -300..300: transparent at n >= (900 + maxValue) / 1000
    int minValue = 0;      // 0..20: opaque at n <= minValue / 40
    int bridgeValue = 0;   // 0..300: strength of the colour removal
    int cutTop = 3, cutBottom = 3;   // 0..960, in 1/1920 of the picture height
    int cutLeft = 3, cutRight = 3;   // 0..540, in 1/1080 of the picture width
    bool blue = true;
    bool keying = true;
    bool removeColour = true;

    // Clamps every value to its range.
    void Clamp();
    KeyRowParams RowParams() const;
    // The part of an upright picture of w x h pixels that the cuts keep.
    Rect KeptArea(int w, int h) const;
};

struct KeyScratch {
    std::vector<PlateCell> columns;
};

// Keys one frame in steps, so that the rows of each step can be shared out over
// threads: Begin, KeyRows over every band, FinishSubject, RefineRows over every
// band. Bands are given relative to FirstRow() and must start on multiples of
// SubjectMap::kBlock.
class Keyer {
public:
    ScreenMap& Screen() { return screen_; }

    // Starts a frame: `area` of the picture is keyed into the same area of `out`
    // (the picture's size); pixels outside `kept` (the cuts) become transparent.
    void Begin(const Image& picture, const Rect& area, const Rect& kept, const KeySettings& settings, Image& out,
               KeyScratch& scratch, const KernelSet& kernels);
    int FirstRow() const { return first_; }
    int RowCount() const { return area_.y1 - first_; }

    // The first pass: the clipped key, and the subject's colours.
    void KeyRows(int y0, int y1, KeyScratch& scratch, const KernelSet& kernels);
    void FinishSubject();
    // The second pass: the pixels near the subject keyed against its colours.
    void RefineRows(int y0, int y1, const KernelSet& kernels);

private:
    const PlateCell* PlateRow(int y) const { return &plates_[static_cast<size_t>(y - keyed_.y0) * groups_]; }
    void KeyRange(int from, int to, KeyScratch& scratch, const KernelSet& kernels);

    ScreenMap screen_;
    SubjectMap subject_;
    const Image* picture_ = nullptr;
    Image* out_ = nullptr;
    Rect area_, keyed_;
    KeySettings settings_;
    KeyRowParams params_;
    int first_ = 0;
    int groups_ = 0;
    std::vector<PlateCell> plates_;  // per keyed row, its plate cells (computed by the first pass)
};

// The part of `area` that is keyed (inside the cuts); the rest is transparent.
Rect KeyedArea(const Rect& area, const Rect& kept);

}  // namespace vistamat
