// A coloured static text with an optional background and hover colour or, as a
// separator, a one-pixel horizontal line filled with a colour gradient.
#pragma once

#include "afxwin.h"

class AFX_EXT_CLASS ZDMFC_Static : public CStatic {
    DECLARE_DYNAMIC(ZDMFC_Static)
public:
    ZDMFC_Static();

    // Switching it on or off collapses the window to a 1-pixel line at its middle.
    void SetSeperator(bool separator);
    // 0xFFFFFFFF: no background fill.
    void SetBackColor(COLORREF colour);
    void SetStaticTextColor(COLORREF hover, COLORREF normal);
    void SetSeperatorColor(COLORREF start, COLORREF end);
    void SetUnderline(bool underline);

protected:
    void PreSubclassWindow() override;

    afx_msg void OnPaint();
    afx_msg int OnCreate(LPCREATESTRUCT lpCreateStruct);
    afx_msg BOOL OnSetCursor(CWnd* pWnd, UINT nHitTest, UINT message);
    afx_msg void OnMouseMove(UINT nFlags, CPoint point);
    afx_msg LRESULT OnMouseLeave(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnSetTextMesage(WPARAM wParam, LPARAM lParam);
    afx_msg HBRUSH CtlColor(CDC* pDC, UINT nCtlColor);

    bool m_bHover;
    bool m_bUnderline;
    bool m_bSeperator;
    COLORREF m_clrBack;
    COLORREF m_clrHoverText;
    COLORREF m_clrText;
    COLORREF m_clrSeperatorStart;
    COLORREF m_clrSeperatorEnd;

    DECLARE_MESSAGE_MAP()

private:
    void RedrawNow();
};
