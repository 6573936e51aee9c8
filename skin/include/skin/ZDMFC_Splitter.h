// A flat coloured bar the user drags within a range of the parent's client area: a
// halftone tracker follows the mouse, and on release the bar moves and a sink is told.
#pragma once

#include "afxwin.h"

// What a splitter moves along: SPLITTER_VERTICAL bars move left and right,
// SPLITTER_HORIZONTAL bars up and down.
enum SplitterType { SPLITTER_HORIZONTAL = 0, SPLITTER_VERTICAL = 1 };

// Supplied by the caller; told after every completed move.
class ISplitterEvent {
public:
    // The splitter's control id and the released point in the parent's client
    // coordinates, the moving coordinate clamped to the range.
    virtual void OnSplitterMoved(UINT controlId, int x, int y) = 0;

protected:
    ~ISplitterEvent() = default;
};

class AFX_EXT_CLASS ZDMFC_Splitter : public CWnd {
public:
    ZDMFC_Splitter();
    ~ZDMFC_Splitter() override;

    void SetSplitterType(SplitterType type);
    SplitterType GetSplitterType();
    // Positions (x for vertical bars, y for horizontal ones) in the parent's client
    // area that the whole bar stays within.
    void SetSplitterRange(int minimum, int maximum);
    void GetSplitterRange(int& minimum, int& maximum);
    void SetSplitterEvent(ISplitterEvent* sink);
    ISplitterEvent* GetSplitterEvent();
    void SetSplitterColor(COLORREF colour);

protected:
    void PreSubclassWindow() override;
    // Commands reaching the bar go on unchanged to its parent.
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;

    afx_msg void OnPaint();
    afx_msg void OnKillFocus(CWnd* pNewWnd);
    afx_msg void OnMouseMove(UINT nFlags, CPoint point);
    afx_msg void OnLButtonUp(UINT nFlags, CPoint point);
    afx_msg BOOL OnSetCursor(CWnd* pWnd, UINT nHitTest, UINT message);
    afx_msg BOOL OnEraseBkgnd(CDC* pDC);
    afx_msg void OnLButtonDown(UINT nFlags, CPoint point);

    bool m_bDragging;
    RECT m_rcTracker;
    int m_nMaximum;
    int m_nMinimum;
    SplitterType m_type;
    COLORREF m_clrSplitter;
    ISplitterEvent* m_pEvent;

    DECLARE_MESSAGE_MAP()

private:
    int Half();
    // The moving coordinate of a point in the parent's client area, limited to the
    // range; `outside` tells whether it had to be limited.
    int Clamp(int c, bool* outside);
    void InvertTracker(const RECT& rect);
    void EndDrag();
};
