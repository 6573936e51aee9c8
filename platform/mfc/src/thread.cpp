// CWinThread, worker threads and the message loop of a thread.
#include "afx_internal.h"
#include <process.h>

using namespace qelmfc;

// A thread is started in two steps: CreateThread waits until ThreadEntry has registered the object
// in its thread state, then releases it to run either the worker function or InitInstance and Run.
// Run alternates between OnIdle and PumpMessage until WM_QUIT, and AfxEndThread unregisters the
// object, releases it and ends the thread.
IMPLEMENT_DYNAMIC(CWinThread, CCmdTarget)

CWinThread::CWinThread()
    : m_pMainWnd(nullptr), m_pActiveWnd(nullptr), m_bAutoDelete(TRUE), m_hThread(nullptr), m_nThreadID(0),
      m_pfnThreadProc(nullptr), m_pThreadParams(nullptr), m_msgCur() {}

CWinThread::CWinThread(AFX_THREADPROC pfnThreadProc, LPVOID pParam) : CWinThread() {
    m_pfnThreadProc = pfnThreadProc;
    m_pThreadParams = pParam;
}

CWinThread::~CWinThread() {
    // Closing the handle does not stop the thread; it only ends this object's hold on it. Code
    // that waits on m_hThread after an automatic delete needs its own duplicate.
    if (m_hThread != nullptr) ::CloseHandle(m_hThread);
    ThreadState* s = GetThreadState();
    // The destructor may run on a different thread, whose registration must stay, hence the
    // comparison.
    if (s->pThread == this) s->pThread = nullptr;
}

namespace {

struct StartupData {
    CWinThread* pThread;
    HANDLE hReady;   // set once the new thread has registered itself
    HANDLE hResume;  // the creator's go-ahead
    BOOL bError;
};

unsigned __stdcall ThreadEntry(void* pv) {
    StartupData* start = static_cast<StartupData*>(pv);
    CWinThread* pThread = start->pThread;
    GetThreadState()->pThread = pThread;
    // The handle is copied out before hReady is set, because afterwards CreateThread may return
    // and its stack copy of StartupData vanish.
    HANDLE hResume = start->hResume;
    ::SetEvent(start->hReady);  // `start` belongs to the creator from here on
    ::WaitForSingleObject(hResume, INFINITE);
    ::CloseHandle(hResume);

    UINT code;
    if (pThread->m_pfnThreadProc != nullptr) {
        code = pThread->m_pfnThreadProc(pThread->m_pThreadParams);
    } else if (!pThread->InitInstance()) {
        // A FALSE from InitInstance skips the message loop, but ExitInstance still supplies the
        // exit code.
        code = (UINT)pThread->ExitInstance();
    } else {
        code = (UINT)pThread->Run();
    }
    // _endthreadex does not return, so the return below only satisfies the signature. Destructors
    // of locals still on this thread's stack are not run.
    AfxEndThread(code);
    return code;
}

}  // namespace

BOOL CWinThread::CreateThread(DWORD dwCreateFlags, UINT nStackSize, LPSECURITY_ATTRIBUTES lpSecurityAttrs) {
    StartupData start = {this, ::CreateEvent(nullptr, TRUE, FALSE, nullptr), ::CreateEvent(nullptr, TRUE, FALSE, nullptr),
                         FALSE};
    unsigned id = 0;
    HANDLE h = (HANDLE)_beginthreadex(lpSecurityAttrs, nStackSize, &ThreadEntry, &start, CREATE_SUSPENDED, &id);
    if (h == nullptr) {
        ::CloseHandle(start.hReady);
        ::CloseHandle(start.hResume);
        return FALSE;
    }
    // Handle and id are stored while the new thread is still suspended, so its code finds both
    // filled in.
    m_hThread = h;
    m_nThreadID = id;
    ::ResumeThread(h);
    ::WaitForSingleObject(start.hReady, INFINITE);
    ::CloseHandle(start.hReady);
    // The thread waits for hResume: with CREATE_SUSPENDED it is suspended first,
    // so that ResumeThread starts the thread's own code.
    if (dwCreateFlags & CREATE_SUSPENDED) ::SuspendThread(h);
    ::SetEvent(start.hResume);
    return TRUE;
}

CWnd* CWinThread::GetMainWnd() {
    if (m_pActiveWnd != nullptr) return m_pActiveWnd;
    return m_pMainWnd;
}

BOOL CWinThread::InitInstance() {
    return FALSE;
}

int CWinThread::ExitInstance() {
    // After WM_QUIT, m_msgCur holds that message and wParam is the code given to PostQuitMessage.
    // If no message was ever fetched, the zeroed m_msgCur gives 0.
    return (int)m_msgCur.wParam;
}

void CWinThread::Delete() {
    if (m_bAutoDelete) delete this;
}

BOOL CWinThread::IsIdleMessage(MSG* pMsg) {
    // Mouse moves and the caret's blink timer do not end the idle state.
    static thread_local POINT lastPos = {-1, -1};
    if (pMsg->message == WM_MOUSEMOVE || pMsg->message == WM_NCMOUSEMOVE) {
        POINT p = pMsg->pt;
        // Windows can repeat a mouse move without any motion. Two moves at (10, 20) give TRUE for
        // the first and FALSE for the second, so the repeat starts no new idle round.
        if (p.x == lastPos.x && p.y == lastPos.y) return FALSE;
        lastPos = p;
        return TRUE;
    }
    return pMsg->message != WM_PAINT && pMsg->message != 0x0118 /* WM_SYSTIMER */;
}

