/*
 * Maps the text of a network failure to a negative number by searching a constant table from top
 * to bottom. A canceled load is settled before the text is looked at, and text that matches no row
 * falls back to -2, the same number as the FAILED row, so a caller can't tell those two apart.
 */
#include "net_errors.h"

#include <cstring>

namespace qelbrowser {

namespace {

struct NetError {
    const char* name;
    int code;
};

// Names are stored without the "net::ERR_" prefix, since NetErrorCode cuts it off before
// comparing; a row added with the prefix would not match such text.
const NetError kErrors[] = {
    {"FAILED", -2}, {"ABORTED", -3}, {"INVALID_ARGUMENT", -4}, {"INVALID_HANDLE", -5},
    {"FILE_NOT_FOUND", -6}, {"TIMED_OUT", -7}, {"FILE_TOO_BIG", -8}, {"UNEXPECTED", -9},
    {"ACCESS_DENIED", -10}, {"NOT_IMPLEMENTED", -11}, {"INSUFFICIENT_RESOURCES", -12}, {"OUT_OF_MEMORY", -13},
    {"BLOCKED_BY_CLIENT", -20}, {"NETWORK_CHANGED", -21}, {"BLOCKED_BY_ADMINISTRATOR", -22},
    {"BLOCKED_BY_RESPONSE", -27}, {"BLOCKED_BY_CSP", -30},
    {"CONNECTION_CLOSED", -100}, {"CONNECTION_RESET", -101}, {"CONNECTION_REFUSED", -102},
    {"CONNECTION_ABORTED", -103}, {"CONNECTION_FAILED", -104}, {"NAME_NOT_RESOLVED", -105},
    {"INTERNET_DISCONNECTED", -106}, {"SSL_PROTOCOL_ERROR", -107}, {"ADDRESS_INVALID", -108},
    {"ADDRESS_UNREACHABLE", -109}, {"TUNNEL_CONNECTION_FAILED", -111}, {"SSL_VERSION_OR_CIPHER_MISMATCH", -113},
    {"CONNECTION_TIMED_OUT", -118}, {"PROXY_CONNECTION_FAILED", -130}, {"NAME_RESOLUTION_FAILED", -137},
    {"NETWORK_ACCESS_DENIED", -138},
    {"CERT_COMMON_NAME_INVALID", -200}, {"CERT_DATE_INVALID", -201}, {"CERT_AUTHORITY_INVALID", -202},
    {"CERT_CONTAINS_ERRORS", -203}, {"CERT_REVOKED", -206}, {"CERT_INVALID", -207},
    {"INVALID_URL", -300}, {"DISALLOWED_URL_SCHEME", -301}, {"UNKNOWN_URL_SCHEME", -302},
    {"INVALID_REDIRECT", -303}, {"TOO_MANY_REDIRECTS", -310}, {"UNSAFE_REDIRECT", -311}, {"UNSAFE_PORT", -312},
    {"INVALID_RESPONSE", -320}, {"INVALID_CHUNKED_ENCODING", -321}, {"METHOD_NOT_SUPPORTED", -322},
    {"EMPTY_RESPONSE", -324}, {"RESPONSE_HEADERS_TOO_BIG", -325}, {"CONTENT_DECODING_FAILED", -330},
    {"INSECURE_RESPONSE", -501},
};

}  // namespace

int NetErrorCode(const std::string& errorText, bool canceled) {
    if (canceled) return -3;
    const char* prefix = "net::ERR_";
    // Text shorter than the prefix, the empty string included, compares unequal and gives -2.
    // "net::ERR_TIMED_OUT" passes, leaves "TIMED_OUT" and returns -7.
    if (errorText.compare(0, strlen(prefix), prefix) != 0) return -2;
    const std::string name = errorText.substr(strlen(prefix));
    for (const NetError& e : kErrors)
        if (name == e.name) return e.code;
    return -2;
}

}  // namespace qelbrowser
