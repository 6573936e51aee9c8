// Dispatch entries: each passes its arguments unchanged to the variant entry in
// slot CpuVariantIndex of its six-slot table.
#include "primitives/primitives.h"
#include "primitives/variant_choice.h"

namespace qelcutdisp {

// Set when the library loads, before any entry runs.
int CpuVariantIndex = CpuVariantIndexAtLoad();
// Nonzero lets the variant 0 entry of Reduce4To3 run its AVX2 kernel instead of the SSE2 one. It
// is separate from the index above, so variant 0 can still use wide registers.
int CpuWideKernels = WideKernelsAtLoad();

namespace {

// Fn is the exact pointer type of one primitive, so an entry whose signature differs from its
// table's fails to compile instead of being called wrongly.
template <class Fn>
struct DispatchTable {
    // Indexed by CpuVariantIndex, not by variant number: several slots may hold the same entry.
    Fn slots[6];
    // An index outside the table falls back to variant 0.
    Fn Pick() const {
        // The cast folds the negative case into the upper bound test: -1 becomes 4294967295, which
        // is not below 6, so slot 0 is taken.
        const unsigned i = static_cast<unsigned>(CpuVariantIndex);
        return slots[i < 6 ? i : 0];
    }
};

// Six slots share four variants: indices 0 and 1 give V0, 2 and 3 give V1, 4 gives V2 and 5 gives
// V3. The type comes from the V0 entry, so the other three must match it exactly. The contents are
// plain function addresses, fixed before the index is computed at load.
#define QEL_TABLE(name) \
    const DispatchTable<decltype(&name##_V0)> k##name##Table = {{name##_V0, name##_V0, name##_V1, name##_V1, name##_V2, name##_V3}}

// Expands to kAlphaComposeConstTable; a new primitive needs a line here, its V0 to V3 entries and
// a forwarding function below.
QEL_TABLE(AlphaComposeConst);
QEL_TABLE(ThresholdBound);
QEL_TABLE(ResizeAboutCenter4);
QEL_TABLE(ResizeAboutCenter3);
QEL_TABLE(CopyPixels3);
QEL_TABLE(Expand3To4);
// Slots 0 and 1 lead to an entry that chooses again, by CpuWideKernels.
QEL_TABLE(Reduce4To3);
QEL_TABLE(ConvertRgbToYuv422);
QEL_TABLE(ConvertYuv422ToRgb);
QEL_TABLE(ConvertRgbaToYuv422);
QEL_TABLE(ConvertRgbToYuv420);
QEL_TABLE(ConvertYuv420ToRgb);
// The observed forms need tables of their own because the extra observer argument changes the
// pointer type.
QEL_TABLE(ResizeAboutCenter4Observed);
QEL_TABLE(ResizeAboutCenter3Observed);
#undef QEL_TABLE

}  // namespace

// No argument is tested at this level; the status is whatever the chosen entry returns, as for all
// the functions below.
PrimStatus AlphaComposeConst(const std::uint8_t* src1, int src1Step, std::uint8_t alpha1, const std::uint8_t* src2,
                             int src2Step, std::uint8_t alpha2, std::uint8_t* dst, int dstStep, RoiSize roi, int mode) {
    return kAlphaComposeConstTable.Pick()(src1, src1Step, alpha1, src2, src2Step, alpha2, dst, dstStep, roi, mode);
}

PrimStatus ThresholdBound(const std::uint8_t* src, int srcStep, std::uint8_t* dst, int dstStep, RoiSize roi,
                          std::uint8_t value) {
    return kThresholdBoundTable.Pick()(src, srcStep, dst, dstStep, roi, value);
}

PrimStatus ResizeAboutCenter4(const std::uint8_t* src, RoiSize srcSize, int srcStep, const RoiRect* srcRect,
                              std::uint8_t* dst, int dstStep, RoiSize dstSize, double xFactor, double yFactor,
                              double xCenter, double yCenter, int interpolation) {
    return kResizeAboutCenter4Table.Pick()(src, srcSize, srcStep, srcRect, dst, dstStep, dstSize, xFactor, yFactor,
                                           xCenter, yCenter, interpolation);
}

PrimStatus ResizeAboutCenter3(const std::uint8_t* src, RoiSize srcSize, int srcStep, const RoiRect* srcRect,
                              std::uint8_t* dst, int dstStep, RoiSize dstSize, double xFactor, double yFactor,
                              double xCenter, double yCenter, int interpolation) {
    return kResizeAboutCenter3Table.Pick()(src, srcSize, srcStep, srcRect, dst, dstStep, dstSize, xFactor, yFactor,
                                           xCenter, yCenter, interpolation);
}

// Stamps out the observed entry for C channels; C is pasted into both the function name and the
// table name, so it must be a literal 3 or 4 with a table above.
#define QEL_OBSERVED_DISPATCH(C)                                                                                    \
    PrimStatus ResizeAboutCenter##C##Observed(const std::uint8_t* src, RoiSize srcSize, int srcStep,                  \
                                              const RoiRect* srcRect, std::uint8_t* dst, int dstStep,                 \
                                              RoiSize dstSize, double xFactor, double yFactor, double xCenter,        \
                                              double yCenter, int interpolation, const ResizeObserver* observer) {    \
        return kResizeAboutCenter##C##ObservedTable.Pick()(src, srcSize, srcStep, srcRect, dst, dstStep, dstSize,     \
                                                           xFactor, yFactor, xCenter, yCenter, interpolation,         \
                                                           observer);                                                 \
    }
