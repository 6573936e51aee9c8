// CSkinScrollWnd: a frame put in a window's place that hides the window's standard
// scroll bars under a clipping child and shows skin bars mirroring them; the skin
// bars' scrolling is sent back to the window.
#pragma once

#include "afxwin.h"
#include "controls/SkinScrollBar.h"

#define WM_SKINSCROLL_LAYOUT 1124

class CSkinScrollWnd : public CWnd {
    DECLARE_DYNAMIC(CSkinScrollWnd)
public:
    CSkinScrollWnd() = default;

    // Wraps the hosted window in a new frame (deleted with its window); null on failure.
    static CSkinScrollWnd* Attach(CWnd* pHosted, HBITMAP hBitmap);
    // The frame around a hosted window, or null.
    static CSkinScrollWnd* FromHosted(HWND hHosted);

    // A new skin for a frame already in place.
    void SetBitmap(HBITMAP hBitmap);

    CSkinScrollBar& VerticalBar() { return m_sbVert; }
    CSkinScrollBar& HorizontalBar() { return m_sbHorz; }
    HWND GetHosted() const { return m_hHosted; }
    int GetCornerState() const { return m_nCorner; }

protected:
    friend LRESULT CALLBACK SkinScrollWndProc(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam);

    BOOL Wrap(CWnd* pHosted, HBITMAP hBitmap);
    void Detach(bool giveBack);
    void MirrorScrollInfo();
    void MirrorBar(CSkinScrollBar& bar, int nBar, bool redrawAlways);
    void ArrangeBars(NCCALCSIZE_PARAMS* params);
    void PostNcDestroy() override { delete this; }

    afx_msg LRESULT OnLayout(WPARAM wParam, LPARAM lParam);
    afx_msg void OnSize(UINT nType, int cx, int cy);
    afx_msg void OnVScroll(UINT nSBCode, UINT nPos, CScrollBar* pScrollBar);
    afx_msg void OnHScroll(UINT nSBCode, UINT nPos, CScrollBar* pScrollBar);
    afx_msg void OnPaint();
    afx_msg void OnTimer(UINT_PTR nIDEvent);
    afx_msg void OnDestroy();

    void ForwardScroll(UINT message, UINT nSBCode, UINT nPos, CSkinScrollBar& bar, int nBar);

    CSkinScrollBar m_sbHorz, m_sbVert;
    CWnd m_wndLimit;
    int m_nCell = 16;
    HBITMAP m_hBitmap = nullptr;
    bool m_bOp = false;  // set while the frame itself moves or scrolls the hosted window
    int m_nCorner = 0;   // 0 none, 1 vertical bar on the left, 2 on the right
    WNDPROC m_pPrevProc = nullptr;
    HWND m_hHosted = nullptr;

    DECLARE_MESSAGE_MAP()
};

LRESULT CALLBACK SkinScrollWndProc(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam);
