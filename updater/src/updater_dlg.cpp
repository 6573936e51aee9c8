/*
 * Runs the updater's window: it starts a background check on opening, starts the update worker on
 * a click, and shows what both report. Workers hand each change of a control to RunOnDialogThread,
 * which queues it under a lock and posts a message; the dialog's thread then applies the queue in
 * order. A stop event and flag tell both workers to end, and closing waits for them before the
 * window and the members they use go away. After a finished update the dialog records the new
 * version and offers to start the main program.
 */
#include "updater/updater_dlg.h"

#include <shellapi.h>

#include "updater/install_paths.h"
#include "updater/update_workflow.h"
#include "updater/version_check.h"
#include "updater/version_file.h"

// Set by the click that starts an update worker; while it is true, further clicks start nothing.
std::atomic<bool> g_bUpdating(false);

namespace {

// Posted to the dialog when workers have queued changes of its controls.
const UINT WM_APPLY_CHANGES = WM_APP + 25;

const COLORREF kErrorColour = RGB(255, 0, 0);
const COLORREF kNormalColour = RGB(0, 0, 255);

// Ends a worker that the dialog started: waits for it, then deletes its object.
void EndWorker(CWinThread*& thread) {
    // Null means that the worker was never started or has already been ended, so repeated calls do
    // no harm.
    if (thread == nullptr) return;
    ::WaitForSingleObject(thread->m_hThread, INFINITE);
    // Deleting here is correct because m_bAutoDelete was cleared before the thread ran; otherwise
    // MFC would delete the object itself.
    delete thread;
    thread = nullptr;
}

}  // namespace

BEGIN_MESSAGE_MAP(CQelUpdaterDlg, CDialogEx)
    ON_WM_PAINT()
    ON_WM_QUERYDRAGICON()
    ON_BN_CLICKED(IDC_UPDATE, OnBnClickedUpdate)
    ON_MESSAGE(WM_UPDATE_FINISHED, OnUpdateFinished)
    ON_WM_CTLCOLOR()
    ON_WM_DESTROY()
    ON_MESSAGE(WM_APPLY_CHANGES, OnApplyChanges)
END_MESSAGE_MAP()

CQelUpdaterDlg::CQelUpdaterDlg(CWnd* pParent)
    : CDialogEx(IDD_QELUPDATER_DIALOG, pParent),
      m_bError(false),
      m_pUpdateThread(nullptr),
      m_hIcon(AfxGetApp() != nullptr ? AfxGetApp()->LoadIcon(IDR_MAINFRAME)
                                     : ::LoadIconW(AfxGetInstanceHandle(), MAKEINTRESOURCEW(IDR_MAINFRAME))),
      m_bFilesListed(false),
      m_pCheckThread(nullptr),
      m_dialogThreadId(::GetCurrentThreadId()),
      m_hStopEvent(::CreateEventW(nullptr, TRUE, FALSE, nullptr)),
      m_bStopping(false) {}

CQelUpdaterDlg::~CQelUpdaterDlg() {
    // Finds nothing left to end if OnDestroy has run. The workers must be gone before the event
    // they wait on is closed.
    StopWorkers();
    ::CloseHandle(m_hStopEvent);
}

void CQelUpdaterDlg::DoDataExchange(CDataExchange* pDX) {
    CDialogEx::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_STATUS, m_staticStatus);
    DDX_Control(pDX, IDC_UPDATE, m_btnUpdate);
}

