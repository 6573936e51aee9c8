// Row and column passes of the second linear block: two-tap resizing with
// float weights (double for 64-bit data). 16-bit data is filtered into float
// rows and rounded back to 16 bits only by the column passes; the 8-bit members
// are the first block's 14-bit fixed-point passes under this block's names.
#pragma once

#include <cstdint>

namespace qelcutdisp {

// Generates the declarations of one kernel set at a time by pasting the set suffix and a type tag
// into each function name. A caller first runs a row pass on two source rows, which leaves two
// intermediate rows, then hands both to the column pass of the same tag with a single row weight.
// The intermediate element type is the contract between the two passes, so a row's output type and
// its column's input type have to change together. The definitions come from matching macros in
// the implementation header, and a set must expand both sides for a name to link.
#define QEL_DECLARE_LINEARF_U8(V)                                                                                  \
    void ResizeLinearFRow1ChU8_##V(const std::uint8_t* src, std::uint32_t dstWidth, const std::int32_t* colOffsets, \
                                   const std::int16_t* colWeights, std::int16_t* out);                              \
    void ResizeLinearFRow3ChU8_##V(const std::uint8_t* src, std::uint32_t dstWidth, int pixelStep,                  \
                                   const std::int32_t* colOffsets, const std::int16_t* colWeights, std::int16_t* out); \
    void ResizeLinearFRow4ChU8_##V(const std::uint8_t* src, std::uint32_t dstWidth, const std::int32_t* colOffsets, \
                                   const std::int16_t* colWeights, std::int16_t* out);                              \
    void ResizeLinearFColumn3Of4U8_##V(std::uint8_t* dst, std::uint32_t dstWidth, std::uint16_t w,                  \
                                       const std::int16_t* top, const std::int16_t* bottom);                        \
    void ResizeLinearFColumnU16Q14_##V(std::uint16_t* dst, std::uint32_t count, std::uint16_t w,                    \
                                       const std::uint16_t* top, const std::uint16_t* bottom);
// Kept apart from the group above because the spare set declares this column pass but none of that
// group's members. The weight is 14-bit fixed point, so 0.25 is passed as 4096.
#define QEL_DECLARE_LINEARF_COLUMN_U8(V)                                                                  \
    void ResizeLinearFColumnU8_##V(std::uint8_t* dst, std::uint32_t count, std::uint16_t w,              \
                                   const std::int16_t* top, const std::int16_t* bottom);
#define QEL_DECLARE_LINEARF_ROW1(V, T, Tag, W, B)                                                            \
    void ResizeLinearFRow1Ch##Tag##_##V(const T* src, std::uint32_t dstWidth, const std::int32_t* colOffsets, \
                                        const W* colWeights, B* out);
// A pixelStep of 3 puts the neighbour 3 elements on, and any other value counts as 4. Output is
// packed by threes either way: with step 4 and offset 8, channel 2 blends elements 10 and 14.
#define QEL_DECLARE_LINEARF_ROW3(V, T, Tag, W, B)                                                                \
    void ResizeLinearFRow3Ch##Tag##_##V(const T* src, std::uint32_t dstWidth, int pixelStep,                      \
                                        const std::int32_t* colOffsets, const W* colWeights, B* out);
// Offsets count elements, not pixels: source pixel 5 has offset 20, and elements 20 to 27 are
// read.
#define QEL_DECLARE_LINEARF_ROW4(V, T, Tag, W, B)                                                            \
    void ResizeLinearFRow4Ch##Tag##_##V(const T* src, std::uint32_t dstWidth, const std::int32_t* colOffsets, \
                                        const W* colWeights, B* out);
// The first pass counts elements, the second pixels. The second reads packed triples and skips
// every fourth destination element, so input 4 lands in element 5 while elements 3 and 7 keep
// their old values.
#define QEL_DECLARE_LINEARF_COLUMNS(V, T, Tag, W, B)                                                                \
    void ResizeLinearFColumn##Tag##_##V(T* dst, std::uint32_t count, W w, const B* top, const B* bottom);           \
    void ResizeLinearFColumn3Of4##Tag##_##V(T* dst, std::uint32_t dstWidth, W w, const B* top, const B* bottom);
