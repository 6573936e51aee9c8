/*
 * Paints a synthetic presenter before an unevenly lit blue or green screen and keeps the exact
 * layers (alpha, foreground, screen light, shadow) beside the composed picture. MakeScene asks
 * Figure for the nearest part and its colour at each pixel, turns distance into coverage, adds
 * hair strands, shadow, light and spill, and rounds to 8 bits last. MovePresenter composes those
 * stored layers again with the subject shifted sideways. The random choices of a scene come from
 * one generator, so the order of draws is part of the result: adding, dropping or moving one
 * changes whatever is drawn after it.
 */
#include "green_screen_scene.h"

#include <algorithm>
#include <cmath>
#include <array>
#include <random>

#include "yuv_convert.h"

namespace vistamat_test {
namespace {

// Holds scene units, figure units or pixels as the caller needs; the strand code passes pixels to
// SegmentDistance, the figure its own units.
struct Vec {
    double x, y;
};

constexpr double kPi = 3.14159265358979323846;

double Clamp01(double v) { return std::clamp(v, 0.0, 1.0); }

// Signed distances (negative inside), in figure units.
double Ellipse(Vec p, Vec c, double rx, double ry) {
    const double dx = (p.x - c.x) / rx, dy = (p.y - c.y) / ry;
    const double k = std::sqrt(dx * dx + dy * dy);
    // k is 1 on the outline, so the sign and the zero line are exact, while the size is scaled by
    // the smaller radius and is approximate elsewhere. With radii 140 and 180, a point 14 outside
    // on the x axis gives 14, but one 18 outside on the y axis gives 14 too.
    return (k - 1.0) * std::min(rx, ry);
}

// Measures against the box shrunk by r and then takes r off again, which rounds the corners. For
// half sizes 95 and 40 with r 30, the centre gives qx -65 and qy -10, hence -10 - 30 = -40, the
// way to the nearest side; the square corner gives 30 and 30, hence 42.4 - 30 = 12.4 outside.
double RoundedBox(Vec p, Vec c, double hx, double hy, double r) {
    const double qx = std::fabs(p.x - c.x) - hx + r, qy = std::fabs(p.y - c.y) - hy + r;
    const double ox = std::max(qx, 0.0), oy = std::max(qy, 0.0);
    return std::sqrt(ox * ox + oy * oy) + std::min(std::max(qx, qy), 0.0) - r;
}

// The projection is clamped to the segment, so distances round its ends are circular, and a
// segment of no length counts as the point a. The result is unsigned; subtracting a radius makes
// it the signed distance of a capsule, as the arms do.
double SegmentDistance(Vec p, Vec a, Vec b) {
    const double vx = b.x - a.x, vy = b.y - a.y;
    const double len2 = vx * vx + vy * vy;
    const double t = len2 > 0 ? std::clamp(((p.x - a.x) * vx + (p.y - a.y) * vy) / len2, 0.0, 1.0) : 0.0;
    const double dx = p.x - (a.x + t * vx), dy = p.y - (a.y + t * vy);
    return std::sqrt(dx * dx + dy * dy);
}

enum class Material { kSkin, kBody, kCollar, kHair, kBadge, kCuff, kTie, kShirtFront, kScarf };

struct Part {
    double distance;  // signed, figure units
    Material material;
};

using Colour = std::array<double, 3>;

// Colours, R G B.
constexpr Colour kLightSkin{225, 178, 150}, kDarkSkin{168, 118, 88};
constexpr Colour kRed{150, 35, 55}, kWhite{232, 232, 226}, kCream{228, 222, 206};
constexpr Colour kBrownHair{70, 52, 40}, kBlackHair{30, 26, 24}, kFairHair{196, 164, 110};
constexpr Colour kCharcoal{56, 58, 64}, kKhaki{188, 170, 122}, kBurgundy{110, 28, 44};
// Clothes of the screen's hue, darker or less saturated than the screen.
constexpr Colour kOlive{107, 142, 38}, kGreenBadge{40, 118, 52};
constexpr Colour kDenim{72, 102, 150}, kBlueCuff{100, 135, 200}, kTieRed{125, 30, 48}, kNavy{26, 36, 92};
// Dark and light colours of the screen's hue for stripes and checks.
constexpr Colour kDarkTeal{16, 88, 68}, kMint{150, 222, 170}, kBottleGreen{22, 76, 52};
constexpr Colour kDeepNavy{16, 24, 108}, kLightBlue{150, 185, 235}, kSkyBlue{96, 150, 222};

// What the seed varies of a presenter.
struct Build {
    double offsetX = 0, scale = 1;  // the figure's place and size (scaled about its foot)
    double shoulder = 250;          // half width of the torso
    double head = 1;                // size of the head
    double arm = 0;                 // how far the arms reach out
};

// Describes the presenter as fixed shapes in figure units; scene points are mapped back into those
// units before a lookup. Nothing changes after construction, so queries may come in any order.
class Figure {
public:
    Figure(Presenter presenter, bool blue, const Build& build) : presenter_(presenter), blue_(blue), b_(build) {}

