/*
 * Paints a presenter from simple shapes and renders it in linear light twice at once, over black
 * and over white, so that white minus black is the uncovered share of a pixel. RenderPresenter
 * draws the placement and the colours from one random stream, then a function for the chosen
 * presenter adds shapes to a Figure from back to front. The shapes are sorted into tiles, and each
 * pixel takes the colour of the frontmost shape there, with finer sampling near outlines. Two
 * orders matter: that of the shapes decides what hides what, and a random draw added or removed
 * changes what later draws yield for the same seed.
 */
#include "measured_presenter.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace vistamat_test {
namespace {

constexpr float kPi = 3.14159265f;

struct V2 {
    float x, y;
};
V2 operator+(V2 a, V2 b) { return {a.x + b.x, a.y + b.y}; }
V2 operator-(V2 a, V2 b) { return {a.x - b.x, a.y - b.y}; }
V2 operator*(V2 a, float k) { return {a.x * k, a.y * k}; }
float Dot(V2 a, V2 b) { return a.x * b.x + a.y * b.y; }
// The y axis points down the frame, so 90 degrees is down, -90 is up, and growing angles turn
// clockwise to the eye.
V2 Dir(float degrees) { return {std::cos(degrees * kPi / 180), std::sin(degrees * kPi / 180)}; }

// Display colour, 0..255 per channel.
struct Col {
    float r, g, b;
};
// Gives a at t = 0 and b at t = 1; t is not clamped.
Col Mix(Col a, Col b, float t) { return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t}; }
// The result may pass 255, as a bright stitch does; LinearTable clamps it when the pixel is
// summed.
Col Scale(Col a, float k) { return {a.r * k, a.g * k, a.b * k}; }

// A small xorshift generator, kept here so that its sequence does not depend on a standard
// library's distributions.
class Random {
public:
    // The added constant keeps seed 0 from giving state 0, which the xorshift steps would never
    // leave.
    explicit Random(unsigned seed) : state_(seed * 2654435761u + 0x9E3779B9u) {}
    // The top 24 bits fit a float exactly, so the share runs from 0 to just below 1.
    float Uniform(float lo, float hi) { return lo + (hi - lo) * (Next() >> 8) * (1.0f / 16777216.0f); }
    // One factor moves the brightness and three small ones tint it. With a share of 0.06 a channel
    // of 200 lands between 200 * 0.94 * 0.97 = 182 and 200 * 1.06 * 1.03 = 218. The braces are
    // evaluated from left to right, so the channels draw in a fixed order.
    Col Jitter(Col c, float share) {
        const float k = Uniform(1 - share, 1 + share);
        return {c.r * k * Uniform(0.97f, 1.03f), c.g * k * Uniform(0.97f, 1.03f), c.b * k * Uniform(0.97f, 1.03f)};
    }

private:
    uint32_t Next() {
        state_ ^= state_ << 13;
        state_ ^= state_ >> 17;
        state_ ^= state_ << 5;
        return state_;
    }
    uint32_t state_;
};

// A fixed pseudo-random value in 0..1 for an integer lattice point.
float Hash(int x, int y, uint32_t salt) {
    // Unsigned arithmetic lets negative coordinates and overflow wrap in a defined way. The value
    // depends on nothing but the point and the salt, so pixels may be visited in any order.
    uint32_t h = static_cast<uint32_t>(x) * 374761393u + static_cast<uint32_t>(y) * 668265263u + salt * 2246822519u;
    h = (h ^ (h >> 13)) * 1274126177u;
    return ((h ^ (h >> 16)) & 0xFFFFFF) * (1.0f / 16777216.0f);
}

// Smooth value noise, 0..1, features of about `cell` pixels.
float Noise(float x, float y, float cell, uint32_t salt) {
    x /= cell;
    y /= cell;
    // Floor, not truncation, so that cells left of or above the frame do not mirror those inside.
    const int ix = static_cast<int>(std::floor(x)), iy = static_cast<int>(std::floor(y));
    float fx = x - ix, fy = y - iy;
    // The eased weights have no slope at the lattice points, which hides the cell borders. Halfway
    // between the points both weights are 0.5 and the result is the mean of the four corners.
    fx = fx * fx * (3 - 2 * fx);
    fy = fy * fy * (3 - 2 * fy);
    const float a = Hash(ix, iy, salt), b = Hash(ix + 1, iy, salt), c = Hash(ix, iy + 1, salt),
                d = Hash(ix + 1, iy + 1, salt);
    return a + (b - a) * fx + (c - a) * fy + (a - b - c + d) * fx * fy;
}

// Stays in the 0 to 1 range for negative input too: -0.25 gives 0.75, so a pattern runs on across
// zero.
float Fract(float v) { return v - std::floor(v); }

enum class Pattern { kPlain, kKnit, kTweed, kChecks, kStripes, kHair };

// A surface: its pattern over colours a, b, c; `period` in pixels; `angle` in
// degrees; `rounded` shades it as a rounded body (darker toward its outline).
struct Material {
    Pattern pattern = Pattern::kPlain;
    // How many of the colours count depends on the pattern: plain uses a, knit and hair a and b,
    // tweed and checks a to c, stripes all four.
    Col a{}, b{}, c{}, d{};
    float period = 8, angle = 0;
    bool rounded = false;
    uint32_t salt = 1;
};

