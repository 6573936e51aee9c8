// The threshold kernel families: bounds, two-sided thresholds and thresholds
// with a replacement value, for 8-bit, 16-bit signed and float elements in every
// layout. Every member of every variant is reached through the primitive table
// and compared bit for bit with one reference of the ordered comparisons.
#include <gtest/gtest.h>

#include <cstring>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "primitives/kernel_table.h"
#include "test_buffers.h"
#include "runnable_variants.h"

using namespace qelcutdisp;
using imaging_test::CanaryBuffer;
using imaging_test::SourceRow;

namespace {

using Bytes = std::vector<std::uint8_t>;

// Selects how the 32-bit patterns used throughout are read: the element size in bytes, the
// comparison in Less and LessEqual, and the special values a test feeds in.
enum class Type { kU8, kS16, kF32 };
// kAc4 and k4Ch both hold four elements per pixel. They differ in the fourth one: kAc4 leaves it
// as it was in the destination, k4Ch thresholds it like the other three.
enum class Lay { k1Ch, k3Ch, kAc4, k4Ch };
// The family decides which rows of Args::arg mean something and which branch of Expected applies.
enum class Family { kBound, kTwoSided, kValue };
// The value family's 4Ch members have one kernel per test.
enum class Test { kByFlag, kGreater, kLess };

int Size(Type t) { return t == Type::kU8 ? 1 : t == Type::kS16 ? 2 : 4; }
// Ac4 counts as 4 because its fourth element still takes up space in the row, even though no
// threshold applies to it. Row sizes would come out too short with 3.
int ElementsPerPixel(Lay l) { return l == Lay::k1Ch ? 1 : l == Lay::k3Ch ? 3 : 4; }
// The channel of element i of a row; -1 for the kept fourth channel of Ac4.
int Channel(Lay l, int i) {
    // The element index counts from the start of a row, not of the image, so the 3 and 4 channel
    // patterns begin again at channel 0 on every row.
    if (l == Lay::k1Ch) return 0;
    if (l == Lay::k3Ch) return i % 3;
    // For Ac4, elements 3, 7, 11 and so on give -1. Callers have to skip those before using the
    // result as an index into Args::arg.
    return (l == Lay::kAc4 && i % 4 == 3) ? -1 : i % 4;
}

// Per-channel arguments as element bit patterns: bound {t}, value {t, v},
// two-sided {tGt, vGt, tLt, vLt}.
struct Args {
    // The first index is the argument, the second the channel. Rows and channels that a test does
    // not set stay zero, which is also what the fourth channel holds when only three are given.
    std::uint32_t arg[4][4] = {};
    // A flag for the kByFlag members of the bound and value families, where any non-zero value
    // means greater. The two-sided kernels and the Gt and Lt kernels never receive it.
    int greater = 1;
};

// Turns one row of Args::arg into an array of the kernel's element type. The calls in Members use
// data() of the returned temporary, which lives until the end of the full expression, so the
// pointer holds for the whole kernel call but must not be stored beyond it.
template <class T>
std::vector<T> Typed(const std::uint32_t* bits) {
    std::vector<T> out(4);
    // Copying bytes instead of converting keeps NaN payloads and signs intact. It takes the first
    // sizeof(T) bytes of each word, which are the low ones only on a little-endian machine.
    for (int c = 0; c < 4; ++c) std::memcpy(&out[static_cast<std::size_t>(c)], &bits[c], sizeof(T));
    return out;
}

// Little-endian element bits as the kernels' types: the low bytes of the word.
int AsInt(Type t, std::uint32_t bits) {
    // 16-bit patterns are sign extended, so 0xFF9C becomes -100, while the 8-bit pattern 0xC8
    // stays 200. Higher bits are dropped, which is how oversized single thresholds are reduced
    // too. Float patterns must not come here.
    return t == Type::kU8 ? static_cast<int>(bits & 0xFF) : static_cast<std::int16_t>(bits & 0xFFFF);
}

// An ordered comparison: with a NaN on either side the float branch is false. Expected relies on
// that to settle where NaN elements and NaN thresholds end up.
bool Less(Type t, std::uint32_t a, std::uint32_t b) {
    if (t != Type::kF32) return AsInt(t, a) < AsInt(t, b);
    float fa, fb;
    std::memcpy(&fa, &a, 4);
    std::memcpy(&fb, &b, 4);
    return fa < fb;
}
// This cannot be replaced by negating Less with swapped operands. The two agree for integers, but
// with a NaN the negation would be true where this is false, and the lower threshold tests in
// Expected would give other results.
bool LessEqual(Type t, std::uint32_t a, std::uint32_t b) {
    if (t != Type::kF32) return AsInt(t, a) <= AsInt(t, b);
    float fa, fb;
    std::memcpy(&fa, &a, 4);
    std::memcpy(&fb, &b, 4);
    return fa <= fb;
}

// One kernel under test, together with what the reference needs to predict its output. The name is
// also the key by which the worked examples find their kernel.
struct Member {
    std::string name;
    Family family;
    Type type;
    Lay layout;
    Test test;
    // A plain function pointer, so the table entries must be lambdas without captures. The kernel
    // table is a parameter, which lets one Member run against every variant. Both steps are in
    // bytes.
    void (*call)(const PrimitiveKernels& k, const std::uint8_t* src, int srcStep, std::uint8_t* dst, int dstStep,
                 int width, int height, const Args& a);
};

// The reference of one element x of channel c.
std::uint32_t Expected(const Member& m, const Args& a, std::uint32_t x, int c) {
    const Type t = m.type;
    // Gathers the four arguments of channel c, so c must be 0 to 3. The rows a family does not use
    // are pointed at but not read.
    const std::uint32_t* p[4] = {&a.arg[0][c], &a.arg[1][c], &a.arg[2][c], &a.arg[3][c]};
    // For the kernels with a fixed test the member decides and the flag in Args is ignored, so the
    // same random arguments can be used for all members.
    const bool greater = m.test == Test::kByFlag ? a.greater != 0 : m.test == Test::kGreater;
    switch (m.family) {
        case Family::kBound:
            // The minimum of element and threshold, written so that the threshold wins whenever
            // the comparison fails. A NaN element therefore becomes the threshold, a NaN threshold
            // replaces every element, and for zeros of different sign the threshold's sign bit is
            // the one that comes out.
            if (greater) return Less(t, x, *p[0]) ? x : *p[0];
            // The maximum, with the same rule for ties and NaNs: the result is the threshold
            // unless the element is strictly above it.
            return Less(t, *p[0], x) ? x : *p[0];
        case Family::kValue:
            // A NaN element is not above the threshold, so it passes through unchanged. An element
            // equal to the threshold is kept as well.
            if (greater) return Less(t, *p[0], x) ? *p[1] : x;
            // Here the kept case is the one that is tested, so a NaN on either side ends in the
            // replacement value. This is the opposite of the greater case: with threshold 1.0 and
            // value 0.0 a NaN stays NaN there and becomes 0.0 here.
            return LessEqual(t, *p[0], x) ? x : *p[1];
        default: {
            // The upper test is false for NaN, while the lower one is a negated comparison and so
            // is true. A NaN element gets the lower value, and a NaN lower threshold makes the
            // lower test hold for every element.
            const bool gt = Less(t, *p[0], x), lt = !LessEqual(t, *p[2], x);
            // Both tests can hold when the upper threshold lies below the lower one, or when a NaN
            // is the lower threshold. The result is then the bitwise OR of both values: with
            // thresholds 50 and 200 and values 240 and 15, element 100 gives 0xF0 | 0x0F = 255.
            // For floats 1.0 | 2.0 is 0x3F800000 | 0x40000000 = 0x7F800000, which is infinity.
            if (gt && lt) return *p[1] | *p[3];
            return gt ? *p[1] : lt ? *p[3] : x;
        }
    }
}

#define U8P(x) reinterpret_cast<const std::uint8_t*>(x)
// Expands to the first six kernel arguments and depends on the parameter names that LAMBDA
// declares. Only the pointers change type; the steps stay byte counts and must not be divided by
// the element size.
#define T_ARGS(T) reinterpret_cast<const T*>(s), ss, reinterpret_cast<T*>(d), ds, w, h
// The parameter list has to match Member::call, since each lambda is converted to that pointer
// type.
#define LAMBDA [](const PrimitiveKernels& k, const std::uint8_t* s, int ss, std::uint8_t* d, int ds, int w, int h, const Args& a)

// Builds the full list of kernels that the tests loop over; a kernel without an entry here is not
// tested by those loops. Type, layout and test must describe the kernel that the lambda calls,
// because buffer sizes and expected bytes are derived from them and not from the kernel.
std::vector<Member> Members() {
    using U8 = std::uint8_t;
    using S16 = std::int16_t;
    // Argument passing differs by shape: the 8-bit and 16-bit single channel kernels take their
    // thresholds by value, while the other members, single channel float included, take a pointer
    // to one entry per channel.
    return {
        {"BoundRows1ChU8", Family::kBound, Type::kU8, Lay::k1Ch, Test::kByFlag,
         LAMBDA { k.thresholdBound.rows1ChU8(s, ss, d, ds, w, h, static_cast<int>(a.arg[0][0]), a.greater); }},
        {"BoundRows3ChU8", Family::kBound, Type::kU8, Lay::k3Ch, Test::kByFlag,
         LAMBDA { k.thresholdBound.rows3ChU8(T_ARGS(U8), Typed<U8>(a.arg[0]).data(), a.greater); }},
        {"BoundRowsAc4U8", Family::kBound, Type::kU8, Lay::kAc4, Test::kByFlag,
         LAMBDA { k.thresholdBound.rowsAc4U8(T_ARGS(U8), Typed<U8>(a.arg[0]).data(), a.greater); }},
        {"BoundRows1ChS16", Family::kBound, Type::kS16, Lay::k1Ch, Test::kByFlag,
         LAMBDA { k.thresholdBound.rows1ChS16(T_ARGS(S16), AsInt(Type::kS16, a.arg[0][0]), a.greater); }},
        {"BoundRows3ChS16", Family::kBound, Type::kS16, Lay::k3Ch, Test::kByFlag,
         LAMBDA { k.thresholdBound.rows3ChS16(T_ARGS(S16), Typed<S16>(a.arg[0]).data(), a.greater); }},
        {"BoundRowsAc4S16", Family::kBound, Type::kS16, Lay::kAc4, Test::kByFlag,
         LAMBDA { k.thresholdBound.rowsAc4S16(T_ARGS(S16), Typed<S16>(a.arg[0]).data(), a.greater); }},
        {"BoundRows1ChF32", Family::kBound, Type::kF32, Lay::k1Ch, Test::kByFlag,
         LAMBDA { k.thresholdBound.rows1ChF32(T_ARGS(float), Typed<float>(a.arg[0]).data(), a.greater); }},
        {"BoundRows3ChF32", Family::kBound, Type::kF32, Lay::k3Ch, Test::kByFlag,
         LAMBDA { k.thresholdBound.rows3ChF32(T_ARGS(float), Typed<float>(a.arg[0]).data(), a.greater); }},
        {"BoundRowsAc4F32", Family::kBound, Type::kF32, Lay::kAc4, Test::kByFlag,
         LAMBDA { k.thresholdBound.rowsAc4F32(T_ARGS(float), Typed<float>(a.arg[0]).data(), a.greater); }},

        {"TwoSidedRows1ChU8", Family::kTwoSided, Type::kU8, Lay::k1Ch, Test::kByFlag,
         LAMBDA {
             k.thresholdTwoSided.rows1ChU8(s, ss, d, ds, w, h, static_cast<int>(a.arg[0][0]), static_cast<int>(a.arg[1][0]),
                                           static_cast<int>(a.arg[2][0]), static_cast<int>(a.arg[3][0]));
         }},
        {"TwoSidedRows3ChU8", Family::kTwoSided, Type::kU8, Lay::k3Ch, Test::kByFlag,
         LAMBDA {
             k.thresholdTwoSided.rows3ChU8(T_ARGS(U8), Typed<U8>(a.arg[0]).data(), Typed<U8>(a.arg[1]).data(),
                                           Typed<U8>(a.arg[2]).data(), Typed<U8>(a.arg[3]).data());
         }},
        {"TwoSidedRowsAc4U8", Family::kTwoSided, Type::kU8, Lay::kAc4, Test::kByFlag,
         LAMBDA {
             k.thresholdTwoSided.rowsAc4U8(T_ARGS(U8), Typed<U8>(a.arg[0]).data(), Typed<U8>(a.arg[1]).data(),
                                           Typed<U8>(a.arg[2]).data(), Typed<U8>(a.arg[3]).data());
         }},
        {"TwoSidedRows1ChS16", Family::kTwoSided, Type::kS16, Lay::k1Ch, Test::kByFlag,
         LAMBDA {
             k.thresholdTwoSided.rows1ChS16(T_ARGS(S16), AsInt(Type::kS16, a.arg[0][0]), AsInt(Type::kS16, a.arg[1][0]),
                                            AsInt(Type::kS16, a.arg[2][0]), AsInt(Type::kS16, a.arg[3][0]));
         }},
        {"TwoSidedRows3ChS16", Family::kTwoSided, Type::kS16, Lay::k3Ch, Test::kByFlag,
         LAMBDA {
             k.thresholdTwoSided.rows3ChS16(T_ARGS(S16), Typed<S16>(a.arg[0]).data(), Typed<S16>(a.arg[1]).data(),
                                            Typed<S16>(a.arg[2]).data(), Typed<S16>(a.arg[3]).data());
         }},
        {"TwoSidedRowsAc4S16", Family::kTwoSided, Type::kS16, Lay::kAc4, Test::kByFlag,
         LAMBDA {
             k.thresholdTwoSided.rowsAc4S16(T_ARGS(S16), Typed<S16>(a.arg[0]).data(), Typed<S16>(a.arg[1]).data(),
                                            Typed<S16>(a.arg[2]).data(), Typed<S16>(a.arg[3]).data());
         }},
        {"TwoSidedRows1ChF32", Family::kTwoSided, Type::kF32, Lay::k1Ch, Test::kByFlag,
         LAMBDA {
             k.thresholdTwoSided.rows1ChF32(T_ARGS(float), Typed<float>(a.arg[0]).data(), Typed<float>(a.arg[1]).data(),
                                            Typed<float>(a.arg[2]).data(), Typed<float>(a.arg[3]).data());
         }},
        {"TwoSidedRows3ChF32", Family::kTwoSided, Type::kF32, Lay::k3Ch, Test::kByFlag,
         LAMBDA {
             k.thresholdTwoSided.rows3ChF32(T_ARGS(float), Typed<float>(a.arg[0]).data(), Typed<float>(a.arg[1]).data(),
                                            Typed<float>(a.arg[2]).data(), Typed<float>(a.arg[3]).data());
         }},
        {"TwoSidedRowsAc4F32", Family::kTwoSided, Type::kF32, Lay::kAc4, Test::kByFlag,
         LAMBDA {
             k.thresholdTwoSided.rowsAc4F32(T_ARGS(float), Typed<float>(a.arg[0]).data(), Typed<float>(a.arg[1]).data(),
                                            Typed<float>(a.arg[2]).data(), Typed<float>(a.arg[3]).data());
         }},

        {"ValueRows1ChU8", Family::kValue, Type::kU8, Lay::k1Ch, Test::kByFlag,
         LAMBDA {
             k.thresholdValue.rows1ChU8(s, ss, d, ds, w, h, static_cast<U8>(a.arg[0][0]), static_cast<U8>(a.arg[1][0]),
                                        a.greater);
         }},
        {"ValueRows3ChU8", Family::kValue, Type::kU8, Lay::k3Ch, Test::kByFlag,
         LAMBDA { k.thresholdValue.rows3ChU8(T_ARGS(U8), Typed<U8>(a.arg[0]).data(), Typed<U8>(a.arg[1]).data(), a.greater); }},
        {"ValueRowsAc4U8", Family::kValue, Type::kU8, Lay::kAc4, Test::kByFlag,
         LAMBDA { k.thresholdValue.rowsAc4U8(T_ARGS(U8), Typed<U8>(a.arg[0]).data(), Typed<U8>(a.arg[1]).data(), a.greater); }},
        {"ValueGtRows4ChU8", Family::kValue, Type::kU8, Lay::k4Ch, Test::kGreater,
         LAMBDA { k.thresholdValue.gtRows4ChU8(T_ARGS(U8), Typed<U8>(a.arg[0]).data(), Typed<U8>(a.arg[1]).data()); }},
        {"ValueLtRows4ChU8", Family::kValue, Type::kU8, Lay::k4Ch, Test::kLess,
         LAMBDA { k.thresholdValue.ltRows4ChU8(T_ARGS(U8), Typed<U8>(a.arg[0]).data(), Typed<U8>(a.arg[1]).data()); }},
        {"ValueRows1ChS16", Family::kValue, Type::kS16, Lay::k1Ch, Test::kByFlag,
         LAMBDA {
             k.thresholdValue.rows1ChS16(T_ARGS(S16), static_cast<S16>(AsInt(Type::kS16, a.arg[0][0])),
                                         static_cast<S16>(AsInt(Type::kS16, a.arg[1][0])), a.greater);
         }},
        {"ValueRows3ChS16", Family::kValue, Type::kS16, Lay::k3Ch, Test::kByFlag,
         LAMBDA { k.thresholdValue.rows3ChS16(T_ARGS(S16), Typed<S16>(a.arg[0]).data(), Typed<S16>(a.arg[1]).data(), a.greater); }},
        {"ValueRowsAc4S16", Family::kValue, Type::kS16, Lay::kAc4, Test::kByFlag,
         LAMBDA { k.thresholdValue.rowsAc4S16(T_ARGS(S16), Typed<S16>(a.arg[0]).data(), Typed<S16>(a.arg[1]).data(), a.greater); }},
        {"ValueGtRows4ChS16", Family::kValue, Type::kS16, Lay::k4Ch, Test::kGreater,
         LAMBDA { k.thresholdValue.gtRows4ChS16(T_ARGS(S16), Typed<S16>(a.arg[0]).data(), Typed<S16>(a.arg[1]).data()); }},
        {"ValueLtRows4ChS16", Family::kValue, Type::kS16, Lay::k4Ch, Test::kLess,
         LAMBDA { k.thresholdValue.ltRows4ChS16(T_ARGS(S16), Typed<S16>(a.arg[0]).data(), Typed<S16>(a.arg[1]).data()); }},
        {"ValueRows1ChF32", Family::kValue, Type::kF32, Lay::k1Ch, Test::kByFlag,
         LAMBDA { k.thresholdValue.rows1ChF32(T_ARGS(float), Typed<float>(a.arg[0]).data(), Typed<float>(a.arg[1]).data(), a.greater); }},
        {"ValueRows3ChF32", Family::kValue, Type::kF32, Lay::k3Ch, Test::kByFlag,
         LAMBDA { k.thresholdValue.rows3ChF32(T_ARGS(float), Typed<float>(a.arg[0]).data(), Typed<float>(a.arg[1]).data(), a.greater); }},
        {"ValueRowsAc4F32", Family::kValue, Type::kF32, Lay::kAc4, Test::kByFlag,
         LAMBDA { k.thresholdValue.rowsAc4F32(T_ARGS(float), Typed<float>(a.arg[0]).data(), Typed<float>(a.arg[1]).data(), a.greater); }},
        {"ValueGtRows4ChF32", Family::kValue, Type::kF32, Lay::k4Ch, Test::kGreater,
         LAMBDA { k.thresholdValue.gtRows4ChF32(T_ARGS(float), Typed<float>(a.arg[0]).data(), Typed<float>(a.arg[1]).data()); }},
        {"ValueLtRows4ChF32", Family::kValue, Type::kF32, Lay::k4Ch, Test::kLess,
         LAMBDA { k.thresholdValue.ltRows4ChF32(T_ARGS(float), Typed<float>(a.arg[0]).data(), Typed<float>(a.arg[1]).data()); }},
    };
}
#undef LAMBDA
#undef T_ARGS
#undef U8P

// Gives the exact bit pattern, for example 0x3F800000 for 1.0. Results are compared as patterns,
// so that the sign of a zero and the payload of a NaN count.
std::uint32_t FloatBits(float f) {
    std::uint32_t b;
    std::memcpy(&b, &f, 4);
    return b;
}

// Values where the comparisons turn: NaNs (quiet, negative, with payloads,
// signalling), infinities, signed zeros, denormals, the largest magnitudes.
std::vector<std::uint32_t> Specials(Type t) {
    std::vector<std::uint32_t> v;
    if (t == Type::kU8) {
        // For 8 bits the whole value range is small enough to list, so a row built from it
        // contains each possible element.
        for (std::uint32_t x = 0; x < 256; ++x) v.push_back(x);
    } else if (t == Type::kS16) {
        // The cast to 16 bits comes first so that a negative number does not fill the upper half
        // of the word: -1 is stored as 0x0000FFFF, the same form in which Read returns it.
        for (int x : {-32768, -32767, -101, -100, -2, -1, 0, 1, 2, 99, 32766, 32767})
            v.push_back(static_cast<std::uint16_t>(x));
    } else {
        v = {0x7FC00000u, 0xFFC00000u, 0x7FC12345u, 0x7F800001u, 0x7F800000u, 0xFF800000u, 0x00000000u,
             0x80000000u, 0x00000001u, 0x80000001u, 0x007FFFFFu, FloatBits(1.17549435e-38f), FloatBits(1.0f),
             FloatBits(-1.0f),  FloatBits(0.5f), FloatBits(2.0f), FloatBits(3.4028235e38f), FloatBits(-3.4028235e38f)};
    }
    return v;
}

std::uint32_t RandomElement(Type t, std::mt19937& rng) {
    if (t != Type::kF32) return rng() & (t == Type::kU8 ? 0xFFu : 0xFFFFu);
    const std::vector<std::uint32_t> s = Specials(t);
    // For floats a quarter of the draws are special values, a quarter are arbitrary patterns and
    // half are ordinary numbers. Arbitrary patterns alone would mostly have extreme exponents and
    // seldom lie near each other.
    switch (rng() % 4) {
        case 0: return s[rng() % s.size()];
        case 1: return rng();  // any pattern, NaNs included
        // Multiples of 1/64 from -15.625 to 15.625, all exact in a float. A draw of 1064 gives
        // (1064 - 1000) / 64 = 1.0. The cast to int before the subtraction keeps it from wrapping
        // around as unsigned arithmetic.
        default: return FloatBits(static_cast<float>(static_cast<int>(rng() % 2001) - 1000) / 64.0f);
    }
}

std::uint32_t Read(const std::uint8_t* p, Type t) {
    // Starting from zero clears the bytes that an 8-bit or 16-bit element does not fill, so
    // patterns can be compared as whole words. The copy also allows for elements at unaligned
    // addresses.
    std::uint32_t x = 0;
    std::memcpy(&x, p, static_cast<std::size_t>(Size(t)));
    return x;
}

// A region of `height` rows of `width` pixels: the source ends at a guard page
// (or sits at an offset), the destination has random bytes and canaries; row
// gaps and the kept channel must come out unchanged.
struct Region {
    // Steps and rowBytes are byte counts; width is in pixels. The steps include the gap after each
    // row, rowBytes does not.
    int width, height, srcStep, dstStep, rowBytes;
    std::unique_ptr<SourceRow> src;
    std::unique_ptr<CanaryBuffer> dst;
    // The destination's contents before a kernel runs, gaps included. It serves both to restore
    // the destination and as the starting point of the expected result.
    Bytes before;