    // The part at a point of the scene (1080 x 1920 units, x from the centre).
    Part At(Vec p) const {
        // Undoes the placement, with y 1920 as the fixed point of the scaling. At scale 0.9 the
        // scene height 624 maps to 1920 - 1296 / 0.9 = 480, the hair cap's centre, and HairCentre
        // goes the other way.
        const Vec q{(p.x - b_.offsetX) / b_.scale, 1920 + (p.y - 1920) / b_.scale};
        Part part = Local(q);
        // Back to scene units, or the soft edge would grow wider or narrower with the presenter's
        // size.
        part.distance *= b_.scale;
        return part;
    }

    // The hair cap's centre and radii, in scene units.
    Vec HairCentre() const { return Vec{b_.offsetX, 1920 + (480 - 1920) * b_.scale}; }
    double HairRx() const { return 162 * b_.head * b_.scale; }
    double HairRy() const { return 168 * b_.head * b_.scale; }

    Colour HairColour() const {
        switch (presenter_) {
        case Presenter::kStripedTie: return kBlackHair;
        case Presenter::kCheckedScarf: return kFairHair;
        default: return kBrownHair;
        }
    }

    // The colour of a material at a point of the figure (before shading).
    Colour ColourOf(Material m, Vec p) const {
        // Patterns are looked up in figure units, so stripes and checks move and scale with the
        // presenter.
        const Vec q{(p.x - b_.offsetX) / b_.scale, 1920 + (p.y - 1920) / b_.scale};
        switch (m) {
        case Material::kSkin: return presenter_ == Presenter::kCheckedScarf ? kDarkSkin : kLightSkin;
        case Material::kCollar: return kWhite;
        case Material::kShirtFront: return kWhite;
        case Material::kHair: return HairColour();
        case Material::kBadge: return kGreenBadge;
        case Material::kCuff: return kBlueCuff;
        case Material::kBody:
            switch (presenter_) {
            case Presenter::kRedShirt: return kRed;
            case Presenter::kScreenHuedClothes: return blue_ ? kDenim : kOlive;
            case Presenter::kStripedTie: return kCharcoal;
            case Presenter::kCheckedScarf: return kKhaki;
            }
            return kRed;
        case Material::kTie: {
            // Lines of constant x + y make the stripes diagonal. The 3000 keeps the sum positive
            // on the tie, since fmod keeps the sign of its argument. For the striped tie x + y =
            // 980 gives 3980 mod 34 = 2, the dark band; the bands are 12, 10 and 12 wide.
            const double t = std::fmod(q.x + q.y + 3000.0, presenter_ == Presenter::kStripedTie ? 34.0 : 26.0);
            if (presenter_ != Presenter::kStripedTie) return t < 9.0 ? kNavy : kTieRed;  // diagonal stripes
            if (t < 12) return blue_ ? kDeepNavy : kDarkTeal;
            if (t < 22) return blue_ ? kLightBlue : kMint;
            return kBurgundy;
        }
        case Material::kScarf: {
            // Cells of 22 units, with x shifted so that the column stays positive on the scarf and
            // the remainder below cannot be negative. A step right adds 1 and a step down adds 2,
            // so cells sharing a side differ in colour: the point (0, 800) lies in cell (136, 36),
            // 208 mod 3 = 1, its right neighbour gives 2 and the one below 0.
            const int cx = static_cast<int>(std::floor((q.x + 3000) / 22)), cy = static_cast<int>(std::floor(q.y / 22));
            switch ((cx + 2 * cy) % 3) {
            case 0: return blue_ ? kDeepNavy : kBottleGreen;
            case 1: return blue_ ? kSkyBlue : kMint;
            default: return kCream;
            }
        }
        }
        return kLightSkin;
    }

private:
    // Joins the shapes by keeping the smallest distance, then repaints the material of points
    // inside. The second stage leaves the distance alone, so badge, cuffs, tie and scarf cannot
    // alter the silhouette.
    Part Local(Vec p) const {
        Part best{1e9, Material::kSkin};
        auto take = [&](double d, Material m) {
            if (d < best.distance) best = Part{d, m};
        };
        const double s = b_.shoulder;
        // The torso widens by 5 units a side for each 100 below y 820.
        const double torsoHalf = s + std::max(0.0, p.y - 820) * 0.05;
        take(RoundedBox(p, Vec{0, 1330}, torsoHalf, 520, 110), Material::kBody);
        const double reach = b_.arm;
        take(SegmentDistance(p, Vec{-(s + 15), 900}, Vec{-(s + 85 + reach), 1480}) - 58, Material::kBody);
        take(SegmentDistance(p, Vec{s + 15, 900}, Vec{s + 85 + reach, 1480}) - 58, Material::kBody);
        take(Ellipse(p, Vec{-(s + 88 + reach), 1545}, 50, 62), Material::kSkin);
        take(Ellipse(p, Vec{s + 88 + reach, 1545}, 50, 62), Material::kSkin);
        take(RoundedBox(p, Vec{0, 800}, 95, 40, 30), Material::kCollar);
        const double h = b_.head;
        take(RoundedBox(p, Vec{0, 720}, 55 * h, 70, 20), Material::kSkin);
        take(Ellipse(p, Vec{0, 520}, 140 * h, 180 * h), Material::kSkin);
        // Hair cap over the upper part of the head.
        const double cap = std::max(Ellipse(p, Vec{0, 480}, 162 * h, 168 * h), p.y - 520);
        // Inside overlapping shapes the deepest one wins, which lets the face show below the hair.
        // With head size 1, the point (0, 500) is at -124 in the face and -20 in the cap, so it is
        // skin; (0, 400) is at -47 and -85, so it is hair.
        take(cap, Material::kHair);
        // Points outside still carry the nearest part's material, because an edge pixel just
        // beyond the outline has some coverage and needs a colour.
        if (best.distance >= 0) return best;
        // Inside the figure: what lies on the clothes.
        auto onTop = [&](double d, Material m) {
            // Only body and collar are covered, so hands, neck and hair stay in front, and what
            // was laid on first is not replaced by a later call.
            if (d < 0 && (best.material == Material::kBody || best.material == Material::kCollar)) best.material = m;
        };
        // The half width grows from 30 at y 840 to about 49 at y 1320; the maximum with 840 - p.y
        // cuts off what lies above 840.
        const double tie = std::max(RoundedBox(p, Vec{0, 1080}, 30 + (p.y - 840) * 0.04, 240, 8), 840 - p.y);
        switch (presenter_) {
        case Presenter::kRedShirt: break;
        case Presenter::kScreenHuedClothes:
            if (!blue_) {
                onTop(RoundedBox(p, Vec{-140, 1000}, 45, 32, 10), Material::kBadge);
            } else {
                for (const double side : {-1.0, 1.0})
                    if (p.y > 1400)
                        onTop(SegmentDistance(p, Vec{(s + 15) * side, 900}, Vec{(s + 85 + reach) * side, 1480}) - 58,
                              Material::kCuff);
                onTop(tie, Material::kTie);
            }
            break;
        case Presenter::kStripedTie:
            // A white shirt between the lapels, the tie over it.
            onTop(std::max(std::fabs(p.x) - (1260 - p.y) * 0.22, 780 - p.y), Material::kShirtFront);
            // Set directly, since onTop would refuse the shirt front that was just laid under the
            // tie.
            if (tie < 0) best.material = Material::kTie;
            break;
        case Presenter::kCheckedScarf: {
            const double wrap = RoundedBox(p, Vec{0, 800}, 150, 50, 40);
            const double tail = RoundedBox(p, Vec{-70, 1040}, 48, 230, 14);
            // The smaller of two distances is the union of the shapes, here the wrap and its
            // hanging end.
            onTop(std::min(wrap, tail), Material::kScarf);
            break;
        }
        }
        return best;
    }

