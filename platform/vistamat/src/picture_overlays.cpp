/*
 * Keeps a fixed table of overlay geometry beside one frame slot of pixels per id. Describe records
 * a frame's size and CopyPixels hands over its pixels; Acquire joins the two, so an overlay is
 * listed once it has both. Picking, dragging, scaling and deleting work on the one selected id.
 */
#include "picture_overlays.h"

#include <algorithm>

namespace vistamat {

PictureOverlays::PictureOverlays() {
    // Made up front, so that pixels_[id] can be used for any valid id without a null check.
    for (auto& slot : pixels_) slot = std::make_unique<FrameSlot>();
}

void PictureOverlays::Select(int id) {
    // An id that no frame has described yet may be selected too, which is why Resize and Drag test
    // `exists`.
    selected_ = Valid(id) ? id : -1;
    dragging_ = false;
}

void PictureOverlays::SetShown(bool shown) {
    // This works before the overlay exists: Describe leaves `shown` alone, so one hidden in
    // advance is created hidden.
    if (selected_ >= 0) overlays_[selected_].shown = shown;
}

int PictureOverlays::DeleteSelected() {
    const int id = selected_;
    if (id < 0) return -1;
    // Scale, position and visibility return to their defaults; a later Describe of this id creates
    // it anew, on top of the others.
    overlays_[id] = Overlay{};
    selected_ = -1;
    dragging_ = false;
    return id;
}

void PictureOverlays::ClearPixels(int id) {
    if (Valid(id)) pixels_[id]->Clear();
}

void PictureOverlays::Resize(int step) {
    if (selected_ < 0 || !overlays_[selected_].exists) return;
    Overlay& o = overlays_[selected_];
    // Five percent of the present scale per step: 2 steps from 1.0 give 1.1. At -20 steps the
    // factor reaches 0, and the clamp holds the scale at 0.1. The centre stays put.
    o.scale = std::clamp(o.scale * (1.0 + 0.05 * step), 0.1, 10.0);
}

bool PictureOverlays::Box(int id, double* x, double* y, double* w, double* h) const {
    if (!Valid(id) || !overlays_[id].exists) return false;
    const Overlay& o = overlays_[id];
    *w = o.width * o.scale;
    *h = o.height * o.scale;
    *x = o.centreX - *w / 2;
    *y = o.centreY - *h / 2;
    return true;
}

void PictureOverlays::Pick(int x, int y) {
    int best = -1;
    for (int id = 0; id < kCount; ++id) {
        const Overlay& o = overlays_[id];
        double bx, by, bw, bh;
        if (!o.shown || !Box(id, &bx, &by, &bw, &bh)) continue;
        // Tests the pixel's centre against a half-open box: one from 10 with width 5 takes columns
        // 10 to 14.
        if (x + 0.5 < bx || x + 0.5 >= bx + bw || y + 0.5 < by || y + 0.5 >= by + bh) continue;
        // The highest order wins, which is the overlay Acquire lists last, on top.
        if (best < 0 || o.order > overlays_[best].order) best = id;
    }
    selected_ = best;
    dragging_ = best >= 0;
    dragX_ = x;
    dragY_ = y;
}

void PictureOverlays::Drag(int x, int y) {
    if (selected_ < 0 || !overlays_[selected_].exists) return;
    // After Select no drag is under way, so the first call just notes the position and the overlay
    // does not jump; after a hit in Pick, the first call already moves it.
    if (dragging_) {
        overlays_[selected_].centreX += x - dragX_;
        overlays_[selected_].centreY += y - dragY_;
    }
    dragging_ = true;
    dragX_ = x;
    dragY_ = y;
}

bool PictureOverlays::Describe(int id, int width, int height, int x, int y) {
    if (!Valid(id)) return false;
    Overlay& o = overlays_[id];
    // The position and the order count on creation alone; later frames leave the overlay where the
    // user dragged it, and a new size grows it about its centre.
    if (!o.exists) {
        o.exists = true;
        o.order = nextOrder_++;
        o.centreX = x + width / 2.0;
        o.centreY = y + height / 2.0;
    }
    o.width = width;
    o.height = height;
    return true;
}

void PictureOverlays::CopyPixels(int id, int width, int height, const uint8_t* bgra, const KernelSet& kernels) {
    if (!Valid(id)) return;
    pixels_[id]->Produce([&](SlotFrame& frame) {
        frame.image.Resize(width, height);
        // The source rows are packed, width * 4 bytes each; size_t keeps the offset from
        // overflowing an int.
        for (int y = 0; y < height; ++y)
            kernels.premultiply(bgra + static_cast<size_t>(y) * width * 4, frame.image.Row(y), width);
        return true;
    });
}

std::vector<PictureOverlays::Placed> PictureOverlays::Acquire() {
    std::vector<int> order;
    for (int id = 0; id < kCount; ++id) {
        // Hidden overlays take their newest pixels too, so one shown again is not out of date.
        pixels_[id]->Acquire();
        if (overlays_[id].exists && overlays_[id].shown && pixels_[id]->Current()) order.push_back(id);
    }
    std::sort(order.begin(), order.end(),
              [this](int a, int b) { return overlays_[a].order < overlays_[b].order; });
    std::vector<Placed> placed;
    for (int id : order) {
        const Image& image = pixels_[id]->Current()->image;
        const Overlay& o = overlays_[id];
        Placement p;
        // The box follows the recorded size; a frame of another size fills the same box.
        const double w = o.width * o.scale, h = o.height * o.scale;
        // For example, a recorded width of 200 at scale 1.5 makes a box 300 wide, which a frame
        // 100 wide fills at scaleX 3.
        p.scaleX = w / image.Width();
        p.scaleY = h / image.Height();
        p.offsetX = o.centreX - w / 2;
        p.offsetY = o.centreY - h / 2;
        placed.push_back(Placed{&image, p});
    }
    return placed;
}

void PictureOverlays::Release() {
    for (auto& slot : pixels_) slot->Release();
}

bool PictureOverlays::Exists(int id) const { return Valid(id) && overlays_[id].exists; }
// An id never described counts as shown, since that is the default; Exists tells the two apart.
bool PictureOverlays::Shown(int id) const { return Valid(id) && overlays_[id].shown; }

}  // namespace vistamat