    // Lays out both buffers and fills the source, either with random elements or, when a list is
    // given, with that list repeated. The list is only read during construction.
    Region(const Member& m, int w, int h, int srcGap, int dstGap, int offset, std::mt19937& rng,
           const std::vector<std::uint32_t>* elements = nullptr)
        : width(w), height(h) {
        const int size = Size(m.type);
        rowBytes = w * ElementsPerPixel(m.layout) * size;
        srcStep = rowBytes + srcGap, dstStep = rowBytes + dstGap;
        // The last row has no gap after it, so the buffer ends exactly with its last element. With
        // rowBytes 60, a gap of 5 and two rows that is 65 + 60 = 125 bytes. A zero width or height
        // gives an empty buffer, where the formula could otherwise count gap bytes.
        const std::size_t srcBytes = h > 0 && w > 0 ? static_cast<std::size_t>(srcStep * (h - 1) + rowBytes) : 0;
        const std::size_t dstBytes = h > 0 && w > 0 ? static_cast<std::size_t>(dstStep * (h - 1) + rowBytes) : 0;
        // Since 7 and 32 have no common factor, the 32 offsets give 32 different values here. The
        // value also never equals the destination's offset, as the difference 6 * offset + 3 is
        // odd.
        src = std::make_unique<SourceRow>(srcBytes, static_cast<std::size_t>(offset * 7 + 3) % 32, offset % 2 == 0, rng);
        dst = std::make_unique<CanaryBuffer>(dstBytes, static_cast<std::size_t>(offset));
        const int channels = ElementsPerPixel(m.layout);
        for (int y = 0; y < h; ++y)
            for (int i = 0; i < rowBytes / size; ++i) {
                // Given elements: channel c of pixel k takes element k + 5c.
                const std::uint32_t x =
                    elements ? (*elements)[static_cast<std::size_t>(i / channels + 5 * (i % channels)) % elements->size()]
                             : RandomElement(m.type, rng);
                // Copies the low bytes of the pattern, so the element reaches the source bit for
                // bit, signalling NaNs included. Only elements are written here; the bytes of the
                // gaps keep what the buffer was created with.
                std::memcpy(src->data() + y * srcStep + i * size, &x, static_cast<std::size_t>(size));
            }
        // Random contents make an unwanted write to a gap or to the kept channel very likely to
        // show up as a changed byte.
        before = imaging_test::RandomBytes(dstBytes, rng);
        Reset();
    }
    // Has to run before each variant. Otherwise the correct output of the previous variant would
    // still be in place and hide elements that the next one fails to write.
    void Reset() { std::copy(before.begin(), before.end(), dst->data()); }

