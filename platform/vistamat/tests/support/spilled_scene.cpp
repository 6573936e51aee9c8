/*
 * Renders a studio frame of a presenter built from ellipses and rounded boxes, together with its
 * truth. One seeded generator supplies the random choices in a fixed order: colours, pose, screen
 * light and spill, then blur and noise. The pixel loop turns the distance to the parts into alpha
 * and writes the surface with and without spill, the bare screen, and the mix of the two in linear
 * light. That mix is blurred, given noise, turned into bytes and packed as YUV. The two key-excess
 * functions share one averaging loop, so a keyed frame and the truth are measured over the same
 * pixels.
 */
#include "spilled_scene.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "camera_model.h"
#include "measured_presenter.h"

namespace vistamat_test {
namespace {

// splitmix64, and normal deviates by Box-Muller.
class Draws {
public:
    explicit Draws(uint64_t seed) : state_(seed) {}
    // The top 53 bits of a draw, scaled by 2^-53, fill a double's whole precision.
    double Uniform(double lo, double hi) { return lo + (hi - lo) * (Next() >> 11) * (1.0 / 9007199254740992.0); }
    double Normal() {
        // The lower bound above 0 keeps the logarithm finite.
        const double u = Uniform(1e-12, 1), v = Uniform(0, 6.283185307179586);
        return std::sqrt(-2 * std::log(u)) * std::cos(v);
    }

private:
    uint64_t Next() {
        uint64_t z = (state_ += 0x9E3779B97F4A7C15ull);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        return z ^ (z >> 31);
    }
    uint64_t state_;
};

// A part of the presenter: an ellipse or a rounded box, its signed distance
// (pixels, negative inside) and how much of its surface faces the camera.
struct Part {
    bool ellipse;
    double cx, cy, hx, hy, round;
    int material;
    double Distance(double x, double y) const {
        const double dx = x - cx, dy = y - cy;
        if (ellipse) {
            // The ellipse's distance is a first-order estimate, (f2 - 1) over the gradient's
            // length 2g, good near the outline. With hx 50, 51 pixels right of the centre: f2 =
            // 1.0404, g = 0.0204, distance 0.99. Far inside it overstates the depth, and at the
            // centre, where g is 0, the smaller half-axis stands in.
            const double u = dx / (hx * hx), v = dy / (hy * hy);
            const double g = std::sqrt(u * u + v * v);
            const double f2 = dx * dx / (hx * hx) + dy * dy / (hy * hy);
            return g < 1e-9 ? -std::min(hx, hy) : (f2 - 1) / (2 * g);
        }
        const double qx = std::abs(dx) - hx + round, qy = std::abs(dy) - hy + round;
        return std::hypot(std::max(qx, 0.0), std::max(qy, 0.0)) + std::min(std::max(qx, qy), 0.0) - round;
    }
    // 1 where the surface faces the camera, less toward its rounded sides.
    double Facing(double x, double y) const {
        const double tx = (x - cx) / hx, ty = (y - cy) / hy;
        if (ellipse) return std::sqrt(std::max(0.0, 1 - tx * tx - ty * ty));
        // A box curves only across its width, like an upright cylinder, and the fourth power keeps
        // it flat until near the sides: halfway out it gives 0.97, an ellipse 0.87.
        return std::sqrt(std::max(0.0, 1 - tx * tx * tx * tx));
    }
};

enum Material { kSkinOf, kCloth, kTop };

}  // namespace

Scene MakeSpilledScene(const SpilledOptions& o) {
    const int w = o.width, h = o.height;
    const size_t n = static_cast<size_t>(w) * h;
    // Positions and sizes are written for a frame 1080 wide and scale with the width alone; a
    // frame of another aspect ratio cuts the figure off elsewhere or leaves it short.
    const double unit = w / 1080.0;
    // The subject and the screen's colour enter the seed, so one seed gives each combination its
    // own pose. Up to the pixel loop the count of draws is the same for all options; a draw added,
    // removed or moved changes everything drawn after it.
    Draws draws(o.seed * 2654435761ull + (o.blue ? 7 : 0) + static_cast<unsigned>(o.subject) * 97ull);

    Scene s;
    s.width = w;
    s.height = h;
    s.blue = o.blue;

    // Colours at full key light (display levels, R G B).
    static const double kSkins[4][3] = {{228, 184, 160}, {205, 160, 130}, {180, 135, 100}, {120, 82, 62}};
    const double* skinBase = kSkins[static_cast<int>(draws.Uniform(0, 4)) & 3];
    double colours[3][3];
    for (int c = 0; c < 3; ++c) colours[kSkinOf][c] = skinBase[c] + draws.Uniform(-6, 6);
    double olive[3] = {draws.Uniform(95, 120), 0, draws.Uniform(45, 65)};
    const double khaki[3] = {draws.Uniform(185, 205), draws.Uniform(172, 190), draws.Uniform(120, 145)};
    // Green is set from red, 6 to 16 levels above it, so it stays the jacket's strongest channel:
    // red 100 gives 106 to 116, with blue at most 65.
    olive[1] = olive[0] + draws.Uniform(6, 16);
    const double top[3] = {draws.Uniform(215, 235), draws.Uniform(178, 195), draws.Uniform(160, 178)};
    for (int c = 0; c < 3; ++c) {
        colours[kCloth][c] = o.subject == SpilledSubject::kKhaki ? khaki[c] : olive[c];
        colours[kTop][c] = top[c];
    }
    const bool bare = o.subject == SpilledSubject::kSkin;

    // The pose.
    const double cx = w / 2.0 + draws.Uniform(-60, 60) * unit;
    const double torso = draws.Uniform(270, 320) * unit, gap = draws.Uniform(20, 45) * unit;
    // 55 is the arm's half width, so a strip of screen as wide as the gap shows between arm and
    // torso: torso 300 and gap 30 put the arm at 330 to 440.
    const double armX = torso + gap + 55 * unit;
    // Order matters: the first part that covers a pixel gives its material, so the hands lie over
    // the sleeves, and the head and neck over the torso.
    const Part parts[] = {
        {true, cx - armX, draws.Uniform(1680, 1720) * unit, 50 * unit, 70 * unit, 0, kSkinOf},
        {true, cx + armX, draws.Uniform(1680, 1720) * unit, 50 * unit, 70 * unit, 0, kSkinOf},
        {true, cx + draws.Uniform(-12, 12) * unit, 430 * unit, draws.Uniform(100, 120) * unit, draws.Uniform(135, 155) * unit, 0, kSkinOf},
        {false, cx, 610 * unit, 55 * unit, 80 * unit, 20 * unit, kSkinOf},
        {false, cx - armX, 1250 * unit, 55 * unit, 430 * unit, 50 * unit, bare ? kSkinOf : kCloth},
        {false, cx + armX, 1250 * unit, 55 * unit, 430 * unit, 50 * unit, bare ? kSkinOf : kCloth},
        {false, cx, 1350 * unit, torso, 640 * unit, 150 * unit, bare ? kTop : kCloth},
    };
    const double shoulders = draws.Uniform(840, 900) * unit;  // bare skin above it (kSkin)
    const double keySide = draws.Uniform(-0.12, 0.12);

    // The screen's paint and light.
    const double paint[3] = {o.blue ? draws.Uniform(20, 45) : draws.Uniform(45, 80), o.blue ? draws.Uniform(55, 90) : draws.Uniform(150, 185),
                             o.blue ? draws.Uniform(160, 200) : draws.Uniform(60, 100)};
    const double lx = draws.Uniform(0.2, 0.8) * w, ly = draws.Uniform(0.2, 0.6) * h, fall = draws.Uniform(0.2, 0.45);
    const double gradAngle = draws.Uniform(0, 6.283185307179586), grad = draws.Uniform(0.03, 0.1);
    double tint[3];
    const double brightest = std::max({ToLinear(static_cast<float>(paint[0])), ToLinear(static_cast<float>(paint[1])),
                                       ToLinear(static_cast<float>(paint[2]))});
    // The paint's hue without its brightness: the strongest channel becomes 1 and the others
    // fractions of it, so the spill's strength is set by its own factor alone.
    for (int c = 0; c < 3; ++c) tint[c] = ToLinear(static_cast<float>(paint[c])) / brightest;

    // The spill: the screen's light on the surfaces near it, falling inward to a floor.
    const double spill = o.spill * draws.Uniform(0.07, 0.15), floor = draws.Uniform(0.08, 0.18), reach = draws.Uniform(25, 60) * unit;

    s.alpha.assign(n, 0.0f);
    s.shade.assign(n, 1.0f);
    s.foreground.assign(n * 3, 0.0f);
    s.subject.assign(n * 3, 0.0f);
    s.lit.assign(n * 3, 0.0f);
    std::vector<float> sensor(n * 3);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const size_t i = static_cast<size_t>(y) * w + x;
            const double px = x + 0.5, py = y + 0.5;
            double d = 1e9;
            const Part* own = nullptr;
            for (const Part& p : parts) {
                const double pd = p.Distance(px, py);
                // The nearest part sets the distance, so the parts join into one silhouette and a
                // seam between two of them counts as inside.
                if (pd < d) d = pd;
                // The limit of 0.5 is where alpha reaches 0, so each pixel with some alpha has a
                // part to take its colour from.
                if (!own && pd < 0.5) own = &p;
            }
            // Coverage falls from 1 to 0 over one pixel across the outline: a distance of -0.2
            // gives 0.7.
            const double a = std::clamp(0.5 - d, 0.0, 1.0);
            const double r2 = ((x - lx) * (x - lx) + (y - ly) * (y - ly)) / (static_cast<double>(h) * h);
            // Distances are in frame heights: with a falloff of 0.3, half a height from the
            // light's centre costs 0.075.
            const double light = 1 - fall * r2 + grad * ((x - w / 2.0) * std::cos(gradAngle) + (y - h / 2.0) * std::sin(gradAngle)) / h;
            double subject[3] = {0, 0, 0};
            if (own) {
                const int material = own->material == kTop && py < shoulders ? kSkinOf : own->material;
                // A cloth's weave and creases; skin's fine texture.
                const double texture = material == kCloth ? 1 + 0.025 * std::sin(px * 1.7 + std::sin(py * 0.9) * 2) * std::sin(py * 1.3) +
                                                                0.06 * std::sin(px * 0.031 + py * 0.017)
                                                          : 1 + 0.01 * std::sin(px * 0.7) * std::sin(py * 0.8);
                const double shading = (0.6 + 0.4 * own->Facing(px, py)) * (1 + keySide * (px - cx) / (300 * unit)) * texture;
                // 1 at the outline, falling toward the floor with depth: floor 0.1 and reach 40
                // give 0.43 at 40 pixels in.
                const double near = floor + (1 - floor) * std::exp(-std::max(0.0, -d) / reach);
                for (int c = 0; c < 3; ++c) {
                    const double reflectance = ToLinear(static_cast<float>(colours[material][c]));
                    const double truth = reflectance * shading;
                    // Spill adds to the light before the reflectance multiplies it, so a dark
                    // surface returns little of it. At shading 1, spill 0.1 and nearness 1 the key
                    // channel gains a tenth. The truth above leaves the spill out.
                    subject[c] = std::min(1.0, reflectance * (shading + spill * near * tint[c]));
                    s.foreground[i * 3 + c] = ToDisplay(static_cast<float>(truth));
                    s.subject[i * 3 + c] = ToDisplay(static_cast<float>(subject[c]));
                }
            }
            s.alpha[i] = static_cast<float>(a);
            for (int c = 0; c < 3; ++c) {
                const double screen = ToLinear(static_cast<float>(paint[c])) * light;
                // Stored under the presenter too, so the bare screen is known at each pixel.
                s.lit[i * 3 + c] = ToDisplay(static_cast<float>(screen));
                sensor[i * 3 + c] = static_cast<float>(a * subject[c] + (1 - a) * screen);
            }
        }

