// Pages of the maker's web site, opened in the default browser.
#pragma once

#include <afx.h>

// True for an address that starts with "http://" or "https://" (any case) and
// names something after it.
bool IsWebAddress(const CString& address);

// Opens the address with the shell's "open" verb; anything but a web address
// (a program, a file, another scheme) is refused.
bool OpenWebPage(HWND owner, const CString& address);
