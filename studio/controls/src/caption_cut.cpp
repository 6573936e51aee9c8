/*
 * Cuts captions to their room: 20 characters 200 wide in 100 pixels keep 100 / 10 - 4 = 6.
 */
#include "caption_cut.h"

namespace controls {

int CaptionKeep(int room, int textWidth, int count) {
    if (count <= 0) return 0;
    const int average = textWidth / count;
    if (average < 1) return count;
    const int keep = room / average - 4;
    if (keep < 0) return 0;
    return keep > count ? count : keep;
}

}  // namespace controls
