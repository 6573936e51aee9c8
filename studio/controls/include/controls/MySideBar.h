// CMySideBar: a dark, self-drawn vertical list of named rows (30 pixels each). A
// click selects a row and tells the parent (31028); the wheel scrolls by rows; the
// tooltip previews a row's picture above its caption; an optional context menu
// deletes a row after a question (31025) and an optional inline edit renames the
// selected one (31032). The caption is the name up to its last "#". Messages:
//   31028 to the parent: new selection, previous selection (row pointers or 0)
//   31025 to the parent: a temporary copy of the deleted row, the control id
//   31027 to the parent: a temporary copy of the menu target, the control id
//   31032 to the parent: the renamed row, a temporary copy of it before
//   31033 to the parent's parent: 0, 0 (double click below the rows, no renaming)
// Row pointers point into the side bar and stay valid until rows come or go.
#pragma once

#include <vector>

#include "controls/MyToolTipCtrl.h"

#define ID_SIDEBAR_DELETE 31024
#define WM_SIDEBAR_DELETED 31025
#define ID_SIDEBAR_OPEN 31026
#define WM_SIDEBAR_OPEN 31027
#define WM_SIDEBAR_SELCHANGE 31028
#define IDC_SIDEBAR_RENAME 31031
#define WM_SIDEBAR_RENAMED 31032
#define WM_SIDEBAR_BLANK_DBLCLK 31033

struct SideBarItem {
    RECT rect = {0, 0, 0, 0};
    bool selected = false;
    CString name;
    CString extra;
    CString tipImage;
};

class CMySideBar : public CStatic {
    DECLARE_DYNAMIC(CMySideBar)
public:
    CMySideBar();
    ~CMySideBar() override;

    virtual void AddItem(CString name, CString tipImage);
    void SetCurSel(int nIndex);
    int GetCurSel() const { return m_nCurSel; }
    CString GetCurItemText() const;
    void SelectItemByName(CString name, bool bStartRename);
    void SetCurItemText(CString name);
    void SetCurItemTip(CString tipImage);
    void DeleteCurItem();
    void DeleteAllItems();
    int GetCount() const { return (int)m_items.size(); }
    // The rows' font; the rename edit keeps its own.
    void SetTextFont(int nPoints, CString face);
    void SetTextColor(COLORREF color);
    void SetBkColor(COLORREF color);
    void SetSelBkColor(COLORREF color);
    void SetSelTextColor(COLORREF color);
    void EnableContextMenu(bool bEnable) { m_bContextMenu = bEnable; }
    void EnableRename(bool bEnable) { m_bRename = bEnable; }

protected:
    void PreSubclassWindow() override;
    BOOL PreTranslateMessage(MSG* pMsg) override;

    afx_msg int OnCreate(LPCREATESTRUCT lpcs);
    afx_msg void OnPaint();
    afx_msg BOOL OnEraseBkgnd(CDC* pDC);
    afx_msg void OnSize(UINT nType, int cx, int cy);
    afx_msg void OnLButtonDown(UINT nFlags, CPoint point);
    afx_msg void OnLButtonDblClk(UINT nFlags, CPoint point);
    afx_msg BOOL OnMouseWheel(UINT nFlags, short zDelta, CPoint pt);
    afx_msg void OnMouseMove(UINT nFlags, CPoint point);
    afx_msg void OnContextMenu(CWnd* pWnd, CPoint pos);
    afx_msg void OnDeleteCommand();
    afx_msg void OnOpenCommand();
    afx_msg HBRUSH OnCtlColor(CDC* pDC, CWnd* pWnd, UINT nCtlColor);
    afx_msg void OnRenameKillFocus();

    bool IsValidRow(int nIndex) const { return nIndex >= 0 && nIndex < (int)m_items.size(); }
    int RowAt(CPoint point) const;
    // The row area a click is tested against: all rows from the top, unscrolled.
    CRect RowArea() const;
    void LayOut();
    // Invalidates the row from the client's left edge (where its highlight starts).
    void InvalidateRow(int nIndex);
    void OpenRename(int nIndex);
    // A temporary row with the name and tip picture of the row at index.
    SideBarItem CopyForNotice(int nIndex) const;

    CRect m_rcClient;
    COLORREF m_clrBk = RGB(29, 29, 29);
    COLORREF m_clrText = RGB(166, 166, 166);
    COLORREF m_clrSelBk = RGB(56, 56, 56);
    COLORREF m_clrSelText = RGB(255, 214, 52);
    CFont m_font;
    int m_nCurSel = -1;
    bool m_bContextMenu = false;
    int m_nMenuTarget = -1;
    std::vector<SideBarItem> m_items;
    CMyToolTipCtrl m_tooltip;
    CEdit m_edit;
    bool m_bRename = false;
    // The rename edit's own font: replacing the rows' font must not pull it away
    // from the edit while it is open.
    CFont m_editFont;
    CBrush m_brEdit;

    DECLARE_MESSAGE_MAP()
};
