// The download server of the updater's tests: files by name under
// "/files//<product>//<name>.zip", each answered as the test describes it.
#pragma once

#include <map>
#include <mutex>
#include <string>

#include "loopback_http_server.h"

namespace updatertest {

class UpdateServer {
public:
    UpdateServer();

    // The base URL the version database names ("http://127.0.0.1:<port>/files").
    std::string BaseUrl() const { return m_server.Url("/files"); }
    // What a request for the file gets (any other request: 404).
    void Serve(const std::string& name, const TestHttpReply& reply);
    void Serve(const std::string& name, const std::string& body);
    // Requests for the file so far.
    int RequestsFor(const std::string& name) const;
    std::vector<TestHttpRequest> Requests() const { return m_server.Requests(); }

private:
    TestHttpReply Answer(const TestHttpRequest& request);

    mutable std::mutex m_lock;
    std::map<std::string, TestHttpReply> m_files;
    LoopbackHttpServer m_server;
};

}  // namespace updatertest
