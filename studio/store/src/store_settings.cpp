/*
 * Gives the store's web addresses from the [Browser] section of SetInfo.ini, with a built-in
 * address for a missing key. The file is asked on each call, and its path begins with "." because
 * Windows would look for a bare name in its own folder.
 */
#include "store/store_settings.h"

namespace StoreSettings {

namespace {

CString Read(const wchar_t* key, const wchar_t* fallback) {
    CString value;
    wchar_t* buf = value.GetBuffer(4096);
    DWORD n = GetPrivateProfileStringW(L"Browser", key, fallback, buf, 4096, L".//SetInfo.ini");
    value.ReleaseBuffer((int)n);
    value.Trim();
    return value;
}

}  // namespace

CString StoreUrl() { return Read(L"StoreUrl", L"https://store.qelmora.example/advertising/liveBroad/index.html"); }

CString LoginSuccessUrl() { return Read(L"LoginSuccessUrl", L"http://www.qelmora.example/"); }

CString LoginUrl() { return Read(L"LoginUrl", L"http://login.qelmora.example/login.html"); }

}  // namespace StoreSettings
