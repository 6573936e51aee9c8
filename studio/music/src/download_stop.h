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

// Watches a socket for the life of the object, or until a receive ends the
// connection. The socket must not be closed while it is watched: once closed,
// its number may belong to another transfer at once, which a stop would cut.
class WatchedSocket {
public:
    WatchedSocket(DownloadStop& stop, SOCKET socket) : m_stop(stop), m_socket(socket) { m_stop.Watch(socket); }
    ~WatchedSocket() { Release(); }
    WatchedSocket(const WatchedSocket&) = delete;
    WatchedSocket& operator=(const WatchedSocket&) = delete;

    // One receive of at most size bytes: bytes, 0 when the peer closed, -1 on an
    // error or time-out. On 0 or -1 the socket is no longer watched, so that the
    // caller may close it.
    long Receive(char* buffer, long size);
    // The stop lets go of the socket.
    void Release();

private:
    DownloadStop& m_stop;
    SOCKET m_socket;
};
