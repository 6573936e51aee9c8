/*
 * Carries an HTTP GET exchange over a blocking Winsock TCP socket. Socket makes the handle,
 * Connect resolves the server and marks the object connected, FormatRequestHeader fills the
 * request buffer, and SendRequest sends it and reads the response header up to its empty line,
 * leaving the body for Receive. GetResponseLine, GetField and GetServerState then work on the
 * stored bytes alone. A socket value of 0 means none, and a response header size of -1 means that
 * no header has been read yet.
 */
#include "net/http_socket.h"

#include <stdio.h>
#include <string.h>
#include <string>

namespace {

// Bytes as text in the ANSI code page, by length: a NUL byte among them is a
// character like any other and hides nothing after it.
std::wstring AnsiToText(const char* bytes, int n) {
    if (n <= 0) return std::wstring();
    // The first call has no output buffer and only returns the length needed; the second one fills
    // the text. With an explicit input length no terminator is counted.
    const int need = ::MultiByteToWideChar(CP_ACP, 0, bytes, n, nullptr, 0);
    std::wstring text(need > 0 ? need : 0, L'\0');
    if (need > 0) ::MultiByteToWideChar(CP_ACP, 0, bytes, n, &text[0], need);
    return text;
}

std::string TextToAnsi(const std::wstring& text) {
    if (text.empty()) return std::string();
    const int n = (int)text.size();
    const int need = ::WideCharToMultiByte(CP_ACP, 0, text.data(), n, nullptr, 0, nullptr, nullptr);
    std::string bytes(need > 0 ? need : 0, '\0');
    if (need > 0) ::WideCharToMultiByte(CP_ACP, 0, text.data(), n, &bytes[0], need, nullptr, nullptr);
    return bytes;
}

// Appends one request line; the caller checks the total against the buffer.
void AppendLine(std::string& out, const char* a, const char* b = nullptr) {
    out += a;
    if (b != nullptr) out += b;
    out += "\r\n";
}

bool EndsWithEmptyLine(const char* p, int n) {
    // The length test comes first, so the indexes never fall before the start of the buffer.
    return n >= 4 && p[n - 4] == '\r' && p[n - 3] == '\n' && p[n - 2] == '\r' && p[n - 1] == '\n';
}

}  // namespace

CHttpSocket::CHttpSocket()
    : m_port(80),
      m_connected(FALSE),
      m_socket(0),
      m_hostEntry(nullptr),
      m_lineIndex(0),
      m_responseAccepted(FALSE),
      m_responseHeaderSize(-1),
      m_winsockStarted(FALSE) {
    memset(m_requestHeader, 0, sizeof(m_requestHeader));
    memset(m_responseHeader, 0, sizeof(m_responseHeader));
    memset(m_ipText, 0, sizeof(m_ipText));
    WSADATA data;
    // Winsock counts its startups per process, so each object makes its own and undoes only that
    // one in its destructor.
    m_winsockStarted = WSAStartup(MAKEWORD(2, 2), &data) == 0;
}

// Delegating to the default constructor gives the copy its own Winsock startup, which its
// destructor will balance.
CHttpSocket::CHttpSocket(const CHttpSocket& other) : CHttpSocket() {
    CopyStateFrom(other);
}

CHttpSocket& CHttpSocket::operator=(const CHttpSocket& other) {
    if (this != &other) {
        // The own socket must go first, because CopyStateFrom overwrites the handle with 0.
        CloseSocket();
        CopyStateFrom(other);
    }
    return *this;
}

CHttpSocket::~CHttpSocket() {
    // The socket is closed while Winsock is still started; after the last WSACleanup closesocket
    // would fail.
    CloseSocket();
    if (m_winsockStarted) WSACleanup();
}

void CHttpSocket::CopyStateFrom(const CHttpSocket& other) {
    memcpy(m_requestHeader, other.m_requestHeader, sizeof(m_requestHeader));
    memcpy(m_responseHeader, other.m_responseHeader, sizeof(m_responseHeader));
    memcpy(m_ipText, other.m_ipText, sizeof(m_ipText));
    m_port = other.m_port;
    m_hostEntry = other.m_hostEntry;
    m_lineIndex = other.m_lineIndex;
    m_responseAccepted = other.m_responseAccepted;
    m_responseHeaderSize = other.m_responseHeaderSize;
    // The connection stays with the source.
    m_socket = 0;
    m_connected = FALSE;
}

BOOL CHttpSocket::Socket() {
    if (m_connected) return FALSE;
    // A socket that was made but never connected would lose its handle when the new one is stored.
    if (m_socket != 0) CloseSocket();
    const protoent* proto = getprotobyname("tcp");
    SOCKET s = socket(AF_INET, SOCK_STREAM, proto != nullptr ? proto->p_proto : IPPROTO_TCP);
    if (s == INVALID_SOCKET) return FALSE;
    m_socket = s;
    // A silent peer must not block a reader for ever.
    SetTimeout(DefaultTimeoutMs, 0);
    SetTimeout(DefaultTimeoutMs, 1);
    return TRUE;
}