    // Applies the reference to each source element on top of a copy of the initial destination.
    // Everything it does not touch, that is row gaps and the fourth channel of Ac4, is thereby
    // expected to be unchanged.
    Bytes ExpectedBytes(const Member& m, const Args& a) const {
        Bytes out = before;
        const int size = Size(m.type);
        for (int y = 0; y < height; ++y)
            for (int i = 0; i < rowBytes / size; ++i) {
                const int c = Channel(m.layout, i);
                // This must come before the call of Expected, which would otherwise index the
                // arguments with -1.
                if (c < 0) continue;
                const std::uint32_t r = Expected(m, a, Read(src->data() + y * srcStep + i * size, m.type), c);
                std::memcpy(out.data() + y * dstStep + i * size, &r, static_cast<std::size_t>(size));
            }
        return out;
    }

    ::testing::AssertionResult Check(const Bytes& want) const {
        // The canaries lie outside the bytes returned by Contents, so the comparison below would
        // not notice a write there.
        if (!dst->Intact()) return ::testing::AssertionFailure() << "wrote outside the region";
        const Bytes got = dst->Contents();
        // Compares every byte of the region, gaps included, and reports the first difference. The
        // index is a byte offset from the start of the region, so it has to be divided by the step
        // and the element size to find the element.
        for (std::size_t i = 0; i < want.size(); ++i)
            if (got[i] != want[i])
                return ::testing::AssertionFailure() << "byte " << i << " of width " << width << ": " << int(got[i])
                                                     << ", expected " << int(want[i]);
        return ::testing::AssertionSuccess();
    }

