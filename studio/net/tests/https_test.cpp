// HTTPS through the host's TLS front (tls_front.py), which relays to the loopback
// server. Skipped when the program runs without the front.
#include "net/curl_http_client.h"
#include "net/song_db_client.h"

#include "loopback_http_server.h"
#include "net_test_support.h"

#include <gtest/gtest.h>

#include <stdlib.h>

namespace {

const char* const kDefaultCredential = "mudrapelsqoknwy:93f0c7de64a1b852";

// The front's control connection: names the backend for the next connections.
bool PointFrontAt(int controlPort, int backendPort) {
    SOCKET s = socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
    sockaddr_in addr = {};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    addr.sin_port = htons((u_short)controlPort);
    // Each step runs only while ok still holds, so every outcome reaches the single closesocket
    // below.
    bool ok = connect(s, reinterpret_cast<sockaddr*>(&addr), sizeof(addr)) == 0;
    std::string line = "backend " + std::to_string(backendPort) + "\n";
    ok = ok && send(s, line.c_str(), (int)line.size(), 0) == (int)line.size();
    char answer[3] = {};
    // TCP may deliver the three bytes in pieces, so MSG_WAITALL holds recv until all have come or
    // the connection ends. Waiting for the answer also keeps a test from connecting before the
    // front has acknowledged its new backend.
    ok = ok && recv(s, answer, 3, MSG_WAITALL) == 3 && std::string(answer, 3) == "ok\n";
    closesocket(s);
    return ok;
}

// Resolves against the current directory, so the certificate files must lie where the test program
// is started.
CString FullPath(const wchar_t* name) {
    wchar_t buf[MAX_PATH];
    GetFullPathNameW(name, MAX_PATH, buf, nullptr);
    return buf;
}

class HttpsTest : public ::testing::Test {
protected:
    void SetUp() override {
        const char* front = getenv("STUDIO_TLS_FRONT");
        // Both numbers must parse: "8443 9000" gives tlsPort 8443 and controlPort 9000. GTEST_SKIP
        // returns from SetUp, so no server is started and the test body does not run.
        if (front == nullptr || sscanf(front, "%d %d", &tlsPort, &controlPort) != 2)
            GTEST_SKIP() << "runs under tls_front.py (CTest entry studio_net_https_test)";
        // The lambda looks handler up at each request, because the tests assign it only after
        // SetUp has built the server.
        server.reset(new LoopbackHttpServer([this](const TestHttpRequest& q) { return handler(q); }));
        ASSERT_TRUE(PointFrontAt(controlPort, server->Port()));
        ClearNetSettings();
        // Must equal the host name in Url(), since the download credential goes only to the
        // configured host.
        SetNetSetting(L"DownloadHost", L"localhost");
    }
    void TearDown() override { ClearNetSettings(); }

    std::string Url(const std::string& path) const {
        return "https://localhost:" + std::to_string(tlsPort) + path;
    }
    void Trust(const wchar_t* caFile) { SetNetSetting(L"CaFile", FullPath(caFile)); }

    int tlsPort = 0;
    int controlPort = 0;
    std::function<TestHttpReply(const TestHttpRequest&)> handler;
    // Declared after handler and therefore destroyed before it, so the server does not outlive the
    // function it calls.
    std::unique_ptr<LoopbackHttpServer> server;
    MessageSink sink;
    ScratchFolder folder;
};

}  // namespace

TEST_F(HttpsTest, DownloadFromATrustedServer) {
    const std::string body = PatternBytes(300000, 4);
    handler = [&](const TestHttpRequest&) {
        TestHttpReply r;
        r.body = body;
        // The server insists on this credential, so a successful download also shows that the
        // client sent it through the front.
        r.basicAuth = kDefaultCredential;
        return r;
    };
    Trust(L"tls-ca.pem");
    CString path = folder / L"pack.zip";
    ASSERT_TRUE(sink.Download(Url("/pack.zip"), path));
    EXPECT_EQ(ReadFileBytes(path), body);
    ASSERT_EQ(server->Requests().size(), 1u);
    // The port is the front's, not the backend's: the client builds the header from the address it
    // was given, and the relay leaves it unchanged.
    EXPECT_EQ(server->Requests()[0].Header("Host"), "localhost:" + std::to_string(tlsPort));
}

TEST_F(HttpsTest, UntrustedCertificateIsRefused) {
    handler = [](const TestHttpRequest&) {
        TestHttpReply r;
        r.body = "secret content";
        return r;
    };
    // A certificate for the right name from an authority the client does not trust.
    Trust(L"tls-other-ca.pem");
    CString path = folder / L"pack.zip";
    EXPECT_FALSE(sink.Download(Url("/pack.zip"), path));
    EXPECT_FALSE(PathExists(path));
    EXPECT_FALSE(PathExists(path + L".part"));
    // The request, with its credentials, never went out.
    EXPECT_TRUE(server->Requests().empty());

    // The query client has to refuse the same certificate, as CaFile still names the other
    // authority. The request list covers both clients and must still be empty.
    SongDbClient client;
    SetNetSetting(L"SongDbUrl", CString(Url("/ceshi.php").c_str()));
    EXPECT_FALSE(client.Select("select 1"));
    EXPECT_TRUE(server->Requests().empty());
}

TEST_F(HttpsTest, QueriesOverTls) {
    handler = [](const TestHttpRequest&) {
        TestHttpReply r;
        r.body = "Code::1##||Code::2##||";
        return r;
    };
    Trust(L"tls-ca.pem");
    SetNetSetting(L"SongDbUrl", CString(Url("/ceshi.php").c_str()));
    SongDbClient client;
    ASSERT_TRUE(client.Select("select * from TotalSong"));
    EXPECT_EQ(client.GetRowCount(), 2);

    // The general client's own authority file, with no configured one.
    SetNetSetting(L"CaFile", nullptr);
    CurlHttpClient general;
    std::string reply;
    EXPECT_EQ(general.GetWithCa(Url("/g"), &reply, CStringA(FullPath(L"tls-ca.pem"))), CURLE_OK);
    EXPECT_EQ(reply, "Code::1##||Code::2##||");
    // Only the authority file differs from the successful call above, so this failure shows that
    // the file passed in decides the trust.
    EXPECT_NE(general.GetWithCa(Url("/g"), &reply, CStringA(FullPath(L"tls-other-ca.pem"))), CURLE_OK);
}
