/*
 * Wraps zlib's one-call compression and decompression behind DWORD lengths and passes on zlib's
 * return codes.
 */
#include "skin/ZLibExports.h"

#include <zlib.h>

int ZLibCompress(BYTE* dest, DWORD* destLen, const BYTE* source, DWORD sourceLen) {
    uLongf length = *destLen;
    const int rc = ::compress(dest, &length, source, sourceLen);
    *destLen = (DWORD)length;
    return rc;
}

DWORD ZLibCompressBound(DWORD sourceLen) {
    return sourceLen + (sourceLen >> 12) + (sourceLen >> 14) + 11;
}

int ZLibUncompress(BYTE* dest, DWORD* destLen, const BYTE* source, DWORD sourceLen) {
    // On entry *destLen must hold the capacity of dest; too little room gives Z_BUF_ERROR.
    uLongf length = *destLen;
    const int rc = ::uncompress(dest, &length, source, sourceLen);
    *destLen = (DWORD)length;
    return rc;
}
