// A text link that opens its address with the shell when clicked, shows the hand
// cursor, changes colour under the mouse and after a visit, and can size its
// window to its text.
#pragma once

#include "afxwin.h"

class AFX_EXT_CLASS ZDMFC_HyperLink : public CStatic {
    DECLARE_DYNAMIC(ZDMFC_HyperLink)
public:
    ZDMFC_HyperLink();
    ~ZDMFC_HyperLink() override;

    void SetHyperLinkUrl(LPCWSTR url);
    LPCWSTR GetHyperLinkUrl();
    void SetVisited(bool visited);
    bool GetVisited();
    void SetUnderline(bool underline);
    bool GetUnderline();
    // Switching it on sizes the window to its text at once.
    void SetAutoAdjust(bool autoAdjust);
    bool GetAutoAdjust();
    // 0xFFFFFFFF: no background fill.
    void SetBackColor(COLORREF colour);
    void SetHyperLinkTextColor(COLORREF hover, COLORREF link, COLORREF visited);

protected:
    void PreSubclassWindow() override;
    void InitHyperLink();
    // Sizes the window to its text as painted, keeping its left-top corner.
    void AdjustHyperLink();

    afx_msg void OnPaint();
    afx_msg int OnCreate(LPCREATESTRUCT lpCreateStruct);
    afx_msg BOOL OnSetCursor(CWnd* pWnd, UINT nHitTest, UINT message);
    afx_msg void OnMouseMove(UINT nFlags, CPoint point);
    afx_msg LRESULT OnMouseLeave(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnSetTextMesage(WPARAM wParam, LPARAM lParam);
    afx_msg void OnStnClicked();
    afx_msg HBRUSH CtlColor(CDC* pDC, UINT nCtlColor);

    bool m_bHover;
    bool m_bVisited;
    bool m_bUnderline;
    bool m_bAutoAdjust;
    CString m_strUrl;
    COLORREF m_clrBack;
    COLORREF m_clrHoverText;
    COLORREF m_clrLinkText;
    COLORREF m_clrVisitedText;

    DECLARE_MESSAGE_MAP()

private:
    void RedrawNow();
};
