// The five kernel sets; only the empty slots are null.
#include "resize/kernel_tables.h"

#include "resize/plane/lanczos_plane_kernels.h"
#include "resize/plane/plane_kernels.h"
#include "resize/plane/tap_plane_kernels.h"

namespace qelcutdisp {

namespace {

// Slots 0-14: 3Ch, 1Ch, 4Ch (U8, U16, F32, S16 served by U16), then F64 1Ch, 3Ch, 4Ch.
#define QEL_NEAREST_SLOTS(OWN, F3)                                                                          \
    {ResizeNearestPlane3ChU8_##OWN,  ResizeNearestPlane3ChU16_##OWN, ResizeNearestPlane3ChF32_##F3,          \
     ResizeNearestPlane3ChU16_##OWN, ResizeNearestPlane1ChU8_##OWN,  ResizeNearestPlane1ChU16_##OWN,         \
     ResizeNearestPlane1ChF32_##OWN, ResizeNearestPlane1ChU16_##OWN, ResizeNearestPlane4ChU8_##OWN,          \
     ResizeNearestPlane4ChU16_##OWN, ResizeNearestPlane4ChF32_##OWN, ResizeNearestPlane4ChU16_##OWN,         \
     ResizeNearestPlane1ChF64_##OWN, ResizeNearestPlane3ChF64_##F3,  ResizeNearestPlane4ChF64_##OWN}

// Slots 16-23: NCh then 1Ch, each U8, U16, F32, S16.
#define QEL_LINEAR_SLOTS(V)                                                                                 \
    {ResizeLinearPlaneNChU8_##V, ResizeLinearPlaneNChU16_##V, ResizeLinearPlaneNChF32_##V,                   \
     ResizeLinearPlaneNChS16_##V, ResizeLinearPlane1ChU8_##V, ResizeLinearPlane1ChU16_##V,                   \
     ResizeLinearPlane1ChF32_##V, ResizeLinearPlane1ChS16_##V}

// Slots 24-33: NCh then 1Ch, each U8, U16, F32, S16; then F64 1Ch, NCh. FLOAT
// names the set whose float members serve the slots.
#define QEL_LINEARF_SLOTS(V, FLOAT)                                                                          \
    {ResizeLinearFPlaneNChU8_##V,      ResizeLinearFPlaneNChU16_##V,  ResizeLinearFPlaneNChF32_##FLOAT,       \
     ResizeLinearFPlaneNChS16_##V,     ResizeLinearFPlane1ChU8_##V,   ResizeLinearFPlane1ChU16_##V,           \
     ResizeLinearFPlane1ChF32_##FLOAT, ResizeLinearFPlane1ChS16_##V,  ResizeLinearFPlane1ChF64_##FLOAT,       \
     ResizeLinearFPlaneNChF64_##FLOAT}

// Slots 36-45 (four-tap) and 48-57 (six-tap): NCh then 1Ch, each U8, U16, F32,
// S16; then F64 1Ch, NCh. NF64 names the set whose interleaved 64-bit member
// serves the last slot.
#define QEL_MULTI_TAP_SLOTS(Family, V, NF64)                                                                  \
    {Resize##Family##PlaneNChU8_##V,  Resize##Family##PlaneNChU16_##V, Resize##Family##PlaneNChF32_##V,        \
     Resize##Family##PlaneNChS16_##V, Resize##Family##Plane1ChU8_##V,  Resize##Family##Plane1ChU16_##V,        \
     Resize##Family##Plane1ChF32_##V, Resize##Family##Plane1ChS16_##V, Resize##Family##Plane1ChF64_##V,        \
     Resize##Family##PlaneNChF64_##NF64}

// Slots 58-63: NCh then 1Ch, each U8, U16, F32.
#define QEL_CUBIC_SLOTS(V)                                                                                  \
    {ResizeCubicPlaneNChU8_##V, ResizeCubicPlaneNChU16_##V, ResizeCubicPlaneNChF32_##V,                      \
     ResizeCubicPlane1ChU8_##V, ResizeCubicPlane1ChU16_##V, ResizeCubicPlane1ChF32_##V}

// Slots 64-69: NCh then 1Ch, each U8, U16, F32.
#define QEL_LANCZOS_SLOTS(V)                                                                                \
    {ResizeLanczosPlaneNChU8_##V, ResizeLanczosPlaneNChU16_##V, ResizeLanczosPlaneNChF32_##V,                \
     ResizeLanczosPlane1ChU8_##V, ResizeLanczosPlane1ChU16_##V, ResizeLanczosPlane1ChF32_##V}

#define QEL_KERNEL_SET(NEAREST, F3, LINEAR, FLOAT, TAP6F64)                                                 \
    {QEL_NEAREST_SLOTS(NEAREST, F3), QEL_LINEAR_SLOTS(LINEAR), QEL_LINEARF_SLOTS(LINEAR, FLOAT),          \
     QEL_MULTI_TAP_SLOTS(Tap4, LINEAR, LINEAR), QEL_MULTI_TAP_SLOTS(Tap6, LINEAR, TAP6F64), \
     QEL_CUBIC_SLOTS(LINEAR), QEL_LANCZOS_SLOTS(LINEAR)}

}  // namespace

const ResizeKernelSet ResizeKernelTables[kKernelSetCount] = {
    QEL_KERNEL_SET(V0, VX, V0, V0, V0),  // set V0
    QEL_KERNEL_SET(V1, V1, V1, V1, V1),  // set V1
    QEL_KERNEL_SET(V0, VX, V2, V0, V0),  // set V2: set V0's nearest, float second-block and interleaved 64-bit six-tap kernels
    QEL_KERNEL_SET(V0, VX, V3, V3, V3),  // set V3: the nearest kernels of set V0
    QEL_KERNEL_SET(VX, VX, VX, VX, VX),  // spare set, read by no driver
};

const void* ResizeKernelSlot(ResizeKernelSetIndex set, int slot) {
    if (set < 0 || set >= kKernelSetCount) return nullptr;
    const ResizeKernelSet& s = ResizeKernelTables[set];
    auto address = [](auto fn) { return reinterpret_cast<const void*>(fn); };
    if (slot >= 0 && slot <= 14) return address(s.nearest[slot]);
    if (slot >= 16 && slot <= 23) return address(s.linear[slot - 16]);
    if (slot >= 24 && slot <= 33) return address(s.linearF[slot - 24]);
    if (slot >= 36 && slot <= 45) return address(s.tap4[slot - 36]);
    if (slot >= 48 && slot <= 57) return address(s.tap6[slot - 48]);
    if (slot >= 58 && slot <= 63) return address(s.cubic[slot - 58]);
    if (slot >= 64 && slot <= 69) return address(s.lanczos[slot - 64]);
    return nullptr;
}

}  // namespace qelcutdisp