    Presenter presenter_;
    bool blue_;
    Build b_;
};

// Box blur of a plane, three passes (close to a Gaussian of the radius / 1.7).
void Blur(std::vector<float>& plane, int w, int h, int radius) {
    std::vector<float> temp(plane.size());
    for (int pass = 0; pass < 3; ++pass) {
        for (int y = 0; y < h; ++y) {
            const float* row = &plane[static_cast<size_t>(y) * w];
            double sum = 0;
            // The sum covers the window round x = 0, with the edge sample repeated for places
            // outside the plane.
            for (int x = -radius; x <= radius; ++x) sum += row[std::clamp(x, 0, w - 1)];
            for (int x = 0; x < w; ++x) {
                temp[static_cast<size_t>(y) * w + x] = static_cast<float>(sum / (2 * radius + 1));
                // Sliding adds the sample that enters and drops the one that leaves, so the cost
                // does not depend on the radius. With radius 1 the row 0, 0, 3 becomes 0, 1, 2,
                // the last from 0 + 3 + 3 over 3.
                sum += row[std::min(x + radius + 1, w - 1)] - row[std::max(x - radius, 0)];
            }
        }
        // Columns go from temp back into the plane, so each pass ends where the next one reads.
        for (int x = 0; x < w; ++x) {
            double sum = 0;
            for (int y = -radius; y <= radius; ++y) sum += temp[static_cast<size_t>(std::clamp(y, 0, h - 1)) * w + x];
            for (int y = 0; y < h; ++y) {
                plane[static_cast<size_t>(y) * w + x] = static_cast<float>(sum / (2 * radius + 1));
                sum += temp[static_cast<size_t>(std::min(y + radius + 1, h - 1)) * w + x] -
                       temp[static_cast<size_t>(std::max(y - radius, 0)) * w + x];
            }
        }
    }
}

}  // namespace

Scene MakeScene(const SceneOptions& o) {
    Scene s;
    s.width = o.width;
    s.height = o.height;
    s.blue = o.blue;
    const int w = o.width, h = o.height;
    const size_t count = static_cast<size_t>(w) * h;
    // The scene is 1920 units high at any picture size, and the width shown follows from the
    // aspect ratio. A 1920 x 1080 picture has 0.5625 pixels to a unit and shows x from about -1707
    // to 1707.
    const double unit = h / 1920.0;  // pixels per scene unit
    auto toScene = [&](double px, double py) { return Vec{(px - w / 2.0) / unit, py / unit}; };

    std::mt19937 random(o.seed);
    std::uniform_real_distribution<double> uniform(0.0, 1.0);
    auto between = [&](double lo, double hi) { return lo + (hi - lo) * uniform(random); };

    Build build;
    if (o.seed != 7) {  // seed 7 keeps the presenter standing as it always did
        build.offsetX = between(-90, 90);
        build.scale = between(0.9, 1.06);
        build.shoulder = between(225, 270);
        build.head = between(0.93, 1.07);
        build.arm = between(-20, 40);
    }
    const Figure figure(o.presenter, o.blue, build);

    // Body: coverage from the signed distance with a soft (about 1.2 pixel) edge.
    std::vector<float> bodyAlpha(count);
    std::vector<float> colour(count * 3);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const Vec p = toScene(x + 0.5, y + 0.5);
            const Part part = figure.At(p);
            const Colour base = figure.ColourOf(part.material, p);
            const size_t i = static_cast<size_t>(y) * w + x;
            // Coverage is 0.5 on the outline and runs linearly over 1.2 pixels: 0.3 pixels outside
            // gives 0.25, and from 0.6 pixels on it is 0 outside and 1 inside.
            bodyAlpha[i] = static_cast<float>(Clamp01(0.5 - part.distance * unit / 1.2));
            // Shading and a little texture: stripes on the red shirt, a weave on
            // the other cloth, light from the upper left.
            double shade = 1.0 - 0.12 * ((p.x - build.offsetX) / 400.0) - 0.06 * ((p.y - 900) / 900.0);
            if (part.material == Material::kBody) {
                if (o.presenter == Presenter::kRedShirt)
                    shade *= 1.0 + 0.08 * std::sin(p.x / 9.0);
                else
                    shade *= 1.0 + 0.04 * std::sin(p.x / 5.0) * std::sin(p.y / 7.0);
            }
            for (int c = 0; c < 3; ++c) colour[3 * i + c] = static_cast<float>(std::min(255.0, base[c] * shade));
        }

