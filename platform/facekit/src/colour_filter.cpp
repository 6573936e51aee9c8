/*
 * Recolours whole frames through 256-entry channel tables taken from package records. Select
 * accepts "origin" or a name that Read has stored, and keeps just the name. Apply looks that name
 * up, blends its tables with the unchanged values, and reuses the blend until the name or level
 * differs.
 */
#include "colour_filter.h"

#include <cmath>
#include <cstring>

namespace facekit {

bool ColourFilters::Read(const Package& package) {
    std::vector<Filter> filters;
    for (const Record& r : package.Records()) {
        if (r.tag != "FILT") continue;
        if (r.size != 16 + 3 * 256) return false;
        Filter f;
        f.name.assign(reinterpret_cast<const char*>(r.data), strnlen(reinterpret_cast<const char*>(r.data), 16));
        std::memcpy(f.table, r.data + 16, sizeof f.table);
        filters.push_back(f);
    }
    filters_ = std::move(filters);
    // Apply returns early at level 0 and below, so -1 matches no level in use and forces a new
    // blend from the new tables.
    blendedLevel_ = -1;
    return true;
}

bool ColourFilters::Select(const std::string& name) {
    if (name == "origin") {
        selected_ = name;
        return true;
    }
    for (const Filter& f : filters_) {
        if (f.name == name) {
            selected_ = name;
            return true;
        }
    }
    return false;
}

void ColourFilters::Apply(unsigned char* frame, size_t pixels, float level) {
    if (selected_ == "origin" || level <= 0) return;
    const Filter* filter = nullptr;
    for (const Filter& f : filters_) {
        // The loop runs on after a match, so of two filters with the same name the later one wins.
        if (f.name == selected_) filter = &f;
    }
    if (filter == nullptr) return;
    if (blendedName_ != selected_ || blendedLevel_ != level) {
        for (int c = 0; c < 3; ++c) {
            for (int v = 0; v < 256; ++v) {
                // B, G, R from the tables stored as R, G, B.
                const float t = filter->table[2 - c][v];
                // At level 0.5 a value of 100 with table entry 140 becomes 120, stored for c = 1
                // as 120 << 8. The level must stay within 0-1 for the result to fit its byte.
                blended_[c][v] = uint32_t(std::lround(v + level * (t - v))) << (8 * c);
            }
        }
        blendedName_ = selected_;
        blendedLevel_ = level;
    }
    auto* p = reinterpret_cast<uint32_t*>(frame);
    for (size_t i = 0; i < pixels; ++i) {
        const uint32_t v = p[i];
        p[i] = blended_[0][v & 255] | blended_[1][(v >> 8) & 255] | blended_[2][(v >> 16) & 255] | (v & 0xFF000000u);
    }
}

}  // namespace facekit
