/*
 * Turns a prop name into a file path and loads what follows the file's fixed header into memory.
 */
#include "prop_file.h"

#include <cstdio>

namespace QelmoraExampleSpace {

std::string PropPath(const std::string& folder, const std::string& name) {
    if (name.find_first_of("\\/:") != std::string::npos) return name;
    return folder + name;
}

bool ReadPropPackage(const std::string& path, std::vector<unsigned char>& package) {
    package.clear();
    FILE* f = std::fopen(path.c_str(), "rb");
    if (f == nullptr) return false;
    std::vector<unsigned char> bytes;
    unsigned char chunk[65536];
    size_t n;
    while ((n = std::fread(chunk, 1, sizeof chunk, f)) > 0) bytes.insert(bytes.end(), chunk, chunk + n);
    std::fclose(f);
    // A file of exactly 2,096 bytes passes and gives an empty package. On failure the package is
    // already cleared.
    if (bytes.size() < kPropHeaderSize) return false;
    package.assign(bytes.begin() + kPropHeaderSize, bytes.end());
    return true;
}

}  // namespace QelmoraExampleSpace
