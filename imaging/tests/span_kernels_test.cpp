// The span kernels: masked set and masked copy, fill, and the channel spans of
// 4-channel pixels, through the primitive table (every variant's set holds the
// variant-0 kernels), against element-by-element references. Patterns, sources
// and masks end at guard pages, destinations have canaries.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <vector>

#include "primitives/kernel_table.h"
#include "test_buffers.h"
#include "runnable_variants.h"

using namespace qelcutdisp;
using imaging_test::CanaryBuffer;
using imaging_test::GuardedBuffer;
using imaging_test::SourceRow;

namespace {

using Bytes = std::vector<std::uint8_t>;

// A size's index is also its slot in setMasked and copyMasked and in kMaskedPatternBytes, so these
// must keep one order. Each pattern length is a whole number of elements, for example 48 bytes for
// sixteen 3-byte or eight 6-byte values.
const int kMaskedSizes[6] = {1, 2, 3, 4, 6, 12};
// The pattern the caller builds for the masked set: the value repeated over these bytes.
const int kMaskedPatternBytes[6] = {16, 8, 48, 4, 48, 24};
const int kFillSizes[8] = {1, 2, 3, 4, 6, 8, 12, 16};

// Both block lengths hold whole elements: 48 is four 12-byte values, where 64 would break off
// inside a sixth, and 64 is four 16-byte values. The span lengths and pattern lengths of the fill
// tests follow from it.
int FillBlock(int s) { return (s == 3 || s == 6 || s == 12) ? 48 : 64; }
// The least pattern a fill kernel may read: the block data at offsets up to 15.
int FillPatternBytes(int s) { return s == 1 ? 16 : FillBlock(s) == 64 ? 31 : 63; }

// A guarded buffer holding `bytes` bytes of the element value repeated.
std::unique_ptr<GuardedBuffer> Pattern(const Bytes& value, int bytes) {
    // The buffer is exactly as long as the pattern the kernel is promised, so loading even one
    // byte more runs into the guard page.
    auto p = std::make_unique<GuardedBuffer>(static_cast<std::size_t>(bytes));
    for (int i = 0; i < bytes; ++i) p->data()[i] = value[static_cast<std::size_t>(i) % value.size()];
    return p;
}

// Masks made of stretches (4 or 16 bytes) that are wholly clear, wholly selected
// (by different non-zero bytes) or mixed, so every block kind of every member occurs.
Bytes Mask(std::size_t n, std::mt19937& rng) {
    // The values differ in which bits are set. A kernel that looked at the top bit alone would
    // miss 1, 0x7F and 0x33, and one that compared with 0xFF would accept one of the five.
    static const std::uint8_t kSelected[5] = {1, 0x7F, 0x80, 0xFF, 0x33};
    Bytes m(n);
    const std::size_t stretch = rng() % 2 ? 16 : 4;
    for (std::size_t i = 0; i < n; i += stretch) {
        const unsigned kind = rng() % 3;
        for (std::size_t k = i; k < std::min(n, i + stretch); ++k) {
            const bool on = kind == 1 || (kind == 2 && rng() % 2);
            m[k] = on ? kSelected[rng() % 5] : 0;
        }
    }
    return m;
}

::testing::AssertionResult Same(const CanaryBuffer& d, const Bytes& expected) {
    if (!d.Intact()) return ::testing::AssertionFailure() << "wrote outside the span";
    const Bytes got = d.Contents();
    for (std::size_t i = 0; i < expected.size(); ++i)
        if (got[i] != expected[i])
            return ::testing::AssertionFailure() << "byte " << i << ": " << int(got[i]) << ", expected " << int(expected[i]);
    return ::testing::AssertionSuccess();
}

}  // namespace

