#include "green_screen_scene.h"

#include <algorithm>
#include <cmath>
#include <random>

#include "yuv_convert.h"

namespace vistamat_test {
namespace {

struct Vec {
    double x, y;
};

constexpr double kPi = 3.14159265358979323846;

double Clamp01(double v) { return std::clamp(v, 0.0, 1.0); }

// Signed distances (negative inside), in scene units.
double Ellipse(Vec p, Vec c, double rx, double ry) {
    const double dx = (p.x - c.x) / rx, dy = (p.y - c.y) / ry;
    const double k = std::sqrt(dx * dx + dy * dy);
    return (k - 1.0) * std::min(rx, ry);
}

double RoundedBox(Vec p, Vec c, double hx, double hy, double r) {
    const double qx = std::fabs(p.x - c.x) - hx + r, qy = std::fabs(p.y - c.y) - hy + r;
    const double ox = std::max(qx, 0.0), oy = std::max(qy, 0.0);
    return std::sqrt(ox * ox + oy * oy) + std::min(std::max(qx, qy), 0.0) - r;
}

double SegmentDistance(Vec p, Vec a, Vec b) {
    const double vx = b.x - a.x, vy = b.y - a.y;
    const double len2 = vx * vx + vy * vy;
    const double t = len2 > 0 ? std::clamp(((p.x - a.x) * vx + (p.y - a.y) * vy) / len2, 0.0, 1.0) : 0.0;
    const double dx = p.x - (a.x + t * vx), dy = p.y - (a.y + t * vy);
    return std::sqrt(dx * dx + dy * dy);
}

enum class Material { kSkin, kShirt, kCollar, kHair, kJacket, kBadge, kCuff, kTie };

struct Part {
    double distance;  // signed, scene units
    Material material;
};

const double kSkin[3] = {225, 178, 150};
const double kShirt[3] = {150, 35, 55};
const double kCollar[3] = {232, 232, 226};
const double kHair[3] = {70, 52, 40};
// Clothes of the screen's hue, darker or less saturated than the screen.
const double kOlive[3] = {107, 142, 38};
const double kGreenBadge[3] = {40, 118, 52};
const double kDenim[3] = {72, 102, 150};
const double kBlueCuff[3] = {100, 135, 200};
const double kTieRed[3] = {125, 30, 48};
const double kNavy[3] = {26, 36, 92};

// The figure in a 1080 x 1920 frame of scene units, x measured from the centre.
Part Figure(Vec p, bool screenHued, bool blue) {
    Part best{1e9, Material::kSkin};
    auto take = [&](double d, Material m) {
        if (d < best.distance) best = Part{d, m};
    };
    const Material body = screenHued ? Material::kJacket : Material::kShirt;
    const double torsoHalf = 250 + std::max(0.0, p.y - 820) * 0.05;
    take(RoundedBox(p, Vec{0, 1330}, torsoHalf, 520, 110), body);
    take(SegmentDistance(p, Vec{-265, 900}, Vec{-335, 1480}) - 58, body);
    take(SegmentDistance(p, Vec{265, 900}, Vec{335, 1480}) - 58, body);
    take(Ellipse(p, Vec{-338, 1545}, 50, 62), Material::kSkin);
    take(Ellipse(p, Vec{338, 1545}, 50, 62), Material::kSkin);
    take(RoundedBox(p, Vec{0, 800}, 95, 40, 30), Material::kCollar);
    take(RoundedBox(p, Vec{0, 720}, 55, 70, 20), Material::kSkin);
    take(Ellipse(p, Vec{0, 520}, 140, 180), Material::kSkin);
    // Hair cap over the upper part of the head.
    const double cap = std::max(Ellipse(p, Vec{0, 480}, 162, 168), p.y - 520);
    take(cap, Material::kHair);
    if (screenHued && best.distance < 0) {
        // Inside the figure: a badge before green; cuffs and a tie before blue.
        auto onTop = [&](double d, Material m) {
            if (d < 0 && (best.material == Material::kJacket || best.material == Material::kCollar))
                best.material = m;
        };
        if (!blue) {
            onTop(RoundedBox(p, Vec{-140, 1000}, 45, 32, 10), Material::kBadge);
        } else {
            for (const double side : {-1.0, 1.0})
                if (p.y > 1400) onTop(SegmentDistance(p, Vec{265 * side, 900}, Vec{335 * side, 1480}) - 58, Material::kCuff);
            onTop(std::max(RoundedBox(p, Vec{0, 1080}, 30 + (p.y - 840) * 0.04, 240, 8), 840 - p.y), Material::kTie);
        }
    }
    return best;
}

// The subject's colour of a material at a point (before shading).
const double* ColourOf(Material m, Vec p, bool blue) {
    switch (m) {
    case Material::kSkin: return kSkin;
    case Material::kShirt: return kShirt;
    case Material::kCollar: return kCollar;
    case Material::kHair: return kHair;
    case Material::kJacket: return blue ? kDenim : kOlive;
    case Material::kBadge: return kGreenBadge;
    case Material::kCuff: return kBlueCuff;
    case Material::kTie: return std::fmod(p.x + p.y + 1000.0, 26.0) < 9.0 ? kNavy : kTieRed;  // diagonal stripes
    }
    return kSkin;
}

}  // namespace

Scene MakeScene(const SceneOptions& o) {
    Scene s;
    s.width = o.width;
    s.height = o.height;
    s.blue = o.blue;
    const int w = o.width, h = o.height;
    const size_t count = static_cast<size_t>(w) * h;
    const double unit = h / 1920.0;  // pixels per scene unit
    auto toScene = [&](double px, double py) { return Vec{(px - w / 2.0) / unit, py / unit}; };

    std::mt19937 random(o.seed);
    std::uniform_real_distribution<double> uniform(0.0, 1.0);

    // Body: coverage from the signed distance with a soft (about 1.2 pixel) edge.
    std::vector<float> bodyAlpha(count), hairShade(count, 1.0f);
    std::vector<float> colour(count * 3);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const Vec p = toScene(x + 0.5, y + 0.5);
            const Part part = Figure(p, o.screenHuedClothes, o.blue);
            const double* base = ColourOf(part.material, p, o.blue);
            const size_t i = static_cast<size_t>(y) * w + x;
            bodyAlpha[i] = static_cast<float>(Clamp01(0.5 - part.distance * unit / 1.2));
            // Shading and a little texture: stripes on the shirt, a weave on the
            // jacket, light from the upper left.
            double shade = 1.0 - 0.12 * (p.x / 400.0) - 0.06 * ((p.y - 900) / 900.0);
            if (part.material == Material::kShirt) shade *= 1.0 + 0.08 * std::sin(p.x / 9.0);
            if (part.material == Material::kJacket) shade *= 1.0 + 0.04 * std::sin(p.x / 5.0) * std::sin(p.y / 7.0);
            for (int c = 0; c < 3; ++c) colour[3 * i + c] = static_cast<float>(std::min(255.0, base[c] * shade));
        }

