// Stack-buffered converters between wide text and 8-bit code pages (CW2A, CA2W ...).
#pragma once

#include "qelmfc/string.h"

// Converts on construction; short texts stay in the inline buffer.
template <typename To, typename From, int N = 128>
class CConvertBufferT {
public:
    CConvertBufferT(const From* psz, UINT codePage = CP_ACP) : m_psz(m_buf) {
        m_buf[0] = 0;
        // Null converts to null, not to an empty text.
        if (psz == nullptr) { m_psz = nullptr; return; }
        int srcLen = qelmfc::CharTraits<From>::Length(psz) + 1;  // with the terminator
        int need = AfxStringConvert(static_cast<To*>(nullptr), 0, psz, srcLen, codePage);
        // Only results longer than the inline buffer use the heap: with N at 128, a need of 128
        // stays inline and 129 is allocated.
        if (need > N) m_psz = static_cast<To*>(::malloc(need * sizeof(To)));
        // If the allocation fails, the result is the empty text already set in the inline buffer.
        if (m_psz == nullptr) { m_psz = m_buf; return; }
        if (AfxStringConvert(m_psz, need > N ? need : N, psz, srcLen, codePage) <= 0) m_psz[0] = 0;
    }
    ~CConvertBufferT() { if (m_psz != m_buf) ::free(m_psz); }
    CConvertBufferT(const CConvertBufferT&) = delete;
    CConvertBufferT& operator=(const CConvertBufferT&) = delete;
    // The pointer lives only as long as this object. A temporary such as CW2A(text) ends with its
    // full expression, so name the object to keep the pointer longer.
    operator To*() const { return m_psz; }

private:
    To* m_psz;
    To m_buf[N];
};

// Same-width "conversion": only hands the pointer through.
template <typename T>
class CPassThroughT {
public:
    // The const is cast away, so writing through the result changes the caller's text.
    CPassThroughT(const T* psz, UINT = 0) : m_psz(const_cast<T*>(psz)) {}
    operator T*() const { return m_psz; }

private:
    T* m_psz;
};

template <int N = 128> using CW2AEX = CConvertBufferT<char, wchar_t, N>;
template <int N = 128> using CA2WEX = CConvertBufferT<wchar_t, char, N>;
typedef CW2AEX<> CW2A;
typedef CA2WEX<> CA2W;
typedef CW2A CW2CA;
typedef CA2W CA2CW;
// The T names are bound to wide text, so CT2A converts while CT2W passes through.
typedef CW2A CT2A;
typedef CW2A CT2CA;
typedef CA2W CA2T;
typedef CA2W CA2CT;
typedef CPassThroughT<wchar_t> CW2T;
typedef CPassThroughT<wchar_t> CW2CT;
typedef CPassThroughT<wchar_t> CT2W;
typedef CPassThroughT<wchar_t> CT2CW;
typedef CPassThroughT<wchar_t> CW2W;
