// Work posted to one of the engine's threads.
#pragma once

#include "qelbrowser/cef_types.h"

class CefTask : public virtual CefBase {
public:
    virtual void Execute() = 0;
};

// False when the engine is not running (the task is released unrun).
bool cef_post_task(CefThreadId thread_id, CefRefPtr<CefTask> task);
bool cef_currently_on(CefThreadId thread_id);
