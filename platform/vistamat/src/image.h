// A 32-bit picture: one uint32_t per pixel holding the bytes B, G, R, A in memory
// order (blue in the low byte). Rows are top to bottom without padding.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace vistamat {

struct Rect {
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0;  // half-open: [x0, x1) x [y0, y1)

    int Width() const { return x1 - x0; }
    int Height() const { return y1 - y0; }
    bool Empty() const { return x1 <= x0 || y1 <= y0; }
    Rect Intersect(const Rect& o) const;
};

class Image {
public:
    Image() = default;
    Image(int width, int height) { Resize(width, height); }

    // Changes the size; the pixels are unspecified afterwards.
    void Resize(int width, int height);
    void Clear();                  // size 0 x 0
    void Fill(uint32_t value);

    int Width() const { return width_; }
    int Height() const { return height_; }
    bool Empty() const { return width_ <= 0 || height_ <= 0; }
    uint32_t* Row(int y) { return pixels_.data() + static_cast<size_t>(y) * width_; }
    const uint32_t* Row(int y) const { return pixels_.data() + static_cast<size_t>(y) * width_; }
    uint32_t* Data() { return pixels_.data(); }
    const uint32_t* Data() const { return pixels_.data(); }

private:
    int width_ = 0;
    int height_ = 0;
    std::vector<uint32_t> pixels_;
};

inline uint32_t PackBgra(int b, int g, int r, int a) {
    return static_cast<uint32_t>(b) | static_cast<uint32_t>(g) << 8 | static_cast<uint32_t>(r) << 16 |
           static_cast<uint32_t>(a) << 24;
}
inline int ChannelB(uint32_t p) { return p & 0xFF; }
inline int ChannelG(uint32_t p) { return (p >> 8) & 0xFF; }
inline int ChannelR(uint32_t p) { return (p >> 16) & 0xFF; }
inline int ChannelA(uint32_t p) { return p >> 24; }

// The canvas every layer is composed on.
constexpr int kCanvasWidth = 1080;
constexpr int kCanvasHeight = 1920;

}  // namespace vistamat