BOOL CWinThread::OnIdle(LONG lCount) {
    // Temporary objects go only on the first idle call and not inside a nested loop, where an
    // outer handler may still use pointers from FromHandle.
    if (lCount <= 0 && GetThreadState()->nLoopDepth <= 1) DeleteAllTempMaps();
    // Run starts counting at 0, so this returns FALSE at once and gives one call per idle period.
    // An override that returns TRUE is called again with 1, 2 and so on while the queue stays
    // empty.
    return lCount < 0;
}

BOOL CWinThread::PreTranslateMessage(MSG* pMsg) {
    if (pMsg->hwnd == nullptr) return FALSE;  // thread messages have no handlers here
    CWnd* pMain = AfxGetMainWnd();
    return CWnd::WalkPreTranslateTree(pMain ? pMain->m_hWnd : nullptr, pMsg);
}

BOOL CWinThread::PumpMessage() {
    if (!::GetMessage(&m_msgCur, nullptr, 0, 0)) return FALSE;
    if (!AfxPreTranslateMessage(&m_msgCur)) {
        ::TranslateMessage(&m_msgCur);
        ::DispatchMessage(&m_msgCur);
    }
    return TRUE;
}

int CWinThread::Run() {
    LoopScope loop;
    BOOL bIdle = TRUE;
    LONG lIdleCount = 0;
    for (;;) {
        // PM_NOREMOVE only looks at the queue; PumpMessage does the removing. Once bIdle is FALSE
        // the loop falls through and GetMessage blocks until something arrives.
        while (bIdle && !::PeekMessage(&m_msgCur, nullptr, 0, 0, PM_NOREMOVE)) {
            if (!OnIdle(lIdleCount++)) bIdle = FALSE;
        }
        do {
            if (!PumpMessage()) return ExitInstance();
            if (IsIdleMessage(&m_msgCur)) {
                bIdle = TRUE;
                lIdleCount = 0;
            }
        } while (::PeekMessage(&m_msgCur, nullptr, 0, 0, PM_NOREMOVE));
    }
}

CWinThread* AFXAPI AfxGetThread() {
    CWinThread* p = GetThreadState()->pThread;
    if (p != nullptr) return p;
    CWinApp* app = AfxGetApp();
    return app != nullptr && app->m_nThreadID == ::GetCurrentThreadId() ? app : nullptr;
}

CWnd* AFXAPI AfxGetMainWnd() {
    CWinThread* pThread = AfxGetThread();
    CWnd* p = pThread ? pThread->GetMainWnd() : nullptr;
    // A thread without a window of its own falls back to the application's main window.
    if (p == nullptr && AfxGetApp() != nullptr) p = AfxGetApp()->GetMainWnd();
    return p;
}

BOOL AFXAPI AfxPreTranslateMessage(MSG* pMsg) {
    CWinThread* pThread = AfxGetThread();
    if (pThread != nullptr) return pThread->PreTranslateMessage(pMsg);
    return CWnd::WalkPreTranslateTree(nullptr, pMsg);
}

BOOL AFXAPI AfxPumpMessage() {
    CWinThread* pThread = AfxGetThread();
    if (pThread != nullptr) return pThread->PumpMessage();
    MSG msg;
    if (!::GetMessage(&msg, nullptr, 0, 0)) return FALSE;
    if (!AfxPreTranslateMessage(&msg)) {
        ::TranslateMessage(&msg);
        ::DispatchMessage(&msg);
    }
    return TRUE;
}

CWinThread* AFXAPI AfxBeginThread(AFX_THREADPROC pfnThreadProc, LPVOID pParam, int nPriority, UINT nStackSize,
                                  DWORD dwCreateFlags, LPSECURITY_ATTRIBUTES lpSecurityAttrs) {
    if (pfnThreadProc == nullptr) return nullptr;
    CWinThread* pThread = new CWinThread(pfnThreadProc, pParam);
    // The thread is always created suspended so that its priority is set before the worker
    // function runs; it is resumed below unless the caller asked for CREATE_SUSPENDED.
    if (!pThread->CreateThread(dwCreateFlags | CREATE_SUSPENDED, nStackSize, lpSecurityAttrs)) {
        delete pThread;
        return nullptr;
    }
    pThread->SetThreadPriority(nPriority);
    if (!(dwCreateFlags & CREATE_SUSPENDED)) pThread->ResumeThread();
    // With m_bAutoDelete set, a quick worker may already have deleted this object. A caller that
    // needs it later should start suspended and clear m_bAutoDelete before resuming.
    return pThread;
}

void AFXAPI AfxEndThread(UINT nExitCode, BOOL bDelete) {
    ThreadState* s = GetThreadState();
    CWinThread* pThread = s->pThread;
    if (pThread != nullptr) {
        // The registration is cleared before Delete, so nothing that runs during destruction can
        // find the dying object through the thread state.
        s->pThread = nullptr;
        if (bDelete) pThread->Delete();
    }
    DeleteAllTempMaps();
    _endthreadex(nExitCode);
}
