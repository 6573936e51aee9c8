// Colours that one pixel at a time pass for screen but, on the mean of a
// block, stand off the screen's hue: a navy stripe before a blue screen, a
// dark green badge before a green one, seen through a noisy camera. One
// pixel's noise hides an offset of a dozen levels; the mean of a block's
// pixels does not, while the screen's own pixels (shadowed or not) keep to
// its hue. Such a block's "screen" pixels are moved to the subject's bins of
// colours with some of the screen's hue, before the plate and the subject's
// colours are made from the sums.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "block_sums.h"
#include "parallel_for.h"
#include "screen_map.h"

namespace vistamat {

// Pixels YUV 4:2:2 gives independent colour (two pixels share their chroma).
constexpr int kPixelsPerChroma = 2;
// How many deviations of its mean a block's screen may stand off the hue.
constexpr float kMeanDeviations = 3.0f;
// And the share of its brightness by which the hue found for the screen may
// miss the screen's own (a light's colour changing within a cell).
constexpr float kHueMisfit = 0.01f;
// Fewer screen pixels than this say too little of their mean.
constexpr int kLeastMeanPixels = 16;
// The screen's hue near a block is that of the blocks of clean screen (in
// kMostlyScreen of their pixels or more: the noise leaves a pixel or two
// below its neighbours) this many
// blocks around it, when there are as many as kLeastDriftBlocks; else the
// coarse map's.
constexpr int kDriftReach = 4;
constexpr int kDriftTile = 4;
constexpr float kMostlyScreen = 0.75f;
// The most by which the coarse hue misses the screen's, as a share of its
// brightness (a light of another colour at the picture's edge).
constexpr float kMaxDrift = 0.04f;
constexpr size_t kLeastDriftBlocks = 5;

class OffRayBlocks {
public:
    // Moves the screen-coloured pixels of the blocks off the screen's ray to
    // the subject's bins. Reads the coarse screen at the blocks' centres from
    // `sums` (BlockSums::TakeScreen).
    void Move(BlockSums& sums, const ScreenMap& coarse, const ParallelFor& parallel = RunSerially);

private:
    // Per block, kept from frame to frame (each frame writes what it reads):
    std::vector<float> hue_;     // the coarse screen colour at its centre (b, g, r)
    std::vector<float> drift_;   // the offset of clean screen across that colour's ray, per unit of brightness (b, g, r, a spare lane)
    std::vector<char> pure_;     // 1 where the block is clean screen nearly throughout, by that hue
    std::vector<int32_t> own_;   // its screen-coloured sums: b, g, r, count (nine blocks' fit too)
    // Per tile of kDriftTile x kDriftTile blocks: the drifts of its pure
    // blocks (kDriftTile² places a channel), how many, and the median drift
    // of the pure blocks within kDriftReach blocks of the tile.
    std::vector<float> tileDrifts_;
    std::vector<int> tilePure_;
    std::vector<float> tileShift_;
};

}  // namespace vistamat
