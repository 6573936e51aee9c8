// The subject's own colour around its edges: blocks of the keyed picture average
// their opaque pixels, and the colours are carried a few blocks outward, over the
// edges and fine hair, where the keyer refines the alpha against them. Only blocks
// on or next to an edge (half-transparent pixels, or opaque beside transparent)
// are refined.
#pragma once

#include <cstdint>
#include <vector>

#include "image.h"
#include "kernels.h"
#include "screen_map.h"

namespace vistamat {

class SubjectMap {
public:
    static constexpr int kBlock = kKeyGroup;  // blocks are key groups, eight rows high
    static constexpr int kReach = 8;          // blocks a colour is carried outward
    static constexpr int kMinOpaque = 12;     // opaque pixels a block needs (of 64)
    static constexpr int kMarginQ12 = 246;    // key level above the subject's own that marks an edge (0.06),
    static constexpr int kMarginShare = 15;   // at least this many % of the way to the screen
    static constexpr int kMinDistance2 = 1600;  // subject colours nearer the screen than 40 are not used

    // Starts a frame for the keyed columns [x0, x1) and rows [y0, y1).
    void Begin(const Rect& keyed);
    // The per-group sums of the block row holding picture row y (for SumOpaque).
    int32_t* Sums(int y);
    // Averages the blocks, carries the colours outward and prepares the subject
    // cells of the refined blocks against the screen colour at their middle row.
    void Finish(const ScreenMap& screen, bool blue);
    // The subject cells of the groups of row y (invDistance 0 where nothing is refined).
    const SubjectCell* CellsForRow(int y) const;
    // Whether row y has any block to refine.
    bool RowHasEdges(int y) const;

private:
    Rect area_;
    int columns_ = 0, rows_ = 0;
    std::vector<int32_t> sums_;      // b, g, r, count per block
    std::vector<int32_t> colour_;    // b, g, r per block
    std::vector<char> known_;
    std::vector<char> edge_;         // refined: an edge block or next to one
    std::vector<char> rowHasEdges_;  // per block row
    std::vector<SubjectCell> cells_; // per block
};

}  // namespace vistamat