QEL_OBSERVED_DISPATCH(4)
QEL_OBSERVED_DISPATCH(3)
#undef QEL_OBSERVED_DISPATCH

PrimStatus CopyPixels3(const std::uint8_t* src, int srcStep, std::uint8_t* dst, int dstStep, RoiSize roi) {
    return kCopyPixels3Table.Pick()(src, srcStep, dst, dstStep, roi);
}

PrimStatus Expand3To4(const std::uint8_t* src, int srcStep, std::uint8_t* dst, int dstStep, RoiSize roi) {
    return kExpand3To4Table.Pick()(src, srcStep, dst, dstStep, roi);
}

PrimStatus Reduce4To3(const std::uint8_t* src, int srcStep, std::uint8_t* dst, int dstStep, RoiSize roi) {
    return kReduce4To3Table.Pick()(src, srcStep, dst, dstStep, roi);
}

PrimStatus ConvertRgbToYuv422(const std::uint8_t* src, int srcStep, std::uint8_t* dst, int dstStep, RoiSize roi) {
    return kConvertRgbToYuv422Table.Pick()(src, srcStep, dst, dstStep, roi);
}

PrimStatus ConvertYuv422ToRgb(const std::uint8_t* src, int srcStep, std::uint8_t* dst, int dstStep, RoiSize roi) {
    return kConvertYuv422ToRgbTable.Pick()(src, srcStep, dst, dstStep, roi);
}

PrimStatus ConvertRgbaToYuv422(const std::uint8_t* src, int srcStep, std::uint8_t* dst, int dstStep, RoiSize roi) {
    return kConvertRgbaToYuv422Table.Pick()(src, srcStep, dst, dstStep, roi);
}

// The planar side takes three plane pointers, each with its own step at the same index, where the
// packed formats pass one pointer and one step.
PrimStatus ConvertRgbToYuv420(const std::uint8_t* src, int srcStep, std::uint8_t* const planes[3], const int steps[3],
                              RoiSize roi) {
    return kConvertRgbToYuv420Table.Pick()(src, srcStep, planes, steps, roi);
}

PrimStatus ConvertYuv420ToRgb(const std::uint8_t* const planes[3], const int steps[3], std::uint8_t* dst, int dstStep,
                              RoiSize roi) {
    return kConvertYuv420ToRgbTable.Pick()(planes, steps, dst, dstStep, roi);
}

}  // namespace qelcutdisp
