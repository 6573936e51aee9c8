// Shared set-up of the library's libcurl handles.
#pragma once

#include <afx.h>
#include <curl/curl.h>

#include <string>

namespace net_detail {

// A new easy handle, after libcurl's one-time global set-up; null when libcurl
// cannot make one.
CURL* NewEasyHandle();

// Certificate checks stay on; a configured authority file (NetSettings::CaFile)
// replaces the system's roots.
CURLcode ApplyTlsTrust(CURL* handle);

// True when the URL's host is the configured download host (case-insensitive).
bool IsDownloadHost(const char* url);

// Sets the user:password only when the URL goes to the configured download host,
// so a built-in credential never reaches another server.
CURLcode ApplyDownloadCredential(CURL* handle, const char* url, const CStringA& credential);

// URL, no signals, 3-second connection and transfer limits, certificate checks,
// and the reply collected into *reply (dropped when reply is null).
CURLcode ApplyQueryOptions(CURL* handle, const std::string& url, std::string* reply);

// POST of the body (copied into the handle).
CURLcode SetPostBody(CURL* handle, const std::string& body);

// Performs the transfer when rc is CURLE_OK, frees the handle, returns the result.
int PerformAndClean(CURL* handle, CURLcode rc);

}  // namespace net_detail
