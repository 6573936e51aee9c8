/*
 * Runs tasks for other threads on one thread that has its own COM apartment and message-only
 * window. Post puts a task on the heap and sends its address as a window message; WindowProc hands
 * it to RunTask, which frees it. Call does the same and waits for the task to end. The constructor
 * returns once window_ and thread_id_ are settled, and the destructor ends the message loop with a
 * task of its own.
 */
#include "com_worker.h"

#include <ole2.h>

#include <condition_variable>
#include <memory>
#include <mutex>

namespace qcap {

namespace {

// Must differ from kNotifyMessage, WM_APP + 2, which reaches the same window.
constexpr UINT kTaskMessage = WM_APP + 1;
const wchar_t kWindowClass[] = L"QcapComWorker";

using Task = std::function<void()>;

// Runs a posted task and frees it; an exception must not cross the window procedure.
void RunTask(LPARAM posted) {
    std::unique_ptr<Task> task(reinterpret_cast<Task*>(posted));
    try {
        (*task)();
    } catch (...) {
    }
}

HINSTANCE ThisModule() {
    HMODULE module = nullptr;
    // Finds the module by an address inside it, so the window class belongs to the module holding
    // WindowProc even when that is a DLL. The reference count is left alone, so there is nothing
    // to free.
    GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                       reinterpret_cast<LPCWSTR>(&ThisModule), &module);
    return module;
}

BOOL CALLBACK CloseVisibleWindow(HWND window, LPARAM) {
    if (IsWindowVisible(window)) PostMessageW(window, WM_CLOSE, 0, 0);
    return TRUE;
}

}  // namespace

ComWorker::ComWorker() {
    HANDLE ready = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    if (!ready) return;
    thread_ = std::thread([this, ready] { Run(ready); });
    // Run sets the event even when it has no window, so this wait ends and Ready gives the
    // outcome.
    WaitForSingleObject(ready, INFINITE);
    CloseHandle(ready);
}

ComWorker::~ComWorker() {
    if (!thread_.joinable()) return;
    Post([this] {
        // A property page open on this thread ends like its Cancel button;
        // the loop ends once the task that opened it returns.
        EnumThreadWindows(GetCurrentThreadId(), CloseVisibleWindow, 0);
        quit_ = true;
    });
    thread_.join();
}

void ComWorker::Run(HANDLE ready) {
    thread_id_ = GetCurrentThreadId();
    const bool ole = SUCCEEDED(OleInitialize(nullptr));
    static std::once_flag registered;
    std::call_once(registered, [] {
        WNDCLASSW window_class = {};
        window_class.lpfnWndProc = WindowProc;
        window_class.hInstance = ThisModule();
        window_class.lpszClassName = kWindowClass;
        RegisterClassW(&window_class);
    });
    if (ole)
        window_ = CreateWindowExW(0, kWindowClass, L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, ThisModule(), this);
    SetEvent(ready);
    if (window_) {
        MSG message;
        while (!quit_ && GetMessageW(&message, nullptr, 0, 0) > 0) {
            TranslateMessage(&message);
            DispatchMessageW(&message);
        }
        RunPendingTasks();
        DestroyWindow(window_);
    }
    if (ole) OleUninitialize();
}

// Tasks posted before the end still run, so that no caller waits for ever.
void ComWorker::RunPendingTasks() {
    MSG message;
    while (PeekMessageW(&message, window_, kTaskMessage, kTaskMessage, PM_REMOVE))
        RunTask(message.lParam);
}

LRESULT CALLBACK ComWorker::WindowProc(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
    // Stores the worker passed to CreateWindowExW; a message that comes before this one finds a
    // null pointer, hence the check below.
    if (message == WM_NCCREATE) {
        const auto* create = reinterpret_cast<const CREATESTRUCTW*>(lparam);
        SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(create->lpCreateParams));
    }
    auto* worker = reinterpret_cast<ComWorker*>(GetWindowLongPtrW(window, GWLP_USERDATA));
    if (message == kTaskMessage) {
        RunTask(lparam);
        return 0;
    }
    if (message == kNotifyMessage && worker && worker->notify_) {
        worker->notify_();
        return 0;
    }
    return DefWindowProcW(window, message, wparam, lparam);
}

bool ComWorker::Post(std::function<void()> task) {
    if (!window_) return false;
    auto owned = std::make_unique<Task>(std::move(task));
    // The queued message owns the task only if posting succeeds; otherwise `owned` still frees it.
    if (!PostMessageW(window_, kTaskMessage, 0, reinterpret_cast<LPARAM>(owned.get()))) return false;
    owned.release();
    return true;
}

bool ComWorker::Call(const std::function<void()>& task) {
    // Posting to itself and then waiting would block the worker for ever.
    if (GetCurrentThreadId() == thread_id_) {
        task();
        return true;
    }
    std::mutex mutex;
    std::condition_variable done_signal;
    bool done = false;
    const bool posted = Post([&] {
        try {
            task();
        } catch (...) {
        }
        // Notifies under the lock, because mutex and done_signal live on the caller's stack: the
        // caller cannot return and destroy them until this block lets go.
        std::lock_guard<std::mutex> lock(mutex);
        done = true;
        done_signal.notify_all();
    });
    if (!posted) return false;
    std::unique_lock<std::mutex> lock(mutex);
    done_signal.wait(lock, [&] { return done; });
    return true;
}

}  // namespace qcap