// Patterns are laid out in frame coordinates, not in those of the shape, so two shapes of one
// cloth meet without a seam. Only the shading uses k.
Col Surface(const Material& m, float x, float y, float k) {
    Col col = m.a;
    const V2 along = Dir(m.angle);
    // Here u runs along the material's angle and v across it. Checks, stripes and hair follow
    // them; knit and tweed use x and y and ignore the angle.
    const float u = x * along.x + y * along.y, v = -x * along.y + y * along.x;
    switch (m.pattern) {
    case Pattern::kPlain:
        break;
    case Pattern::kKnit: {
        // Columns of V-shaped stitches; the yarn varies a little from stitch to stitch.
        const float w = m.period, h = m.period * 0.8f;
        const float column = std::floor(x / w), cu = Fract(x / w);
        // The shift grows from 0 in the middle of a column to 0.45 of a row at its sides, which
        // bends each row into a V. Row and position within the row need the same shift, or the
        // yarn colour would change inside a stitch.
        const float row = std::floor(y / h + std::fabs(cu - 0.5f) * 0.9f), cv = Fract(y / h + std::fabs(cu - 0.5f) * 0.9f);
        const float loop = std::sqrt(std::sin(kPi * cv)) * (0.55f + 0.45f * std::sin(kPi * cu));
        // The brightness runs from 0.72 in the groove between rows to 0.72 + 0.36 = 1.08 on top of
        // a stitch.
        col = Scale(Mix(m.a, m.b, Hash(static_cast<int>(column), static_cast<int>(row), m.salt)), 0.72f + 0.36f * loop);
        break;
    }
    case Pattern::kTweed: {
        const float t = 0.6f * Noise(x, y, 1.7f, m.salt) + 0.4f * Noise(x, y, 5.0f, m.salt + 1);
        col = Mix(m.a, m.b, t);
        // About 6 in 100 cells of 1.5 pixels become flecks of the third colour. The salts 0, 1 and
        // 2 above the material's own keep grain and flecks independent.
        if (Hash(static_cast<int>(x / 1.5f), static_cast<int>(y / 1.5f), m.salt + 2) > 0.94f) col = m.c;
        break;
    }
    case Pattern::kChecks: {
        // Woven checks: the colour of a thread across over the colour of a thread along.
        auto band = [&](float p) {
            // Over a period of 58 pixels this gives about 17 of b, 3.5 of c, 8 of a, 3.5 of b and
            // 25.5 of a.
            const float f = Fract(p / m.period);
            return f < 0.3f ? m.b : f < 0.36f ? m.c : f < 0.5f ? m.a : f < 0.56f ? m.b : m.a;
        };
        // Where equal threads cross, the colour is pure; elsewhere it is an even blend of the two.
        col = Mix(band(u), band(v), 0.5f);
        col = Scale(col, 0.9f + 0.2f * Hash(static_cast<int>(u), static_cast<int>(v), m.salt));
        break;
    }
    case Pattern::kStripes: {
        // Bands a (wide), c (narrow), b (wide), d (narrow).
        const float f = Fract(u / m.period);
        // The bands follow one another along the angle, so they lie square to it: 90 degrees gives
        // level stripes. A period of 46 makes bands of about 17.5, 5.5, 17.5 and 5.5 pixels.
        col = f < 0.38f ? m.a : f < 0.5f ? m.c : f < 0.88f ? m.b : m.d;
        break;
    }
    case Pattern::kHair: {
        // The wave runs across the angle, so strands lie along it. The first noise pushes the
        // phase by up to 6 radians, which makes strands wander; the second varies their contrast.
        const float wave = std::sin(v * 2 * kPi / m.period + 6 * Noise(x, y, 25, m.salt));
        col = Mix(m.a, m.b, 0.5f + 0.5f * wave * Noise(x, y, 9, m.salt + 3));
        break;
    }
    }
    // Full brightness in the middle, 0.74 at the outline; at k = 0.6 it is 0.74 + 0.26 * 0.8 =
    // 0.948. Polygons report k = 0 and so stay flat even when rounded.
    if (m.rounded) col = Scale(col, 0.74f + 0.26f * std::sqrt(std::max(0.0f, 1 - k * k)));
    return col;
}

enum class Kind { kEllipse, kWavy, kCapsule, kPolygon };

// One struct for all kinds: Distance reads just the fields that belong to the kind, and the others
// keep their defaults.
struct Shape {
    Kind kind = Kind::kEllipse;
    Material material;
    V2 c{}, r{};                // ellipse centre and radii
    float cosA = 1, sinA = 0;   // ellipse rotation
    float amp[2]{}, freq[2]{}, phase[2]{};  // wavy outline
    V2 a{}, b{};                // capsule axis
    float ra = 0, rb = 0;       // capsule radii at a and at b
    std::vector<V2> poly;
    // The bounds must enclose the whole shape. Tiles are chosen by them, so bounds that are too
    // small would cut the shape off at a tile border.
    float x0 = 0, y0 = 0, x1 = 0, y1 = 0;  // bounds
};

