// AfxParseURL over InternetCrackUrlW.
#include "afxinet.h"

namespace {

// Schemes without a case become AFX_INET_SERVICE_UNK, which AfxParseURL refuses.
DWORD ServiceOf(INTERNET_SCHEME scheme) {
    switch (scheme) {
    case INTERNET_SCHEME_HTTP: return AFX_INET_SERVICE_HTTP;
    case INTERNET_SCHEME_HTTPS: return AFX_INET_SERVICE_HTTPS;
    case INTERNET_SCHEME_FTP: return AFX_INET_SERVICE_FTP;
    case INTERNET_SCHEME_GOPHER: return AFX_INET_SERVICE_GOPHER;
    case INTERNET_SCHEME_FILE: return AFX_INET_SERVICE_FILE;
    case INTERNET_SCHEME_NEWS: return AFX_INET_SERVICE_NEWS;
    case INTERNET_SCHEME_MAILTO: return AFX_INET_SERVICE_MAILTO;
    case INTERNET_SCHEME_SOCKS: return AFX_INET_SERVICE_SOCKS;
    default: return AFX_INET_SERVICE_UNK;
    }
}

// File, news and mailto URLs are not listed, so for them an empty server is accepted and an empty
// object stays empty.
bool NeedsServer(DWORD service) {
    return service == AFX_INET_SERVICE_HTTP || service == AFX_INET_SERVICE_HTTPS || service == AFX_INET_SERVICE_FTP ||
           service == AFX_INET_SERVICE_GOPHER || service == AFX_INET_SERVICE_SOCKS;
}

}  // namespace

BOOL AFXAPI AfxParseURL(LPCTSTR pstrURL, DWORD& dwServiceType, CString& strServer, CString& strObject,
                        INTERNET_PORT& nPort) {
    // The outputs are reset first, so a failed call leaves defined, empty values and nothing from
    // an earlier URL.
    dwServiceType = AFX_INET_SERVICE_UNK;
    strServer.Empty();
    strObject.Empty();
    nPort = 0;
    if (pstrURL == nullptr) return FALSE;
    CString url(pstrURL);
    url.Trim();
    if (url.IsEmpty()) return FALSE;

    // Lengths of 1 make the cracker point into the URL, so no part can overflow
    // a buffer whatever its length.
    URL_COMPONENTSW parts = {};
    parts.dwStructSize = sizeof(parts);
    parts.dwSchemeLength = 1;
    parts.dwHostNameLength = 1;
    parts.dwUrlPathLength = 1;
    parts.dwExtraInfoLength = 1;
    if (!::InternetCrackUrlW(url.GetString(), (DWORD)url.GetLength(), 0, &parts)) return FALSE;

    const DWORD service = ServiceOf(parts.nScheme);
    if (service == AFX_INET_SERVICE_UNK) return FALSE;
    // The pointer leads into the whole URL and has no terminator after the host, so the length
    // must go with it.
    CString server(parts.lpszHostName, parts.lpszHostName != nullptr ? (int)parts.dwHostNameLength : 0);
    if (server.IsEmpty() && NeedsServer(service)) return FALSE;
    CString object(parts.lpszUrlPath, parts.lpszUrlPath != nullptr ? (int)parts.dwUrlPathLength : 0);
    // Puts the query or fragment back behind the path: "/a" and "?b=1" give "/a?b=1".
    if (parts.lpszExtraInfo != nullptr) object += CString(parts.lpszExtraInfo, (int)parts.dwExtraInfoLength);
    if (object.IsEmpty() && NeedsServer(service)) object = L"/";

    // The outputs are filled only after all checks have passed.
    dwServiceType = service;
    strServer = server;
    strObject = object;
    // When the URL names no port, the cracker supplies the scheme's default, such as 80 for http.
    nPort = parts.nPort;
    return TRUE;
}
