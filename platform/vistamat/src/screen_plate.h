// The screen as it stands behind the subject, finely: every block of the keyed
// area whose pixels are mostly screen gives the screen's colour there, shadows
// and all; the blocks the subject covers are filled in from the screen around
// them, coarse to fine. Read per pixel, interpolated between block centres, so
// that no decision keeps a block's shape.
#pragma once

#include <vector>

#include "block_sums.h"
#include "image.h"
#include "kernels.h"
#include "parallel_for.h"
#include "screen_map.h"

namespace vistamat {

class ScreenPlate {
public:
    // A block whose pixels are screen in more than kLeastShare gives the
    // screen's colour there (between hair strands, beside an edge); from
    // kFullShare on it is trusted fully, below that it is blended with the
    // colour its neighbours lead to expect.
    static constexpr float kLeastShare = 0.1f;
    // Pixels of a block off the screen's hue by noise alone.
    static constexpr int kStrayPixels = 4;
    static constexpr float kFullShare = 0.5f;
    // The key signal of a block's screen pixels varies by the noise and by the
    // light running across it (kLightSpread levels: a shadow's edge); where it
    // varies by more than kTextureDeviations noise deviations and that, the
    // block is hair over the screen (whose darker strands pass for shadow), and
    // it counts the less.
    static constexpr float kTextureDeviations = 3;
    static constexpr float kLightSpread = 4;
    // A block shows screen when this share of its pixels is screen (a subject
    // near the screen's hue passes for it in a pixel here and there).
    static constexpr float kSeenShare = 0.25f;
    // Blocks this near a block showing screen count as beside the screen: a
    // subject's edge and hair are keyed there, its inside beyond.
    static constexpr int kSeenReach = 2;
    // A block shows strands over the screen when more than this share of its
    // pixels has the screen's hue (clean or darkened between strands) or mixes
    // with it whose colours vary (a pixel or two is noise).
    static constexpr float kStrayShare = 0.25f;
    // How far from strands (0 beside them, 1 well away) the strands plane
    // holds a pixel that lies up to twice kSeenReach from screen seen, but
    // farther from strands: where a pixel there shows none of the screen's hue
    // near it, it is the inside of a solid part.
    static constexpr float kBesideScreenSeen = 0.5f;
    // Strands over the screen hide it over this many blocks (64 pixels) at
    // most: farther from any block showing screen, a block of mixes is the
    // subject's own (threads lit by the screen's spill, a knit whose colour
    // lies between the screen and its other yarn).
    static constexpr int kFringeDepth = 8;
    // Strands hide the screen, and keep the pixels around them fitted, from
    // this many blocks away from a block showing screen on: a block of mixes
    // nearer is the outline's own (a lone row of blocks along it).
    static constexpr int kHiddenDepth = 2;

    // The screen's light runs smoothly: a shadow is soft, its light changing
    // by about a tenth at most from one block to the next, while a dark cloth
    // of the screen's hue (on the camera's levels a shadow of it) drops to
    // half the light at its edge at once. So a screen block counts where it
    // joins the lit screen (kLitLight of the lit screen's light there or
    // more) through neighbours whose light differs by kLightStep at most, or
    // where it is nearly lit itself (kEnclosedLight: screen seen through a gap
    // in the subject). The blocks left out are filled from the screen around.
    static constexpr float kLitLight = 0.85f;
    // A dark cloth's bands run on between the blocks that show it plainly
    // (where they cross): a seam to it counts up to this many blocks from
    // such a block, as far as a pattern's colours of the screen's hue reach.
    static constexpr int kClothReach = 3;
    // Beside the screen in a shadow (a kept screen block below kShadowedLight
    // of the lit screen's light, or a block beside one, and the blocks on the
    // way from the cloth to those), a dark cloth's bands are followed up to
    // kShadowedClothReach blocks: there the shadow brings
    // the screen down toward the cloth's light, so that the cloth's squares at
    // the outline, spill-lit, pass for the shadowed screen by their light and
    // only the cloth found near holds them.
    static constexpr int kShadowedClothReach = 5;
    static constexpr float kShadowedLight = 0.9f;
    static constexpr float kLightStep = 0.12f;
    static constexpr float kEnclosedLight = 0.7f;
    // A group of blocks kept by kEnclosedLight whose darker pixels of the
    // screen's hue fall short of its light by this share (on the mean of its
    // pixels of that hue), shown plainly in this many blocks, is the lighter
    // band of a cloth of that hue (see KeepReachedBlocks).
    static constexpr float kBandShortfall = 0.015f;
    static constexpr int kBandBlocks = 2;

