// Song database client: SQL text sent as a one-member JSON object by HTTP POST to
// the song database script, the plain-text reply parsed into rows of
// column-to-value pairs. Texts are in the thread's ANSI code page; the exchange
// with the server is UTF-8.
#pragma once

#include <afx.h>

#include <map>
#include <string>
#include <vector>

// One reply row: column name to value, both in the ANSI code page.
typedef std::map<std::string, std::string> SongDbRow;

// Parses a reply ("column::value##...||" rows) into rows, replacing their content.
// Rows end with "||", fields with "##"; text after the last terminator is dropped;
// the first field of a column wins. Every field is taken strictly within its row.
void ParseSongDbReply(const std::string& reply, std::vector<SongDbRow>& rows);

class SongDbClient {
public:
    // Runs a select; true when the transfer completed. m_rows holds the parsed
    // reply afterwards, and no rows when the transfer failed.
    bool Select(std::string sql);
    // The value, or an empty string for a row out of range or an absent column.
    std::string GetValue(int row, std::string column) const;
    int GetRowCount() const;

    // Update and insert: true when the reply, read as an integer, is not 0.
    bool SongDbUpdate(std::string sql);
    bool SongDbInsert(std::string sql);
    bool SongDbInsert(CString sql);
    // Posts the body as JSON (UTF-8); the reply is dropped. True when the transfer completed.
    bool HttpPostJson(std::string url, std::string body);
    // Posts an empty body; true when the reply, read as an integer, is not 0.
    bool HttpPostFlag(std::string url);
    // Posts an empty body to the probe address; true when the transfer completed.
    bool HttpProbe();

    // Conversions through UTF-16; an empty input leaves *out as it was.
    static void AnsiToUtf8(std::string in, std::string* out);
    static void Utf8ToAnsi(std::string in, std::string* out);

    // The text escaped for use inside an SQL string literal ('...'): quotes and
    // backslashes doubled, character by character (a double-byte character whose
    // second byte looks like a backslash stays as it is).
    static std::string EscapeSqlText(const std::string& ansiText);
    static CString EscapeSqlText(const CString& text);

    std::vector<SongDbRow> m_rows;

private:
    // Posts {"<key>":"<sql>"} to the song database; the libcurl result.
    int PostSql(const char* key, const std::string& sql, std::string* reply);
    // Posts a UTF-8 body with the client's transfer options; the libcurl result.
    int Post(const std::string& url, const std::string& utf8Body, std::string* reply, bool json);
};