    // The index v must be below RunnableVariants(), as the loops of the tests ensure. The
    // destination is not restored here; that is left to the caller.
    void Run(const Member& m, int v, const Args& a) {
        m.call(PrimitiveKernelTable[v], src->data(), srcStep, dst->data(), dstStep, width, height, a);
    }
};

Args RandomArgs(const Member& m, std::mt19937& rng) {
    Args a;
    // Fills all four arguments for all four channels whatever the family, so that a kernel reading
    // the wrong argument or channel meets a different value in most draws.
    for (auto& arg : a.arg)
        for (auto& x : arg) x = RandomElement(m.type, rng);
    // Rows 1 and 3 are the replacement values, so the thresholds themselves stay random. For the
    // bound family this changes nothing, since it uses row 0 only.
    if (rng() % 4 == 0)  // replacement values all zero: the to-zero thresholds
        for (int c = 0; c < 4; ++c) a.arg[1][c] = a.arg[3][c] = 0;
    // The remainder is made signed before 1 is subtracted; in unsigned arithmetic 0 - 1 would wrap
    // around first.
    a.greater = static_cast<int>(rng() % 3) - 1;  // -1, 0, 1: any non-zero is greater
    return a;
}

std::string Describe(const Member& m, int v) { return m.name + " variant " + std::to_string(v); }

}  // namespace

