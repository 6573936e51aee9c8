// One connection to the browser's debugging endpoint: commands with ids, their
// answers, and events, over the WebSocket client. A reader thread receives; each
// event goes to the listener on that thread (which must not block).
#pragma once

#include <nlohmann/json.hpp>

#include <condition_variable>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

#include "websocket_client.h"

namespace qelbrowser {

using json = nlohmann::json;

class DevToolsConnection {
public:
    // Events: method, params, session id ("" for the browser's own).
    using EventListener = std::function<void(const std::string&, const json&, const std::string&)>;
    // The answer of a posted command: result, or error text when it failed.
    using AnswerCallback = std::function<void(const json& result, const std::string& error)>;

    DevToolsConnection() = default;
    ~DevToolsConnection();
    DevToolsConnection(const DevToolsConnection&) = delete;
    DevToolsConnection& operator=(const DevToolsConnection&) = delete;

    bool Open(const std::string& host, int port, const std::string& path, EventListener listener,
              std::function<void()> onClosed, std::string* error);
    // Sends without waiting; the callback (if any) runs on the reader thread.
    bool Post(const std::string& method, const json& params, const std::string& session = std::string(),
              AnswerCallback callback = nullptr);
    // Sends and waits for the answer; false on an error answer, a lost connection
    // or when the time is up.
    bool Call(const std::string& method, const json& params, const std::string& session, json* result,
              DWORD timeoutMs = 30000, std::string* error = nullptr);
    void Close();
    bool IsOpen() const;

private:
    void ReadLoop();
    void FailPending();

    WebSocketClient socket_;
    std::thread reader_;
    EventListener listener_;
    std::function<void()> on_closed_;
    mutable std::mutex lock_;
    std::map<int, AnswerCallback> pending_;
    int next_id_ = 1;
    bool open_ = false;
};

}  // namespace qelbrowser