    // Hair strands leaving the cap: thin curved lines, partly covering pixels.
    const Colour hair = figure.HairColour();
    const Vec hairCentre = figure.HairCentre();
    const double rx = figure.HairRx(), ry = figure.HairRy();
    std::vector<float> strandClear(count, 1.0f);  // product of (1 - coverage)
    const int strands = o.seed == 7 ? 900 : static_cast<int>(between(700, 1200));
    const double lengthScale = o.seed == 7 ? 1.0 : between(0.8, 1.3);
    for (int k = 0; k < strands; ++k) {
        // From 1.05 to 1.95 pi the sine is negative, which is upwards as y grows downwards. The
        // roots sit at 0.97 of the cap's radii, so strands start under the hair.
        const double angle = kPi * (1.05 + 0.9 * uniform(random));  // over the upper half
        const Vec root{hairCentre.x + rx * std::cos(angle) * 0.97, hairCentre.y + ry * std::sin(angle) * 0.97};
        const double out = angle + (uniform(random) - 0.5) * 0.9;
        // The product of two draws favours short strands; the length is between 20 and 165 units
        // before scaling.
        const double length = (20 + 130 * uniform(random) * uniform(random) + 15 * uniform(random)) * lengthScale;
        const double bend = (uniform(random) - 0.5) * 0.8;
        const double width = 0.35 + 1.3 * uniform(random);  // scene units
        const Vec tip{root.x + length * std::cos(out), root.y + length * std::sin(out)};
        // The control point is the chord's middle moved sideways by bend times the chord's length.
        // A bend of 0.4 on a chord of 100 puts it 40 units off, and the curve itself passes 20
        // units off.
        const Vec control{(root.x + tip.x) / 2 - bend * (tip.y - root.y), (root.y + tip.y) / 2 + bend * (tip.x - root.x)};
        constexpr int kSegments = 10;
        Vec previous = root;
        for (int seg = 1; seg <= kSegments; ++seg) {
            const double t = static_cast<double>(seg) / kSegments;
            const Vec next{(1 - t) * (1 - t) * root.x + 2 * (1 - t) * t * control.x + t * t * tip.x,
                           (1 - t) * (1 - t) * root.y + 2 * (1 - t) * t * control.y + t * t * tip.y};
            const double fade = 1.0 - 0.55 * t;
            const double wp = width * unit;  // width in pixels
            // Only pixels near the segment are visited. Coverage ends at 1 + wp / 2 pixels from
            // the line, so the margin of 3 suffices for strands up to 4 pixels wide.
            const int x0 = std::max(0, static_cast<int>((std::min(previous.x, next.x)) * unit + w / 2.0 - 3));
            const int x1 = std::min(w - 1, static_cast<int>((std::max(previous.x, next.x)) * unit + w / 2.0 + 3));
            const int y0 = std::max(0, static_cast<int>(std::min(previous.y, next.y) * unit - 3));
            const int y1 = std::min(h - 1, static_cast<int>(std::max(previous.y, next.y) * unit + 3));
            const Vec a{previous.x * unit + w / 2.0, previous.y * unit}, b{next.x * unit + w / 2.0, next.y * unit};
            for (int y = y0; y <= y1; ++y)
                for (int x = x0; x <= x1; ++x) {
                    const double d = SegmentDistance(Vec{x + 0.5, y + 0.5}, a, b);
                    // A strand thinner than a pixel gets fainter instead of narrower, and fades
                    // towards its tip. A single segment adds at most 0.22, and neighbouring
                    // segments build up in the product below. With wp 0.5, d 0.1 and t 1 it is 0.5
                    // * 0.45 / 10 * 2.2, about 0.05.
                    const double coverage =
                        Clamp01(std::min(wp, 1.0) * (1.0 - std::max(0.0, d - wp / 2))) * fade / kSegments * 2.2;
                    // Multiplying what stays clear keeps overlapping strands within full coverage:
                    // two of 0.2 leave 0.64 clear, so 0.36 is covered.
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
        // The body covers its share and the strands part of the rest: 0.5 and 0.4 give 1 - 0.5 *
        // 0.6 = 0.7.
        const double a = 1.0 - (1.0 - body) * (1.0 - strand);
        s.alpha[i] = static_cast<float>(a);
        for (int c = 0; c < 3; ++c) {
            const double premultiplied = body * colour[3 * i + c] + (1 - body) * strand * hair[c] * 1.08;
            // Dividing by alpha gives the straight colour that the composition weights by alpha
            // again. Where alpha is 0 the colour is black, which avoids a division by zero and has
            // no weight in the picture.
            s.foreground[3 * i + c] = static_cast<float>(a > 0 ? premultiplied / a : 0.0);
        }
    }

    // Spill: strong near the subject's edges, a little everywhere on it.
    std::vector<float> blurred = bodyAlpha;
    // Only the body is blurred, not the strands, so the spill below depends on the distance from
    // the solid outline.
    Blur(blurred, w, h, std::max(1, static_cast<int>(17 * unit)));

    // The presenter's shadow: the silhouette moved away from the light, softened
    // and laid over the screen.
    s.shade.assign(count, 1.0f);
    // The draws inside happen only with a shadow, so switching it on also changes the draws that
    // follow, down to the noise.
    if (o.shadow) {
        const double side = uniform(random) < 0.5 ? -1.0 : 1.0;
        const int dx = static_cast<int>(side * between(40, 100) * unit), dy = static_cast<int>(between(10, 45) * unit);
        const int radius = std::max(1, static_cast<int>(between(10, 22) * unit));
        const double depth = between(0.25, 0.5);
        std::vector<float> cast(count, 0.0f);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                const int sx = x - dx, sy = y - dy;
                if (sx >= 0 && sy >= 0 && sx < w && sy < h) cast[static_cast<size_t>(y) * w + x] = s.alpha[static_cast<size_t>(sy) * w + sx];
                else if (sx >= 0 && sx < w && sy >= h) cast[static_cast<size_t>(y) * w + x] = s.alpha[static_cast<size_t>(h - 1) * w + sx];
            }
        Blur(cast, w, h, radius);
        // A depth of 0.5 under the full silhouette halves the screen's light; the softened rim
        // lies between that and 1.
        for (size_t i = 0; i < count; ++i) s.shade[i] = static_cast<float>(1.0 - depth * cast[i]);
    }

    // The screen, lit unevenly: a brighter patch, a darker side, folds, and a
    // light that is a little warmer on one side.
    const double base[3] = {o.blue ? 30.0 : 45.0, o.blue ? 78.0 : 182.0, o.blue ? 205.0 : 78.0};
    double fall = 0.38, hotX = 0.3, hotY = 0.35, foldX = 70, foldY = 110, warm = 0;
    if (o.seed != 7) {
        // The sign picks the darker side: positive dims towards the right, negative towards the
        // left.
        fall = between(0.2, 0.45) * (uniform(random) < 0.5 ? -1 : 1);
        hotX = between(0.15, 0.85);
        hotY = between(0.2, 0.6);
        foldX = between(50, 120);
        foldY = between(80, 160);
        warm = between(-0.06, 0.06);
    }
    // A second light, warmer or cooler than the first, on a soft-edged part of
    // the screen: there the screen's hue shifts by several levels.
    double tint = 0, tintX = 0, tintY = 0, tintRadius = 1;
    if (o.tintedLight) {
        // A positive tint raises red and lowers blue, a negative one does the reverse; green stays
        // as it is.
        tint = between(0.1, 0.18) * (uniform(random) < 0.5 ? -1 : 1);
        tintX = between(0.1, 0.9);
        tintY = between(0.15, 0.85);
        tintRadius = between(0.2, 0.35);
    }
    std::normal_distribution<double> noise(0.0, o.noise);
    s.rgb.resize(count * 3);
    s.lit.resize(count * 3);
    s.subject.resize(count * 3);
    double screenSum[3] = {0, 0, 0};
    size_t screenCount = 0;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const size_t i = static_cast<size_t>(y) * w + x;
            const double fx = static_cast<double>(x) / w, fy = static_cast<double>(y) / h;
            const double across = fall > 0 ? fx : 1 - fx;
            // With the values of seed 7, the centre of the bright patch (0.3, 0.35) gets 1.08 -
            // 0.114 - 0.015 + 0.10 = 1.051, which the folds then vary by up to 5 percent.
            double light = 1.08 - std::fabs(fall) * across - 0.15 * std::fabs(fy - 0.45) +
                           0.10 * std::exp(-((fx - hotX) * (fx - hotX) + (fy - hotY) * (fy - hotY)) * 8);
            light *= 1.0 + 0.05 * std::sin(x / (foldX * unit)) * std::sin(y / (foldY * unit));
            // The height is brought to fractions of the width, so that the tinted patch is round
            // in pixels.
            const double dxT = fx - tintX, dyT = (fy - tintY) * h / w;
            // Full tint up to half the radius, then a linear fall to nothing at one and a half
            // radii.
            const double tinted = tint * Clamp01(1.5 - std::sqrt(dxT * dxT + dyT * dyT) / tintRadius);
            const double cast[3] = {1 + warm * (fx - 0.5) + tinted, 1.0, 1 - warm * (fx - 0.5) - tinted};
            double lit[3], screen[3];
            for (int c = 0; c < 3; ++c) {
                // The light is kept apart from the shadow: lit is stored without it, so that
                // MovePresenter can move the shadow while the lighting stays in place.
                lit[c] = std::min(255.0, base[c] * light * cast[c]);
                screen[c] = lit[c] * s.shade[i];
            }
            // The mean screen colour leaves out shadowed pixels but takes in those hidden behind
            // the presenter, whose light is known as well. If none qualifies, the base colour
            // stands in at the end.
            if (s.shade[i] > 0.995f) {
                for (int c = 0; c < 3; ++c) screenSum[c] += lit[c];
                ++screenCount;
            }
            const double a = s.alpha[i];
            // With o.spill 1 the share is 0.03 deep inside the body, 0.09 where the blurred
            // coverage is 0.5, and up to 0.15 on strands far from the body.
            const double spill = o.spill * (0.03 + 0.12 * (1.0 - blurred[i]));
            for (int c = 0; c < 3; ++c) {
                // Spill dims the subject slightly and adds screen light: at a share of 0.15, a
                // value of 200 under light of 180 becomes 191 + 27 = 218.
                const double subject = std::min(255.0, s.foreground[3 * i + c] * (1 - 0.3 * spill) + spill * lit[c]);
                s.lit[3 * i + c] = static_cast<float>(lit[c]);
                s.subject[3 * i + c] = static_cast<float>(subject);
                const double v = a * subject + (1 - a) * screen[c] + noise(random);
                // Noise can push a value past either end, so it is clamped before narrowing, which
                // would otherwise wrap round. The long limits match the type lround returns, as
                // std::clamp needs a single type.
                s.rgb[3 * i + c] = static_cast<uint8_t>(std::clamp(std::lround(v), 0L, 255L));
            }
        }
    for (int c = 0; c < 3; ++c) s.screen[c] = screenCount ? screenSum[c] / screenCount : base[c];
    s.yuyv = RgbToYuyv(s.rgb.data(), w, h);
    return s;
}

