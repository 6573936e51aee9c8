#include "download_stop.h"

#include <windows.h>

#include "closing_flag.h"

namespace {

// A receive waiting on the socket returns at once when its I/O is cancelled;
// one that starts after the shutdown finds the connection ended.
void Interrupt(SOCKET socket) {
    ::CancelIoEx(reinterpret_cast<HANDLE>(socket), nullptr);
    shutdown(socket, SD_BOTH);
}

}  // namespace

void DownloadStop::Reset() { m_requested.store(false); }

void DownloadStop::Request() {
    std::lock_guard<std::mutex> lock(m_lock);
    m_requested.store(true);
    if (m_socket != INVALID_SOCKET) Interrupt(m_socket);
}

bool DownloadStop::Requested() const { return m_requested.load() || IsProgramClosing(); }

void DownloadStop::Watch(SOCKET socket) {
    std::lock_guard<std::mutex> lock(m_lock);
    m_socket = socket;
    // A stop requested before the socket was made reaches it here.
    if (m_socket != INVALID_SOCKET && m_requested.load()) Interrupt(m_socket);
}

long WatchedSocket::Receive(char* buffer, long size) {
    if (m_socket == INVALID_SOCKET || buffer == nullptr || size <= 0) return -1;
    const int n = recv(m_socket, buffer, (int)size, 0);
    if (n > 0) return n;
    Release();
    return n < 0 ? -1 : 0;
}

void WatchedSocket::Release() {
    if (m_socket == INVALID_SOCKET) return;
    m_socket = INVALID_SOCKET;
    m_stop.Watch(INVALID_SOCKET);
}
