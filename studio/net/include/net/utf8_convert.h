// Converters between UTF-8 and UTF-16 that convert on construction:
// CUtf8ToWide (UTF-8 in, UTF-16 text) and CWideToUtf8 (UTF-16 in, UTF-8 text).
// Texts that fit 260 units stay in an inline buffer; longer ones go to the heap.
#pragma once

#include <windows.h>

#include <new>

namespace utf8_detail {
// Converts a terminated text; with out null, the units needed (terminator included).
int Convert(const char* utf8, wchar_t* out, int outUnits);
int Convert(const wchar_t* wide, char* out, int outUnits);
// Raises the COM error E_OUTOFMEMORY.
[[noreturn]] void ThrowOutOfMemory();
}  // namespace utf8_detail

template <typename From, typename To>
class CUtf8ConvertT {
public:
    // A null input gives a null text. Throws the COM error E_OUTOFMEMORY when the
    // heap buffer cannot be had.
    explicit CUtf8ConvertT(const From* text) : m_text(nullptr), m_length(0) {
        m_inline[0] = 0;
        if (text == nullptr) return;
        int needed = utf8_detail::Convert(text, static_cast<To*>(nullptr), 0);
        m_text = m_inline;
        if (needed > kInline) {
            m_text = new (std::nothrow) To[needed];
            if (m_text == nullptr) utf8_detail::ThrowOutOfMemory();
        }
        m_text[0] = 0;
        if (needed > 0) m_length = utf8_detail::Convert(text, m_text, needed);
    }
    ~CUtf8ConvertT() {
        if (m_text != m_inline) delete[] m_text;
    }
    CUtf8ConvertT(const CUtf8ConvertT&) = delete;
    CUtf8ConvertT& operator=(const CUtf8ConvertT&) = delete;

    const To* GetText() const { return m_text; }
    operator const To*() const { return m_text; }
    // Units written, the terminator included; 0 after a failed conversion.
    int GetLength() const { return m_length; }

private:
    enum { kInline = 260 };
    To* m_text;
    To m_inline[kInline];
    int m_length;
};

typedef CUtf8ConvertT<char, wchar_t> CUtf8ToWide;
typedef CUtf8ConvertT<wchar_t, char> CWideToUtf8;
