// The beauty item's colour filters: per-channel tables over the whole frame.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "package.h"

namespace facekit {

class ColourFilters {
public:
    // Reads every "FILT" record of the beauty package; false when one is malformed.
    bool Read(const Package& package);
    // Selects a filter by name; false (selection kept) for an unknown name.
    bool Select(const std::string& name);
    const std::string& Selected() const { return selected_; }
    // Applies the selected filter at `level` (0-1) to the frame; "origin" and
    // level 0 leave it.
    void Apply(unsigned char* frame, size_t pixels, float level);

private:
    struct Filter {
        std::string name;
        unsigned char table[3][256];  // R, G, B
    };
    std::vector<Filter> filters_;
    std::string selected_ = "origin";
    // The selected filter blended at the last level: B, G, R tables of whole
    // pixels (each value already in its byte).
    uint32_t blended_[3][256];
    std::string blendedName_;
    float blendedLevel_ = -1;
};

}  // namespace facekit
