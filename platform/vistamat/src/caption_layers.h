// Caption layers 2 to 7: pictures with alpha that the lyric renderer hands over,
// updated column-wise for the karaoke wipe, placed by their top-left corner.
#pragma once

#include <array>
#include <memory>
#include <vector>

#include "frame_slot.h"
#include "kernels.h"
#include "resampler.h"

namespace vistamat {

class CaptionLayers {
public:
    static constexpr int kFirst = 2;
    static constexpr int kLast = 7;
    static constexpr int kCount = kLast - kFirst + 1;

    struct Placed {
        const Image* image;
        int x, y;
    };

    CaptionLayers();

    static bool Valid(int layer) { return layer >= kFirst && layer <= kLast; }

    // Pixels (any thread): copies the first `columns` columns of every row.
    void Copy(int layer, int width, int height, int columns, const uint8_t* bgra, const KernelSet& kernels);

    // State (under the engine's state lock).
    void SetShown(int layer, bool shown);
    void Place(int layer, int x, int y, bool shown);

    // Consumer side (grabvideo, under the state lock): the shown layers, bottom to top.
    std::vector<Placed> Acquire();

    void Release();

private:
    struct Layer {
        int x = 0, y = 0;
        bool shown = true;
        std::unique_ptr<FrameSlot> slot = std::make_unique<FrameSlot>();
        Image master;  // the layer's whole picture, guarded by the slot's producer lock
    };
    std::array<Layer, kCount> layers_;
};

}  // namespace vistamat
