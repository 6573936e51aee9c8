// The 64-bit update.exe as a person runs it: in a program folder with its version
// file, the main program running there (and a copy of it elsewhere), the
// version database and the download server; the test clicks "update" and
// answers the question.
#include <gtest/gtest.h>

#include <sstream>

#include "message_box_answerer.h"
#include "test_windows.h"
#include "update_server.h"
#include "updater/resource.h"
#include "updater_test_env.h"

using namespace updatertest;

namespace {

// Cuts the test program's own path at its last backslash. update.exe and updater_standin.exe are
// looked for in that folder, while the scratch folders lie under the current folder.
std::wstring BinFolder() {
    wchar_t path[MAX_PATH];
    ::GetModuleFileNameW(nullptr, path, MAX_PATH);
    std::wstring folder = path;
    return folder.substr(0, folder.rfind(L'\\'));
}

// A started program, ended by the test when still running.
struct Started {
    PROCESS_INFORMATION info = {};
    // A wait of zero milliseconds only polls. A Started that never started has a null handle, the
    // wait fails instead of timing out, and the answer is false.
    bool Running() const { return ::WaitForSingleObject(info.hProcess, 0) == WAIT_TIMEOUT; }
    // May be called more than once: clearing info at the end makes a later call, such as the
    // destructor's after TearDown, return at once.
    void End() {
        if (info.hProcess == nullptr) return;
        if (Running()) ::TerminateProcess(info.hProcess, 1);
        ::WaitForSingleObject(info.hProcess, 10000);
        ::CloseHandle(info.hProcess);
        ::CloseHandle(info.hThread);
        info = {};
    }
    ~Started() { End(); }
};

bool Start(const std::wstring& program, const std::wstring& folder, Started& started) {
    // CreateProcessW may write into the command line, so it gets a string of its own. The quotes
    // keep a path with spaces together as one argument.
    std::wstring command = L"\"" + program + L"\"";
    STARTUPINFOW si = {sizeof(si)};
    return ::CreateProcessW(program.c_str(), &command[0], nullptr, nullptr, FALSE, 0, nullptr, folder.c_str(), &si,
                            &started.info) != FALSE;
}

// Reads process ids separated by white space. Their count stands for the number of starts in that
// folder, and TearDown uses the values to end those processes.
std::vector<DWORD> Starts(const std::wstring& folder) {
    std::istringstream in(ReadBytes(folder + L"\\starts.txt"));
    std::vector<DWORD> ids;
    for (DWORD id; in >> id;) ids.push_back(id);
    return ids;
}

bool WaitUntil(const std::function<bool()>& done, DWORD timeoutMs = 120000) {
    return PumpMessagesUntil(done, timeoutMs);
}

class EndToEnd : public ::testing::Test {
protected:
    void SetUp() override {
        root = CurrentFolder() + L"\\e2e";
        RemoveFolderTree(root.c_str());
        install = root + L"\\install";
        elsewhere = root + L"\\elsewhere";
        // Parents come before their children, because CreateDirectoryW makes one level at a time.
        for (const std::wstring& f : {root, install, elsewhere, install + L"\\bin"})
            ::CreateDirectoryW(f.c_str(), nullptr);
        const std::wstring standin = BinFolder() + L"\\updater_standin.exe";
        ASSERT_TRUE(::CopyFileW(standin.c_str(), (install + L"\\Qelmora.exe").c_str(), FALSE));
        ASSERT_TRUE(::CopyFileW(standin.c_str(), (elsewhere + L"\\Qelmora.exe").c_str(), FALSE));
        // Made read-only below, so a successful update also has to get past a write-protected
        // file.
        WriteBytes(install + L"\\readme.txt", "old readme");
        ::SetFileAttributesW((install + L"\\readme.txt").c_str(), FILE_ATTRIBUTE_READONLY);
        WriteBytes(install + L"\\bin\\core.dll", "old core");
        db.reset(new TestDatabase(root + L"\\versions.db", false));
        db->AddUrl(Widen(server.BaseUrl()));
        WriteVersionFile(L"Qelmora.exe", L"1.0", L"studio", db->ConnectString(), install);
        // Kept byte for byte, so the failing updates can show that the whole version file is
        // unchanged, not just its version entry.
        versionBefore = ReadBytes(install + L"\\version");

        ASSERT_TRUE(Start(install + L"\\Qelmora.exe", install, mainProgram));
        ASSERT_TRUE(Start(elsewhere + L"\\Qelmora.exe", elsewhere, otherCopy));
        // Both copies must have noted their first start before a test begins, or the later counts
        // of 2 and 1 would have no firm base.
        ASSERT_TRUE(WaitUntil([&] { return Starts(install).size() == 1 && Starts(elsewhere).size() == 1; }));
    }
    void TearDown() override {
        // The updater goes first, so that it cannot start the main program again once the list of
        // starts has been read.
        updater.End();
        mainProgram.End();
        otherCopy.End();
        // A main program restarted by the updater belongs to no Started object; its id in
        // starts.txt is the only way to end it. Ids that can no longer be opened are skipped.
        for (DWORD id : Starts(install)) {
            HANDLE p = ::OpenProcess(PROCESS_TERMINATE | SYNCHRONIZE, FALSE, id);
            if (p == nullptr) continue;
            ::TerminateProcess(p, 1);
            ::WaitForSingleObject(p, 10000);
            ::CloseHandle(p);
        }
    }

