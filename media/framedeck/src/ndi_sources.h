// The network sources in sight, through the discovery layer's finder that
// prepare_all creates.
#pragma once

#include <string>
#include <vector>

namespace vezevaruri {

struct NetworkSource {
    std::string name;
    std::string url;
};

// "name," for each source, in order, as far as the whole text and its
// terminating zero fit in `capacity` bytes; returns the count written.
int FormatSourceList(const std::vector<NetworkSource>& sources, char* buffer, int capacity);

// The sources the library's finder knows now; empty when not prepared.
std::vector<NetworkSource> CurrentNetworkSources();

// Where the listed source `name` is read from; false when it is not listed.
bool ResolveNetworkSource(const std::string& name, std::string* url);

}  // namespace vezevaruri
