// Primitive entries of variant 2.
#include "kernels/copy/channel_convert.h"
#include "kernels/copy/copy_pixels3.h"
#include "kernels/threshold/threshold_bound.h"
#include "primitives/entries_impl.h"

// Stamps out the variant 2 entries from shared macros and adds a checked copy of three-byte
// pixels.
QEL_DEFINE_COMMON_ENTRIES(V2)
QEL_DEFINE_CHANNEL_ENTRIES(V2)

namespace qelcutdisp {

PrimStatus CopyPixels3_V2(const std::uint8_t* src, int srcStep, std::uint8_t* dst, int dstStep, RoiSize roi) {
    if (const PrimStatus s = CheckCopyArgs(src, dst, roi)) return s;
    // The row length is passed in bytes: a width of 10 gives 30.
    CopyPixels3Rows_V2(src, srcStep, dst, dstStep, roi.width * 3, roi.height);
    return kStsOk;
}

}  // namespace qelcutdisp
