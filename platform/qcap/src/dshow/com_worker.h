// A thread of its own for one device's DirectShow objects: a single-threaded
// COM apartment with a hidden window whose messages carry the tasks, so that
// tasks also run while a modal window of the thread (a property page) is open.
#pragma once

#include <windows.h>

#include <functional>
#include <thread>

namespace qcap {

class ComWorker {
public:
    // Message the worker's window passes to the notification handler (graph events).
    static constexpr UINT kNotifyMessage = WM_APP + 2;

    ComWorker();
    ComWorker(const ComWorker&) = delete;
    ComWorker& operator=(const ComWorker&) = delete;
    // Closes the thread's visible windows, ends the thread and joins it.
    ~ComWorker();

    bool Ready() const { return window_ != nullptr; }
    HWND Window() const { return window_; }

    // Runs the task on the worker and waits for it; false when the worker is gone.
    bool Call(const std::function<void()>& task);

    // Runs the task on the worker later.
    bool Post(std::function<void()> task);

    // Set on the worker before the first notification can arrive.
    void SetNotifyHandler(std::function<void()> handler) { notify_ = std::move(handler); }

private:
    static LRESULT CALLBACK WindowProc(HWND window, UINT message, WPARAM wparam, LPARAM lparam);
    void Run(HANDLE ready);
    void RunPendingTasks();

    std::thread thread_;
    DWORD thread_id_ = 0;
    HWND window_ = nullptr;
    bool quit_ = false;  // touched on the worker only
    std::function<void()> notify_;
};

}  // namespace qcap
