// The subject's own colours near every part of it: blocks of the picture find
// the colours of their parts that stand apart from the screen (the first pass
// sorts them into bins: without the screen's hue, and with some of it, each by
// brightness along the screen's ray, so that the dark and light stripes of a
// pattern stay apart), and the colours are carried a few blocks outward, over
// the edges and fine hair. Each pixel near the subject is then keyed against
// the colours of its block and the blocks around it, and takes the one it is a
// mix of: no decision stays the block's.
#pragma once

#include <cstdint>
#include <vector>

#include "block_sums.h"
#include "image.h"
#include "kernels.h"
#include "parallel_for.h"
#include "screen_plate.h"

namespace vistamat {

class SubjectMap {
public:
    static constexpr int kReach = 16;          // blocks a colour is carried outward
    static constexpr int kCoreReach = 3;       // blocks a colour of the screen's hue reaches a pattern's edge from
    static constexpr int kMinSolid = 12;       // pixels a colour without the screen's hue needs (of 64)
    static constexpr int kMinCore = 16;        // pixels an evenly coloured part of the screen's hue needs
    static constexpr float kMaxStrayShare = 0.25f;  // screen (noise) a block of one material may hold
    static constexpr int kStrayPixels = 2;     // pixels of a block off the screen by noise alone
    static constexpr float kSameColour2 = 48;  // colours this near count as one candidate
    static constexpr int kAreaBlocks = 8;      // blocks per side of an area whose solid colours strands look for
    static constexpr int kAreaReach = 2;       // areas around a strand's block searched for its colour
    static constexpr int kAreaColours = 8;     // distinct solid colours kept per area
    static constexpr int kEvenReach = 2;       // blocks on either side a surface of one colour spans at least

    // Finds the blocks' colours, carries them outward and prepares every
    // block's candidates.
    void Finish(const BlockSums& sums, const ScreenPlate& plate, const ScreenMap& coarse, bool blue,
                const ParallelFor& parallel = RunSerially);
    // The candidates of the groups of row y (null where nothing is refined).
    const SubjectCandidates* const* CandidatesForRow(int y) const;
    // Puts every candidate in the fit's lights (KernelSet::subjectsInLight), after Finish.
    void PutInLight(const float* light, const float* strandLight, const KernelSet& kernels,
                    const ParallelFor& parallel = RunSerially);

private:
    struct BlockColours {
        int count = 0;
        bool core[kBinCount] = {};  // colour k is of the screen's hue (evenly coloured)
        bool fringe[kBinCount] = {};  // colour k is a dense fringe's thickest strands (a few pixels)
        bool even[kBinCount] = {};    // colour k is a surface of one colour (Even) away from the screen seen (or the
                                      // colour of one that a mix of it with the screen takes)
        float colour[kBinCount][3] = {};
    };
    // What a block's sums tell of it (flags_), read many times by its
    // neighbours: found once a frame.
    enum BlockFlag : uint8_t {
        kStrayScreen = 1,  // more screen than noise leaves in a block of one material
        kOffScreen = 2,    // more pixels off the screen than noise makes
        kOpaque = 4,       // the clip keys it opaque throughout
        kOpen = 8,         // screen nearly throughout
    };
    // Of a block and the blocks beside it (around_).
    enum AroundFlag : uint8_t {
        kAway = 1,         // no screen shows in it or beside it (AwayFromScreen)
        kNearSubject = 2,  // it or a block beside it holds more than noise off the screen
    };
    // Of a block's colours (kinds_ of colours_, solidKinds_ of solid_).
    enum KindFlag : uint8_t {
        kHolds = 1,        // it holds a colour
        kHoldsSolid = 2,   // a colour without the screen's hue
        kHoldsCore = 4,    // a colour of the screen's hue (evenly coloured)
        kScreenHued = 8,   // a colour with some of the screen's hue of its own
    };
    // The distances of Carry's two sweeps, one set per carry run at once.
    struct CarryScratch {
        std::vector<int> distance;  // per block, with a border of blocks that carry nothing
    };

