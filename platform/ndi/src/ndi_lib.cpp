// Discovery of network sources from the settings file. A finder rereads the
// file on every query, so sources added or removed while the studio runs show
// up at the next query, as background discovery would report them.
#include "ndi/ndi_lib.h"

#include <atomic>
#include <mutex>
#include <string>
#include <vector>

#include "source_list.h"

struct NDIlib_find_instance_type {
    std::mutex lock;
    std::vector<ndi::ListedSource> seen;     // owns the texts handed out
    std::vector<NDIlib_source_t> records;
};

namespace {
std::atomic<bool> g_initialized{false};
}

extern "C" bool NDIlib_initialize(void) {
    g_initialized = true;
    return true;
}

extern "C" void NDIlib_destroy(void) { g_initialized = false; }

extern "C" NDIlib_find_instance_t NDIlib_find_create2(const NDIlib_find_create_t*) {
    if (!g_initialized) return nullptr;
    return new NDIlib_find_instance_type;
}

extern "C" void NDIlib_find_destroy(NDIlib_find_instance_t finder) { delete finder; }

extern "C" const NDIlib_source_t* NDIlib_find_get_current_sources(NDIlib_find_instance_t finder,
                                                                  uint32_t* count) {
    if (count) *count = 0;
    if (!finder) return nullptr;
    std::lock_guard<std::mutex> guard(finder->lock);
    finder->seen = ndi::ReadSourceList(NDILIB_SOURCES_FILE);
    finder->records.clear();
    for (const ndi::ListedSource& s : finder->seen)
        finder->records.push_back(NDIlib_source_t{s.name.c_str(), s.url.c_str()});
    if (count) *count = static_cast<uint32_t>(finder->records.size());
    return finder->records.empty() ? nullptr : finder->records.data();
}