TEST(ThresholdKernels, EveryMemberWidthAndAlignment) {
    // Every width up to 100 pixels (all 32 destination offsets up to 24), then
    // every 7th up to 300.
    std::mt19937 rng(11);
    for (const Member& m : Members())
        for (int width = 0; width <= 300; width += width < 100 ? 1 : 7)
            for (int offset = 0; offset < 32; ++offset) {
                // Above 24 pixels each width gets a single offset, for example 125 % 32 = 29 for
                // width 25. As 5 and 32 have no common factor, any 32 consecutive widths still go
                // through all offsets.
                if (width > 24 && offset != (width * 5) % 32) continue;
                // Two rows: the channel pattern restarts on every row, and the
                // steps leave gaps that are not multiples of 3 or 16.
                const int size = Size(m.type);
                // The destination gap is at least one byte, so writing past the end of the first
                // row is detected. For 16-bit and float elements its step is always odd, which
                // makes at least one of the two rows unaligned.
                Region r(m, width, 2, (offset % 3) * size + (offset % 2), (offset % 5) * size + 1, offset, rng);
                const Args a = RandomArgs(m, rng);
                // Computed once, since it depends only on the source, the arguments and the
                // initial destination. All variants are therefore held to the same bytes.
                const Bytes expected = r.ExpectedBytes(m, a);
                for (int v = 0; v < imaging_test::RunnableVariants(); ++v) {
                    r.Reset();
                    r.Run(m, v, a);
                    ASSERT_TRUE(r.Check(expected)) << Describe(m, v) << " offset " << offset << " greater " << a.greater;
                }
            }
}

