/*
 * Reads the data pack into one buffer and records where each package starts, so that packages can
 * be handed out as pointers into it.
 */
#include "data_pack.h"

#include <cstdio>

namespace QelmoraExampleSpace {

const char kDataPackPath[] = "..//media//packs//Qel3DShaderData.enqel";

const size_t DataPack::kPackageSizes[kPackageCount] = {2350883, 888212, 2111, 308558, 18496};
const size_t DataPack::kTotalSize = 2350883 + 888212 + 2111 + 308558 + 18496;

bool DataPack::Read(const char* path) {
    bytes_.clear();
    FILE* f = std::fopen(path, "rb");
    if (f == nullptr) return false;
    bytes_.resize(kTotalSize);
    // Bytes after the fifth package are not read, so a longer file is accepted.
    const size_t got = std::fread(bytes_.data(), 1, kTotalSize, f);
    std::fclose(f);
    if (got != kTotalSize) {
        bytes_.clear();
        return false;
    }
    size_t at = 0;
    for (int i = 0; i < kPackageCount; ++i) {
        // The running sum gives 0, 2350883, 3239095, 3241206 and 3549764.
        offsets_[i] = at;
        at += kPackageSizes[i];
    }
    return true;
}

}  // namespace QelmoraExampleSpace
