// GIF block lengths and the frame walk, every read bounded by the data size.
#include "gif_blocks.h"

namespace {

// Splits a GIF byte stream into the byte ranges of its frames without decoding pixels.
// GifFrameSpans skips the prefix, then asks KindAt and LengthAt about the block at each position
// and moves on by that length. A length of 0 means that the block cannot be used, and it ends the
// walk. Numbers of two bytes are read with the low byte first.
int Word(const BYTE* p) { return p[0] | (p[1] << 8); }

// The top bit says whether a table is present, and the low three bits give its size: 0xF7 means 2
// to the power 8 = 256 entries of 3 bytes, so 768.
int ColorTableLength(BYTE packed) { return (packed & 0x80) ? 3 * (1 << ((packed & 7) + 1)) : 0; }

// Length of the sub-blocks from pos including the zero terminator, 0 when they
// run past the data.
int SubBlocksLength(const BYTE* data, int size, int pos) {
    int n = 0;
    while (pos + n < size) {
        // Each sub-block is a count byte followed by that many bytes. For 02 xx xx 00, n goes from
        // 0 to 3 and then to 4, which is returned.
        const int count = data[pos + n];
        n += count + 1;
        if (count == 0) return n;
    }
    return 0;
}

enum class Block { Unknown, GraphicControl, Application, Comment, PlainText, Image, Trailer };

Block KindAt(const BYTE* data, int size, int pos) {
    if (pos >= size) return Block::Unknown;
    if (data[pos] == 0x2C) return Block::Image;
    if (data[pos] == 0x3B) return Block::Trailer;
    if (data[pos] != 0x21 || pos + 1 >= size) return Block::Unknown;
    switch (data[pos + 1]) {
    case 0xF9: return Block::GraphicControl;
    case 0xFF: return Block::Application;
    case 0xFE: return Block::Comment;
    case 0x01: return Block::PlainText;
    default: return Block::Unknown;
    }
}

// The block's length, 0 when it is unknown or runs past the data.
int LengthAt(const BYTE* data, int size, int pos, Block kind) {
    int fixed = 0;
    switch (kind) {
    case Block::GraphicControl: return pos + 8 <= size ? 8 : 0;
    case Block::Trailer: return 1;
    case Block::Application: fixed = 14; break;
    case Block::Comment: fixed = 2; break;
    case Block::PlainText: fixed = 15; break;
    case Block::Image:
        // The packed byte at offset 9 is read next, so the ten-byte descriptor must lie within the
        // data.
        if (pos + 10 > size) return 0;
        // Ten descriptor bytes, the optional local colour table and one byte for the code size
        // come before the sub-blocks.
        fixed = 11 + ColorTableLength(data[pos + 9]);
        break;
    default: return 0;
    }
    if (pos + fixed > size) return 0;
    const int subs = SubBlocksLength(data, size, pos + fixed);
    return subs == 0 ? 0 : fixed + subs;
}

}  // namespace

int GifPrefixLength(const BYTE* data, int size) {
    if (size < 13) return 0;
    // The result is not compared with size. With a cut-off colour table it lies beyond the data,
    // and the loop in GifFrameSpans does not start.
    return 13 + ColorTableLength(data[10]);
}

std::vector<GifFrameSpan> GifFrameSpans(const BYTE* data, int size) {
    std::vector<GifFrameSpan> frames;
    int pos = GifPrefixLength(data, size);
    if (pos == 0) return frames;
    GifFrameSpan frame;
    bool open = false;  // a graphic control extension waits for its image
    while (pos < size) {
        const Block kind = KindAt(data, size, pos);
        const int length = LengthAt(data, size, pos, kind);
        if (length == 0 || kind == Block::Trailer) break;
        if (kind == Block::GraphicControl) {
            // If a second graphic control comes before the image, the frame still begins at the
            // first one but takes its delay and disposal from the later one.
            if (!open) frame = GifFrameSpan{pos};
            open = true;
            frame.delay = Word(data + pos + 4);
            // Disposal is held in bits 2 to 4: 0x09 gives 2.
            frame.disposal = (data[pos + 3] >> 2) & 7;
        } else if (kind == Block::Image || kind == Block::PlainText) {
            // An image without a graphic control starts its own frame, which also resets the delay
            // to -1.
            if (!open) frame = GifFrameSpan{pos};
            if (kind == Block::Image) {
                frame.left = Word(data + pos + 1);
                frame.top = Word(data + pos + 3);
                frame.width = Word(data + pos + 5);
                frame.height = Word(data + pos + 7);
            }
            frame.end = pos + length;
            frames.push_back(frame);
            open = false;
        }
        // The length is above zero here, so the walk moves forward on each round.
        pos += length;
    }
    return frames;
}
