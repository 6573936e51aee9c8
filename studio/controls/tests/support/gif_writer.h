// Small GIFs for the animated picture's tests: a 16-colour global table and
// frames of indices, written with literal LZW codes (a clear code before the
// code width could grow), which every decoder reads.
#pragma once

#include <string>
#include <vector>

#include <windows.h>

struct GifTestFrame {
    int left = 0, top = 0, width = 0, height = 0;
    int delay = -1;  // -1: no graphic control extension
    int disposal = 0;
    BYTE index = 0;  // every pixel of the frame
};

std::vector<BYTE> WriteGif(int width, int height, const std::vector<COLORREF>& palette,
                           const std::vector<GifTestFrame>& frames);
bool SaveBytes(const std::wstring& path, const std::vector<BYTE>& bytes);
