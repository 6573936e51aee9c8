// Converters between UTF-8 and UTF-16 that convert on construction. Texts that fit
// 260 units stay in an inline buffer; longer ones go to the heap.
#pragma once

#include <windows.h>

class CUtf8ToWide {
public:
    // A null input gives a null text. Throws the COM error E_OUTOFMEMORY when the
    // heap buffer cannot be had.
    explicit CUtf8ToWide(const char* utf8);
    ~CUtf8ToWide();
    CUtf8ToWide(const CUtf8ToWide&) = delete;
    CUtf8ToWide& operator=(const CUtf8ToWide&) = delete;

    const wchar_t* GetText() const { return m_text; }
    operator const wchar_t*() const { return m_text; }
    // Units written, the terminator included; 0 after a failed conversion.
    int GetLength() const { return m_length; }

private:
    wchar_t* m_text;
    wchar_t m_inline[260];
    int m_length;
};

class CWideToUtf8 {
public:
    explicit CWideToUtf8(const wchar_t* wide);
    ~CWideToUtf8();
    CWideToUtf8(const CWideToUtf8&) = delete;
    CWideToUtf8& operator=(const CWideToUtf8&) = delete;

    const char* GetText() const { return m_text; }
    operator const char*() const { return m_text; }
    // Bytes written, the terminator included; 0 after a failed conversion.
    int GetLength() const { return m_length; }

private:
    char* m_text;
    char m_inline[260];
    int m_length;
};