    // The lens: a slight blur, under a pixel.
    BlurUnderAPixel(sensor, w, h, draws.Uniform(0.45, 0.7));

    // The sensor's noise, then the curve.
    s.rgb = NoisyDisplayBytes(sensor, o.noise, [&] { return draws.Normal(); }, ToDisplay);

    // YUV 4:2:2, BT.601 studio range; each pair's chroma filtered [1 2 1] about its first pixel.
    s.yuyv.resize(n * 2);
    auto byte = [](double v) { return static_cast<uint8_t>(std::clamp(std::lround(v), 0L, 255L)); };
    for (int y = 0; y < h; ++y) {
        const uint8_t* row = &s.rgb[static_cast<size_t>(y) * w * 3];
        auto chroma = [&](int x, double* u, double* v) {
            // Outside the row the edge pixel repeats, so the first pair weighs its own first pixel
            // 3/4 and the second 1/4.
            const uint8_t* p = row + std::clamp(x, 0, w - 1) * 3;
            *u = (-37.797 * p[0] - 74.203 * p[1] + 112.0 * p[2]) / 255;
            *v = (112.0 * p[0] - 93.786 * p[1] - 18.214 * p[2]) / 255;
        };
        for (int x = 0; x < w; ++x) {
            const uint8_t* p = row + x * 3;
            uint8_t* out = &s.yuyv[(static_cast<size_t>(y) * w + x) * 2];
            out[0] = byte(16 + (65.481 * p[0] + 128.553 * p[1] + 24.966 * p[2]) / 255);
            // An odd pixel adds just its luma; the even pixel before it wrote the pair's chroma, U
            // in its own second byte and V in its neighbour's.
            if (x % 2) continue;
            double u0, v0, u1, v1, u2, v2;
            chroma(x - 1, &u0, &v0);
            chroma(x, &u1, &v1);
            chroma(x + 1, &u2, &v2);
            out[1] = byte(128 + (u0 + 2 * u1 + u2) / 4);
            // With an odd width the last pixel has no neighbour to hold V; on the last row the
            // write would pass the buffer's end.
            if (x + 1 < w) out[3] = byte(128 + (v0 + 2 * v1 + v2) / 4);
        }
    }

