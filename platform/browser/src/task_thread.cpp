/*
 * Runs functions on a Win32 thread by sending heap pointers through its message queue. Post hands
 * a task over, Main runs and frees it, and Stop queues the quit message and waits. Start has to
 * succeed before Post will accept anything.
 */
#include "task_thread.h"

// While it waits, another thread's SendMessage to a window of this thread is still answered; a
// plain wait could leave both threads waiting for each other. False means timeout or a failed
// wait.
bool WaitHandlingSentMessages(HANDLE handle, DWORD timeoutMs) {
    const DWORD start = GetTickCount();
    for (;;) {
        // Unsigned subtraction survives the wrap of the tick count: from 0xFFFFFFF0 to 0x10 is
        // 0x20, or 32 ms.
        DWORD elapsed = GetTickCount() - start;
        if (timeoutMs != INFINITE && elapsed >= timeoutMs) return false;
        DWORD left = timeoutMs == INFINITE ? INFINITE : timeoutMs - elapsed;
        DWORD r = MsgWaitForMultipleObjectsEx(1, &handle, left, QS_SENDMESSAGE, MWMO_INPUTAVAILABLE);
        if (r == WAIT_OBJECT_0) return true;
        if (r == WAIT_OBJECT_0 + 1) {
            MSG msg;
            // Peeking dispatches the sent messages; posted ones stay queued.
            PeekMessageW(&msg, nullptr, 0, 0, PM_NOREMOVE | PM_QS_SENDMESSAGE);
            continue;
        }
        return false;
    }
}

namespace qelbrowser {

namespace {
const UINT kTaskMessage = WM_APP + 0x51;
}

TaskThread::~TaskThread() { Stop(); }

DWORD WINAPI TaskThread::Main(void* param) {
    TaskThread* self = static_cast<TaskThread*>(param);
    MSG msg;
    PeekMessageW(&msg, nullptr, WM_USER, WM_USER, PM_NOREMOVE);  // makes the queue
    // Set after the queue exists, because PostThreadMessageW fails for a thread without one.
    SetEvent(self->ready_);
    while (GetMessageW(&msg, nullptr, 0, 0) > 0) {
        if (msg.hwnd == nullptr && msg.message == kTaskMessage) {
            auto* task = reinterpret_cast<std::function<void()>*>(msg.lParam);
            (*task)();
            delete task;
            continue;
        }
        TranslateMessage(&msg);
        DispatchMessageW(&msg);
    }
    // Tasks still queued after the end are dropped unrun.
    while (PeekMessageW(&msg, nullptr, kTaskMessage, kTaskMessage, PM_REMOVE))
        if (msg.hwnd == nullptr) delete reinterpret_cast<std::function<void()>*>(msg.lParam);
    return 0;
}

bool TaskThread::Start() {
    if (thread_ != nullptr) return true;
    ready_ = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    DWORD id = 0;
    thread_ = CreateThread(nullptr, 0, &TaskThread::Main, this, 0, &id);
    if (thread_ == nullptr) return false;
    id_ = id;
    WaitForSingleObject(ready_, INFINITE);
    return true;
}

bool TaskThread::Post(std::function<void()> task) {
    if (thread_ == nullptr || id_ == 0) return false;
    auto* heap = new std::function<void()>(std::move(task));
    // On success the task belongs to Main, which deletes it whether it runs or is dropped.
    if (PostThreadMessageW(id_, kTaskMessage, 0, reinterpret_cast<LPARAM>(heap))) return true;
    delete heap;
    return false;
}

bool TaskThread::IsCurrent() const { return id_ != 0 && GetCurrentThreadId() == id_; }

void TaskThread::Stop(DWORD timeoutMs) {
    if (thread_ == nullptr) return;
    // WM_QUIT goes behind the queued tasks, so they run first.
    PostThreadMessageW(id_, WM_QUIT, 0, 0);
    // A thread can't wait for its own end, so the handles stay open until Stop is called from
    // another thread.
    if (IsCurrent()) return;
    if (!WaitHandlingSentMessages(thread_, timeoutMs)) TerminateThread(thread_, 1);
    CloseHandle(thread_);
    CloseHandle(ready_);
    thread_ = ready_ = nullptr;
    id_ = 0;
}

}  // namespace qelbrowser
