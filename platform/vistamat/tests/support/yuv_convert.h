// BT.601 studio-range conversions for building test frames and reading the
// engine's planar output back.
#pragma once

#include <cstdint>
#include <vector>

namespace vistamat_test {

struct Rgb {
    double r = 0, g = 0, b = 0;
};

// R, G, B bytes per pixel to packed YUV 4:2:2 (Y0 U Y1 V; chroma of each pair averaged).
std::vector<uint8_t> RgbToYuyv(const uint8_t* rgb, int width, int height);
// A frame of one colour.
std::vector<uint8_t> SolidYuyv(int width, int height, int r, int g, int b);
std::vector<uint8_t> SolidBgr(int width, int height, int r, int g, int b, int bytesPerPixel);
std::vector<uint8_t> SolidBgra(int width, int height, int r, int g, int b, int a);
// R, G, B bytes per pixel to planar 4:2:0 (chroma of each 2 x 2 block averaged),
// the layout of the engine's canvas output.
std::vector<uint8_t> RgbToPlanar(const uint8_t* rgb, int width, int height);

// The engine's planar 4:2:0 canvas (1080 x 1920).
class PlanarFrame {
public:
    static constexpr int kWidth = 1080;
    static constexpr int kHeight = 1920;

    PlanarFrame() = default;
    explicit PlanarFrame(const uint8_t* data) : data_(data, data + kWidth * kHeight * 3 / 2) {}
    bool Empty() const { return data_.empty(); }
    int Y(int x, int y) const { return data_[static_cast<size_t>(y) * kWidth + x]; }
    int U(int x, int y) const { return data_[kWidth * kHeight + (y / 2) * (kWidth / 2) + x / 2]; }
    int V(int x, int y) const { return data_[kWidth * kHeight * 5 / 4 + (y / 2) * (kWidth / 2) + x / 2]; }
    Rgb At(int x, int y) const;
    // Mean colour of a square of the canvas.
    Rgb Mean(int x, int y, int radius) const;

private:
    std::vector<uint8_t> data_;
};

// True when two colours differ by at most `tolerance` in every channel.
bool Near(const Rgb& c, int r, int g, int b, double tolerance);

}  // namespace vistamat_test
