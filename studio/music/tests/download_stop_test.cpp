// Stopping a song download from another thread: the stop reaches the socket only
// while the download holds it, never one that took its number after it closed.
#include <gtest/gtest.h>

#include <winsock2.h>

#include "download_stop.h"
#include "loopback_http_server.h"

namespace {

SOCKET ConnectTo(const LoopbackHttpServer& server) {
    SOCKET s = socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
    sockaddr_in a = {};
    a.sin_family = AF_INET;
    a.sin_port = htons((u_short)server.Port());
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (connect(s, (sockaddr*)&a, sizeof(a)) != 0) {
        closesocket(s);
        return INVALID_SOCKET;
    }
    const char request[] = "GET /x HTTP/1.1\r\nHost: x\r\n\r\n";
    send(s, request, (int)sizeof(request) - 1, 0);
    return s;
}

// Everything the peer sends until it closes.
std::string ReadToEnd(SOCKET s) {
    std::string all;
    char buffer[4096];
    for (int n; (n = recv(s, buffer, sizeof(buffer), 0)) > 0;) all.append(buffer, (size_t)n);
    return all;
}

struct Winsock {
    Winsock() { started = WSAStartup(MAKEWORD(2, 2), &wsa) == 0; }
    ~Winsock() {
        if (started) WSACleanup();
    }
    WSADATA wsa;
    bool started;
};

}  // namespace

TEST(DownloadStop, AStopAfterTheConnectionEndedLeavesTheNextSocketAlone) {
    Winsock winsock;
    ASSERT_TRUE(winsock.started);
    LoopbackHttpServer quick([](const TestHttpRequest&) {
        TestHttpReply r;
        r.body = "short";
        return r;
    });
    LoopbackHttpServer slow([](const TestHttpRequest&) {
        TestHttpReply r;
        r.delayMs = 500;
        r.body = std::string(3000, 's');
        return r;
    });
    DownloadStop stop;
    stop.Reset();
    SOCKET first = ConnectTo(quick);
    ASSERT_NE(INVALID_SOCKET, first);
    {
        WatchedSocket watched(stop, first);
        char buffer[256];
        long n;
        while ((n = watched.Receive(buffer, sizeof(buffer))) > 0) {
        }
        EXPECT_EQ(0, n);  // the server closed
        // The download closes its socket now, the watch still in scope; another
        // transfer's socket (this one, or the server's side of it) may take the
        // number at once.
        closesocket(first);
        SOCKET next = ConnectTo(slow);
        ASSERT_NE(INVALID_SOCKET, next);
        // The case needs the number back: a stop that still reached the closed
        // socket would then cut this transfer.
        if (next != first) {
            closesocket(next);
            stop.Reset();
            GTEST_SKIP() << "the next socket took another number: nothing a stop could cut";
        }
        // The tab goes away meanwhile and stops the download.
        stop.Request();
        const std::string reply = ReadToEnd(next);
        EXPECT_NE(std::string::npos, reply.find(std::string(3000, 's'))) << "the other transfer was cut";
        closesocket(next);
    }
    stop.Reset();
}
