// Renders one GIF frame's picture; shared by the image and the animation canvas.
#pragma once

#include "skin/ZDST_GIFImage.h"

// At (x + left, y + top) in the frame's size; transparent pixels leave the DC as it was.
void RenderGifFrame(HDC hDC, int x, int y, const tagGIFFrameInfo& frame);
