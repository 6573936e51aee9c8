// Primitive core: aligned buffers, bulk zero and copy, processor and cache
// queries, the floating-point environment, dispatch.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <vector>

#include "core/aligned_buffer.h"
#include "core/bulk_memory.h"
#include "core/cpu_info.h"
#include "core/fp_control.h"
#include "primitives/primitives.h"
#include "test_buffers.h"
#include "runnable_variants.h"

using namespace qelcutdisp;
using imaging_test::CanaryBuffer;

// Zero and negative counts give null rather than an empty block, and both free functions accept
// null. The sizes sit below, at and just past the 32-byte alignment, with one larger block.
TEST(AlignedBuffer, AlignsAndKeepsTheRawAddressBeforeTheBlock) {
    EXPECT_EQ(AllocBuffer8(0), nullptr);
    EXPECT_EQ(AllocBuffer32(-5), nullptr);
    EXPECT_EQ(AllocAligned32(-1), nullptr);
    FreeBuffer(nullptr);
    FreeBuffer_V1(nullptr);
    for (int n : {1, 7, 31, 32, 33, 4096}) {
        // The position in this array decides who frees the block: index 0 goes to FreeAligned32, 1
        // to 3 to FreeBuffer, and 4 to 6 to FreeBuffer_V1. A new allocator needs the loop bounds
        // below changed as well.
        void* blocks[] = {AllocAligned32(n), AllocBuffer8(n), AllocBuffer16(n), AllocBuffer32(n),
                          AllocBuffer8_V1(n), AllocBuffer16_V1(n), AllocBuffer32_V1(n)};
        for (void* b : blocks) {
            ASSERT_NE(b, nullptr);
            EXPECT_EQ(reinterpret_cast<std::uintptr_t>(b) % 32, 0u);
            void* raw;
            // The eight bytes just before the block hold the address the heap returned. The gap
            // must be at least 8, or that slot would lie in front of the heap's own allocation.
            std::memcpy(&raw, static_cast<char*>(b) - 8, sizeof raw);
            EXPECT_GE(static_cast<char*>(b) - static_cast<char*>(raw), 8);
            std::memset(b, 0xEE, static_cast<std::size_t>(n));  // the whole block is usable
        }
        FreeAligned32(blocks[0]);
        for (int i = 1; i < 4; ++i) FreeBuffer(blocks[i]);
        for (int i = 4; i < 7; ++i) FreeBuffer_V1(blocks[i]);
    }
}

TEST(AlignedBuffer, ElementCountsBeyondTheIntByteRangeAreRefused) {
    // Both requests come to 2^31 bytes (2^29 elements of 4 bytes, 2^30 of 2 bytes), one more than
    // the largest int.
    EXPECT_EQ(AllocBuffer32(1 << 29), nullptr);
    EXPECT_EQ(AllocBuffer16(0x40000000), nullptr);
}

TEST(AlignedBuffer, HeapFailureGivesNull) {
    // The hooks are global, so the saved copy has to go back before the test ends or later
    // allocations would fail too. EXPECT rather than ASSERT lets the restore run even when the
    // check fails.
    const HeapHooks saved = g_heapHooks;
    g_heapHooks.allocate = [](std::size_t) -> void* { return nullptr; };
    EXPECT_EQ(AllocBuffer32(10), nullptr);
    g_heapHooks = saved;
}

using ZeroFn = PrimStatus (*)(void*, int);
using CopyFn = PrimStatus (*)(const void*, void*, int);
// The index is the variant number: tests below use kZero[v] directly, so the order must stay V0 to
// V3.
const ZeroFn kZero[] = {ZeroBytes_V0, ZeroBytes_V1, ZeroBytes_V2, ZeroBytes_V3};
const CopyFn kCopy[] = {CopyBuffer32_V0, CopyBuffer32_V1, CopyBuffer32_V2, CopyBuffer32_V3, CopyBuffer32_VX};

