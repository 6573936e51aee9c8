// ZDST_Image: the static loaders (by BitmapFormat, from files, resources and memory)
// and the 32-bit section helpers.
#include <olectl.h>
#include <stdlib.h>
#include <string.h>

#include <algorithm>
#include <iterator>
#include <vector>

#include "skin/ZDST_BitmapPng.h"
#include "skin/ZDST_Image.h"

namespace {

const BYTE kPngStart[4] = {0x89, 0x50, 0x4E, 0x47};
const wchar_t kPngResourceType[] = L"PNG";

// The length is tested before memcmp, so a block shorter than four bytes is not read past its end.
// A null pointer, as from a resource that failed to load, counts as no PNG.
bool StartsWithPngSignature(const BYTE* p, DWORD length) {
    return p != nullptr && length >= 4 && memcmp(p, kPngStart, 4) == 0;
}

// What the start of a file says when it is read as a BMP file.
struct BmpFileHeaders {
    bool signature = false;  // begins with "BM"
    DWORD infoSize = 0;      // the info header's own size field
    // Wider than the header's 32-bit fields so that a height of -2147483648 can be negated in
    // IsMalformedBmp without overflow.
    LONGLONG width = 0, height = 0;
    WORD bitCount = 0;
    DWORD compression = BI_RGB;
    DWORD sizeImage = 0;
    DWORD pixelOffset = 0;
    ULONGLONG fileSize = 0;
};

// Reads the file header and as much of the info header as there is (the core
// header's short fields too). False when the file cannot be read.
bool ReadBmpFileHeaders(LPCWSTR path, BmpFileHeaders& h) {
    HANDLE hFile = ::CreateFileW(path, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
    if (hFile == INVALID_HANDLE_VALUE) return false;
    // Room for 14 + 40 = 54 bytes. A shorter file fills only the front, and got tells how much of
    // it is real.
    BYTE bytes[sizeof(BITMAPFILEHEADER) + sizeof(BITMAPINFOHEADER)] = {};
    DWORD got = 0;
    LARGE_INTEGER size = {};
    const bool read = ::ReadFile(hFile, bytes, sizeof(bytes), &got, nullptr) && ::GetFileSizeEx(hFile, &size);
    ::CloseHandle(hFile);
    // The first 18 bytes are the minimum: the file header and the size field that tells which info
    // header follows.
    if (!read || got < sizeof(BITMAPFILEHEADER) + sizeof(DWORD)) return false;
    BITMAPFILEHEADER file;
    memcpy(&file, bytes, sizeof(file));
    const BYTE* info = bytes + sizeof(file);
    h.signature = file.bfType == 0x4D42;
    h.pixelOffset = file.bfOffBits;
    h.fileSize = (ULONGLONG)size.QuadPart;
    memcpy(&h.infoSize, info, sizeof(DWORD));
    // The core header has 16-bit dimensions at other offsets, and its file may end before byte 54,
    // so this branch asks for 26 bytes only. Compression keeps its BI_RGB default, as this header
    // has no such field.
    if (h.infoSize == sizeof(BITMAPCOREHEADER) && got >= sizeof(file) + sizeof(BITMAPCOREHEADER)) {
        BITMAPCOREHEADER core;
        memcpy(&core, info, sizeof(core));
        h.width = core.bcWidth;
        h.height = core.bcHeight;
        h.bitCount = core.bcBitCount;
    } else if (got == sizeof(bytes)) {
        // Longer info headers begin with the same 40 bytes, so this serves them too. If the file
        // ends earlier, width stays 0 and IsMalformedBmp rejects a file that begins with "BM".
        BITMAPINFOHEADER full;
        memcpy(&full, info, sizeof(full));
        h.width = full.biWidth;
        h.height = full.biHeight;
        h.bitCount = full.biBitCount;
        h.compression = full.biCompression;
        h.sizeImage = full.biSizeImage;
    }
    return true;
}

// A BMP file the system loaders must not see: a header size no BMP has, or pixel
// data that would reach past the end of the file (both crash them).
bool IsMalformedBmp(const BmpFileHeaders& h) {
    if (!h.signature) return false;  // not a BMP file: the loaders tell the rest
    switch (h.infoSize) {
        case 12: case 40: case 52: case 56: case 108: case 124:
            break;
        default:
            return true;
    }
    ULONGLONG pixelBytes = 0;
    switch (h.compression) {
        case BI_RGB:
        case BI_BITFIELDS:
        case 6: {  // BI_ALPHABITFIELDS
            static const WORD kDepths[] = {1, 4, 8, 16, 24, 32};
            // A negative height is allowed and means rows stored from the top down. The width must
            // be positive before it is cast to unsigned below, where a negative value would turn
            // into a huge one.
            if (h.width <= 0 || h.height == 0 || std::find(std::begin(kDepths), std::end(kDepths), h.bitCount) ==
                                                     std::end(kDepths))
                return true;
            // Rows are padded to whole 32-bit units. A row of 10 pixels at 24 bits has 240 bits:
            // (240 + 31) / 32 = 8 units, so 32 bytes.
            const ULONGLONG stride = ((ULONGLONG)h.width * h.bitCount + 31) / 32 * 4;
            pixelBytes = stride * (ULONGLONG)(h.height < 0 ? -h.height : h.height);
            break;
        }
        case BI_RLE8:
        case BI_RLE4:
        case BI_JPEG:
        case BI_PNG:
            if (h.sizeImage == 0) return true;  // the decoders need the compressed size
            pixelBytes = h.sizeImage;
            break;
        default:
            return true;
    }
    // Added in 64 bits so that a large offset cannot wrap round and pass. Ten rows of 32 bytes at
    // offset 54 need a file of at least 374 bytes.
    return (ULONGLONG)h.pixelOffset + pixelBytes > h.fileSize;
}

// False also covers a file whose headers could not be read, so it does not mean that the file is a
// valid BMP.
bool IsMalformedBmpFile(LPCWSTR path) {
    BmpFileHeaders h;
    return ReadBmpFileHeaders(path, h) && IsMalformedBmp(h);
}

// Alpha is asked for while png still holds the bitmap. Detach then hands the handle to the caller,
// since png itself is destroyed when the loader returns.
HBITMAP TakeDecoded(ZDST_BitmapPng& png, int* pHasAlpha) {
    if (pHasAlpha != nullptr) *pHasAlpha = png.IsAlpha();
    return (HBITMAP)png.Detach();
}

// --- one decoder each ---

HBITMAP LoadPngFile(LPCWSTR path, int* pHasAlpha) {
    ZDST_BitmapPng png;
    return png.LoadFromFile(path) ? TakeDecoded(png, pHasAlpha) : nullptr;
}

// Writes *pHasAlpha only on success, so a failed attempt leaves the caller's value alone for the
// next decoder in the chain.
HBITMAP LoadBmpFile(LPCWSTR path, int* pHasAlpha) {
    if (IsMalformedBmpFile(path)) return nullptr;
    const BOOL alpha = ZDST_Image::IsAlphaBitmapFile(path);
    UINT flags = LR_LOADFROMFILE | LR_DEFAULTSIZE;
    // A DIB section keeps the file's 32-bit pixels. Without the flag LoadImageW returns a bitmap
    // matched to the display, and the alpha bytes could be lost.
    if (alpha) flags |= LR_CREATEDIBSECTION;
    HBITMAP hBitmap = (HBITMAP)::LoadImageW(nullptr, path, IMAGE_BITMAP, 0, 0, flags);
    if (hBitmap != nullptr && pHasAlpha != nullptr) *pHasAlpha = alpha;
    return hBitmap;
}

// Any picture the OLE picture loader reads, rendered opaque over the button face colour.
HBITMAP LoadOleFile(LPCWSTR path) {
    if (IsMalformedBmpFile(path)) return nullptr;
    IPicture* pPicture = nullptr;
    // The loader takes a relative path for a URL: hand it the full path.
    wchar_t full[MAX_PATH] = {};
    const DWORD n = ::GetFullPathNameW(path, MAX_PATH, full, nullptr);
    // When the buffer is too small the function returns the length it needs, so a result of
    // MAX_PATH or more means that full holds no usable path.
    if (n == 0 || n >= MAX_PATH) return nullptr;
    if (FAILED(::OleLoadPicturePath(full, nullptr, 0, 0, IID_IPicture, reinterpret_cast<void**>(&pPicture))) ||
        pPicture == nullptr)
        return nullptr;
    OLE_XSIZE_HIMETRIC hmWidth = 0;
    OLE_YSIZE_HIMETRIC hmHeight = 0;
    pPicture->get_Width(&hmWidth);
    pPicture->get_Height(&hmHeight);
    HDC hDC = ::CreateCompatibleDC(nullptr);
    // OLE gives picture sizes in hundredths of a millimetre, 2540 to the inch. At 96 dots per inch
    // a width of 5080 becomes 96 * 5080 / 2540 = 192 pixels.
    const int width = ::MulDiv(::GetDeviceCaps(hDC, LOGPIXELSX), hmWidth, 2540);
    const int height = ::MulDiv(::GetDeviceCaps(hDC, LOGPIXELSY), hmHeight, 2540);
    HBITMAP hBitmap = ZDST_Image::Create32BPPDIBSection(hDC, width, height, nullptr);
    if (hBitmap != nullptr) {
        // The old object is selected back before the DC is deleted, so the returned bitmap is not
        // tied to any DC and the caller can select it.
        HGDIOBJ old = ::SelectObject(hDC, hBitmap);
        RECT all = {0, 0, width, height};
        ::FillRect(hDC, &all, ::GetSysColorBrush(COLOR_BTNFACE));
        // The picture's vertical axis points upwards, so the source starts at hmHeight - 1 and
        // runs by a negative height. With a positive height the image would come out upside down.
        pPicture->Render(hDC, 0, 0, width, height, 0, hmHeight - 1, hmWidth, -hmHeight, nullptr);
        ::SelectObject(hDC, old);
    }
    ::DeleteDC(hDC);
    pPicture->Release();
    return hBitmap;
}

HRSRC FindPngResource(HINSTANCE hModule, LPCWSTR name) {
    return ::FindResourceW(hModule, name, kPngResourceType);
}

HBITMAP LoadPngResource(HINSTANCE hModule, LPCWSTR name, int* pHasAlpha) {
    ZDST_BitmapPng png;
    return png.LoadFromResource(hModule, FindPngResource(hModule, name)) ? TakeDecoded(png, pHasAlpha) : nullptr;
}

// 32-bit bitmaps take their own route, which copies the pixels unchanged instead of letting
// LoadImageW convert them. Unlike in LoadBmpFile, *pHasAlpha is set before the load, so it may
// change even when the result is null.
HBITMAP LoadBmpResource(HINSTANCE hModule, LPCWSTR name, int* pHasAlpha) {
    const BOOL alpha = ZDST_Image::IsAlphaBitmapResource(hModule, name);
    if (pHasAlpha != nullptr) *pHasAlpha = alpha;
    if (alpha) return ZDST_Image::LoadAlphaBitmap(hModule, name);
    return (HBITMAP)::LoadImageW(hModule, name, IMAGE_BITMAP, 0, 0, LR_DEFAULTSIZE);
}

HBITMAP LoadPngMemory(BYTE* pData, DWORD length, int* pHasAlpha) {
    if (length < 10) return nullptr;
    ZDST_BitmapPng png;
    return png.LoadFromMemory(pData, length) ? TakeDecoded(png, pHasAlpha) : nullptr;
}

HBITMAP LoadPackedDib(BYTE* pData, DWORD length, int* pHasAlpha) {
    HBITMAP hBitmap = ZDST_Image::ConvertToBitmap(pData, length);
    // ConvertToBitmap accepts nothing but 32-bit pixels, so its success is enough to report alpha.
    if (hBitmap != nullptr && pHasAlpha != nullptr) *pHasAlpha = TRUE;
    return hBitmap;
}

// The data of an RT_BITMAP resource (a packed DIB) and its size.
const BYTE* BitmapResourceData(HINSTANCE hModule, LPCWSTR name, DWORD* pLength) {
    HRSRC hResource = ::FindResourceW(hModule, name, MAKEINTRESOURCEW(2) /* RT_BITMAP */);
    if (hResource == nullptr) return nullptr;
    HGLOBAL hData = ::LoadResource(hModule, hResource);
    if (hData == nullptr) return nullptr;
    *pLength = ::SizeofResource(hModule, hResource);
    return static_cast<const BYTE*>(::LockResource(hData));
}

}  // namespace

// --- loaders by kind ------------------------------------------------------------------

HBITMAP ZDST_Image::LoadBitmapFromFile(LPCWSTR path, int* pHasAlpha, BitmapFormat format) {
    if (path == nullptr) return nullptr;
    HBITMAP hBitmap = nullptr;
    switch (format) {
        case BMPFMT_BMP:
            hBitmap = LoadBmpFile(path, pHasAlpha);
            // The automatic case looks for a PNG signature, tries BMP once more and ends with OLE.
            // It does not come back to this case, so the recursion is one level deep.
            return hBitmap != nullptr ? hBitmap : LoadBitmapFromFile(path, pHasAlpha, BMPFMT_AUTO);
        case BMPFMT_PNG:
            hBitmap = LoadPngFile(path, pHasAlpha);
            // A file that was named as PNG but is something else still gets its chance with the
            // BMP and then the OLE loader.
            if (hBitmap == nullptr) hBitmap = LoadBmpFile(path, pHasAlpha);
            return hBitmap != nullptr ? hBitmap : LoadOleFile(path);
        case BMPFMT_OLE:
            return LoadOleFile(path);
        default:
            // A file that says it is a PNG is decoded as one or not at all.
            if (IsPngBitmapFile(path)) return LoadPngFile(path, pHasAlpha);
            hBitmap = LoadBmpFile(path, pHasAlpha);
            return hBitmap != nullptr ? hBitmap : LoadOleFile(path);
    }
}

HBITMAP ZDST_Image::LoadBitmapFromResource(HINSTANCE hModule, LPCWSTR name, int* pHasAlpha, BitmapFormat format) {
    // FindResourceW would take a null module for the running program's own file; here it is
    // refused instead.
    if (hModule == nullptr) return nullptr;
    HBITMAP hBitmap = nullptr;
    switch (format) {
        case BMPFMT_BMP:
            return LoadBmpResource(hModule, name, pHasAlpha);
        case BMPFMT_PNG:
            hBitmap = LoadPngResource(hModule, name, pHasAlpha);
            // The fallback looks for the same name among the bitmap resources, a different
            // resource type from the PNG one.
            return hBitmap != nullptr ? hBitmap : LoadBmpResource(hModule, name, pHasAlpha);
        case BMPFMT_OLE:
            return nullptr;
        default:
            if (IsPngBitmapResource(hModule, name)) return LoadPngResource(hModule, name, pHasAlpha);
            return LoadBmpResource(hModule, name, pHasAlpha);
    }
}

// Expects either PNG data or a packed DIB, which starts at the info header. The contents of a
// whole BMP file fail, because its leading file header does not read as a header size of 40.
HBITMAP ZDST_Image::LoadBitmapFromMemory(BYTE* pData, DWORD length, int* pHasAlpha, BitmapFormat format) {
    if (pData == nullptr || length == 0) return nullptr;
    HBITMAP hBitmap = nullptr;
    switch (format) {
        case BMPFMT_BMP:
            return LoadPackedDib(pData, length, pHasAlpha);
        case BMPFMT_PNG:
            hBitmap = LoadPngMemory(pData, length, pHasAlpha);
            return hBitmap != nullptr ? hBitmap : LoadPackedDib(pData, length, pHasAlpha);
        case BMPFMT_OLE:
            return nullptr;
        default:
            if (IsPngBitmapMemory(pData, length)) return LoadPngMemory(pData, length, pHasAlpha);
            return LoadPackedDib(pData, length, pHasAlpha);
    }
}

// --- probes ---------------------------------------------------------------------------

BOOL ZDST_Image::IsPngBitmapFile(LPCWSTR path) {
    HANDLE hFile = ::CreateFileW(path, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
    if (hFile == INVALID_HANDLE_VALUE) return FALSE;
    BYTE start[4] = {};
    DWORD got = 0;
    // Passing got makes a file of fewer than four bytes fail the test, even though the buffer is
    // always four bytes long.
    const BOOL ok = ::ReadFile(hFile, start, sizeof(start), &got, nullptr) && StartsWithPngSignature(start, got);
    ::CloseHandle(hFile);
    return ok;
}

// Needs both the PNG resource type and the PNG signature. If either is missing,
// LoadBitmapFromResource goes on to look for a bitmap resource of that name.
BOOL ZDST_Image::IsPngBitmapResource(HINSTANCE hModule, LPCWSTR name) {
    HRSRC hResource = FindPngResource(hModule, name);
    if (hResource == nullptr) return FALSE;
    HGLOBAL hData = ::LoadResource(hModule, hResource);
    const BYTE* pData = hData != nullptr ? static_cast<const BYTE*>(::LockResource(hData)) : nullptr;
    return StartsWithPngSignature(pData, ::SizeofResource(hModule, hResource));
}

BOOL ZDST_Image::IsPngBitmapMemory(BYTE* pData, DWORD length) {
    return StartsWithPngSignature(pData, length);
}

// Judged by bit depth alone, so a 32-bit file whose fourth bytes are unused also gives TRUE.
// PreMultiplyAlphaBitmap is where the alpha values themselves are looked at.
BOOL ZDST_Image::IsAlphaBitmapFile(LPCWSTR path) {
    BmpFileHeaders h;
    return ReadBmpFileHeaders(path, h) && h.bitCount == 32;
}

BOOL ZDST_Image::IsAlphaBitmapResource(HINSTANCE hModule, LPCWSTR name) {
    DWORD length = 0;
    const BYTE* pData = BitmapResourceData(hModule, name, &length);
    if (pData == nullptr || length < sizeof(BITMAPINFOHEADER)) return FALSE;
    BITMAPINFOHEADER info;
    memcpy(&info, pData, sizeof(info));
    return info.biBitCount == 32;
}

BOOL ZDST_Image::IsAlphaBitmapMemory(BYTE* pData, DWORD length) {
    if (pData == nullptr || length < 16) return FALSE;
    WORD bitCount = 0;
    // In a 40-byte info header the bit count follows the size, width, height and planes fields: 4
    // + 4 + 4 + 2 = 14. Its two bytes end at 16, the minimum length tested above.
    memcpy(&bitCount, pData + 14, sizeof(bitCount));
    return bitCount == 32;
}

// --- packed DIBs ----------------------------------------------------------------------

HBITMAP ZDST_Image::LoadAlphaBitmap(HINSTANCE hModule, LPCWSTR name) {
    DWORD length = 0;
    const BYTE* pData = BitmapResourceData(hModule, name, &length);
    // The cast is harmless to the read-only resource because ConvertToBitmap only copies from the
    // data.
    return pData != nullptr ? ConvertToBitmap(const_cast<BYTE*>(pData), length) : nullptr;
}

HBITMAP ZDST_Image::LoadAlphaBitmap(UINT nID) {
    // MFC searches its chain of resource modules, so the bitmap may also live in an extension or
    // language DLL.
    HINSTANCE hModule = AfxFindResourceHandle(MAKEINTRESOURCEW(nID), MAKEINTRESOURCEW(2) /* RT_BITMAP */);
    return LoadAlphaBitmap(hModule, MAKEINTRESOURCEW(nID));
}

// Copies a packed 32-bit DIB into a new section that the caller owns, so the input may be released
// afterwards. Other depths, longer headers and compressed data return null.
HBITMAP ZDST_Image::ConvertToBitmap(BYTE* pPackedDib, DWORD length) {
    if (pPackedDib == nullptr || length < sizeof(BITMAPINFOHEADER)) return nullptr;
    BITMAPINFO bmi = {};
    memcpy(&bmi.bmiHeader, pPackedDib, sizeof(BITMAPINFOHEADER));
    BITMAPINFOHEADER& h = bmi.bmiHeader;
    // The pixels follow the 40-byte header directly: 32 bits, no colour masks.
    if (h.biSize != sizeof(BITMAPINFOHEADER) || h.biBitCount != 32 || h.biCompression != BI_RGB || h.biWidth <= 0 ||
        h.biHeight == 0 || h.biPlanes != 1)
        return nullptr;
    // Computed in 64 bits: even the extreme (2^31 - 1) * 2^31 * 4 still fits, so the limit below
    // sees the true size. Rows of 32-bit pixels need no padding.
    const unsigned long long bytes =
        (unsigned long long)h.biWidth * (unsigned long long)(h.biHeight < 0 ? -(long long)h.biHeight : h.biHeight) * 4;
    // A 16 by 16 picture has 16 * 16 * 4 = 1024 bytes of pixels and so needs a length of at least
    // 1064. This test is what keeps the memcpy below inside the input.
    if (bytes > 0x7FFFFFFF || length < bytes + sizeof(BITMAPINFOHEADER)) return nullptr;
    h.biSizeImage = (DWORD)bytes;
    void* pBits = nullptr;
    // The height keeps its sign, so the section has the same row order as the data and all rows
    // can be copied in one block.
    HBITMAP hBitmap = ::CreateDIBSection(nullptr, &bmi, DIB_RGB_COLORS, &pBits, nullptr, 0);
    if (hBitmap == nullptr) return nullptr;
    memcpy(pBits, pPackedDib + sizeof(BITMAPINFOHEADER), (size_t)bytes);
    return hBitmap;
}

// --- 32-bit sections ------------------------------------------------------------------

HBITMAP ZDST_Image::Create32BPPDIBSection(HDC hDC, int width, int height, BYTE** ppBits) {
    BITMAPINFO bmi = {};
    bmi.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    bmi.bmiHeader.biWidth = width;
    bmi.bmiHeader.biHeight = height;  // bottom-up
    bmi.bmiHeader.biPlanes = 1;
    bmi.bmiHeader.biBitCount = 32;
    bmi.bmiHeader.biCompression = BI_RGB;
    void* pBits = nullptr;
    HBITMAP hBitmap = ::CreateDIBSection(hDC, &bmi, DIB_RGB_COLORS, &pBits, nullptr, 0);
    if (ppBits != nullptr) *ppBits = hBitmap != nullptr ? static_cast<BYTE*>(pBits) : nullptr;
    return hBitmap;
}

// On TRUE the caller owns pInfo and pBits and must release both with free. On FALSE the output
// arguments are left as they were.
BOOL ZDST_Image::GetBitmapBits(CDC& dc, HBITMAP hBitmap, BITMAPINFO*& pInfo, void*& pBits, UINT& size) {
    BITMAP bm = {};
    if (hBitmap == nullptr || ::GetObject(hBitmap, sizeof(bm), &bm) == 0 || bm.bmBitsPixel != 32) return FALSE;
    const int height = bm.bmHeight < 0 ? -bm.bmHeight : bm.bmHeight;
    const UINT bytes = (UINT)bm.bmWidth * (UINT)height * 4;
    // The 40-byte header with room for three colour masks behind it.
    BITMAPINFO* info = static_cast<BITMAPINFO*>(calloc(1, sizeof(BITMAPINFOHEADER) + 3 * sizeof(RGBQUAD)));
    void* bits = malloc(bytes);
    // Either allocation may have failed alone; free accepts null, so one path handles both cases.
    if (info == nullptr || bits == nullptr) {
        free(info);
        free(bits);
        return FALSE;
    }
    info->bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    info->bmiHeader.biWidth = bm.bmWidth;
    // A positive height asks for the rows from the bottom up, whichever way the bitmap stores
    // them.
    info->bmiHeader.biHeight = height;
    info->bmiHeader.biPlanes = 1;
    info->bmiHeader.biBitCount = 32;
    info->bmiHeader.biCompression = BI_RGB;
    info->bmiHeader.biSizeImage = bytes;
    // GetDIBits requires that the bitmap is not selected into a DC at this moment. A short count
    // means missing rows, so a partial copy is discarded.
    if (::GetDIBits(dc.GetSafeHdc(), hBitmap, 0, height, bits, info, DIB_RGB_COLORS) != height) {
        free(info);
        free(bits);
        return FALSE;
    }
    pInfo = info;
    pBits = bits;
    size = bytes;
    return TRUE;
}

// Returns a new bitmap that the caller owns and leaves hBitmap unchanged. pNeedsAlpha is both
// input and output: 1 means alpha is already known to matter, 0 that it is undecided, and -1 lets
// the first opaque pixel settle it.
HBITMAP ZDST_Image::PreMultiplyAlphaBitmap(HBITMAP hBitmap, int* pNeedsAlpha, BYTE** ppBits) {
    if (ppBits != nullptr) *ppBits = nullptr;
    if (hBitmap == nullptr) return nullptr;
    HDC hDC = ::CreateCompatibleDC(nullptr);
    BITMAPINFO bmi = {};
    bmi.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    // With a zero bit count and no buffer this call only fills in the header, which gives the size
    // and depth for the real read below.
    if (!::GetDIBits(hDC, hBitmap, 0, 0, nullptr, &bmi, DIB_RGB_COLORS) || bmi.bmiHeader.biBitCount != 32) {
        ::DeleteDC(hDC);
        return nullptr;
    }
    // Rows bottom-up, plain 32-bit pixels.
    BITMAPINFOHEADER& h = bmi.bmiHeader;
    const int width = h.biWidth, height = h.biHeight < 0 ? -h.biHeight : h.biHeight;
    h.biHeight = height;
    // The query may have reported BI_BITFIELDS, for which GetDIBits would write three colour
    // masks, while bmi has room for a single colour entry.
    h.biCompression = BI_RGB;
    h.biSizeImage = 0;
    const size_t bytes = (size_t)width * height * 4;
    std::vector<BYTE> source(bytes);
    const int got = ::GetDIBits(hDC, hBitmap, 0, height, source.data(), &bmi, DIB_RGB_COLORS);
    ::DeleteDC(hDC);
    if (got != height) return nullptr;

    BYTE* pBits = nullptr;
    HBITMAP hCopy = Create32BPPDIBSection(nullptr, width, height, &pBits);
    if (hCopy == nullptr) return nullptr;
    bool sawTransparent = false;
    for (size_t i = 0; i < bytes; i += 4) {
        const BYTE* s = &source[i];
        BYTE* d = pBits + i;
        const BYTE a = s[3];
        // AlphaBlend expects colours already multiplied by their alpha. A value of 200 with alpha
        // 128 becomes 200 * 128 / 255 = 100; alpha 255 leaves it as it was and alpha 0 makes it 0.
        d[0] = (BYTE)(s[0] * a / 255);
        d[1] = (BYTE)(s[1] * a / 255);
        d[2] = (BYTE)(s[2] * a / 255);
        d[3] = a;
        // Whether the alpha says anything: partial alpha, or opaque after transparent.
        if (pNeedsAlpha != nullptr && *pNeedsAlpha != 1) {
            // Once set to 1 the answer is final, and the outer test skips the remaining pixels.
            if ((a != 0 && a != 255) || (a == 255 && (sawTransparent || *pNeedsAlpha == -1))) *pNeedsAlpha = 1;
        }
        if (a == 0) sawTransparent = true;
    }
    // Still 0 means the alpha bytes carried no information, as in a picture where they are all
    // zero. Multiplying has turned such a picture black, so the original pixels are put back: (10,
    // 20, 30, 0) had become (0, 0, 0, 0).
    if (pNeedsAlpha != nullptr && *pNeedsAlpha == 0) memcpy(pBits, source.data(), bytes);
    if (ppBits != nullptr) *ppBits = pBits;
    return hCopy;
}
