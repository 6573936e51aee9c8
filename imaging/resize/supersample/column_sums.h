// Column sums of the super-sampling integer path: every element of a row summed
// over n consecutive rows into an accumulator row (overwritten, never read).
#pragma once

#include <cstdint>

namespace qelcutdisp {

// Declares, for one kernel set, the functions that add up n rows of pixels element by element, in
// one-, three- and four-channel layouts. Unsigned 8- and 16-bit sources sum into unsigned 32-bit
// accumulators, signed 16-bit ones into signed 32-bit, and float into float, so the accumulator
// row must match the source type. The integer widths bound n: full-scale 16-bit unsigned data fits
// for up to 65537 rows (65535 * 65537 is 2^32 - 1), and signed data at -32768 for up to 65536.
// Only the three-channel forms take a pixel stride, as their last argument.
#define QEL_DECLARE_COLUMN_SUMS(V)                                                                                  \
    void ResizeSuperSampleColumnSum1ChU8_##V(const std::uint8_t* src, int srcStep, unsigned width, unsigned n,      \
                                             std::uint32_t* acc);                                                  \
    void ResizeSuperSampleColumnSum1ChU16_##V(const std::uint16_t* src, int srcStep, unsigned width, unsigned n,    \
                                              std::uint32_t* acc);                                                 \
    void ResizeSuperSampleColumnSum1ChS16_##V(const std::int16_t* src, int srcStep, unsigned width, unsigned n,     \
                                              std::int32_t* acc);                                                  \
    void ResizeSuperSampleColumnSum1ChF32_##V(const float* src, int srcStep, unsigned width, unsigned n, float* acc); \
    void ResizeSuperSampleColumnSum3ChU8_##V(const std::uint8_t* src, int srcStep, unsigned width, unsigned n,      \
                                             std::uint32_t* acc, int pixelStride);                                 \
    void ResizeSuperSampleColumnSum3ChU16_##V(const std::uint16_t* src, int srcStep, unsigned width, unsigned n,    \
                                              std::uint32_t* acc, int pixelStride);                                \
    void ResizeSuperSampleColumnSum3ChS16_##V(const std::int16_t* src, int srcStep, unsigned width, unsigned n,     \
                                              std::int32_t* acc, int pixelStride);                                 \
    void ResizeSuperSampleColumnSum3ChF32_##V(const float* src, int srcStep, unsigned width, unsigned n, float* acc, \
                                              int pixelStride);                                                    \
    void ResizeSuperSampleColumnSum4ChU8_##V(const std::uint8_t* src, int srcStep, unsigned width, unsigned n,      \
                                             std::uint32_t* acc);                                                  \
    void ResizeSuperSampleColumnSum4ChU16_##V(const std::uint16_t* src, int srcStep, unsigned width, unsigned n,    \
                                              std::uint32_t* acc);                                                 \
    void ResizeSuperSampleColumnSum4ChS16_##V(const std::int16_t* src, int srcStep, unsigned width, unsigned n,     \
                                              std::int32_t* acc);                                                  \
    void ResizeSuperSampleColumnSum4ChF32_##V(const float* src, int srcStep, unsigned width, unsigned n, float* acc);

// The set name is pasted onto the end of each function name, so the sets share one signature list
// and can be swapped for one another by a caller. Another set needs its own line here, before the
// macro is undefined.
QEL_DECLARE_COLUMN_SUMS(V0)
QEL_DECLARE_COLUMN_SUMS(V1)
QEL_DECLARE_COLUMN_SUMS(V2)
QEL_DECLARE_COLUMN_SUMS(V3)
#undef QEL_DECLARE_COLUMN_SUMS

}  // namespace qelcutdisp