    // Hair strands leaving the cap: thin curved lines, partly covering pixels.
    std::vector<float> strandClear(count, 1.0f);  // product of (1 - coverage)
    const int strands = 900;
    for (int k = 0; k < strands; ++k) {
        const double angle = kPi * (1.05 + 0.9 * uniform(random));  // over the upper half
        const Vec root{162 * std::cos(angle) * 0.97, 480 + 168 * std::sin(angle) * 0.97};
        const double out = angle + (uniform(random) - 0.5) * 0.9;
        const double length = 20 + 130 * uniform(random) * uniform(random) + 15 * uniform(random);
        const double bend = (uniform(random) - 0.5) * 0.8;
        const double width = 0.35 + 1.3 * uniform(random);  // scene units
        const Vec tip{root.x + length * std::cos(out), root.y + length * std::sin(out)};
        const Vec control{(root.x + tip.x) / 2 - bend * (tip.y - root.y), (root.y + tip.y) / 2 + bend * (tip.x - root.x)};
        constexpr int kSegments = 10;
        Vec previous = root;
        for (int seg = 1; seg <= kSegments; ++seg) {
            const double t = static_cast<double>(seg) / kSegments;
            const Vec next{(1 - t) * (1 - t) * root.x + 2 * (1 - t) * t * control.x + t * t * tip.x,
                           (1 - t) * (1 - t) * root.y + 2 * (1 - t) * t * control.y + t * t * tip.y};
            const double fade = 1.0 - 0.55 * t;
            const double wp = width * unit;  // width in pixels
            const int x0 = std::max(0, static_cast<int>((std::min(previous.x, next.x)) * unit + w / 2.0 - 3));
            const int x1 = std::min(w - 1, static_cast<int>((std::max(previous.x, next.x)) * unit + w / 2.0 + 3));
            const int y0 = std::max(0, static_cast<int>(std::min(previous.y, next.y) * unit - 3));
            const int y1 = std::min(h - 1, static_cast<int>(std::max(previous.y, next.y) * unit + 3));
            const Vec a{previous.x * unit + w / 2.0, previous.y * unit}, b{next.x * unit + w / 2.0, next.y * unit};
            for (int y = y0; y <= y1; ++y)
                for (int x = x0; x <= x1; ++x) {
                    const double d = SegmentDistance(Vec{x + 0.5, y + 0.5}, a, b);
                    const double coverage =
                        Clamp01(std::min(wp, 1.0) * (1.0 - std::max(0.0, d - wp / 2))) * fade / kSegments * 2.2;
                    if (coverage > 0) strandClear[static_cast<size_t>(y) * w + x] *= static_cast<float>(1 - Clamp01(coverage));
                }
            previous = next;
        }
    }

