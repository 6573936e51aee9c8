// The picture overlays (stickers): pictures with alpha that the host hands by id,
// which the user selects, drags, scales, shows and hides.
//
// Positions, scales and the selection are plain state that the engine guards
// with its state lock; the pixels travel through a frame slot per overlay.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include "frame_slot.h"
#include "kernels.h"
#include "resampler.h"

namespace vistamat {

class PictureOverlays {
public:
    static constexpr int kCount = 32;

    struct Placed {
        const Image* image;
        Placement placement;
    };

    PictureOverlays();

    // State (under the engine's state lock).
    void Select(int id);
    void ClearSelection() { selected_ = -1; }
    int Selected() const { return selected_; }
    void SetShown(bool shown);
    // Forgets the selected overlay and returns its id (-1 when none); its pixels
    // are emptied with ClearPixels, outside the state lock.
    int DeleteSelected();
    void ClearPixels(int id);
    void Resize(int step);
    void Pick(int x, int y);
    void Drag(int x, int y);
    // Records a frame's size for the overlay, creating it at (x, y) the first time.
    // Returns false for an id out of range.
    bool Describe(int id, int width, int height, int x, int y);

    // Pixels (any thread; outside the state lock).
    void CopyPixels(int id, int width, int height, const uint8_t* bgra, const KernelSet& kernels);

    // Consumer side (grabvideo, under the state lock): takes the newest pixels of
    // every overlay and lists the shown ones bottom to top.
    std::vector<Placed> Acquire();

    void Release();

    // For tests and callers: whether the overlay exists, is shown, and its box.
    bool Exists(int id) const;
    bool Shown(int id) const;
    bool Box(int id, double* x, double* y, double* w, double* h) const;

private:
    struct Overlay {
        bool exists = false;
        bool shown = true;
        int width = 0, height = 0;
        double centreX = 0, centreY = 0;
        double scale = 1;
        uint64_t order = 0;
    };
    bool Valid(int id) const { return id >= 0 && id < kCount; }

    std::array<Overlay, kCount> overlays_;
    std::array<std::unique_ptr<FrameSlot>, kCount> pixels_;
    int selected_ = -1;
    bool dragging_ = false;
    int dragX_ = 0, dragY_ = 0;
    uint64_t nextOrder_ = 1;
};

}  // namespace vistamat
