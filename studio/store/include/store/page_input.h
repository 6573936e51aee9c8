// Checks on what store pages hand the program: names that become files and
// folders, and addresses that are opened or downloaded.
#pragma once

#include <afx.h>

// A plain file name: not empty, no \ / : * ? " < > | or control characters, not
// "." or "..", no trailing dot or space (the system would drop them), no device
// name (IsDeviceName), and not one of the store's own files ("TrivoxTheme.xml",
// "user.jpg").
bool IsPlainFileName(const CString& name);
// An absolute http:// or https:// address with a host and no blank or control
// characters.
bool IsWebUrl(const CString& url);
// "scheme://host[:port]" in lower case with the scheme's default port left out;
// empty for anything that is not an absolute http/https address.
CString UrlOrigin(const CString& url);
// Text for HTML: & < > " ' as character references.
CString HtmlEscape(const CString& text);
