/*
 * Reads the Windows version once and answers questions about it from the stored platform, major
 * and minor numbers. SystemVersion hands out one shared object, whose constructor makes the system
 * call. From Windows 8.1 on, GetVersionExW reports no more than the version the program's manifest
 * declares support for.
 */
#include "skin/SystemVersion.h"

namespace {
enum : DWORD { kWin32s = VER_PLATFORM_WIN32s, kWin9x = VER_PLATFORM_WIN32_WINDOWS, kNT = VER_PLATFORM_WIN32_NT };
}

CSystemVersion::CSystemVersion() {
    ZeroMemory(&m_info, sizeof(m_info));
    // The size must be set before the call, which uses it to recognise the structure. If the call
    // fails the numbers stay zero and the "OrGreater" tests answer false.
    m_info.dwOSVersionInfoSize = sizeof(m_info);
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"
    ::GetVersionExW(&m_info);
#pragma GCC diagnostic pop
}

struct SystemVersionRecord {
    // Filled on first use (from the UI thread) and kept for the process.
    static CSystemVersion* Get() {
        // Callers share this object and must not delete it.
        static CSystemVersion s_version;
        return &s_version;
    }
};

CSystemVersion* SystemVersion() {
    return SystemVersionRecord::Get();
}

bool CSystemVersion::GreaterThanEqualTo(DWORD major, DWORD minor) const {
    // The minor number counts only when the majors are equal: 6.0 passes for (5, 1).
    return m_info.dwMajorVersion > major || (m_info.dwMajorVersion == major && m_info.dwMinorVersion >= minor);
}

bool CSystemVersion::EqualTo(DWORD major, DWORD minor) const {
    return m_info.dwMajorVersion == major && m_info.dwMinorVersion == minor;
}

bool CSystemVersion::IsWin31() const { return m_info.dwPlatformId == kWin32s; }
bool CSystemVersion::IsWin95() const {
    // The minor limit keeps out 4.10 and 4.90, which have tests of their own.
    return m_info.dwPlatformId == kWin9x && m_info.dwMajorVersion == 4 && m_info.dwMinorVersion < 10;
}
bool CSystemVersion::IsWin98() const { return m_info.dwPlatformId == kWin9x && EqualTo(4, 10); }
bool CSystemVersion::IsWin9x() const { return m_info.dwPlatformId == kWin9x; }
bool CSystemVersion::IsWinME() const { return m_info.dwPlatformId == kWin9x && EqualTo(4, 90); }
bool CSystemVersion::IsWinNT4() const { return m_info.dwPlatformId == kNT && EqualTo(4, 0); }
bool CSystemVersion::IsWin2K() const { return m_info.dwPlatformId == kNT && EqualTo(5, 0); }
bool CSystemVersion::IsWinXP() const { return m_info.dwPlatformId == kNT && EqualTo(5, 1); }
// This test and the next two stay within the 9x platform, so an NT system answers false whatever
// its version.
bool CSystemVersion::IsWin95OrGreater() const { return m_info.dwPlatformId == kWin9x && m_info.dwMajorVersion >= 4; }
bool CSystemVersion::IsWin98OrGreater() const { return m_info.dwPlatformId == kWin9x && GreaterThanEqualTo(4, 10); }
bool CSystemVersion::IsWinMEOrGreater() const { return m_info.dwPlatformId == kWin9x && GreaterThanEqualTo(4, 90); }
// The platform ids are 0, 1 and 2, so ">= kNT" shuts out both older platforms.
bool CSystemVersion::IsWinNT4OrGreater() const { return m_info.dwPlatformId >= kNT && m_info.dwMajorVersion >= 4; }
bool CSystemVersion::IsWin2KOrGreater() const { return m_info.dwPlatformId >= kNT && m_info.dwMajorVersion >= 5; }
bool CSystemVersion::IsWinXPOrGreater() const { return m_info.dwPlatformId >= kNT && GreaterThanEqualTo(5, 1); }
bool CSystemVersion::IsWinVistaOrGreater() const { return m_info.dwPlatformId >= kNT && m_info.dwMajorVersion >= 6; }
bool CSystemVersion::IsWin7OrGreater() const { return m_info.dwPlatformId >= kNT && GreaterThanEqualTo(6, 1); }

BOOL CSystemVersion::IsLayoutRTLSupported() const {
    // On other systems the answer depends on whether Middle East support is enabled.
    if (m_info.dwPlatformId == kNT && m_info.dwMajorVersion >= 5) return TRUE;
    return ::GetSystemMetrics(SM_MIDEASTENABLED) != 0;
}

BOOL CSystemVersion::IsClearTypeTextQualitySupported() const {
    return m_info.dwPlatformId >= kNT && GreaterThanEqualTo(5, 1);
}

int CSystemVersion::GetMaxCharSize() const {
    return 1;
}
