// The primitive table: the kernels of the alpha, threshold and span families of
// each processor variant, for callers (and tests) that pick kernels by variant
// the way the dispatch entries pick variant entries.
#pragma once

#include "kernels/alpha/compose_const.h"
#include "kernels/alpha/compose_pixel.h"
#include "kernels/alpha/compose_plane.h"
#include "kernels/alpha/premultiply.h"
#include "kernels/copy/span_kernels.h"
#include "kernels/threshold/threshold_bound.h"
#include "kernels/threshold/threshold_two_sided.h"
#include "kernels/threshold/threshold_value.h"

namespace qelcutdisp {

// Kernels of one family that differ in their argument lists, by layout and type.
#define QEL_THRESHOLD_FIELD(NAME, FIELD) decltype(&NAME##_V0) FIELD;

struct ThresholdBoundKernels {
    QEL_THRESHOLD_FIELD(ThresholdBoundRows, rows1ChU8)
    QEL_THRESHOLD_FIELD(ThresholdBoundRows3ChU8, rows3ChU8)
    QEL_THRESHOLD_FIELD(ThresholdBoundRowsAc4U8, rowsAc4U8)
    QEL_THRESHOLD_FIELD(ThresholdBoundRows1ChS16, rows1ChS16)
    QEL_THRESHOLD_FIELD(ThresholdBoundRows3ChS16, rows3ChS16)
    QEL_THRESHOLD_FIELD(ThresholdBoundRowsAc4S16, rowsAc4S16)
    QEL_THRESHOLD_FIELD(ThresholdBoundRows1ChF32, rows1ChF32)
    QEL_THRESHOLD_FIELD(ThresholdBoundRows3ChF32, rows3ChF32)
    QEL_THRESHOLD_FIELD(ThresholdBoundRowsAc4F32, rowsAc4F32)
};

struct ThresholdTwoSidedKernels {
    QEL_THRESHOLD_FIELD(ThresholdTwoSidedRows1ChU8, rows1ChU8)
    QEL_THRESHOLD_FIELD(ThresholdTwoSidedRows3ChU8, rows3ChU8)
    QEL_THRESHOLD_FIELD(ThresholdTwoSidedRowsAc4U8, rowsAc4U8)
    QEL_THRESHOLD_FIELD(ThresholdTwoSidedRows1ChS16, rows1ChS16)
    QEL_THRESHOLD_FIELD(ThresholdTwoSidedRows3ChS16, rows3ChS16)
    QEL_THRESHOLD_FIELD(ThresholdTwoSidedRowsAc4S16, rowsAc4S16)
    QEL_THRESHOLD_FIELD(ThresholdTwoSidedRows1ChF32, rows1ChF32)
    QEL_THRESHOLD_FIELD(ThresholdTwoSidedRows3ChF32, rows3ChF32)
    QEL_THRESHOLD_FIELD(ThresholdTwoSidedRowsAc4F32, rowsAc4F32)
};

struct ThresholdValueKernels {
    QEL_THRESHOLD_FIELD(ThresholdValueRows1ChU8, rows1ChU8)
    QEL_THRESHOLD_FIELD(ThresholdValueRows3ChU8, rows3ChU8)
    QEL_THRESHOLD_FIELD(ThresholdValueRowsAc4U8, rowsAc4U8)
    QEL_THRESHOLD_FIELD(ThresholdValueGtRows4ChU8, gtRows4ChU8)
    QEL_THRESHOLD_FIELD(ThresholdValueLtRows4ChU8, ltRows4ChU8)
    QEL_THRESHOLD_FIELD(ThresholdValueRows1ChS16, rows1ChS16)
    QEL_THRESHOLD_FIELD(ThresholdValueRows3ChS16, rows3ChS16)
    QEL_THRESHOLD_FIELD(ThresholdValueRowsAc4S16, rowsAc4S16)
    QEL_THRESHOLD_FIELD(ThresholdValueGtRows4ChS16, gtRows4ChS16)
    QEL_THRESHOLD_FIELD(ThresholdValueLtRows4ChS16, ltRows4ChS16)
    QEL_THRESHOLD_FIELD(ThresholdValueRows1ChF32, rows1ChF32)
    QEL_THRESHOLD_FIELD(ThresholdValueRows3ChF32, rows3ChF32)
    QEL_THRESHOLD_FIELD(ThresholdValueRowsAc4F32, rowsAc4F32)
    QEL_THRESHOLD_FIELD(ThresholdValueGtRows4ChF32, gtRows4ChF32)
    QEL_THRESHOLD_FIELD(ThresholdValueLtRows4ChF32, ltRows4ChF32)
};
#undef QEL_THRESHOLD_FIELD

struct ChannelSpanKernels {
    decltype(&PlaneToChannelSpan4ChU8_V0) planeToChannel4ChU8;
    decltype(&ChannelToPlaneSpan4ChU8_V0) channelToPlane4ChU8;
    decltype(&CopySpanAc4U8_V0) copyAc4U8;
    decltype(&CopySpanAc4U16_V0) copyAc4U16;
};

// Mode order of the composition arrays: over, in, out, atop, xor, plus.
struct PrimitiveKernels {
    AlphaComposeConstRowFn composeConst[6];     // rows of single bytes
    AlphaComposeConstRowFn composeConstAc4[6];  // 4-byte pixels, alpha byte kept
    AlphaCompose4ChRowFn compose4Ch[6];         // 4-byte pixels by their own alphas
    AlphaComposePlaneRowFn composePlane[6];     // single bytes with alpha rows
    AlphaComposeAlphaRowFn composeAlpha[6];     // result alphas
    AlphaPremul4ChRowFn premul4Ch;
    AlphaPremulConstRowFn premulConst4Ch, premulConstPlane;
    AlphaPremulPlaneRowFn premulPlane;
    ThresholdBoundKernels thresholdBound;
    ThresholdTwoSidedKernels thresholdTwoSided;
    ThresholdValueKernels thresholdValue;
    // Element sizes 1, 2, 3, 4, 6, 12 (masked) and 1, 2, 3, 4, 6, 8, 12, 16 (fill).
    // The span kernels exist in variant 0 only: every variant's set holds them.
    MaskedSpanFn setMasked[6], copyMasked[6];
    FillSpanFn fill[8];
    ChannelSpanKernels channelSpans;
};

// By variant, 0 to 3.
extern const PrimitiveKernels PrimitiveKernelTable[4];

// The set of the variant that CpuVariantIndex selects (its slot mapped as in
// every dispatch table).
const PrimitiveKernels& SelectedPrimitiveKernels();

}  // namespace qelcutdisp
