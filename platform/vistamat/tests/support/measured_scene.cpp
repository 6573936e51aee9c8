/*
 * Builds one synthetic camera frame of a presenter before a blue or green screen, together with
 * the exact values that went into it. Alpha and colour are solved from two renders; the screen's
 * paint and light, a cast shadow and spill are then made from random draws, and everything is
 * mixed in linear light before blur, noise and the display curve. One Dice object feeds all the
 * steps in turn, so adding, removing or moving a draw changes whatever is drawn after it.
 * SoftPlane serves both the shadow and the rim that spill follows.
 */
#include "measured_scene.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "camera_model.h"
#include "yuv_convert.h"

namespace vistamat_test {
namespace {

constexpr double kPi = 3.14159265358979;

class Dice {
public:
    // The added constant keeps seed 0 from giving state 0, which the shifts and xors in Next could
    // never leave.
    explicit Dice(uint64_t seed) : state_(seed * 0x9E3779B97F4A7C15ull + 0x632BE59BD9B4E019ull) {}
    // The top 53 bits divided by 2^53 give a fraction from 0 up to, but not including, 1, as fine
    // as a double can hold.
    double Uniform(double lo, double hi) { return lo + (hi - lo) * (Next() >> 11) * (1.0 / 9007199254740992.0); }
    double Sign() { return Next() & 1 ? 1.0 : -1.0; }
    double Gauss() {
        // Box-Muller; the second value is kept for the next call.
        if (spare_) {
            spare_ = false;
            return second_;
        }
        // The lower bound 1e-12 keeps the logarithm finite; it also limits r, and so the size of a
        // draw, to about 7.4.
        const double u = Uniform(1e-12, 1), v = Uniform(0, 2 * kPi), r = std::sqrt(-2 * std::log(u));
        second_ = r * std::sin(v);
        spare_ = true;
        return r * std::cos(v);
    }

private:
    // A xorshift64* step: the state itself stays unmultiplied, only the returned value is
    // scrambled by the product.
    uint64_t Next() {
        state_ ^= state_ >> 12;
        state_ ^= state_ << 25;
        state_ ^= state_ >> 27;
        return state_ * 0x2545F4914F6CDD1Dull;
    }
    uint64_t state_;
    bool spare_ = false;
    double second_ = 0;
};

// Linear light 0..1 to display 0..255 by table (the curve is steep near black).
class DisplayTable {
public:
    DisplayTable() {
        for (int i = 0; i <= kSize; ++i) table_[i] = ToDisplay(static_cast<float>(i) / kSize);
    }
    // Input outside 0..1 is clamped. The index stops at kSize - 1 so that entry i + 1 exists: for
    // 1.0, p is 65536, i is 65535 and the fraction 1 gives the last entry.
    float operator()(float linear) const {
        const float p = std::clamp(linear, 0.0f, 1.0f) * kSize;
        const int i = std::min(static_cast<int>(p), kSize - 1);
        return table_[i] + (table_[i + 1] - table_[i]) * (p - i);
    }

private:
    static constexpr int kSize = 65536;
    std::vector<float> table_ = std::vector<float>(kSize + 1);
};

// A plane blurred by about `sigma` pixels and moved by (dx, dy): computed at a
// quarter of the size (three box passes), read back bilinearly.
std::vector<float> SoftPlane(const std::vector<float>& plane, int w, int h, double sigma, double dx, double dy) {
    constexpr int kStep = 4;
    // Rounded up so that leftover pixels still get a cell: a width of 1081 gives 271 cells.
    const int sw = (w + kStep - 1) / kStep, sh = (h + kStep - 1) / kStep;
    std::vector<float> small(static_cast<size_t>(sw) * sh, 0.0f);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) small[static_cast<size_t>(y / kStep) * sw + x / kStep] += plane[static_cast<size_t>(y) * w + x];
    for (float& v : small) v /= kStep * kStep;
    // Three box passes of radius r spread by about sqrt(r * (r + 1)) cells. A sigma of 12 pixels
    // gives r = 3, about 3.5 cells or 14 pixels. The minimum of 1 means that even a tiny sigma
    // blurs by nearly 6 pixels.
    const int r = std::max(1, static_cast<int>(std::lround(sigma / kStep)));
    std::vector<float> tmp(small.size());
    for (int pass = 0; pass < 3; ++pass) {
        for (int y = 0; y < sh; ++y)
            for (int x = 0; x < sw; ++x) {
                float sum = 0;
                // Cells beyond the border repeat the edge cell, so a silhouette cut off by the
                // frame does not fade there.
                for (int k = -r; k <= r; ++k) sum += small[static_cast<size_t>(y) * sw + std::clamp(x + k, 0, sw - 1)];
                tmp[static_cast<size_t>(y) * sw + x] = sum / (2 * r + 1);
            }
        for (int y = 0; y < sh; ++y)
            for (int x = 0; x < sw; ++x) {
                float sum = 0;
                for (int k = -r; k <= r; ++k) sum += tmp[static_cast<size_t>(std::clamp(y + k, 0, sh - 1)) * sw + x];
                small[static_cast<size_t>(y) * sw + x] = sum / (2 * r + 1);
            }
    }
    std::vector<float> out(plane.size());
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            // Maps pixel centres to cell centres: with no shift, x = 6 reads at 1.125, between
            // cells 1 and 2. Subtracting the shift moves the picture right and down for positive
            // dx and dy.
            const double fx = std::clamp((x - dx + 0.5) / kStep - 0.5, 0.0, sw - 1.0);
            const double fy = std::clamp((y - dy + 0.5) / kStep - 0.5, 0.0, sh - 1.0);
            const int x0 = static_cast<int>(fx), y0 = static_cast<int>(fy);
            const int x1 = std::min(x0 + 1, sw - 1), y1 = std::min(y0 + 1, sh - 1);
            const float tx = static_cast<float>(fx - x0), ty = static_cast<float>(fy - y0);
            const float top = small[static_cast<size_t>(y0) * sw + x0] * (1 - tx) + small[static_cast<size_t>(y0) * sw + x1] * tx;
            const float bottom = small[static_cast<size_t>(y1) * sw + x0] * (1 - tx) + small[static_cast<size_t>(y1) * sw + x1] * tx;
            out[static_cast<size_t>(y) * w + x] = top * (1 - ty) + bottom * ty;
        }
    return out;
}

