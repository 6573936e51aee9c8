// Storage, formatting and conversion behind CStringT.
//
// This file is compiled with __USE_MINGW_ANSI_STDIO=0 so that the formatting
// functions are the Windows runtime's (with its %s / %S conventions).
#include "afx_internal.h"
#include <stdio.h>
#include <stdlib.h>

namespace {

// The empty string's block, shared by every string; never freed (nRefs -1).
struct NilBlock {
    CStringData header;
    wchar_t text[2];
};
NilBlock g_nil = {{-1, 0, 0}, {0, 0}};

}  // namespace

CStringData* AFXAPI AfxStringAllocData(int nChars, int nCharSize) {
    if (nChars < 0) nChars = 0;
    size_t bytes = sizeof(CStringData) + (size_t)(nChars + 1) * (size_t)nCharSize;
    CStringData* d = static_cast<CStringData*>(::malloc(bytes));
    if (d == nullptr) throw std::bad_alloc();
    d->nRefs = 1;
    d->nDataLength = 0;
    d->nAllocLength = nChars;
    memset(d->data(), 0, (size_t)nCharSize);
    return d;
}

void AFXAPI AfxStringFreeData(CStringData* pData) {
    if (pData != &g_nil.header) ::free(pData);
}

CStringData* AFXAPI AfxStringNilData() {
    return &g_nil.header;
}

int AFXAPI AfxStringFormatLength(const wchar_t* fmt, va_list args) {
    return _vscwprintf(fmt, args);
}

int AFXAPI AfxStringFormatLength(const char* fmt, va_list args) {
    return _vscprintf(fmt, args);
}

void AFXAPI AfxStringFormatInto(wchar_t* dst, int n, const wchar_t* fmt, va_list args) {
    _vsnwprintf(dst, (size_t)n, fmt, args);
    dst[n - 1] = 0;
}

void AFXAPI AfxStringFormatInto(char* dst, int n, const char* fmt, va_list args) {
    _vsnprintf(dst, (size_t)n, fmt, args);
    dst[n - 1] = 0;
}

int AFXAPI AfxStringConvert(wchar_t* dst, int dstLen, const char* src, int srcLen, UINT codePage) {
    if (src == nullptr || srcLen == 0) return 0;
    return ::MultiByteToWideChar(codePage, 0, src, srcLen, dst, dst ? dstLen : 0);
}

int AFXAPI AfxStringConvert(char* dst, int dstLen, const wchar_t* src, int srcLen, UINT codePage) {
    if (src == nullptr || srcLen == 0) return 0;
    return ::WideCharToMultiByte(codePage, 0, src, srcLen, dst, dst ? dstLen : 0, nullptr, nullptr);
}

int AFXAPI AfxStringLoadResource(UINT nID, const wchar_t** ppText) {
    // String ids are stored in blocks of 16: find the module holding the block.
    LPCTSTR block = MAKEINTRESOURCE((nID >> 4) + 1);
    HINSTANCE h = AfxFindResourceHandle(block, RT_STRING);
    const wchar_t* text = nullptr;
    int n = ::LoadStringW(h, nID, reinterpret_cast<LPWSTR>(&text), 0);
    *ppText = text;
    return text != nullptr ? n : 0;
}
