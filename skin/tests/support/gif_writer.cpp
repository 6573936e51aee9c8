/*
 * Builds a GIF by appending blocks to one byte vector in call order, without checking that the
 * sequence makes a valid file. The constructor writes the header; the chained calls add the rest,
 * and a complete file needs Trailer last. Pixel indices are reordered if interlaced, LZW-coded,
 * then cut into length-prefixed sub-blocks.
 */
#include "gif_writer.h"

namespace {

// Bits of a table with at least `count` entries, as the packed size field holds it.
int TableSizeBits(size_t count) {
    // The field stands for 2 << bits entries: a count of 5 gives 2, meaning 8 entries. It stops at
    // 7, or 256 entries.
    int bits = 0;
    while ((size_t)(2 << bits) < count && bits < 7) ++bits;
    return bits;
}

// LZW with a minimum code size of 8: codes stay 9 bits wide.
std::vector<BYTE> Compress(const std::vector<BYTE>& indices) {
    std::vector<BYTE> out;
    unsigned int buffer = 0;
    int bits = 0;
    // Packs codes low bit first. At most 7 bits wait between calls, so the buffer never holds more
    // than 16.
    auto put = [&](int code) {
        buffer |= (unsigned int)code << bits;
        bits += 9;
        while (bits >= 8) {
            out.push_back((BYTE)(buffer & 0xFF));
            buffer >>= 8;
            bits -= 8;
        }
    };
    const int clear = 256, end = 257;
    put(clear);
    for (size_t i = 0; i < indices.size(); ++i) {
        // After a clear the decoder's table restarts at 258, and 250 literals add at most 249
        // entries. It stays below 512, where codes would widen to 10 bits.
        if (i > 0 && i % 250 == 0) put(clear);
        put(indices[i]);
    }
    put(end);
    // The last partial byte is padded with zero bits.
    if (bits > 0) out.push_back((BYTE)(buffer & 0xFF));
    return out;
}

// Rows in the order an interlaced image stores them.
std::vector<BYTE> Interlaced(const GifImage& image) {
    std::vector<BYTE> out;
    // Four passes: a height of 10 stores rows 0 8, 4, 2 6, 1 3 5 7 9.
    const int starts[] = {0, 4, 2, 1}, steps[] = {8, 8, 4, 2};
    for (int pass = 0; pass < 4; ++pass)
        for (int y = starts[pass]; y < image.height; y += steps[pass])
            out.insert(out.end(), image.indices.begin() + (size_t)y * image.width,
                       image.indices.begin() + (size_t)(y + 1) * image.width);
    return out;
}

}  // namespace

GifImage SolidGifImage(int left, int top, int width, int height, BYTE index) {
    GifImage image;
    image.left = left;
    image.top = top;
    image.width = width;
    image.height = height;
    image.indices.assign((size_t)width * height, index);
    return image;
}

GifWriter::GifWriter(const char* version, int width, int height, const std::vector<Rgba>& globalTable,
                     int backgroundIndex) {
    m_bytes = {'G', 'I', 'F'};
    m_bytes.insert(m_bytes.end(), version, version + 3);
    Word(width);
    Word(height);
    // The top bit announces the global table and the low three bits give its size.
    m_bytes.push_back(globalTable.empty() ? 0 : (BYTE)(0x80 | 0x70 | TableSizeBits(globalTable.size())));
    m_bytes.push_back((BYTE)backgroundIndex);
    m_bytes.push_back(0);
    Table(globalTable);
}

GifWriter& GifWriter::Control(int delay, int disposal, int transparentIndex) {
    // Disposal starts at bit 2; bit 0 says whether the transparent index counts.
    m_bytes.insert(m_bytes.end(), {0x21, 0xF9, 4, (BYTE)((disposal << 2) | (transparentIndex >= 0 ? 1 : 0))});
    Word(delay);
    m_bytes.push_back((BYTE)(transparentIndex >= 0 ? transparentIndex : 0));
    m_bytes.push_back(0);
    return *this;
}

GifWriter& GifWriter::Image(const GifImage& image) {
    m_bytes.push_back(0x2C);
    Word(image.left);
    Word(image.top);
    Word(image.width);
    Word(image.height);
    BYTE packed = image.interlace ? 0x40 : 0;
    if (!image.localTable.empty()) packed |= (BYTE)(0x80 | TableSizeBits(image.localTable.size()));
    m_bytes.push_back(packed);
    Table(image.localTable);
    // The minimum code size, which must agree with the clear and end codes in Compress.
    m_bytes.push_back(8);
    SubBlocks(Compress(image.interlace ? Interlaced(image) : image.indices));
    return *this;
}

GifWriter& GifWriter::Comment(const std::string& text) {
    m_bytes.insert(m_bytes.end(), {0x21, 0xFE});
    SubBlocks(std::vector<BYTE>(text.begin(), text.end()));
    return *this;
}

GifWriter& GifWriter::Application() {
    const char id[] = "NETSCAPE2.0";
    m_bytes.insert(m_bytes.end(), {0x21, 0xFF, 11});
    m_bytes.insert(m_bytes.end(), id, id + 11);
    // Sub-block id 1 with a 16-bit loop count of 0, which means endless.
    SubBlocks({1, 0, 0});
    return *this;
}

GifWriter& GifWriter::PlainText(const std::string& text) {
    m_bytes.insert(m_bytes.end(), {0x21, 0x01, 12, 0, 0, 0, 0, 8, 0, 8, 0, 8, 8, 1, 0});
    SubBlocks(std::vector<BYTE>(text.begin(), text.end()));
    return *this;
}

GifWriter& GifWriter::Trailer() {
    m_bytes.push_back(0x3B);
    return *this;
}

void GifWriter::Word(int value) {
    m_bytes.push_back((BYTE)(value & 0xFF));
    m_bytes.push_back((BYTE)((value >> 8) & 0xFF));
}

void GifWriter::Table(const std::vector<Rgba>& table) {
    if (table.empty()) return;
    // The size field can only express powers of two, so 3 colours are padded with black to 4
    // entries.
    const size_t entries = (size_t)2 << TableSizeBits(table.size());
    for (size_t i = 0; i < entries; ++i) {
        const Rgba c = i < table.size() ? table[i] : Rgba{0, 0, 0, 255};
        m_bytes.insert(m_bytes.end(), {c.r, c.g, c.b});
    }
}

void GifWriter::SubBlocks(const std::vector<BYTE>& data) {
    // A length is one byte, so 600 bytes become 255, 255 and 90; the zero length ends the chain,
    // even for empty data.
    for (size_t at = 0; at < data.size(); at += 255) {
        const size_t n = data.size() - at < 255 ? data.size() - at : 255;
        m_bytes.push_back((BYTE)n);
        m_bytes.insert(m_bytes.end(), data.begin() + at, data.begin() + at + n);
    }
    m_bytes.push_back(0);
}
