/*
 * Reads settings from the INI-style "version" file in the current folder and writes the installed
 * version back, with fallbacks for absent keys.
 */
#include "updater/version_file.h"

namespace version_file {
namespace {

// The leading "./" part matters: Windows looks for a bare file name in its own folder instead.
const wchar_t kFile[] = L".//version";
// Must match the section name in the file, spelling included.
const wchar_t kProject[] = L"Porject";
const wchar_t kDatabase[] = L"Database";

// Deployment values; a deployment sets the real ones in the version file.
const wchar_t kDefaultConnect[] =
    L"Driver={SQL Server};Server=update-db.example.com;Database=QelmoraUpdate;UID=qelmora_update";
const wchar_t kDefaultPassword[] = L"GRAVpin@508";

CString Read(const wchar_t* section, const wchar_t* key, const wchar_t* fallback, DWORD size) {
    CString value;
    // The size includes the terminator, so longer values are cut to size - 1 characters.
    wchar_t* buffer = value.GetBuffer((int)size);
    ::GetPrivateProfileStringW(section, key, fallback, buffer, size, kFile);
    value.ReleaseBuffer();
    return value;
}

}  // namespace

const wchar_t kMissing[] = L"NO";

CString ReadProjectValue(const wchar_t* key) { return Read(kProject, key, kMissing, MAX_PATH); }

bool WriteVersion(const CString& version) {
    return ::WritePrivateProfileStringW(kProject, L"version", version, kFile) != FALSE;
}

CString ConnectString() {
    CString connect = Read(kDatabase, L"Connect", kDefaultConnect, 2048);
    CString password = Read(kDatabase, L"Password", kDefaultPassword, 512);
    if (!password.IsEmpty()) {
        // Inside braces a "}" is written twice, so any password survives intact.
        password.Replace(L"}", L"}}");
        // Avoids a doubled separator: "Server=s;" becomes "Server=s" before ";PWD=" is added.
        connect.TrimRight(L"; ");
        connect += L";PWD={" + password + L"}";
    }
    return connect;
}

}  // namespace version_file
