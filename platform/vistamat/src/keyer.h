// The keyer: turns the first video into a premultiplied picture whose alpha is
// the key, with the screen colour taken out of half-transparent edges and the
// screen's spill removed from the subject (but not the subject's own hue).
//
// Each frame is keyed from itself alone (a still picture gives a still key, a
// moving one leaves no trail), in passes over the rows, so that the rows of
// each pass can be shared out over threads: Begin (the coarse screen map),
// ClassifyRows over every band (screen and subject colours per block), Finish
// (the fine screen plate and the subject's colours), KeyRows over every band,
// then FirmUpRows over every band (once every row is keyed).
// Bands are given relative to FirstRow() and must start on multiples of
// BlockSums::kBlock.
#pragma once

#include <vector>

#include "block_sums.h"
#include "camera_light.h"
#include "image.h"
#include "kernels.h"
#include "off_ray_blocks.h"
#include "parallel_for.h"
#include "screen_hue_near.h"
#include "screen_map.h"
#include "screen_plate.h"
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
    // The picture was converted from YUV 4:2:2 (each pair's chroma on its even
    // pixel), as every camera frame is: the key reads the pairs' chroma split
    // by luma at outlines. Off: a picture of full colour resolution, each
    // pixel read as it is.
    bool chromaInPairs = true;

    // Clamps every value to its range.
    void Clamp();
    float Transparent() const { return (900 + maxValue) / 1000.0f; }
    float Opaque() const { return minValue / 40.0f; }
    // The part of an upright picture of w x h pixels that the cuts keep.
    Rect KeptArea(int w, int h) const;
    // The part shown: the kept part grown by up to kCutEdgeShown of each cut,
    // where the kept part's edge is repeated (see Keyer::RepeatEdgeIntoCuts).
    Rect ShownArea(int w, int h) const;
    // A cut's first units (in its own shares of the picture) repeat the kept
    // edge: a camera's few rows of edge garbage go without opening a gap
    // beside a subject that runs off the picture (the default cut is 3).
    static constexpr int kCutEdgeShown = 3;
};

struct KeyScratch {
    std::vector<ScreenRef> columns;
    std::vector<float> screen, plateColumns;
    std::vector<uint32_t> read;      // the key's reading of a row
    std::vector<uint8_t> stepped;    // the first pass: the pixels of pairs across a step in light
    std::vector<uint8_t> tiers;      // the second pass: how each group of a row is keyed (GroupTier)
    std::vector<uint8_t> reread;     // and which of its pixels the key reads anew (beside the screen's hue, keyed in full)
    // The luma and key signal of three rows in turn, and which row each holds.
    std::vector<int16_t> luma[3], signal[3];
    int measured[3] = {-1, -1, -1};
    // The row width whose lens plane (in `screen`) holds zeros throughout, as
    // most rows leave it (-1: none known).
    int lensClear = -1;
};

class Keyer {
public:
    // Starts a frame: `area` of the picture is keyed into the same area of `out`
    // (the picture's size); pixels outside `kept` (the cuts) become transparent,
    // but for those within `shown`, which repeat the kept edge.
    void Begin(const Image& picture, const Rect& area, const Rect& kept, const Rect& shown,
               const KeySettings& settings, Image& out, const KernelSet& kernels,
               const ParallelFor& parallel = RunSerially);
    int FirstRow() const { return first_; }
    int RowCount() const { return area_.y1 - first_; }

    // The first pass: screen and subject colours per block.
    void ClassifyRows(int y0, int y1, KeyScratch& scratch, const KernelSet& kernels);
    // Between the passes: the screen's plate and the subject's colours, from the
    // first pass's sums (their rows of blocks shared out by `parallel`).
    void Finish(const ParallelFor& parallel = RunSerially);
    // The second pass: every pixel keyed against the screen behind it and the
    // subject colours near it.
    void KeyRows(int y0, int y1, KeyScratch& scratch, const KernelSet& kernels);
    // After every band is keyed: a pixel keyed nearly whole gets back the
    // share of its alpha the lens spread to its fainter neighbours.
    void FirmUpRows(int y0, int y1);
    // After every band is keyed: the cut pixels within the shown area take the
    // keyed pixel nearest them on the kept edge (the cut's own colours are
    // never shown).
    void RepeatEdgeIntoCuts();