// For each element size, count and alignment, the expected spans are built one element at a time
// from random earlier contents, then the set and copy kernels of each runnable variant run against
// them. A failed assertion leaves the test at once, so the message gives the size, count and
// offset of the first failure.
TEST(MaskedSpans, EveryCountAndAlignmentInEveryMember) {
    std::mt19937 rng(113);
    for (int m = 0; m < 6; ++m) {
        const int s = kMaskedSizes[m];
        // Counts go one by one from 0 to 100, then 107, 114 and so on up to 296.
        for (int count = 0; count <= 300; count += count < 100 ? 1 : 7) {
            const std::size_t n = static_cast<std::size_t>(count), bytes = n * static_cast<std::size_t>(s);
            const Bytes value = imaging_test::RandomBytes(static_cast<std::size_t>(s), rng);
            const auto pattern = Pattern(value, kMaskedPatternBytes[m]);
            GuardedBuffer mask(n), src(bytes);
            src.Randomize(rng);
            for (int offset = 0; offset < 32; ++offset) {
                // Up to 40 elements all 32 offsets are tried. Longer spans get one each, and as 7
                // and 32 share no factor the offset keeps moving: 41 elements run at offset 31, 42
                // at offset 6.
                if (count > 40 && offset != (count * 7) % 32) continue;
                const Bytes maskBytes = Mask(n, rng);
                std::copy(maskBytes.begin(), maskBytes.end(), mask.data());
                CanaryBuffer d(bytes, static_cast<std::size_t>(offset));
                const Bytes before = imaging_test::RandomBytes(bytes, rng);
                // Both expectations start as the old contents, so an element whose mask byte is
                // zero must come back unchanged.
                Bytes setExpected = before, copyExpected = before;
                for (std::size_t k = 0; k < n; ++k)
                    if (maskBytes[k])
                        for (std::size_t b = 0; b < static_cast<std::size_t>(s); ++b) {
                            // One mask byte governs s destination bytes: with s = 3 and k = 5,
                            // bytes 15 to 17 change. The set starts again at the value's first
                            // byte for each element, while the copy takes the same position in the
                            // source.
                            setExpected[k * s + b] = value[b];
                            copyExpected[k * s + b] = src.data()[k * s + b];
                        }
                for (int v = 0; v < imaging_test::RunnableVariants(); ++v) {
                    std::copy(before.begin(), before.end(), d.data());
                    PrimitiveKernelTable[v].setMasked[m](pattern->data(), d.data(), static_cast<std::uint32_t>(count),
                                                         mask.data());
                    ASSERT_TRUE(Same(d, setExpected)) << "set, " << s << "-byte elements, count " << count << " offset " << offset;
                    std::copy(before.begin(), before.end(), d.data());
                    PrimitiveKernelTable[v].copyMasked[m](src.data(), d.data(), static_cast<std::uint32_t>(count),
                                                          mask.data());
                    ASSERT_TRUE(Same(d, copyExpected)) << "copy, " << s << "-byte elements, count " << count << " offset " << offset;
                }
            }
        }
    }
}

// The two extreme masks on one length, 77 elements, which is four groups of 16 and 13 over. The
// calls build on each other: both clear-mask runs must leave 0x11 in place, then comes the full
// copy, then the full set over the copied bytes.
TEST(MaskedSpans, ClearMaskTouchesNothingAndFullMaskFillsOrCopies) {
    std::mt19937 rng(114);
    for (int m = 0; m < 6; ++m) {
        const int s = kMaskedSizes[m];
        const std::size_t n = 77, bytes = n * static_cast<std::size_t>(s);
        const Bytes value = imaging_test::RandomBytes(static_cast<std::size_t>(s), rng);
        const auto pattern = Pattern(value, kMaskedPatternBytes[m]);
        const Bytes src = imaging_test::RandomBytes(bytes, rng), clear(n, 0), full(n, 0xFF);
        for (int offset : {0, 1, 8, 12}) {
            CanaryBuffer d(bytes, static_cast<std::size_t>(offset), 0x11);
            PrimitiveKernelTable[0].setMasked[m](pattern->data(), d.data(), 77, clear.data());
            PrimitiveKernelTable[0].copyMasked[m](src.data(), d.data(), 77, clear.data());
            EXPECT_TRUE(Same(d, Bytes(bytes, 0x11)));
            PrimitiveKernelTable[0].copyMasked[m](src.data(), d.data(), 77, full.data());
            EXPECT_TRUE(Same(d, src)) << s;
            PrimitiveKernelTable[0].setMasked[m](pattern->data(), d.data(), 77, full.data());
            Bytes filled(bytes);
            for (std::size_t i = 0; i < bytes; ++i) filled[i] = value[i % static_cast<std::size_t>(s)];
            EXPECT_TRUE(Same(d, filled)) << s;
        }
    }
}

