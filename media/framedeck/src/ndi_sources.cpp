/*
 * Copies the finder's current sources into plain strings and answers from that copy: as a
 * comma-separated list in a caller's buffer, or as the address behind a name. Each lookup takes a
 * fresh copy, so its answer is a snapshot.
 */
#include "ndi_sources.h"

#include <cstring>

#include "library_state.h"
#include "ndi/ndi_lib.h"

namespace vezevaruri {

int FormatSourceList(const std::vector<NetworkSource>& sources, char* buffer, int capacity) {
    // Clear the old text, within the buffer's bounds.
    std::memset(buffer, 0, strnlen(buffer, size_t(capacity)));
    int used = 0;
    int count = 0;
    for (const NetworkSource& s : sources) {
        const int entry = int(s.name.size()) + 1;
        // With capacity 8 and two sources named "cam", the first needs 0+4+1=5 bytes and fits; the
        // second needs 4+4+1=9, so the list ends with count 1.
        if (used + entry + 1 > capacity) break;  // name, ",", and the final zero
        std::memcpy(buffer + used, s.name.data(), s.name.size());
        buffer[used + entry - 1] = ',';
        used += entry;
        ++count;
    }
    buffer[used] = '\0';
    return count;
}

std::vector<NetworkSource> CurrentNetworkSources() {
    std::vector<NetworkSource> list;
    LibraryState& library = Library();
    // Held until the strings are copied, because the array belongs to the finder.
    std::lock_guard<std::mutex> guard(library.finder_lock);
    if (!library.finder) return list;
    uint32_t count = 0;
    const NDIlib_source_t* sources = NDIlib_find_get_current_sources(library.finder, &count);
    for (uint32_t i = 0; sources && i < count; ++i)
        list.push_back({sources[i].p_ndi_name ? sources[i].p_ndi_name : "",
                        sources[i].p_url_address ? sources[i].p_url_address : ""});
    return list;
}

bool ResolveNetworkSource(const std::string& name, std::string* url) {
    for (const NetworkSource& s : CurrentNetworkSources()) {
        if (s.name == name && !s.url.empty()) {
            *url = s.url;
            return true;
        }
    }
    return false;
}

}  // namespace vezevaruri
