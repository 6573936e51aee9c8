/*
 * Runs single blocking HTTP requests, each on a handle that is used once and freed. Every
 * operation goes through ApplyCommon, adds its own options and ends in PerformAndClean; the object
 * itself holds only the debug switch. Replies are appended to the caller's string, which is not
 * cleared first.
 */
#include "net/curl_http_client.h"

#include "curl_common.h"
#include "net/curl_callbacks.h"

using net_detail::PerformAndClean;
using net_detail::SetPostBody;

CURLcode CurlHttpClient::ApplyCommon(CURL* handle, const std::string& url, std::string* reply) const {
    CURLcode rc = net_detail::ApplyQueryOptions(handle, url, reply);
    // libcurl calls the debug function only while verbose output is on.
    if (rc == CURLE_OK && m_bDebug) {
        rc = curl_easy_setopt(handle, CURLOPT_VERBOSE, 1L);
        if (rc == CURLE_OK) rc = curl_easy_setopt(handle, CURLOPT_DEBUGFUNCTION, CurlDebugCallback);
    }
    return rc;
}

int CurlHttpClient::Post(const std::string& url, const std::string& postData, std::string* reply) {
    CURL* h = net_detail::NewEasyHandle();
    if (h == nullptr) return CURLE_FAILED_INIT;
    CURLcode rc = ApplyCommon(h, url, reply);
    if (rc == CURLE_OK) rc = SetPostBody(h, postData);
    return PerformAndClean(h, rc);
}

int CurlHttpClient::Get(const std::string& url, std::string* reply) {
    CURL* h = net_detail::NewEasyHandle();
    if (h == nullptr) return CURLE_FAILED_INIT;
    return PerformAndClean(h, ApplyCommon(h, url, reply));
}

int CurlHttpClient::PostOnHandle(const std::string& url, const std::string& postData, std::string* reply, int mode,
                                 CURL* handle, curl_slist* headers) {
    if (handle == nullptr) {
        // The list belongs to this method from the call on, so it is freed on this path too.
        curl_slist_free_all(headers);
        return CURLE_FAILED_INIT;
    }
    CURLcode rc = ApplyCommon(handle, url, mode == 0 ? reply : nullptr);
    if (rc == CURLE_OK) rc = SetPostBody(handle, postData);
    if (rc == CURLE_OK && mode == 1) rc = curl_easy_setopt(handle, CURLOPT_HTTPHEADER, headers);
    int result = PerformAndClean(handle, rc);
    // libcurl only borrows the header list, so it may go only after the transfer has ended.
    curl_slist_free_all(headers);
    return result;
}

int CurlHttpClient::GetWithCa(const std::string& url, std::string* reply, const char* caFile) {
    CURL* h = net_detail::NewEasyHandle();
    if (h == nullptr) return CURLE_FAILED_INIT;
    CURLcode rc = ApplyCommon(h, url, reply);
    // Set after ApplyCommon so that it replaces the configured authority file.
    if (rc == CURLE_OK && caFile != nullptr && *caFile != 0) rc = curl_easy_setopt(h, CURLOPT_CAINFO, caFile);
    return PerformAndClean(h, rc);
}
