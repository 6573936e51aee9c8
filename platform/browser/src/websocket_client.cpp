/*
 * Implements the client side of the WebSocket protocol on a blocking Winsock socket, for servers
 * on the same machine. Connect performs the HTTP upgrade and leaves surplus bytes in pending_,
 * which ReadExact uses up before it reads the socket again. Receive joins frames into messages and
 * answers pings and closes through SendFrame, the path SendText takes too. SendFrame and Close
 * share send_lock_, so one thread can sit in Receive while others send or close.
 */
#include "websocket_client.h"

#include <bcrypt.h>
#include <ws2tcpip.h>

#include <algorithm>
#include <vector>

namespace qelbrowser {

namespace {

// Fixed by RFC 6455: client and server both append this text to the key before hashing.
const char kGuid[] = "258EAFA5-E914-47DA-95CA-C5AB0DC85B11";
// Limits the joined message, not just a single frame.
const size_t kMaxMessage = 256u * 1024u * 1024u;
// Tested before the next piece is appended, so the answer can reach 16384 + 1024 bytes before it
// is refused.
const size_t kMaxHandshake = 16 * 1024;

// Returns the 20 raw bytes, not hex. The && chain stops at the first failing step, and the handles
// that are set show what has to be released.
std::string Sha1(const std::string& data) {
    std::string digest(20, '\0');
    BCRYPT_ALG_HANDLE alg = nullptr;
    BCRYPT_HASH_HANDLE hash = nullptr;
    bool ok = BCryptOpenAlgorithmProvider(&alg, BCRYPT_SHA1_ALGORITHM, nullptr, 0) == 0 &&
              BCryptCreateHash(alg, &hash, nullptr, 0, nullptr, 0, 0) == 0 &&
              BCryptHashData(hash, (PUCHAR)data.data(), (ULONG)data.size(), 0) == 0 &&
              BCryptFinishHash(hash, (PUCHAR)&digest[0], 20, 0) == 0;
    if (hash) BCryptDestroyHash(hash);
    if (alg) BCryptCloseAlgorithmProvider(alg, 0);
    return ok ? digest : std::string();
}

// The null algorithm handle is valid only together with the system-preferred flag.
void RandomBytes(void* out, ULONG size) { BCryptGenRandom(nullptr, (PUCHAR)out, size, BCRYPT_USE_SYSTEM_PREFERRED_RNG); }

std::string Lower(std::string s) {
    // tolower is undefined for negative values, so the character has to arrive as unsigned.
    std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return (char)tolower(c); });
    return s;
}

std::string Trim(const std::string& s) {
    size_t a = s.find_first_not_of(" \t"), b = s.find_last_not_of(" \t\r");
    return a == std::string::npos ? std::string() : s.substr(a, b - a + 1);
}

bool IsLoopback(const sockaddr* addr) {
    if (addr->sa_family == AF_INET) return (ntohl(((const sockaddr_in*)addr)->sin_addr.s_addr) >> 24) == 127;
    if (addr->sa_family == AF_INET6) return IN6_IS_ADDR_LOOPBACK(&((const sockaddr_in6*)addr)->sin6_addr);
    return false;
}

}  // namespace

// Packs three bytes into 24 bits and writes them as four 6-bit digits, with '=' for missing bytes.
// "Ma" is 0x4D6100, which splits into 19, 22, 4 and a pad: "TWE=".
std::string Base64Encode(const std::string& bytes) {
    static const char* table = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string out;
    out.reserve((bytes.size() + 2) / 3 * 4);
    for (size_t i = 0; i < bytes.size(); i += 3) {
        unsigned v = (unsigned char)bytes[i] << 16;
        if (i + 1 < bytes.size()) v |= (unsigned char)bytes[i + 1] << 8;
        if (i + 2 < bytes.size()) v |= (unsigned char)bytes[i + 2];
        out += table[(v >> 18) & 63];
        out += table[(v >> 12) & 63];
        out += i + 1 < bytes.size() ? table[(v >> 6) & 63] : '=';
        out += i + 2 < bytes.size() ? table[v & 63] : '=';
    }
    return out;
}

