// The SSE and x87 control and status words, and the C runtime's portable view
// of them (exception masks, rounding, precision, infinity control).
#pragma once

#include <cstdint>

namespace qelcutdisp {

int CpuHasDenormalsAreZero();

std::uint32_t GetMxcsr();
void LoadMxcsr(std::uint32_t value);
std::uint32_t ResetMxcsr();                                           // to 0x1F80; returns the old value
std::uint32_t SetMxcsrBits(std::uint32_t bits, std::uint32_t mask);  // returns the old value
std::uint32_t SetMxcsrRounding(std::uint32_t rounding);              // 0..3 into bits 13-14; returns the old value

std::uint16_t GetFpuControlWord();
void LoadFpuControlWord(std::uint16_t word);
std::uint16_t SetFpuControlBits(std::uint16_t bits, std::uint16_t mask);      // returns the old word
std::uint16_t SetFpuControlWordBits(std::uint16_t bits, std::uint16_t mask);  // returns the new word
std::uint16_t GetFpuStatusWord();
std::uint16_t GetAndClearFpuStatus();  // the status before its exception flags are cleared

// Portable flags, with the values of the C runtime's float.h.
enum : std::uint32_t {
    kFpEmInexact = 0x00000001,
    kFpEmUnderflow = 0x00000002,
    kFpEmOverflow = 0x00000004,
    kFpEmZeroDivide = 0x00000008,
    kFpEmInvalid = 0x00000010,
    kFpEmDenormal = 0x00080000,
    kFpMcwEm = 0x0008001F,
    kFpRcNear = 0x00000000,
    kFpRcDown = 0x00000100,
    kFpRcUp = 0x00000200,
    kFpRcChop = 0x00000300,
    kFpMcwRc = 0x00000300,
    kFpPc64 = 0x00000000,
    kFpPc53 = 0x00010000,
    kFpPc24 = 0x00020000,
    kFpMcwPc = 0x00030000,
    kFpIcAffine = 0x00040000,
    kFpMcwIc = 0x00040000,
};
// Status flags share the exception bits (inexact 1 ... invalid 0x10, denormal 0x80000).
std::uint32_t SetFpuControlAbstract(std::uint32_t flags, std::uint32_t mask);  // returns the old flags
std::uint32_t GetFpuStatusAbstract();
std::uint32_t GetAndClearFpuStatusAbstract();

int IsNaN(double value);
int IsFinite(double value);

}  // namespace qelcutdisp
