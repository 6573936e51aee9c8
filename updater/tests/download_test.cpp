// One file's download and one update attempt, in process, against the loopback
// HTTP server: what the file's row and the status line show, what lands on disk.
#include <gtest/gtest.h>

#include <memory>
#include <atomic>
#include <thread>

#include "dialog_host.h"
#include "folder_link.h"
#include "message_box_answerer.h"
#include "test_windows.h"
#include "update_server.h"
#include "updater/file_check.h"
#include "updater/file_download.h"
#include "updater/file_replacer.h"
#include "updater/update_workflow.h"
#include "updater_test_env.h"

using namespace updatertest;

namespace {

const COLORREF kRed = RGB(255, 0, 0);

// Changes of one cell, in order.
std::vector<std::wstring> CellChanges(const DialogHost& host, int row, int column) {
    const std::wstring prefix = std::to_wstring(row) + L"," + std::to_wstring(column) + L":";
    std::vector<std::wstring> out;
    for (const std::wstring& c : host.Changes())
        if (c.compare(0, prefix.size(), prefix) == 0) out.push_back(c.substr(prefix.size()));
    return out;
}

TEST(DownloadTexts, SizeAndProgress) {
    const struct {
        unsigned int length;
        const wchar_t* text;
    } sizes[] = {{0, L"0 b"}, {1023, L"1023 b"}, {1024, L"1 kb"}, {1048575, L"1023 kb"}, {1048576, L"1.00 mb"},
                 {3 * 1048576 / 2, L"1.50 mb"}};
    for (const auto& s : sizes) EXPECT_EQ(CString(s.text), DownloadSizeText(s.length)) << s.length;
    EXPECT_EQ(CString(L"Progress 37 %"), DownloadProgressText(37, 100));
    // Past 42 MB the byte count times 100 no longer fits 32 bits.
    EXPECT_EQ(CString(L"Progress 50 %"), DownloadProgressText(50000000ull, 100000000u));
    EXPECT_EQ(CString(L"900150983cd24fb0d6963f7d28e17f72"), (WriteBytes(L"abc.txt", "abc"), FileMD5(L"abc.txt")));
    EXPECT_EQ(-1, QueryFileSize(L"no such file"));
}

class Download : public ::testing::Test {
protected:
    void SetUp() override {
        db.reset(new TestDatabase(CurrentFolder() + L"\\versions.db", false));
        WriteVersionFile(L"Qelmora.exe", L"1.0", L"studio", db->ConnectString());
        host.reset(new DialogHost);
        ASSERT_TRUE(host->WaitForCheck());
        host->Dialog().AddFileRow(L"f.bin");
        host->ClearChanges();
    }
    void TearDown() override {
        host.reset();
        ::DeleteFileW(L"f.tmp");
    }

    int Fetch(const std::string& name, int* status = nullptr) {
        const CString url = CString(Widen(server.BaseUrl() + "//studio//" + name + ".zip").c_str());
        return DownloadFile(L"f.tmp", url, &host->Dialog(), 0, status);
    }

