// CColorButton: an owner-drawn push button painted with GDI+: a flat face colour and
// a centred caption.
#pragma once

#include "afxwin.h"

class CColorButton : public CButton {
    DECLARE_DYNAMIC(CColorButton)
public:
    CColorButton();
    ~CColorButton() override;

    // Colours are GDI+ ARGB values.
    void SetColors(DWORD face, CString text, DWORD textColor);
    void SetText(CString text) { m_strText = text; }

protected:
    void PreSubclassWindow() override;
    BOOL PreCreateWindow(CREATESTRUCT& cs) override;
    void DrawItem(LPDRAWITEMSTRUCT lpDrawItemStruct) override;

    DWORD m_clrFace = 0xFF0000FF;
    CString m_strText;
    DWORD m_clrText = 0xFFFFFFFF;
    CRect m_rcArea;

    DECLARE_MESSAGE_MAP()
};
