/*
 * Runs an HTTP client socket against a server on the loopback address and checks both its results
 * and the public fields it leaves behind. A transfer has a fixed order: format the request header,
 * which gives its length, then create the socket, connect and send. The send also reads the
 * response header into the object, so status, lines and fields are answered from that stored text
 * while the body still waits on the connection. The helpers below wrap these steps, and each test
 * varies the server's reply or the state of the object.
 */
#include "net/http_socket.h"

#include "loopback_http_server.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Formats a GET for a fixed host and object and returns a copy of the text. The length starts at
// -1, so the comparison with strlen also shows that the call wrote it. A null result fails the
// test and gives an empty string instead of a crash.
std::string FormatHeader(CHttpSocket& s, const char* cookie, const char* referrer, long from, long to) {
    long length = -1;
    const char* h = s.FormatRequestHeader(const_cast<char*>("example.org"), const_cast<char*>("/audio/C/1.xm"),
                                          length, const_cast<char*>(cookie), const_cast<char*>(referrer), from, to);
    EXPECT_NE(h, nullptr);
    EXPECT_EQ(length, (long)strlen(s.m_requestHeader));
    return h != nullptr ? std::string(h, (size_t)length) : std::string();
}

// Connects to the server, sends the formatted GET for path and reads the header.
BOOL Request(CHttpSocket& s, const LoopbackHttpServer& server, const char* path) {
    long length = 0;
    s.FormatRequestHeader(const_cast<char*>("127.0.0.1"), const_cast<char*>(path), length);
    if (!s.Socket()) return FALSE;
    if (!s.Connect(const_cast<char*>("127.0.0.1"), server.Port())) return FALSE;
    // With a null text the header formatted above is sent, so length must come from that same
    // call. TRUE means a response header was read, not that the status was good: a 404 or 500
    // reply gives TRUE too.
    return s.SendRequest(nullptr, length);
}

std::string ReceiveAll(CHttpSocket& s) {
    std::string body;
    char buf[1024];
    // Appends by count, so NUL bytes in a body survive. The loop ends on zero and on negative
    // results alike, so a caller can't tell a finished body from a broken one here.
    for (long n; (n = s.Receive(buf, sizeof(buf))) > 0;) body.append(buf, (size_t)n);
    return body;
}

// Builds a reply whose status line and fields are given as text, for headers a well-behaved server
// would not send. The head must bring its own line ends and closing blank line.
TestHttpReply RawReply(const std::string& head, const std::string& body = std::string()) {
    TestHttpReply r;
    r.rawHead = head;
    r.body = body;
    return r;
}

}  // namespace

// The referrer comes right after Host, the cookie and range after the fixed fields, and one blank
// line ends the header in every case.
TEST(HttpSocket, RequestHeaderLayout) {
    const std::string base =
        "GET /audio/C/1.xm HTTP/1.1\r\nHost:example.org\r\n";
    const std::string common =
        "Accept:*/*\r\nUser-Agent:Mozilla/4.0 (compatible; MSIE 5.00; Windows 98)\r\nConnection:Keep-Alive\r\n";
    // The start alone decides whether there is a Range field: 0 to 50 gives none. The end is
    // written only when it lies above the start, so 100 to 200 gives "100-200" but 5 to 5 gives
    // the open "5-".
    struct Case {
        const char* cookie;
        const char* referrer;
        long from, to;
        std::string expected;
    } cases[] = {
        {nullptr, nullptr, 0, 0, base + common + "\r\n"},
        {nullptr, nullptr, 0, 50, base + common + "\r\n"},
        {nullptr, nullptr, 100, 0, base + common + "Range: bytes=100-\r\n\r\n"},
        {nullptr, nullptr, 100, 200, base + common + "Range: bytes=100-200\r\n\r\n"},
        {"id=7", "http://ref/", 5, 5,
         base + "Referer:http://ref/\r\n" + common + "Set Cookie:0id=7\r\nRange: bytes=5-\r\n\r\n"},
    };
    for (const Case& c : cases) {
        CHttpSocket s;
        EXPECT_EQ(FormatHeader(s, c.cookie, c.referrer, c.from, c.to), c.expected) << c.from << "-" << c.to;
        char copy[8];
        // The copy is cut to the buffer and fills all 8 bytes without a terminator, so it must be
        // compared by length, not as a C string.
        ASSERT_EQ(s.GetRequestHeader(copy, sizeof(copy)), 8);
        EXPECT_EQ(std::string(copy, 8), "GET /aud");
    }
}