    // Measures the screen and the subject of a whole picture (no key) on the
    // calling thread.
    void Measure(const Image& picture, const KeySettings& settings, const KernelSet& kernels);
    // Keys a whole picture on the calling thread.
    void KeyPicture(const Image& picture, const Rect& area, const Rect& kept, const Rect& shown,
                    const KeySettings& settings, Image& out, const KernelSet& kernels);

    // Tests: every group keyed with every test (no tiers), to hold the tiers against.
    void KeyEveryGroupInFull(bool full) { everyGroupInFull_ = full; }

    const ScreenMap& Screen() const { return screen_; }
    const ScreenPlate& Plate() const { return plate_; }
    const SubjectMap& Subject() const { return subject_; }
    // How far the picture is taken for one seen through a lens (0 to 1), from
    // its shadows' curve or its outlines' width (known after Finish).
    float Lens() const { return lens_; }

private:
    // The coarse screen's references of a keyed row (both passes read them).
    ScreenRef* RowRefs(int y) { return &rowRefs_[static_cast<size_t>(y - keyed_.y0) * refStride_]; }
    // Sharpens row y's plane of how far each pixel lies from strands and the
    // screen seen (1 where the interior holds) with the screen's hue seen near it.
    void AwayFromScreenFinely(int y, float* away, const KernelSet& kernels) const;
    // Row y's share of each pixel's departure from the screen behind it (the
    // plate's colour) that the lens spread there from the pixels around it.
    // (Only for the groups keyed in full, by `tiers`; 0 elsewhere.) `clear`:
    // the plane holds zeros throughout already; told whether it still does.
    void LensSpreadRow(int y, const float* plate, const uint8_t* tiers, float* lens, bool& clear) const;
    // How wide the picture's outlines against the screen change, in the sum of
    // a(1 - a) over their mixes (see the definition); -1 where too few are found.
    float OutlineWidth(const ParallelFor& parallel) const;
    // Unmarks the pixels of the screen's hue that are a dark cloth of it.
    void LeaveDarkClothOutOfTheScreensHue(const ParallelFor& parallel);
    // The subject's own hue per block (ownShares_), from the least spilled
    // blocks of the same material around it: both planes cleared (returns the
    // block rows to find them in, none where the colour is kept), a block
    // row's shares, a block row's own shares (reading the shares of the rows
    // within kOwnHueReach); and row y's plane of it per pixel (kOwnHuePlane).
    int ClearOwnHues();
    void BlockShareRow(int by);
    void OwnShareRow(int by);
    void OwnHueRow(int y, float* share) const;

    ScreenMap screen_;
    CameraLight light_;
    std::vector<ScreenRef> rowRefs_;
    size_t refStride_ = 0;
    BlockSums sums_;
    OffRayBlocks offRay_;
    ScreenHueNear hueNear_;
    ScreenPlate plate_;
    SubjectMap subject_;
    const Image* picture_ = nullptr;
    const KernelSet* kernels_ = nullptr;  // Begin's
    Image* out_ = nullptr;
    Rect area_, keyed_, shown_;
    KeySettings settings_;
    ClassifyParams classify_;
    KeyParams key_;
    int first_ = 0;
    // How far the camera is taken for one with a lens (KeyParams: kLensPlane).
    float lens_ = 0;
    // How far the picture's own outlines show the lens's spread (OutlineWidth).
    float spreadSeen_ = 0;
    // The keyed area's alpha as KeyRows left it (FirmUpRows reads its
    // neighbours' from here while other bands firm theirs up in place).
    std::vector<uint8_t> keyedAlpha_;
    // Per block: the screen channel's share above the mean of the other two
    // of an opaque block's colour (blockShares_, kUnknownShare where none),
    // and the subject's own share near it (ownShares_, in 1/1024).
    // blockLight_: the mean of the other two channels of each block with a
    // share (0 elsewhere). Both are laid out alike: rows shareStride_ apart,
    // kShareLeftPad before and kShareRightPad after each row's `columns`, the
    // pads holding unknown shares (and no light).
    std::vector<float> blockShares_, blockLight_, ownShares_;
    static constexpr int kShareLeftPad = 4, kShareRightPad = 8;
    int shareStride_ = 0;
    // Luma apart by more than this within a pair: a step in light (the first pass).
    float pairStep_ = 0;
    bool everyGroupInFull_ = false;
};

// The part of `area` that is keyed (inside the cuts).
Rect KeyedArea(const Rect& area, const Rect& kept);

}  // namespace vistamat
