/*
 * Accepts loopback connections on one thread and serves each on a worker thread of its own, which
 * reads and records one request, calls the handler and sends what its reply describes. The threads
 * share the socket, worker and request lists under m_lock. The event m_stop cuts short the waits
 * and stalled sends, so that the destructor can join the threads. Sockets stay in blocking mode
 * except while SendAll runs.
 */
#include "loopback_http_server.h"

#include <ws2tcpip.h>

#include <algorithm>
#include <stdlib.h>
#include <string.h>

namespace {

bool SameNoCase(const std::string& a, const std::string& b) {
    return a.size() == b.size() && _strnicmp(a.data(), b.data(), a.size()) == 0;
}

std::string Trim(const std::string& s) {
    size_t b = s.find_first_not_of(" \t");
    size_t e = s.find_last_not_of(" \t\r");
    return b == std::string::npos ? std::string() : s.substr(b, e - b + 1);
}

const char* ReasonOf(int status) {
    switch (status) {
    case 100: return "Continue";
    case 200: return "OK";
    case 206: return "Partial Content";
    case 301: return "Moved Permanently";
    case 302: return "Found";
    case 401: return "Unauthorized";
    case 403: return "Forbidden";
    case 404: return "Not Found";
    case 416: return "Range Not Satisfiable";
    case 500: return "Internal Server Error";
    default: return "Status";
    }
}

// Sends without blocking, so that the server's end (`stop` set) ends a send to a
// peer that stopped reading: under Wine a blocking send to a peer that closed
// its end unread may never return.
bool SendAll(SOCKET s, const char* data, size_t size, HANDLE stop) {
    u_long nonBlocking = 1;
    ioctlsocket(s, FIONBIO, &nonBlocking);
    bool ok = true;
    while (ok && size > 0) {
        // The cap of 1 MiB for one send keeps the size within an int; the loop sends the rest.
        int n = send(s, data, (int)std::min<size_t>(size, 1 << 20), 0);
        if (n > 0) {
            data += n;
            size -= (size_t)n;
        } else if (n < 0 && WSAGetLastError() == WSAEWOULDBLOCK) {
            fd_set writable;
            FD_ZERO(&writable);
            FD_SET(s, &writable);
            // Waits up to 100 ms for room in the send buffer, then polls the stop event, so a peer
            // that has stopped reading delays shutdown by about one such slice.
            timeval slice = {0, 100 * 1000};
            select(0, nullptr, &writable, nullptr, &slice);
            ok = WaitForSingleObject(stop, 0) == WAIT_TIMEOUT;
        } else {
            ok = false;
        }
    }
    // Back to blocking mode, because the recv loops in Serve take a negative result as the end of
    // the connection and would otherwise stop as soon as no data is waiting.
    nonBlocking = 0;
    ioctlsocket(s, FIONBIO, &nonBlocking);
    return ok;
}

// Reads up to the end of the request head; false when the peer closed first.
bool ReadHead(SOCKET s, std::string& head, std::string& rest) {
    char buf[4096];
    std::string data;
    for (;;) {
        // The search covers all data so far, so a blank line split between two recv calls is still
        // found. Bytes after it already belong to the body and go to rest.
        size_t end = data.find("\r\n\r\n");
        if (end != std::string::npos) {
            head = data.substr(0, end + 4);
            rest = data.substr(end + 4);
            return true;
        }
        if (data.size() > 64 * 1024) return false;
        int n = recv(s, buf, sizeof(buf), 0);
        if (n <= 0) return false;
        data.append(buf, (size_t)n);
    }
}

bool ParseHead(const std::string& head, TestHttpRequest& request) {
    size_t lineEnd = head.find("\r\n");
    std::string first = head.substr(0, lineEnd);
    size_t a = first.find(' ');
    // With no first space this search starts at npos and finds nothing, so the next test catches
    // both cases. For "GET /a HTTP/1.1", a is 3 and b is 6, which gives the target "/a".
    size_t b = first.find(' ', a == std::string::npos ? a : a + 1);
    if (a == std::string::npos || b == std::string::npos) return false;
    request.method = first.substr(0, a);
    request.target = first.substr(a + 1, b - a - 1);
    size_t pos = lineEnd + 2;
    while (pos < head.size()) {
        size_t end = head.find("\r\n", pos);
        if (end == std::string::npos || end == pos) break;
        std::string line = head.substr(pos, end - pos);
        size_t colon = line.find(':');
        if (colon != std::string::npos)
            request.headers.emplace_back(Trim(line.substr(0, colon)), Trim(line.substr(colon + 1)));
        pos = end + 2;
    }
    return true;
}

// The byte range a "Range: bytes=a-[b]" header asks of a body of `size` bytes.
bool ParseRange(const std::string& header, size_t size, size_t* first, size_t* last) {
    // For a body of 10 bytes "bytes=2-" gives 2 to 9, and "bytes=2-50" is cut to the same. The
    // suffix form "bytes=-5" is refused: strtoull takes the minus as a sign and leaves no dash to
    // find. first is not checked against size here; Answer does that.
    if (header.compare(0, 6, "bytes=") != 0) return false;
    const char* p = header.c_str() + 6;
    char* end = nullptr;
    unsigned long long a = strtoull(p, &end, 10);
    if (end == p || *end != '-') return false;
    unsigned long long b = size > 0 ? size - 1 : 0;
    if (end[1] != 0) b = strtoull(end + 1, nullptr, 10);
    *first = (size_t)a;
    *last = (size_t)std::min<unsigned long long>(b, size > 0 ? size - 1 : 0);
    return true;
}

}  // namespace

