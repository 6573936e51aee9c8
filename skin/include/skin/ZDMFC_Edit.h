// A flat skinned edit: its own background, text and border colours for the enabled
// and the disabled state, and a two-line frame instead of the system frame.
#pragma once

#include "afxwin.h"

class ZDMFC_ComboBox;

class AFX_EXT_CLASS ZDMFC_Edit : public CEdit {
public:
    ZDMFC_Edit();
    ~ZDMFC_Edit() override;

    // The colours of the enabled state; redraws the window when it exists.
    void SetEnableColor(COLORREF text, COLORREF background, COLORREF border);
    // The colours of the disabled state.
    void SetDisableColor(COLORREF text, COLORREF background, COLORREF border);

protected:
    afx_msg void OnNcPaint();
    afx_msg HBRUSH CtlColor(CDC* pDC, UINT nCtlColor);

    CBrush m_brEnabled;   // always a solid brush of m_clrBkEnabled
    CBrush m_brDisabled;  // always a solid brush of m_clrBkDisabled
    COLORREF m_clrBkEnabled;
    COLORREF m_clrBkDisabled;
    COLORREF m_clrTextEnabled;
    COLORREF m_clrTextDisabled;
    COLORREF m_clrBorderEnabled;
    COLORREF m_clrBorderDisabled;

    DECLARE_MESSAGE_MAP()

private:
    void SetColours(COLORREF text, COLORREF background, COLORREF border, bool enabled);
};

// The edit field of a ZDMFC_ComboBox: keeps the combo box's highlight while the
// mouse is over the edit or the edit has the focus.
class AFX_EXT_CLASS ZDMFC_ComboBoxEdit : public ZDMFC_Edit {
public:
    ZDMFC_ComboBoxEdit();

protected:
    afx_msg void OnKillFocus(CWnd* pNewWnd);
    afx_msg void OnSetFocus(CWnd* pOldWnd);
    afx_msg LRESULT OnMouseLeave(WPARAM wParam, LPARAM lParam);
    afx_msg void OnMouseMove(UINT nFlags, CPoint point);

    DECLARE_MESSAGE_MAP()

private:
    ZDMFC_ComboBox* OwningComboBox() const;
};
