// Scales and converts source pictures into a slot's delivery format.
#pragma once

#include "media_views.h"
#include "picture_target.h"

#include <cstdint>
#include <vector>

struct SwsContext;

namespace qcap {

class VideoConverter {
public:
    VideoConverter() = default;
    VideoConverter(const VideoConverter&) = delete;
    VideoConverter& operator=(const VideoConverter&) = delete;
    ~VideoConverter();

    // The converted picture (TargetBytes(target) bytes, valid until the next
    // call), or null when the source cannot be converted.
    const uint8_t* Convert(const PictureView& source, const PictureTarget& target);

private:
    SwsContext* context_ = nullptr;
    bool full_range_ = false;
    std::vector<uint8_t> output_;
};

}  // namespace qcap
