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

void KeyRows(const Image& picture, const Rect& area, const Rect& kept, const ScreenMap& map,
             const KeySettings& settings, int y0, int y1, Image& out, SubjectMap& subject,
             KeyScratch& scratch, const KernelSet& kernels) {
    const KeyRowParams params = settings.RowParams();
    const KeyRowFn keyRow = kernels.keyRow[settings.blue ? 1 : 0][settings.removeColour ? 1 : 0];
    const Rect keyed = KeyedArea(area, kept);
    const int width = area.Width();
    scratch.plate.resize(map.Groups() + 1);
    for (int y = std::max(y0, area.y0); y < std::min(y1, area.y1); ++y) {
        uint32_t* dst = out.Row(y);
        if (y < keyed.y0 || y >= keyed.y1) {
            std::memset(dst + area.x0, 0, sizeof(uint32_t) * width);
            continue;
        }
        if (keyed.x0 > area.x0) std::memset(dst + area.x0, 0, sizeof(uint32_t) * (keyed.x0 - area.x0));
        if (keyed.x1 < area.x1) std::memset(dst + keyed.x1, 0, sizeof(uint32_t) * (area.x1 - keyed.x1));
        map.SampleRow(y, scratch.plate.data(), scratch.columns);
        keyRow(picture.Row(y) + keyed.x0, dst + keyed.x0, keyed.Width(), scratch.plate.data(), params);
        kernels.sumOpaque(dst + keyed.x0, keyed.Width(), subject.Sums(y));
    }
}

void RefineRows(const Image& picture, const Rect& area, const Rect& kept, const ScreenMap& map,
                const SubjectMap& subject, const KeySettings& settings, int y0, int y1, Image& out,
                KeyScratch& scratch, const KernelSet& kernels) {
    const KeyRowParams params = settings.RowParams();
    const RefineRowFn refineRow = kernels.refineRow[settings.blue ? 1 : 0][settings.removeColour ? 1 : 0];
    const Rect keyed = KeyedArea(area, kept);
    scratch.plate.resize(map.Groups() + 1);
    scratch.subject.resize(map.Groups() + 1);
    for (int y = std::max(y0, keyed.y0); y < std::min(y1, keyed.y1); ++y) {
        map.SampleRow(y, scratch.plate.data(), scratch.columns);
        subject.CellsForRow(y, scratch.plate.data(), settings.blue, scratch.subject.data());
        refineRow(picture.Row(y) + keyed.x0, out.Row(y) + keyed.x0, keyed.Width(), scratch.plate.data(),
                  scratch.subject.data(), params);
    }
}

}  // namespace vistamat