// How the studio light falls on the screen: 1 on average.
std::vector<float> ScreenLight(int w, int h, Dice& dice) {
    const double lx = dice.Uniform(0.2, 0.8) * w, ly = dice.Uniform(0.15, 0.6) * h, fall = dice.Uniform(0.3, 0.6);
    const double hx = dice.Uniform(0.1, 0.9) * w, hy = dice.Uniform(0.1, 0.7) * h, hot = dice.Uniform(0.08, 0.18);
    const double hotSigma = dice.Uniform(120, 280);
    const double ga = dice.Uniform(0, 2 * kPi), grad = dice.Uniform(0.05, 0.12);
    struct Wave {
        double cosA, sinA, length, amp, phase;
    } waves[3];
    for (Wave& v : waves) {
        const double a = dice.Uniform(0, kPi);
        v = {std::cos(a), std::sin(a), dice.Uniform(140, 420), dice.Uniform(0.015, 0.04), dice.Uniform(0, 2 * kPi)};
    }
    // Seams between the cloth's panels: nearly vertical lines, a little darker or lighter.
    struct Seam {
        double x, slope, width, amp;
    } seams[2];
    for (Seam& s : seams) s = {dice.Uniform(0.1, 0.9) * w, dice.Uniform(-0.03, 0.03), dice.Uniform(2.5, 6), dice.Sign() * dice.Uniform(0.03, 0.07)};
    std::vector<float> light(static_cast<size_t>(w) * h);
    double sum = 0;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            // Both axes are divided by the height, which keeps the falloff circular in frames of
            // any shape.
            const double r2 = ((x - lx) * (x - lx) + (y - ly) * (y - ly)) / (static_cast<double>(h) * h);
            double l = 1 - fall * r2;
            l += hot * std::exp(-((x - hx) * (x - hx) + (y - hy) * (y - hy)) / (2 * hotSigma * hotSigma));
            l += grad * ((x - w / 2.0) * std::cos(ga) + (y - h / 2.0) * std::sin(ga)) / h;
            for (const Wave& v : waves) l += v.amp * std::sin(2 * kPi * (x * v.cosA + y * v.sinA) / v.length + v.phase);
            for (const Seam& s : seams) {
                const double d = x - (s.x + s.slope * y);
                l += s.amp * std::exp(-d * d / (2 * s.width * s.width));
            }
            light[static_cast<size_t>(y) * w + x] = static_cast<float>(l);
            sum += l;
        }
    // Dividing by the mean leaves the painted colour's overall level alone; single pixels may
    // still lie above 1.
    const float mean = static_cast<float>(sum / light.size());
    for (float& l : light) l /= mean;
    return light;
}

}  // namespace

