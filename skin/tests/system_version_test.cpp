// The Windows version record and its predicates.
#include <gtest/gtest.h>

#include "skin/SystemVersion.h"

// Builds records of versions other than the running one.
struct SystemVersionTestAccess {
    // Fills in the fields the predicates are tested on and passes the record to the constructor,
    // so a test can ask about Windows 95 or Vista whatever system it runs on.
    static CSystemVersion Make(DWORD platform, DWORD major, DWORD minor) {
        OSVERSIONINFOW info = {};
        info.dwOSVersionInfoSize = sizeof(info);
        info.dwPlatformId = platform;
        info.dwMajorVersion = major;
        info.dwMinorVersion = minor;
        return CSystemVersion(info);
    }
};

namespace {

// The accessor must hand out one shared record, so two calls give the same pointer, and its fields
// must match what GetVersionExW tells this same process.
TEST(SystemVersionTest, OneRecordFilledFromTheSystemAndExportedByName) {
    CSystemVersion* version = SystemVersion();
    ASSERT_NE(nullptr, version);
    EXPECT_EQ(version, SystemVersion());
    OSVERSIONINFOW expected = {};
    expected.dwOSVersionInfoSize = sizeof(expected);
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"
    ASSERT_TRUE(::GetVersionExW(&expected));
#pragma GCC diagnostic pop
    // 276 is the size of OSVERSIONINFOW: five DWORDs make 20 bytes, and the 128 wide characters of
    // the service pack text make 256.
    EXPECT_EQ(276u, version->GetInfo().dwOSVersionInfoSize);
    EXPECT_EQ(expected.dwPlatformId, version->GetInfo().dwPlatformId);
    EXPECT_EQ(expected.dwMajorVersion, version->GetInfo().dwMajorVersion);
    EXPECT_EQ(expected.dwMinorVersion, version->GetInfo().dwMinorVersion);
    EXPECT_FALSE(version->IsWin9x());
    EXPECT_TRUE(version->IsWin2KOrGreater());
    EXPECT_EQ(1, version->GetMaxCharSize());

    // GetModuleHandleW only finds a DLL already loaded in the process and adds no reference, so
    // nothing is freed here.
    HMODULE library = ::GetModuleHandleW(L"ZDControls.dll");
    ASSERT_NE(nullptr, library);
    // GetProcAddress returns a generic function pointer, so both sides are cast to one common type
    // before they can be compared.
    typedef void (*AnyFunction)();
    EXPECT_EQ(reinterpret_cast<AnyFunction>(&SystemVersion),
              reinterpret_cast<AnyFunction>(::GetProcAddress(library, "SystemVersion")));
}

TEST(SystemVersionTest, PredicatesByPlatformAndVersion) {
    enum { P31 = 0, P9x = 1, PNT = 2 };
    struct Case {
        const char* name;
        DWORD platform, major, minor;
        // 31 95 98 9x ME NT4 2K XP 95+ 98+ ME+ NT4+ 2K+ XP+ Vista+ 7+
        const char* expected;
        bool clearType;
    } cases[] = {
        {"Win32s", P31, 3, 10, "1000000000000000", false},
        {"95", P9x, 4, 0, "0101000010000000", false},
        {"98", P9x, 4, 10, "0011000011000000", false},
        {"ME", P9x, 4, 90, "0001100011100000", false},
        {"NT4", PNT, 4, 0, "0000010000010000", false},
        {"2000", PNT, 5, 0, "0000001000011000", false},
        {"XP", PNT, 5, 1, "0000000100011100", true},
        {"Vista", PNT, 6, 0, "0000000000011110", true},
        {"7", PNT, 6, 1, "0000000000011111", true},
        {"10", PNT, 10, 0, "0000000000011111", true},
    };
    for (const Case& c : cases) {
        const CSystemVersion v = SystemVersionTestAccess::Make(c.platform, c.major, c.minor);
        // The order must match the column legend above, since each result becomes one digit of the
        // text. XP (NT, 5.1) sets column 8 for the exact version and columns 12 to 14 for NT4+,
        // 2K+ and XP+, giving 0000000100011100. The 95+, 98+ and ME+ columns stay 0 for NT
        // systems.
        const bool got[] = {v.IsWin31(),          v.IsWin95(),          v.IsWin98(),           v.IsWin9x(),
                            v.IsWinME(),          v.IsWinNT4(),         v.IsWin2K(),           v.IsWinXP(),
                            v.IsWin95OrGreater(), v.IsWin98OrGreater(), v.IsWinMEOrGreater(),  v.IsWinNT4OrGreater(),
                            v.IsWin2KOrGreater(), v.IsWinXPOrGreater(), v.IsWinVistaOrGreater(), v.IsWin7OrGreater()};
        std::string text;
        for (bool b : got) text += b ? '1' : '0';
        // Comparing the whole string shows every predicate of a failing version in one message.
        EXPECT_EQ(c.expected, text) << c.name;
        EXPECT_EQ(c.clearType, v.IsClearTypeTextQualitySupported() != FALSE) << c.name;
    }
    // Layout mirroring: every NT system from 5.0 on.
    EXPECT_TRUE(SystemVersionTestAccess::Make(PNT, 5, 0).IsLayoutRTLSupported());
}

}  // namespace
