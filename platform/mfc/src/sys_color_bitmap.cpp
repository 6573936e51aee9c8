// AfxLoadSysColorBitmap: a palette bitmap whose standard grays follow the system colours.
#include "afx_internal.h"

#include <cstdlib>
#include <vector>

namespace {

struct ColorMap {
    COLORREF from;  // RGB of the resource's colour table entry
    int sysColor;
};

// Black, dark gray, light gray and white of toolbar art become the button colours.
const ColorMap kSysColorMap[] = {
    {RGB(0x00, 0x00, 0x00), COLOR_BTNTEXT},
    {RGB(0x80, 0x80, 0x80), COLOR_BTNSHADOW},
    {RGB(0xC0, 0xC0, 0xC0), COLOR_BTNFACE},
    {RGB(0xFF, 0xFF, 0xFF), COLOR_BTNHIGHLIGHT},
};

}  // namespace

HBITMAP AFXAPI AfxLoadSysColorBitmap(HINSTANCE hInst, HRSRC hRsrc) {
    if (hRsrc == nullptr) return nullptr;
    DWORD size = ::SizeofResource(hInst, hRsrc);
    const BITMAPINFOHEADER* src = static_cast<const BITMAPINFOHEADER*>(::LockResource(::LoadResource(hInst, hRsrc)));
    if (src == nullptr || size < sizeof(BITMAPINFOHEADER) || src->biSize < sizeof(BITMAPINFOHEADER)) return nullptr;

    DWORD colors = src->biBitCount <= 8 ? (src->biClrUsed ? src->biClrUsed : 1u << src->biBitCount) : 0;
    DWORD headerSize = src->biSize + colors * sizeof(RGBQUAD);
    if (colors > 256 || headerSize > size) return nullptr;
    if (src->biCompression == BI_RGB) {
        DWORD stride = ((DWORD)src->biWidth * src->biBitCount + 31) / 32 * 4;
        if ((unsigned long long)stride * (DWORD)std::abs(src->biHeight) > size - headerSize) return nullptr;
    }

    // A copy of the header and colour table with the mapped colours.
    std::vector<BYTE> header((const BYTE*)src, (const BYTE*)src + headerSize);
    RGBQUAD* table = reinterpret_cast<RGBQUAD*>(header.data() + src->biSize);
    for (DWORD i = 0; i < colors; ++i) {
        COLORREF c = RGB(table[i].rgbRed, table[i].rgbGreen, table[i].rgbBlue);
        for (const ColorMap& m : kSysColorMap) {
            if (c != m.from) continue;
            COLORREF sys = ::GetSysColor(m.sysColor);
            table[i].rgbRed = GetRValue(sys);
            table[i].rgbGreen = GetGValue(sys);
            table[i].rgbBlue = GetBValue(sys);
            break;
        }
    }

    const BITMAPINFO* info = reinterpret_cast<const BITMAPINFO*>(header.data());
    const void* bits = (const BYTE*)src + headerSize;
    HDC hdcScreen = ::GetDC(nullptr);
    HBITMAP hbm = ::CreateDIBitmap(hdcScreen, &info->bmiHeader, CBM_INIT, bits, info, DIB_RGB_COLORS);
    ::ReleaseDC(nullptr, hdcScreen);
    return hbm;
}
