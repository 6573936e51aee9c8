/*
 * Finds the width and height of a PNG, JPEG, GIF or BMP from its first bytes without decoding it.
 * ReadPictureSize knows the format by its signature, then reads fixed offsets or, for JPEG, walks
 * the markers. Each read is preceded by a check against the size given. The sides are held in 64
 * bits until one range check at the end, and the outputs are set only on success.
 */
#include "store/picture_header.h"

#include <cstdint>
#include <cstring>

namespace {

// Built byte by byte, so neither alignment nor the machine's byte order matters: 01 02 gives 258.
unsigned BigEndian16(const unsigned char* p) { return (unsigned(p[0]) << 8) | p[1]; }
unsigned BigEndian32(const unsigned char* p) { return (BigEndian16(p) << 16) | BigEndian16(p + 2); }
unsigned LittleEndian16(const unsigned char* p) { return unsigned(p[0]) | (unsigned(p[1]) << 8); }
// A signed 32-bit field.
long long LittleEndian32(const unsigned char* p) {
    // The cast to int32_t brings the sign in, so FF FF FF FF gives -1. The wider result lets even
    // the lowest value be negated without overflow.
    return (long long)(int32_t)(uint32_t)(LittleEndian16(p) | (LittleEndian16(p + 2) << 16));
}

bool Starts(const unsigned char* bytes, size_t size, const char* magic, size_t length) {
    return size >= length && std::memcmp(bytes, magic, length) == 0;
}

// The first frame header's size: markers are walked by their lengths up to it.
bool JpegSize(const unsigned char* bytes, size_t size, long long* width, long long* height) {
    // Past the two bytes of the start marker, which the caller has matched.
    size_t at = 2;
    while (at + 4 <= size) {
        if (bytes[at] != 0xFF) return false;
        const unsigned char marker = bytes[at + 1];
        if (marker == 0xFF) {  // fill byte
            ++at;
            continue;
        }
        if (marker == 0xD8 || marker == 0x01 || (marker >= 0xD0 && marker <= 0xD7)) {  // no length
            at += 2;
            continue;
        }
        if (marker == 0xD9 || marker == 0xDA) return false;  // image data or its end before any frame
        const size_t length = BigEndian16(bytes + at + 2);
        // The length counts its own two bytes, so a smaller one is invalid.
        if (length < 2) return false;
        // C4, C8 and CC lie in the same range but are not frame headers: Huffman tables, a
        // reserved code and arithmetic coding conditions.
        const bool frame = marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
        if (frame) {
            // Marker, length and precision take 5 bytes, then come height and width with 2 each, 9
            // in all.
            if (at + 9 > size) return false;
            *height = (long long)(BigEndian16(bytes + at + 5));
            *width = (long long)(BigEndian16(bytes + at + 7));
            return true;
        }
        // The length leaves out the marker's two bytes: with length 16, a segment at 2 is followed
        // by one at 20.
        at += 2 + length;
    }
    return false;
}

}  // namespace

bool ReadPictureSize(const unsigned char* bytes, size_t size, int* width, int* height) {
    long long w = 0, h = 0;
    if (Starts(bytes, size, "\x89PNG\r\n\x1a\n", 8)) {
        // The IHDR chunk must come first: 8 bytes of signature, 4 of length, the type at 12, the
        // sides at 16 and 20.
        if (size < 24 || std::memcmp(bytes + 12, "IHDR", 4) != 0) return false;
        w = BigEndian32(bytes + 16);
        h = BigEndian32(bytes + 20);
    } else if (Starts(bytes, size, "\xFF\xD8", 2)) {
        if (!JpegSize(bytes, size, &w, &h)) return false;
    } else if (Starts(bytes, size, "GIF87a", 6) || Starts(bytes, size, "GIF89a", 6)) {
        if (size < 10) return false;
        w = (long long)(LittleEndian16(bytes + 6));
        h = (long long)(LittleEndian16(bytes + 8));
    } else if (Starts(bytes, size, "BM", 2)) {
        if (size < 26) return false;
        // The info header follows the 14-byte file header and begins with its own size, which
        // tells the two layouts apart.
        if (LittleEndian32(bytes + 14) == 12) {  // the OS/2 header: 16-bit sides
            w = (long long)(LittleEndian16(bytes + 18));
            h = (long long)(LittleEndian16(bytes + 20));
        } else {
            w = LittleEndian32(bytes + 18);
            h = LittleEndian32(bytes + 22);
            if (h < 0) h = -h;  // rows top down
        }
    } else {
        return false;
    }
    // PNG sides are unsigned 32-bit numbers, so 80 00 00 00 would not fit an int; zero sides are
    // refused too.
    if (w <= 0 || h <= 0 || w > 0x7FFFFFFF || h > 0x7FFFFFFF) return false;
    *width = int(w);
    *height = int(h);
    return true;
}
