/*
 * Serves byte arrays over HTTP from background threads, one accepting connections and one for each
 * connection. A connection reads one request, records it, copies the matching route, sends the
 * answer and closes. Routes, requests and the list of connection threads are shared under one
 * mutex, while the stop flag and the finished count are atomic. Check that the server is listening
 * before using its port.
 */
#include "loopback_server.h"

#include <ws2tcpip.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>

LoopbackServer::LoopbackServer() {
    WSADATA wsa;
    WSAStartup(MAKEWORD(2, 2), &wsa);
    m_listener = socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
    sockaddr_in address = {};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // Port 0 lets the system pick a free port, and getsockname then reads back which one.
    address.sin_port = 0;
    int length = sizeof address;
    if (m_listener == INVALID_SOCKET || bind(m_listener, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
        listen(m_listener, 16) != 0 || getsockname(m_listener, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
        if (m_listener != INVALID_SOCKET) closesocket(m_listener);
        // Leaves Listening() false and no acceptor thread running, which the destructor allows
        // for.
        m_listener = INVALID_SOCKET;
        return;
    }
    m_port = ntohs(address.sin_port);
    m_acceptor = std::thread([this] { AcceptLoop(); });
}

LoopbackServer::~LoopbackServer() {
    m_stopping = true;
    // Closing the listener makes the blocked accept fail, which ends the acceptor. It is joined
    // before the connections, so the list can't grow while it is walked. The mutex isn't held
    // here, since connection threads need it to finish.
    if (m_listener != INVALID_SOCKET) closesocket(m_listener);
    if (m_acceptor.joinable()) m_acceptor.join();
    for (auto& t : m_connections) t.join();
    WSACleanup();
}

void LoopbackServer::Set(const std::string& path, const Route& route) {
    std::lock_guard<std::mutex> hold(m_lock);
    m_routes[path] = route;
}

std::vector<LoopbackServer::Request> LoopbackServer::Requests() {
    std::lock_guard<std::mutex> hold(m_lock);
    return m_requests;
}

void LoopbackServer::AcceptLoop() {
    while (!m_stopping) {
        SOCKET client = accept(m_listener, nullptr, nullptr);
        if (client == INVALID_SOCKET) break;
        std::lock_guard<std::mutex> hold(m_lock);
        m_connections.emplace_back([this, client] { Serve(client); });
    }
}

namespace {

bool SendAll(SOCKET s, const char* data, size_t n) {
    while (n > 0) {
        // send may take fewer bytes than offered, so the loop moves on by what was really sent.
        int sent = send(s, data, int(std::min<size_t>(n, 65536)), 0);
        if (sent <= 0) return false;
        data += sent;
        n -= size_t(sent);
    }
    return true;
}

// Looks only after line breaks, so the request line is skipped. The name must match in case and be
// followed directly by the colon: "Range: bytes=5-" gives "bytes=5-", and a missing header gives
// an empty string.
std::string HeaderValue(const std::string& head, const std::string& name) {
    size_t at = 0;
    while ((at = head.find("\r\n", at)) != std::string::npos) {
        at += 2;
        if (head.compare(at, name.size(), name) == 0 && head.compare(at + name.size(), 1, ":") == 0) {
            size_t start = head.find_first_not_of(' ', at + name.size() + 1);
            return head.substr(start, head.find("\r\n", start) - start);
        }
    }
    return std::string();
}

}  // namespace

void LoopbackServer::Serve(SOCKET client) {
    std::string head;
    char buffer[4096];
    while (head.find("\r\n\r\n") == std::string::npos) {
        int got = recv(client, buffer, sizeof buffer, 0);
        if (got <= 0) break;
        head.append(buffer, size_t(got));
    }
    Request request;
    size_t space = head.find(' ');
    // "GET /a.mp3 HTTP/1.1" gives "/a.mp3".
    request.path = space == std::string::npos ? "" : head.substr(space + 1, head.find(' ', space + 1) - space - 1);
    request.range = HeaderValue(head, "Range");
    Route route;
    bool found;
    {
        // The request is recorded before any answer goes out, so a client that has its reply will
        // find it in Requests(). Copying the route lets a slow transfer run without the lock,
        // unaffected by a later Set.
        std::lock_guard<std::mutex> hold(m_lock);
        m_requests.push_back(request);
        auto it = m_routes.find(request.path);
        found = it != m_routes.end();
        if (found) route = it->second;
    }

    char header[512];
    size_t start = 0;
    const size_t size = route.body.size();
    const unsigned long long announced = route.claimedSize != 0 ? route.claimedSize : size;
    if (!found) {
        const char body[] = "<h1>404</h1>\n";
        snprintf(header, sizeof header,
                 "HTTP/1.1 404 Not Found\r\nContent-Type: text/html\r\nContent-Length: %u\r\nConnection: close\r\n\r\n%s",
                 unsigned(sizeof body - 1), body);
        SendAll(client, header, strlen(header));
    } else if (route.honoursRange && request.range.compare(0, 6, "bytes=") == 0) {
        // Only the start of the range is used: "bytes=100-199" is answered from 100 to the end.
        start = size_t(_strtoui64(request.range.c_str() + 6, nullptr, 10));
        if (start >= size) {
            snprintf(header, sizeof header,
                     "HTTP/1.1 416 Range Not Satisfiable\r\nContent-Range: bytes */%zu\r\nContent-Length: 0\r\n"
                     "Connection: close\r\n\r\n",
                     size);
            SendAll(client, header, strlen(header));
            // The answer is complete, so this skips both the body and the reset below.
            found = false;
        } else {
            // With a 1000-byte body, a claimed size of 5000 and a start of 200, this announces
            // bytes 200-4999/5000 and a length of 4800, though at most 800 bytes follow.
            snprintf(header, sizeof header,
                     "HTTP/1.1 206 Partial Content\r\nContent-Range: bytes %zu-%llu/%llu\r\nContent-Length: %llu\r\n"
                     "Content-Type: application/octet-stream\r\nConnection: close\r\n\r\n",
                     start, announced - 1, announced, announced - start);
            SendAll(client, header, strlen(header));
        }
    } else {
        snprintf(header, sizeof header,
                 "HTTP/1.1 200 OK\r\nContent-Length: %llu\r\nContent-Type: application/octet-stream\r\n"
                 "Connection: close\r\n\r\n",
                 announced);
        SendAll(client, header, strlen(header));
    }
    if (found) {
        size_t at = start;
        while (at < size && at < route.dropAt && !m_stopping) {
            // The smallest limit wins, so sending stops exactly at dropAt: a 50000-byte body with
            // dropAt 20000 and chunks of 16384 goes out as 16384 and then 3616 bytes.
            size_t n = std::min({route.chunk, size - at, route.dropAt - at});
            if (!SendAll(client, reinterpret_cast<const char*>(route.body.data() + at), n)) break;
            at += n;
            if (route.chunkDelayMs > 0) Sleep(route.chunkDelayMs);
        }
    }
    if (found && route.dropAt < size && route.resetOnDrop) {
        // Cut off: a reset, so the client sees the connection end short.
        linger abort = {1, 0};
        // Lingering with a zero timeout makes closesocket reset the connection and discard unsent
        // data, instead of closing it in order.
        setsockopt(client, SOL_SOCKET, SO_LINGER, reinterpret_cast<const char*>(&abort), sizeof abort);
    } else {
        shutdown(client, SD_SEND);
    }
    closesocket(client);
    // Counts 404 and 416 answers too.
    ++m_finished;
}
