// AfxBeginThread with events, critical sections, mutexes and CSingleLock.
#include <gtest/gtest.h>

#include "afxmt.h"
#include "afxwin.h"

namespace {

// Starts threads with AfxBeginThread and checks that events, locks and a mutex hold them back and
// let them go. The workers share one block: each records its id and thread object, waits for the
// start event, counts under the lock, and the fourth to finish signals done. The limit here bounds
// the waits so that a lost signal does not block a run forever.
const DWORD kWait = 30000;  // generous: the machine is shared

struct Shared {
    CCriticalSection lock;
    CEvent start{FALSE, TRUE};  // manual reset: releases every worker
    CEvent done;                // auto reset
    LONG finished = 0;
    int counter = 0;
    DWORD threadIds[4] = {};
    CWinThread* seenThread[4] = {};
};

struct WorkerArg {
    Shared* shared;
    int index;
};

UINT Worker(LPVOID p) {
    WorkerArg* arg = static_cast<WorkerArg*>(p);
    Shared* s = arg->shared;
    s->threadIds[arg->index] = ::GetCurrentThreadId();
    s->seenThread[arg->index] = AfxGetThread();
    CSingleLock wait(&s->start);
    wait.Lock(kWait);
    for (int i = 0; i < 10000; ++i) {
        // The guard is released at the end of each pass, so the workers interleave. Without it
        // increments could get lost and the total fall short of 4 x 10000.
        CSingleLock guard(&s->lock, TRUE);
        ++s->counter;
    }
    // InterlockedIncrement returns the new value, so just one worker sees 4. A lone worker never
    // signals done, which is why its test waits on the thread handle.
    if (InterlockedIncrement(&s->finished) == 4) s->done.SetEvent();
    return 7;
}

TEST(ThreadTest, WorkersRunWaitAndCount) {
    Shared shared;
    WorkerArg args[4];
    for (int i = 0; i < 4; ++i) {
        args[i] = {&shared, i};
        CWinThread* t = AfxBeginThread(&Worker, &args[i]);
        ASSERT_NE(nullptr, t);
    }
    ::Sleep(50);
    EXPECT_EQ(0, shared.counter);  // all wait for the start event
    shared.start.SetEvent();
    ASSERT_TRUE(shared.done.Lock(kWait));
    EXPECT_EQ(40000, shared.counter);
    for (int i = 0; i < 4; ++i) {
        EXPECT_NE(0u, shared.threadIds[i]);
        EXPECT_NE(::GetCurrentThreadId(), shared.threadIds[i]);
        EXPECT_NE(nullptr, shared.seenThread[i]);  // AfxGetThread is the worker's own object
    }
}

TEST(ThreadTest, SuspendedThreadRunsAfterResumeAndKeepsItsObject) {
    Shared shared;
    // Set in advance, so that only the suspension holds the worker back.
    shared.start.SetEvent();
    WorkerArg arg = {&shared, 0};
    CWinThread* t = AfxBeginThread(&Worker, &arg, THREAD_PRIORITY_BELOW_NORMAL, 0, CREATE_SUSPENDED);
    ASSERT_NE(nullptr, t);
    // Cleared before the thread can run; otherwise the object would delete itself at thread end,
    // while the handle and the pointer are still needed below.
    t->m_bAutoDelete = FALSE;
    EXPECT_EQ(THREAD_PRIORITY_BELOW_NORMAL, t->GetThreadPriority());
    ::Sleep(50);
    EXPECT_EQ(0u, shared.threadIds[0]);
    t->ResumeThread();
    ASSERT_EQ(WAIT_OBJECT_0, ::WaitForSingleObject(t->m_hThread, kWait));
    DWORD code = 0;
    ::GetExitCodeThread(t->m_hThread, &code);
    EXPECT_EQ(7u, code);
    EXPECT_EQ(t, shared.seenThread[0]);
    delete t;
}

TEST(ThreadTest, EventsAndMutexes) {
    CEvent manual(FALSE, TRUE);
    EXPECT_FALSE(manual.Lock(0));
    manual.SetEvent();
    EXPECT_TRUE(manual.Lock(0));
    EXPECT_TRUE(manual.Lock(0));  // stays signalled
    manual.ResetEvent();
    EXPECT_FALSE(manual.Lock(0));

    // It starts signalled, and the first successful Lock uses the signal up.
    CEvent autoReset(TRUE);
    EXPECT_TRUE(autoReset.Lock(0));
    EXPECT_FALSE(autoReset.Lock(0));

    // A named mutex seen from another thread: held, then released by CSingleLock.
    CMutex mutex(FALSE, L"QelmfcTestMutex");
    CSingleLock held(&mutex, TRUE);
    EXPECT_TRUE(held.IsLocked());
    struct Probe {
        static UINT Run(LPVOID p) {
            // Opening the same name gives a second object for the same mutex. The probe needs its
            // own thread because a thread that owns a mutex can lock it again.
            CMutex other(FALSE, L"QelmfcTestMutex");
            CSingleLock l(&other);
            *static_cast<LONG*>(p) = l.Lock(0) ? 1 : 2;
            return 0;
        }
    };
    // 0 means that the probe never ran, 1 that it got the mutex, 2 that the mutex was held.
    LONG result = 0;
    CWinThread* t = AfxBeginThread(&Probe::Run, &result, THREAD_PRIORITY_NORMAL, 0, CREATE_SUSPENDED);
    t->m_bAutoDelete = FALSE;
    t->ResumeThread();
    ::WaitForSingleObject(t->m_hThread, kWait);
    delete t;
    EXPECT_EQ(2, result);
    EXPECT_TRUE(held.Unlock());
    EXPECT_FALSE(held.IsLocked());
}

}  // namespace
