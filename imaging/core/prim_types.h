// Records and status codes shared by every image primitive of the library.
#pragma once

#include <cstdint>

namespace qelcutdisp {

// Width in the low half and height in the high half: passed by value as one
// 64-bit argument.
struct RoiSize {
    int width;
    int height;
};

struct RoiRect {
    int x;
    int y;
    int width;
    int height;
};

// Result of every primitive: 0 success, positive warnings, negative errors.
using PrimStatus = int;

enum : PrimStatus {
    kStsOk = 0,
    kStsRectOutside = 29,      // the source rectangle starts outside the image
    kStsOddLeftOut = 35,       // 4:2:0 conversion left out an odd column or row
    kStsNoCpuInfo = 36,        // no usable processor information
    kStsNoCacheSize = 37,      // no cache size found
    kStsSizeErr = -6,
    kStsNullPtrErr = -8,
    kStsNoMemErr = -9,
    kStsStepErr = -14,
    kStsInterpolationErr = -22,
    kStsResizeFactorErr = -23,
    kStsAlphaModeErr = -50,
    kStsResizeTooSmallErr = -201,
    kStsComparisonErr = -9999,
};

}  // namespace qelcutdisp
