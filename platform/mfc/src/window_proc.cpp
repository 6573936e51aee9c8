// The window procedure of every CWnd, the creation hook that attaches new windows
// to their objects, and the dispatch of messages through the message maps.
#include "afx_internal.h"

namespace qelmfc {

namespace {

// The prefix comparison also accepts longer names such as "MSCTFIME UI". If the class name cannot
// be read, the window counts as ours.
bool IsImeWindowClass(HWND hWnd) {
    wchar_t name[32];
    if (!::GetClassNameW(hWnd, name, _countof(name))) return false;
    return _wcsicmp(name, L"IME") == 0 || _wcsnicmp(name, L"MSCTFIME", 8) == 0;
}

// Windows calls this from inside CreateWindowEx, before the new window gets its first message, so
// the object already sees WM_NCCREATE.
LRESULT CALLBACK CbtFilterHook(int code, WPARAM wParam, LPARAM lParam) {
    ThreadState* s = GetThreadState();
    if (code == HCBT_CREATEWND && s->pWndInit != nullptr) {
        HWND hWnd = (HWND)wParam;
        // Input-method windows may be created ahead of ours: they are not ours.
        if (!IsImeWindowClass(hWnd)) {
            CWnd* pWnd = s->pWndInit;
            // Cleared before anything else runs: child windows created while this one is being
            // built would otherwise be attached to the same object. The null also tells
            // UnhookWindowCreate that the attachment took place.
            s->pWndInit = nullptr;
            pWnd->Attach(hWnd);
            pWnd->PreSubclassWindow();
            WNDPROC old = (WNDPROC)::SetWindowLongPtr(hWnd, GWLP_WNDPROC, (LONG_PTR)&AfxWndProc);
            // A window whose class already uses AfxWndProc keeps m_pfnSuper null and ends in
            // ::DefWindowProc. Storing AfxWndProc here would make the default handling call itself
            // without end.
            if (old != &AfxWndProc) pWnd->m_pfnSuper = old;
        }
    }
    return ::CallNextHookEx(s->hHookCbt, code, wParam, lParam);
}

}  // namespace

// The hook is installed once per thread and stays; setting pWndInit is what arms it for the next
// window. Call this directly before creating the window and UnhookWindowCreate directly after.
void HookWindowCreate(CWnd* pWnd) {
    ThreadState* s = GetThreadState();
    if (s->hHookCbt == nullptr)
        s->hHookCbt = ::SetWindowsHookEx(WH_CBT, &CbtFilterHook, nullptr, ::GetCurrentThreadId());
    s->pWndInit = pWnd;
}

// Returns true if the hook consumed the pointer. Otherwise it disarms the hook, so that a later,
// unrelated window is not tied to this object.
bool UnhookWindowCreate() {
    ThreadState* s = GetThreadState();
    if (s->pWndInit != nullptr) {
        s->pWndInit = nullptr;
        return false;
    }
    return true;
}

LRESULT CallWndProc(CWnd* pWnd, HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam) {
    ThreadState* s = GetThreadState();
    // Messages nest: a WM_COMMAND handler may set a text and re-enter here with WM_SETTEXT.
    // Restoring the saved copy lets Default() and reflection in the outer handler still see
    // WM_COMMAND.
    MSG saved = s->lastSentMsg;
    s->lastSentMsg.hwnd = hWnd;
    s->lastSentMsg.message = message;
    s->lastSentMsg.wParam = wParam;
    s->lastSentMsg.lParam = lParam;
    LRESULT result = pWnd->WindowProc(message, wParam, lParam);
    // WindowProc may have deleted pWnd by now. The test therefore compares only the address with
    // the map entry, which OnNcDestroy has already removed in the normal case.
    if (message == WM_NCDESTROY && CWnd::FromHandlePermanent(hWnd) == pWnd) {
        // A map replaced the base handler without calling it: finish the
        // window's end here so that the object is released all the same.
        pWnd->OnNcDestroy();
    }
    s->lastSentMsg = saved;
    return result;
}

LRESULT CALLBACK AfxWndProc(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam) {
    CWnd* pWnd = CWnd::FromHandlePermanent(hWnd);
    // A window that is not, or no longer, in the permanent map gets plain default handling.
    if (pWnd == nullptr) return ::DefWindowProc(hWnd, message, wParam, lParam);
    return CallWndProc(pWnd, hWnd, message, wParam, lParam);
}

}  // namespace qelmfc

using namespace qelmfc;

WNDPROC AFXAPI AfxGetAfxWndProc() {
    return &AfxWndProc;
}

// The message maps come first; the previous or system procedure runs only for what they leave
// unhandled.
LRESULT CWnd::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    LRESULT lResult = 0;
    if (!OnWndMsg(message, wParam, lParam, &lResult)) lResult = DefWindowProc(message, wParam, lParam);
    return lResult;
}

