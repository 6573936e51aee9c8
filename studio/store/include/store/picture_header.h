// A picture's size as its file's header states it, read before any decoder
// makes room for its pixels: a small file may hold a picture of billions of them.
#pragma once

#include <cstddef>

// The width and height that a PNG, JPEG, GIF or BMP header in bytes[0, size)
// states (the size the decoders make). False for any other form, a header cut
// short, or a side of 0.
bool ReadPictureSize(const unsigned char* bytes, size_t size, int* width, int* height);
