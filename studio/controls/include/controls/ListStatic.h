// CListStatic: a borderless top-most popup showing a dark owner-drawn list under a
// control, selecting items under the pointer and reporting the clicked text to its
// owner (10024) before hiding, in the manner of a drop-down list.
#pragma once

#include "afxwin.h"
#include "controls/MyListBox.h"

#define WM_LISTSTATIC_SELECTED 10024

class CListStatic : public CStatic {
    DECLARE_DYNAMIC(CListStatic)
public:
    CListStatic() = default;
    ~CListStatic() override;

    // rect in screen coordinates.
    BOOL Create(CWnd* pOwner, const RECT& rect);
    void Resize(const RECT& rect);
    void SetScrollSkin(CString path) { m_list.SetScrollSkin(path); }
    CMyListBox& GetList() { return m_list; }

protected:
    afx_msg void OnPaint();
    afx_msg void OnActivate(UINT nState, CWnd* pWndOther, BOOL bMinimized);
    afx_msg LRESULT OnListClicked(WPARAM wParam, LPARAM lParam);

    CMyListBox m_list;
    CWnd* m_pOwner = nullptr;
    COLORREF m_clrBk = RGB(86, 86, 86);

    DECLARE_MESSAGE_MAP()
};
