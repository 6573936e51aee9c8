// CMyListBox: a dark owner-drawn list with hover selection that tells its owner
// the clicked item's text (9024); its scroll bar can be skinned from a picture.
#pragma once

#include "afxwin.h"

#define WM_MYLISTBOX_CLICKED 9024

class CMyListBox : public CListBox {
    DECLARE_DYNAMIC(CMyListBox)
public:
    CMyListBox();
    ~CMyListBox() override;

    void SetColors(COLORREF background);
    void SetScrollSkin(CString path);
    CString GetCurrentText() const { return m_strCurrent; }
    HBITMAP GetScrollSkin() const { return m_hSkin; }

    BOOL PreCreateWindow(CREATESTRUCT& cs) override;
    void MeasureItem(LPMEASUREITEMSTRUCT lpMeasureItemStruct) override;
    void DrawItem(LPDRAWITEMSTRUCT lpDrawItemStruct) override;

    COLORREF m_clrNormalBk = RGB(86, 86, 86);
    COLORREF m_clrSelectedBk = RGB(255, 255, 255);
    COLORREF m_clrNormalText = RGB(255, 255, 255);
    COLORREF m_clrSelectedText = RGB(90, 90, 90);

protected:
    afx_msg BOOL OnEraseBkgnd(CDC* pDC);
    afx_msg void OnMouseMove(UINT nFlags, CPoint point);
    afx_msg void OnLButtonUp(UINT nFlags, CPoint point);

    HWND m_hOwner = nullptr;
    CString m_strCurrent;
    CFont m_font;
    HBITMAP m_hSkin = nullptr;

    DECLARE_MESSAGE_MAP()
};
