/*
 * Keys one scene with the engine through its exports, measures the result beside chromakey's and
 * lists the goals it misses. The engine holds its frames and key values between calls, so order
 * matters: the key is set first, then the backdrop, then camera frames are fed and the canvas is
 * grabbed. The same scene is grabbed over grey, black and white; grey serves the settling and the
 * colour, the other two give the alpha. The figures are printed and returned, and a separate step
 * compares them with the limits.
 */
#include "keying_judge.h"

#include <cstdio>
#include <cstdlib>

#include "yuv_convert.h"

namespace vistamat_test {

// A pixel counts once however many of its three planes differ, and a difference of exactly
// `levels` does not count. On a 1080 x 1920 canvas a share of 0.001 lies between 2073 and 2074
// pixels.
double ChangedShare(const PlanarFrame& a, const PlanarFrame& b, int levels) {
    size_t changed = 0;
    for (int y = 0; y < PlanarFrame::kHeight; ++y)
        for (int x = 0; x < PlanarFrame::kWidth; ++x)
            changed += std::abs(a.Y(x, y) - b.Y(x, y)) > levels || std::abs(a.U(x, y) - b.U(x, y)) > levels ||
                       std::abs(a.V(x, y) - b.V(x, y)) > levels;
    return static_cast<double>(changed) / (PlanarFrame::kWidth * PlanarFrame::kHeight);
}

void Backdrop(int r, int g, int b) {
    const auto frame = SolidYuyv(1080, 1920, r, g, b);
    copympegbuf(1080, 1920, frame.data());
}

AutoKeyValues AutoKey(const std::vector<uint8_t>& yuyv) {
    // The reset comes first so that no setting of an earlier scene remains, and the frame is fed
    // before the automatic key is asked, since that is the picture it has to judge.
    ResetEngine();
    setdispcap1(0);
    copypeompgbuf(1080, 1920, yuyv.data());
    AutoKeyValues k;
    autotestkey(&k.blue, &k.high, &k.low, &k.rangeMax, &k.rangeMin);
    KeyBlueGreen(k.blue ? 1 : 0);
    // The four cuts of 3 are the engine's defaults, so only the key values differ from a freshly
    // reset engine.
    SetKeyPara(k.high, k.low, 0, 3, 3, 3, 3);
    std::printf("  autotestkey: %s screen, high %d, low %d, range %d..%d\n", k.blue ? "blue" : "green", k.high, k.low,
                k.rangeMin, k.rangeMax);
    return k;
}

PlanarFrame Grab(const std::vector<uint8_t>& yuyv) {
    copypeompgbuf(1080, 1920, yuyv.data());
    return GrabCanvas();
}

namespace {

EngineResult KeyWithEngine(const KeyJudge& judge, const std::string& name, bool keepPictures) {
    const Scene& s = judge.scene();
    EngineResult r;
    r.key = AutoKey(s.yuyv);
    Backdrop(128, 128, 128);
    std::vector<PlanarFrame> still;
    for (int f = 0; f < kStillFrames; ++f) still.push_back(Grab(s.yuyv));
    // Walks back from the last pair and stops at the first that changed. If frames 3 and 4 differ
    // but all later pairs are alike, the result is 4. If even the last pair differs, settleFrames
    // keeps its default of 8, which is over the limit of 5, and lastChange still holds that pair's
    // share.
    for (int f = kStillFrames - 1; f > 0; --f) {
        const double changed = ChangedShare(still[f - 1], still[f], kStillLevels);
        if (f == kStillFrames - 1) r.lastChange = changed;
        if (changed >= kStillShare) break;
        r.settleFrames = f;  // frames f and f + 1 (counted from 1) are alike, and so is every later pair
    }
    Backdrop(0, 0, 0);
    Grab(s.yuyv);
    const PlanarFrame onBlack = Grab(s.yuyv);
    Backdrop(255, 255, 255);
    const PlanarFrame onWhite = Grab(s.yuyv);
    // The settled picture over grey: the last of the still ones.
    const PlanarFrame& onGrey = still.back();
    Backdrop(128, 128, 128);
    // Over black the canvas holds alpha x subject; over white that plus (1 - alpha) x white.
    judge.JudgeAlpha(
        [&](int x, int y) { return std::clamp(1.0 - (onWhite.Y(x, y) - onBlack.Y(x, y)) / 219.0, 0.0, 1.0); },
        &r.quality);
    judge.JudgeColour(onGrey, &r.quality);
    if (keepPictures)
        SavePicture("vistamat_keyed_" + name, PlanarFrame::kWidth, PlanarFrame::kHeight, [&](int x, int y, double* c) {
            const Rgb rgb = onGrey.At(x, y);
            c[0] = rgb.r;
            c[1] = rgb.g;
            c[2] = rgb.b;
        });
    return r;
}

std::string Figure(const char* format, double value) {
    char text[32];
    std::snprintf(text, sizeof text, format, value);
    return text;
}

}  // namespace

KeyingFigures KeyBesideChromakey(const KeyJudge& judge, const std::string& name, bool keepPictures,
                                 bool engineOnly) {
    KeyingFigures f;
    f.engine = KeyWithEngine(judge, name, keepPictures);
    if (!engineOnly) f.chromakey = SweepChromakey(judge, name);
    const KeyQuality& e = f.engine.quality;
    const KeyQuality& k = f.chromakey.frame;
    const char* n = name.c_str();
    std::printf("%-24s engine    frame %.4f  edge %.4f  holes %5.2f %%  colour %5.2f  screen left %5.2f %%  "
                "spill %4.2f  settles after %d frames (last change %.3f %%)\n",
                n, e.alphaError, e.edgeError, 100 * e.holes, e.colourError, 100 * e.screenLeft, e.spillLeft,
                f.engine.settleFrames, 100 * f.engine.lastChange);
    if (f.chromakey.ran)
        std::printf("%-24s chromakey frame %.4f  edge %.4f  holes %5.2f %%  colour %5.2f  screen left %5.2f %%  "
                    "spill %4.2f  (similarity %.2f blend %.3f; best edge %.4f at %.2f / %.3f; %d settings)\n",
                    n, k.alphaError, k.edgeError, 100 * k.holes, k.colourError, 100 * k.screenLeft, k.spillLeft,
                    f.chromakey.frameSetting.similarity, f.chromakey.frameSetting.blend, f.chromakey.edgeError,
                    f.chromakey.edgeSetting.similarity, f.chromakey.edgeSetting.blend, f.chromakey.compared);
    else if (!engineOnly)
        std::printf("%-24s chromakey did not run\n", n);
    std::fflush(stdout);
    return f;
}

std::vector<std::string> MissedGoals(const KeyingFigures& f, bool blue, bool alphaAndColourGoals) {
    std::vector<std::string> missed;
    const AutoKeyValues& key = f.engine.key;
    if (key.blue != blue) missed.push_back(std::string("the automatic key took the screen for ") +
                                           (key.blue ? "blue" : "green"));
    // Both ends of the range are allowed for the key value, but a range whose ends are equal is a
    // miss even when the value matches them.
    if (!(key.rangeMin < key.rangeMax) || key.high < key.rangeMin || key.high > key.rangeMax)
        missed.push_back("the automatic key's value " + std::to_string(key.high) + " lies outside its range " +
                         std::to_string(key.rangeMin) + ".." + std::to_string(key.rangeMax));
    if (f.engine.settleFrames > kMaxSettleFrames)
        missed.push_back("settles after " + std::to_string(f.engine.settleFrames) + " frames (last change " +
                         Figure("%.3f", 100 * f.engine.lastChange) + " %)");
    // Must stay ahead of the chromakey test, so that a scene keyed by the engine only is not
    // reported for lacking chromakey figures.
    if (!alphaAndColourGoals) return missed;
    if (!f.chromakey.ran) {
        missed.push_back("chromakey did not run (ffmpeg.exe)");
        return missed;
    }
    const KeyQuality& e = f.engine.quality;
    const KeyQuality& k = f.chromakey.frame;
    // The negated comparisons here and below also count a NaN figure as a miss, which a plain >=
    // would let pass.
    if (!(e.holes < kMaxHoles)) missed.push_back("holes " + Figure("%.2f", 100 * e.holes) + " %");
    if (!(e.alphaError <= k.alphaError))
        missed.push_back("frame alpha error " + Figure("%.4f", e.alphaError) + " against chromakey's " +
                         Figure("%.4f", k.alphaError));
    // The rival here is the setting that was best for the edges, not k.edgeError, which belongs to
    // the setting best for the frame. A tie is a miss, unlike for the frame error.
    if (!(e.edgeError < f.chromakey.edgeError))
        missed.push_back("edge error " + Figure("%.4f", e.edgeError) + " against chromakey's " +
                         Figure("%.4f", f.chromakey.edgeError));
    if (!(e.colourError <= kMaxColourToChromakey * k.colourError))
        missed.push_back("colour error " + Figure("%.2f", e.colourError) + " against chromakey's " +
                         Figure("%.2f", k.colourError));
    if (!(e.screenLeft < kMaxScreenLeft)) missed.push_back("screen left " + Figure("%.2f", 100 * e.screenLeft) + " %");
    return missed;
}

}  // namespace vistamat_test
