// CHtmlView: a view that shows a web page. This layer shows it through the
// studio's embedded browser engine (qelbrowser) instead of the system's browser
// control, so the engine must be running (cef_initialize). The page's
// window.external reaches the view's automation dispatch map (what
// OnGetExternal returns): window.external.name(args...) invokes the entry "name"
// on the view's thread; the page's call itself returns undefined at once.
#pragma once

#include "afxcoll.h"
#include "afxwin.h"

class CHtmlViewSite;

class CHtmlView : public CView {
    DECLARE_DYNAMIC(CHtmlView)
public:
    CHtmlView();
    ~CHtmlView() override;

    // Makes the view and, inside it, the page's window (which starts empty).
    BOOL Create(LPCTSTR lpszClassName, LPCTSTR lpszWindowName, DWORD dwStyle, const RECT& rect, CWnd* pParentWnd,
                UINT nID, void* pContext = nullptr) override;

    void Navigate2(LPCTSTR lpszURL, DWORD dwFlags = 0, LPCTSTR lpszTargetFrameName = nullptr,
                   LPCTSTR lpszHeaders = nullptr, LPVOID lpvPostData = nullptr, DWORD dwPostDataLen = 0);
    // REFRESH_COMPLETELY (3) reloads past the cache.
    void Refresh2(int nLevel);
    void Refresh();
    void Stop();
    // The engine shows no script error dialogs: silent or not, nothing changes.
    void SetSilent(BOOL bSilent);
    BOOL GetSilent() const;
    CString GetLocationURL() const;
    // The window that shows the page (a child of the view).
    HWND GetPageWindow() const;

    // The page's window.external; the default has none (S_FALSE).
    virtual HRESULT OnGetExternal(LPDISPATCH* lppDispatch);
    // A frame of the page has started showing a new document (the engine tells
    // after the fact, so *pbCancel stops the page's loading there).
    virtual void OnBeforeNavigate2(LPCTSTR lpszURL, DWORD nFlags, LPCTSTR lpszTargetFrameName,
                                   CByteArray& baPostedData, LPCTSTR lpszHeaders, BOOL* pbCancel);
    virtual void OnDocumentComplete(LPCTSTR lpszURL);

    afx_msg void OnSize(UINT nType, int cx, int cy);
    afx_msg int OnMouseActivate(CWnd* pDesktopWnd, UINT nHitTest, UINT message);
    afx_msg void OnDestroy();
    afx_msg LRESULT OnSiteEvent(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnExternalCall(WPARAM wParam, LPARAM lParam);

protected:
    CHtmlViewSite* m_pSite;
    CString m_strPendingUrl;
    BOOL m_bSilent;

    DECLARE_MESSAGE_MAP()
};

#define REFRESH_NORMAL 0
#define REFRESH_IFEXPIRED 1
#define REFRESH_COMPLETELY 3
