/*
 * Builds a prop file by joining the first bytes of a header file to a complete source file. Both
 * inputs are read and checked before the target is opened, so bad input leaves an existing target
 * untouched.
 */
#include "enqel_media.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <vector>

#include "prop_file.h"

namespace QelmoraExampleSpace {

const char kPropHeaderSource[] = "xbj_model.mesh";

namespace {

bool ReadAll(const std::string& path, std::vector<unsigned char>& bytes, size_t limit = SIZE_MAX) {
    FILE* f = std::fopen(path.c_str(), "rb");
    if (f == nullptr) return false;
    unsigned char chunk[65536];
    size_t n;
    while (bytes.size() < limit && (n = std::fread(chunk, 1, sizeof chunk, f)) > 0) {
        // Cuts the last chunk to the limit: with a limit of 2,096, a full 65,536-byte chunk adds
        // only 2,096 bytes.
        bytes.insert(bytes.end(), chunk, chunk + std::min(n, limit - bytes.size()));
    }
    const bool ok = !std::ferror(f);
    std::fclose(f);
    return ok;
}

}  // namespace

bool WriteEnqelMedia(const std::string& source, const std::string& target, const char* headerSource) {
    std::vector<unsigned char> header, body;
    // A shorter header would make a file whose package starts inside its header.
    if (!ReadAll(headerSource, header, kPropHeaderSize) || header.size() < kPropHeaderSize) return false;
    if (!ReadAll(source, body) || body.empty()) return false;
    FILE* out = std::fopen(target.c_str(), "wb");
    if (out == nullptr) return false;
    bool ok = std::fwrite(header.data(), 1, header.size(), out) == header.size() &&
              std::fwrite(body.data(), 1, body.size(), out) == body.size();
    // Closing flushes buffered bytes, so its failure counts as a failed write; it stands first so
    // that the file is closed even when ok is already false.
    ok = (std::fclose(out) == 0) && ok;
    if (!ok) std::remove(target.c_str());
    return ok;
}

}  // namespace QelmoraExampleSpace
