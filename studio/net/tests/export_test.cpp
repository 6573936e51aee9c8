// The program's build of the library: CHttpSocket is in the executable's export table.
#include "net/http_socket.h"

#include <gtest/gtest.h>

TEST(ProgramExports, HttpSocketIsExportedByName) {
    CHttpSocket socket;  // the class is linked in as the program links it
    HMODULE self = GetModuleHandleW(nullptr);
    const char* names[] = {
        "_ZN11CHttpSocketC1Ev",        "_ZN11CHttpSocketC1ERKS_",  "_ZN11CHttpSocketaSERKS_",
        "_ZN11CHttpSocketD1Ev",        "_ZTV11CHttpSocket",        "_ZN11CHttpSocket6SocketEv",
        "_ZN11CHttpSocket7ConnectEPci", "_ZN11CHttpSocket11SendRequestEPKcl",
        "_ZN11CHttpSocket8GetFieldEPKcPci", "_ZN11CHttpSocket14GetServerStateEv",
    };
    for (const char* name : names) EXPECT_NE(GetProcAddress(self, name), nullptr) << name;
}