    UpdateServer server;
    std::unique_ptr<TestDatabase> db;
    std::unique_ptr<DialogHost> host;
};

TEST_F(Download, OnePieceReachesAHundredPercent) {
    const std::string body = Body(1024, 'a');
    server.Serve("f.bin", body);
    int status = 0;
    EXPECT_EQ(1, Fetch("f.bin", &status));
    EXPECT_EQ(200, status);
    EXPECT_EQ(body, ReadBytes(L"f.tmp"));
    EXPECT_EQ((std::vector<std::wstring>{L"1 kb"}), CellChanges(*host, 0, 1));
    EXPECT_EQ((std::vector<std::wstring>{L"Progress 100 %", L"completed"}), CellChanges(*host, 0, 2));
    // The request is the five lines of the reduced client, nothing more.
    const std::vector<TestHttpRequest> requests = server.Requests();
    ASSERT_EQ(1u, requests.size());
    EXPECT_EQ("GET", requests[0].method);
    EXPECT_EQ("/files//studio//f.bin.zip", requests[0].target);
    ASSERT_EQ(4u, requests[0].headers.size());
    EXPECT_EQ("127.0.0.1", requests[0].Header("Host"));
    EXPECT_EQ("*/*", requests[0].Header("Accept"));
    EXPECT_EQ("Mozilla/4.0 (compatible; MSIE 5.00; Windows 98)", requests[0].Header("User-Agent"));
    EXPECT_EQ("Keep-Alive", requests[0].Header("Connection"));
}

TEST_F(Download, TenPiecesShowProgressOnceThenCompleted) {
    TestHttpReply reply;
    reply.body = Body(10240, 'b');
    reply.chunkBytes = 1024;
    reply.chunkDelayMs = 150;
    server.Serve("f.bin", reply);
    EXPECT_EQ(1, Fetch("f.bin"));
    EXPECT_EQ(reply.body, ReadBytes(L"f.tmp"));
    const std::vector<std::wstring> progress = CellChanges(*host, 0, 2);
    ASSERT_EQ(2u, progress.size());
    EXPECT_EQ(L"Progress 10 %", progress[0]);
    EXPECT_EQ(L"completed", progress[1]);
    EXPECT_EQ((std::vector<std::wstring>{L"10 kb"}), CellChanges(*host, 0, 1));
}

TEST_F(Download, BodyLongerThanItsLengthAndEmptyBody) {
    TestHttpReply longer;
    longer.rawHead = "HTTP/1.1 200 OK\r\nContent-Length: 100\r\nConnection: close\r\n\r\n";
    longer.body = Body(150, 'c');
    server.Serve("long.bin", longer);
    EXPECT_EQ(1, Fetch("long.bin"));
    EXPECT_EQ(longer.body, ReadBytes(L"f.tmp"));  // the extra bytes too: the size check rejects it

    server.Serve("empty.bin", std::string());
    host->ClearChanges();
    EXPECT_EQ(1, Fetch("empty.bin"));
    EXPECT_TRUE(Exists(L"f.tmp"));
    EXPECT_EQ(std::string(), ReadBytes(L"f.tmp"));
    EXPECT_EQ((std::vector<std::wstring>{L"completed"}), CellChanges(*host, 0, 2));
}

TEST_F(Download, BrokenConnectionsFailWithTheirTexts) {
    TestHttpReply early;
    early.body = Body(5000, 'd');
    early.dropAfter = 1000;
    server.Serve("early.bin", early);
    EXPECT_EQ(0, Fetch("early.bin"));
    EXPECT_EQ(L"The server has closed the connection!", host->Status());
    EXPECT_EQ(kRed, host->StatusColour());

    // Nobody listens: nothing is sent, and the download fails rather than
    // reporting an empty file as complete.
    int port = 0;
    {
        LoopbackHttpServer gone([](const TestHttpRequest&) { return TestHttpReply(); });
        port = gone.Port();
    }
    host->Dialog().SetStatusText(L"", false);
    EXPECT_EQ(0, DownloadFile(L"f.tmp", CString(L"http://127.0.0.1:") + std::to_wstring(port).c_str() + L"/x.zip",
                              &host->Dialog(), 0));
    EXPECT_EQ(L"The server has closed the connection!", host->Status());

    // A temporary file that cannot be made is a failed download.
    server.Serve("f.bin", Body(10, 'e'));
    EXPECT_EQ(0, DownloadFile(L"no such folder\\f.tmp",
                              CString(Widen(server.BaseUrl() + "//studio//f.bin.zip").c_str()), &host->Dialog(), 0));
}

TEST_F(Download, StallEndsWithReceiveTimeout) {
    TestHttpReply stall;
    stall.body = Body(4000, 'f');
    stall.pauseAfter = 1000;
    stall.pauseMs = 30000;
    server.Serve("stall.bin", stall);
    const DWORD start = ::GetTickCount();
    EXPECT_EQ(0, Fetch("stall.bin"));
    EXPECT_GE(::GetTickCount() - start, 9000u);
    EXPECT_EQ(L"Receive data timeout!", host->Status());
    EXPECT_EQ(kRed, host->StatusColour());
}

// One update attempt in a scratch program folder.
class Attempt : public ::testing::Test {
protected:
    // The scratch folder lies in the test's own folder, which every test returns to.
    void SetUp() override {
        home = CurrentFolder();
        RemoveFolderTree((home + L"\\attempt").c_str());
        ::CreateDirectoryW(L"attempt", nullptr);
        ::SetCurrentDirectoryW(L"attempt");
        db.reset(new TestDatabase(CurrentFolder() + L"\\versions.db", true));
        db->AddUrl(Widen(server.BaseUrl()));
        WriteVersionFile(L"Qelmora.exe", L"1.0", L"studio", db->ConnectString());
        WriteBytes(L"a.txt", "old a");
        WriteBytes(L"b.txt", "old b");
    }
    void TearDown() override {
        host.reset();
        ::SetCurrentDirectoryW(home.c_str());
    }