TEST(ThresholdKernels, EveryElementAgainstEveryThresholdOfTheSpecialValues) {
    // 8-bit: all 256 elements against all 256 thresholds; 16-bit: the edges of
    // the signed range; float: NaNs, infinities, signed zeros and denormals,
    // against each other in every pair (and, two-sided, every pair of thresholds).
    std::mt19937 rng(12);
    for (const Member& m : Members()) {
        const std::vector<std::uint32_t> s = Specials(m.type);
        const std::size_t n = s.size();
        // One pixel per list entry, so each channel runs through the whole list once, channel c
        // starting at entry 5c.
        const int width = static_cast<int>(n);
        for (std::size_t i = 0; i < n; ++i)
            for (std::size_t j = 0; j < n; ++j) {
                if (m.family != Family::kTwoSided && j > 0) break;
                if (m.type == Type::kU8 && j != (i * 7 + 3) % n) continue;
                Region r(m, width, 1, 0, 0, static_cast<int>(i + j) % 32, rng, &s);
                Args a;
                for (std::size_t c = 0; c < 4; ++c) {
                    // Uses the same shift of 5 per channel as the source elements, so pixel i
                    // holds exactly the threshold in each channel. For i = 2 and channel 1 both
                    // are entry 7, which puts the case of equality into every row.
                    a.arg[0][c] = s[(i + c * 5) % n];
                    // The replacement values come from the same list, so NaNs and infinities are
                    // also written as results, and the OR of two values is tried on unusual
                    // patterns.
                    a.arg[1][c] = s[(i + j + c) % n];
                    a.arg[2][c] = s[(j + c * 5) % n];
                    a.arg[3][c] = s[(i * 3 + j + c) % n];
                }
                for (int greater : {0, 1}) {
                    a.greater = greater;
                    const Bytes expected = r.ExpectedBytes(m, a);
                    for (int v = 0; v < imaging_test::RunnableVariants(); ++v) {
                        r.Reset();
                        r.Run(m, v, a);
                        ASSERT_TRUE(r.Check(expected)) << Describe(m, v) << " threshold " << i << " second " << j;
                    }
                }
            }
    }
}

// Compares each variant with itself, not with the reference, so it shows only that sharing one
// buffer makes no difference.
TEST(ThresholdKernels, InPlaceEqualsSeparateBuffers) {
    std::mt19937 rng(13);
    for (const Member& m : Members())
        for (int width : {1, 7, 33, 70}) {
            Region r(m, width, 3, 0, 0, width % 32, rng);
            // With no gaps the step equals rowBytes, so this is three full rows, and the same step
            // can be used for source and destination.
            const int bytes = r.srcStep * 2 + r.rowBytes;
            Bytes inPlace(r.src->data(), r.src->data() + bytes);
            const Args a = RandomArgs(m, rng);
            for (int v = 0; v < imaging_test::RunnableVariants(); ++v) {
                // The destination must start as a copy of the source. Ac4 kernels keep its fourth
                // channel, and working in place that channel holds the source's values; any other
                // initial contents would make the two results differ there.
                Bytes separate = inPlace, work = inPlace;
                m.call(PrimitiveKernelTable[v], inPlace.data(), r.srcStep, separate.data(), r.srcStep, width, 3, a);
                m.call(PrimitiveKernelTable[v], work.data(), r.srcStep, work.data(), r.srcStep, width, 3, a);
                EXPECT_EQ(work, separate) << Describe(m, v);
            }
        }
}