// A lower bound of the signed distance to the outline (negative inside) and, in
// k, where the point lies from the shape's middle (0) to its outline (1).
float Distance(const Shape& s, float x, float y, float* k) {
    switch (s.kind) {
    case Kind::kEllipse:
    case Kind::kWavy: {
        const float dx = x - s.c.x, dy = y - s.c.y;
        const float u = (dx * s.cosA + dy * s.sinA) / s.r.x, v = (-dx * s.sinA + dy * s.cosA) / s.r.y;
        float n = std::sqrt(u * u + v * v);
        // The smaller radius keeps the figure low. With radii 100 and 130, a point 143 out on the
        // long axis gives (1.1 - 1) * 100 = 10, though the outline is 13 away.
        float scale = std::min(s.r.x, s.r.y);
        if (s.kind == Kind::kWavy) {
            const float t = std::atan2(v, u);
            // Moves the outline in and out with the angle. The frequencies must be whole numbers,
            // as they are in the calls below, or the outline would not close where atan2 jumps
            // from pi to -pi.
            n /= 1 + s.amp[0] * std::sin(s.freq[0] * t + s.phase[0]) + s.amp[1] * std::sin(s.freq[1] * t + s.phase[1]);
            // Waves make n change faster than on a plain ellipse, so the figure is lowered
            // further.
            scale *= 0.6f;
        }
        *k = n;
        return (n - 1) * scale;
    }
    case Kind::kCapsule: {
        const V2 p{x, y}, ab = s.b - s.a;
        // The nearest point of the axis; the clamp gives round ends. The two ends must differ,
        // since the division is by their squared distance.
        const float t = std::clamp(Dot(p - s.a, ab) / Dot(ab, ab), 0.0f, 1.0f);
        const V2 q = p - (s.a + ab * t);
        const float radius = s.ra + (s.rb - s.ra) * t, d = std::sqrt(Dot(q, q));
        *k = d / radius;
        return d - radius;
    }
    case Kind::kPolygon: {
        const std::vector<V2>& v = s.poly;
        const V2 p{x, y};
        float d = Dot(p - v[0], p - v[0]), sign = 1;
        // Walks the edges, j trailing i, with the first edge closing the outline. It keeps the
        // nearest squared distance, so one square root at the end is enough. Neighbouring corners
        // must differ, as each edge's squared length is a divisor.
        for (size_t i = 0, j = v.size() - 1; i < v.size(); j = i, ++i) {
            const V2 e = v[j] - v[i], w = p - v[i];
            const V2 q = w - e * std::clamp(Dot(w, e) / Dot(e, e), 0.0f, 1.0f);
            d = std::min(d, Dot(q, q));
            // Flips the sign for each edge that a level ray from the point crosses. One end counts
            // with >= and the other with <, so a corner shared by two edges is not counted twice.
            // It works for hollow outlines and for either winding.
            const bool c1 = p.y >= v[i].y, c2 = p.y < v[j].y, c3 = e.x * w.y > e.y * w.x;
            if ((c1 && c2 && c3) || (!c1 && !c2 && !c3)) sign = -sign;
        }
        *k = 0;
        return sign * std::sqrt(d);
    }
    }
    return 1e9f;
}

// The presenter as shapes painted back to front, in pixels of the frame.
class Figure {
public:
    // Takes the head's middle in pixels and the pixels per build unit, which is near 1 for a frame
    // 1080 wide.
    Figure(float cx, float hy, float s) : cx_(cx), hy_(hy), s_(s) {}
    // Points relative to the head's middle, in units scaled by the build.
    V2 At(float x, float y) const { return {cx_ + x * s_, hy_ + y * s_}; }
    float Len(float v) const { return v * s_; }

    // The centre is in pixels, as At returns it, while the radii are in build units.
    void Ellipse(V2 c, float rx, float ry, float degrees, const Material& m) {
        Shape s;
        s.kind = Kind::kEllipse;
        s.c = c;
        s.r = {Len(rx), Len(ry)};
        s.cosA = std::cos(degrees * kPi / 180);
        s.sinA = std::sin(degrees * kPi / 180);
        s.material = m;
        // A square of the larger radius holds the ellipse at any rotation.
        const float e = std::max(s.r.x, s.r.y);
        Add(s, c.x - e, c.y - e, c.x + e, c.y + e);
    }
    void Wavy(V2 c, float rx, float ry, float a0, float f0, float a1, float f1, Random& rnd, const Material& m) {
        Shape s;
        s.kind = Kind::kWavy;
        s.c = c;
        s.r = {Len(rx), Len(ry)};
        s.amp[0] = a0;
        s.amp[1] = a1;
        s.freq[0] = f0;
        s.freq[1] = f1;
        s.phase[0] = rnd.Uniform(0, 2 * kPi);
        s.phase[1] = rnd.Uniform(0, 2 * kPi);
        s.material = m;
        // Both waves can peak at the same angle, so the outline may reach 1 + a0 + a1 times the
        // radius.
        const float e = std::max(s.r.x, s.r.y) * (1 + a0 + a1);
        Add(s, c.x - e, c.y - e, c.x + e, c.y + e);
    }
    // Radii in pixels when `pixels`, else in build units.
    void Capsule(V2 a, V2 b, float ra, float rb, const Material& m, bool pixels = false) {
        Shape s;
        s.kind = Kind::kCapsule;
        s.a = a;
        s.b = b;
        s.ra = pixels ? ra : Len(ra);
        s.rb = pixels ? rb : Len(rb);
        s.material = m;
        const float e = std::max(s.ra, s.rb);
        Add(s, std::min(a.x, b.x) - e, std::min(a.y, b.y) - e, std::max(a.x, b.x) + e, std::max(a.y, b.y) + e);
    }
    // Unlike the other shapes, this one takes points relative to the head and passes them through
    // At itself; points already converted would be moved twice.
    void Polygon(std::initializer_list<V2> relative, const Material& m) {
        Shape s;
        s.kind = Kind::kPolygon;
        s.material = m;
        float x0 = 1e9f, y0 = 1e9f, x1 = -1e9f, y1 = -1e9f;
        for (const V2 p : relative) {
            const V2 q = At(p.x, p.y);
            s.poly.push_back(q);
            x0 = std::min(x0, q.x);
            y0 = std::min(y0, q.y);
            x1 = std::max(x1, q.x);
            y1 = std::max(y1, q.y);
        }
        Add(s, x0, y0, x1, y1);
    }
    // A strand through the points, `width` pixels wide (often less than one).
    void Strand(const std::vector<V2>& points, float width, const Material& m) {
        for (size_t i = 1; i < points.size(); ++i) {
            const float taper = 1 - 0.5f * i / points.size();
            Capsule(points[i - 1], points[i], width * 0.5f * taper, width * 0.5f * taper, m, true);
        }
    }