    // Truth: body over strands (strands lie behind the head's edge as well).
    s.alpha.resize(count);
    s.foreground.resize(count * 3);
    for (size_t i = 0; i < count; ++i) {
        const double body = bodyAlpha[i], strand = 1.0 - strandClear[i];
        const double a = 1.0 - (1.0 - body) * (1.0 - strand);
        s.alpha[i] = static_cast<float>(a);
        for (int c = 0; c < 3; ++c) {
            const double premultiplied = body * colour[3 * i + c] + (1 - body) * strand * kHair[c] * 1.08;
            s.foreground[3 * i + c] = static_cast<float>(a > 0 ? premultiplied / a : 0.0);
        }
    }

    // Spill: strong near the subject's edges, a little everywhere on it.
    std::vector<float> blurred(count), temp(count);
    const int radius = std::max(1, static_cast<int>(30 * unit));
    for (int y = 0; y < h; ++y) {
        double sum = 0;
        for (int x = -radius; x <= radius; ++x) sum += bodyAlpha[static_cast<size_t>(y) * w + std::clamp(x, 0, w - 1)];
        for (int x = 0; x < w; ++x) {
            temp[static_cast<size_t>(y) * w + x] = static_cast<float>(sum / (2 * radius + 1));
            sum += bodyAlpha[static_cast<size_t>(y) * w + std::min(x + radius + 1, w - 1)] -
                   bodyAlpha[static_cast<size_t>(y) * w + std::max(x - radius, 0)];
        }
    }
    for (int x = 0; x < w; ++x) {
        double sum = 0;
        for (int y = -radius; y <= radius; ++y) sum += temp[static_cast<size_t>(std::clamp(y, 0, h - 1)) * w + x];
        for (int y = 0; y < h; ++y) {
            blurred[static_cast<size_t>(y) * w + x] = static_cast<float>(sum / (2 * radius + 1));
            sum += temp[static_cast<size_t>(std::min(y + radius + 1, h - 1)) * w + x] -
                   temp[static_cast<size_t>(std::max(y - radius, 0)) * w + x];
        }
    }

    // The screen, lit unevenly: a brighter centre, a darker right side and folds.
    const double base[3] = {o.blue ? 30.0 : 45.0, o.blue ? 78.0 : 182.0, o.blue ? 205.0 : 78.0};
    std::normal_distribution<double> noise(0.0, o.noise);
    s.rgb.resize(count * 3);
    s.screenLight.resize(count * 3);
    double screenSum[3] = {0, 0, 0};
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const size_t i = static_cast<size_t>(y) * w + x;
            const double fx = static_cast<double>(x) / w, fy = static_cast<double>(y) / h;
            double light = 1.08 - 0.38 * fx - 0.15 * std::fabs(fy - 0.45) + 0.10 * std::exp(-((fx - 0.3) * (fx - 0.3) + (fy - 0.35) * (fy - 0.35)) * 8);
            light *= 1.0 + 0.05 * std::sin(x / (70.0 * unit)) * std::sin(y / (110.0 * unit));
            double screen[3];
            for (int c = 0; c < 3; ++c) {
                screen[c] = std::min(255.0, base[c] * light);
                screenSum[c] += screen[c];
                s.screenLight[3 * i + c] = static_cast<float>(screen[c]);
            }
            const double a = s.alpha[i];
            const double spill = o.spill * (0.03 + 0.12 * (1.0 - blurred[i]));
            for (int c = 0; c < 3; ++c) {
                const double subject = std::min(255.0, s.foreground[3 * i + c] * (1 - 0.3 * spill) + spill * screen[c]);
                const double v = a * subject + (1 - a) * screen[c] + noise(random);
                s.rgb[3 * i + c] = static_cast<uint8_t>(std::clamp(std::lround(v), 0L, 255L));
            }
        }
    for (int c = 0; c < 3; ++c) s.screen[c] = screenSum[c] / count;
    s.yuyv = RgbToYuyv(s.rgb.data(), w, h);
    return s;
}

double SpillExcess(const double rgb[3], const float truth[3], bool blue) {
    const int screen = blue ? 2 : 1;
    const int o1 = 0, o2 = blue ? 1 : 2;
    const double ds = rgb[screen] - truth[screen];
    const double others = ((rgb[o1] - truth[o1]) + (rgb[o2] - truth[o2])) / 2;
    return ds - others;
}

}  // namespace vistamat_test
