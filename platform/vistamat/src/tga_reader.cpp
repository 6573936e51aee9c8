/*
 * Loads the whole file into memory, checks its header, then decodes in two passes. The first
 * unpacks the pixels in stored order, moving one shared read position forward; the second copies
 * them into rows from the top, left to right. Pixel data that ends early gives an empty image, not
 * a partial picture.
 */
#include "tga_reader.h"

#include <algorithm>
#include <cstdio>
#include <memory>
#include <vector>

namespace vistamat {
namespace {

constexpr int kMaxSide = 8192;

struct FileCloser {
    void operator()(FILE* f) const { std::fclose(f); }
};

}  // namespace

Image ReadTga(const std::string& path) {
    std::unique_ptr<FILE, FileCloser> file(std::fopen(path.c_str(), "rb"));
    if (!file) return Image{};
    std::vector<uint8_t> data;
    uint8_t buffer[65536];
    size_t got;
    while ((got = std::fread(buffer, 1, sizeof buffer, file.get())) > 0) data.insert(data.end(), buffer, buffer + got);
    if (data.size() < 18) return Image{};

    const int idLength = data[0];
    const int colourMapType = data[1];
    const int type = data[2];
    const int mapLength = data[5] | data[6] << 8;
    const int mapEntryBits = data[7];
    const int width = data[12] | data[13] << 8;
    const int height = data[14] | data[15] << 8;
    const int bits = data[16];
    const bool topDown = (data[17] & 0x20) != 0;
    const bool rightToLeft = (data[17] & 0x10) != 0;
    if ((type != 2 && type != 10) || (bits != 24 && bits != 32) || width <= 0 || height <= 0 ||
        width > kMaxSide || height > kMaxSide)
        return Image{};
    const int bytes = bits / 8;
    // A palette may be present though the pixels don't use it, and has to be skipped: 256 entries
    // of 24 bits take 768 bytes, and 15-bit entries round up to 2 bytes each.
    size_t pos = 18 + idLength + (colourMapType ? static_cast<size_t>(mapLength) * ((mapEntryBits + 7) / 8) : 0);

    const size_t count = static_cast<size_t>(width) * height;
    std::vector<uint32_t> pixels(count);
    auto readPixel = [&](uint32_t* out) {
        if (pos + bytes > data.size()) return false;
        const uint8_t* p = &data[pos];
        *out = PackBgra(p[0], p[1], p[2], bytes == 4 ? p[3] : 255);
        pos += bytes;
        return true;
    };
    size_t n = 0;
    if (type == 2) {
        for (; n < count; ++n)
            if (!readPixel(&pixels[n])) return Image{};
    } else {
        while (n < count) {
            if (pos >= data.size()) return Image{};
            const int header = data[pos++];
            // The low 7 bits hold the length less one, so 0x83 repeats one pixel 4 times. The cap
            // at the pixels left keeps a long last packet from writing past the end of the vector.
            const size_t run = std::min<size_t>((header & 0x7F) + 1, count - n);
            if (header & 0x80) {
                uint32_t value;
                if (!readPixel(&value)) return Image{};
                for (size_t i = 0; i < run; ++i) pixels[n++] = value;
            } else {
                for (size_t i = 0; i < run; ++i)
                    if (!readPixel(&pixels[n++])) return Image{};
            }
        }
    }

    Image image(width, height);
    for (int y = 0; y < height; ++y) {
        // Bottom-up files store the last row first: with height 480, row 0 comes from stored row
        // 479.
        const int sourceRow = topDown ? y : height - 1 - y;
        const uint32_t* src = &pixels[static_cast<size_t>(sourceRow) * width];
        uint32_t* dst = image.Row(y);
        for (int x = 0; x < width; ++x) dst[x] = src[rightToLeft ? width - 1 - x : x];
    }
    return image;
}

}  // namespace vistamat
