/*
 * Ranks a camera's formats against a request by building a tuple for each candidate and keeping
 * the smallest. A later part of the tuple only decides between options equal in the earlier ones.
 * The frame interval is worked out in a separate step, once an option is chosen.
 */
#include "video_options.h"

#include <algorithm>
#include <tuple>

namespace qcap {

namespace {

constexpr long long kUnitsPerSecond = 10000000;

int FormatRank(int format, int wanted) {
    if (format == wanted) return 0;
    switch (format) {
        case LIBQCAP_FORMAT_MJPG: return 1;
        case LIBQCAP_FORMAT_YUY2: return 2;
        case LIBQCAP_FORMAT_RGB24: return 3;
        default: return -1;  // not one the layer decodes
    }
}

bool RateFits(const VideoOption& option, int frame_rate) {
    const long long interval = kUnitsPerSecond / frame_rate;
    if (option.min_interval <= 0 || option.max_interval <= 0) return true;  // not said: assume it fits
    return option.min_interval <= interval && interval <= option.max_interval;
}

}  // namespace

int ChooseVideoOption(const std::vector<VideoOption>& options, const LIBQCAP_VIDEO_FORMAT& wanted) {
    int best = -1;
    std::tuple<int, long long, int, int> best_key;
    for (size_t i = 0; i < options.size(); ++i) {
        const VideoOption& option = options[i];
        const int format_rank = FormatRank(option.format, wanted.format);
        if (format_rank < 0 || option.width <= 0 || option.height <= 0) continue;
        const long long area = static_cast<long long>(option.width) * option.height;
        int size_class;
        long long size_order;
        if (option.width == wanted.width && option.height == wanted.height) {
            size_class = 0;
            size_order = 0;
        } else if (option.width >= wanted.width && option.height >= wanted.height) {
            size_class = 1;
            size_order = area;
        } else {
            // Reached also when just one side is too small. The negated area sorts the largest
            // picture first: 640x480 gives -307200, ahead of 320x240 with -76800.
            size_class = 2;
            size_order = -area;
        }
        const auto key = std::make_tuple(size_class, size_order, RateFits(option, wanted.frame_rate) ? 0 : 1,
                                         format_rank);
        // The strict comparison keeps the earliest of equal options.
        if (best < 0 || key < best_key) {
            best = static_cast<int>(i);
            best_key = key;
        }
    }
    return best;
}

long long FrameIntervalFor(const VideoOption& option, int frame_rate) {
    // A rate of 0 or less counts as 1, which avoids dividing by zero. A rate of 30 gives 333333; a
    // stated minimum of 400000 raises that to 400000, or 25 frames per second.
    long long interval = kUnitsPerSecond / std::max(1, frame_rate);
    // std::clamp needs a lower bound that is not above the upper one.
    if (option.min_interval > 0 && option.max_interval >= option.min_interval)
        interval = std::clamp(interval, option.min_interval, option.max_interval);
    return interval;
}

}  // namespace qcap
