/*
 * Checks and converts text that comes from web pages before it is used as a path, an address or
 * HTML. UrlOrigin is the base of the address checks: its empty result means "not a web address",
 * which is all IsWebUrl asks. The functions keep no state of their own.
 */
#include "store/page_input.h"

#include "net/file_names.h"

bool IsPlainFileName(const CString& name) {
    if (name.IsEmpty() || name == L"." || name == L"..") return false;
    for (int i = 0; i < name.GetLength(); ++i) {
        wchar_t c = name[i];
        // Without separators a name cannot leave its folder, and without a colon it can name
        // neither a drive nor an alternate stream.
        if (c < 0x20 || wcschr(L"\\/:*?\"<>|", c) != nullptr) return false;
    }
    wchar_t last = name[name.GetLength() - 1];
    // Windows drops dots and spaces at the end, so "user.jpg." would open "user.jpg" and slip past
    // the comparison below.
    if (last == L'.' || last == L' ') return false;
    if (IsDeviceName(name)) return false;
    // The tab keeps these two files in "Mould" itself; a download of that name would overwrite
    // them.
    if (name.CompareNoCase(L"TrivoxTheme.xml") == 0 || name.CompareNoCase(L"user.jpg") == 0) return false;
    return true;
}

bool IsWebUrl(const CString& url) { return !UrlOrigin(url).IsEmpty(); }

CString UrlOrigin(const CString& url) {
    for (int i = 0; i < url.GetLength(); ++i)
        if (url[i] <= 0x20 || url[i] == 0x7F) return CString();
    CString lower = url;
    lower.MakeLower();
    int defaultPort;
    int start;
    if (lower.Left(7) == L"http://") {
        start = 7;
        defaultPort = 80;
    } else if (lower.Left(8) == L"https://") {
        start = 8;
        defaultPort = 443;
    } else {
        return CString();
    }
    int end = start;
    while (end < lower.GetLength() && wcschr(L"/?#\\", lower[end]) == nullptr) ++end;
    CString authority = lower.Mid(start, end - start);
    int at = authority.ReverseFind(L'@');
    if (at >= 0) authority = authority.Mid(at + 1);  // credentials are no part of the origin
    CString host = authority;
    int port = defaultPort;
    int colon = authority.ReverseFind(L':');
    // A bracket after the last colon means the colon belongs to an IPv6 address: "[::1]" has no
    // port, "[::1]:81" has port 81.
    if (colon >= 0 && authority.Find(L']', colon) < 0) {
        host = authority.Left(colon);
        CString digits = authority.Mid(colon + 1);
        if (!digits.IsEmpty()) {
            if (digits.SpanIncluding(L"0123456789") != digits) return CString();
            port = _wtoi(digits);
        }
    }
    if (host.IsEmpty()) return CString();
    CString origin = lower.Left(start) + host;
    if (port != defaultPort) {
        CString p;
        p.Format(L":%d", port);
        origin += p;
    }
    return origin;
}

CString HtmlEscape(const CString& text) {
    CString out;
    for (int i = 0; i < text.GetLength(); ++i) {
        switch (text[i]) {
        case L'&': out += L"&amp;"; break;
        case L'<': out += L"&lt;"; break;
        case L'>': out += L"&gt;"; break;
        case L'"': out += L"&quot;"; break;
        case L'\'': out += L"&#39;"; break;
        default: out += text[i];
        }
    }
    return out;
}
