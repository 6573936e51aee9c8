// Reading the sources listed in the settings file.
#pragma once

#include <string>
#include <vector>

namespace ndi {

struct ListedSource {
    std::string name;
    std::string url;
};

// Parses `name=url` lines; blank lines, '#' comments, lines without '=' or
// with an empty name are skipped. Surrounding blanks and a trailing CR go.
std::vector<ListedSource> ParseSourceList(const std::string& text);

// The sources of the settings file; empty when it is missing.
std::vector<ListedSource> ReadSourceList(const char* path);

}  // namespace ndi