std::string TestHttpRequest::Header(const std::string& name) const {
    for (const auto& h : headers)
        if (SameNoCase(h.first, name)) return h.second;
    return std::string();
}

bool TestHttpRequest::HasHeader(const std::string& name) const {
    for (const auto& h : headers)
        if (SameNoCase(h.first, name)) return true;
    return false;
}

std::string LoopbackHttpServer::Base64(const std::string& text) {
    static const char table[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string out;
    size_t i = 0;
    for (; i + 2 < text.size(); i += 3) {
        // Three bytes make 24 bits, cut into four 6-bit table indexes: "a:b" gives 24, 19, 41, 34
        // and so "YTpi".
        unsigned v = ((unsigned char)text[i] << 16) | ((unsigned char)text[i + 1] << 8) | (unsigned char)text[i + 2];
        out += table[v >> 18];
        out += table[(v >> 12) & 63];
        out += table[(v >> 6) & 63];
        out += table[v & 63];
    }
    // One byte left over fills two characters and takes two padding signs: "a" becomes "YQ==". Two
    // bytes left over fill three characters and take one.
    if (i + 1 == text.size()) {
        unsigned v = (unsigned char)text[i] << 16;
        out += table[v >> 18];
        out += table[(v >> 12) & 63];
        out += "==";
    } else if (i + 2 == text.size()) {
        unsigned v = ((unsigned char)text[i] << 16) | ((unsigned char)text[i + 1] << 8);
        out += table[v >> 18];
        out += table[(v >> 12) & 63];
        out += table[(v >> 6) & 63];
        out += '=';
    }
    return out;
}

LoopbackHttpServer::LoopbackHttpServer(Handler handler, int port) : m_handler(std::move(handler)) {
    WSADATA data;
    WSAStartup(MAKEWORD(2, 2), &data);
    // Manual reset keeps the event signalled once set, so all the workers see it and not just the
    // first to wait.
    m_stop = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    m_listen = socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
    sockaddr_in addr = {};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    addr.sin_port = htons((u_short)port);
    bind(m_listen, reinterpret_cast<sockaddr*>(&addr), sizeof(addr));
    listen(m_listen, SOMAXCONN);
    int len = sizeof(addr);
    // Reads the address back because with port 0 the system picks the port during bind. The socket
    // already listens here, so a client can connect as soon as the constructor returns.
    getsockname(m_listen, reinterpret_cast<sockaddr*>(&addr), &len);
    m_port = ntohs(addr.sin_port);
    m_acceptThread = std::thread([this] { AcceptLoop(); });
}

LoopbackHttpServer::~LoopbackHttpServer() {
    SetEvent(m_stop);
    closesocket(m_listen);
    // Once the accept thread has ended, no worker or socket is added any more, so m_workers can be
    // walked below without the lock.
    m_acceptThread.join();
    {
        // The lock must be released before the joins, since each worker takes it to leave.
        // shutdown wakes a worker blocked in recv but leaves the handle open for the worker to
        // close.
        std::lock_guard<std::mutex> guard(m_lock);
        for (SOCKET s : m_clients) shutdown(s, SD_BOTH);
    }
    for (std::thread& t : m_workers) t.join();
    CloseHandle(m_stop);
    WSACleanup();
}

std::string LoopbackHttpServer::Url(const std::string& path, const std::string& host) const {
    return "http://" + host + ":" + std::to_string(m_port) + path;
}

std::vector<TestHttpRequest> LoopbackHttpServer::Requests() const {
    std::lock_guard<std::mutex> guard(m_lock);
    return m_requests;
}

bool LoopbackHttpServer::Wait(int ms) const { return WaitForSingleObject(m_stop, (DWORD)ms) == WAIT_TIMEOUT; }

void LoopbackHttpServer::AcceptLoop() {
    for (;;) {
        SOCKET client = accept(m_listen, nullptr, nullptr);
        if (client == INVALID_SOCKET) return;  // closed by the destructor
        std::lock_guard<std::mutex> guard(m_lock);
        m_clients.push_back(client);
        m_workers.emplace_back([this, client] { Serve(client); });
    }
}

void LoopbackHttpServer::Serve(SOCKET client) {
    std::string head, body;
    TestHttpRequest request;
    if (ReadHead(client, head, body) && ParseHead(head, request)) {
        // A client that sent this header may hold its body back until the interim reply arrives,
        // so the reply has to go out before the body is read.
        if (SameNoCase(request.Header("Expect"), "100-continue")) SendAll(client, "HTTP/1.1 100 Continue\r\n\r\n", 25, m_stop);
        // A missing Content-Length reads as "" and so as 0, and no more body is awaited. What
        // ReadHead took past the head counts towards the length.
        size_t want = (size_t)strtoull(request.Header("Content-Length").c_str(), nullptr, 10);
        char buf[16384];
        while (body.size() < want) {
            int n = recv(client, buf, sizeof(buf), 0);
            if (n <= 0) break;
            body.append(buf, (size_t)n);
        }
        request.body = body;
        {
            // Recorded before answering, so Requests() shows a request while its reply is still
            // delayed or stalled. A body cut short by the peer is recorded as far as it came.
            std::lock_guard<std::mutex> guard(m_lock);
            m_requests.push_back(request);
        }
        Answer(client, request);
    }
    shutdown(client, SD_SEND);
    // Let the peer read to the end before the socket goes.
    char sink[256];
    // The limit holds for each recv, so a peer that keeps its end open but stays silent for two
    // seconds no longer holds the worker.
    DWORD timeout = 2000;
    setsockopt(client, SOL_SOCKET, SO_RCVTIMEO, reinterpret_cast<const char*>(&timeout), sizeof(timeout));
    while (recv(client, sink, sizeof(sink), 0) > 0) {
    }
    // Removal and close happen under one lock, so the destructor cannot call shutdown on a handle
    // that was closed and perhaps given to another socket.
    std::lock_guard<std::mutex> guard(m_lock);
    m_clients.erase(std::remove(m_clients.begin(), m_clients.end(), client), m_clients.end());
    closesocket(client);
}

void LoopbackHttpServer::Answer(SOCKET client, const TestHttpRequest& request) {
    // The handler runs on the worker's thread, so it can be called for several connections at once
    // and must guard the state it shares.
    TestHttpReply reply = m_handler(request);
    std::string body = reply.body;
    int status = reply.status;
    std::vector<std::pair<std::string, std::string>> headers = reply.headers;
    // A failed credential check replaces the handler's status, body and headers, and skips the
    // range handling. rawHead, delays and drop settings still apply.
    if (!reply.basicAuth.empty() && request.Header("Authorization") != "Basic " + Base64(reply.basicAuth)) {
        status = 401;
        body = "denied";
        headers = {{"WWW-Authenticate", "Basic realm=\"test\""}};
    } else if (reply.acceptRanges) {
        headers.emplace_back("Accept-Ranges", "bytes");
        size_t first = 0, last = 0;
        // A range that does not parse leaves the full body and the handler's status. For 10 bytes,
        // "bytes=4-7" gives 206, "bytes 4-7/10" and a body of four bytes; a start of 10 gives 416.
        if (request.HasHeader("Range") && ParseRange(request.Header("Range"), body.size(), &first, &last)) {
            if (first >= body.size()) {
                status = 416;
                headers.emplace_back("Content-Range", "bytes */" + std::to_string(body.size()));
                body.clear();
            } else {
                status = 206;
                headers.emplace_back("Content-Range", "bytes " + std::to_string(first) + "-" + std::to_string(last) +
                                                          "/" + std::to_string(body.size()));
                body = body.substr(first, last - first + 1);
            }
        }
    }
    if (reply.delayMs > 0 && !Wait(reply.delayMs)) return;

    std::string head = reply.rawHead;
    if (head.empty()) {
        head = "HTTP/1.1 " + std::to_string(status) + " " + (reply.reason.empty() ? ReasonOf(status) : reply.reason) +
               "\r\n";
        for (const auto& h : headers) head += h.first + ": " + h.second + "\r\n";
        // The length is that of the whole body even when dropAfter will cut it, so the client can
        // tell that the transfer broke off.
        if (reply.sendContentLength) head += "Content-Length: " + std::to_string(body.size()) + "\r\n";
        head += "Connection: close\r\n\r\n";
    }
    if (!SendAll(client, head.data(), head.size(), m_stop)) return;
    if (request.method == "HEAD") return;

    size_t limit = std::min(body.size(), reply.dropAfter);
    size_t chunk = reply.chunkBytes > 0 ? reply.chunkBytes : limit;
    size_t sent = 0;
    while (sent < limit) {
        size_t n = std::min(chunk, limit - sent);
        // Cuts the piece so that sent lands exactly on pauseAfter, which the equality test below
        // needs. With 10 bytes, chunks of 4 and a pause after 6, the pieces are 4, 2, the pause,
        // then 4.
        if (reply.pauseAfter != TestHttpReply::kNever && sent < reply.pauseAfter)
            n = std::min(n, reply.pauseAfter - sent);
        if (!SendAll(client, body.data() + sent, n, m_stop)) return;
        sent += n;
        if (sent == reply.pauseAfter && !Wait(reply.pauseMs)) return;
        if (reply.chunkDelayMs > 0 && sent < limit && !Wait(reply.chunkDelayMs)) return;
    }
}
