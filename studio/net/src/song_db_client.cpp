/*
 * Sends SQL text to a web endpoint and turns the replies into rows or success flags. PostSql
 * converts a statement from the ANSI code page to UTF-8, wraps it as a JSON object with one key
 * and hands it to Post, which runs the libcurl request. Select stores the parsed reply in m_rows,
 * which GetRowCount and GetValue read, so Select has to come first. The insert, update and flag
 * calls read the reply as a number instead, where nonzero means success.
 */
#include "net/song_db_client.h"

#include "curl_common.h"
#include "net/curl_callbacks.h"
#include "net/net_settings.h"

#include <stdlib.h>

namespace {

// Converts between code pages through UTF-16.
void Convert(const std::string& in, std::string* out, UINT from, UINT to) {
    // Empty input returns before out is touched, so out keeps what it held; the callers in this
    // file pass a newly made string.
    if (in.empty() || out == nullptr) return;
    // The first call only measures. The explicit length means that embedded zeros are converted
    // too and no terminator is counted.
    int wide = MultiByteToWideChar(from, 0, in.data(), (int)in.size(), nullptr, 0);
    if (wide <= 0) {
        out->clear();
        return;
    }
    std::wstring w((size_t)wide, L'\0');
    MultiByteToWideChar(from, 0, in.data(), (int)in.size(), &w[0], wide);
    int n = WideCharToMultiByte(to, 0, w.data(), wide, nullptr, 0, nullptr, nullptr);
    std::string result((size_t)(n > 0 ? n : 0), '\0');
    if (n > 0) WideCharToMultiByte(to, 0, w.data(), wide, &result[0], n, nullptr, nullptr);
    *out = std::move(result);
}

// The UTF-8 text as the content of a JSON string.
std::string JsonEscape(const std::string& utf8) {
    static const char hex[] = "0123456789abcdef";
    std::string out;
    out.reserve(utf8.size() + 16);
    for (unsigned char c : utf8) {
        switch (c) {
        case '"': out += "\\\""; break;
        case '\\': out += "\\\\"; break;
        case '\b': out += "\\b"; break;
        case '\f': out += "\\f"; break;
        case '\n': out += "\\n"; break;
        case '\r': out += "\\r"; break;
        case '\t': out += "\\t"; break;
        default:
            if (c < 0x20) {
                out += "\\u00";
                out += hex[c >> 4];
                out += hex[c & 15];
            } else {
                out += (char)c;
            }
        }
    }
    return out;
}

int ReplyAsInt(const std::string& utf8Reply) {
    std::string ansi;
    SongDbClient::Utf8ToAnsi(utf8Reply, &ansi);
    // atoi gives 0 for an empty or non-numeric reply, which the callers then report as failure.
    return atoi(ansi.c_str());
}

}  // namespace

void SongDbClient::AnsiToUtf8(std::string in, std::string* out) { Convert(in, out, CP_ACP, CP_UTF8); }

void SongDbClient::Utf8ToAnsi(std::string in, std::string* out) { Convert(in, out, CP_UTF8, CP_ACP); }

CString SongDbClient::EscapeSqlText(const CString& text) {
    CString out;
    for (int i = 0; i < text.GetLength(); ++i) {
        wchar_t c = text[i];
        out += c;
        // A quote or backslash is written twice, so it's becomes it''s.
        if (c == L'\'' || c == L'\\') out += c;
    }
    return out;
}

std::string SongDbClient::EscapeSqlText(const std::string& ansiText) {
    // Escaped on whole characters, so a trail byte of a double-byte character is
    // never taken for a quote or a backslash.
    CStringA escaped(EscapeSqlText(CString(ansiText.data(), (int)ansiText.size())));
    return std::string(escaped.GetString(), (size_t)escaped.GetLength());
}

int SongDbClient::Post(const std::string& url, const std::string& utf8Body, std::string* reply, bool json) {
    CURL* h = net_detail::NewEasyHandle();
    if (h == nullptr) return CURLE_FAILED_INIT;
    curl_slist* headers = json ? curl_slist_append(nullptr, "Content-Type:application/json;charset=UTF-8") : nullptr;
    CURLcode rc = net_detail::ApplyQueryOptions(h, url, reply);
    if (rc == CURLE_OK) rc = net_detail::SetPostBody(h, utf8Body);
    if (rc == CURLE_OK && headers != nullptr) rc = curl_easy_setopt(h, CURLOPT_HTTPHEADER, headers);
    int result = net_detail::PerformAndClean(h, rc);
    // libcurl keeps only a pointer to the header list, so the list has to live until the transfer
    // is over.
    curl_slist_free_all(headers);
    return result;
}

int SongDbClient::PostSql(const char* key, const std::string& sql, std::string* reply) {
    std::string utf8;
    AnsiToUtf8(sql, &utf8);
    // The key goes in unescaped and must be a plain name such as sql_select; only the statement
    // passes through JsonEscape.
    std::string body = std::string("{\"") + key + "\":\"" + JsonEscape(utf8) + "\"}";
    return Post(std::string(CStringA(NetSettings::SongDbUrl()).GetString()), body, reply, false);
}

bool SongDbClient::Select(std::string sql) {
    std::string reply;
    int rc = PostSql("sql_select", sql, &reply);
    // Cleared before the result is checked, so a failed request leaves no rows from an earlier
    // Select.
    m_rows.clear();
    if (rc != CURLE_OK) return false;
    std::string ansi;
    Utf8ToAnsi(reply, &ansi);
    ParseSongDbReply(ansi, m_rows);
    return true;
}

std::string SongDbClient::GetValue(int row, std::string column) const {
    // A row out of range and an unknown column both give an empty string, which looks the same as
    // an empty stored value.
    if (row < 0 || row >= GetRowCount()) return std::string();
    const SongDbRow& fields = m_rows[(size_t)row];
    auto it = fields.find(column);
    return it != fields.end() ? it->second : std::string();
}

int SongDbClient::GetRowCount() const { return (int)m_rows.size(); }

bool SongDbClient::SongDbUpdate(std::string sql) {
    std::string reply;
    return PostSql("sql_update", sql, &reply) == CURLE_OK && ReplyAsInt(reply) != 0;
}

bool SongDbClient::SongDbInsert(std::string sql) {
    std::string reply;
    return PostSql("sql_insert", sql, &reply) == CURLE_OK && ReplyAsInt(reply) != 0;
}

bool SongDbClient::SongDbInsert(CString sql) {
    CStringA ansi(sql);
    return SongDbInsert(std::string(ansi.GetString(), (size_t)ansi.GetLength()));
}

bool SongDbClient::HttpPostJson(std::string url, std::string body) {
    std::string utf8;
    AnsiToUtf8(body, &utf8);
    return Post(url, utf8, nullptr, true) == CURLE_OK;
}

bool SongDbClient::HttpPostFlag(std::string url) {
    std::string reply;
    return Post(url, std::string(), &reply, false) == CURLE_OK && ReplyAsInt(reply) != 0;
}

bool SongDbClient::HttpProbe() {
    return Post(std::string(CStringA(NetSettings::ProbeUrl()).GetString()), std::string(), nullptr, false) == CURLE_OK;
}