BOOL CQelUpdaterDlg::OnInitDialog() {
    CDialogEx::OnInitDialog();
    // Taken again here because the window belongs to the thread that runs this, which need not be
    // the one that constructed the object.
    m_dialogThreadId = ::GetCurrentThreadId();
    SetIcon(m_hIcon, TRUE);
    SetIcon(m_hIcon, FALSE);
    ::SetWindowPos(m_hWnd, HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);

    m_listFiles.SubclassDlgItem(IDC_FILE_LIST, this);
    m_listFiles.InsertColumn(0, L"file", LVCFMT_LEFT, 130);
    m_listFiles.InsertColumn(1, L"size", LVCFMT_LEFT, 60);
    m_listFiles.InsertColumn(2, L"progress", LVCFMT_LEFT, 116);
    m_listFiles.SetExtendedStyle(0x171);

    wchar_t folder[MAX_PATH] = {};
    ::GetCurrentDirectoryW(MAX_PATH, folder);
    m_strCurDir = folder;
    m_strExeName.Empty();
    SetStatusText(L"checking...", false);

    // The dialog keeps the worker's object, so closing can wait for the worker.
    m_pCheckThread = AfxBeginThread(CheckUpdateThread, this, THREAD_PRIORITY_NORMAL, 0, CREATE_SUSPENDED);
    if (m_pCheckThread != nullptr) {
        // Must be cleared while the thread is still suspended: a quick worker could otherwise end
        // and delete its object before this line.
        m_pCheckThread->m_bAutoDelete = FALSE;
        m_pCheckThread->ResumeThread();
    }
    return TRUE;
}

void CQelUpdaterDlg::RunOnDialogThread(std::function<void()> change) {
    if (::GetCurrentThreadId() == m_dialogThreadId) {
        // Without this, a direct change could be overwritten by an older one still waiting in the
        // queue.
        ApplyQueuedChanges();  // earlier changes of the workers come first
        change();
        return;
    }
    {
        std::lock_guard<std::mutex> lock(m_changesLock);
        m_changes.push_back(std::move(change));
    }
    ::PostMessageW(m_hWnd, WM_APPLY_CHANGES, 0, 0);
}

void CQelUpdaterDlg::ApplyQueuedChanges() {
    for (;;) {
        std::function<void()> change;
        {
            // The lock covers taking one change, not running it. A change can lead back here, for
            // instance when enabling the button triggers a click, and std::mutex must not be
            // locked twice by one thread.
            std::lock_guard<std::mutex> lock(m_changesLock);
            if (m_changes.empty()) return;
            change = std::move(m_changes.front());
            m_changes.pop_front();
        }
        // Once the window is gone, changes are dropped, since their controls no longer exist.
        if (m_hWnd != nullptr) change();
    }
}

LRESULT CQelUpdaterDlg::OnApplyChanges(WPARAM, LPARAM) {
    ApplyQueuedChanges();
    return 0;
}

void CQelUpdaterDlg::SetStatusText(const CString& text, bool error) {
    // Captures the text by value, because a worker's call returns before the change runs.
    RunOnDialogThread([this, text, error] {
        m_bError = error;
        m_staticStatus.SetWindowText(text);
        m_staticStatus.Invalidate(TRUE);
    });
}

void CQelUpdaterDlg::AddFileRow(const CString& name) {
    RunOnDialogThread([this, name] {
        // The row index is worked out when the change runs, so rows queued in a burst still land
        // one after another.
        const int row = m_listFiles.InsertItem(m_listFiles.GetItemCount(), name);
        m_listFiles.SetItemText(row, 1, L"0 kb");
        m_listFiles.SetItemText(row, 2, L"Progress 0 %");
    });
}

void CQelUpdaterDlg::SetRowText(int row, int column, const CString& text) {
    RunOnDialogThread([this, row, column, text] { m_listFiles.SetItemText(row, column, text); });
}

void CQelUpdaterDlg::ShowRow(int row) {
    RunOnDialogThread([this, row] { m_listFiles.EnsureVisible(row, FALSE); });
}

void CQelUpdaterDlg::SetNotes(const CString& text) {
    RunOnDialogThread([this, text] { SetDlgItemText(IDC_NOTES, text); });
}

void CQelUpdaterDlg::ShowUpdateButton(bool enable) {
    RunOnDialogThread([this, enable] {
        m_btnUpdate.ShowWindow(SW_SHOW);
        m_btnUpdate.EnableWindow(enable);
    });
}

bool CQelUpdaterDlg::WaitOrStop(DWORD ms) const {
    // True when the full time passed without a stop, false as soon as the event is set. The event
    // is manual-reset, so it stays set for every later wait of both workers.
    return ::WaitForSingleObject(m_hStopEvent, ms) == WAIT_TIMEOUT;
}

