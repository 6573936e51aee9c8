/*
 * Checks a requested picture size and colour space and works out the bytes a picture needs, with
 * no padding between rows.
 */
#include "picture_target.h"

#include "libqcap.h"

namespace qcap {

namespace {
constexpr int kMaxSide = 8192;
}

bool IsValidTarget(const PictureTarget& target) {
    if (target.width <= 0 || target.height <= 0 || target.width > kMaxSide || target.height > kMaxSide)
        return false;
    switch (target.colour_space) {
        case LIBQCAP_COLSPACE_YUYV422:
            return target.width % 2 == 0;  // two pixels share one U and one V
        case LIBQCAP_COLSPACE_BGR24:
            return true;
        default:
            return false;
    }
}

// Expects a target that passed IsValidTarget, as any other colour space counts as 3 bytes a pixel.
// 1280x720 gives 1843200 in YUYV422 and 2764800 in BGR24.
size_t TargetBytes(const PictureTarget& target) {
    const size_t pixels = static_cast<size_t>(target.width) * static_cast<size_t>(target.height);
    return target.colour_space == LIBQCAP_COLSPACE_YUYV422 ? pixels * 2 : pixels * 3;
}

}  // namespace qcap