    // Builds the plate from the first pass's sums (and the coarse screen they
    // took); where no block is screen, from the coarse map. `signalNoise` is
    // the key signal's noise (a deviation). Its steps over the blocks are
    // shared out by `parallel` (the result does not depend on it).
    void Build(const BlockSums& sums, const ScreenMap& coarse, float signalNoise,
               const ParallelFor& parallel = RunSerially);
    bool Valid() const { return valid_; }
    // The screen colour at a block's centre (false when unknown).
    bool BlockColour(int bx, int by, float* b, float* g, float* r) const;
    // Whether a block lies near screen seen or near strands over it joined to
    // screen seen: where the subject's edge and hair are.
    bool NearStrands(int bx, int by) const;
    // Whether a block lies near a block showing screen.
    bool NearScreenSeen(int bx, int by) const;
    // Unmarks the pixels of the screen's hue of row y (`row` and `hued` over the
    // keyed columns) that are a dark cloth of that hue rather than the screen:
    // a dark cloth lies near (the plane, interpolated), and the pixel's light
    // lies nearer the cloth's than the screen's there (measured along the
    // course a shadow takes from `offset`).
    void LeaveOutDarkCloth(int y, const uint32_t* row, uint8_t* hued, float offset) const;
    // The screen at each pixel of row y over the keyed columns, as the key
    // measures each pixel against it (where the screen is seen throughout a
    // block, its own mean, not the clean pixels' one): b, g, r, 1 /
    // key level (0 where no screen is known), how far inside the subject
    // the pixel lies and how far from any strands over the screen, in
    // kPlatePlanes planes of the keyed width.
    void SampleRow(int y, float* out, std::vector<float>& columns, const KernelSet& kernels) const;

private:
    struct Level {
        int w = 0, h = 0;
        std::vector<float> colour;  // b, g, r per cell
        std::vector<float> weight;  // 0..1: how much of the cell is known
    };
    static void Pull(const Level& coarse, Level& fine, const ParallelFor& parallel);
    static void PullRow(const Level& coarse, Level& fine, int y);
    static void Push(const Level& fine, Level& next, const ParallelFor& parallel);
    // How many pixels of a block are strands over the screen, or the screen
    // between them; `texture` is how far a solid part's key signal varies.
    static int StrandsOverScreen(const BlockSums& sums, int bx, int by, float texture);
    // Whether bin k of a block holds strands over the screen (null where the
    // screen is unknown): colours that vary, or lie between the screen and a
    // colour without its hue in or beside the block.
    static bool StrandsBin(const BlockSums& sums, const float* screen, int bx, int by, int k);
    // A screen block's light relative to the lit screen's there (light_, -1
    // where none), and whether it is lit (reached_); its colour and weight made.
    void LightOf(const BlockSums& sums, const ScreenMap& coarse, const Level& base, int bx, int by);
    // Leaves out the screen blocks the lit screen does not reach (light_ and
    // reached_ as LightOf left them); false when none is left.
    bool KeepReachedBlocks(const BlockSums& sums, const ScreenMap& coarse, Level& base, const ParallelFor& parallel);
    // Among the blocks left nearly lit, those of a screen-hued cloth's lighter
    // band get no light (they are not the screen seen through a gap).
    void LeaveOutClothBands(const BlockSums& sums, const ScreenMap& coarse, int columns, int rows);
    // Where screen is seen and where strands over it are (seen_, strandsSeen_).
    void MarkScreenSeen(const BlockSums& sums, const Level& base, float texture, const ParallelFor& parallel);
    // Marks where a dark cloth of the screen's hue lies, and its colour.
    void MarkDarkCloth(const BlockSums& sums, const ScreenMap& coarse, const Level& base, const ParallelFor& parallel);
    // Whether a block and the blocks around it are the screen throughout
    // (throughout_ made).
    bool AmidScreen(int bx, int by) const;
    // Lays out a row of blocks of the planes SampleRow interpolates (planes_).
    void SamplePlanesRow(int by);

    Rect area_;
    // Per block (b, g, r): the screen's own mean less the clean pixels'
    // (BlockColour's), where the block is the screen throughout; else 0. The
    // clean pixels leave out those the noise made darker than a neighbour,
    // and with them the noise's dark tail: their mean lies above the screen's.
    // The blocks' colours keep the clean mean: what they decide (the mixes
    // and subject colours found) was set against it.
    std::vector<float> toOwnMean_;
    std::vector<float> seen_;      // per block: 1 where it or a block near it shows screen
    std::vector<float> strandsSeen_;  // and where it or one near it shows strands over the screen
    std::vector<float> darkCloth_;    // 1 where it or one beside it is a screen-hued cloth left out
    std::vector<float> clothColour_;  // b, g, r per block: the colour of the dark cloths near it (0 where none)
    std::vector<char> clothBeside_;   // per block: 1 where it or a block beside it is in darkCloth_
    bool anyCloth_ = false;
    bool blue_ = false;
    bool valid_ = false;
    std::vector<Level> levels_;  // finest first; levels_[0].colour is the plate
    // What SampleRow interpolates down the blocks' columns, a plane of blocks
    // each: b, g, r (the screen's own mean where known), seen_,
    // strandsSeen_, darkCloth_, clothColour_'s b, g, r.
    std::vector<float> planes_;

    // Build's working memory, per block, kept from frame to frame.
    std::vector<char> throughout_;  // the screen throughout, but for a few stray pixels
    std::vector<float> light_;      // a screen block's light relative to the lit screen's (-1: none)
    std::vector<char> reached_;     // reached from the lit screen
    std::vector<char> leads_;       // a lit block beside one that it reaches
    std::vector<size_t> queue_;
    std::vector<int> groupOf_;      // the group of a block left nearly lit (-1: none)
    std::vector<char> counted_;
    std::vector<char> strands_;     // shows screen, strands over it (joined to it or not), or neither
    std::vector<uint8_t> fromScreen_;  // blocks from one showing screen (kFringeDepth + 1: farther)
    std::vector<uint8_t> along_;       // StepsFrom's steps along each row
    std::vector<int> joined_;
    std::vector<char> inShadow_;    // a kept screen block in a shadow
    std::vector<char> shadowed_;    // it or a block beside it in inShadow_
    std::vector<char> clothFound_;  // a dark cloth found in the block
    std::vector<float> foundColour_;   // its colour (b, g, r)
    std::vector<int> foundList_;       // the blocks of clothFound_, in order
    std::vector<float> clothSums_;     // b, g, r and count of the cloths near each block
};

}  // namespace vistamat
