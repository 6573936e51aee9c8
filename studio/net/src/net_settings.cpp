/*
 * Serves network settings from one section of an ini file, with a built-in default for a missing
 * key. Text getters return what Read finds; numeric ones go through ReadPositive, which bounds the
 * value before it is scaled to bytes. No value is kept here between calls, so a getter asks the
 * profile API again each time.
 */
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
        // A cut value is reported as size - 1 characters, so n + 1 < size means that it fitted:
        // with size 512, a result of 511 leads to another try with 1024. Growth ends at 65536,
        // where a longer value stays cut.
        if (n + 1 < size || size >= 65536) break;
    }
    return value;
}

// A positive whole number (held below 2^30, so that no count of bytes or
// seconds made from it overflows); the default for anything else.
long long ReadPositive(const wchar_t* key, long long fallback) {
    const long long kMost = 1LL << 30;
    // The empty fallback makes a missing key parse as 0, which then selects the numeric default.
    const long long value = _wtoi64(Read(key, L""));
    return value <= 0 ? fallback : value < kMost ? value : kMost;
}

const long long kKilobyte = 1024, kMegabyte = 1024 * 1024;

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

int StallSeconds() { return (int)ReadPositive(L"StallSeconds", 30); }

// The default gives 100 * 1048576 = 104857600 bytes.
long long SongMaxBytes() { return ReadPositive(L"SongMaxMB", 100) * kMegabyte; }

long long LyricMaxBytes() { return ReadPositive(L"LyricMaxKB", 1024) * kKilobyte; }

long long PackageMaxBytes() { return ReadPositive(L"PackageMaxMB", 2048) * kMegabyte; }

long long UnpackMaxBytes() { return ReadPositive(L"UnpackMaxMB", 4096) * kMegabyte; }

long long UnpackMaxEntries() { return ReadPositive(L"UnpackMaxEntries", 20000); }

long long PictureMaxBytes() { return ReadPositive(L"PictureMaxKB", 4096) * kKilobyte; }

int PictureSeconds() { return (int)ReadPositive(L"PictureSeconds", 30); }

CString ShopUrl() { return Read(L"ShopUrl", L"https://shop.qelmora.example/"); }

CString HelpUrl() { return Read(L"HelpUrl", L"https://help.qelmora.example/"); }

}  // namespace NetSettings