Scene MakeMeasuredScene(const MeasuredOptions& o) {
    const int w = o.width, h = o.height;
    const size_t n = static_cast<size_t>(w) * h;
    // Hue and presenter add at most 410, far less than the 1000003 between seeds, so neighbouring
    // seeds do not share a dice state.
    Dice dice(o.seed * 1000003ull + (o.blue ? 17 : 0) + static_cast<unsigned>(o.presenter) * 131ull);
    static const DisplayTable display;

    Scene s;
    s.width = w;
    s.height = h;
    s.blue = o.blue;

    // The truth, solved from the renders over black and over white.
    const PresenterRenders renders = RenderPresenter(o.presenter, o.blue, o.seed, w, h);
    s.alpha.assign(n, 0.0f);
    std::vector<float> fg(n * 3, 0.0f);  // linear
    for (size_t i = 0; i < n; ++i) {
        const float* b = &renders.overBlack[i * 3];
        const float* wh = &renders.overWhite[i * 3];
        // Over black a pixel is its colour times alpha; over white it gains 1 - alpha. The
        // difference is thus 1 - alpha, averaged over the channels: 0.2 and 0.5 give alpha 0.7 and
        // a colour of 0.2 / 0.7, about 0.29.
        float a = 1 - ((wh[0] - b[0]) + (wh[1] - b[1]) + (wh[2] - b[2])) / 3;
        // Snapping removes rounding residue, so that bare screen is exactly 0, as the test for the
        // picked screen colour needs, and the division below never meets a tiny alpha.
        a = a < 1e-4f ? 0.0f : a > 1 - 1e-4f ? 1.0f : a;
        s.alpha[i] = a;
        if (a > 0)
            for (int c = 0; c < 3; ++c) fg[i * 3 + c] = std::min(1.0f, b[c] / a);
    }

    // The screen's paint and light.
    const double paint[3] = {o.blue ? dice.Uniform(20, 45) : dice.Uniform(45, 80), o.blue ? dice.Uniform(55, 90) : dice.Uniform(150, 185),
                             o.blue ? dice.Uniform(160, 200) : dice.Uniform(60, 100)};
    // Red drifts across the width and blue down the height, by at most 4 percent either way at the
    // borders; green stays fixed.
    const double tiltR = dice.Uniform(-0.08, 0.08), tiltB = dice.Uniform(-0.08, 0.08);
    const std::vector<float> light = ScreenLight(w, h, dice);

    // The shadow: the silhouette offset away from the key light and blurred.
    s.shade.assign(n, 1.0f);
    // Without a shadow these draws are skipped, so the same seed keeps its paint and light but
    // gets other spill, lens blur and noise.
    if (o.shadow) {
        // Offsets and blur are given for a width of 1080 and scale with it. The shadow may fall to
        // either side, but always downwards.
        const double dx = dice.Sign() * dice.Uniform(35, 90) * w / 1080, dy = dice.Uniform(15, 50) * w / 1080;
        const double strength = dice.Uniform(0.2, 0.5), sigma = dice.Uniform(18, 40) * w / 1080;
        const std::vector<float> cast = SoftPlane(s.alpha, w, h, sigma, dx, dy);
        for (size_t i = 0; i < n; ++i) s.shade[i] = static_cast<float>(1 - strength * std::clamp(cast[i], 0.0f, 1.0f));
    }

    // Spill: screen light bounced onto the presenter, most at the rim.
    const double spill = dice.Uniform(0.2, 0.4);
    const std::vector<float> inner = SoftPlane(s.alpha, w, h, 12.0 * w / 1080, 0, 0);
    double tint[3];
    // Scaling by the strongest channel makes the largest tint 1, so spill follows the paint's hue
    // and not its brightness.
    const double top = std::max({ToLinear(paint[0]), ToLinear(paint[1]), ToLinear(paint[2])});
    for (int c = 0; c < 3; ++c) tint[c] = ToLinear(static_cast<float>(paint[c])) / top;

    // Light meets on the sensor: presenter, screen, shadow.
    std::vector<float> sensor(n * 3);
    s.foreground.assign(n * 3, 0.0f);
    s.subject.assign(n * 3, 0.0f);
    s.lit.assign(n * 3, 0.0f);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const size_t i = static_cast<size_t>(y) * w + x;
            const float tilt[3] = {static_cast<float>(1 + tiltR * (x / static_cast<double>(w) - 0.5)), 1.0f,
                                   static_cast<float>(1 + tiltB * (y / static_cast<double>(h) - 0.5))};
            const float a = s.alpha[i];
            // The blurred alpha is about 0.5 on a straight edge, giving a rim of 1, and reaches 1
            // deep inside, giving 0.
            const float rim = std::clamp(2 * (1 - inner[i]), 0.0f, 1.0f);
            for (int c = 0; c < 3; ++c) {
                const float screen = ToLinear(static_cast<float>(paint[c])) * tilt[c] * light[i];
                // The lit screen is kept without the shadow, behind the presenter too.
                s.lit[i * 3 + c] = display(screen);
                float subject = 0;
                if (a > 0) {
                    // Spill multiplies the colour, so black stays black. With spill 0.3 and tint 1
                    // the gain is 1.3 at the rim and 1.045 deep inside.
                    subject = std::min(1.0f, fg[i * 3 + c] * static_cast<float>(1 + spill * (0.15 + 0.85 * rim) * tint[c]));
                    s.foreground[i * 3 + c] = display(fg[i * 3 + c]);
                    s.subject[i * 3 + c] = display(subject);
                }
                // The shadow dims only the screen's share of a mixed pixel.
                sensor[i * 3 + c] = a * subject + (1 - a) * screen * s.shade[i];
            }
        }

    // The lens: a slight blur, under a pixel.
    BlurUnderAPixel(sensor, w, h, dice.Uniform(0.45, 0.7));

    // The sensor's noise, then the curve.
    s.rgb = NoisyDisplayBytes(sensor, o.noise, [&] { return dice.Gauss(); }, display);
    // Converted from the noisy bytes, so both formats show the same frame.
    s.yuyv = RgbToYuyv(s.rgb.data(), w, h);

    // The screen colour a user would pick: the camera's mean over the lit screen.
    double sum[3] = {0, 0, 0};
    size_t count = 0;
    // Counts only pixels with no presenter at all and less than 2 percent of shadow, averaged as
    // display values.
    for (size_t i = 0; i < n; ++i)
        if (s.alpha[i] == 0 && s.shade[i] > 0.98f) {
            for (int c = 0; c < 3; ++c) sum[c] += s.rgb[i * 3 + c];
            ++count;
        }
    // If no pixel qualifies, the colour is 0 instead of a division by zero.
    for (int c = 0; c < 3; ++c) s.screen[c] = count ? sum[c] / count : 0;
    return s;
}

}  // namespace vistamat_test