TEST(BulkMemory, StatusesOfZeroAndCopy) {
    std::uint8_t b[16];
    for (ZeroFn z : imaging_test::RunnableOf(kZero)) {
        EXPECT_EQ(z(nullptr, 10), kStsNullPtrErr);
        EXPECT_EQ(z(b, 0), kStsSizeErr);
        EXPECT_EQ(z(b, -3), kStsSizeErr);
    }
    for (CopyFn c : imaging_test::RunnableOf(kCopy)) {
        EXPECT_EQ(c(nullptr, b, 1), kStsNullPtrErr);
        EXPECT_EQ(c(b, nullptr, 1), kStsNullPtrErr);
        EXPECT_EQ(c(b, b + 4, 0), kStsSizeErr);
    }
}

TEST(BulkMemory, ZeroTouchesExactlyTheRangeAtEveryAlignment) {
    for (int v = 0; v < imaging_test::RunnableVariants(); ++v) {
        // The lengths lie around 4, 8, 16 and 64 bytes, where a kernel's head, block and tail
        // handling would change over, and the offsets cover each position within 32 bytes.
        for (int n : {1, 3, 4, 7, 8, 13, 15, 16, 17, 63, 64, 65, 130, 1000, 4099}) {
            for (int offset = 0; offset < 32; offset += 1) {
                CanaryBuffer buf(static_cast<std::size_t>(n), static_cast<std::size_t>(offset), 0x77);
                ASSERT_EQ(kZero[v](buf.data(), n), kStsOk);
                for (int i = 0; i < n; ++i) ASSERT_EQ(buf[i], 0) << "variant " << v << " n " << n;
                ASSERT_TRUE(buf.Intact()) << "variant " << v << " n " << n << " offset " << offset;
            }
        }
    }
}

TEST(BulkMemory, CopyMovesExactlyFourBytesPerElement) {
    std::mt19937 rng(5);
    for (CopyFn copy : imaging_test::RunnableOf(kCopy)) {
        for (int n : {1, 3, 4, 5, 16, 17, 100, 1000}) {
            for (int offset = 0; offset < 32; offset += 3) {
                // The source start shifts by offset % 7, at most 6, so the 7 spare bytes keep the
                // 4 * n bytes read inside the vector. Stepping the offset by 3 reaches all seven
                // shifts and pairs them with different destination offsets.
                const auto src = imaging_test::RandomBytes(static_cast<std::size_t>(4 * n + 7), rng);
                CanaryBuffer dst(static_cast<std::size_t>(4 * n), static_cast<std::size_t>(offset));
                ASSERT_EQ(copy(src.data() + (offset % 7), dst.data(), n), kStsOk);
                ASSERT_EQ(0, std::memcmp(dst.data(), src.data() + (offset % 7), 4 * n));
                ASSERT_TRUE(dst.Intact());
            }
        }
    }
}

TEST(BulkMemory, LargeRangesTakeTheCacheBypassingPathsCorrectly) {
    // Above 2 MiB (zero) and 1 MiB (copy) variant 3 compares with the largest cache.
    const int n = (3 << 20) + 17;
    std::vector<std::uint8_t> src(static_cast<std::size_t>(n) + 3, 0x3C), dst(static_cast<std::size_t>(n) + 3, 0x11);
    for (std::size_t i = 0; i < src.size(); ++i) src[i] = static_cast<std::uint8_t>(i * 7);
    for (CopyFn copy : imaging_test::RunnableOf(kCopy)) {
        std::fill(dst.begin(), dst.end(), 0x11);
        // n / 4 is 786436 elements, or 3145744 bytes, one fewer than n. The copy starts at index
        // 1, so the first byte that must keep 0x11 is index 3145745.
        ASSERT_EQ(copy(src.data() + 1, dst.data() + 1, n / 4), kStsOk);
        EXPECT_EQ(0, std::memcmp(src.data() + 1, dst.data() + 1, static_cast<std::size_t>(n / 4) * 4));
        EXPECT_EQ(dst[0], 0x11);
        EXPECT_EQ(dst[static_cast<std::size_t>(n / 4) * 4 + 1], 0x11);
    }
    for (ZeroFn zero : imaging_test::RunnableOf(kZero)) {
        std::fill(dst.begin(), dst.end(), 0x11);
        // Zeroing takes bytes, not elements, so it covers all n of them and its guard byte sits at
        // n + 1, one further than the copy's.
        ASSERT_EQ(zero(dst.data() + 1, n), kStsOk);
        EXPECT_EQ(dst[0], 0x11);
        EXPECT_EQ(dst[static_cast<std::size_t>(n) + 1], 0x11);
        EXPECT_EQ(std::count(dst.begin() + 1, dst.begin() + 1 + n, 0), n);
    }
}

