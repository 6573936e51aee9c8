// Prop files: a 2,096-byte header followed by the kit's item package.
#pragma once

#include <string>
#include <vector>

namespace QelmoraExampleSpace {

constexpr size_t kPropHeaderSize = 2096;

// The file a prop name stands for: a name holding "\", "/" or ":" is a path and
// used as given; a bare file name lies in the prop folder.
std::string PropPath(const std::string& folder, const std::string& name);

// Reads the package of a prop file (its header skipped). False when the file
// cannot be opened, is empty or is shorter than its header.
bool ReadPropPackage(const std::string& path, std::vector<unsigned char>& package);

}  // namespace QelmoraExampleSpace
