#include "net/curl_transfer.h"

#include "loopback_http_server.h"
#include "net_test_support.h"

#include <gtest/gtest.h>

#include <atomic>

namespace {

const char* const kDefaultCredential = "mudrapelsqoknwy:93f0c7de64a1b852";

class TransferTest : public ::testing::Test {
protected:
    void SetUp() override {
        ClearNetSettings();
        SetNetSetting(L"DownloadHost", L"127.0.0.1");
    }
    void TearDown() override { ClearNetSettings(); }

    bool Fetch(const std::string& url, const CString& path, int resultParam = 5) {
        return sink.Download(url, path, resultParam);
    }
    bool Fetch(const std::string& url, const CString& path, const std::function<void(CurlTransfer&)>& configure) {
        return sink.Download(url, path, 5, configure);
    }

    MessageSink sink;
    ScratchFolder folder;
};

TestHttpReply FileReply(const std::string& body, bool ranges = true) {
    TestHttpReply r;
    r.body = body;
    r.acceptRanges = ranges;
    return r;
}

}  // namespace

TEST_F(TransferTest, CompleteDownloadWithProgress) {
    const std::string body = PatternBytes(4 * 1024 * 1024);
    LoopbackHttpServer server([&](const TestHttpRequest&) {
        TestHttpReply r = FileReply(body);
        r.basicAuth = kDefaultCredential;
        // Paced, so that the transfer reports progress many times: pieces
        // far enough apart arrive one by one even on a loaded machine.
        r.chunkBytes = 16 * 1024;
        r.chunkDelayMs = 15;
        return r;
    });
    CString path = folder / L"Mould\\pack.zip";  // "Mould" is made by the download
    std::string url = server.Url("/pack.zip");
    CStringA forward(path);
    forward.Replace('\\', '/');
    ASSERT_TRUE(Fetch(url, CString(forward), 77));
    EXPECT_EQ(ReadFileBytes(path), body);
    EXPECT_FALSE(PathExists(path + L".part"));
    // Every 40th progress call reports: 256 pieces arriving apart report several times.
    ASSERT_GE(sink.Count(WM_DOWNLOAD_PROGRESS), 2);
    double lastDone = -1;
    for (const SinkMessage& m : sink.messages) {
        if (m.message != WM_DOWNLOAD_PROGRESS) continue;
        EXPECT_EQ(m.lParam, 1);
        EXPECT_EQ(m.total, (double)body.size());
        EXPECT_LE(m.done, m.total);
        EXPECT_GE(m.done, lastDone);
        lastDone = m.done;
    }
    ASSERT_EQ(server.Requests().size(), 1u);
    EXPECT_FALSE(server.Requests()[0].HasHeader("Range"));
}

TEST_F(TransferTest, FailuresPostFailedAndLeaveNoFile) {
    const std::string body = PatternBytes(10000);
    struct Case {
        const char* name;
        TestHttpReply reply;
        const wchar_t* credential;  // setting, or null for the default
        size_t partBytes;           // what stays for a resume
    } cases[] = {
        {"404", [] { TestHttpReply r; r.status = 404; r.body = "<html>missing</html>"; return r; }(), nullptr, 0},
        {"500", [] { TestHttpReply r; r.status = 500; r.body = "oops"; return r; }(), nullptr, 0},
        {"redirect", [] { TestHttpReply r; r.status = 302; r.headers = {{"Location", "/x"}}; r.body = "moved"; return r; }(),
         nullptr, 0},
        {"wrong credentials", [&] { TestHttpReply r = FileReply(body); r.basicAuth = kDefaultCredential; return r; }(),
         L"mudrapelsqoknwy:0000000000000000", 0},
        {"dropped", [&] { TestHttpReply r = FileReply(body); r.dropAfter = 3000; return r; }(), nullptr, 3000},
    };
    for (const Case& c : cases) {
        SetNetSetting(L"DownloadAuth", c.credential);
        LoopbackHttpServer server([&](const TestHttpRequest&) { return c.reply; });
        CString path = folder / L"file.bin";
        sink.messages.clear();
        EXPECT_FALSE(Fetch(server.Url("/file.bin"), path)) << c.name;
        EXPECT_FALSE(PathExists(path)) << c.name;
        EXPECT_EQ(ReadFileBytes(path + L".part").size(), c.partBytes) << c.name;
        EXPECT_EQ(PathExists(path + L".part"), c.partBytes > 0) << c.name;
        DeleteFileW(path + L".part");
    }
}

