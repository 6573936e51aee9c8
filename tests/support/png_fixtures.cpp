/*
 * Builds PNG files in memory as byte vectors. BlankPng starts from SignatureAndHeader, then
 * appends text, image and end chunks in the order the format needs. Chunk frames each part, and
 * Deflated makes the compressed bodies. No state is kept between calls.
 */
#include "png_fixtures.h"

#include <zlib.h>

namespace pngfixture {
namespace {

typedef std::vector<unsigned char> Bytes;

void AppendBigEndian(Bytes& out, uint32_t v) {
    for (int shift : {24, 16, 8, 0}) out.push_back((unsigned char)(v >> shift));
}

// The zlib stream of `count` copies of `piece`, made piece by piece: megabytes of
// zero bytes come to a few kilobytes.
Bytes Deflated(const Bytes& piece, size_t count) {
    z_stream z = {};
    deflateInit(&z, Z_DEFAULT_COMPRESSION);
    Bytes out, buffer(1 << 16);
    for (size_t i = 0; i < count; ++i) {
        // Only the last piece finishes the stream; with count 0 the loop never runs and the result
        // is empty.
        const int flush = i + 1 == count ? Z_FINISH : Z_NO_FLUSH;
        z.next_in = const_cast<unsigned char*>(piece.data());
        z.avail_in = (uInt)piece.size();
        int result;
        do {
            // A full buffer may mean that more output is waiting, so deflate runs again until it
            // leaves room and, on the last piece, reports the stream's end.
            z.next_out = buffer.data();
            z.avail_out = (uInt)buffer.size();
            result = deflate(&z, flush);
            out.insert(out.end(), buffer.data(), buffer.data() + buffer.size() - z.avail_out);
        } while (z.avail_out == 0 || (flush == Z_FINISH && result != Z_STREAM_END));
    }
    deflateEnd(&z);
    return out;
}

void Append(Bytes& out, const Bytes& more) { out.insert(out.end(), more.begin(), more.end()); }

}  // namespace

Bytes Chunk(const char* type, const Bytes& data, uint32_t claimed) {
    Bytes chunk;
    AppendBigEndian(chunk, claimed);
    chunk.insert(chunk.end(), type, type + 4);
    Append(chunk, data);
    // The CRC covers type and data but not the length field, so it matches even when claimed is
    // not the data's size.
    AppendBigEndian(chunk, (uint32_t)crc32(crc32(0, nullptr, 0), chunk.data() + 4, (uInt)(chunk.size() - 4)));
    return chunk;
}

Bytes SignatureAndHeader(uint32_t width, uint32_t height) {
    Bytes png = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    Bytes header;
    AppendBigEndian(header, width);
    AppendBigEndian(header, height);
    header.insert(header.end(), {8, 6, 0, 0, 0});  // 8 bits, RGBA, deflate, no filter set, no interlace
    Append(png, Chunk("IHDR", header, (uint32_t)header.size()));
    return png;
}

Bytes BlankPng(uint32_t width, uint32_t height, int texts, size_t textBytes) {
    Bytes png = SignatureAndHeader(width, height);
    for (int i = 0; i < texts; ++i) {
        Bytes text = {'k', 0, 0};  // keyword, its end, compression method 0
        // Sixteen equal pieces: textBytes 100 gives 16 times 6, so 96 bytes.
        Append(text, Deflated(Bytes(textBytes / 16, 'x'), 16));
        Append(png, Chunk("zTXt", text, (uint32_t)text.size()));
    }
    // Width 2 makes rows of 1 + 2 * 4 = 9 bytes.
    const Bytes rows = Deflated(Bytes(1 + (size_t)width * 4, 0), height);  // each row: filter 0, then its pixels
    Append(png, Chunk("IDAT", rows, (uint32_t)rows.size()));
    Append(png, Chunk("IEND", {}, 0));
    return png;
}

}  // namespace pngfixture
