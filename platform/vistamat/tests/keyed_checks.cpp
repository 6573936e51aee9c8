/*
 * Keys a generated scene whose true alpha, colours and shade are known, then counts pixels where
 * the result disagrees with that truth. KeyMeasured has to run first: it fills the scene, kept
 * area, keyer and output picture that the checks only read. Each check picks the pixels it can
 * judge from the truth, adds them to pixels, and adds those showing its trait to counted. The
 * KeyedCheck constants at the end join each check to its pass rule and to the wording of both.
 */
#include "keyed_checks.h"

#include <algorithm>
#include <cstdio>
#include <utility>

#include "auto_key.h"
#include "kernels.h"

namespace vistamat {

void KeyMeasured(KeyedMeasured& k, const CheckScene& c) {
    vistamat_test::MeasuredOptions options;
    options.presenter = c.presenter;
    options.blue = c.blue;
    options.seed = c.seed;
    options.noise = c.noise;
    options.shadow = c.shadow;
    k.scene = vistamat_test::MakeMeasuredScene(options);
    const int w = k.scene.width, h = k.scene.height;
    Image picture(w, h);
    // YUYV takes two bytes a pixel, so row y starts at y * w * 2.
    for (int y = 0; y < h; ++y) Kernels().yuyvToBgra(&k.scene.yuyv[static_cast<size_t>(y) * w * 2], picture.Row(y), w);
    // The key is measured from the picture itself, so the checks judge the automatic settings and
    // not hand-picked ones.
    const AutoKeyResult key = MeasureKey(picture, c.blue, Kernels());
    KeySettings settings;
    settings.blue = key.blue;
    settings.maxValue = key.highValue;
    settings.minValue = key.lowValue;
    // The output has the size of the whole picture, so checks index it with scene coordinates;
    // rows sampled from the plate start at kept.x0 instead.
    k.out = Image(w, h);
    k.kept = settings.KeptArea(w, h);
    k.keyer.KeyPicture(picture, Rect{0, 0, w, h}, k.kept, settings.ShownArea(w, h), settings, k.out, Kernels());
}

std::string Describe(const CheckScene& c) {
    char text[96];
    std::snprintf(text, sizeof text, "%s, seed %u, noise %.1f, %s", c.blue ? "blue" : "green", c.seed, c.noise,
                  c.shadow ? "shadow" : "no shadow");
    return text;
}

namespace {

// Each pixel's distance (in steps along rows and columns) from the outline
// of the scene's subject (0 on the screen).
std::vector<int> DistanceFromTheOutline(const vistamat_test::Scene& s) {
    const int w = s.width, h = s.height;
    // w + h exceeds the longest possible distance, (w - 1) + (h - 1), so it stands for "not
    // reached yet".
    std::vector<int> distance(static_cast<size_t>(w) * h, w + h);
    for (int pass = 0; pass < 2; ++pass)
        for (int j = 0; j < w * h; ++j) {
            // The first pass runs forward and looks left and up, the second runs backward and
            // looks right and down, so the neighbour read is always one already updated. A row of
            // screen, three subject pixels, screen becomes 0 1 2 3 0, then 0 1 2 1 0.
            const int i = pass == 0 ? j : w * h - 1 - j, x = i % w, y = i / w, step = pass == 0 ? -1 : 1;
            int& d = distance[i];
            if (s.alpha[i] < 0.5f) d = 0;
            if (x + step >= 0 && x + step < w) d = std::min(d, distance[i + step] + 1);
            if (y + step >= 0 && y + step < h) d = std::min(d, distance[i + step * w] + 1);
        }
    return distance;
}

// The deepest shade of the screen (truth clear) within reach of a pixel, read
// every 4 pixels: 1 where no screen near it lies in a shadow.
float ShadeOfTheScreenNear(const vistamat_test::Scene& s, int x, int y, int reach) {
    // Nothing here tests the picture's bounds: the caller must keep x and y at least reach away
    // from every border.
    float shade = 1;
    for (int dy = -reach; dy <= reach; dy += 4)
        for (int dx = -reach; dx <= reach; dx += 4) {
            const size_t i = static_cast<size_t>(y + dy) * s.width + x + dx;
            // Only pure screen counts; a mixed pixel on the outline is passed over.
            if (s.alpha[i] == 0) shade = std::min(shade, s.shade[i]);
        }
    return shade;
}

// Counts the strongly blue cloth that the plate marks as dark cloth. The colour test is the same
// on either screen, so the flag goes unused.
CheckCount NavyFoundAsDarkCloth(const KeyedMeasured& k, bool) {
    const Rect& kept = k.kept;
    const size_t n = kept.Width();
    std::vector<float> plate(n * kPlatePlanes), columns;
    CheckCount c;
    for (int y = kept.y0; y < kept.y1; ++y) {
        k.keyer.Plate().SampleRow(y, plate.data(), columns, Kernels());
        for (int x = kept.x0; x < kept.x1; ++x) {
            // Where two navy bands cross (the true colour of the screen's hue).
            const float* f = k.scene.Foreground(x, y);
            if (k.scene.Alpha(x, y) < 0.98f || f[2] <= 2 * f[0] || f[2] <= 2 * f[1]) continue;
            ++c.pixels;
            // The sampled row holds its planes one after another, n values each, so plane 6 starts
            // at 6 * n.
            c.counted += plate[6 * n + (x - kept.x0)] >= kNearDarkCloth;
        }
    }
    return c;
}

// Counts pixels deep inside the checked cloth that came out partly transparent, leaving out dark
// cloth of the screen's hue.
CheckCount WovenChecksOpaqueInside(const KeyedMeasured& k, bool blue) {
    const vistamat_test::Scene& s = k.scene;
    const int w = s.width, h = s.height;
    const std::vector<int> distance = DistanceFromTheOutline(s);
    const size_t n = k.kept.Width();
    std::vector<float> plate(n * kPlatePlanes), columns;
    CheckCount c;
    for (int y = k.kept.y0; y < k.kept.y1; ++y) {
        k.keyer.Plate().SampleRow(y, plate.data(), columns, Kernels());
        for (int x = k.kept.x0; x < k.kept.x1; ++x) {
            const float* f = s.Foreground(x, y);  // r, g, b
            const float hue = blue ? f[2] : f[1];
            // On a green screen, (30, 60, 40) is dark: 60 exceeds 42 and 56 and is below 100.
            const bool dark = hue > 1.4f * f[0] && hue > 1.4f * (blue ? f[1] : f[2]) && hue < 100;
            // (200, 150, 110) passes as skin: the channels fall from red to blue, 150 exceeds 120
            // and 110 is below 127.5.
            const bool skin = f[0] > f[1] && f[1] > f[2] && f[1] > 0.6f * f[0] && f[2] < 0.85f * f[1];
            const bool cloth = y > 0.45 * h && !skin;  // below the head and the raised hand: the checks
            // Where the plate found the dark cloth near.
            const bool byCloth = plate[6 * n + (x - k.kept.x0)] >= kNearDarkCloth;
            if (distance[static_cast<size_t>(y) * w + x] <= 16 || s.Alpha(x, y) < 0.98f || dark || !cloth || !byCloth)
                continue;
            ++c.pixels;
            c.counted += ChannelA(k.out.Row(y)[x]) < 230;
        }
    }
    return c;
}

// Counts holes in dark, screen-hued cloth within 16 steps of the outline, where the screen nearby
// is shaded.
CheckCount DarkChecksOpaqueBesideTheShadow(const KeyedMeasured& k, bool blue) {
    const vistamat_test::Scene& s = k.scene;
    const int w = s.width;
    const std::vector<int> distance = DistanceFromTheOutline(s);
    constexpr int kNear = 16;
    CheckCount c;
    // The margin equals the reach of the shade search, which keeps its reads inside the kept area.
    for (int y = k.kept.y0 + kNear; y < k.kept.y1 - kNear; ++y)
        for (int x = k.kept.x0 + kNear; x < k.kept.x1 - kNear; ++x) {
            const size_t i = static_cast<size_t>(y) * w + x;
            if (s.alpha[i] < 0.98f || distance[i] > kNear) continue;
            const float* f = s.Foreground(x, y);  // r, g, b
            const float hue = blue ? f[2] : f[1];
            // On green the blue channel may come closer to the hue: (20, 60, 45) is judged, since
            // 60 exceeds 56.25, though 1.4 would ask for 63.
            if (hue >= 100 || hue <= 1.4f * f[0] || hue <= (blue ? 1.4f * f[1] : 1.25f * f[2])) continue;
            // The screen within reach in a shadow.
            if (ShadeOfTheScreenNear(s, x, y, kNear) > 0.85f) continue;
            ++c.pixels;
            c.counted += ChannelA(k.out.Row(y)[x]) < 128;
        }
    return c;
}

// Takes the pixels deeper than 16 steps, at any brightness. It reads no neighbours, so it needs no
// margin.
CheckCount ScreenHuedBandsOpaqueInside(const KeyedMeasured& k, bool blue) {
    const vistamat_test::Scene& s = k.scene;
    const std::vector<int> distance = DistanceFromTheOutline(s);
    CheckCount c;
    for (int y = k.kept.y0; y < k.kept.y1; ++y)
        for (int x = k.kept.x0; x < k.kept.x1; ++x) {
            const size_t i = static_cast<size_t>(y) * s.width + x;
            if (s.alpha[i] < 0.98f || distance[i] <= 16) continue;
            const float* f = s.Foreground(x, y);  // r, g, b
            const float hue = blue ? f[2] : f[1];
            if (hue <= 1.4f * f[0] || hue <= (blue ? 1.4f * f[1] : 1.25f * f[2])) continue;
            ++c.pixels;
            c.counted += ChannelA(k.out.Row(y)[x]) < 128;
        }
    return c;
}

// Counts opaque pixels near a shaded outline that the cloth plane misses although it holds on both
// sides of them.
CheckCount ClothPlaneUnbroken(const KeyedMeasured& k, bool) {
    const vistamat_test::Scene& s = k.scene;
    const int w = s.width;
    const std::vector<int> distance = DistanceFromTheOutline(s);
    const Rect& kept = k.kept;
    const size_t n = kept.Width();
    // The cloth plane over the kept area.
    std::vector<float> cloth(n * kept.Height()), plate(n * kPlatePlanes), columns;
    for (int y = kept.y0; y < kept.y1; ++y) {
        k.keyer.Plate().SampleRow(y, plate.data(), columns, Kernels());
        // The whole plane is gathered first because the gap search also reads rows above and
        // below.
        std::copy_n(&plate[6 * n], n, &cloth[(y - kept.y0) * n]);
    }
    // Valid only inside the kept area; the 16-pixel margin below matches the longest search step.
    auto held = [&](int x, int y) { return cloth[(y - kept.y0) * n + (x - kept.x0)] >= kNearDarkCloth; };
    auto opaque = [&](int x, int y) { return s.alpha[static_cast<size_t>(y) * w + x] >= 0.98f; };
    constexpr int kNear = 16;
    CheckCount c;
    for (int y = kept.y0 + kNear; y < kept.y1 - kNear; ++y)
        for (int x = kept.x0 + kNear; x < kept.x1 - kNear; ++x) {
            if (!opaque(x, y) || distance[static_cast<size_t>(y) * w + x] > kNear) continue;
            if (ShadeOfTheScreenNear(s, x, y, kNear) > 0.85f) continue;
            ++c.pixels;
            if (held(x, y)) continue;
            // Held on both sides along the row or the column, within the subject.
            bool gap = false;
            for (const auto& [ax, ay] : {std::pair{1, 0}, std::pair{0, 1}}) {
                bool sides[2] = {false, false};
                for (int side = 0; side < 2; ++side) {
                    const int sign = side == 0 ? -1 : 1;
                    for (int step = 1; step <= kNear; ++step) {
                        const int px = x + sign * step * ax, py = y + sign * step * ay;
                        // Stopping at the first pixel that isn't opaque keeps cloth across a strip
                        // of screen from closing a gap.
                        if (!opaque(px, py)) break;
                        if (held(px, py)) {
                            sides[side] = true;
                            break;
                        }
                    }
                }
                // With cloth held at x = 100 and 110, a miss at 104 finds it 4 steps left and 6
                // right: a gap. Cloth on one side only is where the plane ends, not a break.
                gap = gap || (sides[0] && sides[1]);
            }
            c.counted += gap;
        }
    return c;
}

}  // namespace

// Here a high count is good, unlike in the rules below. With no pixels judged, 0 > 0 fails.
const KeyedCheck kNavyFoundAsDarkCloth{"navy checks found as dark cloth", "found", NavyFoundAsDarkCloth,
                                       [](const CheckCount& c) { return c.counted > c.pixels / 3; },
                                       "more than 1 in 3 found"};
// The strict comparison also fails an empty scene, as 0 < 0 is false.
const KeyedCheck kWovenChecksOpaqueInside{"checks opaque inside", "mixes", WovenChecksOpaqueInside,
                                          [](const CheckCount& c) { return c.counted < c.pixels / 300; },
                                          "under 1 in 300 a mix"};
// The minimum keeps a scene with hardly any such cloth from passing. Of 2000 judged, 39 holes pass
// and 40 fail.
const KeyedCheck kDarkChecksOpaqueBesideTheShadow{
    "dark checks opaque beside the shadow", "holes", DarkChecksOpaqueBesideTheShadow,
    [](const CheckCount& c) { return c.pixels > 1000 && c.counted < c.pixels / 50; },
    "over 1000 judged, under 1 in 50 holes"};
const KeyedCheck kScreenHuedBandsOpaqueInside{
    "screen-hued bands opaque inside", "holes", ScreenHuedBandsOpaqueInside,
    [](const CheckCount& c) { return c.pixels > 5000 && c.counted < c.pixels / 10; },
    "over 5000 judged, under 1 in 10 holes"};
// Of 20000 judged, 199 in a gap pass and 200 fail.
const KeyedCheck kClothPlaneUnbroken{"cloth plane unbroken to the outline", "in a gap", ClothPlaneUnbroken,
                                     [](const CheckCount& c) { return c.pixels > 10000 && c.counted < c.pixels / 100; },
                                     "over 10000 judged, under 1 in 100 in a gap"};

}  // namespace vistamat
