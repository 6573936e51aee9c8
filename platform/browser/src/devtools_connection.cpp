/*
 * Sends JSON commands over one WebSocket and pairs each answer with its caller by an integer id.
 * Post stores the callback in pending_ under a new id, and ReadLoop, on its own thread, takes it
 * out and runs it when that id comes back; messages without an id go to the listener. Call is a
 * blocking wait built on Post. lock_ guards open_, next_id_ and pending_, and is not held while a
 * callback or the listener runs.
 */
#include "devtools_connection.h"

namespace qelbrowser {

DevToolsConnection::~DevToolsConnection() { Close(); }

bool DevToolsConnection::Open(const std::string& host, int port, const std::string& path, EventListener listener,
                              std::function<void()> onClosed, std::string* error) {
    if (!socket_.Connect(host, port, path, error)) return false;
    // Both are set before the reader starts, as ReadLoop reads them without the lock.
    listener_ = std::move(listener);
    on_closed_ = std::move(onClosed);
    {
        std::lock_guard<std::mutex> lock(lock_);
        open_ = true;
    }
    reader_ = std::thread([this] { ReadLoop(); });
    return true;
}

bool DevToolsConnection::IsOpen() const {
    std::lock_guard<std::mutex> lock(lock_);
    return open_;
}

bool DevToolsConnection::Post(const std::string& method, const json& params, const std::string& session,
                              AnswerCallback callback) {
    int id;
    {
        std::lock_guard<std::mutex> lock(lock_);
        if (!open_) return false;
        id = next_id_++;
        // Stored before sending, because the answer can reach the reader before SendText returns.
        if (callback) pending_[id] = std::move(callback);
    }
    json message = {{"id", id}, {"method", method}, {"params", params.is_null() ? json::object() : params}};
    if (!session.empty()) message["sessionId"] = session;
    // Invalid UTF-8 in a string is replaced in the dump; the default handler would throw.
    if (socket_.SendText(message.dump(-1, ' ', false, json::error_handler_t::replace))) return true;
    std::lock_guard<std::mutex> lock(lock_);
    pending_.erase(id);
    return false;
}

// Must not run on the reader thread: that thread delivers the answer, so the wait could only time
// out.
bool DevToolsConnection::Call(const std::string& method, const json& params, const std::string& session,
                              json* result, DWORD timeoutMs, std::string* error) {
    struct Waiter {
        std::mutex m;
        std::condition_variable cv;
        bool done = false;
        json result;
        std::string error;
    };
    // Shared with the callback, which stays in pending_ after a timeout and may still run once
    // this call has returned.
    auto waiter = std::make_shared<Waiter>();
    bool posted = Post(method, params, session, [waiter](const json& r, const std::string& e) {
        std::lock_guard<std::mutex> lock(waiter->m);
        waiter->result = r;
        waiter->error = e;
        waiter->done = true;
        waiter->cv.notify_all();
    });
    std::string failure;
    if (!posted) {
        failure = "connection closed";
    } else {
        std::unique_lock<std::mutex> lock(waiter->m);
        if (!waiter->cv.wait_for(lock, std::chrono::milliseconds(timeoutMs), [&] { return waiter->done; }))
            failure = "no answer to " + method;
        else
            failure = waiter->error;
        if (result != nullptr) *result = waiter->result;
    }
    if (error != nullptr) *error = failure;
    return failure.empty();
}

void DevToolsConnection::ReadLoop() {
    std::string text;
    while (socket_.Receive(&text)) {
        json message = json::parse(text, nullptr, false);
        if (message.is_discarded() || !message.is_object()) continue;
        auto id = message.find("id");
        if (id != message.end() && id->is_number_integer()) {
            AnswerCallback callback;
            {
                std::lock_guard<std::mutex> lock(lock_);
                auto it = pending_.find(id->get<int>());
                // Answers to commands posted without a callback end here, errors included.
                if (it == pending_.end()) continue;
                callback = std::move(it->second);
                pending_.erase(it);
            }
            auto err = message.find("error");
            std::string errorText;
            if (err != message.end()) {
                errorText = err->is_object() ? err->value("message", std::string("error")) : std::string("error");
                // Call takes empty error text for success, so a failure must carry some text.
                if (errorText.empty()) errorText = "error";
            }
            auto result = message.find("result");
            callback(result != message.end() ? *result : json::object(), errorText);
            continue;
        }
        auto method = message.find("method");
        if (method == message.end() || !method->is_string() || !listener_) continue;
        auto params = message.find("params");
        listener_(method->get<std::string>(), params != message.end() ? *params : json::object(),
                  message.value("sessionId", std::string()));
    }
    {
        std::lock_guard<std::mutex> lock(lock_);
        // Cleared before FailPending: a Post that got in earlier has its callback swept up there,
        // and a later one is refused.
        open_ = false;
    }
    FailPending();
    if (on_closed_) on_closed_();
}

void DevToolsConnection::FailPending() {
    std::map<int, AnswerCallback> pending;
    {
        std::lock_guard<std::mutex> lock(lock_);
        pending.swap(pending_);
    }
    for (auto& p : pending) p.second(json::object(), "connection closed");
}

void DevToolsConnection::Close() {
    {
        std::lock_guard<std::mutex> lock(lock_);
        open_ = false;
    }
    socket_.Close();
    if (reader_.joinable()) {
        // A thread cannot join itself, so a Close from a callback or the listener lets the loop
        // run out alone; the object must outlive it.
        if (reader_.get_id() == std::this_thread::get_id())
            reader_.detach();
        else
            reader_.join();
    }
}

}  // namespace qelbrowser
