// A WebSocket client (RFC 6455) on Winsock for the browser's debugging endpoint:
// ws:// only, on this machine's loopback addresses, text messages.
#pragma once

#include <winsock2.h>
#include <windows.h>

#include <mutex>
#include <string>

namespace qelbrowser {

// The Sec-WebSocket-Accept value a server must answer for a key.
std::string WebSocketAcceptFor(const std::string& key);
std::string Base64Encode(const std::string& bytes);
// False on characters outside the alphabet.
bool Base64Decode(const std::string& text, std::string* bytes);

class WebSocketClient {
public:
    WebSocketClient();
    ~WebSocketClient();
    WebSocketClient(const WebSocketClient&) = delete;
    WebSocketClient& operator=(const WebSocketClient&) = delete;

    // Connects to host:port (a loopback address) and upgrades the connection for
    // the path. False, with the reason, when the server refuses or answers the key
    // wrongly.
    bool Connect(const std::string& host, int port, const std::string& path, std::string* error);
    // Sends one text message (masked); any thread.
    bool SendText(const std::string& text);
    // Blocks until the next complete text message; false once the connection ended.
    bool Receive(std::string* message);
    // Ends the connection; a blocked Receive returns false.
    void Close();

private:
    bool SendFrame(int opcode, const std::string& payload);
    bool ReadExact(char* out, size_t size);

    SOCKET socket_;
    std::mutex send_lock_;
    std::string pending_;  // bytes read past the handshake
};

}  // namespace qelbrowser