    // The screen colour a user would pick: the camera's mean over the screen.
    double sum[3] = {0, 0, 0};
    size_t count = 0;
    for (size_t i = 0; i < n; ++i)
        if (s.alpha[i] == 0) {
            for (int c = 0; c < 3; ++c) sum[c] += s.rgb[i * 3 + c];
            ++count;
        }
    for (int c = 0; c < 3; ++c) s.screen[c] = count ? sum[c] / count : 0;
    return s;
}

namespace {

// Averages the key channel minus the mean of the other two over pixels with alpha of at least
// 0.98, or returns 0 when there are none. Green screen, colour (100, 140, 80): 140 - 90 = 50; any
// grey gives 0.
template <class RgbAt>
double MeanKeyExcess(const Scene& scene, RgbAt rgbAt) {
    const int key = scene.blue ? 2 : 1, other = scene.blue ? 1 : 2;
    double sum = 0;
    size_t count = 0;
    for (int y = 0; y < scene.height; ++y)
        for (int x = 0; x < scene.width; ++x) {
            if (scene.Alpha(x, y) < 0.98f) continue;
            double rgb[3];
            rgbAt(x, y, rgb);
            sum += rgb[key] - (rgb[0] + rgb[other]) / 2;
            ++count;
        }
    return count ? sum / count : 0;
}

}  // namespace

// Reads the keyed frame at the scene's own coordinates without scaling, so the scene must have the
// canvas's size, 1080 x 1920.
double SubjectKeyExcess(const Scene& scene, const PlanarFrame& overGrey) {
    return MeanKeyExcess(scene, [&](int x, int y, double* rgb) {
        const Rgb c = overGrey.At(x, y);
        rgb[0] = c.r, rgb[1] = c.g, rgb[2] = c.b;
    });
}

double SubjectKeyExcessOfTruth(const Scene& scene) {
    return MeanKeyExcess(scene, [&](int x, int y, double* rgb) {
        const float a = scene.Alpha(x, y);
        const float* f = scene.Foreground(x, y);
        // Grey has no excess itself, so the mix just scales the foreground's by alpha: 20 at alpha
        // 0.98 becomes 19.6.
        for (int c = 0; c < 3; ++c) rgb[c] = a * f[c] + (1 - a) * 128;
    });
}

}  // namespace vistamat_test
