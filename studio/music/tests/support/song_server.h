// The song database and the song download server of the tests, on one loopback
// HTTP server: "/ceshi.php" answers with the catalog's rows, "/audio/..." with
// the scripted file replies (404 for anything else). The network settings point
// the tab at it.
#pragma once

#include <afx.h>

#include <map>
#include <mutex>
#include <string>
#include <vector>

#include "loopback_http_server.h"

namespace musictest {

struct CatalogRow {
    std::wstring code, name, singer;
    int mp3Format = 1;
};

class SongServer {
public:
    SongServer();
    ~SongServer();

    // The rows every song database query gets.
    void SetCatalog(const std::vector<CatalogRow>& rows);
    // The reply to a GET of the path ("/audio/C/<code>.xm", "/audio/Ksc/<code>.hrt").
    void SetFile(const std::string& path, const TestHttpReply& reply);
    // A complete 200 reply with the bytes.
    static TestHttpReply FileReply(const std::string& bytes);

    std::vector<TestHttpRequest> Requests() const { return m_server.Requests(); }
    // The targets of the requests, in order.
    std::vector<std::string> Targets() const;
    // The SQL of each song database request (the JSON body's string, unescaped).
    std::vector<std::string> Queries() const;
    // The server's address of a path, as the tab's downloads name it.
    CString Url(const std::string& path) const { return CString(m_server.Url(path).c_str()); }

private:
    TestHttpReply Answer(const TestHttpRequest& request);

    mutable std::mutex m_lock;
    std::string m_catalogReply;
    std::map<std::string, TestHttpReply> m_files;
    LoopbackHttpServer m_server;
};

// The UTF-8 text of wide text.
std::string Utf8(const std::wstring& text);

}  // namespace musictest
