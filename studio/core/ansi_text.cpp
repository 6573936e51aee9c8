/*
 * Converts wide text to a code page and tests whether it would survive that unchanged. Both
 * functions first ask WideCharToMultiByte for the size alone, by passing no output buffer.
 */
#include "ansi_text.h"

CStringA ToThreadAnsi(const CString& text) {
    CStringA bytes;
    const int length = text.GetLength();
    // A zero length makes WideCharToMultiByte fail, so empty text is handled beforehand.
    if (length == 0) return bytes;
    const int size = WideCharToMultiByte(CP_THREAD_ACP, 0, text.GetString(), length, nullptr, 0, nullptr, nullptr);
    if (size <= 0) return bytes;
    char* out = bytes.GetBuffer(size);
    WideCharToMultiByte(CP_THREAD_ACP, 0, text.GetString(), length, out, size, nullptr, nullptr);
    bytes.ReleaseBuffer(size);
    return bytes;
}

bool FitsCodePage(const CString& text, UINT codePage) {
    if (text.IsEmpty()) return true;
    BOOL lossy = FALSE;
    const int bytes =
        WideCharToMultiByte(codePage, WC_NO_BEST_FIT_CHARS, text.GetString(), text.GetLength(), nullptr, 0, nullptr, &lossy);
    return bytes > 0 && !lossy;
}