    // Adds a row with the body's true size and serves the body under the last part of the path:
    // "bin/core.dll" is served as "core.dll". Without a '/', rfind gives npos, adding 1 wraps to
    // 0, and the whole name is used.
    void Serve(const std::wstring& version, const std::string& localPath, const std::string& body) {
        db->AddFile(L"studio", version, Widen(localPath), std::to_wstring(body.size()));
        server.Serve(localPath.substr(localPath.rfind('/') + 1), body);
    }
    // Starts update.exe in the program folder and waits for its enabled button.
    HWND StartUpdater() {
        // EXPECT rather than ASSERT, since a fatal check cannot return from a function with a
        // result. Callers therefore test the returned handle for null themselves.
        EXPECT_TRUE(Start(BinFolder() + L"\\update.exe", install, updater));
        HWND dialog = nullptr;
        EXPECT_TRUE(WaitUntil([&] {
            dialog = FindProcessDialog(updater.info.dwProcessId, L"update");
            return dialog != nullptr && ::IsWindowEnabled(::GetDlgItem(dialog, IDC_UPDATE));
        }));
        return dialog;
    }
    static std::wstring Text(HWND dialog, int id) {
        wchar_t text[512] = {};
        ::GetDlgItemTextW(dialog, id, text, 512);
        return text;
    }

