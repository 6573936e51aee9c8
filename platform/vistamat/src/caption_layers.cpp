/*
 * Keeps a premultiplied master picture per layer and passes whole copies of it to the consumer
 * through that layer's slot. Place and SetShown change only position and visibility, which Acquire
 * reads when it lists the layers to draw.
 */
#include "caption_layers.h"

#include <algorithm>
#include <cstring>

namespace vistamat {

CaptionLayers::CaptionLayers() = default;

void CaptionLayers::Copy(int layer, int width, int height, int columns, const uint8_t* bgra,
                         const KernelSet& kernels) {
    if (!Valid(layer)) return;
    Layer& l = layers_[layer - kFirst];
    columns = std::clamp(columns, 0, width);
    l.slot->Produce([&](SlotFrame& frame) {
        // A new size starts fully transparent, so columns not yet copied show nothing; at an
        // unchanged size they keep their earlier pixels.
        if (l.master.Width() != width || l.master.Height() != height) {
            l.master.Resize(width, height);
            l.master.Fill(0);
        }
        if (columns > 0)
            for (int y = 0; y < height; ++y)
                kernels.premultiply(bgra + static_cast<size_t>(y) * width * 4, l.master.Row(y), columns);
        frame.image.Resize(width, height);
        std::memcpy(frame.image.Data(), l.master.Data(), sizeof(uint32_t) * width * height);
        return true;
    });
}

void CaptionLayers::SetShown(int layer, bool shown) {
    if (Valid(layer)) layers_[layer - kFirst].shown = shown;
}

void CaptionLayers::Place(int layer, int x, int y, bool shown) {
    if (!Valid(layer)) return;
    Layer& l = layers_[layer - kFirst];
    l.x = x;
    l.y = y;
    l.shown = shown;
}

std::vector<CaptionLayers::Placed> CaptionLayers::Acquire() {
    std::vector<Placed> placed;
    for (Layer& l : layers_) {
        // Hidden layers are acquired too, which matches Release letting go of every slot.
        const SlotFrame* frame = l.slot->Acquire();
        if (l.shown && frame) placed.push_back(Placed{&frame->image, l.x, l.y});
    }
    return placed;
}

void CaptionLayers::Release() {
    for (Layer& l : layers_) l.slot->Release();
}

}  // namespace vistamat
