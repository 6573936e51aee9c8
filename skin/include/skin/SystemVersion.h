// The running Windows version, read once per process.
#pragma once

#include "afxwin.h"

class CSystemVersion;

// The process-wide record, filled by GetVersionExW on the first call.
extern "C" AFX_EXT_API CSystemVersion* SystemVersion();

class AFX_EXT_CLASS CSystemVersion {
public:
    bool IsWin31() const;
    bool IsWin95() const;
    bool IsWin98() const;
    bool IsWin9x() const;
    bool IsWinME() const;
    bool IsWinNT4() const;
    bool IsWin2K() const;
    bool IsWinXP() const;
    bool IsWin95OrGreater() const;
    bool IsWin98OrGreater() const;
    bool IsWinMEOrGreater() const;
    bool IsWinNT4OrGreater() const;
    bool IsWin2KOrGreater() const;
    bool IsWinXPOrGreater() const;
    bool IsWinVistaOrGreater() const;
    bool IsWin7OrGreater() const;

    BOOL IsLayoutRTLSupported() const;
    BOOL IsClearTypeTextQualitySupported() const;
    int GetMaxCharSize() const;

    // The record as GetVersionExW filled it.
    const OSVERSIONINFOW& GetInfo() const { return m_info; }

private:
    friend struct SystemVersionRecord;      // the process-wide record behind SystemVersion
    friend struct SystemVersionTestAccess;  // records of other versions, for the tests

    CSystemVersion();
    explicit CSystemVersion(const OSVERSIONINFOW& info) : m_info(info) {}

    bool GreaterThanEqualTo(DWORD major, DWORD minor) const;
    bool EqualTo(DWORD major, DWORD minor) const;

    OSVERSIONINFOW m_info;
};
