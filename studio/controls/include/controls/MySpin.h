// CMySpin: a pair of picture buttons stacked in one static ("res\btn_up.png" above,
// "res\btn_down.png" below, four state cells each) that post 2025 (up) or 2026
// (down) with its control id to the parent at a press and every 200 ms while held.
#pragma once

#include "afxwin.h"
#include "skin/ZDST_Image.h"

#define WM_SPIN_STEP_UP 2025
#define WM_SPIN_STEP_DOWN 2026

class CMySpin : public CStatic {
    DECLARE_DYNAMIC(CMySpin)
public:
    CMySpin();
    ~CMySpin() override;

protected:
    void PreSubclassWindow() override;

    afx_msg void OnPaint();
    afx_msg void OnSize(UINT nType, int cx, int cy);
    afx_msg void OnLButtonDown(UINT nFlags, CPoint point);
    afx_msg void OnMouseMove(UINT nFlags, CPoint point);
    afx_msg void OnMouseLeave();
    afx_msg void OnLButtonUp(UINT nFlags, CPoint point);
    afx_msg void OnCaptureChanged(CWnd* pWnd);
    afx_msg void OnTimer(UINT_PTR nIDEvent);

    void PostStep();
    // Ends a press: no repeat, both buttons at rest.
    void EndPress();
    void DrawButton(CDC* pDC, ZDST_Image& image, const CRect& rect, int state);

    ZDST_Image m_imgUp;
    ZDST_Image m_imgDown;
    CRect m_rcClient;
    CRect m_rcUp;
    CRect m_rcDown;
    int m_nUpState = 0;  // 0 normal, 1 hover, 2 pressed
    int m_nDownState = 0;
    bool m_bPressed = false;
    bool m_bRepeatUp = true;

    DECLARE_MESSAGE_MAP()
};