TEST(HttpSocket, OverLongRequestIsRefused) {
    CHttpSocket s;
    std::string object = "/" + std::string(1100, 'a');
    // A stale 99 shows that the refusal resets the length. A caller that ignores the null result
    // then passes 0 to SendRequest, which refuses it too.
    long length = 99;
    EXPECT_EQ(s.FormatRequestHeader(const_cast<char*>("h"), &object[0], length), nullptr);
    EXPECT_EQ(length, 0);
    EXPECT_EQ(s.m_requestHeader[0], 0);

    // This server is declared after the socket object and is destroyed before it, hence the
    // explicit close at the end of the test.
    LoopbackHttpServer server([](const TestHttpRequest&) { return TestHttpReply(); });
    ASSERT_TRUE(s.Socket());
    ASSERT_TRUE(s.Connect(const_cast<char*>("127.0.0.1"), server.Port()));
    EXPECT_FALSE(s.SendRequest(nullptr, 0));  // nothing to send
    // Closed before the server goes: its reader, waiting for a request, sees the end
    // (under Wine a shutdown of the server's side alone may leave it waiting).
    EXPECT_TRUE(s.CloseSocket());
}

TEST(HttpSocket, DownloadsABody) {
    // 5003 bytes need at least five reads of the 1024-byte buffer in ReceiveAll, and the different
    // last three bytes would show a lost or misplaced tail.
    const std::string body = std::string(5000, 'x') + "end";
    LoopbackHttpServer server([&](const TestHttpRequest&) {
        TestHttpReply r;
        r.body = body;
        r.chunkBytes = 700;
        return r;
    });
    CHttpSocket s;
    ASSERT_TRUE(Request(s, server, "/audio/Ksc/42.hrt"));
    EXPECT_STREQ(s.m_ipText, "127.0.0.1");
    EXPECT_EQ(s.m_port, server.Port());
    EXPECT_EQ(s.GetServerState(), 200);
    char value[32];
    // The result counts the characters of the value without its terminator: 4 for "5003".
    ASSERT_EQ(s.GetField("Content-Length", value, sizeof(value)), 4);
    EXPECT_STREQ(value, "5003");
    int size = 0;
    EXPECT_EQ(std::string(s.GetResponseHeader(size)).substr(0, 17), "HTTP/1.1 200 OK\r\n");
    EXPECT_EQ(size, (int)strlen(s.m_responseHeader));
    // The header was read byte by byte: the whole body is left for the caller.
    EXPECT_EQ(ReceiveAll(s), body);
    // Reading up to the peer's close clears the connected flag, and a further read gives 0 rather
    // than an error.
    EXPECT_FALSE(s.m_connected);
    EXPECT_EQ(s.Receive(value, sizeof(value)), 0);

    auto requests = server.Requests();
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].target, "/audio/Ksc/42.hrt");
    EXPECT_EQ(requests[0].Header("Host"), "127.0.0.1");
    EXPECT_EQ(requests[0].Header("Connection"), "Keep-Alive");
}

TEST(HttpSocket, StatusAndAcceptance) {
    // Status and fields are judged separately. A 404 hides both, a 500 keeps both, and a status
    // that is no number, as in "2x0", gives -1 while the one-character length "3" can still be
    // read.
    struct Case {
        std::string head;
        int state;
        int field;
    } cases[] = {
        {"HTTP/1.1 404 Not Found\r\nContent-Length: 3\r\n\r\n", -1, -1},
        {"HTTP/1.1 500 Internal Server Error\r\nContent-Length: 3\r\n\r\n", 500, 1},
        {"HTTP/1.1 206 Partial Content\r\nContent-Length: 3\r\n\r\n", 206, 1},
        {"HTTP/1.1 2x0 Odd\r\nContent-Length: 3\r\n\r\n", -1, 1},
        {"HTTP/1\r\n\r\n", -1, -1},
    };
    for (const Case& c : cases) {
        LoopbackHttpServer server([&](const TestHttpRequest&) { return RawReply(c.head, "abc"); });
        CHttpSocket s;
        EXPECT_TRUE(Request(s, server, "/"));
        char value[16];
        EXPECT_EQ(s.GetServerState(), c.state) << c.head;
        EXPECT_EQ(s.GetField("Content-Length", value, sizeof(value)), c.field) << c.head;
    }
}