bool CQelUpdaterDlg::IsChecking() const {
    // A wait of zero milliseconds only polls: a timeout means that the thread is still running.
    return m_pCheckThread != nullptr && ::WaitForSingleObject(m_pCheckThread->m_hThread, 0) == WAIT_TIMEOUT;
}

void CQelUpdaterDlg::StopWorkers() {
    m_bStopping = true;
    ::SetEvent(m_hStopEvent);
    EndWorker(m_pCheckThread);
    EndWorker(m_pUpdateThread);
}

void CQelUpdaterDlg::OnDestroy() {
    // The update worker puts back what it replaced before it ends, so the
    // installation is never left half updated by closing.
    ShowWindow(SW_HIDE);
    // Waiting on the dialog's thread does not block the workers' control changes, as those are
    // posted rather than sent.
    StopWorkers();
    {
        std::lock_guard<std::mutex> lock(m_changesLock);
        m_changes.clear();
    }
    CDialogEx::OnDestroy();
}

HBRUSH CQelUpdaterDlg::OnCtlColor(CDC* pDC, CWnd* pWnd, UINT nCtlColor) {
    HBRUSH brush = CDialogEx::OnCtlColor(pDC, pWnd, nCtlColor);
    // The colour is chosen each time the status control is drawn, which is why SetStatusText sets
    // m_bError first and then invalidates the control.
    if (pWnd != nullptr && pWnd->GetDlgCtrlID() == IDC_STATUS)
        pDC->SetTextColor(m_bError ? kErrorColour : kNormalColour);
    return brush;
}

void CQelUpdaterDlg::OnPaint() {
    if (IsIconic()) {
        CPaintDC dc(this);
        SendMessage(WM_ICONERASEBKGND, (WPARAM)dc.GetSafeHdc(), 0);
        CRect rect;
        GetClientRect(&rect);
        // Centres the icon, rounding up: a client width of 37 and an icon of 32 give (37 - 32 + 1)
        // / 2 = 3.
        const int x = (rect.Width() - ::GetSystemMetrics(SM_CXICON) + 1) / 2;
        const int y = (rect.Height() - ::GetSystemMetrics(SM_CYICON) + 1) / 2;
        dc.DrawIcon(x, y, m_hIcon);
    } else {
        CDialogEx::OnPaint();
    }
}

HCURSOR CQelUpdaterDlg::OnQueryDragIcon() { return static_cast<HCURSOR>(m_hIcon); }

void CQelUpdaterDlg::OnBnClickedUpdate() {
    m_btnUpdate.EnableWindow(FALSE);
    // Tests and sets the flag in one step, so a second click message returns here and leaves the
    // running worker's pointer alone.
    if (g_bUpdating.exchange(true)) return;
    // A worker that gave up has returned or is about to.
    EndWorker(m_pUpdateThread);
    m_pUpdateThread = AfxBeginThread(UpdateThread, this, THREAD_PRIORITY_NORMAL, 0, CREATE_SUSPENDED);
    if (m_pUpdateThread == nullptr) {
        SetStatusText(L"Automatic update thread creation failed!", true);
        // Cleared before the button is enabled, so that a click arriving at that moment is
        // accepted.
        g_bUpdating = false;
        m_btnUpdate.EnableWindow(TRUE);
        return;
    }
    m_pUpdateThread->m_bAutoDelete = FALSE;
    m_pUpdateThread->ResumeThread();
}

LRESULT CQelUpdaterDlg::OnUpdateFinished(WPARAM, LPARAM) {
    version_file::WriteVersion(m_strVersion);
    SetStatusText(L"Software upgrade success!", false);
    if (AfxMessageBox(L"Whether to run the main program software upgrade success？", MB_YESNO) != IDYES) return 0;
    // ShellExecuteW reports success with a value above 32. The process then ends at once; an empty
    // path or a failed start falls through to the red status below.
    const CString program = install_paths::MainProgramPath(m_strCurDir, m_strExeName);
    if (!program.IsEmpty() &&
        (INT_PTR)::ShellExecuteW(nullptr, L"open", program, nullptr, nullptr, SW_SHOWNORMAL) > 32)
        ::ExitProcess(0);
    SetStatusText(L"Don't run the main program:" + m_strExeName + L"Please rename", true);
    return 0;
}
