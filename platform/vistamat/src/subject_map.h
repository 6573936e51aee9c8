// The subject's own colours near every part of it: blocks of the picture find
// the colours of their parts that stand apart from the screen (up to two: the
// pixels far from it, and an evenly coloured part nearer its hue, such as an
// olive jacket on green or navy stripes on blue), and the colours are carried a
// few blocks outward, over the edges and fine hair. Each pixel near the subject
// is then keyed against the colours of its block and the blocks around it, and
// takes the one it is a mix of: no decision stays the block's.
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
    static constexpr int kReach = 16;         // blocks a colour is carried outward
    static constexpr int kMinSolid = 12;      // solid pixels a block's colour needs (of 64)
    static constexpr int kMinCore = 16;       // core pixels an evenly coloured part needs
    static constexpr int kMaxCoreSpread = 31;  // largest deviation of their key level (1/256)
    static constexpr int kMaxStrayPixels = 2;  // screen-like pixels (noise) a block of one material may hold
    static constexpr int kMarginQ12 = 246;    // key level above the subject's own that is still it (0.06)
    static constexpr int kMinDistance2 = 1600;  // subject colours nearer the screen than 40 are not used
    static constexpr int kSameColour2 = 48;   // colours this near count as one candidate
    static constexpr int kMixResidual2 = 150;  // a colour this near the line from the screen to it is a mix

    // Starts a frame for the keyed columns [x0, x1) and rows [y0, y1).
    void Begin(const Rect& keyed);
    // The per-group sums of the block row holding picture row y (for keyRow).
    int32_t* Sums(int y);
    // Finds the blocks' colours, carries them outward and prepares every
    // block's candidates against the screen colour at its middle row.
    void Finish(const ScreenMap& screen, bool blue, const KeyRowParams& params);
    // The candidates of the groups of row y (null where nothing is refined).
    const SubjectCandidates* const* CandidatesForRow(int y) const;
    // Whether row y has any block to refine.
    bool RowHasSubject(int y) const;

private:
    // Up to two colours of one block.
    struct BlockColours {
        int count = 0;
        bool solid = false;  // colour[0] is of the pixels far from the screen
        int32_t colour[2][3] = {};
    };

    int BlockPixels(int bx, int by) const;
    void FindColours();
    // Drops the even colours that are mixes of the screen with a solid colour
    // near them: dense hair over the screen, not a material of its own.
    void DropMixes();
    // Carries the colours of the blocks that have some to the blocks around.
    void Carry(std::vector<BlockColours>& colours);

    Rect area_;
    int columns_ = 0, rows_ = 0;
    std::vector<int32_t> sums_;              // kSubjectSums per block
    std::vector<BlockColours> colours_;      // per block, own or carried
    std::vector<PlateCell> screen_;          // per block, the screen colour at its middle
    std::vector<char> rowHasSubject_;        // per block row
    // Working memory kept between frames (a fresh block each frame costs more
    // than the work done in it, under Wine most).
    std::vector<BlockColours> solid_;
    std::vector<int> distance_;
    std::vector<PlateCell> plate_, sampleScratch_;
    std::vector<SubjectCandidates> lists_;              // of the blocks that are refined
    std::vector<const SubjectCandidates*> candidates_;  // per block, into lists_ or null
};

}  // namespace vistamat
