/*
 * Prepares libcurl handles for the clients and transfers: creation, certificate checks, host-bound
 * credentials, query options and POST bodies. Each step passes on the first error code, so a
 * handle that could not be fully set up is never performed but still freed by PerformAndClean.
 */
#include "curl_common.h"

#include "net/curl_callbacks.h"
#include "net/net_settings.h"

#include <mutex>

namespace net_detail {

CURL* NewEasyHandle() {
    static std::once_flag once;
    // Threads that arrive during the first call wait here until the global set-up is done.
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_ALL); });
    return curl_easy_init();
}

CURLcode ApplyTlsTrust(CURL* handle) {
    CURLcode rc = curl_easy_setopt(handle, CURLOPT_SSL_VERIFYPEER, 1L);
    // The value 2 makes libcurl require that the certificate names the requested host.
    if (rc == CURLE_OK) rc = curl_easy_setopt(handle, CURLOPT_SSL_VERIFYHOST, 2L);
    CString caFile = NetSettings::CaFile();
    if (rc == CURLE_OK && !caFile.IsEmpty()) rc = curl_easy_setopt(handle, CURLOPT_CAINFO, CStringA(caFile).GetString());
    return rc;
}

bool IsDownloadHost(const char* url) {
    CStringA wanted(NetSettings::DownloadHost());
    wanted.Trim();
    if (url == nullptr || wanted.IsEmpty()) return false;
    CURLU* parsed = curl_url();
    if (parsed == nullptr) return false;
    bool same = false;
    char* host = nullptr;
    // The host is taken from the parsed URL, so a port, path or user name in it plays no part in
    // the comparison.
    if (curl_url_set(parsed, CURLUPART_URL, url, 0) == CURLUE_OK &&
        curl_url_get(parsed, CURLUPART_HOST, &host, 0) == CURLUE_OK)
        same = wanted.CompareNoCase(host) == 0;
    curl_free(host);
    curl_url_cleanup(parsed);
    return same;
}

CURLcode ApplyDownloadCredential(CURL* handle, const char* url, const CStringA& credential) {
    if (!IsDownloadHost(url)) return CURLE_OK;
    return curl_easy_setopt(handle, CURLOPT_USERPWD, credential.GetString());
}

CURLcode ApplyQueryOptions(CURL* handle, const std::string& url, std::string* reply) {
    CURLcode rc = curl_easy_setopt(handle, CURLOPT_URL, url.c_str());
    if (rc == CURLE_OK) rc = curl_easy_setopt(handle, CURLOPT_NOSIGNAL, 1L);
    if (rc == CURLE_OK) rc = curl_easy_setopt(handle, CURLOPT_CONNECTTIMEOUT, 3L);
    if (rc == CURLE_OK) rc = curl_easy_setopt(handle, CURLOPT_TIMEOUT, 3L);
    if (rc == CURLE_OK) rc = ApplyTlsTrust(handle);
    // Without a write function libcurl would print the reply to stdout, so a null reply gets the
    // discarding one.
    if (rc == CURLE_OK)
        rc = curl_easy_setopt(handle, CURLOPT_WRITEFUNCTION, reply != nullptr ? CurlWriteToString : CurlDiscardHeader);
    if (rc == CURLE_OK) rc = curl_easy_setopt(handle, CURLOPT_WRITEDATA, reply);
    return rc;
}

CURLcode SetPostBody(CURL* handle, const std::string& body) {
    CURLcode rc = curl_easy_setopt(handle, CURLOPT_POST, 1L);
    // The size must be set before the copy: libcurl then copies that many bytes, zero bytes
    // included, instead of stopping at the first one.
    if (rc == CURLE_OK) rc = curl_easy_setopt(handle, CURLOPT_POSTFIELDSIZE_LARGE, (curl_off_t)body.size());
    if (rc == CURLE_OK) rc = curl_easy_setopt(handle, CURLOPT_COPYPOSTFIELDS, body.c_str());
    return rc;
}

int PerformAndClean(CURL* handle, CURLcode rc) {
    if (rc == CURLE_OK) rc = curl_easy_perform(handle);
    curl_easy_cleanup(handle);
    return rc;
}

}  // namespace net_detail
