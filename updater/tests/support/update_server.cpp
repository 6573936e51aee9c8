/*
 * Answers requests from a table of replies keyed by file name, so the folders in the request path
 * play no part. Tests fill the table through Serve, the server's handler reads it through Answer,
 * and m_lock guards it between them.
 */
#include "update_server.h"

namespace updatertest {
namespace {

// "/files//studio//a.txt.zip" -> "a.txt".
std::string FileOf(const std::string& target) {
    const size_t slash = target.rfind('/');
    std::string name = slash == std::string::npos ? target : target.substr(slash + 1);
    if (name.size() > 4 && name.compare(name.size() - 4, 4, ".zip") == 0) name.resize(name.size() - 4);
    return name;
}

}  // namespace

UpdateServer::UpdateServer() : m_server([this](const TestHttpRequest& r) { return Answer(r); }) {}

void UpdateServer::Serve(const std::string& name, const TestHttpReply& reply) {
    std::lock_guard<std::mutex> lock(m_lock);
    m_files[name] = reply;
}

void UpdateServer::Serve(const std::string& name, const std::string& body) {
    TestHttpReply reply;
    reply.body = body;
    // The lock is left to this overload, as one thread must not lock a std::mutex twice.
    Serve(name, reply);
}

// Requests answered with 404 count too. The name is given without .zip, because FileOf strips it
// from the target.
int UpdateServer::RequestsFor(const std::string& name) const {
    int n = 0;
    for (const TestHttpRequest& r : m_server.Requests())
        if (FileOf(r.target) == name) ++n;
    return n;
}

TestHttpReply UpdateServer::Answer(const TestHttpRequest& request) {
    std::lock_guard<std::mutex> lock(m_lock);
    auto it = m_files.find(FileOf(request.target));
    if (it != m_files.end()) return it->second;
    TestHttpReply missing;
    missing.status = 404;
    missing.body = "not here";
    return missing;
}

}  // namespace updatertest
