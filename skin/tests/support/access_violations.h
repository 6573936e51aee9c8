// Counts the access violations raised in this process while it lives, before any
// handler sees them: the system swallows some (inside window procedures, inside
// its picture loaders), so a read of freed or foreign memory would go unnoticed.
#pragma once

#include <windows.h>

class AccessViolationCount {
public:
    AccessViolationCount() : m_handler(::AddVectoredExceptionHandler(1, &Count)) { Seen() = 0; }
    ~AccessViolationCount() { ::RemoveVectoredExceptionHandler(m_handler); }
    AccessViolationCount(const AccessViolationCount&) = delete;
    AccessViolationCount& operator=(const AccessViolationCount&) = delete;
    static int& Seen() {
        static int count = 0;
        return count;
    }

private:
    static LONG CALLBACK Count(EXCEPTION_POINTERS* info) {
        if (info->ExceptionRecord->ExceptionCode == EXCEPTION_ACCESS_VIOLATION) ++Seen();
        return EXCEPTION_CONTINUE_SEARCH;
    }
    PVOID m_handler;
};
