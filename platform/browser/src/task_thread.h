// A thread of the engine with a message queue: tasks posted to it run in order,
// and windows it owns get their messages.
#pragma once

#include <windows.h>

#include <functional>

#include "qelbrowser/message_wait.h"

namespace qelbrowser {

class TaskThread {
public:
    TaskThread() = default;
    ~TaskThread();
    TaskThread(const TaskThread&) = delete;
    TaskThread& operator=(const TaskThread&) = delete;

    bool Start();
    // False when the thread does not run (the task is dropped unrun).
    bool Post(std::function<void()> task);
    bool IsCurrent() const;
    // Runs what is queued, then ends the thread and waits for it (handling sent
    // messages). Called on the thread itself it only asks it to end.
    void Stop(DWORD timeoutMs = 15000);
    DWORD Id() const { return id_; }

private:
    static DWORD WINAPI Main(void* self);

    HANDLE thread_ = nullptr;
    HANDLE ready_ = nullptr;
    volatile DWORD id_ = 0;
};

}  // namespace qelbrowser
