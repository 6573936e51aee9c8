// CMySliderCtrl: a horizontal trackbar drawn from two skin pictures ("res/Channel.png"
// stretched between the thumb's half-widths, "res/Thumb2.png" at full height). It keeps
// its own range and position and reports mouse changes to its parent with
// WM_HSCROLL(SB_ENDSCROLL, control id); the native trackbar still gets the mouse, so
// the parent also sees the trackbar's own WM_HSCROLL (lParam = its window).
#pragma once

#include "afxcmn.h"
#include "skin/ZDST_Image.h"

class CMySliderCtrl : public CSliderCtrl {
public:
    CMySliderCtrl();
    ~CMySliderCtrl() override;

    // Clamps into the range and moves the thumb; an empty range grows to min + 1.
    void SetPos(int nPos);
    int GetPos() const { return m_nPos; }
    // Stores the range (and gives it to the native trackbar); the thumb stays.
    void SetRange(int nMin, int nMax);
    void GetRange(int& nMin, int& nMax) const;
    void SetBkColor(COLORREF color) { m_clrBk = color; }
    void SetToolTipText(LPCTSTR lpszText);

protected:
    void PreSubclassWindow() override;
    BOOL PreTranslateMessage(MSG* pMsg) override;

    afx_msg int OnCreate(LPCREATESTRUCT lpcs);
    afx_msg void OnSize(UINT nType, int cx, int cy);
    afx_msg BOOL OnEraseBkgnd(CDC* pDC);
    afx_msg void OnPaint();
    afx_msg void OnLButtonDown(UINT nFlags, CPoint point);
    afx_msg void OnMouseMove(UINT nFlags, CPoint point);
    afx_msg void OnLButtonUp(UINT nFlags, CPoint point);
    afx_msg void OnMouseHover(UINT nFlags, CPoint point);

    // The value under x (clamped to the channel), stored and shown, then reported.
    void TrackTo(int x);

    CRect m_rcClient;
    CRect m_rcChannel;
    CRect m_rcThumb;
    ZDST_Image m_imgThumb;
    ZDST_Image m_imgChannel;
    int m_nMin = 0;
    int m_nMax = 100;
    int m_nThumbWidth = 0, m_nThumbHeight = 0;
    int m_nChannelWidth = 0, m_nChannelHeight = 0;
    int m_nPos = 0;
    CToolTipCtrl m_tooltip;
    COLORREF m_clrBk = RGB(29, 29, 29);

    DECLARE_MESSAGE_MAP()
};
