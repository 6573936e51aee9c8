// Processor identification and cache-size queries of the primitive core.
#pragma once

#include <cstdint>

namespace qelcutdisp {

// Reads the identification registers EAX, EBX, ECX, EDX of a leaf and sub-leaf.
using CpuidReader = void (*)(int regs[4], int leaf, int subLeaf);

void CpuidQuery(int regs[4], int leaf, int subLeaf);
int CpuidAvailable();
int CpuidMaxLeaf();
int IsGenuineIntelCpu();

// {descriptor, size in bytes} pairs of CPUID leaf-2 cache descriptors, largest
// first, ended by descriptor 0.
extern const int kCacheDescriptorSizes[][2];
// {descriptor byte, size code} pairs, size = (code >> 4) << ((code & 15) + 18),
// ended by descriptor 0; caches of 512 KiB and more only.
extern const std::uint8_t kLargeCacheDescriptors[][2];

// Size in bytes of the first table entry whose descriptor the processor reports
// in leaf 2, or -1.
int LookupCacheDescriptor(const int* table);
int LookupCacheDescriptorWith(CpuidReader cpuid, const int* table);

// The largest cache of the byte table that a GenuineIntel processor lists in
// leaf 2, or 0 when there is none; asked anew on every call.
std::int64_t LookupLargeCacheSize();
std::int64_t LookupLargeCacheSizeWith(CpuidReader cpuid);

// Status 0 (size known), 36 (no usable processor information) or 37 (no size);
// the first call asks the processor, later calls return the kept answer.
int QueryLargestCacheSize(int* size);
// The same computation on any identification source, without keeping the answer.
int ComputeLargestCacheSize(CpuidReader cpuid, int* size);

int CpuHasTsc();
int CpuHasMmx();
int CpuHasSse();
int CpuHasSse2();
int CpuHasSse3();
int CpuHasSsse3();
int CpuHasSse41();
int CpuHasSse42();
int CpuHasMovbe();
int CpuHasAvx();
// AVX2 with the operating system saving the 32-byte registers.
int CpuHasAvx2();
int CpuHasLongMode();
int CpuHasMultipleLogical();
int CpuCoresPerPackage();

struct CpuFeatures {
    int family;
    int model;
    int stepping;
    int type;
    int extendedModel;
    int extendedFamily;
    std::uint32_t edxFeatures;
    std::uint32_t leaf2Eax;
    std::uint32_t leaf2Edx;
    int hasTsc, hasMmx, hasSse, hasSse2, hasSse3, hasSsse3, hasSse41, hasSse42, hasMovbe, hasAvx;
    int hasLongMode, hasMultipleLogical, coresPerPackage;
};
void CpuReadFeatures(CpuFeatures* features);

std::uint64_t ReadTimeStampCounter();

}  // namespace qelcutdisp
