// A scriptable HTTP/1.1 server on 127.0.0.1 for tests. Each request is answered by
// the test's handler, whose reply says the status, headers, body and how the body
// goes out: delayed, paced, stalled, dropped after some bytes, in byte ranges,
// behind basic authentication. Every connection is closed after its reply.
#pragma once

#include <winsock2.h>
#include <windows.h>

#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

struct TestHttpRequest {
    std::string method;
    std::string target;
    std::vector<std::pair<std::string, std::string>> headers;
    std::string body;

    // The value of a header (name compared without case), or "" when absent.
    std::string Header(const std::string& name) const;
    bool HasHeader(const std::string& name) const;
};

struct TestHttpReply {
    static constexpr size_t kNever = (size_t)-1;

    int status = 200;
    std::string reason;  // empty: the usual reason phrase of the status
    std::vector<std::pair<std::string, std::string>> headers;
    std::string body;
    bool sendContentLength = true;
    // Answer "Range: bytes=a-" and "bytes=a-b" with 206 and the slice (416 past the end).
    bool acceptRanges = false;
    // "user:password": requests without these basic credentials get 401.
    std::string basicAuth;
    // Wait this long before the status line.
    int delayMs = 0;
    // Send the body in pieces of chunkBytes with chunkDelayMs between them.
    size_t chunkBytes = 0;
    int chunkDelayMs = 0;
    // After pauseAfter body bytes, wait pauseMs (a stall).
    size_t pauseAfter = kNever;
    int pauseMs = 0;
    // Close the connection after this many body bytes.
    size_t dropAfter = kNever;
    // When not empty: sent as it stands instead of the formatted status line and
    // headers (the body follows it).
    std::string rawHead;
};

class LoopbackHttpServer {
public:
    using Handler = std::function<TestHttpReply(const TestHttpRequest&)>;

    // port 0: any free port.
    explicit LoopbackHttpServer(Handler handler, int port = 0);
    ~LoopbackHttpServer();
    LoopbackHttpServer(const LoopbackHttpServer&) = delete;
    LoopbackHttpServer& operator=(const LoopbackHttpServer&) = delete;

    int Port() const { return m_port; }
    // "http://<host>:<port><path>".
    std::string Url(const std::string& path, const std::string& host = "127.0.0.1") const;
    // Every request received so far, in order.
    std::vector<TestHttpRequest> Requests() const;

    static std::string Base64(const std::string& text);

private:
    void AcceptLoop();
    void Serve(SOCKET client);
    void Answer(SOCKET client, const TestHttpRequest& request);
    // Waits up to ms; false when the server is stopping.
    bool Wait(int ms) const;

    Handler m_handler;
    SOCKET m_listen = INVALID_SOCKET;
    int m_port = 0;
    HANDLE m_stop = nullptr;
    std::thread m_acceptThread;
    mutable std::mutex m_lock;
    std::vector<std::thread> m_workers;
    std::vector<SOCKET> m_clients;
    std::vector<TestHttpRequest> m_requests;
};
