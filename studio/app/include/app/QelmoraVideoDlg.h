// The program's only top-level window: borderless and self-drawn, with a title
// band of skin buttons, the engine's logo, a status line and the login area.
// It hosts the video panel on the left, binds the clip players to the keying
// engine, starts camera 1 with the stored keying, and its modal loop is the
// life of the program.
#pragma once

#include <afxdialogex.h>

#include "app/status_monitor.h"
#include "controls/ZDMenu.h"
#include "skin/ZDUI_Button.h"
#include "skin/ZDUI_CheckBox.h"
#include "skin/ZDUI_Manager.h"
#include "camera/CamRenDlg.h"
#include "settings/ChlidSetViewDlg.h"
#include "video/ChlidVideoDlg.h"

namespace Gdiplus {
class Graphics;
}

class CQelmoraVideoDlg : public CDialogEx {
public:
    // Title control ids.
    enum : UINT { kClose = 1, kMaxRestore = 2, kMinimise = 4, kHelp = 5, kSettings = 6, kShop = 8 };

    explicit CQelmoraVideoDlg(CWnd* pParent = nullptr);
    ~CQelmoraVideoDlg() override;

    BOOL OnInitDialog() override;

    // Paints the client area as WM_PAINT shows it (the window region aside).
    void PaintClient(CDC* pDC);
    ZDUI_Manager* GetDuiManager() const { return m_pManager; }
    StatusMonitor& Status() { return m_status; }
    bool IsMaximisedByButton() const { return m_bMaximised; }

    // Not called by the program: registers (or unregisters) an ActiveX library
    // through its DllRegisterServer (DllUnregisterServer) entry.
    BOOL RegisterActiveX(LPCWSTR path, bool bRegister);
    // Not called by the program: "update.exe -checkforupdates" hidden, at most
    // 5 s; its exit code (0 on time-out or without the program).
    DWORD CheckForUpdates();
    // Not called by the program: asks about a new version (code not 0) and on
    // Yes closes this window and starts the updater.
    void OfferUpdate(DWORD checkResult);

    ZDMenu m_menuHelp;
    HICON m_hIcon;
    ZDUI_Manager* m_pManager;  // owns the title controls
    bool m_bTracking;
    bool m_bMaximised;
    ZDUI_Button* m_btnClose;
    ZDUI_CheckBox* m_btnMaxRes;
    ZDUI_Button* m_btnMin;
    ZDUI_Button* m_btnHelp;
    ZDUI_Button* m_btnSet;
    ZDUI_Button* m_btnRes;
    CChlidVideoDlg m_videoDlg;
    CChlidSetViewDlg m_setViewDlg;
    // The camera and keying window: created hidden, shown by title button 6.
    CCamRenDlg* m_pCamRenDlg = nullptr;

protected:
    afx_msg void OnPaint();
    afx_msg HCURSOR OnQueryDragIcon();
    afx_msg BOOL OnEraseBkgnd(CDC* pDC);
    afx_msg void OnSize(UINT nType, int cx, int cy);
    afx_msg void OnMouseMove(UINT nFlags, CPoint point);
    afx_msg void OnLButtonDown(UINT nFlags, CPoint point);
    afx_msg void OnLButtonUp(UINT nFlags, CPoint point);
    afx_msg LRESULT OnMouseLeave(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnMouseHover(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnNcHitTest(CPoint point);
    afx_msg void OnLButtonDblClk(UINT nFlags, CPoint point);
    afx_msg BOOL OnSetCursor(CWnd* pWnd, UINT nHitTest, UINT message);
    afx_msg void OnMeasureItem(int nIDCtl, LPMEASUREITEMSTRUCT lpMeasureItemStruct);
    afx_msg void OnDrawItem(int nIDCtl, LPDRAWITEMSTRUCT lpDrawItemStruct);
    afx_msg void OnNcLButtonUp(UINT nHitTest, CPoint point);
    afx_msg void OnClose();
    afx_msg void OnSizing(UINT fwSide, LPRECT pRect);
    afx_msg LRESULT OnDuiMessage(WPARAM wParam, LPARAM lParam);
    afx_msg void OnCheckUpdate();
    afx_msg void OnHelpDocument();
    afx_msg LRESULT OnTellUnreadablePictures(WPARAM wParam, LPARAM lParam);

    DECLARE_MESSAGE_MAP()

private:
    void CreateTitleControls();
    void LayOut();
    void LayOutTitleControls();
    void ToggleMaximised();
    CRect StatusArea() const;
    CRect LoginArea() const;
    void PaintStatusAndLogin(Gdiplus::Graphics& g);
    // What waits for the window to be drawn: the start-up's unreadable pictures.
    void AfterFirstPaint();

    StatusMonitor m_status;
    CSize m_regionSize;
    bool m_painted = false;
};

// The main window, set in its OnInitDialog.
extern CQelmoraVideoDlg* g_pMainDlg;
