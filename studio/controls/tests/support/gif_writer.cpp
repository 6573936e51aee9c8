/*
 * Builds small GIF files in memory for tests and saves bytes to disk. WriteGif writes the header
 * and a 16-colour table, then each frame as one solid rectangle whose pixels LiteralLzw encodes as
 * plain literals. That needs no string table, at the price of larger data. Frame indexes must stay
 * below 16, where the control codes begin.
 */
#include "gif_writer.h"

#include <cstdio>

namespace {

// Low byte first, as GIF stores numbers: 300 becomes 2C 01.
void Word(std::vector<BYTE>& out, int v) {
    out.push_back((BYTE)(v & 0xFF));
    out.push_back((BYTE)((v >> 8) & 0xFF));
}

// Minimum code size 4: codes are 5 bits wide while at most 14 literals follow
// each clear code.
std::vector<BYTE> LiteralLzw(int pixels, BYTE index) {
    const int clear = 16, end = 17;
    std::vector<BYTE> bytes;
    unsigned bits = 0;
    int count = 0;
    auto put = [&](int code) {
        bits |= (unsigned)code << count;
        count += 5;
        while (count >= 8) {
            bytes.push_back((BYTE)(bits & 0xFF));
            bits >>= 8;
            count -= 8;
        }
    };
    for (int i = 0; i < pixels; ++i) {
        // A decoder adds an entry for each literal after the first, so 14 literals fill codes 18
        // to 30. Clearing then keeps it from reaching 32 and switching to 6-bit codes.
        if (i % 14 == 0) put(clear);
        put(index);
    }
    put(end);
    if (count > 0) bytes.push_back((BYTE)(bits & 0xFF));
    return bytes;
}

}  // namespace

std::vector<BYTE> WriteGif(int width, int height, const std::vector<COLORREF>& palette,
                           const std::vector<GifTestFrame>& frames) {
    std::vector<BYTE> out = {'G', 'I', 'F', '8', '9', 'a'};
    Word(out, width);
    Word(out, height);
    out.push_back(0x80 | 0x03);  // global table of 16 colours
    out.push_back(0);
    out.push_back(0);
    for (int i = 0; i < 16; ++i) {
        const COLORREF c = i < (int)palette.size() ? palette[i] : 0;
        out.push_back(GetRValue(c));
        out.push_back(GetGValue(c));
        out.push_back(GetBValue(c));
    }
    for (const GifTestFrame& f : frames) {
        // A negative delay leaves out the frame's graphic control block, and its disposal with it.
        if (f.delay >= 0) {
            out.insert(out.end(), {0x21, 0xF9, 0x04, (BYTE)((f.disposal & 7) << 2)});
            Word(out, f.delay);
            out.insert(out.end(), {0x00, 0x00});
        }
        out.push_back(0x2C);
        Word(out, f.left);
        Word(out, f.top);
        Word(out, f.width);
        Word(out, f.height);
        out.push_back(0);
        out.push_back(4);  // minimum code size
        const std::vector<BYTE> data = LiteralLzw(f.width * f.height, f.index);
        // Each block's length must fit one byte: 600 bytes go out as 255, 255 and 90.
        for (size_t at = 0; at < data.size(); at += 255) {
            const size_t n = data.size() - at < 255 ? data.size() - at : 255;
            out.push_back((BYTE)n);
            out.insert(out.end(), data.begin() + at, data.begin() + at + n);
        }
        out.push_back(0);
    }
    out.push_back(0x3B);
    return out;
}

bool SaveBytes(const std::wstring& path, const std::vector<BYTE>& bytes) {
    FILE* f = _wfopen(path.c_str(), L"wb");
    if (f == nullptr) return false;
    const bool ok = fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
    // fclose comes first so that the file is closed even after a short write.
    return fclose(f) == 0 && ok;
}
