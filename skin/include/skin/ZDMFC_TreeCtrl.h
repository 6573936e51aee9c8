// A tree with a custom-drawn body: 26-pixel rows between lines, hover and selection
// backgrounds, expand arrows from an image, and expansion by a single click.
#pragma once

#include "afxcmn.h"
#include "skin/BitmapFormat.h"
#include "skin/ZDMFC_ScrollBar.h"
#include "skin/ZDST_Image.h"

class AFX_EXT_CLASS ZDMFC_TreeCtrl : public CTreeCtrl {
    DECLARE_DYNAMIC(ZDMFC_TreeCtrl)
public:
    ZDMFC_TreeCtrl();
    ~ZDMFC_TreeCtrl() override;

    // None of the colour setters repaints.
    void SetBackColor(COLORREF colour);
    void SetLineColor(COLORREF colour);
    void SetSelectedColor(COLORREF colour);
    void SetHoverColor(COLORREF colour);
    // Left half: the collapsed arrow, right half: the expanded one; magenta is
    // transparent. A null path or null/empty data leaves the image as it is.
    void SetArrowImage(LPCWSTR path, BitmapFormat format);
    void SetArrowImage(BYTE* data, DWORD length, BitmapFormat format);
    void SetArrowImage(LPCWSTR resourceName, HINSTANCE module, BitmapFormat format);

    // The item under the mouse cursor; with onLabelOnly only when the cursor is on its label.
    HTREEITEM GetCurrentSelectItem(bool onLabelOnly);
    bool ExpandVerdict(HTREEITEM item);
    // Expands the item and every ancestor up to the root.
    bool ExpandListItem(HTREEITEM item);

protected:
    LRESULT DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    void PreSubclassWindow() override;

    afx_msg int OnCreate(LPCREATESTRUCT lpCreateStruct);
    afx_msg void OnDestroy();
    afx_msg void OnMouseMove(UINT nFlags, CPoint point);
    afx_msg BOOL OnSetCursor(CWnd* pWnd, UINT nHitTest, UINT message);
    afx_msg void OnSize(UINT nType, int cx, int cy);
    afx_msg void OnPaint();
    afx_msg void OnTimer(UINT_PTR nIDEvent);
    afx_msg BOOL OnEraseBkgnd(CDC* pDC);
    afx_msg void OnClick(NMHDR* pNMHDR, LRESULT* pResult);
    afx_msg void OnSelChanged(NMHDR* pNMHDR, LRESULT* pResult);
    afx_msg void OnItemExpanding(NMHDR* pNMHDR, LRESULT* pResult);

    int m_nHScroll;
    int m_nVScroll;
    ZDST_Image m_imageArrow;
    COLORREF m_clrBack;
    COLORREF m_clrLine;
    COLORREF m_clrSelected;
    COLORREF m_clrHover;
    HTREEITEM m_hHoverItem;
    HTREEITEM m_hClickExpanded;
    ZDMFC_ScrollBar m_scrollBar;

    DECLARE_MESSAGE_MAP()

private:
    void SetUp();
    void DrawTreeItem(CDC* pDC, CRect& client, CRect& clip);
    void DrawTreeBack(CDC* pDC, CRect& client, CRect& clip);
    void DrawItemString(CDC* pDC, CRect rect, HTREEITEM item, bool selected);
    void DrawListImage(CDC* pDC, CRect rect, HTREEITEM item);
    // The item with children hit by a press: focused and selected; true when the
    // press lies on its label and the control must not see it.
    bool TakePressOnLabel(LPARAM lParam, HTREEITEM& item);
};
