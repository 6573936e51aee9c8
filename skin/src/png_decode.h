/* PNG decoding into 8-bit RGB or RGBA rows, in C: libpng reports errors with
   longjmp, so no C++ object may live in the frames it jumps over. */
#ifndef SKIN_PNG_DECODE_H
#define SKIN_PNG_DECODE_H

#include <stddef.h>

#ifdef __cplusplus
extern "C" {
#endif

/* Reads up to n bytes into buffer; returns how many were read. A short read ends
   the decode with a failure. Must not throw or jump. */
typedef size_t (*png_source_read_fn)(void* context, unsigned char* buffer, size_t n);

typedef struct {
    int width;
    int height;
    int channels;           /* 3 (RGB) or 4 (RGBA) */
    size_t row_bytes;       /* distance between rows in pixels */
    unsigned char* pixels;  /* malloc'ed, freed with png_decoded_free */
} png_decoded;

/* Decodes a PNG whose 8 signature bytes the caller has already read and checked.
   Returns 1 and fills out, or 0 with nothing left allocated. */
int png_decode_after_signature(png_source_read_fn read, void* context, png_decoded* out);

void png_decoded_free(png_decoded* decoded);

#ifdef __cplusplus
}
#endif

#endif
