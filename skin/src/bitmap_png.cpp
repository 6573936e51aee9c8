/*
 * Turns a PNG into a 32-bit top-down DIB section held by this bitmap object. The path, resource
 * and memory loaders only wrap their source in a CFile or CMemFile; the CFile overload then checks
 * the signature, lets the decoder pull the rest through ReadFile and copies the decoded rows. Each
 * loader starts with Reset, so a failed load leaves no bitmap attached and the alpha flag FALSE.
 */
#include "skin/ZDST_BitmapPng.h"

#include <string.h>

#include "png_decode.h"

namespace {

const BYTE kPngSignature[8] = {0x89, 0x50, 0x4E, 0x47, 0x0D, 0x0A, 0x1A, 0x0A};

// Reads from the CFile for the decoder; a failing read is a short read (exceptions
// must not travel through libpng's frames).
size_t ReadFile(void* context, unsigned char* buffer, size_t n) {
    CFile* file = static_cast<CFile*>(context);
    size_t done = 0;
    try {
        while (done < n) {
            // CFile::Read takes a UINT count, so a larger size_t request is split into pieces of
            // at most 1 GB.
            const UINT chunk = (UINT)(n - done > 0x40000000 ? 0x40000000 : n - done);
            const UINT got = file->Read(buffer + done, chunk);
            // A partial read goes round again; only 0 bytes, the end of the file, stops the loop
            // early.
            if (got == 0) break;
            done += got;
        }
    } catch (CException* e) {
        e->Delete();
    } catch (...) {
    }
    return done;
}

// The first 8 bytes must be the PNG signature.
bool ReadSignature(CFile* file) {
    BYTE signature[8];
    return ReadFile(file, signature, sizeof(signature)) == sizeof(signature) &&
           memcmp(signature, kPngSignature, sizeof(signature)) == 0;
}

}  // namespace

ZDST_BitmapPng::ZDST_BitmapPng() : m_bAlpha(FALSE) {}

ZDST_BitmapPng::~ZDST_BitmapPng() = default;

void ZDST_BitmapPng::Reset() {
    m_bAlpha = FALSE;
    DeleteObject();
}

BOOL ZDST_BitmapPng::LoadFromFile(LPCWSTR path) {
    Reset();
    if (path == nullptr) return FALSE;
    CFile file;
    if (!file.Open(path, CFile::modeRead | CFile::shareCompat)) return FALSE;
    return LoadFromFile(&file);
}

BOOL ZDST_BitmapPng::LoadFromFile(CFile* pFile) {
    Reset();
    if (pFile == nullptr || !ReadSignature(pFile)) return FALSE;
    png_decoded decoded;
    // The decoder expects the eight signature bytes to be consumed already, which ReadSignature
    // has just done.
    if (!png_decode_after_signature(ReadFile, pFile, &decoded)) return FALSE;
    const BOOL ok = ConvertToBitmap(decoded.pixels, CSize(decoded.width, decoded.height), decoded.channels);
    // Freed whether or not the conversion worked, since ConvertToBitmap copies the pixels and
    // keeps no pointer to them.
    png_decoded_free(&decoded);
    return ok;
}

BOOL ZDST_BitmapPng::LoadFromResource(HINSTANCE hModule, HRSRC hResource) {
    Reset();
    if (hResource == nullptr) return FALSE;
    HGLOBAL hData = ::LoadResource(hModule, hResource);
    BYTE* pData = hData != nullptr ? static_cast<BYTE*>(::LockResource(hData)) : nullptr;
    const DWORD length = ::SizeofResource(hModule, hResource);
    if (pData == nullptr || length <= 9) return FALSE;
    CMemFile file(pData, length);
    return LoadFromFile(&file);
}

BOOL ZDST_BitmapPng::LoadFromMemory(BYTE* pData, DWORD length) {
    Reset();
    if (pData == nullptr || length < 10) return FALSE;
    CMemFile file(pData, length);
    return LoadFromFile(&file);
}

BOOL ZDST_BitmapPng::ConvertToBitmap(BYTE* pRows, CSize size, int channels) {
    BITMAPINFO bmi = {};
    bmi.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    bmi.bmiHeader.biWidth = size.cx;
    bmi.bmiHeader.biHeight = -size.cy;  // top-down
    bmi.bmiHeader.biPlanes = 1;
    bmi.bmiHeader.biBitCount = 32;
    bmi.bmiHeader.biCompression = BI_RGB;
    void* pBits = nullptr;
    HBITMAP hSection = ::CreateDIBSection(nullptr, &bmi, DIB_RGB_COLORS, &pBits, nullptr, 0);
    if (hSection == nullptr || pBits == nullptr) {
        if (hSection != nullptr) ::DeleteObject(hSection);
        return FALSE;
    }
    BYTE* dst = static_cast<BYTE*>(pBits);
    const size_t srcStep = (size_t)size.cx * channels;
    for (int y = 0; y < size.cy; ++y) {
        const BYTE* src = pRows + y * srcStep;
        // dst simply runs on from row to row: 32-bit rows are always DWORD-aligned and have no
        // padding.
        for (int x = 0; x < size.cx; ++x, src += channels, dst += 4) {
            // The source is in R, G, B order and the DIB wants B, G, R; channels must therefore be
            // at least 3.
            dst[0] = src[2];
            dst[1] = src[1];
            dst[2] = src[0];
            dst[3] = channels == 4 ? src[3] : 0;
        }
    }
    // The object takes over the section here. Attach does not delete an earlier handle, so Reset
    // must have run before.
    Attach(hSection);
    m_bAlpha = channels == 4;
    return TRUE;
}