// Shifts subject, alpha and shadow by dx pixels, to the right when positive, over screen light
// that stays put. The stored layers hold no noise, so fresh grain from the given seed is the only
// grain in the result. The subject keeps the spill it took on at its old place.
MovedScene MovePresenter(const Scene& s, int dx, unsigned seed, double noise) {
    const int w = s.width, h = s.height;
    MovedScene moved;
    moved.alpha.assign(static_cast<size_t>(w) * h, 0.0f);
    std::vector<uint8_t> rgb(static_cast<size_t>(w) * h * 3);
    std::mt19937 random(seed);
    std::normal_distribution<double> grain(0.0, noise);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const size_t i = static_cast<size_t>(y) * w + x;
            const int sx = x - dx;
            const bool inside = sx >= 0 && sx < w;
            // Pixels whose source column falls outside the scene show bare, unshadowed screen;
            // column 0 only keeps the index valid, as each read through j is guarded by inside.
            // With dx 40, x = 100 reads column 60, while x = 10 has no source.
            const size_t j = static_cast<size_t>(y) * w + (inside ? sx : 0);
            const double a = inside ? s.alpha[j] : 0.0, shade = inside ? s.shade[j] : 1.0;
            moved.alpha[i] = static_cast<float>(a);
            for (int c = 0; c < 3; ++c) {
                const double subject = inside ? s.subject[3 * j + c] : 0.0;
                const double v = a * subject + (1 - a) * s.lit[3 * i + c] * shade + grain(random);
                rgb[3 * i + c] = static_cast<uint8_t>(std::clamp(std::lround(v), 0L, 255L));
            }
        }
    moved.yuyv = RgbToYuyv(rgb.data(), w, h);
    return moved;
}

// Tells how far the screen's channel exceeds the truth beyond the mean error of the other two, so
// an equal brightness error in all three cancels out. On green, (110, 140, 100) against (100, 110,
// 90) gives 30 - 10 = 20; a negative result means too little of the screen's colour.
double SpillExcess(const double rgb[3], const float truth[3], bool blue) {
    const int screen = blue ? 2 : 1;
    const int o1 = 0, o2 = blue ? 1 : 2;
    const double ds = rgb[screen] - truth[screen];
    const double others = ((rgb[o1] - truth[o1]) + (rgb[o2] - truth[o2])) / 2;
    return ds - others;
}

}  // namespace vistamat_test
