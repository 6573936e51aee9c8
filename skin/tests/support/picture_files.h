// Pictures the tests write for themselves: PNG files of every kind the decoder
// meets, BMP files and packed DIBs, and state strips whose cells have distinct colours.
#pragma once

#include <string>
#include <vector>

#include "afxwin.h"

struct Rgba {
    BYTE r, g, b, a;
};

// A picture in memory, rows top to bottom.
struct Picture {
    int width = 0, height = 0;
    std::vector<Rgba> pixels;
    Picture() = default;
    Picture(int w, int h, Rgba fill = {0, 0, 0, 255}) : width(w), height(h), pixels((size_t)w * h, fill) {}
    Rgba& at(int x, int y) { return pixels[(size_t)y * width + x]; }
    const Rgba& at(int x, int y) const { return pixels[(size_t)y * width + x]; }
    void FillRect(int x0, int y0, int x1, int y1, Rgba color);
};

// How the PNG stores the picture.
enum class PngKind {
    Rgb,         // 8-bit RGB (alpha ignored)
    Rgba,        // 8-bit RGBA
    Rgb16,       // 16-bit RGB
    Gray,        // 8-bit grey (from the red channel)
    Palette,     // palette of the picture's colours
    PaletteTrns, // palette with a tRNS alpha per entry
};

struct PngOptions {
    PngKind kind = PngKind::Rgba;
    bool background = false;  // a bKGD chunk with backgroundColor
    Rgba backgroundColor = {0, 0, 0, 255};
};

std::vector<BYTE> EncodePng(const Picture& picture, const PngOptions& options = {});
// A BMP file (with its file header): 24 or 32 bits per pixel, bottom-up.
std::vector<BYTE> EncodeBmp(const Picture& picture, int bitsPerPixel);
// A packed 32-bit DIB: info header directly followed by the pixels, bottom-up.
std::vector<BYTE> EncodePackedDib(const Picture& picture);
bool WriteFile(const std::wstring& path, const std::vector<BYTE>& bytes);

// A strip of `cells` cells of w x h, side by side or stacked, cell i filled with colors[i].
Picture Strip(int w, int h, const std::vector<Rgba>& colors, bool horizontal = true);

inline COLORREF Ref(Rgba c) { return RGB(c.r, c.g, c.b); }
