#include "png_decode.h"

#include <png.h>
#include <stdint.h>
#include <stdlib.h>
#include <string.h>

/* The largest ancillary chunk (text, colour profile) a skin picture may carry,
   also the largest a compressed one may inflate to. */
static const png_alloc_size_t kChunkLimit = 2u << 20;

/* Chunks libpng would keep to the end of the decode, up to 1000 of them of up
   to kChunkLimit each, and that the decoder never uses: texts and suggested
   palettes. Each is skipped as it is read. */
static const png_byte kUnusedChunks[] = "tEXt\0zTXt\0iTXt\0sPLT";

/* The most pixels a skin picture may have, in any shape: far more than a
   picture filling both of the desk's monitors, 64 MB as 32-bit pixels. */
static const uint64_t kPixelLimit = 4096u * 4096u;

typedef struct {
    png_source_read_fn read;
    void* context;
} source;

static void read_data(png_structp png, png_bytep data, size_t length) {
    source* src = (source*)png_get_io_ptr(png);
    if (src->read(src->context, data, length) != length) png_error(png, "short read");
}

static void on_error(png_structp png, png_const_charp message) {
    (void)message;
    png_longjmp(png, 1);
}

static void on_warning(png_structp png, png_const_charp message) {
    (void)png;
    (void)message;
}

/* Transformations: 8 bits per sample, palette and small grey expanded, tRNS as
   alpha, grey as RGB, composited over a bKGD colour, gamma corrected for 2.2. */
static void set_transforms(png_structp png, png_infop info) {
    const int depth = png_get_bit_depth(png, info);
    const int type = png_get_color_type(png, info);
    if (depth == 16) png_set_strip_16(png);
    if (type == PNG_COLOR_TYPE_PALETTE) png_set_palette_to_rgb(png);
    if (type == PNG_COLOR_TYPE_GRAY && depth < 8) png_set_expand_gray_1_2_4_to_8(png);
    if (png_get_valid(png, info, PNG_INFO_tRNS)) png_set_tRNS_to_alpha(png);
    if (type == PNG_COLOR_TYPE_GRAY || type == PNG_COLOR_TYPE_GRAY_ALPHA) png_set_gray_to_rgb(png);
    png_color_16p background = NULL;
    if (png_get_bKGD(png, info, &background)) png_set_background(png, background, PNG_BACKGROUND_GAMMA_FILE, 1, 1.0);
    double gamma = 0;
    if (png_get_gAMA(png, info, &gamma)) png_set_gamma(png, 2.2, gamma);
}

int png_decode_after_signature(png_source_read_fn read, void* context, png_decoded* out) {
    source src = {read, context};
    memset(out, 0, sizeof(*out));
    /* Everything the error path releases lives outside the jumping frame. */
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, NULL, on_error, on_warning);
    if (png == NULL) return 0;
    png_infop info = png_create_info_struct(png);
    png_bytep* volatile rows = NULL;
    if (info == NULL || setjmp(png_jmpbuf(png))) {
        free((void*)rows);
        png_decoded_free(out);
        png_destroy_read_struct(&png, info ? &info : NULL, NULL);
        return 0;
    }
    png_set_read_fn(png, &src, read_data);
    /* A chunk may claim up to 2 GB, and libpng only warns about an over-long one
       on read before allocating and clearing all of it: skin pictures carry no
       large ancillary chunks, so such a file is refused at once. */
    png_set_chunk_malloc_max(png, kChunkLimit);
    png_set_keep_unknown_chunks(png, PNG_HANDLE_CHUNK_NEVER, kUnusedChunks, (int)(sizeof(kUnusedChunks) / 5));
    png_set_benign_errors(png, 0);
    png_set_sig_bytes(png, 8);
    png_read_info(png, info);
    /* A small file may claim any size: refused before the pixels are allocated. */
    if ((uint64_t)png_get_image_width(png, info) * png_get_image_height(png, info) > kPixelLimit)
        png_error(png, "picture too large");
    set_transforms(png, info);
    png_read_update_info(png, info);

    const png_uint_32 width = png_get_image_width(png, info);
    const png_uint_32 height = png_get_image_height(png, info);
    const int channels = png_get_channels(png, info);
    const size_t row_bytes = png_get_rowbytes(png, info);
    if ((channels != 3 && channels != 4) || width == 0 || height == 0) png_error(png, "unexpected layout");
    /* The picture must fit a 32-bit DIB section. */
    if ((uint64_t)width * height * 4 > 0x7FFFFFFFu || row_bytes != (size_t)width * channels)
        png_error(png, "picture too large");

    out->pixels = (unsigned char*)malloc(row_bytes * height);
    rows = (png_bytep*)malloc(sizeof(png_bytep) * height);
    if (out->pixels == NULL || rows == NULL) png_error(png, "out of memory");
    for (png_uint_32 y = 0; y < height; ++y) rows[y] = out->pixels + y * row_bytes;
    png_read_image(png, rows);
    png_read_end(png, NULL);
    free((void*)rows);
    png_destroy_read_struct(&png, &info, NULL);

    out->width = (int)width;
    out->height = (int)height;
    out->channels = channels;
    out->row_bytes = row_bytes;
    return 1;
}

void png_decoded_free(png_decoded* decoded) {
    free(decoded->pixels);
    decoded->pixels = NULL;
}