// Suits only types for which a set has all three layouts; the 32- and 64-bit rows are declared
// singly because sets differ there.
#define QEL_DECLARE_LINEARF_ROWS(V, T, Tag, W, B) \
    QEL_DECLARE_LINEARF_ROW1(V, T, Tag, W, B)     \
    QEL_DECLARE_LINEARF_ROW3(V, T, Tag, W, B)     \
    QEL_DECLARE_LINEARF_ROW4(V, T, Tag, W, B)
// Signed and unsigned data need separate columns because they clamp to different ranges and may
// round differently: 2.7 becomes 3 in signed columns of every set, but 2 in the unsigned columns
// of sets 2 and 3.
#define QEL_DECLARE_LINEARF_16BIT(V)                                                \
    QEL_DECLARE_LINEARF_ROWS(V, std::uint16_t, U16, float, float)                   \
    QEL_DECLARE_LINEARF_COLUMNS(V, std::uint16_t, U16, float, float)                \
    QEL_DECLARE_LINEARF_ROWS(V, std::int16_t, S16, float, float)                    \
    QEL_DECLARE_LINEARF_COLUMNS(V, std::int16_t, S16, float, float)

// Sets 0, 1 and 3 hold every member; set 2 only its 8- and 16-bit members (its
// float plane kernels are set 0's); set 1's four-channel 64-bit row is set 0's;
// the spare set's 8-bit and float rows are its first-block passes.
QEL_DECLARE_LINEARF_U8(V0)
QEL_DECLARE_LINEARF_U8(V1)
QEL_DECLARE_LINEARF_U8(V2)
QEL_DECLARE_LINEARF_U8(V3)
QEL_DECLARE_LINEARF_COLUMN_U8(V0)
QEL_DECLARE_LINEARF_COLUMN_U8(V1)
QEL_DECLARE_LINEARF_COLUMN_U8(V2)
QEL_DECLARE_LINEARF_COLUMN_U8(V3)
QEL_DECLARE_LINEARF_COLUMN_U8(VX)
QEL_DECLARE_LINEARF_16BIT(V0)
QEL_DECLARE_LINEARF_16BIT(V1)
QEL_DECLARE_LINEARF_16BIT(V2)
QEL_DECLARE_LINEARF_16BIT(V3)
QEL_DECLARE_LINEARF_16BIT(VX)
#define QEL_DECLARE_LINEARF_FLOAT(V)                                          \
    QEL_DECLARE_LINEARF_COLUMNS(V, float, F32, float, float)                  \
    QEL_DECLARE_LINEARF_ROW1(V, double, F64, double, double)                  \
    QEL_DECLARE_LINEARF_ROW3(V, double, F64, double, double)                  \
    QEL_DECLARE_LINEARF_COLUMNS(V, double, F64, double, double)
QEL_DECLARE_LINEARF_FLOAT(V0)
QEL_DECLARE_LINEARF_FLOAT(V1)
QEL_DECLARE_LINEARF_FLOAT(V3)
QEL_DECLARE_LINEARF_FLOAT(VX)
QEL_DECLARE_LINEARF_ROW1(V0, float, F32, float, float)
QEL_DECLARE_LINEARF_ROW1(V1, float, F32, float, float)
QEL_DECLARE_LINEARF_ROW1(V3, float, F32, float, float)
QEL_DECLARE_LINEARF_ROW4(V0, double, F64, double, double)
QEL_DECLARE_LINEARF_ROW4(V3, double, F64, double, double)
QEL_DECLARE_LINEARF_ROW4(VX, double, F64, double, double)

#undef QEL_DECLARE_LINEARF_FLOAT
#undef QEL_DECLARE_LINEARF_16BIT
#undef QEL_DECLARE_LINEARF_ROWS
#undef QEL_DECLARE_LINEARF_COLUMNS
#undef QEL_DECLARE_LINEARF_ROW4
#undef QEL_DECLARE_LINEARF_ROW3
#undef QEL_DECLARE_LINEARF_ROW1
#undef QEL_DECLARE_LINEARF_COLUMN_U8
#undef QEL_DECLARE_LINEARF_U8

}  // namespace qelcutdisp