namespace {
// The query callback takes no arguments, so the count of its calls has to live in a global.
int g_cacheAsked = 0;
std::int64_t SmallCache() {
    ++g_cacheAsked;
    return 64 << 10;
}
}  // namespace

TEST(BulkMemory, EveryVariantStreamsExactlyWhenTheCacheIsSmall) {
    // 3 MiB lies above every variant's threshold: asked, a 64 KiB cache makes
    // each zero and copy kernel take its cache-bypassing path.
    using ZeroWith = PrimStatus (*)(void*, int, CacheSizeQuery);
    using CopyWith = PrimStatus (*)(const void*, void*, int, CacheSizeQuery);
    const ZeroWith zeros[] = {ZeroBytesWith_V0, ZeroBytesWith_V1, ZeroBytesWith_V2, ZeroBytesWith_V3};
    const CopyWith copies[] = {CopyBuffer32With_V0, CopyBuffer32With_V1, CopyBuffer32With_V2, CopyBuffer32With_V3};
    const int n = (3 << 20) + 17;
    // The 40 spare bytes leave room for the largest offset, 32, plus the guard byte read at offset
    // + n.
    std::vector<std::uint8_t> src(static_cast<std::size_t>(n) + 40), dst(src.size());
    // i * 7 alone repeats every 256 bytes, so a block copied from the wrong multiple of 256 could
    // pass. The i >> 12 term makes neighbouring 4096-byte pages differ.
    for (std::size_t i = 0; i < src.size(); ++i) src[i] = static_cast<std::uint8_t>(i * 7 + (i >> 12));
    for (int v = 0; v < imaging_test::RunnableVariants(); ++v)
        for (int offset : {0, 1, 4, 13, 32}) {
            std::fill(dst.begin(), dst.end(), 0x11);
            // Reset for each variant and offset: the copy must bring the count to 1 and the zero
            // to 2, so each kernel asks for the cache size exactly once per call.
            g_cacheAsked = 0;
            ASSERT_EQ(copies[v](src.data() + 3, dst.data() + offset, n / 4, SmallCache), kStsOk);
            EXPECT_EQ(g_cacheAsked, 1) << "variant " << v;
            ASSERT_EQ(0, std::memcmp(src.data() + 3, dst.data() + offset, static_cast<std::size_t>(n / 4) * 4))
                << "variant " << v << " offset " << offset;
            EXPECT_EQ(std::count(dst.begin(), dst.begin() + offset, 0x11), offset);
            EXPECT_EQ(dst[static_cast<std::size_t>(offset) + static_cast<std::size_t>(n / 4) * 4], 0x11);
            // This runs over the copy's result, so the range starts out holding source data, and
            // it reaches one byte past the copied end. The guard at offset + n still holds 0x11
            // from the fill.
            ASSERT_EQ(zeros[v](dst.data() + offset, n, SmallCache), kStsOk);
            EXPECT_EQ(g_cacheAsked, 2) << "variant " << v;
            EXPECT_EQ(std::count(dst.begin() + offset, dst.begin() + offset + n, 0), n) << "variant " << v;
            EXPECT_EQ(std::count(dst.begin(), dst.begin() + offset, 0x11), offset);
            EXPECT_EQ(dst[static_cast<std::size_t>(offset + n)], 0x11);
        }
}

TEST(BulkMemory, FillWritesEveryElement) {
    if (!imaging_test::RunsVariant(3)) GTEST_SKIP() << "the fill kernels are variant 3's (AVX)";
    std::vector<std::uint32_t> a(1001, 0);
    std::vector<std::uint16_t> b(77, 0);
    std::vector<std::uint8_t> c(300, 0);
    // One element is left out at each end: indices 1 to 999 are filled, while 0 and 1000 must stay
    // zero. The OR below is zero only if both are.
    EXPECT_EQ(FillBuffer32_V3(a.data() + 1, 999, 0xDEADBEEF), kStsOk);
    EXPECT_EQ(FillBuffer16_V3(b.data() + 1, 75, 0xABCD), kStsOk);
    EXPECT_EQ(FillBuffer8_V3(c.data() + 3, 290, 0x42), kStsOk);
    EXPECT_EQ(std::count(a.begin() + 1, a.end() - 1, 0xDEADBEEFu), 999);
    EXPECT_EQ(a.front() | a.back(), 0u);
    EXPECT_EQ(std::count(b.begin() + 1, b.end() - 1, 0xABCD), 75);
    EXPECT_EQ(std::count(c.begin() + 3, c.begin() + 293, 0x42), 290);
    EXPECT_EQ(c[2] | c[293], 0);
    EXPECT_EQ(FillBuffer8_V3(nullptr, 3, 1), kStsNullPtrErr);
    EXPECT_EQ(FillBuffer32_V3(a.data(), 0, 1), kStsSizeErr);
}

