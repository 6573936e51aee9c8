// A small HTTP server on 127.0.0.1 for the download tests: it serves byte
// arrays by path, answers Range requests (206, or 416 past the end) unless a
// route ignores them (200 and the whole body), 404 for unknown paths, and can
// send slowly or close the connection part-way.
#pragma once

#include <winsock2.h>

#include <atomic>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

class LoopbackServer {
public:
    struct Route {
        std::vector<unsigned char> body;
        size_t dropAt = ~size_t(0);  // the connection closes once the file offset reaches this
        size_t chunk = 16384;
        DWORD chunkDelayMs = 0;
        bool resetOnDrop = true;  // cut off with a reset, else closed as if complete
        bool honoursRange = true;  // false: a Range request gets the whole body with 200
        unsigned long long claimedSize = 0;  // not 0: the whole length announced instead of the body's
    };
    struct Request {
        std::string path;
        std::string range;  // the Range header's value, if any
    };

    LoopbackServer();
    ~LoopbackServer();
    LoopbackServer(const LoopbackServer&) = delete;
    LoopbackServer& operator=(const LoopbackServer&) = delete;

    bool Listening() const { return m_listener != INVALID_SOCKET; }
    unsigned short Port() const { return m_port; }
    void Set(const std::string& path, const Route& route);
    std::vector<Request> Requests();
    // Connections answered completely or cut off, so far.
    int Finished() const { return m_finished; }

private:
    void AcceptLoop();
    void Serve(SOCKET client);

    SOCKET m_listener = INVALID_SOCKET;
    unsigned short m_port = 0;
    std::mutex m_lock;
    std::map<std::string, Route> m_routes;
    std::vector<Request> m_requests;
    std::vector<std::thread> m_connections;
    std::thread m_acceptor;
    std::atomic<bool> m_stopping{false};
    std::atomic<int> m_finished{0};
};
