#include "updater/file_download.h"

#include <afxinet.h>

#include <stdlib.h>

#include "net/http_socket.h"
#include "updater/updater_dlg.h"

namespace {

const long kReceiveTimeoutMs = 10000;
const int kPieceBytes = 1024;
const DWORD kPauseAfterDownloadMs = 1500;

// The response's expected length: "Content-Length" as an unsigned 32-bit number,
// 0 when the response has none.
unsigned int ExpectedLength(CHttpSocket& socket) {
    char value[64] = {};
    if (socket.GetField("Content-Length", value, sizeof(value)) < 0) return 0;
    return (unsigned int)atoi(value);
}

}  // namespace

CString DownloadSizeText(unsigned int length) {
    CString text;
    if (length < 1024)
        text.Format(L"%d b", (int)length);
    else if (length < 1048576)
        text.Format(L"%d kb", (int)(length / 1024));
    else
        text.Format(L"%.2lf mb", length / 1048576.0);
    return text;
}

CString DownloadProgressText(unsigned long long received, unsigned int length) {
    // In 64 bits: received x 100 passes 32 bits from 42 MB on.
    const unsigned long long percent = length == 0 ? 100 : received * 100 / length;
    CString text;
    text.Format(L"Progress %d %%", (int)percent);
    return text;
}

int DownloadFile(const CString& tempPath, const CString& url, CQelUpdaterDlg* dialog, int row, int* httpStatus,
                 unsigned long long maxBytes) {
    if (httpStatus != nullptr) *httpStatus = -1;
    DWORD service = 0;
    CString server, object;
    INTERNET_PORT port = 0;
    if (!AfxParseURL(url, service, server, object, port) || port == 0) port = 80;
    CStringA host(server), path(object);

    CHttpSocket socket;
    long requestLength = 0;
    socket.FormatRequestHeader(host.GetBuffer(), path.GetBuffer(), requestLength);
    // The limit covers the response header too: a silent server never holds the worker.
    if (socket.Socket()) socket.SetTimeout(kReceiveTimeoutMs, 0);
    const bool connected = !host.IsEmpty() && socket.Connect(host.GetBuffer(), port);
    if (connected) socket.SendRequest();
    socket.SetTimeout(kReceiveTimeoutMs, 0);
    if (httpStatus != nullptr) *httpStatus = socket.GetServerState();

    const unsigned int expected = ExpectedLength(socket);
    dialog->SetRowText(row, 1, DownloadSizeText(expected));

    CFile file;
    if (!file.Open(tempPath, CFile::modeCreate | CFile::modeWrite | CFile::shareDenyWrite)) return 0;

    // Without a connection nothing can arrive, whatever the expected length says.
    CString failure = connected ? CString() : CString(L"The server has closed the connection!");
    bool cut = false;
    try {
        char buffer[kPieceBytes];
        unsigned long long received = 0;
        // A body longer than the caller can accept stops one byte past that.
        for (int piece = 0; failure.IsEmpty() && received < expected && received <= maxBytes; ++piece) {
            if (dialog->IsStopping()) return 0;
            if (!socket.m_connected) {
                failure = L"The server has closed the connection!";
                break;
            }
            // At most one byte past maxBytes (received <= maxBytes here).
            const unsigned long long room = maxBytes - received;
            const long n = socket.Receive(buffer, room < kPieceBytes ? (long)room + 1 : kPieceBytes);
            if (n == 0) {
                failure = L"The server has closed the connection!";
                break;
            }
            if (n < 0) {
                failure = L"Receive data timeout!";
                break;
            }
            file.Write(buffer, (UINT)n);
            received += (unsigned long long)n;
            if (piece % 10 == 0) dialog->SetRowText(row, 2, DownloadProgressText(received, expected));
        }
        file.Close();
        cut = received > maxBytes;
    } catch (CFileException* e) {
        // The disk is full or gone: a failed download like a broken connection.
        e->Delete();
        return 0;
    }
    if (!failure.IsEmpty()) {
        dialog->SetStatusText(failure, true);
        return 0;
    }
    if (::GetFileAttributesW(tempPath) == INVALID_FILE_ATTRIBUTES) return 0;
    if (cut) return 1;  // stopped short: the size check refuses it
    dialog->SetRowText(row, 2, L"completed");
    if (!dialog->WaitOrStop(kPauseAfterDownloadMs)) return 0;
    return 1;
}