LRESULT CWnd::DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    if (m_pfnSuper != nullptr) return ::CallWindowProc(m_pfnSuper, m_hWnd, message, wParam, lParam);
    return ::DefWindowProc(m_hWnd, message, wParam, lParam);
}

// Repeats the message exactly as it arrived, so parameters changed by a handler have no effect
// here. It is meaningful only while CallWndProc is handling a message on this thread.
LRESULT CWnd::Default() {
    const MSG& m = GetThreadState()->lastSentMsg;
    return DefWindowProc(m.message, m.wParam, m.lParam);
}

BOOL CWnd::OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) {
    LRESULT lResult = 0;
    BOOL handled = FALSE;
    if (message == WM_COMMAND) {
        handled = OnCommand(wParam, lParam);
    } else if (message == WM_NOTIFY) {
        handled = OnNotify(wParam, lParam, &lResult);
    } else {
        AFX_MSGCALL call = {message, wParam, lParam, 0, 0};
        UINT key = message;
        // The seven control colour messages share the single map key WM_CTLCOLOR, and nCode keeps
        // the kind of control as an offset: WM_CTLCOLORMSGBOX gives 0, WM_CTLCOLOREDIT 1,
        // WM_CTLCOLORSTATIC 6.
        if (message >= WM_CTLCOLORMSGBOX && message <= WM_CTLCOLORSTATIC) {
            key = WM_CTLCOLOR;
            call.nCode = message - WM_CTLCOLORMSGBOX;
        }
        handled = DispatchToMap(key, 0, 0, call);
        lResult = call.lResult;
    }
    if (pResult != nullptr) *pResult = lResult;
    return handled;
}

BOOL CWnd::OnCommand(WPARAM wParam, LPARAM lParam) {
    UINT nID = LOWORD(wParam);
    HWND hWndCtrl = (HWND)lParam;
    int nCode = HIWORD(wParam);
    if (hWndCtrl == nullptr) {
        // The high word is 0 for a menu and 1 for an accelerator; one code lets one map entry
        // serve both.
        nCode = CN_COMMAND;  // menus and accelerators alike
    } else if (ReflectLastMsg(hWndCtrl)) {
        return TRUE;  // the control handled its own notification
    }
    return OnCmdMsg(nID, nCode, nullptr, nullptr);
}

BOOL CWnd::OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult) {
    (void)wParam;
    NMHDR* pNMHDR = (NMHDR*)lParam;
    if (pNMHDR == nullptr) return FALSE;
    // The control gets the first chance. Only when its own map declines does the parent look for
    // an entry by code and id.
    if (pNMHDR->hwndFrom != nullptr && ReflectLastMsg(pNMHDR->hwndFrom, pResult)) return TRUE;
    AFX_MSGCALL call = {WM_NOTIFY, wParam, lParam, pNMHDR->code, 0};
    if (!DispatchToMap(WM_NOTIFY, pNMHDR->code, (UINT)pNMHDR->idFrom, call)) return FALSE;
    if (pResult) *pResult = call.lResult;
    return TRUE;
}

// --- reflection ------------------------------------------------------------------

BOOL PASCAL CWnd::ReflectLastMsg(HWND hWndChild, LRESULT* pResult) {
    CWnd* pChild = FromHandlePermanent(hWndChild);
    // Only controls with a permanent object can take part in reflection; for others the parent
    // handles the message.
    if (pChild == nullptr) return FALSE;
    return pChild->SendChildNotifyLastMsg(pResult);
}

// The arguments come from the thread's last message, so this works only while the parent is still
// processing the notification.
BOOL CWnd::SendChildNotifyLastMsg(LRESULT* pResult) {
    const MSG m = GetThreadState()->lastSentMsg;
    return OnChildNotify(m.message, m.wParam, m.lParam, pResult);
}

BOOL CWnd::OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) {
    return ReflectChildNotify(message, wParam, lParam, pResult);
}

BOOL CWnd::ReflectChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) {
    AFX_MSGCALL call = {WM_REFLECT_BASE + message, wParam, lParam, 0, 0};
    // The offset keeps reflected messages apart from those sent to the control itself, so a
    // control's map can hold an entry for each.
    UINT key = WM_REFLECT_BASE + message;
    switch (message) {
    case WM_COMMAND:
        call.nCode = HIWORD(wParam);
        break;
    case WM_NOTIFY:
        call.nCode = ((NMHDR*)lParam)->code;
        break;
    case WM_CTLCOLORMSGBOX:
    case WM_CTLCOLOREDIT:
    case WM_CTLCOLORLISTBOX:
    case WM_CTLCOLORBTN:
    case WM_CTLCOLORDLG:
    case WM_CTLCOLORSCROLLBAR:
    case WM_CTLCOLORSTATIC:
        key = WM_REFLECT_BASE + WM_CTLCOLOR;
        call.message = key;
        call.nCode = message - WM_CTLCOLORMSGBOX;
        if (!DispatchToMap(key, 0, 0, call)) return FALSE;
        if (pResult) *pResult = call.lResult;
        return TRUE;
    default:
        break;
    }
    // The id is passed as 0 because the control is handling its own notification, whatever id its
    // parent gave it.
    if (!DispatchToMap(key, call.nCode, 0, call)) return FALSE;
    if (pResult) *pResult = call.lResult;
    return TRUE;
}

