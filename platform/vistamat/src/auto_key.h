// Automatic key detection: measures a picture of the first video and proposes the
// screen colour and the keying values that key it well.
#pragma once

#include "image.h"
#include "kernels.h"

namespace vistamat {

struct AutoKeyResult {
    bool blue = true;
    int highValue = 0;
    int lowValue = 0;
    int rangeMax = 300;
    int rangeMin = -300;
    bool screenFound = false;
};

AutoKeyResult MeasureKey(const Image& picture, bool currentBlue, const KernelSet& kernels);

}  // namespace vistamat
