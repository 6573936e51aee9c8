#include "app/web_pages.h"

#include <shellapi.h>

bool IsWebAddress(const CString& address) {
    for (LPCWSTR scheme : {L"http://", L"https://"}) {
        const int length = int(wcslen(scheme));
        if (address.GetLength() > length && address.Left(length).CompareNoCase(scheme) == 0) return true;
    }
    return false;
}

bool OpenWebPage(HWND owner, const CString& address) {
    if (!IsWebAddress(address)) return false;
    const HINSTANCE result = ::ShellExecuteW(owner, L"open", address, nullptr, nullptr, SW_SHOWNORMAL);
    // ShellExecuteW reports success as a value above 32.
    return reinterpret_cast<INT_PTR>(result) > 32;
}