    const std::vector<Shape>& Shapes() const { return shapes_; }

private:
    // Appending is what sets the depth: a later shape covers the earlier ones.
    void Add(Shape s, float x0, float y0, float x1, float y1) {
        s.x0 = x0;
        s.y0 = y0;
        s.x1 = x1;
        s.y1 = y1;
        shapes_.push_back(std::move(s));
    }

    float cx_, hy_, s_;
    std::vector<Shape> shapes_;
};

Material Plain(Col c, bool rounded = false) {
    Material m;
    m.a = c;
    m.rounded = rounded;
    return m;
}

// Colours of the screen's hue that clothes carry: dark, darker, light.
struct HueColours {
    Col dark, darker, light;
};
// Both branches make the same number of draws, so one seed gives the same pose and hair before a
// green and a blue screen.
HueColours ScreenHued(bool blue, Random& rnd) {
    if (blue) return {rnd.Jitter({28, 42, 110}, 0.08f), rnd.Jitter({18, 26, 72}, 0.08f), rnd.Jitter({165, 195, 235}, 0.04f)};
    return {rnd.Jitter({30, 92, 60}, 0.08f), rnd.Jitter({18, 66, 50}, 0.08f), rnd.Jitter({165, 218, 188}, 0.04f)};
}

struct Look {
    Col skin, hair, hairLight;
    Material clothes;
};

// The hair's mass: strands along `degrees`, `period` pixels apart.
Material Hair(const Look& look, float period, float degrees) {
    Material m;
    m.pattern = Pattern::kHair;
    m.a = look.hair;
    m.b = look.hairLight;
    m.period = period;
    m.angle = degrees;
    return m;
}

// Hair strands leaving an outline: curly (loops), wavy (a sine sideways) or straight.
enum class Curl { kCurly, kWavy, kStraight };

// Returns points in pixels, with a length that does not scale with the build. Radius, turns and
// phase are drawn even for a straight strand, so the kind of curl does not change how many draws
// are made.
std::vector<V2> StrandPath(V2 start, float degrees, float length, Curl curl, Random& rnd) {
    std::vector<V2> points;
    const V2 along = Dir(degrees), across{-along.y, along.x};
    const float radius = rnd.Uniform(3, 8), turns = rnd.Uniform(1.2f, 3.0f), phase = rnd.Uniform(0, 2 * kPi);
    const float bend = rnd.Uniform(-0.004f, 0.004f);
    // Loops need shorter steps to look round: 60 pixels make 40 steps when curly and 24 otherwise.
    // The minimum of 3 keeps very short strands usable.
    const int steps = std::max(3, static_cast<int>(length / (curl == Curl::kCurly ? 1.5f : 2.5f)));
    for (int i = 0; i <= steps; ++i) {
        const float t = static_cast<float>(i) / steps, d = t * length;
        // The sideways bend grows with the square of the distance: at most 0.004 * 100 * 100 = 40
        // pixels after 100.
        V2 p = start + along * d + across * (bend * d * d);
        if (curl == Curl::kCurly) {
            const float a = phase + 2 * kPi * turns * t;
            // Taking off the offset at the starting phase makes the loop begin exactly at the
            // start point.
            p = p + along * (radius * (std::cos(a) - std::cos(phase))) + across * (radius * (std::sin(a) - std::sin(phase)));
        } else if (curl == Curl::kWavy) {
            p = p + across * (radius * 0.8f * std::sin(phase + 2 * kPi * turns * t));
        }
        points.push_back(p);
    }
    return points;
}

// Strands from the outline of an ellipse (centre, radii in pixels) between two
// angles, leaving it outward give or take `spread` degrees.
void Flyaways(Figure& f, V2 c, V2 r, float from, float to, int count, float minLength, float maxLength, float minWidth,
              float maxWidth, float spread, Curl curl, const Look& look, Random& rnd) {
    for (int i = 0; i < count; ++i) {
        const float a = rnd.Uniform(from, to);
        const V2 d = Dir(a);
        // Roots lie slightly inside the ellipse so that strands grow out of the mass.
        const float inset = rnd.Uniform(0.9f, 1.0f);
        const V2 start{c.x + d.x * r.x * inset, c.y + d.y * r.y * inset};
        // The direction square to the ellipse, not the one from its centre. For radii 165 and 255
        // at 45 degrees it is atan2(165, 255), about 33 degrees.
        const float out = std::atan2(d.y * r.x, d.x * r.y) * 180 / kPi + rnd.Uniform(-spread, spread);
        Material m = Plain(Mix(look.hair, look.hairLight, rnd.Uniform(0, 1)));
        f.Strand(StrandPath(start, out, rnd.Uniform(minLength, maxLength), curl, rnd), rnd.Uniform(minWidth, maxWidth), m);
    }
}

// Torso, shoulders and neck; `waist` is the half width at the waist.
void Torso(Figure& f, const Look& look, float waist) {
    f.Capsule(f.At(0, 60), f.At(0, 230), 52, 56, Plain(look.skin, true));
    f.Polygon({{-105, 200}, {105, 200}, {260, 242}, {330, 290}, {368, 380}, {waist, 900}, {385, 1500}, {-385, 1500},
               {-waist, 900}, {-368, 380}, {-330, 290}, {-260, 242}},
              look.clothes);
    f.Ellipse(f.At(-295, 310), 80, 66, -20, look.clothes);
    f.Ellipse(f.At(295, 310), 80, 66, 20, look.clothes);
}

// An arm from the shoulder through the elbow to the wrist, in a sleeve.
void Arm(Figure& f, V2 shoulder, V2 elbow, V2 wrist, const Look& look) {
    Material sleeve = look.clothes;
    sleeve.rounded = true;
    // Both parts have radius 54 at the elbow, so the sleeve joins there without a step.
    f.Capsule(f.At(shoulder.x, shoulder.y), f.At(elbow.x, elbow.y), 64, 54, sleeve);
    f.Capsule(f.At(elbow.x, elbow.y), f.At(wrist.x, wrist.y), 54, 44, sleeve);
}

