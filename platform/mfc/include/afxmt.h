// Synchronisation objects: events, mutexes, critical sections and the lock helper.
#pragma once

#include "afx.h"

// Wraps the Windows synchronisation objects behind one base class that holds a handle, offers a
// Lock with a timeout and leaves the plain Unlock to each derived class. The critical section
// carries its own CRITICAL_SECTION and overrides the timed Lock as well. CSingleLock works through
// a base pointer, so one helper serves every kind, and it keeps a flag that IsLocked reports.
class QELMFC_API CSyncObject : public CObject {
    DECLARE_DYNAMIC(CSyncObject)
public:
    explicit CSyncObject(LPCTSTR pstrName);
    ~CSyncObject() override;

    operator HANDLE() const { return m_hObject; }
    virtual BOOL Lock(DWORD dwTimeout = INFINITE);
    virtual BOOL Unlock() = 0;
    virtual BOOL Unlock(LONG lCount, LPLONG lpPrevCount = nullptr);

    HANDLE m_hObject;
};

class QELMFC_API CEvent : public CSyncObject {
    DECLARE_DYNAMIC(CEvent)
public:
    explicit CEvent(BOOL bInitiallyOwn = FALSE, BOOL bManualReset = FALSE, LPCTSTR lpszName = nullptr,
                    LPSECURITY_ATTRIBUTES lpsaAttribute = nullptr);
    BOOL SetEvent();
    BOOL ResetEvent();
    BOOL PulseEvent();
    // Declaring this overload hides the base's two-argument Unlock for calls made on the derived
    // type; reach that one through a CSyncObject pointer or reference.
    BOOL Unlock() override;
};

class QELMFC_API CMutex : public CSyncObject {
    DECLARE_DYNAMIC(CMutex)
public:
    explicit CMutex(BOOL bInitiallyOwn = FALSE, LPCTSTR lpszName = nullptr,
                    LPSECURITY_ATTRIBUTES lpsaAttribute = nullptr);
    BOOL Unlock() override;
};

class QELMFC_API CCriticalSection : public CSyncObject {
    DECLARE_DYNAMIC(CCriticalSection)
public:
    CCriticalSection();
    ~CCriticalSection() override;

    operator CRITICAL_SECTION*() { return &m_sect; }
    BOOL Lock();
    // A critical section has no timed wait: it waits until it is entered.
    BOOL Lock(DWORD dwTimeout) override;
    BOOL Unlock() override;

    CRITICAL_SECTION m_sect;
};

class QELMFC_API CSingleLock {
public:
    explicit CSingleLock(CSyncObject* pObject, BOOL bInitialLock = FALSE);
    ~CSingleLock();

    BOOL Lock(DWORD dwTimeOut = INFINITE);
    BOOL Unlock();
    BOOL Unlock(LONG lCount, LPLONG lPrevCount = nullptr);
    BOOL IsLocked() const { return m_bAcquired; }

private:
    // Not copyable: two copies would each carry the acquired flag for a single acquisition.
    CSingleLock(const CSingleLock&) = delete;
    void operator=(const CSingleLock&) = delete;

    CSyncObject* m_pObject;
    HANDLE m_hObject;
    BOOL m_bAcquired;
};