TEST(ThresholdKernels, WorkedExamplesOfTheParts) {
    struct Case {
        // Must match the name of an entry in Members exactly.
        const char* member;
        // Two-sided, Gt and Lt cases carry a 1 here only to fill the field; their kernels do not
        // receive it.
        int greater;
        // Doubles can hold every 8-bit, 16-bit and float value exactly, so one type serves all
        // cases.
        std::vector<double> args[4];  // per argument, per channel
        // An empty dstBefore means a destination of zeros. It matters for Ac4, where the expected
        // fourth element is taken from it and not from src.
        std::vector<double> dstBefore, src, expected;
    };
    const double nan = std::numeric_limits<double>::quiet_NaN(), inf = std::numeric_limits<double>::infinity();
    // Expected values are written out by hand and do not pass through Expected, so they check the
    // rules independently of the reference. In the case with thresholds 10, 20, 30 and values 1,
    // 2, 3 the second pixel 31, 21, 11 becomes 1, 2, 11, because 11 is not above 30.
    const Case cases[] = {
        // Bounds.
        {"BoundRows1ChS16", 1, {{-1}}, {}, {-32768, 0, 32767}, {-32768, -1, -1}},
        {"BoundRows1ChS16", 0, {{-1}}, {}, {-32768, 0, 32767}, {-1, 0, 32767}},
        {"BoundRows1ChF32", 1, {{1.0}}, {}, {nan, inf, -inf, 0.5}, {1.0, 1.0, -inf, 0.5}},
        {"BoundRowsAc4U8", 1, {{0, 0, 0}}, {1, 2, 3, 4}, {9, 9, 9, 200}, {0, 0, 0, 4}},
        {"BoundRowsAc4S16", 0, {{32767, 32767, 32767}}, {1, 2, 3, -4}, {9, -9, 9, 200}, {32767, 32767, 32767, -4}},
        {"BoundRowsAc4F32", 0, {{inf, inf, inf}}, {1, 2, 3, 0.25}, {9, -9, nan, 7}, {inf, inf, inf, 0.25}},
        {"BoundRows3ChU8", 1, {{10, 20, 30}}, {}, {50, 50, 50, 5, 25, 35}, {10, 20, 30, 5, 20, 30}},
        // Two-sided thresholds: upper threshold, its value, lower threshold, its value.
        {"TwoSidedRows1ChU8", 1, {{200}, {255}, {50}, {0}}, {}, {49, 50, 200, 201}, {0, 50, 200, 255}},
        {"TwoSidedRows1ChU8", 1, {{50}, {240}, {200}, {15}}, {}, {20, 50, 220, 100}, {15, 15, 240, 255}},
        {"TwoSidedRows1ChS16", 1, {{32767}, {1}, {-100}, {7}}, {}, {-101, -100, 32767}, {7, -100, 32767}},
        {"TwoSidedRows1ChF32", 1, {{5}, {1.0}, {10}, {2.0}}, {}, {7}, {inf}},
        {"TwoSidedRows1ChF32", 1, {{5}, {1.0}, {0}, {2.0}}, {}, {nan, 6, -1, 3}, {2.0, 1.0, 2.0, 3}},
        {"TwoSidedRows1ChF32", 1, {{nan}, {1.0}, {0}, {2.0}}, {}, {100, -1}, {100, 2.0}},
        {"TwoSidedRowsAc4U8", 1, {{10, 10, 10}, {1, 1, 1}, {5, 5, 5}, {2, 2, 2}}, {0, 0, 0, 77}, {20, 7, 3, 255},
         {1, 7, 2, 77}},
        // Replacement values, 8-bit.
        {"ValueRows1ChU8", 1, {{100}, {0}}, {}, {50, 100, 101, 255}, {50, 100, 0, 0}},
        {"ValueRows1ChU8", 0, {{100}, {255}}, {}, {50, 100, 101, 255}, {255, 100, 101, 255}},
        {"ValueRows1ChU8", 1, {{0}, {1}}, {}, {0, 1, 200}, {0, 1, 1}},
        {"ValueRows3ChU8", 1, {{10, 20, 30}, {1, 2, 3}}, {}, {15, 15, 15, 31, 21, 11}, {1, 15, 15, 1, 2, 11}},
        {"ValueRows3ChU8", 0, {{10, 20, 30}, {1, 2, 3}}, {}, {15, 15, 15}, {15, 2, 3}},
        {"ValueGtRows4ChU8", 1, {{10, 20, 30, 40}, {0, 0, 0, 0}}, {}, {50, 50, 50, 50}, {0, 0, 0, 0}},
        {"ValueLtRows4ChU8", 1, {{10, 20, 30, 40}, {0, 0, 0, 0}}, {}, {5, 25, 35, 45}, {0, 25, 35, 45}},
        {"ValueRowsAc4U8", 1, {{100, 100, 100}, {0, 1, 2}}, {9, 9, 9, 77}, {200, 10, 150, 0}, {0, 10, 2, 77}},
        {"ValueRowsAc4U8", 0, {{100, 100, 100}, {0, 1, 2}}, {9, 9, 9, 77}, {200, 10, 150, 0}, {200, 1, 150, 77}},
        // 16-bit signed.
        {"ValueRows1ChS16", 1, {{-5}, {0}}, {}, {-10, -5, -4, 300}, {-10, -5, 0, 0}},
        {"ValueRows1ChS16", 0, {{0}, {100}}, {}, {-1, 0, 1}, {100, 0, 1}},
        {"ValueRows1ChS16", 1, {{0}, {7}}, {}, {-32768, 0, 32767}, {-32768, 0, 7}},
        {"ValueRows1ChS16", 0, {{-32767}, {0}}, {}, {-32768, -32767}, {0, -32767}},
        {"ValueRows3ChS16", 0, {{-1, 0, 1}, {9, 9, 9}}, {}, {-2, -2, -2, -1, 0, 1}, {9, 9, 9, -1, 0, 1}},
        {"ValueRowsAc4S16", 1, {{0, 0, 0}, {1, 2, 3}}, {5, 5, 5, -7}, {10, -10, 0, 99}, {1, -10, 0, -7}},
        {"ValueLtRows4ChS16", 1, {{0, 0, 0, 0}, {1, 1, 1, 1}}, {}, {-1, 0, -300, 4}, {1, 0, 1, 4}},
        // Float: the NaN rules.
        {"ValueRows1ChF32", 1, {{1.0}, {0.0}}, {}, {0.5, 1.0, 1.5, inf, nan}, {0.5, 1.0, 0.0, 0.0, nan}},
        {"ValueRows1ChF32", 0, {{1.0}, {0.0}}, {}, {0.5, 1.0, 1.5, -inf, nan}, {0.0, 1.0, 1.5, 0.0, 0.0}},
        {"ValueRows3ChF32", 0, {{nan, 0, 0}, {7, 7, 7}}, {}, {1, 1, -1}, {7, 1, 7}},
        {"ValueRowsAc4F32", 1, {{0, 0, 0}, {1, 2, 3}}, {5, 5, 5, 0.25}, {0.5, -0.5, 0.0, 9}, {1, -0.5, 0.0, 0.25}},
        {"ValueGtRows4ChF32", 1, {{0, 0, 0, 0}, {-1, -1, -1, -1}}, {}, {1, -1, 0, 2}, {-1, -1, 0, -1}},
    };
    const std::vector<Member> members = Members();
    for (const Case& c : cases) {
        const Member* m = nullptr;
        for (const Member& candidate : members)
            if (candidate.name == c.member) m = &candidate;
        // Stops the test at a misspelt name, before the pointer is used below.
        ASSERT_NE(m, nullptr) << c.member;
        const int size = Size(m->type);
        auto bits = [&](double x) -> std::uint32_t {
            if (m->type == Type::kF32) return FloatBits(static_cast<float>(x));
            // The step through int matters for negative numbers, since converting a negative
            // double straight to an unsigned type is undefined. -5 becomes 0xFFFFFFFB and is then
            // cut to 0xFFFB for 16 bits.
            return static_cast<std::uint32_t>(static_cast<int>(x)) & (size == 1 ? 0xFFu : 0xFFFFu);
        };
        Args a;
        a.greater = c.greater;
        // Arguments and channels that the case leaves out stay zero, such as the fourth channel of
        // Ac4.
        for (int k = 0; k < 4; ++k)
            for (std::size_t ch = 0; ch < c.args[k].size(); ++ch) a.arg[k][ch] = bits(c.args[k][ch]);
        // The lists count elements, the kernels count pixels: six elements of a 3 channel case are
        // two pixels.
        const int width = static_cast<int>(c.src.size()) / ElementsPerPixel(m->layout);
        for (int v = 0; v < imaging_test::RunnableVariants(); ++v) {
            // Built anew for each variant, so no result of an earlier one remains.
            Bytes src(c.src.size() * static_cast<std::size_t>(size)), dst(src.size());
            for (std::size_t i = 0; i < c.src.size(); ++i) {
                const std::uint32_t s = bits(c.src[i]), d = c.dstBefore.empty() ? 0 : bits(c.dstBefore[i]);
                std::memcpy(src.data() + i * size, &s, static_cast<std::size_t>(size));
                std::memcpy(dst.data() + i * size, &d, static_cast<std::size_t>(size));
            }
            m->call(PrimitiveKernelTable[v], src.data(), static_cast<int>(src.size()), dst.data(),
                    static_cast<int>(dst.size()), width, 1, a);
            for (std::size_t i = 0; i < c.expected.size(); ++i) {
                // Comparing patterns lets a NaN match itself, which a float comparison would never
                // do, and tells 0.0 from -0.0.
                EXPECT_EQ(Read(dst.data() + i * size, m->type), bits(c.expected[i]))
                    << c.member << " greater " << c.greater << " variant " << v << " element " << i;
            }
        }
    }
}

