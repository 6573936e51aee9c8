// CMyEditWnd: a self-drawn single-line number field (digits, "-", ".") with its own
// caret, drag selection and clipboard keys. Every accepted key is reported to the
// parent with 3024 (own control id, 0).
#pragma once

#include "afxwin.h"

#define WM_EDIT_TEXT_CHANGED 3024

class CMyEditWnd : public CWnd {
    DECLARE_DYNAMIC(CMyEditWnd)
public:
    CMyEditWnd();
    ~CMyEditWnd() override;

    BOOL Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID);
    // Replaces the text, caret at its end; with bNotify the parent gets 3024.
    void SetText(const CString& text, bool bNotify);
    void GetText(CString& text) const { text = m_strText; }

protected:
    BOOL PreCreateWindow(CREATESTRUCT& cs) override;
    BOOL PreTranslateMessage(MSG* pMsg) override;

    afx_msg void OnPaint();
    afx_msg void OnSize(UINT nType, int cx, int cy);
    afx_msg int OnCreate(LPCREATESTRUCT lpcs);
    afx_msg void OnSetFocus(CWnd* pOldWnd);
    afx_msg void OnKillFocus(CWnd* pNewWnd);
    afx_msg void OnLButtonDown(UINT nFlags, CPoint point);
    afx_msg void OnLButtonUp(UINT nFlags, CPoint point);
    afx_msg void OnMouseMove(UINT nFlags, CPoint point);
    afx_msg void OnChar(UINT nChar, UINT nRepCnt, UINT nFlags);
    afx_msg UINT OnGetDlgCode();

    void ReadMetrics(int cx, int cy);
    // Pixel x of the caret position before character i.
    int XOfIndex(int i);
    // Character position nearest to the pixel x.
    int IndexAtX(int x);
    void MoveCaret();
    bool HasSelection() const { return m_nSelEnd > m_nSelStart; }
    // Removes the selected range and puts the caret at its start.
    void DeleteSelection();
    void ClearSelection();
    void InsertTyped(wchar_t ch);
    void ScrollToCaret();
    void CopySelection();
    void Paste();
    void Notify();

    CString m_strText;
    CString m_strSelText;
    CRect m_rcClient;
    COLORREF m_clrBorder = RGB(80, 80, 80);
    int m_nBorderWidth = 1;
    COLORREF m_clrField = RGB(45, 45, 45);
    COLORREF m_clrText = RGB(150, 150, 165);
    COLORREF m_clrSelection = RGB(50, 80, 255);
    CFont m_font;
    TEXTMETRIC m_tm = {};
    int m_nCaretIndex = 0;
    int m_nFirstVisible = 0;
    int m_nVisibleCount = 0;
    int m_nSelStart = 0, m_nSelEnd = 0;
    int m_nCaretX = 5, m_nCaretY = 0;
    int m_nTextX = 5, m_nTextY = 0;
    CPoint m_ptDown;
    bool m_bSelecting = false;

    DECLARE_MESSAGE_MAP()
};