// A hand at the wrist, fingers pointing toward `degrees` and fanned by `fan`
// degrees between neighbours (gaps between them when wide), thumb on `thumbSide`.
void Hand(Figure& f, V2 wrist, float degrees, float fan, float thumbSide, const Look& look, Random& rnd) {
    const Material skin = Plain(look.skin, true);
    const V2 up = Dir(degrees);
    const V2 palm = f.At(wrist.x, wrist.y) + up * f.Len(45);
    f.Capsule(f.At(wrist.x, wrist.y), f.At(wrist.x, wrist.y) + up * f.Len(20), 38, 40, skin);
    // The quarter turn puts the longer radius along the hand and the shorter one across it.
    f.Ellipse(palm, 45, 55, degrees + 90, skin);
    for (int i = 0; i < 4; ++i) {
        // The factors -1.5 to 1.5 centre the fan: 16 degrees puts the fingers at -24, -8, 8 and
        // 24. The tips of the middle two are then about 32 units apart and 22 wide together, so
        // screen shows between them; at 6 degrees they overlap.
        const float a = degrees + (i - 1.5f) * fan + rnd.Uniform(-3, 3);
        const V2 base = palm + Dir(a) * f.Len(38);
        const float length = (i == 0 || i == 3 ? 62 : 78) + rnd.Uniform(-5, 5);
        f.Capsule(base, base + Dir(a) * f.Len(length), 13.5f, 11, skin);
    }
    // The thumb side is 1 or -1 and mirrors the hand. The thumb leaves the palm at about 62
    // degrees, then points 20 degrees back toward the fingers.
    const float t = degrees + thumbSide * (62 + rnd.Uniform(-6, 6));
    const V2 base = palm + Dir(t) * f.Len(30);
    f.Capsule(base, base + Dir(t - thumbSide * 20) * f.Len(58), 16, 12, skin);
}

void Face(Figure& f, const Look& look, Random& rnd) {
    const Material skin = Plain(look.skin, true);
    // The ears come before the head, which hides their inner halves. Eyes, brows, nose and mouth
    // follow on top of it.
    f.Ellipse(f.At(-103, 8), 17, 31, 0, skin);
    f.Ellipse(f.At(103, 8), 17, 31, 0, skin);
    f.Ellipse(f.At(0, 0), 102, 132, rnd.Uniform(-4, 4), skin);
    for (const float side : {-1.0f, 1.0f}) {
        f.Ellipse(f.At(side * 38, -4), 17, 8, 0, Plain({235, 232, 228}));
        f.Ellipse(f.At(side * 38, -4), 7, 7, 0, Plain({60, 40, 30}));
        f.Capsule(f.At(side * 18, -27), f.At(side * 60, -31), 4.5f, 3.5f, Plain(Scale(look.hair, 0.8f)));
    }
    f.Ellipse(f.At(0, 36), 14, 8, 0, Plain(Scale(look.skin, 0.82f)));
    f.Ellipse(f.At(0, 74), 31, 10, 0, Plain(Mix(Scale(look.skin, 0.8f), {150, 60, 60}, 0.35f)));
}

void CurlyKnit(Figure& f, const HueColours& hue, Random& rnd) {
    Look look;
    look.skin = rnd.Jitter({92, 60, 45}, 0.06f);
    look.hair = rnd.Jitter({26, 21, 19}, 0.1f);
    look.hairLight = rnd.Jitter({58, 46, 40}, 0.1f);
    look.clothes.pattern = Pattern::kKnit;
    look.clothes.a = rnd.Jitter({226, 214, 188}, 0.04f);
    look.clothes.b = Scale(look.clothes.a, 0.9f);
    look.clothes.period = 7;

    const Material hair = Hair(look, 5, 30);
    const V2 mass = f.At(0, -45);
    // The mass lies behind everything else; a second, smaller piece of hair goes over the forehead
    // after the face. Both use the same material, so their strands match.
    f.Wavy(mass, 178, 168, 0.05f, 27, 0.035f, 11, rnd, hair);
    Torso(f, look, 345);
    Arm(f, {-330, 330}, {-475, 650}, {-385, 900}, look);
    Arm(f, {330, 330}, {475, 650}, {385, 900}, look);
    Hand(f, {-385, 900}, 80, 8, 1, look, rnd);
    Hand(f, {385, 900}, 100, 8, -1, look, rnd);
    // The scarf: a loop round the neck and one end hanging, striped across.
    Material scarf;
    scarf.pattern = Pattern::kStripes;
    scarf.a = hue.darker;
    scarf.b = hue.light;
    scarf.c = rnd.Jitter({235, 228, 210}, 0.03f);
    scarf.d = hue.dark;
    scarf.period = 46;
    // At 90 degrees the bands follow one another down the frame, on the loop and on the hanging
    // end alike.
    scarf.angle = 90;
    f.Capsule(f.At(-92, 210), f.At(92, 214), 40, 40, scarf);
    f.Polygon({{25, 215}, {105, 220}, {128, 640}, {48, 652}}, scarf);
    Face(f, look, rnd);
    f.Wavy(f.At(0, -100), 114, 72, 0.05f, 19, 0.02f, 7, rnd, hair);
    const V2 r{f.Len(178), f.Len(168)};
    // Fuzz at the outline of the curls, then longer curly flyaways.
    Flyaways(f, mass, r, -215, 35, 1100, 6, 18, 0.3f, 0.8f, 50, Curl::kCurly, look, rnd);
    Flyaways(f, mass, r, -215, 35, 380, 18, 70, 0.2f, 0.6f, 40, Curl::kCurly, look, rnd);
}