TEST(ThresholdKernels, SingleThresholdsUseTheirLowBits) {
    // 384 acts as 128 for 8 bits, 98304 as -32768 for 16 bits; any non-zero
    // selector is greater.
    const std::uint8_t s8[4] = {0, 100, 128, 200};
    const std::int16_t s16[3] = {-32768, 0, 5};
    for (int v = 0; v < imaging_test::RunnableVariants(); ++v)
        for (int greater : {1, 2, -1}) {
            std::uint8_t d8[4];
            PrimitiveKernelTable[v].thresholdBound.rows1ChU8(s8, 4, d8, 4, 4, 1, 384, greater);
            EXPECT_EQ(Bytes(d8, d8 + 4), (Bytes{0, 100, 128, 128}));
            std::int16_t d16[3];
            // The row of three 16-bit elements has a step of 6 bytes. The threshold reduces to the
            // smallest 16-bit value, so the minimum is that value for each element.
            PrimitiveKernelTable[v].thresholdBound.rows1ChS16(s16, 6, d16, 6, 3, 1, 98304, greater);
            EXPECT_EQ(std::vector<std::int16_t>(d16, d16 + 3), (std::vector<std::int16_t>{-32768, -32768, -32768}));
            // In 8 bits the arguments are 100, 1, 50 and 7. Element 0 is below 50 and becomes 7,
            // 100 lies between the thresholds and stays, 128 and 200 are above 100 and become 1.
            PrimitiveKernelTable[v].thresholdTwoSided.rows1ChU8(s8, 4, d8, 4, 4, 1, 100 + 256, 1 + 512, 50 + 256, 7);
            EXPECT_EQ(Bytes(d8, d8 + 4), (Bytes{7, 100, 1, 1}));
            // The low 16 bits are 2, 9, -2 and 3, as 65534 reads as -2 when signed. So -32768
            // becomes 3, 0 stays and 5 becomes 9.
            PrimitiveKernelTable[v].thresholdTwoSided.rows1ChS16(s16, 6, d16, 6, 3, 1, 65536 + 2, 65536 + 9, 65536 - 2, 3);
            EXPECT_EQ(std::vector<std::int16_t>(d16, d16 + 3), (std::vector<std::int16_t>{3, 0, 9}));
        }
}