BOOL CHttpSocket::Connect(char* server, int port) {
    if (server == nullptr) return FALSE;
    // Closing sets the socket to 0, so this call still resolves the new server but then returns
    // FALSE at the socket test below. The caller has to call Socket and Connect again.
    if (m_connected) CloseSocket();
    m_port = port;
    hostent* host = gethostbyname(server);
    // Only IPv4 results pass, since exactly four address bytes are copied and printed below.
    if (host == nullptr || host->h_addr_list == nullptr || host->h_addr_list[0] == nullptr ||
        host->h_addrtype != AF_INET || host->h_length != 4)
        return FALSE;
    m_hostEntry = host;
    sockaddr_in addr = {};
    addr.sin_family = AF_INET;
    addr.sin_port = htons((u_short)port);
    memcpy(&addr.sin_addr, host->h_addr_list[0], 4);
    const unsigned char* b = reinterpret_cast<const unsigned char*>(host->h_addr_list[0]);
    snprintf(m_ipText, sizeof(m_ipText), "%d.%d.%d.%d", b[0], b[1], b[2], b[3]);
    if (m_socket == 0) return FALSE;
    if (connect(m_socket, reinterpret_cast<sockaddr*>(&addr), sizeof(addr)) == SOCKET_ERROR) return FALSE;
    m_connected = TRUE;
    return TRUE;
}

const char* CHttpSocket::FormatRequestHeader(char* server, char* object, long& length, char* cookie,
                                             char* referrer, long from, long to, int serverType) {
    (void)serverType;
    length = 0;
    // Clearing first means that a refused request leaves no older one behind, and that the stored
    // text ends in a zero byte for the strlen calls elsewhere.
    memset(m_requestHeader, 0, sizeof(m_requestHeader));
    if (server == nullptr || object == nullptr) return nullptr;
    std::string h;
    h += "GET ";
    h += object;
    h += " HTTP/1.1\r\n";
    AppendLine(h, "Host:", server);
    if (referrer != nullptr) AppendLine(h, "Referer:", referrer);
    AppendLine(h, "Accept:*/*");
    AppendLine(h, "User-Agent:Mozilla/4.0 (compatible; MSIE 5.00; Windows 98)");
    AppendLine(h, "Connection:Keep-Alive");
    if (cookie != nullptr) AppendLine(h, "Set Cookie:0", cookie);
    // From 100 to 199 gives "bytes=100-199"; from 100 with to left at 0 gives the open range
    // "bytes=100-". With from at 0 no Range line is sent, whatever to holds.
    if (from > 0) {
        char range[64];
        if (from < to)
            snprintf(range, sizeof(range), "Range: bytes=%ld-%ld", from, to);
        else
            snprintf(range, sizeof(range), "Range: bytes=%ld-", from);
        AppendLine(h, range);
    }
    h += "\r\n";
    // A request that does not fit is refused, never cut.
    if (h.size() >= sizeof(m_requestHeader)) return nullptr;
    memcpy(m_requestHeader, h.data(), h.size());
    length = (long)h.size();
    return m_requestHeader;
}

BOOL CHttpSocket::SendRequest(const char* request, long length) {
    if (!m_connected) return FALSE;
    if (request == nullptr) request = m_requestHeader;
    if (length == 0) length = (long)strlen(request);
    if (length <= 0) return FALSE;
    long sent = 0;
    // One send may take only part of the data, so the loop goes on from the first unsent byte.
    while (sent < length) {
        int n = send(m_socket, request + sent, (int)(length - sent), 0);
        if (n == SOCKET_ERROR || n == 0) return FALSE;
        sent += n;
    }
    int size = 0;
    // Called for the read it can trigger; the result is judged from the members afterwards.
    GetResponseHeader(size);
    return m_responseHeaderSize > 0 && EndsWithEmptyLine(m_responseHeader, m_responseHeaderSize);
}

BOOL CHttpSocket::ReadResponseHeader() {
    int n = 0;
    bool complete = false;
    // One byte per receive, so the body stays in the socket for the caller. The
    // last byte of the buffer is kept for the terminator.
    while (n < HeaderBufferSize - 1) {
        char c;
        int r = recv(m_socket, &c, 1, 0);
        if (r != 1) break;  // closed, failed or timed out: the header is incomplete
        m_responseHeader[n++] = c;
        if (EndsWithEmptyLine(m_responseHeader, n)) {
            complete = true;
            break;
        }
    }
    // The loop stops at 1023 bytes at the latest, so index n is inside the buffer.
    m_responseHeader[n] = 0;
    m_responseHeaderSize = n;
    m_lineIndex = 0;
    // An over-long, cut or silent header is an error: the response is not taken.
    m_responseAccepted = FALSE;
    // Only the text "404 Not Found" in the header refuses a complete response; one with status
    // 500, for instance, counts as accepted.
    if (complete) m_responseAccepted = AnsiToText(m_responseHeader, n).find(L"404 Not Found") == std::wstring::npos;
    return complete;
}

