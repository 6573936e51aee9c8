// The four kernel sets of the primitive table.
#include "primitives/kernel_table.h"

#include "primitives/primitives.h"

namespace qelcutdisp {

namespace {

// Fills one constant table of four kernel sets by pasting a variant suffix onto kernel names, then
// hands out the set that the current CpuVariantIndex leads to. The initialisers are positional, so
// the nested macros must follow the field order of PrimitiveKernels. Within a mode array the
// pointers share one type, so two swapped names would still compile and run the wrong composition.
#define QEL_MODES(PREFIX, V) \
    {PREFIX##Over_##V, PREFIX##In_##V, PREFIX##Out_##V, PREFIX##Atop_##V, PREFIX##Xor_##V, PREFIX##Plus_##V}

// Five names per element type; QEL_KERNELS expands this for U8, S16 and F32 to fill the fifteen
// fields of ThresholdValueKernels in order.
#define QEL_VALUE_TYPE(SUFFIX, V)                                                                              \
    ThresholdValueRows1Ch##SUFFIX##_##V, ThresholdValueRows3Ch##SUFFIX##_##V, ThresholdValueRowsAc4##SUFFIX##_##V, \
        ThresholdValueGtRows4Ch##SUFFIX##_##V, ThresholdValueLtRows4Ch##SUFFIX##_##V

// Takes no variant, so the four sets hold the same span pointers. The fill list has two more sizes
// than the masked lists, so indices differ: 12 bytes is index 5 there but 6 in fill.
#define QEL_SPANS                                                                                              \
    {SetMaskedSpan1Byte_V0, SetMaskedSpan2Byte_V0, SetMaskedSpan3Byte_V0, SetMaskedSpan4Byte_V0,                \
     SetMaskedSpan6Byte_V0, SetMaskedSpan12Byte_V0},                                                            \
        {CopyMaskedSpan1Byte_V0, CopyMaskedSpan2Byte_V0, CopyMaskedSpan3Byte_V0, CopyMaskedSpan4Byte_V0,        \
         CopyMaskedSpan6Byte_V0, CopyMaskedSpan12Byte_V0},                                                      \
        {FillSpan1Byte_V0, FillSpan2Byte_V0, FillSpan3Byte_V0, FillSpan4Byte_V0, FillSpan6Byte_V0,             \
         FillSpan8Byte_V0, FillSpan12Byte_V0, FillSpan16Byte_V0},                                               \
        {PlaneToChannelSpan4ChU8_V0, ChannelToPlaneSpan4ChU8_V0, CopySpanAc4U8_V0, CopySpanAc4U16_V0}

#define QEL_KERNELS(V)                                                                                         \
    {QEL_MODES(AlphaComposeConstRow, V),                                                                       \
     QEL_MODES(AlphaComposeConstAc4Row, V),                                                                    \
     QEL_MODES(AlphaCompose4ChRow, V),                                                                         \
     QEL_MODES(AlphaComposePlaneRow, V),                                                                       \
     QEL_MODES(AlphaComposeAlphaRow, V),                                                                       \
     AlphaPremul4ChRow_##V,                                                                                    \
     AlphaPremulConst4ChRow_##V,                                                                               \
     AlphaPremulConstPlaneRow_##V,                                                                             \
     AlphaPremulPlaneRow_##V,                                                                                  \
     {ThresholdBoundRows_##V, QEL_LAYOUT_LIST(ThresholdBound, V)},                                             \
     {ThresholdTwoSidedRows1ChU8_##V, QEL_LAYOUT_LIST(ThresholdTwoSided, V)},                                  \
     {QEL_VALUE_TYPE(U8, V), QEL_VALUE_TYPE(S16, V), QEL_VALUE_TYPE(F32, V)},                                  \
     QEL_SPANS}

// QEL_KERNELS can name this macro before its definition because expansion happens only at the
// table below. The 1-channel U8 kernel is left out, as its name is formed differently in the two
// families; QEL_KERNELS puts it first, making nine.
#define QEL_LAYOUT_LIST(FAMILY, V)                                                                             \
    FAMILY##Rows3ChU8_##V, FAMILY##RowsAc4U8_##V, FAMILY##Rows1ChS16_##V, FAMILY##Rows3ChS16_##V,               \
        FAMILY##RowsAc4S16_##V, FAMILY##Rows1ChF32_##V, FAMILY##Rows3ChF32_##V, FAMILY##RowsAc4F32_##V

}  // namespace

const PrimitiveKernels PrimitiveKernelTable[4] = {QEL_KERNELS(V0), QEL_KERNELS(V1), QEL_KERNELS(V2), QEL_KERNELS(V3)};

const PrimitiveKernels& SelectedPrimitiveKernels() {
    static constexpr int kVariantOfSlot[6] = {0, 0, 1, 1, 2, 3};
    // A negative index becomes a large unsigned value, so one comparison covers both ends: -1 and
    // 6 fall back to slot 0, while slot 4 gives variant 2.
    const unsigned slot = static_cast<unsigned>(CpuVariantIndex);
    return PrimitiveKernelTable[kVariantOfSlot[slot < 6 ? slot : 0]];
}

}  // namespace qelcutdisp
