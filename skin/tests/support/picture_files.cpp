/*
 * Turns in-memory pictures into PNG, BMP and packed DIB bytes and writes byte vectors to disk.
 * EncodePng prepares palette, rows and background in C++ containers, then hands plain pointers to
 * WritePngRows, which does the libpng calls. The two DIB encoders share one pixel layout and one
 * info header and differ in the file header and the choice of depth. Encoders return their bytes,
 * so callers can alter them before WriteFile.
 */
#include "picture_files.h"

#include <png.h>
#include <stdio.h>
#include <string.h>

#include <map>

// The right and bottom edges are exclusive, and the rectangle must lie inside the picture.
void Picture::FillRect(int x0, int y0, int x1, int y1, Rgba color) {
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x) at(x, y) = color;
}

namespace {

// libpng calls this repeatedly with pieces of the file; the io pointer is the vector given to
// png_set_write_fn.
void AppendToVector(png_structp png, png_bytep data, size_t length) {
    auto* out = static_cast<std::vector<BYTE>*>(png_get_io_ptr(png));
    out->insert(out->end(), data, data + length);
}

// Passed explicitly because libpng's default flush would treat the io pointer as a FILE.
void NoFlush(png_structp) {}

// The libpng part: no C++ object lives in the frame that longjmp returns to.
struct PngLayout {
    int width, height, depth, colorType;
    const png_color* palette;
    int paletteSize;
    const png_byte* trns;  // one alpha per palette entry, or null
    const png_color_16* background;
};

bool WritePngRows(const PngLayout& layout, png_bytepp rows, std::vector<BYTE>* out) {
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    // libpng reports errors by jumping back here, where both structs are released.
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        return false;
    }
    png_set_write_fn(png, out, AppendToVector, NoFlush);
    png_set_IHDR(png, info, layout.width, layout.height, layout.depth, layout.colorType, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    // Palette, alpha and background must be set before png_write_info, which writes their chunks.
    if (layout.paletteSize > 0) png_set_PLTE(png, info, layout.palette, layout.paletteSize);
    if (layout.trns != nullptr) png_set_tRNS(png, info, layout.trns, layout.paletteSize, nullptr);
    if (layout.background != nullptr) png_set_bKGD(png, info, layout.background);
    png_write_info(png, info);
    for (int y = 0; y < layout.height; ++y) png_write_row(png, rows[y]);
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return true;
}

}  // namespace

std::vector<BYTE> EncodePng(const Picture& picture, const PngOptions& options) {
    const bool paletted = options.kind == PngKind::Palette || options.kind == PngKind::PaletteTrns;
    std::vector<png_color> palette;
    std::vector<png_byte> trns;
    std::map<DWORD, int> index;
    // Alpha is part of the key, so equal colours with different alpha get separate palette
    // entries.
    auto key = [](const Rgba& p) { return (DWORD)p.r | (DWORD)p.g << 8 | (DWORD)p.b << 16 | (DWORD)p.a << 24; };
    if (paletted) {
        // Entries are numbered in order of first appearance. Over 256 of them libpng rejects the
        // palette and EncodePng returns an empty vector.
        for (const Rgba& p : picture.pixels) {
            if (index.count(key(p))) continue;
            index[key(p)] = (int)palette.size();
            palette.push_back(png_color{p.r, p.g, p.b});
            trns.push_back(p.a);
        }
    }
    // The palette pointer is taken only now because growing the vector could have moved its data.
    PngLayout layout = {picture.width, picture.height, 8, PNG_COLOR_TYPE_RGBA, palette.data(), (int)palette.size(),
                        nullptr, nullptr};
    switch (options.kind) {
        case PngKind::Rgb: layout.colorType = PNG_COLOR_TYPE_RGB; break;
        case PngKind::Rgba: break;
        case PngKind::Rgb16: layout.colorType = PNG_COLOR_TYPE_RGB; layout.depth = 16; break;
        case PngKind::Gray: layout.colorType = PNG_COLOR_TYPE_GRAY; break;
        case PngKind::Palette: layout.colorType = PNG_COLOR_TYPE_PALETTE; break;
        case PngKind::PaletteTrns:
            layout.colorType = PNG_COLOR_TYPE_PALETTE;
            layout.trns = trns.data();
            break;
    }
    // Sized up front, so each row stays put while its data pointer waits for the write.
    std::vector<std::vector<BYTE>> rows(picture.height);
    std::vector<png_bytep> rowPointers;
    for (int y = 0; y < picture.height; ++y) {
        std::vector<BYTE>& row = rows[y];
        for (int x = 0; x < picture.width; ++x) {
            const Rgba& p = picture.at(x, y);
            switch (options.kind) {
                case PngKind::Rgb: row.insert(row.end(), {p.r, p.g, p.b}); break;
                case PngKind::Rgba: row.insert(row.end(), {p.r, p.g, p.b, p.a}); break;
                // Writing the byte twice scales it to 16 bits: 0x12 becomes 0x1212, and 255
                // becomes 65535.
                case PngKind::Rgb16: row.insert(row.end(), {p.r, p.r, p.g, p.g, p.b, p.b}); break;
                case PngKind::Gray: row.push_back(p.r); break;
                case PngKind::Palette:
                case PngKind::PaletteTrns: row.push_back((BYTE)index[key(p)]); break;
            }
        }
        rowPointers.push_back(row.data());
    }
    png_color_16 background = {};
    if (options.background) {
        const Rgba& c = options.backgroundColor;
        // bKGD samples use the image's depth; multiplying by 257 equals doubling the byte as the
        // Rgb16 rows do.
        const int scale = layout.depth == 16 ? 257 : 1;
        background.red = (png_uint_16)(c.r * scale);
        background.green = (png_uint_16)(c.g * scale);
        background.blue = (png_uint_16)(c.b * scale);
        background.gray = (png_uint_16)(c.r * scale);
        layout.background = &background;
    }
    std::vector<BYTE> out;
    // A failure may leave a partial file in the vector, so it is emptied.
    if (!WritePngRows(layout, rowPointers.data(), &out)) out.clear();
    return out;
}

