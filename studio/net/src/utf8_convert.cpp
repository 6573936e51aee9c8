/*
 * Converts zero-terminated text between UTF-8 and UTF-16, and reports lack of memory as a COM
 * error exception.
 */
#include "net/utf8_convert.h"

#include <comdef.h>

namespace utf8_detail {

int Convert(const char* utf8, wchar_t* out, int outUnits) {
    // With a length of -1 the returned count includes the terminator.
    return MultiByteToWideChar(CP_UTF8, 0, utf8, -1, out, outUnits);
}

int Convert(const wchar_t* wide, char* out, int outUnits) {
    return WideCharToMultiByte(CP_UTF8, 0, wide, -1, out, outUnits, nullptr, nullptr);
}

void ThrowOutOfMemory() {
    _com_issue_error(E_OUTOFMEMORY);
    throw std::bad_alloc();  // not reached: the handler throws
}

}  // namespace utf8_detail
