// Which of a camera's stream formats to use for a slot's request.
#pragma once

#include "libqcap.h"

#include <vector>

namespace qcap {

// One picture format a camera offers.
struct VideoOption {
    int format = 0;  // LIBQCAP_FORMAT_*
    int width = 0;
    int height = 0;
    long long min_interval = 0;  // frame intervals in 100 ns units; 0 when not given
    long long max_interval = 0;
};

// The index of the option closest to the request, or -1 when none is usable.
// Closeness, in order: the requested size, else the smallest larger size, else
// the largest smaller one; then the frame rate within the option's range; then
// the requested format, else MJPG, YUY2, RGB24.
int ChooseVideoOption(const std::vector<VideoOption>& options, const LIBQCAP_VIDEO_FORMAT& wanted);

// The frame interval (100 ns units) for the requested rate within the option's range.
long long FrameIntervalFor(const VideoOption& option, int frame_rate);

}  // namespace qcap