TEST_F(TransferTest, StalledTransferIsCutOff) {
    SetNetSetting(L"StallSeconds", L"2");
    LoopbackHttpServer server([](const TestHttpRequest&) {
        TestHttpReply r = FileReply(PatternBytes(50000));
        r.pauseAfter = 1000;
        r.pauseMs = 60000;
        return r;
    });
    CString path = folder / L"stall.bin";
    EXPECT_FALSE(Fetch(server.Url("/stall.bin"), path));
    EXPECT_FALSE(PathExists(path));
    EXPECT_EQ(ReadFileBytes(path + L".part").size(), 1000u);
}

// Over the limit, announced or not, nothing stays: not even a partial file that a
// later download would resume.
TEST_F(TransferTest, FilesOverTheLimitFailAndLeaveNothing) {
    const std::string body = PatternBytes(10000, 4);
    struct Case {
        const char* name;
        TestHttpReply reply;
        size_t partBefore;  // a partial file from an earlier attempt
        bool ok;
    } cases[] = {
        {"announced", FileReply(body), 0, false},
        {"no length", [&] { TestHttpReply r = FileReply(body); r.sendContentLength = false; return r; }(), 0, false},
        {"resumed past the limit", FileReply(body), 3000, false},
        {"at the limit", FileReply(body.substr(0, 6000)), 0, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LoopbackHttpServer server([&](const TestHttpRequest&) { return c.reply; });
        CString path = folder / L"limited.bin";
        DeleteFileW(path);
        if (c.partBefore > 0) WriteFileBytes(path + L".part", body.substr(0, c.partBefore));
        sink.messages.clear();
        EXPECT_EQ(c.ok, Fetch(server.Url("/limited.bin"), path, [](CurlTransfer& t) { t.SetMaxBytes(6000); }));
        EXPECT_EQ(c.ok, PathExists(path));
        EXPECT_FALSE(PathExists(path + L".part"));
    }
}

// A server that trickles a byte every half second never stalls, yet the time
// limit ends the transfer.
TEST_F(TransferTest, TimeLimitEndsATrickle) {
    LoopbackHttpServer server([](const TestHttpRequest&) {
        TestHttpReply r = FileReply(PatternBytes(200));
        r.chunkBytes = 1;
        r.chunkDelayMs = 500;
        return r;
    });
    CString path = folder / L"trickle.bin";
    const ULONGLONG start = GetTickCount64();
    EXPECT_FALSE(Fetch(server.Url("/trickle.bin"), path, [](CurlTransfer& t) { t.SetTimeLimit(2); }));
    EXPECT_LT(GetTickCount64() - start, 20000u);
    EXPECT_FALSE(PathExists(path));
}

TEST_F(TransferTest, ResumesFromAPartialFile) {
    const std::string body = PatternBytes(200000, 3);
    bool ranges = true;
    LoopbackHttpServer server([&](const TestHttpRequest&) {
        TestHttpReply r = FileReply(body, ranges);
        r.basicAuth = kDefaultCredential;
        return r;
    });
    CString path = folder / L"resume.bin";
    // A first attempt broken off, then the rest by a range request.
    WriteFileBytes(path + L".part", body.substr(0, 1234));
    ASSERT_TRUE(Fetch(server.Url("/resume.bin"), path));
    EXPECT_EQ(ReadFileBytes(path), body);
    EXPECT_EQ(server.Requests().back().Header("Range"), "bytes=1234-");

    // A server without byte ranges: the partial file is started over, not appended to.
    ranges = false;
    WriteFileBytes(path + L".part", body.substr(0, 999));
    sink.messages.clear();
    ASSERT_TRUE(Fetch(server.Url("/resume.bin"), path));
    EXPECT_EQ(ReadFileBytes(path), body);

    // A partial file that is already whole (the range lies past the end): fetched again.
    ranges = true;
    WriteFileBytes(path + L".part", body + "x");
    sink.messages.clear();
    ASSERT_TRUE(Fetch(server.Url("/resume.bin"), path));
    EXPECT_EQ(ReadFileBytes(path), body);
    EXPECT_FALSE(PathExists(path + L".part"));
}

TEST_F(TransferTest, CredentialsGoOnlyToTheDownloadHost) {
    LoopbackHttpServer server([](const TestHttpRequest&) { return FileReply("content"); });
    CString path = folder / L"a.bin";
    ASSERT_TRUE(Fetch(server.Url("/a.bin"), path));
    EXPECT_EQ(server.Requests().back().Header("Authorization"), "Basic " + LoopbackHttpServer::Base64(kDefaultCredential));

    // Another host: the same server reached by another name gets no credentials.
    SetNetSetting(L"DownloadHost", L"downloads.example");
    sink.messages.clear();
    ASSERT_TRUE(Fetch(server.Url("/a.bin", "localhost"), path));
    EXPECT_FALSE(server.Requests().back().HasHeader("Authorization"));
    // No host configured: none anywhere.
    SetNetSetting(L"DownloadHost", nullptr);
    sink.messages.clear();
    ASSERT_TRUE(Fetch(server.Url("/a.bin"), path));
    EXPECT_FALSE(server.Requests().back().HasHeader("Authorization"));
}

TEST_F(TransferTest, DownloadThatCannotStartStillReports) {
    LoopbackHttpServer server([](const TestHttpRequest&) { return FileReply("x"); });
    // The folder two levels down does not exist: only one level is made.
    CStringA path(folder / L"a\\b\\c.bin");
    path.Replace('\\', '/');
    EXPECT_FALSE(Fetch(server.Url("/c.bin"), CString(path)));
    EXPECT_TRUE(server.Requests().empty());
    // No notification window: no messages, the result only.
    CurlTransfer quiet;
    EXPECT_TRUE(quiet.Download(server.Url("/c.bin").c_str(), CStringA(folder / L"quiet.bin")));
    EXPECT_EQ(ReadFileBytes(folder / L"quiet.bin"), "x");
}

// --- upload -----------------------------------------------------------------------

namespace {

std::atomic<int> g_doneId{0};
std::atomic<int> g_progressCalls{0};
CurlTransfer* g_abortTarget = nullptr;

void OnUploadProgress(int, double, double, double) {
    ++g_progressCalls;
    if (g_abortTarget != nullptr) g_abortTarget->AbortUpload();
}

void OnUploadDone(int id) { g_doneId = id; }

// A server that knows one remote file: HEAD tells its size (404 when it has none),
// PUT receives the bytes.
struct RemoteFile {
    long long size = -1;
    std::string received;
    TestHttpReply Answer(const TestHttpRequest& q) {
        TestHttpReply r;
        if (q.method == "HEAD") {
            if (size < 0) r.status = 404;
            r.body.assign(size < 0 ? 0 : (size_t)size, 'r');
        } else {
            received = q.body;
            r.status = 201;
        }
        return r;
    }
};

}  // namespace

TEST_F(TransferTest, UploadsWithResume) {
    SetUploadCallbacks(OnUploadProgress, OnUploadDone);
    g_abortTarget = nullptr;
    const std::string content = PatternBytes(300000, 9);
    CString local = folder / L"up.bin";
    WriteFileBytes(local, content);
    RemoteFile remote;
    LoopbackHttpServer server([&](const TestHttpRequest& q) { return remote.Answer(q); });
    CString url(server.Url("/up.bin").c_str());

    CurlTransfer fresh;
    fresh.SetUploadId(11);
    fresh.SetNotifyWindow(sink.Handle());
    EXPECT_EQ(fresh.UploadFile(url, L"user:pw", local), 5);
    EXPECT_EQ(remote.received, content);
    EXPECT_EQ(g_doneId, 11);
    EXPECT_GT(g_progressCalls, 0);
    EXPECT_TRUE(fresh.IsUploadStopped());
    EXPECT_EQ(fresh.GetLocalSize(), (double)content.size());
    EXPECT_EQ(server.Requests().back().Header("Authorization"), "Basic " + LoopbackHttpServer::Base64("user:pw"));

    // The remote file holds the first 100000 bytes: only the rest is sent.
    remote.size = 100000;
    CurlTransfer resumed;
    EXPECT_EQ(resumed.UploadFile(url, L"user:pw", local), 5);
    EXPECT_EQ(resumed.GetResumeOffset(), 100000.0);
    EXPECT_EQ(remote.received, content.substr(100000));

    // The remote file is complete already: nothing is sent.
    remote.size = (long long)content.size();
    remote.received.clear();
    CurlTransfer complete;
    complete.SetUploadId(12);
    complete.SetNotifyWindow(sink.Handle());
    sink.messages.clear();
    EXPECT_EQ(complete.UploadFile(url, L"user:pw", local), 3);
    EXPECT_TRUE(remote.received.empty());
    ASSERT_EQ(sink.Count(WM_UPLOAD_NOT_NEEDED), 1);
    EXPECT_EQ(sink.messages.back().wParam, content.size());
    EXPECT_EQ(sink.messages.back().lParam, 12);

    CurlTransfer missing;
    EXPECT_EQ(missing.UploadFile(url, L"", folder / L"none.bin"), 1);
}

TEST_F(TransferTest, UploadFailuresAndAbort) {
    SetUploadCallbacks(OnUploadProgress, OnUploadDone);
    CString local = folder / L"up.bin";
    WriteFileBytes(local, PatternBytes(2 * 1024 * 1024));
    int deadPort = 0;
    {
        LoopbackHttpServer gone([](const TestHttpRequest&) { return TestHttpReply(); });
        deadPort = gone.Port();
    }
    CurlTransfer refused;
    refused.SetUploadId(21);
    refused.SetNotifyWindow(sink.Handle());
    CString deadUrl;
    deadUrl.Format(L"http://127.0.0.1:%d/up.bin", deadPort);
    EXPECT_EQ(refused.UploadFile(deadUrl, L"", local), 4);
    ASSERT_EQ(sink.Count(WM_UPLOAD_FAILED), 1);
    EXPECT_EQ(sink.messages.back().wParam, 2u * 1024 * 1024);

    // Abort from the progress report (the transfer's own thread).
    RemoteFile remote;
    LoopbackHttpServer server([&](const TestHttpRequest& q) { return remote.Answer(q); });
    CurlTransfer aborted;
    aborted.SetUploadId(22);
    aborted.SetNotifyWindow(sink.Handle());
    g_abortTarget = &aborted;
    EXPECT_EQ(aborted.UploadFile(CString(server.Url("/up.bin").c_str()), L"", local), 6);
    g_abortTarget = nullptr;
    ASSERT_EQ(sink.Count(WM_UPLOAD_ABORTED), 1);
    EXPECT_EQ(sink.messages.back().lParam, 22);
}

TEST_F(TransferTest, RemoteDeleteRefusesLineBreaks) {
    LoopbackHttpServer server([](const TestHttpRequest&) { return TestHttpReply(); });
    CurlTransfer transfer;
    CString url(server.Url("/").c_str());
    EXPECT_FALSE(transfer.DeleteRemoteFile(url, L"a.zip\r\nDELE other.zip"));
    EXPECT_TRUE(server.Requests().empty());
    // Over HTTP the delete command has no effect; the header request itself works,
    // without the delete credential for a host that is not the download host.
    SetNetSetting(L"DownloadHost", L"downloads.example");
    EXPECT_TRUE(transfer.DeleteRemoteFile(url, L"a.zip"));
    ASSERT_EQ(server.Requests().size(), 1u);
    EXPECT_EQ(server.Requests()[0].method, "HEAD");
    EXPECT_FALSE(server.Requests()[0].HasHeader("Authorization"));
}
