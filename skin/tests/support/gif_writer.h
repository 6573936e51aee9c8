// GIF files the tests write block by block, so malformed and unusual files can be
// made as easily as plain ones. Image data is LZW-coded with 9-bit codes only: a
// clear code every 250 literals keeps the code table from growing.
#pragma once

#include <string>
#include <vector>

#include "picture_files.h"

struct GifImage {
    int left = 0, top = 0, width = 0, height = 0;
    std::vector<BYTE> indices;     // width x height colour indices, rows top to bottom
    std::vector<Rgba> localTable;  // empty: the global table
    bool interlace = false;
};

// A solid image of `index`.
GifImage SolidGifImage(int left, int top, int width, int height, BYTE index);

class GifWriter {
public:
    // Header ("87a", "89a" or anything else) and logical screen; no global table when empty.
    GifWriter(const char* version, int width, int height, const std::vector<Rgba>& globalTable = {},
              int backgroundIndex = 0);

    GifWriter& Control(int delay, int disposal, int transparentIndex = -1);
    GifWriter& Image(const GifImage& image);
    GifWriter& Frame(const GifImage& image, int delay, int disposal, int transparentIndex = -1) {
        return Control(delay, disposal, transparentIndex).Image(image);
    }
    GifWriter& Comment(const std::string& text);
    GifWriter& Application();  // a looping extension
    GifWriter& PlainText(const std::string& text);
    GifWriter& Trailer();
    const std::vector<BYTE>& Bytes() const { return m_bytes; }

private:
    void Word(int value);
    void Table(const std::vector<Rgba>& table);
    void SubBlocks(const std::vector<BYTE>& data);

    std::vector<BYTE> m_bytes;
};
