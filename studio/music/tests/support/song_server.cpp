/*
 * Plays the song database and the download server for the tab and reports what the tab asked for.
 * Constructing a SongServer points the network settings at it and destroying it clears them, so it
 * has to exist before the tab and a test should keep only one at a time. Tests set replies with
 * SetCatalog and SetFile, Answer picks one for each request, and Targets and Queries read the
 * recorded requests afterwards. The replies are guarded by m_lock.
 */
#include "song_server.h"

#include "net_test_support.h"

namespace musictest {

std::string Utf8(const std::wstring& text) {
    // The conversion treats a length of 0 as an error, so empty text is answered here.
    if (text.empty()) return std::string();
    // The first call only measures: a character such as 月 takes three bytes, so the size can't be
    // taken from the wide text.
    const int n = ::WideCharToMultiByte(CP_UTF8, 0, text.data(), (int)text.size(), nullptr, 0, nullptr, nullptr);
    std::string out((size_t)n, '\0');
    ::WideCharToMultiByte(CP_UTF8, 0, text.data(), (int)text.size(), &out[0], n, nullptr, nullptr);
    return out;
}

// m_server is the last member declared, so the lock and the replies that Answer uses are built
// before it and destroyed after it.
SongServer::SongServer() : m_server([this](const TestHttpRequest& r) { return Answer(r); }) {
    SetNetSetting(L"SongDbUrl", Url("/ceshi.php"));
    SetNetSetting(L"SongServerUrl", Url(""));
}

SongServer::~SongServer() { ClearNetSettings(); }

void SongServer::SetCatalog(const std::vector<CatalogRow>& rows) {
    std::string reply;
    for (const CatalogRow& row : rows) {
        // A row reads "Code::SC_TWO##Name::50%##Singer::进度##Mp3Format::1##||". The text is joined
        // before the lock is taken, which is then held only for the assignment.
        reply += "Code::" + Utf8(row.code) + "##Name::" + Utf8(row.name) + "##Singer::" + Utf8(row.singer) +
                 "##Mp3Format::" + std::to_string(row.mp3Format) + "##||";
    }
    std::lock_guard<std::mutex> lock(m_lock);
    m_catalogReply = reply;
}

void SongServer::SetFile(const std::string& path, const TestHttpReply& reply) {
    std::lock_guard<std::mutex> lock(m_lock);
    m_files[path] = reply;
}

TestHttpReply SongServer::FileReply(const std::string& bytes) {
    TestHttpReply reply;
    reply.headers.push_back({"Content-Type", "application/octet-stream"});
    reply.body = bytes;
    return reply;
}

TestHttpReply SongServer::Answer(const TestHttpRequest& request) {
    std::lock_guard<std::mutex> lock(m_lock);
    TestHttpReply reply;
    // The SQL isn't evaluated: each query gets the same rows until SetCatalog changes them.
    if (request.target == "/ceshi.php") {
        reply.body = m_catalogReply;
        return reply;
    }
    // The whole target must match, so a path with a query string added would get the 404.
    auto file = m_files.find(request.target);
    if (file != m_files.end()) return file->second;
    reply.status = 404;
    reply.body = "<html>404</html>";
    return reply;
}

std::vector<std::string> SongServer::Targets() const {
    std::vector<std::string> targets;
    for (const TestHttpRequest& r : m_server.Requests()) targets.push_back(r.target);
    return targets;
}

std::vector<std::string> SongServer::Queries() const {
    std::vector<std::string> queries;
    const std::string prefix = "{\"sql_select\":\"";
    for (const TestHttpRequest& r : m_server.Requests()) {
        if (r.target != "/ceshi.php") continue;
        std::string body = r.body;
        // The 2 stands for the closing quote and brace after the SQL.
        if (body.compare(0, prefix.size(), prefix) != 0 || body.size() < prefix.size() + 2) {
            // Kept in the list, so the number of entries still equals the number of database
            // requests and a comparison shows the odd body.
            queries.push_back("unexpected body: " + body);
            continue;
        }
        std::string sql;
        for (size_t i = prefix.size(); i < body.size() - 2; ++i) {
            // Skips the backslash and takes the next character as it is: a\\b in the body becomes
            // a\b. The bound keeps the closing quote out.
            if (body[i] == '\\' && i + 1 < body.size() - 2) ++i;  // an escaped quote or backslash
            sql += body[i];
        }
        queries.push_back(sql);
    }
    return queries;
}

}  // namespace musictest