TEST(FillSpans, EveryByteCountAndAlignmentWithAndWithoutStreaming) {
    std::mt19937 rng(114);
    for (int m = 0; m < 8; ++m) {
        const int s = kFillSizes[m];
        const Bytes value = imaging_test::RandomBytes(static_cast<std::size_t>(s), rng);
        // 31 bytes hold a 16-byte read that starts at offset 15, and 63 bytes a 48-byte one, so
        // the pattern ends where the farthest permitted read does.
        const auto pattern = Pattern(value, FillPatternBytes(s));
        for (int count = 0; count * s <= std::max(300, 3 * FillBlock(s) + 2 * s); ++count)
            for (int offset = 0; offset < 32; ++offset)
                for (std::uint32_t streaming : {0u, 1u}) {
                    // Past three blocks and two elements a length runs at one offset. For 1-byte
                    // elements that is above 194 bytes, for 12-byte ones above 168.
                    if (count * s > 3 * FillBlock(s) + 2 * s && offset != (count * 7) % 32) continue;
                    const std::size_t bytes = static_cast<std::size_t>(count * s);
                    CanaryBuffer d(bytes, static_cast<std::size_t>(offset), 0x3C);
                    Bytes expected(bytes);
                    // The pattern's phase counts from the first byte of the span, whatever its
                    // address, so a kernel that first stores a few bytes to reach alignment must
                    // go on from a shifted point in the pattern.
                    for (std::size_t i = 0; i < bytes; ++i) expected[i] = value[i % static_cast<std::size_t>(s)];
                    for (int v = 0; v < imaging_test::RunnableVariants(); ++v) {
                        // Refilled for each variant, as the previous one's correct result would
                        // hide a kernel that writes nothing.
                        std::fill(d.data(), d.data() + bytes, 0x3C);
                        // The length is in bytes, unlike the masked kernels, which take a count of
                        // elements.
                        PrimitiveKernelTable[v].fill[m](pattern->data(), d.data(), static_cast<std::uint32_t>(bytes), streaming);
                        ASSERT_TRUE(Same(d, expected))
                            << s << "-byte elements, " << bytes << " bytes at offset " << offset << " streaming " << streaming;
                    }
                }
    }
}

TEST(FillSpans, APartialElementAtTheEndIsLeftAlone) {
    // A byte count that is not a whole number of elements would make the tail's
    // element stores reach below the run: whole elements are filled, the rest kept.
    std::mt19937 rng(115);
    for (int m = 1; m < 8; ++m) {
        const int s = kFillSizes[m];
        const Bytes value = imaging_test::RandomBytes(static_cast<std::size_t>(s), rng);
        const auto pattern = Pattern(value, FillPatternBytes(s));
        // For s = 12 these are 1, 11, 13, 30, 49 and 155 bytes. The first two hold no whole
        // element, so nothing may be written; 49 is one block and a byte, 155 three blocks and 11
        // bytes.
        for (int bytes : {1, s - 1, s + 1, 2 * s + s / 2, FillBlock(s) + 1, 3 * FillBlock(s) + s - 1})
            for (int offset : {0, 3, 16, 29}) {
                CanaryBuffer d(static_cast<std::size_t>(bytes), static_cast<std::size_t>(offset), 0x3C);
                PrimitiveKernelTable[0].fill[m](pattern->data(), d.data(), static_cast<std::uint32_t>(bytes), 1);
                Bytes expected(static_cast<std::size_t>(bytes), 0x3C);
                // Rounding down gives the filled part: of 30 bytes with 12-byte elements, 24 are
                // filled and the last 6 stay 0x3C.
                for (int i = 0; i < bytes - bytes % s; ++i) expected[static_cast<std::size_t>(i)] = value[static_cast<std::size_t>(i % s)];
                EXPECT_TRUE(Same(d, expected)) << s << "-byte elements, " << bytes << " bytes";
            }
    }
}