void WavyTweed(Figure& f, const HueColours& hue, Random& rnd) {
    Look look;
    look.skin = rnd.Jitter({238, 202, 180}, 0.04f);
    look.hair = rnd.Jitter({200, 165, 105}, 0.06f);
    look.hairLight = rnd.Jitter({236, 208, 150}, 0.05f);
    look.clothes.pattern = Pattern::kTweed;
    look.clothes.a = rnd.Jitter({104, 90, 76}, 0.06f);
    look.clothes.b = rnd.Jitter({146, 130, 104}, 0.06f);
    look.clothes.c = rnd.Jitter({70, 84, 130}, 0.1f);
    // Tweed uses salts 11 to 13, clear of the hair's 1 and 4, so the cloth's grain does not repeat
    // the hair's.
    look.clothes.salt = 11;

    const Material hair = Hair(look, 6, 0);
    const V2 mass = f.At(0, 40);
    f.Wavy(mass, 165, 255, 0.015f, 9, 0.01f, 23, rnd, hair);
    Torso(f, look, 300);
    Arm(f, {-330, 330}, {-425, 700}, {-440, 1040}, look);
    Arm(f, {330, 330}, {425, 700}, {440, 1040}, look);
    Hand(f, {-440, 1040}, 92, 6, 1, look, rnd);
    Hand(f, {440, 1040}, 88, 6, -1, look, rnd);
    f.Polygon({{-95, 200}, {95, 200}, {0, 540}}, Plain(rnd.Jitter({240, 240, 236}, 0.02f)));
    Material tie;
    tie.pattern = Pattern::kStripes;
    tie.a = hue.darker;
    tie.b = hue.light;
    tie.c = rnd.Jitter({225, 190, 90}, 0.05f);
    tie.d = hue.dark;
    tie.period = 34;
    tie.angle = 45;
    f.Polygon({{-24, 212}, {24, 212}, {16, 258}, {-16, 258}}, tie);
    f.Polygon({{-16, 256}, {16, 256}, {40, 560}, {0, 604}, {-40, 560}}, tie);
    Face(f, look, rnd);
    f.Wavy(f.At(0, -100), 116, 72, 0.02f, 13, 0.01f, 5, rnd, hair);
    // Locks falling beside the face onto the shoulders, in front of the jacket.
    f.Polygon({{-150, -60}, {-98, -40}, {-110, 140}, {-140, 330}, {-200, 320}, {-172, 120}}, hair);
    f.Polygon({{150, -60}, {98, -40}, {110, 140}, {140, 330}, {200, 320}, {172, 120}}, hair);
    const V2 r{f.Len(165), f.Len(255)};
    Flyaways(f, mass, r, -200, 20, 500, 8, 24, 0.2f, 0.6f, 30, Curl::kWavy, look, rnd);
    Flyaways(f, mass, r, -170, -10, 120, 40, 130, 0.15f, 0.45f, 35, Curl::kWavy, look, rnd);
    // Long strands down the outer sides of the locks.
    for (int i = 0; i < 120; ++i) {
        const float side = i % 2 ? 1.0f : -1.0f;
        const V2 start = f.At(side * rnd.Uniform(150, 190), rnd.Uniform(-80, 120));
        // With 90 degrees pointing down, taking off 5 to 25 degrees times the side leans the right
        // strands to the right and the left ones to the left, away from the body.
        f.Strand(StrandPath(start, 90 - side * rnd.Uniform(5, 25), rnd.Uniform(80, 240), Curl::kWavy, rnd),
                 rnd.Uniform(0.2f, 0.55f), Plain(Mix(look.hair, look.hairLight, rnd.Uniform(0, 1))));
    }
}

void GreyChecks(Figure& f, const HueColours& hue, Random& rnd) {
    Look look;
    look.skin = rnd.Jitter({188, 150, 112}, 0.05f);
    look.hair = rnd.Jitter({150, 150, 148}, 0.05f);
    look.hairLight = rnd.Jitter({212, 212, 208}, 0.03f);
    look.clothes.pattern = Pattern::kChecks;
    look.clothes.a = rnd.Jitter({176, 52, 48}, 0.06f);
    look.clothes.b = hue.darker;
    look.clothes.c = rnd.Jitter({236, 232, 220}, 0.03f);
    look.clothes.period = 58;
    look.clothes.angle = 0;

    Torso(f, look, 350);
    f.Polygon({{-60, 200}, {60, 200}, {0, 330}}, Plain(look.skin, false));
    Arm(f, {-330, 330}, {-420, 720}, {-440, 1060}, look);
    Hand(f, {-440, 1060}, 92, 6, 1, look, rnd);
    // The right hand raised beside the head, fingers spread.
    Arm(f, {330, 330}, {455, 560}, {410, 250}, look);
    Hand(f, {410, 250}, -95, 17, -1, look, rnd);
    Face(f, look, rnd);
    const Material hair = Hair(look, 4, 10);
    const V2 cap = f.At(0, -92);
    // There is no mass of hair behind this head, so the cap is painted after the face and hides
    // the top of it.
    f.Wavy(cap, 116, 78, 0.03f, 15, 0.02f, 6, rnd, hair);
    const V2 r{f.Len(116), f.Len(78)};
    Flyaways(f, cap, r, -195, 15, 450, 5, 16, 0.2f, 0.5f, 40, Curl::kWavy, look, rnd);
    Flyaways(f, cap, r, -190, 10, 220, 20, 90, 0.15f, 0.4f, 35, Curl::kWavy, look, rnd);
}

