#include "keyer.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace vistamat {

void KeySettings::Clamp() {
    maxValue = std::clamp(maxValue, -300, 300);
    minValue = std::clamp(minValue, 0, 20);
    bridgeValue = std::clamp(bridgeValue, 0, 300);
    cutTop = std::clamp(cutTop, 0, 960);
    cutBottom = std::clamp(cutBottom, 0, 960);
    cutLeft = std::clamp(cutLeft, 0, 540);
    cutRight = std::clamp(cutRight, 0, 540);
}

KeyRowParams KeySettings::RowParams() const {
    KeyRowParams p;
    p.transparentQ12 = static_cast<int32_t>(std::lround((900 + maxValue) * 4096.0 / 1000.0));
    const int opaque = static_cast<int>(std::lround(minValue * 4096.0 / 40.0));
    // Overlapping limits make a hard key at the transparent point.
    const int span = std::max(16, p.transparentQ12 - opaque);
    p.slope = 255 * 4096 / span;
    p.spillMix = bridgeValue * 1024 / 300;
    return p;
}

Rect KeySettings::KeptArea(int w, int h) const {
    Rect r;
    r.x0 = static_cast<int>(std::lround(static_cast<double>(w) * cutLeft / 1080.0));
    r.x1 = w - static_cast<int>(std::lround(static_cast<double>(w) * cutRight / 1080.0));
    r.y0 = static_cast<int>(std::lround(static_cast<double>(h) * cutTop / 1920.0));
    r.y1 = h - static_cast<int>(std::lround(static_cast<double>(h) * cutBottom / 1920.0));
    if (r.Empty()) return Rect{};
    return r;
}

Rect KeyedArea(const Rect& area, const Rect& kept) { return area.Intersect(kept); }

void Keyer::Begin(const Image& picture, const Rect& area, const Rect& kept, const KeySettings& settings,
                  Image& out, KeyScratch& scratch, const KernelSet& kernels) {
    picture_ = &picture;
    out_ = &out;
    area_ = area;
    keyed_ = KeyedArea(area, kept);
    settings_ = settings;
    params_ = settings.RowParams();
    screen_.Update(picture, area, settings.blue, false);
    screen_.PrepareGroups(keyed_.x0, std::max(0, keyed_.Width()));
    subject_.Begin(keyed_);
    groups_ = screen_.Groups() + 1;
    plates_.resize(static_cast<size_t>(std::max(0, keyed_.Height())) * groups_);
    // Rows above the keyed part (cut away) are cleared here; the bands start with it.
    first_ = keyed_.Empty() ? area.y0 : keyed_.y0;
    KeyRange(area.y0, first_, scratch, kernels);
}

void Keyer::KeyRows(int y0, int y1, KeyScratch& scratch, const KernelSet& kernels) {
    KeyRange(first_ + y0, first_ + y1, scratch, kernels);
}

void Keyer::KeyRange(int from, int to, KeyScratch& scratch, const KernelSet& kernels) {
    const KeyRowFn keyRow = kernels.keyRow[settings_.blue ? 1 : 0][settings_.removeColour ? 1 : 0];
    const int width = area_.Width();
    for (int y = std::max(from, area_.y0); y < std::min(to, area_.y1); ++y) {
        uint32_t* dst = out_->Row(y);
        if (y < keyed_.y0 || y >= keyed_.y1) {
            std::memset(dst + area_.x0, 0, sizeof(uint32_t) * width);
            continue;
        }
        if (keyed_.x0 > area_.x0) std::memset(dst + area_.x0, 0, sizeof(uint32_t) * (keyed_.x0 - area_.x0));
        if (keyed_.x1 < area_.x1) std::memset(dst + keyed_.x1, 0, sizeof(uint32_t) * (area_.x1 - keyed_.x1));
        PlateCell* plate = &plates_[static_cast<size_t>(y - keyed_.y0) * groups_];
        screen_.SampleRow(y, plate, scratch.columns);
        keyRow(picture_->Row(y) + keyed_.x0, dst + keyed_.x0, keyed_.Width(), plate, params_, subject_.Sums(y));
    }
}

void Keyer::FinishSubject() { subject_.Finish(screen_, settings_.blue, params_); }

void Keyer::RefineRows(int y0, int y1, const KernelSet& kernels) {
    const RefineRowFn refineRow = kernels.refineRow[settings_.blue ? 1 : 0][settings_.removeColour ? 1 : 0];
    for (int y = std::max(first_ + y0, keyed_.y0); y < std::min(first_ + y1, keyed_.y1); ++y) {
        if (!subject_.RowHasSubject(y)) continue;
        refineRow(picture_->Row(y) + keyed_.x0, out_->Row(y) + keyed_.x0, keyed_.Width(), PlateRow(y),
                  subject_.CandidatesForRow(y), params_);
    }
}

}  // namespace vistamat