// A processor as a table of identification leaves.
struct FakeCpu {
    // The reader is passed as a plain function, so the fake processor's state is static and
    // carries over from test to test. Each test sets the vendor and highest leaf, and any leaf
    // contents it relies on, before querying.
    static inline const char* vendor = "GenuineIntel";
    static inline int maxLeaf = 4;
    static inline int leaf2[4] = {0x01, 0, 0, 0};
    static inline std::vector<std::array<int, 4>> leaf4;
    static void Read(int r[4], int leaf, int sub) {
        // Anything not described reads as zero. For leaf 4 that means a subleaf past the list has
        // type 0, which ends the enumeration.
        r[0] = r[1] = r[2] = r[3] = 0;
        if (leaf == 0) {
            r[0] = maxLeaf;
            std::memcpy(&r[1], vendor, 4);
            // The vendor string comes in the order EBX, EDX, ECX, while r is ordered EAX, EBX,
            // ECX, EDX. The middle four characters therefore go to r[3] and the last four to r[2].
            std::memcpy(&r[3], vendor + 4, 4);
            std::memcpy(&r[2], vendor + 8, 4);
        } else if (leaf == 2) {
            std::memcpy(r, leaf2, sizeof leaf2);
        } else if (leaf == 4 && sub < static_cast<int>(leaf4.size())) {
            std::memcpy(r, leaf4[static_cast<std::size_t>(sub)].data(), 16);
        }
    }
};

// Leaf-4 registers of one cache: type, ways, partitions, line size, sets.
std::array<int, 4> CacheLeaf(int type, int ways, int partitions, int line, int sets) {
    // Each quantity is stored minus one. For 16 ways, 1 partition, 64-byte lines and 8192 sets the
    // second register is 15 << 22 | 63 = 0x03C0003F and the third is 8191.
    return {type, ((ways - 1) << 22) | ((partitions - 1) << 12) | (line - 1), sets - 1, 0};
}

TEST(CacheQuery, OtherVendorsAndOldProcessorsGiveNoInformation) {
    int size = -1;
    FakeCpu::vendor = "AuthenticAMD";
    // A high leaf count leaves the vendor as the only reason to refuse. The second half reverses
    // this: the right vendor, but a highest leaf below 2. Starting size at -1 shows that failure
    // writes 0.
    FakeCpu::maxLeaf = 16;
    EXPECT_EQ(ComputeLargestCacheSize(FakeCpu::Read, &size), kStsNoCpuInfo);
    EXPECT_EQ(size, 0);
    EXPECT_EQ(LookupLargeCacheSizeWith(FakeCpu::Read), 0);
    FakeCpu::vendor = "GenuineIntel";
    FakeCpu::maxLeaf = 1;
    EXPECT_EQ(ComputeLargestCacheSize(FakeCpu::Read, &size), kStsNoCpuInfo);
}

TEST(CacheQuery, LeafFourGivesTheLargestDataOrUnifiedCache) {
    FakeCpu::vendor = "GenuineIntel";
    FakeCpu::maxLeaf = 4;
    // The entries are 32 KiB data, 16 MiB instruction, 8 MiB unified, the null terminator, then
    // 128 MiB. Only skipping the instruction cache and stopping at the terminator gives 8 MiB.
    FakeCpu::leaf4 = {CacheLeaf(1, 8, 1, 64, 64), CacheLeaf(2, 64, 1, 64, 4096) /* instruction: skipped */,
                      CacheLeaf(3, 16, 1, 64, 8192), CacheLeaf(0, 1, 1, 1, 1), CacheLeaf(3, 32, 1, 64, 65536)};
    int size = 0;
    EXPECT_EQ(ComputeLargestCacheSize(FakeCpu::Read, &size), kStsOk);
    EXPECT_EQ(size, 16 * 64 * 8192);  // the list ends at the first null type
    FakeCpu::leaf4 = {CacheLeaf(0, 1, 1, 1, 1)};
    EXPECT_EQ(ComputeLargestCacheSize(FakeCpu::Read, &size), kStsNoCacheSize);
    EXPECT_EQ(size, 0);
}

