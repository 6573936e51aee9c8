#include "net/utf8_convert.h"

#include <comdef.h>

namespace {

// The buffer a conversion of `needed` units writes into.
template <typename T, int N>
T* ChooseBuffer(T (&inlineBuffer)[N], int needed) {
    if (needed <= N) return inlineBuffer;
    T* heap = new (std::nothrow) T[needed];
    if (heap == nullptr) _com_issue_error(E_OUTOFMEMORY);
    return heap;
}

}  // namespace

CUtf8ToWide::CUtf8ToWide(const char* utf8) : m_text(nullptr), m_length(0) {
    m_inline[0] = 0;
    if (utf8 == nullptr) return;
    int needed = MultiByteToWideChar(CP_UTF8, 0, utf8, -1, nullptr, 0);
    m_text = ChooseBuffer(m_inline, needed > 0 ? needed : 1);
    m_text[0] = 0;
    if (needed > 0) m_length = MultiByteToWideChar(CP_UTF8, 0, utf8, -1, m_text, needed);
}

CUtf8ToWide::~CUtf8ToWide() {
    if (m_text != m_inline) delete[] m_text;
}

CWideToUtf8::CWideToUtf8(const wchar_t* wide) : m_text(nullptr), m_length(0) {
    m_inline[0] = 0;
    if (wide == nullptr) return;
    int needed = WideCharToMultiByte(CP_UTF8, 0, wide, -1, nullptr, 0, nullptr, nullptr);
    m_text = ChooseBuffer(m_inline, needed > 0 ? needed : 1);
    m_text[0] = 0;
    if (needed > 0) m_length = WideCharToMultiByte(CP_UTF8, 0, wide, -1, m_text, needed, nullptr, nullptr);
}

CWideToUtf8::~CWideToUtf8() {
    if (m_text != m_inline) delete[] m_text;
}
