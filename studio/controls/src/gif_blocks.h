// Walking the blocks of a GIF byte stream without ever reading past its end.
#pragma once

#include <vector>

#include <windows.h>

// Bytes of header, logical screen descriptor and global colour table.
int GifPrefixLength(const BYTE* data, int size);

// One frame's bytes: from its graphic control extension (or its image block)
// to the end of its image data, with what the extension and descriptor say.
struct GifFrameSpan {
    int begin = 0, end = 0;
    int left = 0, top = 0, width = 0, height = 0;
    int delay = -1;  // hundredths of a second; -1 without a graphic control extension
    int disposal = 0;
};

// The frames from the first block on; a trailer, an unknown block or one that
// runs past the data ends the walk, keeping the frames read before it.
std::vector<GifFrameSpan> GifFrameSpans(const BYTE* data, int size);
