// CSearchEdit: a single-line edit in its own colours (white on 0x323232 unless told
// otherwise) that swallows Enter and Escape, so they never close its dialog. The
// colours come from the reflected colour request, whatever its kind, so disabled
// and read-only edits keep them too.
#pragma once

#include "afxwin.h"

class CSearchEdit : public CEdit {
    DECLARE_DYNAMIC(CSearchEdit)
public:
    CSearchEdit();
    ~CSearchEdit() override;

    // The first colour is stored only; text and background are drawn.
    void SetColors(COLORREF first, COLORREF text, COLORREF background);
    // A point font of the face at size tenths of a point, given without redraw.
    void SetFont(CString name, int size);
    using CWnd::SetFont;

protected:
    void PreSubclassWindow() override;
    BOOL PreTranslateMessage(MSG* pMsg) override;

    afx_msg BOOL OnEraseBkgnd(CDC* pDC);
    afx_msg HBRUSH CtlColor(CDC* pDC, UINT nCtlColor);
    afx_msg void OnMouseMove(UINT nFlags, CPoint point);

    CBrush m_brBackground;
    CRect m_rcClient;
    COLORREF m_clrFirst = RGB(0x64, 0x64, 0x64);
    COLORREF m_clrText = RGB(0xFF, 0xFF, 0xFF);
    COLORREF m_clrBackground = RGB(0x32, 0x32, 0x32);
    CString m_strFontName;
    int m_nFontSize = 0;
    CFont m_font;

    DECLARE_MESSAGE_MAP()
};
