// CColorComboBox: the studio's dark drop-down list. The closed box is a skin picture
// of two stacked cells (normal above, hover below) with the selection's text; list
// items are owner-drawn (light fill and dark text for the selected one). Items keep
// the order they are added in, whatever sort style the creator asks for.
#pragma once

#include "afxcmn.h"
#include "skin/ZDST_Image.h"

class CColorComboBox : public CComboBox {
public:
    CColorComboBox();
    ~CColorComboBox() override;

    BOOL PreTranslateMessage(MSG* pMsg) override;
    // A drop-down list, owner-drawn with strings, never sorted; with its tooltip.
    BOOL Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID) override;
    void DrawItem(LPDRAWITEMSTRUCT lpDrawItemStruct) override;

    void SelectItem(int nIndex);
    // Switches to the wide picture "res/Bkcombox_350.png".
    void UseWideImage();
    void SetImagePath(CString path) { m_strImagePath = path; }
    void SetItemBkColor(COLORREF color) { m_clrItemBk = color; }
    void SetBkColor(COLORREF color);
    void SetToolTipText(LPCWSTR lpszText);

protected:
    afx_msg void OnLButtonDown(UINT nFlags, CPoint point);
    afx_msg void OnPaint();
    afx_msg void OnMouseMove(UINT nFlags, CPoint point);
    afx_msg void OnMouseLeave();
    afx_msg void OnActivate(UINT nState, CWnd* pWndOther, BOOL bMinimized);
    afx_msg BOOL OnEraseBkgnd(CDC* pDC);
    afx_msg void OnSetFocus(CWnd* pOldWnd);

    CString m_strImagePath = L"res/Bkcombox_140.png";
    COLORREF m_clrBk = RGB(0x1D, 0x1D, 0x1D);
    COLORREF m_clrItemBk = RGB(0x56, 0x56, 0x56);
    COLORREF m_clrText = RGB(0xBE, 0xBE, 0xBE);
    ZDST_Image m_image;
    int m_nHover = 0;
    CFont m_font;
    CToolTipCtrl m_tooltip;

    DECLARE_MESSAGE_MAP()
};
