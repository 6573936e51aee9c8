// The colour space and size in which a video slot delivers its pictures.
#pragma once

#include <cstddef>

namespace qcap {

struct PictureTarget {
    int colour_space = 0;  // LIBQCAP_COLSPACE_*
    int width = 0;
    int height = 0;
};

// False for unknown colour spaces, sizes out of range, and odd widths in 4:2:2.
bool IsValidTarget(const PictureTarget& target);

// Bytes of one delivered picture.
size_t TargetBytes(const PictureTarget& target);

}  // namespace qcap
