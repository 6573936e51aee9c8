// CSpinBox: the native up-down control drawn flat and dark, its arrows lit under
// the mouse; every position change is also sent to the parent as 2013 (id, 0).
#pragma once

#include "afxcmn.h"

#define WM_SPINBOX_DELTA 2013

class CSpinBox : public CSpinButtonCtrl {
    DECLARE_DYNAMIC(CSpinBox)
public:
    CSpinBox() = default;
    ~CSpinBox() override;

protected:
    afx_msg void OnLButtonDown(UINT nFlags, CPoint point);
    afx_msg void OnLButtonUp(UINT nFlags, CPoint point);
    afx_msg void OnMouseMove(UINT nFlags, CPoint point);
    afx_msg void OnPaint();
    afx_msg void OnMouseLeave();
    afx_msg BOOL OnEraseBkgnd(CDC* pDC);
    afx_msg void OnDeltaPos(NMHDR* pNMHDR, LRESULT* pResult);

    void Measure();
    void RestArrows();

    CRect m_rcClient;
    CRect m_rcUp;
    CRect m_rcDown;
    int m_nWidth = 0;
    int m_nHalf = 0;
    COLORREF m_clrUp = RGB(128, 128, 128);
    COLORREF m_clrDown = RGB(128, 128, 128);

    DECLARE_MESSAGE_MAP()
};
