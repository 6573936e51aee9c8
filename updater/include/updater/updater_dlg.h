// The updater's one dialog: a picture, the list of files to update, the release
// notes, a status line and the "update" button. The check and update workers
// report through it; their changes reach the controls on the dialog's own thread.
#pragma once

#include <afxcmn.h>
#include <afxdialogex.h>
#include <afxwin.h>

#include <atomic>
#include <deque>
#include <functional>
#include <map>
#include <mutex>

#include "updater/resource.h"

#define WM_UPDATE_FINISHED (WM_USER + 120)

// One file to update, under its file name in CQelUpdaterDlg::m_mapFiles.
struct UpdateFileEntry {
    CString strLocalPath;     // m_strCurDir + "//" + LocalFilePath
    CString strFileSize;      // FileSize as the database gives it
    CString strRelativePath;  // LocalFilePath
    CString strMD5;           // FileMD5; empty: not checked
    bool bVerified = false;   // downloaded into "UpdateTemp" and checked
};

// Ordered by the UTF-16 code units of the file name (case-sensitive).
using UpdateFileMap = std::map<CString, UpdateFileEntry>;

// True while an update worker runs; keeps the button from starting a second one.
extern std::atomic<bool> g_bUpdating;

class CQelUpdaterDlg : public CDialogEx {
public:
    explicit CQelUpdaterDlg(CWnd* pParent = nullptr);
    ~CQelUpdaterDlg() override;

    enum { IDD = IDD_QELUPDATER_DIALOG };

    // Every status change: the error flag, the text, a repaint in the new colour.
    // From any thread; the change is made on the dialog's thread, in call order.
    void SetStatusText(const CString& text, bool error);
    // Changes of the list, the notes and the button, from any thread.
    void AddFileRow(const CString& name);
    void SetRowText(int row, int column, const CString& text);
    void ShowRow(int row);
    void SetNotes(const CString& text);
    void ShowUpdateButton(bool enable);

    // True once the dialog closes: the workers stop at their next step.
    bool IsStopping() const { return m_bStopping.load(); }
    // Waits ms; false, at once, when the dialog closes meanwhile.
    bool WaitOrStop(DWORD ms) const;
    // True while the version-check worker runs.
    bool IsChecking() const;

    CButton m_btnUpdate;
    bool m_bError;
    CString m_strCurDir;
    CString m_strBaseUrl;
    CString m_strProjectName;
    CString m_strExeName;
    CString m_strVersion;
    CListCtrl m_listFiles;
    CWinThread* m_pUpdateThread;
    UpdateFileMap m_mapFiles;
    HICON m_hIcon;
    CStatic m_staticStatus;
    // The update worker's: the list holds one row per entry of m_mapFiles.
    bool m_bFilesListed;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;

    afx_msg void OnPaint();
    afx_msg HCURSOR OnQueryDragIcon();
    afx_msg void OnBnClickedUpdate();
    afx_msg LRESULT OnUpdateFinished(WPARAM wParam, LPARAM lParam);
    afx_msg HBRUSH OnCtlColor(CDC* pDC, CWnd* pWnd, UINT nCtlColor);
    afx_msg void OnDestroy();
    afx_msg LRESULT OnApplyChanges(WPARAM wParam, LPARAM lParam);

    DECLARE_MESSAGE_MAP()

private:
    // Runs the change on the dialog's thread: at once there, else queued and posted.
    void RunOnDialogThread(std::function<void()> change);
    void ApplyQueuedChanges();
    // Asks the workers to stop and waits until they have (the update worker puts
    // back what it replaced first).
    void StopWorkers();

    CWinThread* m_pCheckThread;
    DWORD m_dialogThreadId;
    HANDLE m_hStopEvent;
    std::atomic<bool> m_bStopping;
    std::mutex m_changesLock;
    std::deque<std::function<void()>> m_changes;
};