TEST(CacheQuery, LeafTwoDescriptorsBelowLeafFour) {
    FakeCpu::vendor = "GenuineIntel";
    // Leaf 4 may still hold entries from another test; a highest leaf of 2 keeps the query on the
    // descriptors.
    FakeCpu::maxLeaf = 2;
    int size = 0;
    // 0x43 (512 KiB) in EBX, 0x29 (4 MiB) in EDX; EAX holds the count byte 1.
    FakeCpu::leaf2[0] = 0x00000001;
    // Descriptors are packed one per byte, so 0x43 is in the lowest byte here and 0x29 in the
    // second byte of the last register.
    FakeCpu::leaf2[1] = 0x00000043;
    FakeCpu::leaf2[2] = 0;
    FakeCpu::leaf2[3] = 0x00002900;
    EXPECT_EQ(ComputeLargestCacheSize(FakeCpu::Read, &size), kStsOk);
    EXPECT_EQ(size, 4 << 20);  // the table is walked largest first
    EXPECT_EQ(LookupLargeCacheSizeWith(FakeCpu::Read), 4 << 20);
    EXPECT_EQ(LookupCacheDescriptorWith(FakeCpu::Read, &kCacheDescriptorSizes[0][0]), 4 << 20);
    // A register with bit 31 set counts as empty; below 512 KiB only the int table knows sizes.
    FakeCpu::leaf2[3] = static_cast<int>(0x80002900u);
    // 0x3D stands for 384 KiB. If the marked register were still read, its 0x29 would win with 4
    // MiB.
    FakeCpu::leaf2[1] = 0x3D;
    EXPECT_EQ(LookupCacheDescriptorWith(FakeCpu::Read, &kCacheDescriptorSizes[0][0]), 384 << 10);
    EXPECT_EQ(LookupLargeCacheSizeWith(FakeCpu::Read), 0);
    // Another count byte: no size.
    FakeCpu::leaf2[0] = 0x00000002;
    EXPECT_EQ(ComputeLargestCacheSize(FakeCpu::Read, &size), kStsNoCacheSize);
    // Failure looks different in each function: this lookup returns -1, the large-cache lookup
    // returns 0, and ComputeLargestCacheSize returns a status.
    EXPECT_EQ(LookupCacheDescriptorWith(FakeCpu::Read, &kCacheDescriptorSizes[0][0]), -1);
}

TEST(CacheQuery, TheFirstAnswerIsKept) {
    EXPECT_EQ(QueryLargestCacheSize(nullptr), kStsNullPtrErr);
    // This asks the real processor, so no particular size can be expected. The different starting
    // values mean a and b cannot match by both being left unwritten.
    int a = -1, b = -2;
    const int first = QueryLargestCacheSize(&a);
    const int second = QueryLargestCacheSize(&b);
    EXPECT_EQ(first, second);
    EXPECT_EQ(a, b);
    EXPECT_TRUE(first == kStsOk || first == kStsNoCpuInfo || first == kStsNoCacheSize);
    if (first != kStsOk) {
        EXPECT_EQ(a, 0);
    }
}

TEST(CacheQuery, DescriptorTablesHoldTheirEntries) {
    int n = 0;
    while (kCacheDescriptorSizes[n][0] != 0) ++n;
    EXPECT_EQ(n, 55);
    int m = 0;
    while (kLargeCacheDescriptors[m][0] != 0) {
        const int code = kLargeCacheDescriptors[m][1];
        // The low four bits of a code are a shift on top of 18 and the bits above them a
        // multiplier: 0x24 would give 2 << 22, or 8 MiB.
        const std::int64_t bytes = static_cast<std::int64_t>(code >> 4) << ((code & 15) + 18);
        // Both tables agree on every descriptor of 512 KiB and more.
        EXPECT_EQ(kCacheDescriptorSizes[m][0], kLargeCacheDescriptors[m][0]);
        // The comparison is row by row, so both tables must list their first 43 descriptors in the
        // same order. The other 12 rows of the int table have no counterpart.
        EXPECT_EQ(kCacheDescriptorSizes[m][1], bytes) << std::hex << kCacheDescriptorSizes[m][0];
        ++m;
    }
    EXPECT_EQ(m, 43);
}

