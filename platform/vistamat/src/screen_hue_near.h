// Where the screen's hue is seen near each pixel of the keyed area, finely: the
// first pass marks every pixel of the screen's hue (clean screen, screen dimmed
// between strands, deep shadow); between the passes each pixel learns whether
// one lies within kReach pixels of it, and whether one lies within kEdgeReach.
// Hair over the screen shows its hue between the strands; a solid part of the
// subject shows none a little way in from its outline; an outline's mixes lie
// right beside it. The first pass marks as well the pixels firmly subject by
// their key signal, and each pixel learns how many lie within kFirmReach.
#pragma once

#include <cstdint>
#include <vector>

#include "image.h"
#include "parallel_for.h"

namespace vistamat {

class ScreenHueNear {
public:
    // Pixels of the screen's hue this near (in rows and columns) count as near.
    static constexpr int kReach = 16;
    // An outline, softened by the lens and the chroma's subsampling, mixes the
    // screen into the pixels this near the screen seen.
    static constexpr int kEdgeReach = 3;
    // Firm pixels are counted this near (in rows and columns): a part's groove
    // or shade lies amid firm pixels, a dense fringe's mixes amid mixes.
    static constexpr int kFirmReach = 5;

    // Starts a frame over the keyed area. The planes are kept from frame to
    // frame (the first pass writes every mark, Build every count).
    void Begin(const Rect& keyed);
    // The first pass's marks for picture row y: 1 where the pixel has the screen's hue.
    uint8_t* HuedRow(int y) { return &hued_[static_cast<size_t>(y - area_.y0) * area_.Width()]; }
    const uint8_t* HuedRow(int y) const { return &hued_[static_cast<size_t>(y - area_.y0) * area_.Width()]; }
    // And 1 where the pixel is firmly subject by its key signal (kFirmN).
    uint8_t* FirmRow(int y) { return &firm_[static_cast<size_t>(y - area_.y0) * area_.Width()]; }
    const uint8_t* FirmRow(int y) const { return &firm_[static_cast<size_t>(y - area_.y0) * area_.Width()]; }
    // Between the passes: which pixels have a pixel of the screen's hue near.
    void Build(const ParallelFor& parallel);
    // The same in bands of rows, each on its own (to go side by side with other steps).
    int Bands() const;
    void BuildBand(int band);
    // 1 for each pixel of picture row y (over the keyed columns) with the screen's hue within kReach.
    const uint8_t* NearRow(int y) const { return &near_[static_cast<size_t>(y - area_.y0) * area_.Width()]; }
    // 1 for each pixel of picture row y with the screen's hue within kEdgeReach.
    const uint8_t* BesideRow(int y) const { return &beside_[static_cast<size_t>(y - area_.y0) * area_.Width()]; }
    // For each pixel of picture row y: how many firm pixels lie within kFirmReach.
    const uint8_t* FirmAroundRow(int y) const { return &firmAround_[static_cast<size_t>(y - area_.y0) * area_.Width()]; }

private:
    // Builds rows y0 to y1 - 1 of the keyed area (counted from its first).
    void BuildRows(int y0, int y1);

    Rect area_;
    std::vector<uint8_t> hued_;        // per pixel: of the screen's hue
    std::vector<uint8_t> near_;        // per pixel: one of the screen's hue within kReach
    std::vector<uint8_t> beside_;      // per pixel: one of the screen's hue within kEdgeReach
    std::vector<uint8_t> firm_;        // per pixel: firmly subject
    std::vector<uint8_t> firmAround_;  // per pixel: firm pixels within kFirmReach
};

}  // namespace vistamat
