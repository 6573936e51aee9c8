/*
 * Holds the placement settings of the first video and turns them into the scale and offset the
 * resampler draws with. The setters filter what the host sends: a value that is not finite leaves
 * the old one standing, others are clamped. Place can therefore compute from the stored fields
 * without checking them again. The second video keeps no state; its place follows from its size
 * and a preset number.
 */
#include "layout.h"

#include <algorithm>
#include <cmath>

namespace vistamat {
namespace {

bool Finite(double v) { return std::isfinite(v); }
double ClampScale(double v) { return std::clamp(v, 0.0, CameraLayout::kMaxScale); }
// Offsets far beyond the canvas only lose the picture; keep them in a range
// where the arithmetic stays exact.
double ClampOffset(double v) { return std::clamp(v, -100000.0, 100000.0); }

}  // namespace

void CameraLayout::SetCameraScale(double sx, double sy) {
    if (Finite(sx)) sx_ = ClampScale(sx);
    if (Finite(sy)) sy_ = ClampScale(sy);
}

void CameraLayout::SetCameraOffset(double x, double y) {
    if (Finite(x)) x_ = ClampOffset(x);
    if (Finite(y)) y_ = ClampOffset(y);
}

// The sum passes through the setter's clamp, so movement past the limit is dropped, not
// remembered: moving back starts from the limit itself.
void CameraLayout::MoveCamera(double dx, double dy) { SetCameraOffset(x_ + dx, y_ + dy); }

void CameraLayout::GrowCamera(double delta) {
    if (!Finite(delta)) return;
    // Adds the same amount to both axes, keeping their difference, not their ratio. Clamping can
    // lose that too: 2 and 1 shrunk by 1.5 become 0.5 and 0, and grown by 1.5 again 2 and 1.5.
    SetCameraScale(sx_ + delta, sy_ + delta);
}

void CameraLayout::SetPersonPosition(double x, double y) {
    if (Finite(x)) personX_ = ClampOffset(x);
    if (Finite(y)) personY_ = ClampOffset(y);
}

void CameraLayout::SetPersonScale(double scale) {
    if (Finite(scale)) personScale_ = ClampScale(scale);
}

Placement CameraLayout::Place(int w, int h) const {
    Placement p;
    if (w <= 0 || h <= 0) return p;
    // Cover the canvas, then the camera transform, then the person transform.
    const double cover = std::max(static_cast<double>(kCanvasWidth) / w, static_cast<double>(kCanvasHeight) / h);
    p.scaleX = personScale_ * cover * sx_;
    p.scaleY = personScale_ * cover * sy_;
    // The person transform lies on top of the camera's, so it scales the camera offset too: an
    // offset of 100 at person scale 0.5 moves the centre by 50.
    const double centreX = kCanvasWidth / 2.0 + personX_ + personScale_ * x_;
    const double centreY = kCanvasHeight / 2.0 + personY_ + personScale_ * y_;
    p.offsetX = centreX - p.scaleX * w / 2.0;
    p.offsetY = centreY - p.scaleY * h / 2.0;
    return p;
}

Placement SecondVideoPlacement(int w, int h, int preset) {
    switch (preset) {
        case 1: return FitPlacement(w, h, 600, 100, 440, 248, Fit::kContain);
        case 2: return FitPlacement(w, h, 40, 100, 440, 248, Fit::kContain);
        case 3: return FitPlacement(w, h, 0, 0, kCanvasWidth, kCanvasHeight, Fit::kCover);
        // Takes 0 and any number outside 1 to 3.
        default: return FitPlacement(w, h, 0, 160, 1080, 608, Fit::kContain);
    }
}

}  // namespace vistamat