TEST(HttpSocket, ResponseLinesAndFields) {
    LoopbackHttpServer server([](const TestHttpRequest&) {
        return RawReply("HTTP/1.1 200 OK\r\nContent-Length: 12345\r\nX-Length: 7\r\n\r\n");
    });
    CHttpSocket s;
    ASSERT_TRUE(Request(s, server, "/"));
    char line[64];
    // Lines come back with their line ends, and the blank line that closes the header counts as a
    // line of its own.
    const char* expected[] = {"HTTP/1.1 200 OK\r\n", "Content-Length: 12345\r\n", "X-Length: 7\r\n", "\r\n"};
    // The second round shows that the -1 after the last line also rewinds the position to the
    // first line.
    for (int round = 0; round < 2; ++round) {
        for (const char* e : expected) {
            int n = s.GetResponseLine(line, sizeof(line));
            ASSERT_EQ(n, (int)strlen(e));
            EXPECT_EQ(std::string(line, (size_t)n), e);
        }
        EXPECT_EQ(s.GetResponseLine(line, sizeof(line)), -1);  // then from the top again
    }
    // A line longer than the buffer gives its start; the next call the next line.
    EXPECT_EQ(s.GetResponseLine(line, 4), 4);
    EXPECT_EQ(std::string(line, 4), "HTTP");
    EXPECT_EQ(s.GetResponseLine(line, sizeof(line)), (int)strlen(expected[1]));

    char value[8];
    // "Length" first occurs inside "Content-Length".
    EXPECT_EQ(s.GetField("Length", value, sizeof(value)), 5);
    EXPECT_STREQ(value, "12345");
    // The value is cut to the buffer and always terminated; the result is the
    // value's whole length, so a caller sees that it was cut.
    char small[3] = {'z', 'z', 'z'};
    EXPECT_EQ(s.GetField("Content-Length", small, sizeof(small)), 5);
    EXPECT_STREQ(small, "12");
    char one[1] = {'z'};
    EXPECT_EQ(s.GetField("Content-Length", one, sizeof(one)), 5);
    EXPECT_EQ(one[0], 0);
    EXPECT_EQ(s.GetField("Content-Type", value, sizeof(value)), -1);
    // Without room for even the terminator the call fails, although the field exists.
    EXPECT_EQ(s.GetField("Content-Length", value, 0), -1);
}

TEST(HttpSocket, FieldsAfterANulByteAreFound) {
    // A NUL byte in a field ends no text: the fields after it and a not-found
    // status behind one are read as in any header.
    const std::string withNul("HTTP/1.1 200 OK\r\nX-Odd: a\0b\r\nContent-Length: 321\r\n\r\n", 52);
    // The literal is split after the NUL because "\0404" would be read as the octal escape \040, a
    // space, followed by "4". The explicit sizes, 52 and 45, are needed since a string built from
    // a plain literal would stop at the NUL.
    const std::string notFound("HTTP/1.1\0" "404 Not Found\r\nContent-Length: 9\r\n\r\n", 45);
    for (const std::string& head : {withNul, notFound}) {
        LoopbackHttpServer server([&](const TestHttpRequest&) { return RawReply(head); });
        CHttpSocket s;
        ASSERT_TRUE(Request(s, server, "/"));
        // The stored size counts the NUL, so it equals the full head, where strlen would give
        // less.
        ASSERT_EQ(s.m_responseHeaderSize, (int)head.size());
        char value[16] = "";
        if (head == withNul) {
            EXPECT_EQ(s.GetField("Content-Length", value, sizeof(value)), 3);
            EXPECT_STREQ(value, "321");
            // A value holding the NUL comes back whole, by its length.
            EXPECT_EQ(s.GetField("X-Odd", value, sizeof(value)), 3);
            EXPECT_EQ(std::string(value, 3), std::string("a\0b", 3));
        } else {
            EXPECT_EQ(s.GetField("Content-Length", value, sizeof(value)), -1);
            EXPECT_EQ(s.GetServerState(), -1);
        }
    }
}

TEST(HttpSocket, MissingLengthAndShortBodyShowToTheCaller) {
    TestHttpReply noLength;
    noLength.body = "no length here";
    noLength.sendContentLength = false;
    TestHttpReply shortBody;
    shortBody.body = std::string(4000, 'q');
    shortBody.dropAfter = 1500;
    for (const TestHttpReply& reply : {noLength, shortBody}) {
        LoopbackHttpServer server([&](const TestHttpRequest&) { return reply; });
        CHttpSocket s;
        ASSERT_TRUE(Request(s, server, "/"));
        char value[16] = "";
        // -1 stands for no announced length. A closed connection ends ReceiveAll in the same way
        // whether the body is whole or cut, so comparing with this number is how a caller notices
        // a short body.
        long expected = s.GetField("Content-Length", value, sizeof(value)) > 0 ? atol(value) : -1;
        std::string received = ReceiveAll(s);
        // Either no length was announced, or the peer closed before it arrived.
        EXPECT_TRUE(expected < 0 || (long)received.size() < expected);
        EXPECT_FALSE(s.m_connected);
    }
}

TEST(HttpSocket, OverLongResponseHeaderIsAnError) {
    // 17 bytes of status line, 10 of field name, 2000 of filler and 4 of line ends make 2031, more
    // than the header buffer takes.
    std::string head = "HTTP/1.1 200 OK\r\nX-Filler: " + std::string(2000, 'f') + "\r\n\r\n";
    LoopbackHttpServer server([&](const TestHttpRequest&) { return RawReply(head); });
    CHttpSocket s;
    EXPECT_FALSE(Request(s, server, "/"));
    int size = 0;
    s.GetResponseHeader(size);
    EXPECT_EQ(size, CHttpSocket::HeaderBufferSize - 1);
    EXPECT_EQ(strlen(s.m_responseHeader), (size_t)size);  // terminated inside the buffer
    // The stored part does begin with a 200 status line, but a header that never reached its end
    // yields neither status nor fields.
    EXPECT_EQ(s.GetServerState(), -1);
    char value[8];
    EXPECT_EQ(s.GetField("X-Filler", value, sizeof(value)), -1);
}

