#include "png_picture.h"

#include <png.h>

#include <csetjmp>
#include <cstring>

namespace facekit {

namespace {

struct MemoryReader {
    const unsigned char* data;
    size_t size;
    size_t at;
};

void ReadFromMemory(png_structp png, png_bytep out, png_size_t length) {
    auto* r = static_cast<MemoryReader*>(png_get_io_ptr(png));
    if (length > r->size - r->at) png_error(png, "truncated");
    std::memcpy(out, r->data + r->at, length);
    r->at += length;
}

void Silent(png_structp, png_const_charp) {}

// As for the skin's pictures: the largest chunk a prop picture may carry (also
// the largest a compressed one may inflate to). A chunk may claim up to 2 GB,
// which libpng would otherwise allocate and clear after a mere warning.
const png_alloc_size_t kChunkLimit = 2u << 20;
const png_uint_32 kMaxSide = 4096;

}  // namespace

bool DecodePng(const unsigned char* data, size_t size, Picture& out) {
    if (size < 8 || png_sig_cmp(data, 0, 8) != 0) return false;
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, Silent);
    if (png == nullptr) return false;
    png_infop info = png_create_info_struct(png);
    if (info == nullptr) {
        png_destroy_read_struct(&png, nullptr, nullptr);
        return false;
    }
    MemoryReader reader{data, size, 0};
    // Declared before setjmp: libpng's errors jump back here.
    Picture picture;
    std::vector<png_bytep> rows;
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_read_struct(&png, &info, nullptr);
        return false;
    }
    png_set_read_fn(png, &reader, ReadFromMemory);
    png_set_chunk_malloc_max(png, kChunkLimit);
    png_set_benign_errors(png, 0);
    // Only the header, palette, transparency and image data are used: every other
    // chunk is skipped as it is read, never held (libpng would keep up to 1000
    // texts of up to kChunkLimit each).
    png_set_keep_unknown_chunks(png, PNG_HANDLE_CHUNK_NEVER, nullptr, -1);
    // Larger pictures are refused at the header, before another chunk is read.
    png_set_user_limits(png, kMaxSide, kMaxSide);
    png_read_info(png, info);
    const png_uint_32 w = png_get_image_width(png, info), h = png_get_image_height(png, info);
    if (w == 0 || h == 0 || w > kMaxSide || h > kMaxSide) {
        png_destroy_read_struct(&png, &info, nullptr);
        return false;
    }
    // Any PNG to 8-bit B, G, R, A.
    png_set_expand(png);
    png_set_strip_16(png);
    png_set_gray_to_rgb(png);
    png_set_add_alpha(png, 0xFF, PNG_FILLER_AFTER);
    png_set_bgr(png);
    png_read_update_info(png, info);
    if (png_get_rowbytes(png, info) != size_t(w) * 4) {
        png_destroy_read_struct(&png, &info, nullptr);
        return false;
    }
    picture.width = int(w);
    picture.height = int(h);
    picture.pixels.resize(size_t(w) * h * 4);
    rows.resize(h);
    for (png_uint_32 y = 0; y < h; ++y) rows[y] = picture.pixels.data() + size_t(y) * w * 4;
    png_read_image(png, rows.data());
    png_destroy_read_struct(&png, &info, nullptr);
    for (size_t i = 0; i < picture.pixels.size(); i += 4) {
        unsigned char* p = &picture.pixels[i];
        for (int c = 0; c < 3; ++c) p[c] = (unsigned char)((p[c] * p[3] + 127) / 255);
    }
    out = std::move(picture);
    return true;
}

}  // namespace facekit