TEST(ChannelSpans, PlaneAndChannelMovesTouchOnlyTheChannel) {
    std::mt19937 rng(116);
    for (int count = 0; count <= 300; ++count)
        for (int offset = 0; offset < 16; ++offset) {
            if (count > 40 && offset != count % 16) continue;
            // The last pixel contributes one byte: 5 pixels span 17 bytes, with channel bytes at
            // 0, 4, 8, 12 and 16. Zero is a separate case because 4 * 0 - 3 would wrap to a huge
            // unsigned size.
            const std::size_t n = static_cast<std::size_t>(count), span = n ? 4 * n - 3 : 0;
            SourceRow plane(n, static_cast<std::size_t>(offset), offset % 2 == 1, rng);
            GuardedBuffer channel(span);  // ends at the last pixel's channel byte
            channel.Randomize(rng);
            for (int v = 0; v < imaging_test::RunnableVariants(); ++v) {
                CanaryBuffer toChannel(span, static_cast<std::size_t>(offset * 3) % 32, 0x77);
                PrimitiveKernelTable[v].channelSpans.planeToChannel4ChU8(plane.data(), toChannel.data(), count);
                Bytes expected(span, 0x77);
                for (std::size_t i = 0; i < n; ++i) expected[4 * i] = plane.data()[i];
                ASSERT_TRUE(Same(toChannel, expected)) << "plane to channel, count " << count << " offset " << offset;

                CanaryBuffer toPlane(n, static_cast<std::size_t>(offset * 5) % 32, 0x77);
                PrimitiveKernelTable[v].channelSpans.channelToPlane4ChU8(channel.data(), toPlane.data(), count);
                Bytes gathered(n);
                for (std::size_t i = 0; i < n; ++i) gathered[i] = channel.data()[4 * i];
                ASSERT_TRUE(Same(toPlane, gathered)) << "channel to plane, count " << count << " offset " << offset;
            }
        }
}

TEST(ChannelSpans, ThreeOfFourCopiesKeepTheFourthChannel) {
    std::mt19937 rng(117);
    for (int size : {1, 2})
        for (int pixels = 0; pixels <= 300; ++pixels)
            for (int offset = 0; offset < 32; ++offset)
                for (int extra : {0, 2}) {  // a value count off the 4-value grid copies whole pixels only
                    if (pixels > 40 && offset != (pixels * 3) % 32) continue;
                    const std::size_t bytes = static_cast<std::size_t>(pixels * 4 * size);
                    SourceRow src(bytes, static_cast<std::size_t>((offset * 7 + pixels) % 32), offset % 4 == 0, rng);
                    CanaryBuffer d(bytes, static_cast<std::size_t>(offset));
                    const Bytes before = imaging_test::RandomBytes(bytes, rng);
                    Bytes expected = before;
                    // i / size is the index of the value, so with 2-byte values bytes 6 and 7
                    // belong to value 3, the fourth channel, and keep their old contents.
                    for (std::size_t i = 0; i < bytes; ++i)
                        if ((i / static_cast<std::size_t>(size)) % 4 != 3) expected[i] = src.data()[i];
                    // The count is in values, but the buffers hold whole pixels: 5 pixels with an
                    // extra of 2 ask for 22 values where 20 exist, so a kernel must round down to
                    // 20 or run past the span.
                    const std::uint32_t values = static_cast<std::uint32_t>(pixels * 4 + extra);
                    for (int v = 0; v < imaging_test::RunnableVariants(); ++v) {
                        std::copy(before.begin(), before.end(), d.data());
                        if (size == 1)
                            PrimitiveKernelTable[v].channelSpans.copyAc4U8(src.data(), d.data(), values);
                        else
                            PrimitiveKernelTable[v].channelSpans.copyAc4U16(reinterpret_cast<const std::uint16_t*>(src.data()),
                                                                            reinterpret_cast<std::uint16_t*>(d.data()), values);
                        ASSERT_TRUE(Same(d, expected)) << size * 8 << "-bit, " << pixels << " pixels at offset " << offset;
                    }
                }
}