TEST(HttpSocket, ReadsHaveTimeLimits) {
    CHttpSocket fresh;
    ASSERT_TRUE(fresh.Socket());
    // Winsock gives this option as a DWORD in milliseconds. The default is already in place after
    // Socket, before any connection.
    DWORD timeout = 0;
    int len = sizeof(timeout);
    getsockopt(fresh.m_socket, SOL_SOCKET, SO_RCVTIMEO, reinterpret_cast<char*>(&timeout), &len);
    EXPECT_EQ(timeout, (DWORD)CHttpSocket::DefaultTimeoutMs);

    // A server that says nothing: the read gives up at the caller's limit.
    TestHttpReply silent;
    silent.delayMs = 30000;
    LoopbackHttpServer server([&](const TestHttpRequest&) { return silent; });
    CHttpSocket s;
    long length = 0;
    s.FormatRequestHeader(const_cast<char*>("127.0.0.1"), const_cast<char*>("/"), length);
    ASSERT_TRUE(s.Socket());
    // The limit needs an open socket and must be set before the send, which waits for the response
    // header. Request leaves no room for that, so its steps are written out here.
    ASSERT_TRUE(s.SetTimeout(300, 0));
    ASSERT_TRUE(s.Connect(const_cast<char*>("127.0.0.1"), server.Port()));
    EXPECT_FALSE(s.SendRequest(nullptr, length));
    EXPECT_EQ(s.GetServerState(), -1);
}

TEST(HttpSocket, SocketAndConnectStates) {
    LoopbackHttpServer server([](const TestHttpRequest&) { return TestHttpReply(); });
    CHttpSocket s;
    EXPECT_FALSE(s.Connect(nullptr, 80));
    ASSERT_TRUE(s.Socket());
    ASSERT_TRUE(s.Connect(const_cast<char*>("localhost"), server.Port()));
    EXPECT_FALSE(s.Socket());  // already connected: the connection stays
    EXPECT_TRUE(s.m_connected);

    // A new connection on a connected object starts with Socket.
    EXPECT_FALSE(s.Connect(const_cast<char*>("127.0.0.1"), server.Port()));
    EXPECT_FALSE(s.m_connected);
    EXPECT_EQ(s.m_socket, (SOCKET)0);

    // A copy is needed because m_ipText is the object's own buffer. The failed lookup below must
    // leave the last address text in it.
    std::string ip = s.m_ipText;
    ASSERT_TRUE(s.Socket());
    // The "invalid" top-level domain is reserved and never resolves.
    EXPECT_FALSE(s.Connect(const_cast<char*>("no-such-host.invalid"), server.Port()));
    EXPECT_EQ(ip, s.m_ipText);
    EXPECT_FALSE(s.m_connected);

    // Nobody listens on a port whose server has gone.
    int deadPort = 0;
    {
        LoopbackHttpServer gone([](const TestHttpRequest&) { return TestHttpReply(); });
        deadPort = gone.Port();
    }
    EXPECT_FALSE(s.Connect(const_cast<char*>("127.0.0.1"), deadPort));
    EXPECT_TRUE(s.CloseSocket());
    // After the close there is no socket to set a limit on.
    EXPECT_FALSE(s.SetTimeout(100, 0));
}

TEST(HttpSocket, CopyLeavesTheConnectionWithTheSource) {
    LoopbackHttpServer server([](const TestHttpRequest&) {
        TestHttpReply r;
        r.body = "payload";
        return r;
    });
    CHttpSocket s;
    ASSERT_TRUE(Request(s, server, "/"));
    {
        // Copying takes the header texts and address but not the socket, so just one object owns
        // the connection. The body is still unread here, and receiving it at the end proves that
        // destroying the copies did not close it.
        CHttpSocket copy(s);
        EXPECT_FALSE(copy.m_connected);
        EXPECT_EQ(copy.m_socket, (SOCKET)0);
        EXPECT_EQ(copy.GetServerState(), 200);
        EXPECT_STREQ(copy.m_requestHeader, s.m_requestHeader);
        CHttpSocket assigned;
        assigned = s;
        EXPECT_FALSE(assigned.m_connected);
        EXPECT_STREQ(assigned.m_ipText, "127.0.0.1");
    }  // the copies go without touching the source's socket
    EXPECT_EQ(ReceiveAll(s), "payload");
}
