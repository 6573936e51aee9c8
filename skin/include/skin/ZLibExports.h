// Compression exports over zlib (zlib's result codes: 0 success, -4 out of memory,
// -5 output buffer too small, -3 corrupt input).
#pragma once

#include "afxwin.h"

extern "C" {
// One zlib stream at level 6; *destLen is the room in dest on entry, the bytes written after.
AFX_EXT_API int ZLibCompress(BYTE* dest, DWORD* destLen, const BYTE* source, DWORD sourceLen);
// sourceLen + sourceLen / 4096 + sourceLen / 16384 + 11, in 32-bit arithmetic.
AFX_EXT_API DWORD ZLibCompressBound(DWORD sourceLen);
// One complete zlib stream; *destLen in and out as above.
AFX_EXT_API int ZLibUncompress(BYTE* dest, DWORD* destLen, const BYTE* source, DWORD sourceLen);
}