// Skips '=' and line breaks wherever they stand and does not check the length. Another foreign
// character returns false, with the bytes decoded so far left in the output.
bool Base64Decode(const std::string& text, std::string* bytes) {
    bytes->clear();
    bytes->reserve(text.size() / 4 * 3);
    unsigned v = 0;
    int bits = 0;
    for (char c : text) {
        int d;
        if (c >= 'A' && c <= 'Z') d = c - 'A';
        else if (c >= 'a' && c <= 'z') d = c - 'a' + 26;
        else if (c >= '0' && c <= '9') d = c - '0' + 52;
        else if (c == '+') d = 62;
        else if (c == '/') d = 63;
        else if (c == '=' || c == '\n' || c == '\r') continue;
        else return false;
        // Old bits shifted out at the top have already been written. For "TWE=", 19 and 22 make 12
        // bits and yield 77 ('M'), 4 brings the next 8 bits, 97 ('a'), and the 2 bits left over
        // are dropped.
        v = (v << 6) | (unsigned)d;
        bits += 6;
        if (bits >= 8) {
            bits -= 8;
            bytes->push_back((char)((v >> bits) & 0xFF));
        }
    }
    return true;
}

// The key is hashed as its Base64 text, not as the 16 bytes behind it.
std::string WebSocketAcceptFor(const std::string& key) { return Base64Encode(Sha1(key + kGuid)); }

WebSocketClient::WebSocketClient() : socket_(INVALID_SOCKET) {
    WSADATA data;
    // Winsock counts startups per process, so each client pairs its own with the WSACleanup in the
    // destructor.
    WSAStartup(MAKEWORD(2, 2), &data);
}

WebSocketClient::~WebSocketClient() {
    // The socket has to go first, as the last WSACleanup ends Winsock for the process.
    Close();
    WSACleanup();
}

