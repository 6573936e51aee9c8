// CHttpSocket: a small blocking HTTP/1.1 GET client on a raw TCP socket. The caller
// formats a request, connects, sends, reads the response header and then receives
// the body in its own loop. The main program exports the class by name.
#pragma once

#include "net/program_api.h"

#include <winsock2.h>
#include <windows.h>

class STUDIO_PROGRAM_API CHttpSocket {
public:
    // Both header buffers hold this many bytes, the terminator included.
    enum { HeaderBufferSize = 1024 };
    // Receive and send time limit of a new socket until SetTimeout sets another.
    enum { DefaultTimeoutMs = 30000 };

    CHttpSocket();
    // Copies the state but not the connection: the copy has no socket and the
    // source keeps its own, so no two objects ever close one socket.
    CHttpSocket(const CHttpSocket& other);
    CHttpSocket& operator=(const CHttpSocket& other);
    virtual ~CHttpSocket();

    // FALSE when already connected; otherwise makes a TCP socket.
    BOOL Socket();
    // Resolves the server and connects to it at the port. A connected object is
    // closed first, so a new connection always starts with Socket.
    BOOL Connect(char* server, int port);
    // Builds the request header in m_requestHeader and returns it, or returns null
    // (length 0, header empty) when the request would not fit the buffer.
    const char* FormatRequestHeader(char* server, char* object, long& length, char* cookie = nullptr,
                                    char* referrer = nullptr, long from = 0, long to = 0, int serverType = 0);
    // Sends the request (null: the formatted header; length 0: its length) and reads
    // the response header. FALSE when not connected, when there is nothing to send,
    // when sending fails or when no complete response header arrived in time.
    BOOL SendRequest(const char* request = nullptr, long length = 0);
    // One receive of at most size bytes: bytes, 0 when the peer closed, -1 on an
    // error or time-out. On 0 or -1 the socket is closed.
    long Receive(char* buffer, long size);
    BOOL CloseSocket();
    // Copies at most size bytes of the request header (no terminator).
    int GetRequestHeader(char* buffer, int size) const;
    // type 0: receive time limit; any other: send time limit.
    BOOL SetTimeout(long milliseconds, int type = 0);
    const char* GetResponseHeader(int& size);
    // Next line of the response header with its LF (no terminator); -1 at the end,
    // after which the next call starts from the first line again.
    int GetResponseLine(char* buffer, int size);
    // Value of a header field, terminated, at most size - 1 characters; returns the
    // characters copied, or -1 when no response was accepted or the name is absent.
    int GetField(const char* name, char* value, int size);
    // The status code of the accepted response, or -1.
    int GetServerState();

    char m_requestHeader[HeaderBufferSize];
    char m_responseHeader[HeaderBufferSize];
    int m_port;
    char m_ipText[256];
    BOOL m_connected;
    SOCKET m_socket;
    hostent* m_hostEntry;
    int m_lineIndex;
    BOOL m_responseAccepted;
    int m_responseHeaderSize;

private:
    void CopyStateFrom(const CHttpSocket& other);
    // Reads the header byte by byte; TRUE when it ended with the empty line.
    BOOL ReadResponseHeader();
    BOOL m_winsockStarted;
};