TEST(ProcessorQueries, AgreeWithTheIdentificationLeaves) {
    EXPECT_EQ(CpuidAvailable(), 1);
    EXPECT_GE(CpuidMaxLeaf(), 1);
    EXPECT_EQ(CpuHasSse2(), 1);  // every x86-64 processor
    EXPECT_EQ(CpuHasLongMode(), 1);
    EXPECT_GE(CpuCoresPerPackage(), 1);
    CpuFeatures f;
    CpuReadFeatures(&f);
    EXPECT_EQ(f.hasSse2, 1);
    EXPECT_EQ(f.hasSsse3, CpuHasSsse3());
    EXPECT_EQ(f.hasAvx, CpuHasAvx());
    const std::uint64_t t0 = ReadTimeStampCounter();
    EXPECT_GE(ReadTimeStampCounter(), t0);
    // The answer depends on the processor, so this only requires it to be 0 or 1.
    EXPECT_EQ(CpuHasDenormalsAreZero() & ~1, 0);
}

TEST(FloatingPointEnvironment, ControlWordsRoundTrip) {
    const std::uint32_t saved = ResetMxcsr();
    // 0x1F80 is the MXCSR default: exceptions masked, flags clear, round to nearest. The mask
    // leaves out bit 6, denormals-are-zero.
    EXPECT_EQ(GetMxcsr() & 0xFFBFu, 0x1F80u);
    // The call returns the state before the change, so its rounding bits are still 0; the next
    // line reads the new ones, where mode 3 sets both bits 13 and 14.
    EXPECT_EQ(SetMxcsrRounding(3) & 0x6000u, 0u);
    EXPECT_EQ(GetMxcsr() & 0x6000u, 0x6000u);
    SetMxcsrBits(0, 0x6000u);
    LoadMxcsr(saved);

    const std::uint16_t cw = GetFpuControlWord();
    const std::uint32_t old = SetFpuControlAbstract(kFpRcChop | kFpPc53, kFpMcwRc | kFpMcwPc);
    // Chop sets bits 10 and 11 (0x0C00) and 53-bit precision is 10 in bits 8 and 9 (0x0200),
    // together 0x0E00.
    EXPECT_EQ(GetFpuControlWord() & 0x0F00u, 0x0E00u);  // chop, 53-bit precision
    EXPECT_EQ(SetFpuControlAbstract(old, kFpMcwRc | kFpMcwPc) & (kFpMcwRc | kFpMcwPc), kFpRcChop | kFpPc53);
    // The result must carry the bits just set, whereas the abstract call above returns the setting
    // it replaced.
    EXPECT_EQ(SetFpuControlWordBits(0x0C00, 0x0C00) & 0x0C00, 0x0C00);
    // Puts the whole control word back, so the rounding change does not leak into later tests.
    LoadFpuControlWord(cw);
    EXPECT_EQ(GetFpuControlWord(), cw);
    // Flags may be left over from earlier code, so they are cleared before the low six bits, the
    // exception flags, are expected to be zero.
    GetAndClearFpuStatus();
    EXPECT_EQ(GetFpuStatusWord() & 0x3F, 0);
    EXPECT_EQ(GetAndClearFpuStatusAbstract(), 0u);
    EXPECT_EQ(GetFpuStatusAbstract(), 0u);

    // volatile keeps the divisions at run time, so the NaN and the infinity come from the
    // processor and not from constant folding.
    volatile double zero = 0.0;
    EXPECT_EQ(IsNaN(zero / zero), 1);
    EXPECT_EQ(IsNaN(1.0), 0);
    EXPECT_EQ(IsFinite(1.0 / zero), 0);
    EXPECT_EQ(IsFinite(zero / zero), 0);
    EXPECT_EQ(IsFinite(-3.5), 1);
}
