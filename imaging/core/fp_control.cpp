/*
 * Reads and changes the floating-point control and status registers of the calling thread: MXCSR
 * for SSE, and the control and status words for x87. Most setters merge chosen bits under a mask
 * and return the old value, which the caller can use to restore the state. The abstract functions
 * add a translation layer that converts the x87 word to portable flags, merges there and converts
 * back. They act on x87 only and leave MXCSR alone.
 */
#include "core/fp_control.h"

#include <cstring>
#include <xmmintrin.h>

namespace qelcutdisp {

int CpuHasDenormalsAreZero() {
    alignas(16) unsigned char area[512];
    std::memset(area, 0, sizeof area);
    // FXSAVE needs a 512-byte area aligned to 16 bytes. A saved mask of 0 means the processor does
    // not report one, and then denormals-are-zero counts as absent.
    __asm__ volatile("fxsave %0" : "=m"(area));
    std::uint32_t mask;
    std::memcpy(&mask, area + 28, sizeof mask);  // MXCSR_MASK of the saved state
    return mask != 0 && (mask & 0x40u) ? 1 : 0;
}

std::uint32_t GetMxcsr() { return _mm_getcsr(); }
void LoadMxcsr(std::uint32_t value) { _mm_setcsr(value); }

std::uint32_t ResetMxcsr() {
    const std::uint32_t old = _mm_getcsr();
    // 0x1F80 masks all SSE exceptions, rounds to nearest and clears the sticky flags,
    // flush-to-zero and denormals-are-zero.
    _mm_setcsr(0x1F80);
    return old;
}

std::uint32_t SetMxcsrBits(std::uint32_t bits, std::uint32_t mask) {
    const std::uint32_t old = _mm_getcsr();
    _mm_setcsr((old & ~mask) | (bits & mask));
    return old;
}

std::uint32_t SetMxcsrRounding(std::uint32_t rounding) {
    // Only the low two bits of the argument count: 3 becomes 0x6000, and 4 acts like 0.
    return SetMxcsrBits((rounding & 3u) << 13, 0x6000u);
}

std::uint16_t GetFpuControlWord() {
    std::uint16_t w;
    __asm__ volatile("fnstcw %0" : "=m"(w));
    return w;
}

void LoadFpuControlWord(std::uint16_t word) { __asm__ volatile("fldcw %0" : : "m"(word)); }

std::uint16_t SetFpuControlBits(std::uint16_t bits, std::uint16_t mask) {
    const std::uint16_t old = GetFpuControlWord();
    LoadFpuControlWord(static_cast<std::uint16_t>((old & ~mask) | (bits & mask)));
    return old;
}

std::uint16_t SetFpuControlWordBits(std::uint16_t bits, std::uint16_t mask) {
    SetFpuControlBits(bits, mask);
    // The register is read back, so the result is what the unit holds, not the value computed for
    // it.
    return GetFpuControlWord();
}

std::uint16_t GetFpuStatusWord() {
    std::uint16_t w;
    __asm__ volatile("fnstsw %0" : "=m"(w));
    return w;
}

std::uint16_t GetAndClearFpuStatus() {
    // The status must be read before FNCLEX, which erases the flags.
    const std::uint16_t w = GetFpuStatusWord();
    __asm__ volatile("fnclex");
    return w;
}

namespace {

// x87 exception bits: IM 0x01, DM 0x02, ZM 0x04, OM 0x08, UM 0x10, PM 0x20, in the
// control word as masks and in the status word as flags.
struct ExceptionBit {
    std::uint16_t x87;
    std::uint32_t portable;
};
// The two layouts order the exceptions differently, so a shift cannot convert them: x87 0x05
// (invalid and zero divide) becomes portable 0x18.
constexpr ExceptionBit kExceptionBits[] = {
    {0x01, kFpEmInvalid},  {0x02, kFpEmDenormal}, {0x04, kFpEmZeroDivide},
    {0x08, kFpEmOverflow}, {0x10, kFpEmUnderflow}, {0x20, kFpEmInexact},
};

std::uint32_t ExceptionsToPortable(std::uint16_t x87) {
    std::uint32_t r = 0;
    for (const auto& e : kExceptionBits)
        if (x87 & e.x87) r |= e.portable;
    return r;
}

std::uint16_t ExceptionsToX87(std::uint32_t portable) {
    std::uint16_t r = 0;
    for (const auto& e : kExceptionBits)
        if (portable & e.portable) r = static_cast<std::uint16_t>(r | e.x87);
    return r;
}

std::uint32_t ControlToPortable(std::uint16_t cw) {
    std::uint32_t r = ExceptionsToPortable(cw & 0x3F);
    static constexpr std::uint32_t kRounding[] = {kFpRcNear, kFpRcDown, kFpRcUp, kFpRcChop};
    // Index 1 is a reserved precision encoding and is reported as 24 bits. For example, word
    // 0x027F gives 0x9001F: all exceptions masked, 53-bit precision, rounding to nearest.
    static constexpr std::uint32_t kPrecision[] = {kFpPc24, kFpPc24, kFpPc53, kFpPc64};
    r |= kRounding[(cw >> 10) & 3];
    r |= kPrecision[(cw >> 8) & 3];
    if (cw & 0x1000) r |= kFpIcAffine;
    return r;
}

std::uint16_t PortableToControl(std::uint32_t flags) {
    std::uint16_t cw = ExceptionsToX87(flags);
    const std::uint32_t rc = flags & kFpMcwRc;
    cw = static_cast<std::uint16_t>(cw | (rc == kFpRcDown ? 0x400 : rc == kFpRcUp ? 0x800 : rc == kFpRcChop ? 0xC00 : 0));
    const std::uint32_t pc = flags & kFpMcwPc;
    // Both precision bits set at once match neither constant and select 64 bits.
    cw = static_cast<std::uint16_t>(cw | (pc == kFpPc24 ? 0x000 : pc == kFpPc53 ? 0x200 : 0x300));
    if (flags & kFpIcAffine) cw = static_cast<std::uint16_t>(cw | 0x1000);
    return cw;
}

}  // namespace

std::uint32_t SetFpuControlAbstract(std::uint32_t flags, std::uint32_t mask) {
    const std::uint16_t old = GetFpuControlWord();
    const std::uint32_t oldPortable = ControlToPortable(old);
    // On word 0x037F, flags kFpRcChop with mask kFpMcwRc change only the rounding field and load
    // 0x0F7F.
    const std::uint32_t merged = (oldPortable & ~mask) | (flags & mask);
    // Bits of the x87 word with no portable meaning keep their value.
    LoadFpuControlWord(static_cast<std::uint16_t>((old & ~0x1F3Fu) | PortableToControl(merged)));
    return oldPortable;
}

// The mask 0x3F keeps the six exception flags and drops the condition codes and the other status
// bits.
std::uint32_t GetFpuStatusAbstract() { return ExceptionsToPortable(GetFpuStatusWord() & 0x3F); }

std::uint32_t GetAndClearFpuStatusAbstract() { return ExceptionsToPortable(GetAndClearFpuStatus() & 0x3F); }

// NaN is the only value that compares unequal to itself.
int IsNaN(double value) { return value != value ? 1 : 0; }

int IsFinite(double value) {
    const double d = value - value;  // 0 for finite values, NaN for infinities and NaN
    return d == d ? 1 : 0;
}

}  // namespace qelcutdisp
