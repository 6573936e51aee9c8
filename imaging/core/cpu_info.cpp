/*
 * Asks the x86 processor about itself with the CPUID instruction and turns the answers into cache
 * sizes, yes/no feature answers and a filled feature record. The cache code takes its CPUID source
 * as a parameter, so the same parsing runs on the real processor, through CpuidQuery, or on
 * supplied register values. There are two cache answers: one matches leaf 2 descriptor bytes
 * against a table on each call, the other prefers leaf 4 and is kept in g_cacheRecord after its
 * first call. The feature tests keep nothing and execute CPUID again each time.
 */
#include "core/cpu_info.h"

#include "core/prim_types.h"

#include <cpuid.h>
#include <cstring>
#include <x86intrin.h>

namespace qelcutdisp {

// The sub-leaf goes into ECX before the instruction; leaves 4 and 7 select their answer by it, so
// it must be set even when it is 0.
void CpuidQuery(int regs[4], int leaf, int subLeaf) {
    unsigned a, b, c, d;
    __cpuid_count(static_cast<unsigned>(leaf), static_cast<unsigned>(subLeaf), a, b, c, d);
    regs[0] = static_cast<int>(a);
    regs[1] = static_cast<int>(b);
    regs[2] = static_cast<int>(c);
    regs[3] = static_cast<int>(d);
}

int CpuidAvailable() { return 1; }

namespace {

// Leaf 0 returns the highest basic leaf in EAX. Callers compare against it before asking for a
// later leaf.
int MaxLeafWith(CpuidReader cpuid) {
    int r[4];
    cpuid(r, 0, 0);
    return r[0];
}

bool GenuineIntelWith(CpuidReader cpuid) {
    int r[4];
    cpuid(r, 0, 0);
    char vendor[12];
    // The vendor text is spread over EBX, EDX, ECX in that order, hence the indexes 1, 3, 2.
    std::memcpy(vendor, &r[1], 4);
    std::memcpy(vendor + 4, &r[3], 4);
    std::memcpy(vendor + 8, &r[2], 4);
    return std::memcmp(vendor, "GenuineIntel", 12) == 0;
}

// The descriptor bytes of leaf 2 when its count byte is 1: three bytes of EAX,
// four of every other register whose bit 31 is clear. Returns their number.
int Leaf2Descriptors(CpuidReader cpuid, std::uint8_t bytes[15]) {
    int r[4];
    cpuid(r, 2, 0);
    // The low byte of EAX is a count, not a descriptor, which is also why the loop below starts at
    // byte 1 for EAX. -1 means the leaf is unusable, while 0 means it listed nothing.
    if ((r[0] & 0xFF) != 1) return -1;
    int n = 0;
    for (int i = 0; i < 4; ++i) {
        const std::uint32_t v = static_cast<std::uint32_t>(r[i]);
        if (v & 0x80000000u) continue;
        for (int k = (i == 0 ? 1 : 0); k < 4; ++k) {
            const std::uint8_t d = static_cast<std::uint8_t>(v >> (8 * k));
            // Zero bytes are empty slots. Dropping them also keeps a descriptor from matching the
            // 0 that ends the tables. At most 3 + 4 + 4 + 4 = 15 bytes are stored, the size of the
            // caller's array.
            if (d) bytes[n++] = d;
        }
    }
    return n;
}

// The index follows CpuidQuery's order: 2 is ECX and 3 is EDX.
int Leaf1(int reg) {
    int r[4];
    CpuidQuery(r, 1, 0);
    return r[reg];
}

int Bit(int value, int bit) { return (static_cast<unsigned>(value) >> bit) & 1u; }

}  // namespace

int CpuidMaxLeaf() { return MaxLeafWith(CpuidQuery); }
int IsGenuineIntelCpu() { return GenuineIntelWith(CpuidQuery) ? 1 : 0; }

// The descending order matters: the lookup stops at the first entry that matches, so an entry
// placed out of order could hide a larger cache.
const int kCacheDescriptorSizes[][2] = {
    {0xEC, 24 << 20}, {0xEB, 18 << 20}, {0x4D, 16 << 20}, {0xEA, 12 << 20}, {0x4C, 12 << 20},
    {0xE4, 8 << 20},  {0xDE, 8 << 20},  {0x4B, 8 << 20},  {0x47, 8 << 20},  {0x4E, 6 << 20},
    {0x4A, 6 << 20},  {0xE3, 4 << 20},  {0xDD, 4 << 20},  {0xD8, 4 << 20},  {0x49, 4 << 20},
    {0x29, 4 << 20},  {0x46, 4 << 20},  {0x48, 3 << 20},  {0xE2, 2 << 20},  {0xDC, 2 << 20},
    {0xD7, 2 << 20},  {0xD2, 2 << 20},  {0x25, 2 << 20},  {0x7D, 2 << 20},  {0x85, 2 << 20},
    {0x45, 2 << 20},  {0xD6, 1 << 20},  {0xD1, 1 << 20},  {0x23, 1 << 20},  {0x87, 1 << 20},
    {0x7C, 1 << 20},  {0x78, 1 << 20},  {0x84, 1 << 20},  {0x44, 1 << 20},  {0xD0, 512 << 10},
    {0x22, 512 << 10}, {0x7B, 512 << 10}, {0x80, 512 << 10}, {0x86, 512 << 10}, {0x3E, 512 << 10},
    {0x7F, 512 << 10}, {0x83, 512 << 10}, {0x43, 512 << 10}, {0x3D, 384 << 10}, {0x21, 256 << 10},
    {0x7A, 256 << 10}, {0x82, 256 << 10}, {0x3C, 256 << 10}, {0x3F, 256 << 10}, {0x42, 256 << 10},
    {0x3A, 192 << 10}, {0x79, 128 << 10}, {0x39, 128 << 10}, {0x3B, 128 << 10}, {0x41, 128 << 10},
    {0, 0},
};

// Size codes: (code >> 4) << ((code & 15) + 18) bytes.
const std::uint8_t kLargeCacheDescriptors[][2] = {
    {0xEC, 0x35}, {0xEB, 0x93}, {0x4D, 0x16}, {0xEA, 0x34}, {0x4C, 0x34},
    {0xE4, 0x15}, {0xDE, 0x15}, {0x4B, 0x15}, {0x47, 0x15}, {0x4E, 0x33},
    {0x4A, 0x33}, {0xE3, 0x14}, {0xDD, 0x14}, {0xD8, 0x14}, {0x49, 0x14},
    {0x29, 0x14}, {0x46, 0x14}, {0x48, 0x32}, {0xE2, 0x13}, {0xDC, 0x13},
    {0xD7, 0x13}, {0xD2, 0x13}, {0x25, 0x13}, {0x7D, 0x13}, {0x85, 0x13},
    {0x45, 0x13}, {0xD6, 0x12}, {0xD1, 0x12}, {0x23, 0x12}, {0x87, 0x12},
    {0x7C, 0x12}, {0x78, 0x12}, {0x84, 0x12}, {0x44, 0x12}, {0xD0, 0x11},
    {0x22, 0x11}, {0x7B, 0x11}, {0x80, 0x11}, {0x86, 0x11}, {0x3E, 0x11},
    {0x7F, 0x11}, {0x83, 0x11}, {0x43, 0x11}, {0, 0},
};

int LookupCacheDescriptorWith(CpuidReader cpuid, const int* table) {
    std::uint8_t bytes[15];
    const int n = Leaf2Descriptors(cpuid, bytes);
    if (n < 0) return -1;
    // The table is the outer loop, so its order decides the result and the order of the
    // processor's bytes does not. With 12 MiB and 2 MiB descriptors both reported, the 12 MiB
    // entry is reached first.
    for (const int* e = table; e[0] != 0; e += 2) {
        const std::uint8_t d = static_cast<std::uint8_t>(e[0]);
        for (int i = 0; i < n; ++i)
            if (bytes[i] == d) return e[1];
    }
    return -1;
}

int LookupCacheDescriptor(const int* table) { return LookupCacheDescriptorWith(CpuidQuery, table); }

std::int64_t LookupLargeCacheSizeWith(CpuidReader cpuid) {
    if (!GenuineIntelWith(cpuid)) return 0;
    std::uint8_t bytes[15];
    const int n = Leaf2Descriptors(cpuid, bytes);
    // The test n > 0 covers both an unusable leaf 2 (-1) and an empty one (0); either ends in the
    // result 0.
    for (const auto* e = kLargeCacheDescriptors; n > 0 && (*e)[0] != 0; ++e) {
        for (int i = 0; i < n; ++i) {
            if (bytes[i] == (*e)[0]) {
                const int code = (*e)[1];
                // For example, code 0x35 gives 3 << (5 + 18), which is 24 MiB, and 0x11 gives 1 <<
                // 19, which is 512 KiB.
                return static_cast<std::int64_t>(code >> 4) << ((code & 15) + 18);
            }
        }
    }
    return 0;
}

std::int64_t LookupLargeCacheSize() { return LookupLargeCacheSizeWith(CpuidQuery); }

// Leaf 4 is used whenever it exists, and its failure does not fall back to leaf 2. The size is 0
// on each failing path.
int ComputeLargestCacheSize(CpuidReader cpuid, int* size) {
    *size = 0;
    const int maxLeaf = MaxLeafWith(cpuid);
    if (maxLeaf <= 1 || !GenuineIntelWith(cpuid)) return kStsNoCpuInfo;
    if (maxLeaf >= 4) {
        std::int64_t largest = 0;
        // Each sub-leaf describes one cache and type 0 ends the list. The bound of 32 stops the
        // loop for a source that never reports type 0.
        for (int sub = 0; sub < 32; ++sub) {
            int r[4];
            cpuid(r, 4, sub);
            const int type = r[0] & 31;
            if (type == 0) break;
            if (type == 2) continue;  // instruction cache
            const std::uint32_t b = static_cast<std::uint32_t>(r[1]);
            // Size is ways * partitions * line size * sets, and each field holds its value minus
            // one. With fields 7, 0, 63 and 63 this is 8 * 1 * 64 * 64 = 32768 bytes. The set
            // count is widened before adding 1 so that 0xFFFFFFFF does not wrap to 0.
            const std::int64_t bytes = static_cast<std::int64_t>((b >> 22) + 1) * (((b >> 12) & 0x3FF) + 1) *
                                       ((b & 0xFFF) + 1) * (static_cast<std::uint32_t>(r[2]) + std::int64_t{1});
            if (bytes > largest) largest = bytes;
        }
        if (largest <= 0) return kStsNoCacheSize;
        *size = largest > 0x7FFFFFFF ? 0x7FFFFFFF : static_cast<int>(largest);
        return kStsOk;
    }
    const int bytes = LookupCacheDescriptorWith(cpuid, &kCacheDescriptorSizes[0][0]);
    if (bytes < 0) return kStsNoCacheSize;
    *size = bytes;
    return kStsOk;
}

namespace {
struct CacheRecord {
    // The value 1 can mark the unasked state because the statuses stored here are 0, 36 and 37. A
    // failure is kept just like a success.
    int state;  // 1 not yet asked, else the status of the first query
    int size;
};
CacheRecord g_cacheRecord = {1, 0};
}  // namespace

// Concurrent first calls compute the same pair; the two ints are written
// before the state, so a reader never sees a state without its size.
int QueryLargestCacheSize(int* size) {
    if (!size) return kStsNullPtrErr;
    // The acquire load pairs with the release store below, so a state other than 1 guarantees that
    // the matching size is visible to the relaxed load.
    if (__atomic_load_n(&g_cacheRecord.state, __ATOMIC_ACQUIRE) != 1) {
        *size = __atomic_load_n(&g_cacheRecord.size, __ATOMIC_RELAXED);
        return g_cacheRecord.state;
    }
    int found = 0;
    const int state = ComputeLargestCacheSize(CpuidQuery, &found);
    __atomic_store_n(&g_cacheRecord.size, found, __ATOMIC_RELAXED);
    __atomic_store_n(&g_cacheRecord.state, state, __ATOMIC_RELEASE);
    *size = found;
    return state;
}

int CpuHasTsc() { return Bit(Leaf1(3), 4); }
int CpuHasMmx() { return Bit(Leaf1(3), 23); }
int CpuHasSse() { return Bit(Leaf1(3), 25); }
int CpuHasSse2() { return Bit(Leaf1(3), 26); }
int CpuHasSse3() { return Bit(Leaf1(2), 0); }
int CpuHasSsse3() { return Bit(Leaf1(2), 9); }
int CpuHasSse41() { return Bit(Leaf1(2), 19); }
int CpuHasSse42() { return Bit(Leaf1(2), 20); }
int CpuHasMovbe() { return Bit(Leaf1(2), 22); }

// Processor support is not enough: the operating system must also save the wide registers. Bit 27
// says that XGETBV may be executed, which would otherwise fault, so it is tested first; bit 28 is
// AVX itself. Bits 1 and 2 of the value read, mask 6, are the enabled SSE and AVX register states.
int CpuHasAvx() {
    const int ecx = Leaf1(2);
    if (!Bit(ecx, 27) || !Bit(ecx, 28)) return 0;
    unsigned lo, hi;
    __asm__ volatile("xgetbv" : "=a"(lo), "=d"(hi) : "c"(0));
    return (lo & 6u) == 6u ? 1 : 0;
}

int CpuHasAvx2() {
    // The AVX test brings in the operating system condition, and the leaf check keeps leaf 7 from
    // being read where it does not exist.
    if (!CpuHasAvx() || CpuidMaxLeaf() < 7) return 0;
    int r[4];
    CpuidQuery(r, 7, 0);
    return Bit(r[1], 5);
}

int CpuHasLongMode() {
    int r[4];
    CpuidQuery(r, static_cast<int>(0x80000000u), 0);
    // Leaf 0x80000000 returns the highest extended leaf. The comparison is unsigned because such
    // numbers are negative as int.
    if (static_cast<unsigned>(r[0]) < 0x80000001u) return 0;
    CpuidQuery(r, static_cast<int>(0x80000001u), 0);
    return Bit(r[3], 29);
}

int CpuHasMultipleLogical() {
    int r[4];
    CpuidQuery(r, 1, 0);
    // Bit 28 tells that the count in EBX bits 16 to 23 is valid; a count of 1 still yields 0.
    return Bit(r[3], 28) && ((r[1] >> 16) & 0xFF) > 1 ? 1 : 0;
}

int CpuCoresPerPackage() {
    if (CpuidMaxLeaf() < 4) return 1;
    int r[4];
    CpuidQuery(r, 4, 0);
    // The field holds the count minus one, so 7 means 8. It gives the core identifiers reserved
    // for the package, which can exceed the cores present.
    return ((static_cast<unsigned>(r[0]) >> 26) & 63) + 1;
}

// Family and model are stored as raw fields, without combining them with their extended parts. A
// null pointer is ignored.
void CpuReadFeatures(CpuFeatures* f) {
    if (!f) return;
    int r[4];
    CpuidQuery(r, 1, 0);
    const unsigned eax = static_cast<unsigned>(r[0]);
    f->stepping = eax & 15;
    f->model = (eax >> 4) & 15;
    f->family = (eax >> 8) & 15;
    f->type = (eax >> 12) & 3;
    f->extendedModel = (eax >> 16) & 15;
    f->extendedFamily = (eax >> 20) & 0xFF;
    f->edxFeatures = static_cast<std::uint32_t>(r[3]);
    // The leaf 2 fields stay 0 when the processor has no such leaf; otherwise they are raw
    // registers, with the count byte still in EAX.
    f->leaf2Eax = f->leaf2Edx = 0;
    if (CpuidMaxLeaf() >= 2) {
        CpuidQuery(r, 2, 0);
        f->leaf2Eax = static_cast<std::uint32_t>(r[0]);
        f->leaf2Edx = static_cast<std::uint32_t>(r[3]);
    }
    f->hasTsc = CpuHasTsc();
    f->hasMmx = CpuHasMmx();
    f->hasSse = CpuHasSse();
    f->hasSse2 = CpuHasSse2();
    f->hasSse3 = CpuHasSse3();
    f->hasSsse3 = CpuHasSsse3();
    f->hasSse41 = CpuHasSse41();
    f->hasSse42 = CpuHasSse42();
    f->hasMovbe = CpuHasMovbe();
    f->hasAvx = CpuHasAvx();
    f->hasLongMode = CpuHasLongMode();
    f->hasMultipleLogical = CpuHasMultipleLogical();
    f->coresPerPackage = CpuCoresPerPackage();
}

// The read does not serialize, so neighbouring instructions may be reordered around it.
std::uint64_t ReadTimeStampCounter() { return __rdtsc(); }

}  // namespace qelcutdisp
