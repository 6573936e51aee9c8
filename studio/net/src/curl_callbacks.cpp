/*
 * Connects libcurl's data streams to strings and stdio files, and prints its trace with login
 * headers masked. libcurl judges a write or header callback by the count it returns: any count
 * other than the bytes offered ends the transfer. The functions keep no state of their own and
 * work on the pointer libcurl passes along.
 */
#include "net/curl_callbacks.h"

#include <ctype.h>
#include <stdlib.h>
#include <string.h>

size_t CurlWriteToString(char* data, size_t size, size_t count, void* out) {
    std::string* text = static_cast<std::string*>(out);
    // Zero would not do as the error value, because it would match an empty chunk.
    if (text == nullptr || data == nullptr) return (size_t)-1;
    size_t n = size * count;
    // The subtraction stays in range as long as the string starts within the limit. With 8388000
    // of the 8388608 bytes held, a chunk of 608 fits and one of 609 is refused whole.
    if (n > kMaxCollectedReply - text->size()) return (size_t)-1;
    text->append(data, n);
    return n;
}

namespace {

// Only the text is lowered, so the prefix must be given in lower case.
bool StartsWithNoCase(const char* p, size_t n, const char* prefix) {
    size_t k = strlen(prefix);
    if (n < k) return false;
    for (size_t i = 0; i < k; ++i)
        if (tolower((unsigned char)p[i]) != prefix[i]) return false;
    return true;
}

// The outgoing header block with the values of authorisation lines replaced.
std::string HideCredentials(const char* data, size_t size) {
    std::string out;
    size_t at = 0;
    while (at < size) {
        const char* line = data + at;
        const char* lf = static_cast<const char*>(memchr(line, '\n', size - at));
        // A last line without a line feed runs to the end of the block.
        size_t len = lf != nullptr ? (size_t)(lf - line) + 1 : size - at;
        if (StartsWithNoCase(line, len, "authorization:") || StartsWithNoCase(line, len, "proxy-authorization:")) {
            const char* colon = static_cast<const char*>(memchr(line, ':', len));
            out.append(line, (size_t)(colon - line) + 1);
            out += " [hidden]\r\n";
        } else {
            out.append(line, len);
        }
        at += len;
    }
    return out;
}

}  // namespace

int CurlDebugCallback(CURL* handle, curl_infotype type, char* data, size_t size, void* user) {
    (void)handle;
    (void)user;
    if (data == nullptr) return 0;
    switch (type) {
    case CURLINFO_HEADER_IN:
        printf("[HEADER_IN]%.*s\n", (int)size, data);
        break;
    case CURLINFO_HEADER_OUT: {
        std::string shown = HideCredentials(data, size);
        printf("[HEADER_OUT]%.*s\n", (int)shown.size(), shown.data());
        break;
    }
    case CURLINFO_DATA_IN:
        printf("[DATA_IN]%.*s\n", (int)size, data);
        break;
    case CURLINFO_DATA_OUT:
        printf("[DATA_OUT]%.*s\n", (int)size, data);
        break;
    default:
        break;
    }
    return 0;
}

size_t CurlWriteToFile(char* data, size_t size, size_t count, void* file) {
    return fwrite(data, size, count, static_cast<FILE*>(file));
}

// At the end of the file fread gives 0, which libcurl takes as the end of the upload.
size_t CurlReadFromFile(char* data, size_t size, size_t count, void* file) {
    return fread(data, size, count, static_cast<FILE*>(file));
}

size_t CurlDiscardHeader(char* data, size_t size, size_t count, void* user) {
    (void)data;
    (void)user;
    return size * count;
}

size_t ParseContentLengthHeader(char* data, size_t size, size_t count, void* user) {
    size_t n = size * count;
    // The header line is not terminated: read it from a bounded copy.
    char line[128];
    size_t k = n < sizeof(line) - 1 ? n : sizeof(line) - 1;
    memcpy(line, data, k);
    line[k] = 0;
    long value = 0;
    if (user != nullptr && sscanf(line, "Content-Length: %ld\n", &value) == 1) *static_cast<long*>(user) = value;
    return n;
}
