// CurlHttpClient: a small general HTTP client over libcurl. Every operation returns
// the libcurl result code (CURLE_FAILED_INIT when no handle could be made) and has
// 3-second connection and transfer time limits. Certificates are always verified.
#pragma once

#include <curl/curl.h>

#include <string>

class CurlHttpClient {
public:
    // POST with the body unchanged; the reply is collected.
    int Post(const std::string& url, const std::string& postData, std::string* reply);
    // GET; the reply is collected.
    int Get(const std::string& url, std::string* reply);
    // POST on the caller's handle: mode 0 collects the reply, mode 1 attaches the
    // caller's header list instead. Frees the header list and the handle.
    int PostOnHandle(const std::string& url, const std::string& postData, std::string* reply, int mode,
                     CURL* handle, curl_slist* headers);
    // GET that trusts the given authority file (PEM); without one, the configured
    // authorities or the system's roots.
    int GetWithCa(const std::string& url, std::string* reply, const char* caFile);

    // Traces every transfer through CurlDebugCallback.
    bool m_bDebug = false;

private:
    CURLcode ApplyCommon(CURL* handle, const std::string& url, std::string* reply) const;
};
