/*
 * Folds brightness into each channel's curve on every change, so a pixel needs one lookup per
 * channel.
 */
#include "tone_curves.h"

namespace vistamat {

ToneCurves::ToneCurves() {
    for (auto& c : curves_)
        for (int i = 0; i < 256; ++i) c[i] = static_cast<uint8_t>(i);
    Rebuild();
}

void ToneCurves::Set(Curve curve, int index, uint8_t value) {
    if (index < 0 || index > 255 || curves_[curve][index] == value) return;
    curves_[curve][index] = value;
    Rebuild();
}

void ToneCurves::Rebuild() {
    const auto& y = curves_[kBrightness];
    const std::array<uint8_t, 256>* channel[3] = {&curves_[kBlue], &curves_[kGreen], &curves_[kRed]};
    identity_ = true;
    for (int c = 0; c < 3; ++c)
        for (int i = 0; i < 256; ++i) {
            // If red maps 10 to 20 and brightness 20 to 35, red 10 gives 35. Identity is judged on
            // this result, so curves that cancel out count.
            const uint8_t v = y[(*channel[c])[i]];
            combined_[c * 256 + i] = v;
            if (v != i) identity_ = false;
        }
}

}  // namespace vistamat
