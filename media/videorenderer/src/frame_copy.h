// Copying a packed YUY2 frame (2 bytes a pixel, rows of width pixels) into a
// media sample whose rows may be wider (the renderer's stride).
#pragma once

#include <windows.h>

// Copies into dest (destSize bytes). When the sample's layout equals the frame's
// (stride == width and rows == height) the first `length` bytes are copied;
// otherwise row i goes from data + i*width*2 to dest + i*stride*2. Never reads
// past `length` bytes of data nor writes past destSize. Returns the number of
// bytes of dest the frame now spans.
long CopyFrameToSample(const BYTE* data, long length, int width, int height, int stride, int rows, BYTE* dest,
                       long destSize);
