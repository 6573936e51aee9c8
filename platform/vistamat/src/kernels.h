// Pixel kernels of the engine. One implementation (kernels.inl) is compiled
// twice: for the x86-64 baseline (SSE2) and for AVX2; Kernels() picks the set the
// processor runs best. Both sets compute identical results (integer arithmetic,
// and floating point without contraction or reordering).
#pragma once

#include <cstdint>

#include "camera_light.h"

namespace vistamat {

constexpr int kKeyGroup = 8;

// The screen near a group of kKeyGroup pixels as the first pass sees it: the
// coarse screen map's colour there (lit, shadows left out of it).
struct ScreenRef {
    float b = 0, g = 0, r = 0;
    float invNorm2 = 0;  // 1 / |colour|²; 0 where no screen is known
    float invLevel = 0;  // 1 / key level (screen channel minus the larger other); 0 where none
    float invShadowNorm2 = 0;  // 1 / |colour + the shadow offset|²; 0 where no screen is known
};

// How the first pass tells screen from subject by colour geometry: a pixel is
// screen when it lies on the screen colour's ray from the camera's shadow
// offset below black (the course a shadow takes the screen's colour on the
// camera's levels; black itself for a camera whose shadows keep the hue),
// within the noise, and no darker or brighter along it than shadow and light
// make a screen.
struct ClassifyParams {
    float offset = 0;         // the shadow offset (ScreenMap::ShadowOffset), levels
    float maxResidual2 = 64;  // squared distance from the ray within which a pixel is screen
    float darkest = 0.3f;     // brightness along the ray, relative to the lit screen, of the deepest shadow
    float brightest = 1.6f;   // and of the brightest light
    float opaque = 0.0f;      // n (key signal relative to the screen's level) up to which the clip is opaque
    float signalStep = 8.0f;  // key signal below the strongest of its four neighbours' that a screen pixel may lie
    float lumaStep = 6.0f;    // and luma below the brightest of theirs
};

// What the first pass adds up per block of kKeyGroup x kKeyGroup pixels (one
// group of each of its rows): the screen's pixels (those not weakened by a hair
// beside them); the other pixels in bins by their place against the screen:
// "solid" (no screen hue: n at most kSolidN) and "core" (some screen hue, but
// off the screen's ray), each split by brightness along the screen's ray (below
// kDarkBin, up to kLightBin, above), so that the colours of a pattern stay
// apart; and the pixels the clip keys opaque.
enum SubjectBin { kSolidDark, kSolidLight, kCoreDark, kCoreMid, kCoreLight, kBinCount };
enum BinField { kBinB, kBinG, kBinR, kBinCountField, kBinSquares, kBinFields };
enum BlockSum {
    kScreenB, kScreenG, kScreenR, kScreenCount,
    kScreenHuedCount,  // pixels of the screen's colour, clean or darkened by hair beside them
    // Over the clean screen: (2 x - the x left and right of it)², six times the
    // variance of x, for its luma and its key signal; and its key signal and
    // the signal's square.
    kLumaNoise, kSignalNoise, kScreenSignal, kScreenSignal2,
    // Over the pixels off the screen's hue and not solid (the core bins, as
    // the first pass sorts them): their count, key signal and its square.
    // Strands over the screen mix it in varying shares, so their key signal
    // varies; a cloth's shading and weave scale its colour, hardly its key.
    kCoreSignalCount, kCoreSignal, kCoreSignal2,
    // The clean screen pixels that are not above every pixel beside them
    // either (by the same steps): the noise dims some pixels below their
    // neighbours as often as it lifts others above them, so leaving out both
    // keeps the screen's own mean, where the clean pixels' lies above it.
    kEvenB, kEvenG, kEvenR, kEvenCount,
    kBinSums,
    // The pixels of the screen's colour that are not clean screen (darkened by
    // a hair beside them, or a colour near the screen's: a dark stripe), in a
    // bin of their own after the subject's.
    kDimmedSums = kBinSums + kBinCount * kBinFields,
    kOpaqueCount = kDimmedSums + kBinFields,
    kBlockSums
};
constexpr float kSolidN = 0.03f;
constexpr float kDarkBin = 0.8f;
constexpr float kLightBin = 1.25f;
inline bool IsCoreBin(int bin) { return bin >= kCoreDark; }

// One subject colour near a group of pixels: the edge alpha is a least-squares
// fit of pixel = alpha * subject + (1 - alpha) * screen in the camera's light
// (CameraLightTable), in R, G, B and, weighted more, luma: luma keeps the camera's full resolution where YUV 4:2:2 halves
// the colour's.
struct SubjectCell {
    float b = 0, g = 0, r = 0;
    float luma = 0;
    int32_t excess = 0;  // the subject's screen channel above the mean of its other two (0 or more):
                         // its own hue, which the colour removal keeps
    bool patch = false;  // an evenly coloured part near the screen's colour but off its hue: inside
                         // the subject, where no screen is seen, a pixel of this colour is it
    bool mixed = false;  // a patch between the screen and another candidate of another hue: dense
                         // strands over the screen look so; no line is fitted to it
    bool strand = false;  // the colour of light strands whose block shows only their mix with the
                          // screen (mixB/G/R): faint pixels key against this, dense ones as the mix
    float mixB = 0, mixG = 0, mixR = 0;
};
// The subject colours a group of pixels is refined against: those of its block
// and the blocks around it, so that each pixel finds its own material.
constexpr int kMaxSubjects = 6;
// A subject colour in the camera's light of the fit: its colour, its luma and
// its ray's squared length's inverse, and its strands' mix (strands only).
struct SubjectInLight {
    float b = 0, g = 0, r = 0, y = 0, invRay2 = 0;
    float mixB = 0, mixG = 0, mixR = 0;
};
struct SubjectCandidates {
    int32_t count = 0;
    SubjectCell cell[kMaxSubjects];
    // Each cell in the fit's lights (0: KeyParams::light, 1: its strandLight)
    // and its ray's squared length's inverse on the picture's levels: the
    // same for every group near the list, so made once a frame
    // (SubjectsInLightFn).
    SubjectInLight light[2][kMaxSubjects];
    float invLevelRay2[kMaxSubjects] = {};
};
constexpr float kLumaWeight = 8;
inline float LumaOf(float r, float g, float b) { return (77 * r + 150 * g + 29 * b) * (1.0f / 256); }

struct KeyParams {
    float transparent = 0.9f;  // n at and above which the clip is transparent
    float slope = 1.0f / 0.9f; // 1 / (transparent - opaque): the clip between the two
    float keyNoise = 7;        // the key signal's noise reach (levels): the transparent point
                               // stays at least this far below a dark screen's level
    int32_t spillMix = 0;      // 0..1024: how far the screen channel is limited below the mean
    float margin = 0.06f;      // key level above a subject's own that is still it (noise)
    // The screen noise's reach: a fit within it of the screen (projected on the
    // subject's line) leaves a transparent key transparent. Squared, in levels:
    // of the noise all channels share (the camera's luma) and of each one's own.
    float sharedNoise2 = 25;
    float ownNoise2 = 25;
    ClassifyParams screen;     // what is screen by colour geometry
    float explained2 = 60;     // squared distance (fit units) from a patch's colour within which a
                               // pixel is of it
    const float* light = CameraLightTable();  // levels as the camera's light: the edge fit is made there
    // The same beside the screen's hue near strands over it, where the
    // picture shows its camera's curve (CameraLight); `light` elsewhere.
    const float* strandLight = CameraLightTable();
};
// The floor's bounds: a fit so faint stays transparent however far the subject
// stands, and one this strong counts however near.
constexpr float kMinFloor = 0.027f;
constexpr float kMaxFloor = 0.25f;
// Subject colours nearer the screen than this (fit units) are not keyed against.
constexpr float kMinDistance = 40;
// Beside the screen's hue, a subject colour whose ray from black passes the
// screen at least this far (picture levels, luma weighted) tells its own
// shades from its mixes with the screen; nearer, a faint mix (the screen
// moved by noise or a tint) passes for a shade.
constexpr float kShadeApart = 1.5f * kMinDistance;
// From this share of a dark screen-hued cloth's plane on, a seam may run to it.
constexpr float kNearDarkCloth = 0.5f;
// The strands plane as the keyer hands it to KeyRow: 1 away from strands and
// from the screen's hue, kInsideASolidPart where none of the screen's hue lies
// right beside the pixel and only a solid part's outline is near (no strands
// over the screen), kAmidAFirmPart there where most pixels around are firmly
// subject (kFirmN), kClearOfTheScreen where none of the hue lies right beside
// it (clear of an outline's mixes), else 0.
constexpr float kClearOfTheScreen = 0.5f;
constexpr float kInsideASolidPart = 0.75f;
// Inside a solid part, a pixel the fit keys at least this opaque is the part:
// its spill-lit shades fit so. (Fainter ones may be a dense fringe's mixes,
// hiding the screen behind them, or strands the plate took for none.)
constexpr float kMostlySubject = 0.8f;
// A pixel whose key signal lies at most kFirmN of the screen's level (off the
// screen's hue) is firmly subject: a cloth or hair however lit by the spill;
// a dense fringe's mixes keep more of the screen's signal. Inside a solid part
// where most pixels around are firm (kAmidAFirmPart in the strands plane),
// a pixel fitted at least kShadeOfAFirmPart is the part's own groove or shade.
constexpr float kFirmN = 0.3f;
constexpr float kAmidAFirmPart = 0.875f;
constexpr float kShadeOfAFirmPart = 0.4f;
// A pixel inside a solid part keyed at least kSpilledSubject whose key signal
// (n) is no more than the screen's spill gives a light cloth is the part as
// well: a cream cloth, lit most by the spill, fits fainter; a dense fringe of
// light strands keeps more of the screen's signal.
constexpr float kSpilledSubject = 0.7f;
constexpr float kSpillSignal = 0.4f;
// Above this alpha a fit does not lower the key's alpha.
constexpr float kRefineTrust = 0.9f;
// Largest squared distance (fit units) of a pixel from the line between screen
// and subject colour for it to count as their mix.
constexpr float kMaxResidual2 = 4800;
// Lines this much farther from a pixel than the nearest one count as near as it.
constexpr float kTieResidual2 = 600;

// A row's luma and key signal (kRowPad values beyond either end repeat the end
// pixel's): [blue screen].
constexpr int kRowPad = 2;
using MeasureRowFn = void (*)(const uint32_t* src, int n, int16_t* luma, int16_t* signal);
// First pass: classifies one row's pixels against the coarse screen (one
// reference per group) and adds them to the per-group block sums (kBlockSums
// ints per group); the luma and key signal rows (as MeasureRow gives them) are
// of the row above, the row and the row below; `hued` gets 1 for each pixel of
// the screen's hue (clean or dimmed), else 0, and `firm` 1 for each pixel off
// it whose key signal is at most kFirmN of the screen's level: [blue screen].
using ClassifyRowFn = void (*)(const uint32_t* src, const int16_t* const* luma, const int16_t* const* signal, int n,
                               const ScreenRef* refs, const ClassifyParams& params, int32_t* sums, uint8_t* hued,
                               uint8_t* firm);
// The screen behind each pixel of a row for the second pass, in kPlatePlanes
// planes of the row's length: b, g, r, 1 / key level (0 where no screen is
// known), how far the pixel lies inside the subject, away from any screen
// seen (0 beside screen, 1 well inside) and how far from any strands over the
// screen (0 beside them, 1 well away), how near a dark cloth of the
// screen's hue lies (a block the plate left out for it: 1 there and beside)
// and that cloth's own colour (b, g, r; 0 where none is near).
constexpr int kPlatePlanes = 10;
// KeyRow reads one plane more after the plate's: how much of each pixel's
// departure from the screen behind it the lens spread there from the pixels
// around it (0 to 1; 0 where none is known). A lens spreads a fine strand's
// light over the screen beside it, where a faint fit would leave the screen
// a little opaque; a pixel keyed faint loses that share of its alpha.
constexpr int kLensPlane = kPlatePlanes;
// And one more: the subject's own screen channel near each pixel, above the
// mean of its other two as a share of that mean (in 1/1024, one value per
// group), as the least spilled parts of the same material around it show it
// (kUnknownShare where none is seen). The colour removal limits the screen channel to it: the
// screen's spill goes, the subject's own hue stays.
constexpr int kOwnHuePlane = kPlatePlanes + 1;
constexpr int kKeyPlanes = kPlatePlanes + 2;
constexpr float kUnknownShare = -4096.0f;
constexpr int kKnownShare = -2048;  // shares above this are known
// Spill lifts a material's share by no more than this (1/1024).
constexpr int kSpillReachShare = 102;
// A camera's lens spreads each pixel's light as a Gaussian of about two thirds
// of a pixel: this share of it falls on each side neighbour, and on each corner.
constexpr float kLensSide = 0.116f;
constexpr float kLensCorner = 0.038f;
// The lens's share is taken out of alphas up to kLensFaintest whole, and less
// and less of it up to kLensFaint (a strand of its own keeps its fit).
constexpr float kLensFaintest = 0.1f;
constexpr float kLensFaint = 0.25f;
// Second pass: keys one row's pixels against the screen behind each pixel
// (kKeyPlanes planes of n floats: the plate's and the lens's share), the
// coarse screen (one reference per group: its hue tells screen from subject
// where the screen behind is not seen) and
// the subject colours near each group (null where there are none): [blue
// screen][colour removal].
// `read` is the key's reading of src (KeyReadingRowFn, or src itself): the key
// comes from it, the keyed colours from src.
// `tiers` (one per group, or null: every group keyed in full) says how each
// group is keyed (GroupTiersFn).
using KeyRowFn = void (*)(const uint32_t* src, const uint32_t* read, uint32_t* dst, int n, const float* plate,
                          const ScreenRef* refs, const SubjectCandidates* const* subject, const KeyParams& params,
                          const uint8_t* tiers);
// How a group of a row is keyed, decided from the plate's first planes (b, g,
// r, 1 / key level, inside, away from strands, dark cloth) and the converted
// colours before the key's reading and the lens's plane are made, which only
// the groups keyed in full need. Most of a frame is the open screen beside the
// subject and the subject's inside, where every test of the full key comes to
// the same end:
// - kTierClear: transparent for certain: every pixel past the clip's
//   transparent point, within the noise of the screen behind it (or of the
//   screen's hue, away from a solid part's outline and a dark cloth), off any
//   subject's inside, and short of half the fit's floor along the line to
//   every subject colour near (the line taken to first order about the
//   screen's light at the group's middle);
// - kTierWhole: no subject colour near and the clip opaque throughout, none
//   of its pixels read anew (`reread`, null where the key reads none: a
//   subject's pattern beside the screen's hue splits its pairs' chroma);
// - kTierFull: every test.
// Past the clip's points by kTierClipMargin of the key level: the reading
// moves a pixel of the open screen or the inside by a share of the noise.
enum GroupTier : uint8_t { kTierFull = 0, kTierClear = 1, kTierWhole = 2 };
constexpr float kTierClipMargin = 0.02f;
constexpr float kTierNoiseShare = 0.6f;
constexpr float kTierFloorShare = 0.8f;
using GroupTiersFn = void (*)(const uint32_t* src, int n, const float* plate, const uint8_t* reread,
                              const ScreenRef* refs, const SubjectCandidates* const* subject, const KeyParams& params,
                              uint8_t* tiers);
// The key's reading of pixels [x0, x1) of a row `width` long converted from YUV
// 4:2:2: each pair's chroma split between its two pixels as an outline's step
// between the pairs beside it would split it; where `beside` (over [x0, x1),
// or null) is 0 the pixel reads as converted.
using KeyReadingRowFn = void (*)(const uint32_t* row, int width, int x0, int x1, const uint8_t* beside, uint32_t* out);

// The strands plane's refinement by the marks of the screen's hue around each
// pixel (`away` in: how far from strands the plate puts it; out: the plane
// KeyRow reads). Away from strands (`away` whole), or beside the screen seen
// (at least `solidFrom`) with none of the hue near (`nearMarks` 0), is away; else
// with some of it right beside (`beside` not 0) 0; else kAmidAFirmPart beside
// the screen seen where at least `mostlyFirm` pixels around are firm (`firm`),
// kInsideASolidPart beside the screen seen, kClearOfTheScreen elsewhere.
inline float AwayFromScreen(float away, uint8_t nearMarks, uint8_t beside, uint8_t firm, float solidFrom,
                           int mostlyFirm) {
    const bool solid = away >= solidFrom;
    return away >= 1.0f || (solid && nearMarks == 0) ? 1.0f
           : beside != 0                         ? 0.0f
           : solid && firm >= mostlyFirm         ? kAmidAFirmPart
           : solid                               ? kInsideASolidPart
                                                 : kClearOfTheScreen;
}
// Each list's cells in the fit's lights (SubjectCandidates::light,
// invLevelRay2), for `count` lists.
using SubjectsInLightFn = void (*)(SubjectCandidates* lists, int count, const float* light, const float* strandLight);
// AwayFromScreen over a row of n pixels, in place.
using AwayFromScreenRowFn = void (*)(const uint8_t* nearMarks, const uint8_t* beside, const uint8_t* firm, int n,
                                     float solidFrom, int mostlyFirm, float* away);

// The screen behind a row's pixels from the plate's blocks: `columns` holds
// kPlatePlanes - 1 planes of w floats, the block columns' b, g, r, share of
// seen screen, of seen strands over it and of dark screen-hued cloth, and the
// cloth's b, g, r (interpolated to the row); out gets the kPlatePlanes planes
// of n pixels, interpolated along the row between the blocks' centres
// (kKeyGroup apart, the first at kKeyGroup / 2), the key level's inverse where
// the level reaches minLevel, how far inside the subject each pixel lies, how
// far from strands, how near a dark cloth and the cloth's colour: [blue screen].
using PlateRowFn = void (*)(const float* columns, int w, int n, float minLevel, float* out);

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
    MeasureRowFn measureRow[2];
    ClassifyRowFn classifyRow[2];
    KeyRowFn keyRow[2][2];
    GroupTiersFn groupTiers[2];
    PlateRowFn plateRow[2];
    KeyReadingRowFn keyReadingRow;
    AwayFromScreenRowFn awayFromScreenRow;
    SubjectsInLightFn subjectsInLight;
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