namespace {

// Low byte first: 0x1234 in 2 bytes gives 34 12.
void PutLE(std::vector<BYTE>& out, DWORD value, int bytes) {
    for (int i = 0; i < bytes; ++i) out.push_back((BYTE)(value >> (8 * i)));
}

std::vector<BYTE> DibPixels(const Picture& picture, int bitsPerPixel) {
    // DIB rows are padded to 4 bytes: 3 pixels at 24 bits take 9 bytes, so the stride is 12.
    const int stride = ((picture.width * bitsPerPixel / 8) + 3) & ~3;
    std::vector<BYTE> pixels((size_t)stride * picture.height, 0);
    for (int y = 0; y < picture.height; ++y) {
        BYTE* row = &pixels[(size_t)(picture.height - 1 - y) * stride];  // bottom-up
        for (int x = 0; x < picture.width; ++x) {
            const Rgba& p = picture.at(x, y);
            BYTE* q = row + x * bitsPerPixel / 8;
            // DIB pixels are stored blue, green, red.
            q[0] = p.b;
            q[1] = p.g;
            q[2] = p.r;
            if (bitsPerPixel == 32) q[3] = p.a;
        }
    }
    return pixels;
}

void PutInfoHeader(std::vector<BYTE>& out, const Picture& picture, int bitsPerPixel, DWORD imageSize) {
    PutLE(out, 40, 4);
    PutLE(out, (DWORD)picture.width, 4);
    // A positive height declares the bottom-up order that DibPixels produces.
    PutLE(out, (DWORD)picture.height, 4);
    PutLE(out, 1, 2);
    PutLE(out, (DWORD)bitsPerPixel, 2);
    PutLE(out, BI_RGB, 4);
    PutLE(out, imageSize, 4);
    // Horizontal, then vertical resolution in pixels per metre.
    PutLE(out, 2835, 4);
    PutLE(out, 2835, 4);
    PutLE(out, 0, 4);
    PutLE(out, 0, 4);
}

}  // namespace

std::vector<BYTE> EncodeBmp(const Picture& picture, int bitsPerPixel) {
    const std::vector<BYTE> pixels = DibPixels(picture, bitsPerPixel);
    std::vector<BYTE> out;
    out.push_back('B');
    out.push_back('M');
    // Total size: a 2 x 2 picture at 24 bits has 16 pixel bytes, so 14 + 40 + 16 = 70.
    PutLE(out, (DWORD)(14 + 40 + pixels.size()), 4);
    PutLE(out, 0, 4);
    // Offset of the pixels from the start of the file, just past both headers.
    PutLE(out, 14 + 40, 4);
    PutInfoHeader(out, picture, bitsPerPixel, (DWORD)pixels.size());
    out.insert(out.end(), pixels.begin(), pixels.end());
    return out;
}

std::vector<BYTE> EncodePackedDib(const Picture& picture) {
    const std::vector<BYTE> pixels = DibPixels(picture, 32);
    std::vector<BYTE> out;
    PutInfoHeader(out, picture, 32, (DWORD)pixels.size());
    out.insert(out.end(), pixels.begin(), pixels.end());
    return out;
}

bool WriteFile(const std::wstring& path, const std::vector<BYTE>& bytes) {
    FILE* f = _wfopen(path.c_str(), L"wb");
    if (f == nullptr) return false;
    const bool ok = fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
    // fclose comes first so that the file is closed even after a short write; its result also
    // catches errors in flushing buffered data.
    return fclose(f) == 0 && ok;
}

Picture Strip(int w, int h, const std::vector<Rgba>& colors, bool horizontal) {
    const int n = (int)colors.size();
    // With no colours the strip has zero length and no pixels.
    Picture strip(horizontal ? w * n : w, horizontal ? h : h * n);
    for (int i = 0; i < n; ++i) {
        if (horizontal)
            strip.FillRect(i * w, 0, i * w + w, h, colors[i]);
        else
            strip.FillRect(0, i * h, w, i * h + h, colors[i]);
    }
    return strip;
}
