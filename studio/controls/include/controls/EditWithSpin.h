// CEditWithSpin: a number field with spin buttons at its right edge. The buttons
// step the value by the step (one decimal shown when the step has a fraction); any
// change of the text reaches the parent as 4024 (own control id, 0).
#pragma once

#include "afxwin.h"
#include "controls/MyEditWnd.h"
#include "controls/MySpin.h"

#define WM_NUMBER_CHANGED 4024
#define IDC_EDITWITHSPIN_EDIT 91034
#define IDC_EDITWITHSPIN_SPIN 91035

class CEditWithSpin : public CStatic {
    DECLARE_DYNAMIC(CEditWithSpin)
public:
    CEditWithSpin() = default;

    CString GetText() const;
    void SetText(const CString& text, bool bNotify);
    void SetBkColor(COLORREF color);
    void SetStep(float step) { m_fStep = step; }

protected:
    afx_msg int OnCreate(LPCREATESTRUCT lpcs);
    afx_msg void OnSize(UINT nType, int cx, int cy);
    afx_msg void OnPaint();
    afx_msg LRESULT OnStepUp(WPARAM, LPARAM);
    afx_msg LRESULT OnStepDown(WPARAM, LPARAM);
    afx_msg LRESULT OnEditChanged(WPARAM, LPARAM);

    void Step(float sign);

    CMyEditWnd m_edit;
    CMySpin m_spin;
    COLORREF m_clrBk = RGB(29, 29, 29);
    float m_fStep = 1.0f;

    DECLARE_MESSAGE_MAP()
};