// --- the modal loop and the PreTranslateMessage walk --------------------------------

BOOL CWnd::PreTranslateMessage(MSG* pMsg) {
    (void)pMsg;
    return FALSE;
}

// Goes from the target window up through its parents and stops after hWndStop, which is still
// asked. For popups GetParent yields the owner, so the walk can leave a dialog for the window
// behind it. TRUE means the message is consumed and must not be dispatched.
BOOL PASCAL CWnd::WalkPreTranslateTree(HWND hWndStop, MSG* pMsg) {
    for (HWND hWnd = pMsg->hwnd; hWnd != nullptr; hWnd = ::GetParent(hWnd)) {
        CWnd* pWnd = FromHandlePermanent(hWnd);
        if (pWnd != nullptr && pWnd->PreTranslateMessage(pMsg)) return TRUE;
        if (hWnd == hWndStop) break;
    }
    return FALSE;
}

BOOL CWnd::ContinueModal() {
    return (m_nFlags & WF_CONTINUEMODAL) && ::IsWindow(m_hWnd);
}

// May be called from any handler inside the loop. The loop ends at its next ContinueModal test,
// after the current message has been dispatched.
void CWnd::EndModalLoop(int nResult) {
    m_nModalResult = nResult;
    if (m_nFlags & WF_CONTINUEMODAL) {
        m_nFlags &= ~WF_CONTINUEMODAL;
        ::PostMessage(m_hWnd, WM_NULL, 0, 0);  // wakes the loop if it waits
    }
}

int CWnd::RunModalLoop(DWORD dwFlags) {
    BOOL bIdle = TRUE;
    BOOL bShowIdle = (dwFlags & MLF_SHOWONIDLE) && !(GetStyle() & WS_VISIBLE);
    HWND hWndSelf = m_hWnd;
    LoopScope loop;
    // WF_CONTINUEMODAL is not set here. It must be on before the call, or the body never runs and
    // the stored m_nModalResult comes back at once.
    m_nFlags |= WF_MODALLOOP;
    MSG msg;
    while (ContinueModal()) {
        // Idle: show the window the first time, release temporary objects.
        if (bIdle && !::PeekMessage(&msg, nullptr, 0, 0, PM_NOREMOVE)) {
            if (bShowIdle) {
                ShowWindow(SW_SHOWNORMAL);
                UpdateWindow();
                bShowIdle = FALSE;
            }
            // An inner loop leaves the temporary objects alone, since handlers further out may
            // still hold them.
            if (loop.Outermost()) DeleteAllTempMaps();
            bIdle = FALSE;
        }
        BOOL got = ::GetMessage(&msg, nullptr, 0, 0);
        if (got <= 0) {
            // WM_QUIT ends the loop and is put back for the loop outside.
            ::PostQuitMessage((int)msg.wParam);
            // The handle saved at the start is tested, so the flags are written only while the
            // window still exists.
            if (::IsWindow(hWndSelf)) m_nFlags &= ~(WF_MODALLOOP | WF_CONTINUEMODAL);
            return -1;
        }
        if (!AfxPreTranslateMessage(&msg)) {
            ::TranslateMessage(&msg);
            ::DispatchMessage(&msg);
        }
        CWinThread* pThread = AfxGetThread();
        if (pThread == nullptr || pThread->IsIdleMessage(&msg)) bIdle = TRUE;
    }
    m_nFlags &= ~(WF_MODALLOOP | WF_CONTINUEMODAL);
    return m_nModalResult;
}

BOOL CWnd::UpdateData(BOOL bSaveAndValidate) {
    CDataExchange dx(this, bSaveAndValidate);
    DoDataExchange(&dx);
    return TRUE;
}

HWND CDataExchange::PrepareCtrl(int nIDC) {
    return ::GetDlgItem(m_pDlgWnd->m_hWnd, nIDC);
}

void AFXAPI DDX_Control(CDataExchange* pDX, int nIDC, CWnd& rControl) {
    // Data exchange can run many times for one dialog, but a control is subclassed only on the
    // first pass. An id without a control leaves rControl unattached.
    if (rControl.m_hWnd != nullptr) return;
    HWND hWndCtrl = pDX->PrepareCtrl(nIDC);
    if (hWndCtrl != nullptr) rControl.SubclassWindow(hWndCtrl);
}
