// Drawing loaded pictures (CImage) scaled: pictures with an alpha channel are
// blended, others stretched. CImage keeps straight alpha but AlphaBlend takes
// premultiplied colour, so a premultiplied copy is blended.
#pragma once

#include "atlimage.h"

namespace controls {

// A 32-bit top-down DIB section holding the picture's pixels premultiplied by their
// alpha; null when the picture has no 32-bit pixels or the copy cannot be made.
HBITMAP PremultipliedCopy(const CImage& image);

// Draws the whole picture into (x, y, w, h) of hDC: alpha pictures blended with their
// own alpha (constant alpha 255), others stretched with COLORONCOLOR.
void DrawPictureScaled(HDC hDC, int x, int y, int w, int h, const CImage& image);

// A 32-bit DIB section of w x h, all zero, bottom-up or top-down; null on failure.
HBITMAP CreateZeroDib(int w, int h, bool bottomUp);

}  // namespace controls