    // Whether a block and the blocks beside it show no screen (but for noise).
    bool AwayFromScreen(int bx, int by) const { return around_[static_cast<size_t>(by) * columns_ + bx] & kAway; }
    // The screen colour and flags_ of the blocks of row by.
    void MarkRow(const BlockSums& sums, const ScreenPlate& plate, int by);
    // The own colours (found_) of the blocks of row by, their solid colours
    // (without the fringes') and their around_.
    void FindColours(const BlockSums& sums, const ScreenMap& coarse, float patchOff2, int by);
    // Whether a few pixels of colour `colour` are the far end, seen from the
    // screen, of an evenly coloured part of block (bx, by) of the screen's hue.
    bool EndOfMixes(const BlockSums& sums, int bx, int by, const float* colour, const ScreenMap& coarse,
                    float patchOff2) const;
    // Drops the colours of the screen's hue that are mixes of the screen with a
    // colour without it near them: dense hair over the screen, not a material;
    // and takes for an even mix of light strands with the screen the strands'
    // own colour. `patchOff2`: how far off the screen's hue a patch stands
    // (squared).
    void DropMixes(const ScreenPlate& plate, float patchOff2, const ParallelFor& parallel);
    // The colours without the screen's hue of a block's `colours` (with the
    // fringes' or not) into its solid_ and solidKinds_ (block i).
    void CollectSolid(const BlockColours& colours, bool withFringes, size_t i);
    // Drops the colours of a kind (core or fringe) of the blocks of row by that
    // lie between the screen and a colour without its hue (solid_) in the
    // block or beside it; with a plate, takes the strands' own colour for
    // mixes of light strands.
    void DropMixesOfSolid(bool (BlockColours::*kind)[kBinCount], const ScreenPlate* plate, float patchOff2, int by);
    // `even`: per candidate, whether it is a surface of one colour away from
    // the screen seen.
    static void DropMixedCandidates(SubjectCandidates& list, const bool* even, const float* screen);
    // Whether a colour of a block near strands over the screen is an even mix
    // of light strands with it: off the screen's hue, graded, and with the
    // strands' own colour found (into `strand`).
    bool OfLightStrands(int bx, int by, const float* colour, const float* screen, const ScreenPlate& plate,
                        float patchOff2, float* strand) const;
    // Whether a colour of the screen's hue of a block is one of a grading of
    // mixes with the screen: a block near it (kCoreReach) holds another on the
    // same line from the screen, nearer or farther (not a shade of it). Strands
    // thin out and thicken; a cloth keeps its colour.
    bool Graded(int bx, int by, const float* colour, const float* screen) const;
    // Whether a block and kEvenReach blocks on both sides of it (along a row,
    // a column or a diagonal) each hold one colour, of the screen's hue and as
    // near `colour` as one candidate's: a surface of one colour across blocks,
    // not strands of changing cover.
    bool Even(int bx, int by, const float* colour) const;
    // Whether a colour lighter than the screen lies between it and a surface
    // of one colour near it (kCoreReach blocks, Even): a dense fringe of light
    // hair over the screen before a cap of the same hair, a mix of the two
    // however alike its bundles are for a few blocks.
    // `surface`: that surface's block (bx, by).
    bool MixOfAnEvenSurface(int bx, int by, const float* colour, const float* screen, int* surface) const;
    // The solid colours of the areas of area row ay (kAreaBlocks x kAreaBlocks
    // blocks each), from solid_ before it is carried.
    void CollectAreaColours(int ay);
    // The colour of the strands whose mix with the screen is `colour`: a solid
    // colour of the areas around the block, off the screen's hue by more than
    // `patchOff2`, that the line from the screen through it reaches (within one
    // material's spread), taken on that line. False when there is none.
    // (Whether a colour stands off the screen's hue is asked only of those
    // the line reaches: most lie short of it.)
    bool StrandColour(int bx, int by, const float* colour, const float* screen, float patchOff2, float* strand,
                      bool densest = false) const;
    // Offers, beside each of a block's candidates near strands over the screen
    // that is a mix of light strands with it, the strands' own colour (the
    // densest found, StrandColour).
    void OfferLightStrands(int bx, int by, const float* screen, float patchOff2, bool blue, SubjectCandidates& list) const;
    // Carries the colours of the blocks that hold some (`kinds`, kHolds) to
    // the blocks around, at most `reach` blocks: `from` gets, per block, the
    // block whose colours it takes (its own where it holds some, -1 where none
    // reach it). Only blocks of the kinds `passes` pass theirs on (a block of
    // patches alone may keep them but pass none on). `from` has a border of a
    // block on every side (-1, see Bordered): the blocks around a block are
    // read without a test of the edges.
    void Carry(const std::vector<uint8_t>& kinds, uint8_t passes, int reach, CarryScratch& scratch,
               std::vector<int>& from) const;
    // What the blocks of row by hold of their own once the mixes are taken
    // out: kinds_ and coreBefore_.
    void SortOwnColours(int by);
    // The candidates of the blocks of row by.
    void PrepareRow(const ScreenPlate& plate, const ScreenMap& coarse, bool blue, float patchOff2, int by);

    // The index of block (bx, by) in a grid with a border of a block on every side.
    size_t Bordered(int bx, int by) const { return static_cast<size_t>(by + 1) * (columns_ + 2) + bx + 1; }

    Rect area_;
    int columns_ = 0, rows_ = 0;
    bool blue_ = false;
    // All of it is working memory kept between frames (a fresh block each
    // frame costs more than the work done in it, under Wine most).
    std::vector<float> screen_;          // per block, the screen colour at its centre (b, g, r)
    std::vector<uint8_t> flags_;         // per block, BlockFlag
    std::vector<uint8_t> around_;        // per block, AroundFlag
    std::vector<char> rowFringes_;       // per row of blocks, whether a block of it holds a fringe
    std::vector<BlockColours> found_;    // per block, its own colours before mixes are taken out
    std::vector<BlockColours> colours_;  // per block, its own colours once they are
    std::vector<BlockColours> solid_;    // per block, its own colours without the screen's hue
    std::vector<uint8_t> solidKinds_;    // per block, KindFlag of solid_
    std::vector<int> solidFrom_;         // per block (Bordered), the block of solid_ carried to it (or -1)
    std::vector<uint8_t> kinds_;         // per block, KindFlag of colours_
    std::vector<int> coreBefore_;        // per row of blocks, the blocks before each (and all) holding a colour of
                                         // the screen's hue
    std::vector<int> coreAbove_;         // the same, summed over the rows above each (and all) rows
    std::vector<int> colourFrom_;        // per block (Bordered), the block of colours_ carried to it (or -1)
    std::vector<int> openFrom_;          // the same for the blocks that are screen nearly throughout
    struct AreaColours {
        int count = 0;
        float colour[kAreaColours][3] = {};
        float norm2[kAreaColours] = {};  // each colour's square (from black)
    };
    int areaColumns_ = 0, areaRows_ = 0;
    std::vector<AreaColours> areas_;
    CarryScratch carry_[2];
    std::vector<std::vector<SubjectCandidates>> lists_;  // per row of blocks, the lists of its blocks refined
    std::vector<int> listsUsed_;                         // per row of blocks, how many of its lists hold some
    std::vector<const SubjectCandidates*> candidates_;   // per block, into lists_ or null
};

}  // namespace vistamat