long CHttpSocket::Receive(char* buffer, long size) {
    if (!m_connected) return 0;
    if (buffer == nullptr || size <= 0) return -1;
    int r = recv(m_socket, buffer, (int)size, 0);
    if (r <= 0) {
        // Closing also clears the connected flag, so a further Receive returns 0 without using the
        // old handle.
        CloseSocket();
        return r < 0 ? -1 : 0;
    }
    return r;
}

BOOL CHttpSocket::CloseSocket() {
    if (m_socket != 0) {
        if (closesocket(m_socket) == SOCKET_ERROR) return FALSE;
        m_socket = 0;
    }
    m_connected = FALSE;
    return TRUE;
}

int CHttpSocket::GetRequestHeader(char* buffer, int size) const {
    if (buffer == nullptr || size <= 0) return 0;
    int n = (int)strlen(m_requestHeader);
    if (n > size) n = size;
    memcpy(buffer, m_requestHeader, n);
    return n;
}

BOOL CHttpSocket::SetTimeout(long milliseconds, int type) {
    if (m_socket == 0) return FALSE;
    // Winsock takes both time limits as a DWORD in milliseconds, where 0 means no limit.
    DWORD ms = (DWORD)milliseconds;
    int option = type == 0 ? SO_RCVTIMEO : SO_SNDTIMEO;
    return setsockopt(m_socket, SOL_SOCKET, option, reinterpret_cast<const char*>(&ms), sizeof(ms)) == 0;
}

const char* CHttpSocket::GetResponseHeader(int& size) {
    // Reads from the socket only while no header is stored; a repeated read would swallow bytes of
    // the body.
    if (m_responseHeaderSize < 0 && m_connected) ReadResponseHeader();
    size = m_responseHeaderSize;
    return m_responseHeader;
}

int CHttpSocket::GetResponseLine(char* buffer, int size) {
    if (buffer == nullptr || size <= 0) return -1;
    int total = m_responseHeaderSize;
    if (total <= 0 || m_lineIndex >= total) {
        m_lineIndex = 0;
        return -1;
    }
    int end = m_lineIndex;
    while (end < total && m_responseHeader[end] != '\n') ++end;
    if (end < total) ++end;  // the LF belongs to the line
    int n = end - m_lineIndex;
    if (n > size) n = size;
    memcpy(buffer, m_responseHeader + m_lineIndex, n);
    // The position moves to the end of the line even when the buffer took less, so the rest of a
    // cut line is skipped. After "HTTP/1.1 200 OK" with its CR and LF, 17 bytes, the next call
    // starts at 17.
    m_lineIndex = end;
    return n;
}

int CHttpSocket::GetField(const char* name, char* value, int size) {
    if (!m_responseAccepted || name == nullptr || *name == 0 || value == nullptr || size <= 0) return -1;
    const std::wstring header = AnsiToText(m_responseHeader, m_responseHeaderSize);
    const std::wstring key = AnsiToText(name, (int)strlen(name));
    // The search is case-sensitive, so the name must be spelled as the server sent it.
    const size_t at = header.find(key);
    if (at == std::wstring::npos) return -1;
    // "Name: value": the value starts after the colon and one space.
    const size_t start = at + key.size() + 2;
    std::wstring text;
    // For "Content-Length: 42" at offset 0 the key has 14 characters, so the value starts at 16. A
    // start at or past the end leaves the value empty.
    if (start < header.size()) {
        const size_t end = header.find(L"\r\n", start);
        text = header.substr(start, end == std::wstring::npos ? std::wstring::npos : end - start);
    }
    const std::string bytes = TextToAnsi(text);
    const int length = (int)bytes.size();
    const int n = length > size - 1 ? size - 1 : length;
    memcpy(value, bytes.data(), n);
    value[n] = 0;
    return length;  // the whole value's length, also when the buffer took less
}

int CHttpSocket::GetServerState() {
    // "HTTP/1.1 " takes 9 characters and the code the next three, hence at least 12 bytes.
    // "HTTP/1.1 206" gives 2 * 100 + 0 * 10 + 6 = 206.
    if (!m_responseAccepted || m_responseHeaderSize < 12) return -1;
    const char* code = m_responseHeader + 9;
    for (int i = 0; i < 3; ++i)
        if (code[i] < '0' || code[i] > '9') return -1;
    return (code[0] - '0') * 100 + (code[1] - '0') * 10 + (code[2] - '0');
}