void BrownKnitTie(Figure& f, const HueColours& hue, Random& rnd) {
    Look look;
    look.skin = rnd.Jitter({202, 152, 116}, 0.05f);
    look.hair = rnd.Jitter({62, 40, 28}, 0.08f);
    look.hairLight = rnd.Jitter({110, 74, 50}, 0.08f);
    look.clothes.pattern = Pattern::kKnit;
    look.clothes.a = rnd.Jitter({66, 62, 66}, 0.05f);
    look.clothes.b = rnd.Jitter({84, 80, 84}, 0.05f);
    look.clothes.period = 9;

    const Material hair = Hair(look, 5, 0);
    const V2 mass = f.At(0, 20);
    f.Wavy(mass, 148, 195, 0.012f, 17, 0.008f, 5, rnd, hair);
    Torso(f, look, 330);
    f.Polygon({{-90, 200}, {90, 200}, {0, 520}}, Plain(rnd.Jitter({232, 234, 240}, 0.02f)));
    Material tie;
    tie.pattern = Pattern::kStripes;
    tie.a = hue.dark;
    tie.b = hue.light;
    tie.c = hue.darker;
    tie.d = rnd.Jitter({240, 240, 240}, 0.02f);
    tie.period = 40;
    tie.angle = 60;
    f.Polygon({{-22, 212}, {22, 212}, {15, 256}, {-15, 256}}, tie);
    f.Polygon({{-15, 254}, {15, 254}, {36, 520}, {0, 560}, {-36, 520}}, tie);
    // The elbows lie below the wrists, so both forearms point up. They are added after the shirt
    // and tie and would pass in front of them.
    Arm(f, {-330, 330}, {-445, 630}, {-400, 420}, look);
    Arm(f, {330, 330}, {445, 630}, {400, 420}, look);
    Hand(f, {-400, 420}, -85, 16, 1, look, rnd);
    Hand(f, {400, 420}, -95, 16, -1, look, rnd);
    Face(f, look, rnd);
    f.Wavy(f.At(0, -100), 115, 70, 0.01f, 11, 0.01f, 4, rnd, hair);
    f.Polygon({{-148, -40}, {-100, -30}, {-112, 150}, {-125, 215}, {-160, 210}, {-156, 100}}, hair);
    f.Polygon({{148, -40}, {100, -30}, {112, 150}, {125, 215}, {160, 210}, {156, 100}}, hair);
    const V2 r{f.Len(148), f.Len(195)};
    Flyaways(f, mass, r, -200, 20, 420, 6, 18, 0.2f, 0.5f, 25, Curl::kStraight, look, rnd);
    // Static strands standing away across the screen.
    Flyaways(f, mass, r, -160, -20, 45, 120, 300, 0.18f, 0.4f, 20, Curl::kWavy, look, rnd);
}

// Display 0..255 to linear light and back: the transfer curve of ITU-R BT.709.
float Linear(float display) {
    const float v = std::clamp(display / 255.0f, 0.0f, 1.0f);
    return v < 0.081f ? v / 4.5f : std::pow((v + 0.099f) / 1.099f, 1 / 0.45f);
}

// Replaces a power function for each colour sample with a lookup and a straight line between
// neighbours.
class LinearTable {
public:
    LinearTable() {
        for (int i = 0; i <= kSize; ++i) table_[i] = Linear(255.0f * i / kSize);
    }
    float operator()(float display) const {
        const float p = std::clamp(display, 0.0f, 255.0f) * kSize / 255.0f;
        // At 255 the position is 2048; holding the index at 2047 makes the fraction 1 and reads
        // the last entry, not one past it.
        const int i = std::min(static_cast<int>(p), kSize - 1);
        return table_[i] + (table_[i + 1] - table_[i]) * (p - i);
    }

private:
    static constexpr int kSize = 2048;
    float table_[kSize + 1];
};

}  // namespace

float ToLinear(float display) { return Linear(display); }

float ToDisplay(float linear) {
    const float l = std::clamp(linear, 0.0f, 1.0f);
    // The two parts meet at 0.018, where 4.5 * 0.018 = 0.081 is the threshold used in Linear.
    return 255.0f * (l < 0.018f ? 4.5f * l : 1.099f * std::pow(l, 0.45f) - 0.099f);
}

