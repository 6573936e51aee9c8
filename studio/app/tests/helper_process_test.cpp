// Helper programs started from the working directory: the start-up batch with
// its time limit, the update check's exit code, and which addresses open.
#include <gtest/gtest.h>

#include <windows.h>

#include <fstream>
#include <string>

#include "app/helper_process.h"
#include "app/web_pages.h"
#include "program_folder.h"

namespace {

using apptest::FileExists;
using apptest::HelperProgram;
using apptest::WriteTextFile;

std::string Narrow(const std::wstring& text) {
    std::string out;
    for (wchar_t c : text) out += char(c);
    return out;
}

// Whether the process whose id the file holds has ended (or never ran).
bool ProcessEnded(const std::wstring& pidFile) {
    std::ifstream in(Narrow(pidFile));
    DWORD pid = 0;
    if (!(in >> pid) || pid == 0) return true;
    HANDLE process = ::OpenProcess(SYNCHRONIZE, FALSE, pid);
    if (process == nullptr) return true;
    const bool ended = ::WaitForSingleObject(process, 10000) == WAIT_OBJECT_0;
    ::CloseHandle(process);
    return ended;
}

TEST(HelperProcess, BatchFilesRunFromTheirFullPathAndHangingOnesAreEndedWithWhatTheyStarted) {
    ::CreateDirectoryW(L"with space", nullptr);
    const CString folder = WorkingDirectoryFile(L"with space");

    // A quick batch in a folder with a space in its name runs to its end.
    const CString quick = folder + L"\\RegisterAx.bat";
    ASSERT_TRUE(WriteTextFile(quick.GetString(), "@echo off\r\necho done> batch.marker\r\n"));
    ::DeleteFileW(folder + L"\\batch.marker");
    EXPECT_TRUE(RunBatchHidden(quick, 10000));
    EXPECT_TRUE(FileExists((folder + L"\\batch.marker").GetString()));

    // A batch whose helper never ends: start-up goes on after the limit, the helper is gone.
    const std::wstring pidFile = (folder + L"\\forever.pid").GetString();
    ::DeleteFileW(pidFile.c_str());
    const std::string line = "@echo off\r\n\"" + Narrow(HelperProgram()) + "\" --forever \"" + Narrow(pidFile) + "\"\r\n";
    const CString hanging = folder + L"\\hanging.bat";
    ASSERT_TRUE(WriteTextFile(hanging.GetString(), line));
    const ULONGLONG start = ::GetTickCount64();
    EXPECT_TRUE(RunBatchHidden(hanging, 3000));
    const ULONGLONG took = ::GetTickCount64() - start;
    EXPECT_GE(took, 2900u);
    EXPECT_LT(took, 20000u);
    ASSERT_TRUE(FileExists(pidFile)) << "the helper never started";
    EXPECT_TRUE(ProcessEnded(pidFile)) << "the helper outlived the time limit";

    // Nothing of that name: nothing runs, nothing else is looked for.
    EXPECT_FALSE(RunBatchHidden(folder + L"\\missing.bat", 10000));
}

TEST(HelperProcess, UpdateCheckGivesTheExitCodeOrZeroAfterItsLimit) {
    const CString helper = HelperProgram().c_str();
    EXPECT_EQ(3u, RunProgramForExitCode(helper, L"--exit 3", 5000));
    EXPECT_EQ(0u, RunProgramForExitCode(helper, L"--exit 0", 5000));

    const std::wstring pidFile = WorkingDirectoryFile(L"check.pid").GetString();
    ::DeleteFileW(pidFile.c_str());
    const CString arguments = (L"--forever \"" + pidFile + L"\"").c_str();
    EXPECT_EQ(0u, RunProgramForExitCode(helper, arguments, 2000));
    EXPECT_TRUE(ProcessEnded(pidFile));

    EXPECT_EQ(0u, RunProgramForExitCode(WorkingDirectoryFile(L"no-update.exe"), L"--exit 3", 5000));
    EXPECT_FALSE(OpenProgram(nullptr, WorkingDirectoryFile(L"no-update.exe")));
}

TEST(HelperProcess, OnlyWebAddressesOpen) {
    const struct {
        const wchar_t* address;
        bool web;
    } cases[] = {
        {L"https://shop.qelmora.example/", true}, {L"HTTP://help.qelmora.example/a?b=c", true},
        {L"https://", false},                       {L"file:///C:/windows/system32/cmd.exe", false},
        {L"C:\\windows\\notepad.exe", false},      {L"calc", false},
        {L"", false},                               {L"javascript:alert(1)", false},
    };
    for (const auto& c : cases) EXPECT_EQ(c.web, IsWebAddress(c.address)) << c.address;
    EXPECT_FALSE(OpenWebPage(nullptr, L"C:\\windows\\notepad.exe"));
}

}  // namespace
