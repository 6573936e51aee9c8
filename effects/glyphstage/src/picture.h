// A layer picture: a fixed-size buffer of 32-bit pixels, bytes B, G, R, A
// (straight alpha), rows top to bottom; transparent when cleared.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace glyphstage {

class Picture {
public:
    Picture(int width, int height);

    int Width() const { return width_; }
    int Height() const { return height_; }
    int Stride() const { return width_ * 4; }
    uint8_t* Data() { return pixels_.data(); }
    const uint8_t* Data() const { return pixels_.data(); }
    const uint8_t* Pixel(int x, int y) const { return pixels_.data() + (static_cast<size_t>(y) * width_ + x) * 4; }

    void Clear();
    // Takes the pixels of a picture of the same size.
    void CopyFrom(const Picture& other);
    // Multiplies the alpha of columns [from, to) by `factor` (truncated).
    void ScaleAlpha(int from, int to, double factor);

private:
    int width_;
    int height_;
    std::vector<uint8_t> pixels_;
};

}  // namespace glyphstage
