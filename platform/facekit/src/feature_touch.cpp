/*
 * Retouches eyes and teeth in place: each effect samples its mask row by row over the mask's area
 * and shifts the first three bytes of each four-byte pixel by mask value times level.
 */
#include "feature_touch.h"

#include <algorithm>
#include <vector>

#include "grey_picture.h"

namespace facekit {

namespace {

template <typename Touch>
void ForMaskedPixels(unsigned char* frame, int width, const FaceMasks::Area& area, const Grid& mask, Touch touch) {
    // A non-empty area must lie within the frame, as nothing clips it here.
    if (area.Empty()) return;
    const int n = area.right - area.left;
    std::vector<float> row(n);
    for (int y = area.top; y < area.bottom; ++y) {
        mask.SampleRow(y, area.left, n, row.data());
        unsigned char* p = frame + (size_t(y) * width + area.left) * 4;
        for (int i = 0; i < n; ++i, p += 4) {
            if (row[i] > 0.002f) touch(p, row[i]);
        }
    }
}

uint8_t ToByte(float v) { return uint8_t(std::clamp(int(v + 0.5f), 0, 255)); }

}  // namespace

void BrightenEyes(unsigned char* frame, int width, const FaceMasks& masks, float level) {
    if (level <= 0) return;
    ForMaskedPixels(frame, width, masks.eyesArea, masks.eyes, [level](unsigned char* p, float m) {
        const float w = m * level;
        // The change grows with the value, which raises contrast: at full weight 90 gains 18 and
        // 200 gains 45.5.
        for (int c = 0; c < 3; ++c) p[c] = ToByte(p[c] + w * (0.25f * (p[c] - 90.0f) + 18.0f));
    });
}

void WhitenTeeth(unsigned char* frame, int width, const FaceMasks& masks, float level) {
    if (level <= 0) return;
    ForMaskedPixels(frame, width, masks.teethArea, masks.teeth, [level](unsigned char* p, float m) {
        const int luma = Luma(p);
        const float light = std::clamp((luma - 70) / 80.0f, 0.0f, 1.0f);
        // Smoothstep fades the effect in: luma 70 gets no weight, 110 half, 150 all.
        const float w = m * level * light * light * (3 - 2 * light);
        const float target = std::min(255.0f, luma * 1.12f + 16);
        for (int c = 0; c < 3; ++c) p[c] = ToByte(p[c] + w * (target - p[c]));
    });
}

}  // namespace facekit
