#include "net/net_settings.h"

namespace NetSettings {

const wchar_t* const kFile = L".//SetInfo.ini";
const wchar_t* const kSection = L"Network";

namespace {

CString Read(const wchar_t* key, const wchar_t* fallback) {
    CString value;
    for (DWORD size = 512;; size *= 2) {
        wchar_t* buf = value.GetBuffer((int)size);
        DWORD n = GetPrivateProfileStringW(kSection, key, fallback, buf, size, kFile);
        value.ReleaseBuffer((int)n);
        if (n + 1 < size || size >= 65536) break;
    }
    return value;
}

}  // namespace

CString SongDbUrl() { return Read(L"SongDbUrl", L"http://127.0.0.1/ceshi.php"); }

CString SongServerUrl() {
    CString base = Read(L"SongServerUrl", L"http://127.0.0.1:8081");
    base.TrimRight(L'/');
    return base;
}

CString SongPlayerUrl() { return Read(L"SongPlayerUrl", L"http://127.0.0.1:8081/c/"); }

CString ProbeUrl() { return Read(L"ProbeUrl", L"http://www.baidu.com/"); }

CString DownloadHost() { return Read(L"DownloadHost", L""); }

CStringA DownloadCredential() { return CStringA(Read(L"DownloadAuth", L"mudrapelsqoknwy:93f0c7de64a1b852")); }

CStringA FtpCredential() { return CStringA(Read(L"FtpAuth", L"wvb_srv_a:bqe_noxmr")); }

CString CaFile() { return Read(L"CaFile", L""); }

int StallSeconds() {
    int seconds = _wtoi(Read(L"StallSeconds", L"30"));
    return seconds > 0 ? seconds : 30;
}

CString ShopUrl() { return Read(L"ShopUrl", L"https://shop.qelmora.example/"); }

CString HelpUrl() { return Read(L"HelpUrl", L"https://help.qelmora.example/"); }

}  // namespace NetSettings
