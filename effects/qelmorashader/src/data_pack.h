// The face data pack: five kit packages stored back to back.
#pragma once

#include <cstddef>
#include <vector>

namespace QelmoraExampleSpace {

// The pack's file, relative to the working folder.
extern const char kDataPackPath[];

class DataPack {
public:
    static constexpr int kPackageCount = 5;
    static const size_t kPackageSizes[kPackageCount];
    static const size_t kTotalSize;  // 3,568,260

    // Reads the pack. False when it is missing, unreadable or shorter than the
    // five packages (a short pack would hand the kit truncated packages).
    bool Read(const char* path = kDataPackPath);

    // Package n (1 to 5).
    const unsigned char* Package(int n) const { return bytes_.data() + offsets_[n - 1]; }
    int PackageSize(int n) const { return static_cast<int>(kPackageSizes[n - 1]); }

private:
    std::vector<unsigned char> bytes_;
    size_t offsets_[kPackageCount] = {};
};

}  // namespace QelmoraExampleSpace
