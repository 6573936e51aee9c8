// The web store tab: a page of the settings panel filled by the store's browser.
// It carries out what the store page asks through the native-function bridge:
// downloads material packages (one at a time, on a worker thread) into "Mould",
// unpacks them into the category's folder (on a worker thread too: the window
// and the frame clock go on meanwhile) and lists them in the theme list,
// tells the page what is present, applies a material as background and front
// overlay, and fetches the user picture after a login.
#pragma once

#include <afxdialogex.h>

#include <atomic>
#include <vector>

#include "net/theme_info_record.h"
#include "store/browser_event_handler.h"
#include "store/user_picture.h"

class CChlidSetView_TabDlg_Cef;
// The store tab, set in its dialog initialisation: the main window reaches it
// through this, on the main thread.
extern CChlidSetView_TabDlg_Cef* g_pCefTabDlg;

// The window the bridge hands the page's requests to: the store tab's, from its
// dialog initialisation until its window is destroyed; null otherwise. The bridge
// runs on the browser's renderer thread and reads only this, never the tab
// object, which the main thread may be deleting at that moment.
HWND StoreTabWindow();
void SetStoreTabWindow(HWND window);

class CChlidSetView_TabDlg_Cef : public CDialogEx {
public:
    enum { IDD = 208 };

    CChlidSetView_TabDlg_Cef(CWnd* pParent = nullptr);
    // Saves the theme list; ends a running download first.
    ~CChlidSetView_TabDlg_Cef() override;

    BOOL OnInitDialog() override;
    // The main window's login area, clicked while nobody is logged in.
    void RunLoginScript();
    // Clicked while somebody is logged in.
    void ShowLoginSuccessPage();
    CCefBrowserEventHandler* GetClientHandler() { return m_clientHandler.get(); }
    // A package is being fetched: the exit waits for it.
    bool IsDownloading() const { return m_downloading; }
    // A fetched package is being unpacked: an exit ends the unpacking, and
    // nothing of the package stays.
    bool IsUnpacking() const { return m_unpackThread != nullptr; }
    // The user picture of the last login is still being fetched.
    bool IsFetchingUserPicture() const { return m_userPicture.Running(); }

    void ReadThemeList(const CString& path);
    int WriteThemeList(const CString& path);
    // Runs a script in the store page's main frame; nothing when no browser exists.
    void RunScript(const CString& script);
    void ApplyMaterialFile(const CString& path, bool background);
    void ShowPicture(const CString& path);

    afx_msg void OnSize(UINT nType, int cx, int cy);
    afx_msg void OnPaint();
    afx_msg BOOL OnEraseBkgnd(CDC* pDC);
    afx_msg void OnLButtonDown(UINT nFlags, CPoint point);
    afx_msg void OnLButtonUp(UINT nFlags, CPoint point);
    afx_msg void OnMouseMove(UINT nFlags, CPoint point);
    afx_msg void OnMouseHover(UINT nFlags, CPoint point);
    afx_msg void OnMouseLeave();
    afx_msg void OnDestroy();
    afx_msg LRESULT OnNativeDownLoad(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnLoginSuccess(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnNativeLoadSource(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnNativePreLoad(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnDownloadFinished(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnDownloadFailed(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnDownloadProgress(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnUserPictureDone(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnPackageUnpacked(WPARAM wParam, LPARAM lParam);

    // A download's own copy of what it needs: the tab's members may change (or go)
    // while it runs.
    struct DownloadJob {
        HWND notify;
        CString workDir;
        ThemeInfoRecord request;
        std::atomic<bool>* stop;
    };
    static DWORD WINAPI MaterialDownloadThread(LPVOID param);
    static void DownloadMaterial(const DownloadJob& job);

    // An unpacking's own copy of what it needs: the package goes once it ends.
    struct UnpackJob {
        HWND notify;
        CString package;
        CString folder;
        std::atomic<bool>* stop;
    };
    static DWORD WINAPI UnpackThread(LPVOID param);

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    void CreateBrowser();
    CString MouldPath(const CString& name) const;
    // Waits for an ending unpack thread (it has posted its result or been told to stop).
    void EndUnpackThread();

    CStatic m_staticBrowser;  // placeholder of the browser window (control 1012)
    CRect m_rcClient;
    bool m_bInit;
    CString m_strWorkDir;
    CefRefPtr<CCefBrowserEventHandler> m_clientHandler;
    bool m_bBrowserCreated;
    bool m_bBrowserFailed;  // the engine could not make the browser: the tab paints a notice
    // Whether a download runs is kept apart from its theme id: a page may send
    // any id, -1 included.
    bool m_downloading;
    int m_runningThemeId;
    ThemeInfoRecord m_curRequest;
    std::vector<ThemeInfoRecord> m_themeList;
    HANDLE m_downloadThread;
    std::atomic<bool> m_stopDownload;
    // The current request's package is being unpacked while this is set; the
    // thread reports with WM_STORE_UNPACKED.
    HANDLE m_unpackThread = nullptr;
    std::atomic<bool> m_stopUnpack{false};
    UserPictureFetch m_userPicture;

    DECLARE_MESSAGE_MAP()
};