PresenterRenders RenderPresenter(MeasuredPresenter presenter, bool blueScreen, unsigned seed, int width, int height) {
    // The presenter is part of the seed, so two presenters with the same seed do not share a pose.
    Random rnd(seed * 7919u + static_cast<unsigned>(presenter) * 104729u);
    // Scales the build with the frame's width. Strand widths and lengths and pattern periods are
    // given in pixels and do not follow it.
    const float unit = width / 1080.0f;
    // Presenters with raised hands are wider, so their sideways shift is held to 15 units instead
    // of 45. The one with a single raised hand also moves 45 to the left to make room for it.
    const bool handsOut = presenter == MeasuredPresenter::kGreyChecks || presenter == MeasuredPresenter::kBrownKnitTie;
    const float cx = width * 0.5f + unit * rnd.Uniform(handsOut ? -15 : -45, handsOut ? 15 : 45) -
                     (presenter == MeasuredPresenter::kGreyChecks ? 45 * unit : 0);
    Figure f(cx, height * 0.29f + unit * rnd.Uniform(-25, 25), unit * rnd.Uniform(0.95f, 1.03f));
    const HueColours hue = ScreenHued(blueScreen, rnd);
    switch (presenter) {
    case MeasuredPresenter::kCurlyKnit: CurlyKnit(f, hue, rnd); break;
    case MeasuredPresenter::kWavyTweed: WavyTweed(f, hue, rnd); break;
    case MeasuredPresenter::kGreyChecks: GreyChecks(f, hue, rnd); break;
    case MeasuredPresenter::kBrownKnitTie: BrownKnitTie(f, hue, rnd); break;
    }
    const std::vector<Shape>& shapes = f.Shapes();

    // Shapes by tile, so that a pixel looks only at the shapes that may reach it.
    constexpr int kTile = 16;
    // Rounded up, so a last partial tile still covers the frame's right and lower borders.
    const int tilesX = (width + kTile - 1) / kTile, tilesY = (height + kTile - 1) / kTile;
    std::vector<std::vector<int>> tiles(static_cast<size_t>(tilesX) * tilesY);
    for (int i = 0; i < static_cast<int>(shapes.size()); ++i) {
        const Shape& s = shapes[i];
        // The margin of 2 pixels lets a shape reach pixels just beyond its bounds, whose squares
        // it may still touch. A shape wholly outside the frame ends up with an empty range and
        // joins no tile.
        const int tx0 = std::max(0, static_cast<int>(std::floor((s.x0 - 2) / kTile)));
        const int ty0 = std::max(0, static_cast<int>(std::floor((s.y0 - 2) / kTile)));
        const int tx1 = std::min(tilesX - 1, static_cast<int>(std::floor((s.x1 + 2) / kTile)));
        const int ty1 = std::min(tilesY - 1, static_cast<int>(std::floor((s.y1 + 2) / kTile)));
        // Shapes join in paint order, so each tile's list is sorted from back to front; both ways
        // of finding the frontmost shape below depend on it.
        for (int ty = ty0; ty <= ty1; ++ty)
            for (int tx = tx0; tx <= tx1; ++tx) tiles[static_cast<size_t>(ty) * tilesX + tx].push_back(i);
    }

    static const LinearTable linear;
    PresenterRenders out;
    out.width = width;
    out.height = height;
    out.overBlack.assign(static_cast<size_t>(width) * height * 3, 0.0f);
    // Starting from 0 over black and 1 over white means that pixels and tiles skipped below
    // already read as uncovered.
    out.overWhite.assign(static_cast<size_t>(width) * height * 3, 1.0f);
    constexpr int kGrid = 6;  // samples per pixel where an outline passes: 6 x 6, jittered
    std::vector<int> near;
    for (int ty = 0; ty < tilesY; ++ty)
        for (int tx = 0; tx < tilesX; ++tx) {
            const std::vector<int>& list = tiles[static_cast<size_t>(ty) * tilesX + tx];
            if (list.empty()) continue;
            for (int y = ty * kTile; y < std::min(height, (ty + 1) * kTile); ++y)
                for (int x = tx * kTile; x < std::min(width, (tx + 1) * kTile); ++x) {
                    const float px = x + 0.5f, py = y + 0.5f;
                    int front = -1;
                    float frontK = 0, clear = 1e9f;
                    near.clear();
                    for (const int i : list) {
                        float k;
                        const float d = Distance(shapes[i], px, py, &k);
                        clear = std::min(clear, std::fabs(d));
                        // The list runs from back to front, so the last shape that holds the
                        // pixel's centre is the one in front.
                        if (d < 0) {
                            front = i;
                            frontK = k;
                        }
                        // Half a pixel's diagonal is 0.71, so a shape 0.75 or more from the centre
                        // cannot reach any sample in the pixel.
                        if (d < 0.75f) near.push_back(i);
                    }
                    float* black = &out.overBlack[(static_cast<size_t>(y) * width + x) * 3];
                    float* white = &out.overWhite[(static_cast<size_t>(y) * width + x) * 3];
                    if (clear > 0.75f) {
                        // No outline crosses the pixel: one shape covers it or none does.
                        if (front < 0) continue;
                        const Material& m = shapes[front].material;
                        float sum[3] = {0, 0, 0};
                        // Four points soften the pattern inside the pixel. They are averaged after
                        // conversion to linear light, and the shading uses the value found at the
                        // centre.
                        for (const V2 o : {V2{0.25f, 0.25f}, V2{0.75f, 0.25f}, V2{0.25f, 0.75f}, V2{0.75f, 0.75f}}) {
                            const Col c = Surface(m, x + o.x, y + o.y, frontK);
                            sum[0] += linear(c.r);
                            sum[1] += linear(c.g);
                            sum[2] += linear(c.b);
                        }
                        // Equal values over black and white mean full coverage.
                        for (int ch = 0; ch < 3; ++ch) black[ch] = white[ch] = sum[ch] / 4;
                        continue;
                    }
                    float sum[3] = {0, 0, 0};
                    int covered = 0;
                    for (int sy = 0; sy < kGrid; ++sy)
                        for (int sx = 0; sx < kGrid; ++sx) {
                            // The shift inside each grid cell comes from the hash and not from the
                            // random stream, so it is fixed for a pixel and uses up no draws.
                            // Salts 5 and 6 keep x and y independent.
                            const float qx = x + (sx + Hash(x * kGrid + sx, y * kGrid + sy, 5)) / kGrid;
                            const float qy = y + (sy + Hash(x * kGrid + sx, y * kGrid + sy, 6)) / kGrid;
                            // From front to back: the first shape that holds the sample decides
                            // its colour, and the rest are hidden.
                            for (auto it = near.rbegin(); it != near.rend(); ++it) {
                                float k;
                                if (Distance(shapes[*it], qx, qy, &k) >= 0) continue;
                                const Col c = Surface(shapes[*it].material, qx, qy, k);
                                sum[0] += linear(c.r);
                                sum[1] += linear(c.g);
                                sum[2] += linear(c.b);
                                ++covered;
                                break;
                            }
                        }
                    const float n = kGrid * kGrid;
                    for (int ch = 0; ch < 3; ++ch) {
                        // Divided by all 36 samples, not by the covered ones, so the colour is
                        // already weighted by coverage. With 9 samples covered by a linear 0.4,
                        // black is 0.1 and white 0.1 + 27 / 36 = 0.85; their difference, 0.75, is
                        // the uncovered share.
                        black[ch] = sum[ch] / n;
                        white[ch] = black[ch] + (n - covered) / n;
                    }
                }
        }
    return out;
}

}  // namespace vistamat_test
