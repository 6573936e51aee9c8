// Picture files for Windows tests: a flat-coloured picture of any size, saved in
// the format its extension names (".png", ".jpg", ".bmp").
#pragma once

#include <windows.h>

#include "atlimage.h"

namespace studio_test {

// Writes a width x height picture of one colour; false when it cannot be saved.
inline bool WritePicture(const wchar_t* path, int width, int height, COLORREF colour) {
    CImage picture;
    if (!picture.Create(width, height, 24)) return false;
    HDC dc = picture.GetDC();
    HBRUSH brush = ::CreateSolidBrush(colour);
    RECT all = {0, 0, width, height};
    ::FillRect(dc, &all, brush);
    ::DeleteObject(brush);
    picture.ReleaseDC();
    return SUCCEEDED(picture.Save(path));
}

}  // namespace studio_test