bool WebSocketClient::Connect(const std::string& host, int port, const std::string& path, std::string* error) {
    addrinfo hints = {};
    hints.ai_socktype = SOCK_STREAM;
    hints.ai_protocol = IPPROTO_TCP;
    addrinfo* list = nullptr;
    std::string service = std::to_string(port);
    if (getaddrinfo(host.c_str(), service.c_str(), &hints, &list) != 0 || list == nullptr) {
        *error = "cannot resolve " + host;
        return false;
    }
    for (addrinfo* a = list; a != nullptr && socket_ == INVALID_SOCKET; a = a->ai_next) {
        // The debugging protocol grants full control of the browser: only this machine.
        if (!IsLoopback(a->ai_addr)) continue;
        SOCKET s = socket(a->ai_family, a->ai_socktype, a->ai_protocol);
        if (s == INVALID_SOCKET) continue;
        if (connect(s, a->ai_addr, (int)a->ai_addrlen) == 0) {
            socket_ = s;
            break;
        }
        closesocket(s);
    }
    freeaddrinfo(list);
    if (socket_ == INVALID_SOCKET) {
        *error = "cannot connect to " + host + ":" + service + " on the loopback";
        return false;
    }
    BOOL on = TRUE;
    // Without this, a small frame could be held back until earlier data is acknowledged.
    setsockopt(socket_, IPPROTO_TCP, TCP_NODELAY, (const char*)&on, sizeof(on));

    unsigned char nonce[16];
    RandomBytes(nonce, sizeof(nonce));
    const std::string key = Base64Encode(std::string((const char*)nonce, sizeof(nonce)));
    // No Origin header: the browser refuses origins it was not told to allow.
    std::string request = "GET " + path + " HTTP/1.1\r\nHost: " + host + ":" + service +
                          "\r\nUpgrade: websocket\r\nConnection: Upgrade\r\nSec-WebSocket-Key: " + key +
                          "\r\nSec-WebSocket-Version: 13\r\n\r\n";
    if (send(socket_, request.data(), (int)request.size(), 0) != (int)request.size()) {
        *error = "cannot send the upgrade request";
        Close();
        return false;
    }
    // A server that never answers must not hold the caller.
    DWORD timeout = 15000;
    setsockopt(socket_, SOL_SOCKET, SO_RCVTIMEO, (const char*)&timeout, sizeof(timeout));
    std::string head;
    char buf[1024];
    while (head.find("\r\n\r\n") == std::string::npos) {
        int n = recv(socket_, buf, sizeof(buf), 0);
        if (n <= 0 || head.size() > kMaxHandshake) {
            *error = "no upgrade answer";
            Close();
            return false;
        }
        head.append(buf, n);
    }
    // Zero turns the timeout off again, since Receive may wait a long time for the next message.
    timeout = 0;
    setsockopt(socket_, SOL_SOCKET, SO_RCVTIMEO, (const char*)&timeout, sizeof(timeout));
    size_t end = head.find("\r\n\r\n");
    // The server's first frames can arrive in the same read as the headers; they would be lost if
    // not kept for ReadExact.
    pending_ = head.substr(end + 4);
    head.resize(end);

    std::string accept, upgrade, connection;
    size_t pos = head.find("\r\n");
    const std::string status = head.substr(0, pos);
    // pos stands on the line break before a header, so the status line is skipped. Names are
    // lowercased because HTTP ignores their case, but the accept value keeps its own, as Base64
    // depends on it.
    while (pos != std::string::npos) {
        size_t next = head.find("\r\n", pos + 2);
        std::string line = head.substr(pos + 2, next == std::string::npos ? std::string::npos : next - pos - 2);
        size_t colon = line.find(':');
        if (colon != std::string::npos) {
            std::string name = Lower(Trim(line.substr(0, colon))), value = Trim(line.substr(colon + 1));
            if (name == "sec-websocket-accept") accept = value;
            else if (name == "upgrade") upgrade = Lower(value);
            else if (name == "connection") connection = Lower(value);
        }
        pos = next;
    }
    // Connection is searched, not compared, because it may be a list such as "keep-alive,
    // Upgrade".
    if (status.compare(0, 12, "HTTP/1.1 101") != 0 || upgrade != "websocket" ||
        connection.find("upgrade") == std::string::npos) {
        *error = "the server refused the upgrade: " + status;
        Close();
        return false;
    }
    if (accept != WebSocketAcceptFor(key)) {
        *error = "the server answered the key wrongly";
        Close();
        return false;
    }
    return true;
}

// Sends the payload as one unfragmented frame: 0x80 in the first byte marks it final, and in the
// second it announces the mask a client must use. Up to 125 bytes the length sits in the second
// byte; 300 is written as 126 then 01 2C, and 70000 as 127 then eight bytes ending in 01 11 70.
bool WebSocketClient::SendFrame(int opcode, const std::string& payload) {
    std::string frame;
    // The largest header takes 14 bytes: 2 fixed, 8 for the length and 4 for the mask.
    frame.reserve(payload.size() + 14);
    frame += (char)(0x80 | opcode);
    const size_t n = payload.size();
    if (n < 126) {
        frame += (char)(0x80 | n);
    } else if (n < 65536) {
        frame += (char)(0x80 | 126);
        frame += (char)(n >> 8);
        frame += (char)(n & 0xFF);
    } else {
        frame += (char)(0x80 | 127);
        // Widened to 64 bits first, since shifting a 32-bit size_t by up to 56 would be undefined.
        for (int i = 7; i >= 0; --i) frame += (char)(((unsigned long long)n >> (8 * i)) & 0xFF);
    }
    unsigned char mask[4];
    RandomBytes(mask, sizeof(mask));
    frame.append((const char*)mask, 4);
    const size_t start = frame.size();
    frame += payload;
    for (size_t i = 0; i < n; ++i) frame[start + i] = (char)(frame[start + i] ^ mask[i & 3]);

    // Held until the whole frame is out; otherwise a pong from Receive could land in the middle of
    // another thread's message.
    std::lock_guard<std::mutex> lock(send_lock_);
    if (socket_ == INVALID_SOCKET) return false;
    size_t sent = 0;
    while (sent < frame.size()) {
        // send takes an int and may accept less than offered, so the loop goes on from what was
        // really sent.
        int chunk = (int)std::min<size_t>(frame.size() - sent, 1 << 20);
        int r = send(socket_, frame.data() + sent, chunk, 0);
        if (r <= 0) return false;
        sent += (size_t)r;
    }
    return true;
}