    void AddFile(const std::string& name, const std::string& body, const std::wstring& size = L"",
                 const std::wstring& md5 = L"") {
        db->AddFile(L"studio", L"1.1", Widen(name), size.empty() ? std::to_wstring(body.size()) : size, md5);
        server.Serve(name, body);
    }
    void Open() {
        host.reset(new DialogHost);
        ASSERT_TRUE(host->WaitForCheck());
    }
    bool Run() { return DownloadAllFiles(&host->Dialog()); }
    // A folder outside the program folder with files of its own, for links to lead to.
    std::wstring Elsewhere() {
        const std::wstring elsewhere = home + L"\\elsewhere";
        RemoveFolderTree(elsewhere.c_str());
        ::CreateDirectoryW(elsewhere.c_str(), nullptr);
        ::CreateDirectoryW((elsewhere + L"\\sub").c_str(), nullptr);
        WriteBytes(elsewhere + L"\\theme.zip", "outside material");
        WriteBytes(elsewhere + L"\\sub\\theme.zip", "outside material");
        WriteBytes(elsewhere + L"\\a.txt", "outside a");
        return elsewhere;
    }
    void ExpectUntouched() {
        EXPECT_EQ("old a", ReadBytes(L"a.txt"));
        EXPECT_EQ("old b", ReadBytes(L"b.txt"));
        wchar_t version[32] = {};
        ::GetPrivateProfileStringW(L"Porject", L"version", L"", version, 32, L".\\version");
        EXPECT_STREQ(L"1.0", version);
    }

