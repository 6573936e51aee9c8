// CMyButton: a push button drawn from a four-frame skin strip (normal, hover,
// pressed, spare) that sends 4024 at the press and every 100 ms while held and
// 4025 at the release; the keyboard never presses it.
#pragma once

#include "afxwin.h"
#include "skin/ZDST_Image.h"

#define WM_MYBUTTON_HELD 4024
#define WM_MYBUTTON_RELEASED 4025

class CMyButton : public CButton {
    DECLARE_DYNAMIC(CMyButton)
public:
    CMyButton() = default;
    ~CMyButton() override;

    BOOL LoadButtonImage(CString path);
    void SetPosition(int x, int y, int width, int height);
    void SetBkColor(COLORREF clr) { m_clrBk = clr; }
    BOOL PreTranslateMessage(MSG* pMsg) override;

protected:
    afx_msg BOOL OnHelpInfo(HELPINFO*) { return TRUE; }
    afx_msg BOOL OnEraseBkgnd(CDC*) { return TRUE; }
    afx_msg void OnPaint();
    afx_msg void OnLButtonDown(UINT nFlags, CPoint point);
    afx_msg void OnLButtonUp(UINT nFlags, CPoint point);
    afx_msg void OnMouseLeave();
    afx_msg void OnMouseMove(UINT nFlags, CPoint point);
    afx_msg void OnTimer(UINT_PTR nIDEvent);
    afx_msg void OnCaptureChanged(CWnd* pWnd);

    void Notify(UINT message);
    void EndHold();

    int m_nState = 0;  // 0 normal, 1 hover, 2 pressed
    ZDST_Image m_image;
    CString m_strUnused;
    COLORREF m_clrBk = RGB(29, 29, 29);
    bool m_bHeld = false;

    DECLARE_MESSAGE_MAP()
};
