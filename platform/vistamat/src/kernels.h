// Pixel kernels of the engine. One implementation (kernels.inl) is compiled
// twice: for the x86-64 baseline (SSE2) and for AVX2; Kernels() picks the set the
// processor runs best. Both sets compute identical results (integer arithmetic).
#pragma once

#include <cstdint>

namespace vistamat {

// Screen colour and reciprocal key level for one group of kKeyGroup pixels.
struct PlateCell {
    int32_t b = 0, g = 0, r = 0;
    int32_t invLevel = 0;  // 4096 * 256 / level; 0 where no screen is known
};
constexpr int kKeyGroup = 8;

// One subject colour near a group of pixels (from the subject's own, evenly
// coloured parts), with what the edge refinement needs of it against the
// group's screen colour. The edge alpha is a least-squares fit of pixel =
// alpha * subject + (1 - alpha) * screen in R, G, B and, weighted more, luma:
// luma keeps the camera's full resolution where YUV 4:2:2 halves the colour's.
struct SubjectCell {
    int32_t b = 0, g = 0, r = 0;
    int32_t screenLuma = 0;    // luma of the screen colour
    int32_t lumaWeight = 0;    // kLumaWeight * (luma of subject - luma of screen)
    int32_t limit = 0;         // largest useful fit numerator (125 % of the denominator)
    int32_t invDistance = 0;   // 255 * 16384 / fit denominator; 0: no subject colour known here
    int32_t denominator = 0;   // the fit denominator: how far the subject stands from the screen
    int32_t opaqueQ12 = 0;     // n at and below which a pixel is this subject: its own n plus the noise margin
    int32_t slope = 0;         // 255 * 4096 / (transparent n - opaqueQ12): the key between the two
    int32_t floor = 0;         // fitted alpha at and below which a transparent key stays transparent
    int32_t excess = 0;        // the subject's screen channel above the mean of its other two (0 or more):
                               // its own hue, which the colour removal keeps
};
// The subject colours a group of pixels is refined against: those of its block
// and the blocks around it, so that each pixel finds its own material.
constexpr int kMaxSubjects = 4;
struct SubjectCandidates {
    int32_t count = 0;
    SubjectCell cell[kMaxSubjects];
};
constexpr int kLumaWeight = 8;
// Below this alpha (of 255) a fit does not overrule a transparent key: about 2.5
// deviations of the screen noise projected on a subject line, so faint hair counts.
constexpr int kRefineFloor = 12;
// The same floor for a subject at kFloorDistance from the screen (fit units):
// the projected noise, and with it the floor, shrinks as a subject stands farther.
constexpr int kFloorDistance = 120;
constexpr int kMinRefineFloor = 7;
// Above this alpha a fit does not lower the key's alpha.
constexpr int kRefineTrust = 230;
// Largest squared distance (in the fit's weighted units) of a pixel from the line
// between screen and subject colour for it to count as their mix.
constexpr int kMaxResidual2 = 4800;
// Lines this much farther from a pixel than the nearest one count as near as it.
constexpr int kTieResidual2 = 600;
inline int LumaOf(int r, int g, int b) { return (77 * r + 150 * g + 29 * b) >> 8; }

// What keyRow adds up per group of kKeyGroup pixels: the pixels far from the
// screen ("solid", key level at most kSolidQ12) and those clearly apart from it
// ("core", up to kCoreQ12): colour sums, counts, and the core's sums of n and n²
// (n in 1/256); and the counts of pixels the clip leaves visible and opaque.
enum SubjectSum {
    kSolidB, kSolidG, kSolidR, kSolidCount,
    kCoreB, kCoreG, kCoreR, kCoreCount, kCoreN, kCoreN2,
    kVisibleCount, kOpaqueCount, kSubjectSums
};
constexpr int kSolidQ12 = 123;   // 0.03
constexpr int kCoreQ12 = 3482;   // 0.85

struct KeyRowParams {
    int32_t transparentQ12 = 3686;  // n at and above which the key is transparent (4096 = screen)
    int32_t slope = 0;              // 255 * 4096 / (transparent - opaque)
    int32_t spillMix = 0;           // 0..1024: how far the screen channel is limited below the mean
};

using KeyRowFn = void (*)(const uint32_t* src, uint32_t* dst, int n, const PlateCell* plate,
                          const KeyRowParams& params, int32_t* sums);
using RefineRowFn = void (*)(const uint32_t* src, uint32_t* keyed, int n, const PlateCell* plate,
                             const SubjectCandidates* const* subject, const KeyRowParams& params);

struct KernelSet {
    const char* name;
    // Packed YUV 4:2:2 (Y0 U Y1 V, BT.601 studio range) to opaque BGRA.
    void (*yuyvToBgra)(const uint8_t* src, uint32_t* dst, int width);
    // 3-byte B, G, R pixels to opaque BGRA.
    void (*bgrToBgra)(const uint8_t* src, uint32_t* dst, int width);
    // 4-byte pixels whose fourth byte is ignored, to opaque BGRA.
    void (*bgrxToBgra)(const uint8_t* src, uint32_t* dst, int width);
    // Straight-alpha BGRA to premultiplied BGRA.
    void (*premultiply)(const uint8_t* src, uint32_t* dst, int width);
    // Opaque BGRA drawn on black to premultiplied BGRA whose coverage is the brightest channel.
    void (*coverageFromBlack)(uint32_t* pixels, int n);
    // Tone curves: lut holds 256 entries for B, then G, then R.
    void (*applyCurves)(const uint32_t* src, uint32_t* dst, int n, const uint8_t* lut);
    // Keys one row and adds its pixels to the per-group subject sums (SubjectSum,
    // kSubjectSums ints per kKeyGroup pixels): [blue screen][colour removal].
    KeyRowFn keyRow[2][2];
    // Keys a row's pixels again against the subject colours near them, one
    // candidate list per group (groups with none are left as they are): [blue
    // screen][colour removal].
    RefineRowFn refineRow[2][2];
    // dst = src + dst * (255 - src alpha) / 255, src premultiplied, dst opaque.
    void (*overRow)(uint32_t* dst, const uint32_t* src, int n);
    // out[i] = sum over t of rows[t][i] * weights[t] / 256 (weights sum to 256).
    void (*verticalTaps)(const uint32_t* const* rows, const uint16_t* weights, int taps, uint32_t* out,
                         int n);
    // out[i] = sum over t of src[index[i] + t] * weights[t * stride + i] / 256, reading
    // no further than src[srcCount - 1].
    void (*horizontalTaps)(const uint32_t* src, int srcCount, const int32_t* index, const uint16_t* weights,
                           int stride, int taps, uint32_t* out, int n);
    // Two rows of opaque BGRA to two rows of Y and one row each of U and V (4:2:0).
    void (*toI420Rows)(const uint32_t* row0, const uint32_t* row1, uint8_t* y0, uint8_t* y1, uint8_t* u,
                       uint8_t* v, int width);
    // out[i] = the mean of the 2 x 2 pixels row0[2i], row0[2i + 1], row1[2i], row1[2i + 1].
    void (*halveRows)(const uint32_t* row0, const uint32_t* row1, uint32_t* out, int n);
};

const KernelSet& BaselineKernels();
// The AVX2 set, or null when the processor or the system lacks AVX2.
const KernelSet* Avx2Kernels();
// The best set for this processor.
const KernelSet& Kernels();

}  // namespace vistamat
