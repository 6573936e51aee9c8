// Stopping a song download from another thread: a flag the download checks at
// every step, and the download's socket, whose pending receive is cancelled so
// that a download waiting on a stalled server returns at once.
#pragma once

#include <winsock2.h>

#include <atomic>
#include <mutex>

class DownloadStop {
public:
    // Before a download starts.
    void Reset();
    // Any thread: the download ends at its next step, or at once when it waits
    // for the server.
    void Request();
    // The download's own check: a stop was requested or the program is closing.
    bool Requested() const;

    // The download's socket while it is open (INVALID_SOCKET: none).
    void Watch(SOCKET socket);

private:
    mutable std::mutex m_lock;
    SOCKET m_socket = INVALID_SOCKET;
    std::atomic<bool> m_requested{false};
};

// Watches a socket for the life of the object; it must end before the socket
// is closed.
class WatchedSocket {
public:
    WatchedSocket(DownloadStop& stop, SOCKET socket) : m_stop(stop) { m_stop.Watch(socket); }
    ~WatchedSocket() { m_stop.Watch(INVALID_SOCKET); }
    WatchedSocket(const WatchedSocket&) = delete;
    WatchedSocket& operator=(const WatchedSocket&) = delete;

private:
    DownloadStop& m_stop;
};
