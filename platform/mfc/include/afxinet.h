// Internet helpers of the application layer: splitting a URL into its parts
// (over WinINet's URL cracker).
#pragma once

#include "afx.h"
#include <wininet.h>

// The service a URL names (its scheme).
enum : DWORD {
    AFX_INET_SERVICE_UNK = 0,
    AFX_INET_SERVICE_HTTP,
    AFX_INET_SERVICE_HTTPS,
    AFX_INET_SERVICE_FTP,
    AFX_INET_SERVICE_GOPHER,
    AFX_INET_SERVICE_FILE,
    AFX_INET_SERVICE_NEWS,
    AFX_INET_SERVICE_MAILTO,
    AFX_INET_SERVICE_SOCKS,
};

// Splits a URL into its service, server, object and port. The object is the path
// with any query and fragment ("/" when the URL names no path); the port is the
// service's default (80 for http, 443 for https, 21 for ftp) when the URL names
// none. Surrounding spaces are ignored. Returns FALSE, with the service set to
// AFX_INET_SERVICE_UNK and the other outputs emptied, for an empty URL, one
// WinINet cannot crack, an unknown scheme, or a network URL without a server.
QELMFC_API BOOL AFXAPI AfxParseURL(LPCTSTR pstrURL, DWORD& dwServiceType, CString& strServer, CString& strObject,
                                   INTERNET_PORT& nPort);
