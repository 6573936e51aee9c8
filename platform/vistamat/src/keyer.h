// The keyer: turns the first video into a premultiplied picture whose alpha is
// the key, with the screen colour taken out of half-transparent edges and the
// screen's spill removed from the subject.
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
    std::vector<PlateCell> plate;
    std::vector<PlateCell> columns;
    std::vector<SubjectCell> subject;
};

// Keys rows [y0, y1) of `area` of the picture into `out` (same size as the
// picture). Pixels of the area outside `kept` become transparent. The screen map
// must have been prepared for the keyed columns (ScreenMap::PrepareGroups with
// KeyedArea). The opaque pixels are summed into the subject map, which must have
// begun with KeyedArea; y0 must lie on a block boundary of it.
void KeyRows(const Image& picture, const Rect& area, const Rect& kept, const ScreenMap& map,
             const KeySettings& settings, int y0, int y1, Image& out, SubjectMap& subject,
             KeyScratch& scratch, const KernelSet& kernels);

// Second pass, after SubjectMap::Finish: refines the alpha of the edge pixels.
void RefineRows(const Image& picture, const Rect& area, const Rect& kept, const ScreenMap& map,
                const SubjectMap& subject, const KeySettings& settings, int y0, int y1, Image& out,
                KeyScratch& scratch, const KernelSet& kernels);

// The part of `area` that is keyed (inside the cuts); the rest is transparent.
Rect KeyedArea(const Rect& area, const Rect& kept);


}  // namespace vistamat