    std::wstring home;
    UpdateServer server;
    std::unique_ptr<TestDatabase> db;
    std::unique_ptr<DialogHost> host;
};

TEST_F(Attempt, FailedChecksLeaveTheInstallationUntouched) {
    const std::string body = Body(300, 'g');
    const struct {
        const char* what;
        std::wstring size;
        std::wstring md5;
        int status;
    } cases[] = {
        {"size off by one", std::to_wstring(body.size() + 1), L"", 200},
        {"wrong MD5", L"", L"00000000000000000000000000000000", 200},
        {"404 of the right length", L"", L"", 404},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        db.reset(new TestDatabase(CurrentFolder() + L"\\versions.db", true));
        db->AddUrl(Widen(server.BaseUrl()));
        db->AddFile(L"studio", L"1.1", L"a.txt", L"5");
        TestHttpReply fine;
        fine.body = "new a";
        server.Serve("a.txt", fine);
        TestHttpReply reply;
        reply.status = c.status;
        reply.body = body;
        AddFile("b.txt", body, c.size, c.md5);
        server.Serve("b.txt", reply);
        Open();
        EXPECT_FALSE(Run());
        EXPECT_EQ(L"Failed to check file!", host->Status());
        EXPECT_EQ(kRed, host->StatusColour());
        EXPECT_EQ(L"completed", host->Cell(0, 2));
        EXPECT_EQ(L"failed!", host->Cell(1, 2));
        ExpectUntouched();
    }
}

TEST_F(Attempt, ABodyLongerThanItsFileSizeIsNotTakenInFull) {
    // 4 MB announced and sent for a file of 1000 bytes: the download stops one
    // byte past the expected size and the size check refuses the file.
    TestHttpReply huge;
    huge.body = Body(4 << 20, 'l');
    huge.chunkBytes = 64 << 10;
    AddFile("a.txt", "new a");
    db->AddFile(L"studio", L"1.1", L"b.txt", L"1000");
    server.Serve("b.txt", huge);
    Open();
    EXPECT_FALSE(Run());
    EXPECT_EQ(L"Failed to check file!", host->Status());
    EXPECT_EQ(L"failed!", host->Cell(1, 2));
    const std::string kept = ReadBytes(L"UpdateTemp\\b.txt");
    ASSERT_EQ(1001u, kept.size());
    EXPECT_TRUE(kept == huge.body.substr(0, 1001));
    ExpectUntouched();
}

TEST_F(Attempt, AFolderOrALinkAsDestinationIsNeverReplaced) {
    // The user's materials in a folder that a row names, and a link to a file
    // outside the program folder.
    ::CreateDirectoryW(L"Mould", nullptr);
    WriteBytes(L"Mould\\theme.zip", "user material");
    WriteBytes(L"..\\outside.txt", "outside");
    // Wine 8 makes no symbolic links (it reports success and makes nothing) and
    // shows a host's link to a file as a plain file: this case runs only where the
    // system makes one. Folder links are tested below.
    ::CreateSymbolicLinkW(L"link.txt", (CurrentFolder() + L"\\..\\outside.txt").c_str(), 0);
    const DWORD linkAttributes = ::GetFileAttributesW(L"link.txt");
    const bool linked = linkAttributes != INVALID_FILE_ATTRIBUTES && (linkAttributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0;
    for (const char* name : {"Mould", "link.txt"}) {
        SCOPED_TRACE(name);
        if (std::string(name) == "link.txt" && !linked) {
            std::printf("no reparse points on this system: the link case is left out\n");
            continue;
        }
        db.reset(new TestDatabase(CurrentFolder() + L"\\versions.db", true));
        db->AddUrl(Widen(server.BaseUrl()));
        AddFile("a.txt", "new a");
        AddFile(name, Body(300, 'm'));
        Open();
        EXPECT_FALSE(Run());
        EXPECT_EQ(L"filename:" + Widen(name) + L" Write failed, please hand over the process!", host->Status());
        EXPECT_EQ(kRed, host->StatusColour());
        // Nothing was downloaded or touched.
        EXPECT_EQ(0, server.RequestsFor("a.txt"));
        EXPECT_EQ(0, server.RequestsFor(name));
        EXPECT_EQ("user material", ReadBytes(L"Mould\\theme.zip"));
        EXPECT_EQ("outside", ReadBytes(L"..\\outside.txt"));
        ExpectUntouched();
    }
    // The replacer refuses such a destination by itself too.
    WriteBytes(L"new.tmp", "new");
    FileReplacer replacer(CString(CurrentFolder().c_str()), L"backup");
    EXPECT_EQ(FileReplacer::Result::Refused, replacer.Replace(L"new.tmp", L"Mould"));
    if (linked) {
        EXPECT_EQ(FileReplacer::Result::Refused, replacer.Replace(L"new.tmp", L"link.txt"));
    }
    EXPECT_EQ("user material", ReadBytes(L"Mould\\theme.zip"));
    EXPECT_EQ("new", ReadBytes(L"new.tmp"));
    EXPECT_FALSE(Exists(L"backup"));
}

// A folder link (a junction) in the program folder that leads outside it: no
// file is written through it, whatever part of a path it is.
TEST_F(Attempt, AFolderLinkOnTheWayIsNeverFollowed) {
    struct Case {
        const char* what;
        const wchar_t* link;  // in the program folder, leading to elsewhere
        const char* localPath;
    } cases[] = {
        {"a link as the destination's folder", L"Linked", "Linked/theme.zip"},
        {"a link further up", L"Linked", "Linked/sub/theme.zip"},
        {"the download folder a link", L"UpdateTemp", "a.txt"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::wstring elsewhere = Elsewhere();
        FolderLink link(CurrentFolder() + L"\\" + c.link, elsewhere);
        if (!link.Made()) GTEST_SKIP() << "no folder links on this system";
        db.reset(new TestDatabase(CurrentFolder() + L"\\versions.db", true));
        db->AddUrl(Widen(server.BaseUrl()));
        AddFile("b.txt", "new b");
        if (std::string(c.localPath) == "a.txt") {
            AddFile("a.txt", "new a");
        } else {
            db->AddFile(L"studio", L"1.1", Widen(c.localPath), L"300");
            server.Serve("theme.zip", Body(300, 'n'));
        }
        std::string name = c.localPath;
        name = name.substr(name.rfind('/') + 1);  // the whole path when it has no '/'
        Open();
        EXPECT_FALSE(Run());
        EXPECT_EQ(L"filename:" + Widen(name) + L" Write failed, please hand over the process!", host->Status());
        // Nothing was downloaded or touched, here or elsewhere.
        EXPECT_EQ(0, server.RequestsFor("b.txt"));
        EXPECT_EQ(0, server.RequestsFor(name));
        EXPECT_EQ("outside material", ReadBytes(elsewhere + L"\\theme.zip"));
        EXPECT_EQ("outside material", ReadBytes(elsewhere + L"\\sub\\theme.zip"));
        EXPECT_EQ("outside a", ReadBytes(elsewhere + L"\\a.txt"));
        EXPECT_FALSE(Exists(elsewhere + L"\\b.txt"));
        ExpectUntouched();
        host.reset();
    }
    // The replacer refuses by itself too: a link on the way to the file, or to its backup.
    const std::wstring elsewhere = Elsewhere();
    FolderLink link(CurrentFolder() + L"\\Linked", elsewhere);
    ASSERT_TRUE(link.Made());
    WriteBytes(L"new.tmp", "new");
    const CString folder = CurrentFolder().c_str();
    EXPECT_EQ(FileReplacer::Result::Refused, FileReplacer(folder, L"backup").Replace(L"new.tmp", L"Linked\\theme.zip"));
    EXPECT_EQ(FileReplacer::Result::Refused, FileReplacer(folder, L"Linked\\backup").Replace(L"new.tmp", L"a.txt"));
    EXPECT_EQ("new", ReadBytes(L"new.tmp"));
    EXPECT_EQ("outside material", ReadBytes(elsewhere + L"\\theme.zip"));
    EXPECT_FALSE(Exists(elsewhere + L"\\backup"));
    ExpectUntouched();
}

// A link left in the download folder is removed with it, not what it leads to.
TEST_F(Attempt, ALinkInTheDownloadFolderIsNotFollowedWhenTheFolderGoes) {
    const std::wstring elsewhere = Elsewhere();
    ::CreateDirectoryW(L"UpdateTemp", nullptr);
    FolderLink link(CurrentFolder() + L"\\UpdateTemp\\linked", elsewhere);
    if (!link.Made()) GTEST_SKIP() << "no folder links on this system";
    AddFile("a.txt", "new a");
    AddFile("b.txt", "new b");
    Open();
    ASSERT_TRUE(Run());
    EXPECT_EQ("new a", ReadBytes(L"a.txt"));
    MessageBoxAnswerer no(IDNO, L"Whether to run the main program software upgrade success？");
    ASSERT_TRUE(host->WaitFor([&] { return no.Answered() > 0; }));
    EXPECT_EQ("outside a", ReadBytes(elsewhere + L"\\a.txt"));
    EXPECT_EQ("outside material", ReadBytes(elsewhere + L"\\sub\\theme.zip"));
}

TEST_F(Attempt, ReplacesEveryFileAndFinishes) {
    const std::string a = Body(2000, 'h'), b = Body(10, 'i'), c = Body(3000, 'j');
    ::SetFileAttributesW(L"b.txt", FILE_ATTRIBUTE_READONLY);
    WriteBytes(L"md5.tmp", a);
    AddFile("a.txt", a, L"", FileMD5(L"md5.tmp").MakeUpper().GetString());
    AddFile("b.txt", b);
    db->AddFile(L"studio", L"1.2", L"new/folder/c.txt", std::to_wstring(c.size()));
    server.Serve("c.txt", c);
    Open();
    ASSERT_TRUE(Run());
    EXPECT_EQ(a, ReadBytes(L"a.txt"));
    EXPECT_EQ(b, ReadBytes(L"b.txt"));
    EXPECT_EQ(c, ReadBytes(L"new\\folder\\c.txt"));
    EXPECT_FALSE(Exists(L"UpdateTemp"));
    for (int row = 0; row < 3; ++row) EXPECT_EQ(L"success!", host->Cell(row, 2));

    // The finish writes the newest version; No leaves the updater open.
    MessageBoxAnswerer no(IDNO, L"Whether to run the main program software upgrade success？");
    ASSERT_TRUE(host->WaitFor([&] { return no.Answered() > 0 && host->Status() == L"Software upgrade success!"; }));
    wchar_t version[32] = {};
    ::GetPrivateProfileStringW(L"Porject", L"version", L"", version, 32, L".\\version");
    EXPECT_STREQ(L"1.2", version);
    EXPECT_TRUE(::IsWindow(host->Window()));
}

TEST_F(Attempt, BlockedDestinationRestoresWhatWasReplaced) {
    AddFile("a.txt", "new a");
    AddFile("b.txt", "new b");
    Open();
    // Opened without delete sharing: the file can be neither moved nor replaced.
    HANDLE held = ::CreateFileW(L"b.txt", GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(INVALID_HANDLE_VALUE, held);
    std::atomic<bool> result(true), done(false);
    std::thread worker([&] {
        result = Run();
        done = true;
    });
    const bool finished = host->WaitFor([&] { return done.load(); }, 120000);
    worker.join();
    ASSERT_TRUE(finished);
    host->Settle();
    EXPECT_FALSE(result);
    ::CloseHandle(held);
    ExpectUntouched();
    EXPECT_EQ(L"completed", host->Cell(0, 2));
    EXPECT_EQ(L"Write failed!", host->Cell(1, 2));
    EXPECT_EQ(L"filename:b.txt Write failed, please hand over the process!", host->Status());
    EXPECT_EQ(kRed, host->StatusColour());
    int tries = 0;
    for (const std::wstring& change : host->Changes())
        if (change == L"status:filename:b.txt Write failed, please hand over the process!") ++tries;
    EXPECT_EQ(10, tries);

    // Released: the next attempt puts both in place without downloading again.
    EXPECT_TRUE(Run());
    EXPECT_EQ("new a", ReadBytes(L"a.txt"));
    EXPECT_EQ("new b", ReadBytes(L"b.txt"));
    EXPECT_EQ(1, server.RequestsFor("a.txt"));
    EXPECT_EQ(1, server.RequestsFor("b.txt"));
    EXPECT_FALSE(Exists(L"UpdateTemp"));
}

}  // namespace
