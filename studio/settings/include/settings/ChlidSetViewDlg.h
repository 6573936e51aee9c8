// The right-hand panel of the main window: a column of six picture tab buttons
// on its left edge and one page at a time beside it (store, backgrounds,
// stickers, beautify, music, objects). A side bar between the column and the
// page can list a folder's sub-folders for a page that uses it; no page of this
// program does, so it stays empty and at zero size.
#pragma once

#include <afxdialogex.h>

#include <map>

#include "controls/MySideBar.h"
#include "music/music_tab.h"
#include "settings/CChildSetView_TabDlg_ObjSel.h"
#include "settings/CChlidSetView_TabDlg_VerticalBK.h"
#include "settings/CFaceMaskDlg.h"
#include "settings/ChildSetView_TabDlg_Gif.h"
#include "settings/settings_resource.h"
#include "skin/ZDUI_Manager.h"
#include "skin/ZDUI_RadioBox.h"
#include "store/store_tab.h"

// Sent to the shown page with the chosen side-bar row (wParam: a SideBarItem
// whose name is the full folder path; lParam: 1 from FillSideBar, else the
// previous row). No page of this program handles it.
const UINT WM_SIDEBAR_FOLDER_CHOSEN = 12026;

class CChlidSetViewDlg : public CDialogEx {
public:
    enum { IDD = IDD_SETTINGS_PANEL };
    // Tab button ids.
    enum : UINT { kTabBackgrounds = 3, kTabStickers = 5, kTabObjects = 6, kTabMusic = 7, kTabStore = 8, kTabBeautify = 9 };
    // A page entry without a side bar.
    static constexpr int kNoSideBar = -2;
    static constexpr COLORREF kLineColor = RGB(0x49, 0x49, 0x49);

    explicit CChlidSetViewDlg(CWnd* pParent = nullptr);
    ~CChlidSetViewDlg() override;

    BOOL OnInitDialog() override;
    BOOL PreTranslateMessage(MSG* pMsg) override;

    // Shows the page; the main window's login area calls it with the store page.
    void SwitchPage(CWnd* page);
    // Lists a folder's sub-folders (or the lyric files of "GlyphStage\GlyphStageFile")
    // in the side bar and, for a valid row, selects it and tells the shown page.
    void FillSideBar(CString folder, int row, bool contextMenu);
    void LayoutPages();
    // The panel as WM_PAINT draws it, without the window region.
    void PaintPanel(CDC* pDC);

    CWnd* CurrentPage() const { return m_pCurrentPage; }
    ZDUI_Manager* GetDuiManager() const { return m_pManager; }
    bool PageUsesSideBar(CWnd* page);

    bool m_bTracking;
    ZDUI_Manager* m_pManager;
    CMySideBar m_sideBar;
    CWnd* m_pCurrentPage;
    ZDUI_RadioBox* m_pRadioBoxCef;
    CChlidSetView_TabDlg_Cef m_cefTabDlg;
    CChlidSetView_TabDlg_VerticalBK m_verticalBkDlg;
    ChildSetView_TabDlg_Gif m_gifDlg;
    CChildSetView_TabDlg_ObjSel m_objSelDlg;
    ChlidSetView_Mp3Dlg m_mp3Dlg;
    CFaceMaskDlg m_faceMaskDlg;
    ZDUI_RadioBox* m_pRadioBoxMp3;
    ZDUI_RadioBox* m_pRadioBoxVMpgs;
    ZDUI_RadioBox* m_pRadioBoxGif;
    ZDUI_RadioBox* m_pRadioBoxObjSel;
    ZDUI_RadioBox* m_pRadioBoxFaceMask;
    std::map<CWnd*, int> m_pageSideBar;
    CString m_strSideBarFolder;
    int m_nSideBarWidth;

protected:
    afx_msg void OnPaint();
    afx_msg BOOL OnEraseBkgnd(CDC* pDC);
    afx_msg void OnSize(UINT nType, int cx, int cy);
    afx_msg void OnLButtonDown(UINT nFlags, CPoint point);
    afx_msg void OnLButtonUp(UINT nFlags, CPoint point);
    afx_msg void OnMouseMove(UINT nFlags, CPoint point);
    afx_msg LRESULT OnMouseLeave(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnMouseHover(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnDuiMessage(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnSideBarSelect(WPARAM wParam, LPARAM lParam);
    DECLARE_MESSAGE_MAP()

private:
    void CreateTabButtons();
    void CreatePages();
    CWnd* PageOfTab(UINT id);
    // The tab column's right edge: the music button's.
    int ColumnRight() const;

    CSize m_regionSize;  // client size of the rounded window region
};

// The settings panel, set in its OnInitDialog.
extern CChlidSetViewDlg* g_pSetViewDlg;