bool WebSocketClient::SendText(const std::string& text) { return SendFrame(1, text); }

bool WebSocketClient::ReadExact(char* out, size_t size) {
    size_t got = std::min(size, pending_.size());
    memcpy(out, pending_.data(), got);
    pending_.erase(0, got);
    while (got < size) {
        SOCKET s = socket_;
        if (s == INVALID_SOCKET) return false;
        int r = recv(s, out + got, (int)std::min<size_t>(size - got, 1 << 20), 0);
        if (r <= 0) return false;
        got += (size_t)r;
    }
    return true;
}

// Blocks until a final data frame completes a message; text and binary are treated alike. Since
// pending_ has no lock, one thread at a time may call this. After false, `message` can hold the
// fragments read so far.
bool WebSocketClient::Receive(std::string* message) {
    message->clear();
    for (;;) {
        unsigned char head[2];
        if (!ReadExact((char*)head, 2)) return false;
        const bool fin = (head[0] & 0x80) != 0;
        const int opcode = head[0] & 0x0F;
        if (head[1] & 0x80) return false;  // a server never masks
        unsigned long long length = head[1] & 0x7F;
        if (length == 126) {
            unsigned char ext[2];
            if (!ReadExact((char*)ext, 2)) return false;
            length = (ext[0] << 8) | ext[1];
        } else if (length == 127) {
            unsigned char ext[8];
            if (!ReadExact((char*)ext, 8)) return false;
            length = 0;
            for (int i = 0; i < 8; ++i) length = (length << 8) | ext[i];
        }
        // Checked before the payload is allocated. Testing length by itself first keeps the sum
        // from wrapping on a huge 64-bit length.
        if (length > kMaxMessage || message->size() + length > kMaxMessage) return false;
        std::string payload((size_t)length, '\0');
        if (length > 0 && !ReadExact(&payload[0], (size_t)length)) return false;
        switch (opcode) {
        case 0x8:  // close
            // The first two bytes carry the status code, which is echoed without the reason text.
            SendFrame(0x8, payload.substr(0, 2));
            return false;
        case 0x9:  // ping
            // A pong must repeat the ping's payload. Control frames may come between the fragments
            // of a message, so `message` is left untouched.
            SendFrame(0xA, payload);
            continue;
        case 0xA:  // pong
            continue;
        case 0x0:
        case 0x1:
        case 0x2:
            message->append(payload);
            if (fin) return true;
            continue;
        default:
            return false;
        }
    }
}

// Taking the lock keeps the handle from being closed in the middle of a SendFrame. The shutdown
// makes a recv blocked in another thread return, which ends its Receive with false. A second call
// finds INVALID_SOCKET and does nothing. The mutex is not recursive, so this must not be called
// with send_lock_ held.
void WebSocketClient::Close() {
    std::lock_guard<std::mutex> lock(send_lock_);
    if (socket_ != INVALID_SOCKET) {
        shutdown(socket_, SD_BOTH);
        closesocket(socket_);
        socket_ = INVALID_SOCKET;
    }
}

}  // namespace qelbrowser