    UpdateServer server;
    std::unique_ptr<TestDatabase> db;
    std::wstring root, install, elsewhere;
    std::string versionBefore;
    // Declared last and so destroyed first: a process still running is ended before the database
    // and the server go.
    Started mainProgram, otherCopy, updater;
};

TEST_F(EndToEnd, UpdatesEndsAndRestartsTheMainProgram) {
    const std::string readme = Body(5000, 'r'), core = Body(70000, 'c'), extra = Body(100, 'x');
    Serve(L"1.1", "readme.txt", readme);
    // The same path in two versions: the installed file must be the 70000 bytes of 1.2, not the 10
    // bytes of 1.1.
    Serve(L"1.1", "bin/core.dll", Body(10, 'o'));
    Serve(L"1.2", "bin/core.dll", core);
    Serve(L"1.2", "plugins/new/extra.dat", extra);
    HWND dialog = StartUpdater();
    ASSERT_NE(nullptr, dialog);
    EXPECT_EQ(L"The current version:1.0  The latest version:1.2", Text(dialog, IDC_STATUS));

    ::PostMessageW(::GetDlgItem(dialog, IDC_UPDATE), BM_CLICK, 0, 0);
    HWND question = nullptr;
    // The question marks the end of the replacing. The updater then waits for an answer, so the
    // checks below read a folder at rest.
    ASSERT_TRUE(WaitUntil([&] {
        question = FindProcessDialog(updater.info.dwProcessId, L"Whether to run the main program software upgrade success？");
        return question != nullptr;
    }));
    // The main program in the folder was ended; the copy elsewhere was not.
    EXPECT_FALSE(mainProgram.Running());
    EXPECT_TRUE(otherCopy.Running());
    EXPECT_EQ(readme, ReadBytes(install + L"\\readme.txt"));
    EXPECT_EQ(core, ReadBytes(install + L"\\bin\\core.dll"));
    EXPECT_EQ(extra, ReadBytes(install + L"\\plugins\\new\\extra.dat"));
    EXPECT_FALSE(Exists(install + L"\\UpdateTemp"));
    wchar_t version[32] = {};
    ::GetPrivateProfileStringW(L"Porject", L"version", L"", version, 32, (install + L"\\version").c_str());
    EXPECT_STREQ(L"1.2", version);

    ::PostMessageW(question, WM_COMMAND, IDYES, 0);
    ASSERT_TRUE(WaitUntil([&] { return !updater.Running(); }));
    // Starts at 1, so a failed query cannot pass for the expected exit code 0.
    DWORD code = 1;
    ::GetExitCodeProcess(updater.info.hProcess, &code);
    EXPECT_EQ(0u, code);
    // One start from SetUp and one by the updater after the answer Yes.
    ASSERT_TRUE(WaitUntil([&] { return Starts(install).size() == 2; }));
    EXPECT_EQ(1u, Starts(elsewhere).size());
    EXPECT_TRUE(otherCopy.Running());
}

TEST_F(EndToEnd, ADroppingFileLeavesTheInstallationAsItWas) {
    Serve(L"1.1", "bin/core.dll", Body(3000, 'k'));
    TestHttpReply drops;
    drops.body = Body(4000, 'd');
    // The connection breaks after 100 of the 4000 bytes. The row is added by hand because Serve
    // would register a complete reply.
    drops.dropAfter = 100;
    db->AddFile(L"studio", L"1.1", L"readme.txt", L"4000");
    server.Serve("readme.txt", drops);
    HWND dialog = StartUpdater();
    ASSERT_NE(nullptr, dialog);
    ::PostMessageW(::GetDlgItem(dialog, IDC_UPDATE), BM_CLICK, 0, 0);
    // The click is only posted, so the button is still enabled at first. Without waiting for it to
    // go grey, the next wait could end before the update had begun.
    ASSERT_TRUE(WaitUntil([&] { return !::IsWindowEnabled(::GetDlgItem(dialog, IDC_UPDATE)); }));
    ASSERT_TRUE(WaitUntil([&] { return ::IsWindowEnabled(::GetDlgItem(dialog, IDC_UPDATE)); }, 300000));
    EXPECT_EQ(L"Download the connection timeout has quit!", Text(dialog, IDC_STATUS));
    // The first request and 100 repeats before the updater gives up.
    EXPECT_EQ(101, server.RequestsFor("readme.txt"));
    EXPECT_EQ("old readme", ReadBytes(install + L"\\readme.txt"));
    // This file could be downloaded in full, yet it stays old: nothing is put in place while
    // another file of the update is lacking.
    EXPECT_EQ("old core", ReadBytes(install + L"\\bin\\core.dll"));
    EXPECT_EQ(versionBefore, ReadBytes(install + L"\\version"));
    ::PostMessageW(dialog, WM_CLOSE, 0, 0);
    EXPECT_TRUE(WaitUntil([&] { return !updater.Running(); }));
}

TEST_F(EndToEnd, ARowNamingAFolderLeavesTheUsersMaterialsAlone) {
    // "Mould" holds the materials the user downloaded from the store.
    ::CreateDirectoryW((install + L"\\Mould").c_str(), nullptr);
    ::CreateDirectoryW((install + L"\\Mould\\bk").c_str(), nullptr);
    WriteBytes(install + L"\\Mould\\bk\\theme.mp4", "user material");
    Serve(L"1.1", "readme.txt", Body(500, 'r'));
    // The row's path is the folder itself, so putting the file in place would mean replacing the
    // user's folder.
    Serve(L"1.1", "Mould", Body(300, 'm'));
    HWND dialog = StartUpdater();
    ASSERT_NE(nullptr, dialog);
    ::PostMessageW(::GetDlgItem(dialog, IDC_UPDATE), BM_CLICK, 0, 0);
    ASSERT_TRUE(WaitUntil([&] { return !::IsWindowEnabled(::GetDlgItem(dialog, IDC_UPDATE)); }));
    // The attempts give up (an update that went through would ask its question).
    ASSERT_TRUE(WaitUntil([&] {
        // Ending on the question as well lets a wrongly successful update fail at the status check
        // below, without using up the five minutes.
        return ::IsWindowEnabled(::GetDlgItem(dialog, IDC_UPDATE)) ||
               FindProcessDialog(updater.info.dwProcessId, L"Whether to run the main program software upgrade success？") != nullptr;
    }, 300000));
    EXPECT_EQ(L"Download the connection timeout has quit!", Text(dialog, IDC_STATUS));
    EXPECT_EQ(FILE_ATTRIBUTE_DIRECTORY, ::GetFileAttributesW((install + L"\\Mould").c_str()) & FILE_ATTRIBUTE_DIRECTORY);
    EXPECT_EQ("user material", ReadBytes(install + L"\\Mould\\bk\\theme.mp4"));
    EXPECT_EQ("old readme", ReadBytes(install + L"\\readme.txt"));
    EXPECT_EQ(versionBefore, ReadBytes(install + L"\\version"));
    // The row is refused before anything is requested, so not even the download of this name
    // starts.
    EXPECT_EQ(0, server.RequestsFor("Mould"));
    ::PostMessageW(dialog, WM_CLOSE, 0, 0);
    EXPECT_TRUE(WaitUntil([&] { return !updater.Running(); }));
}

}  // namespace
