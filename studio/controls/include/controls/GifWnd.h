// CGifWnd: a child window laying out animated pictures in a grid of equal cells
// filling its width; a click on a cell is passed to the parent and framed.
#pragma once

#include <vector>

#include "afxwin.h"
#include "controls/PictureEx.h"

// Keeps its pictures as pointers in m_cells, whose order gives each one its index. The inline
// getters return the members as they stand and compute nothing, so they show the state left by the
// last change.
class CGifWnd : public CWnd {
    DECLARE_DYNAMIC(CGifWnd)
public:
    CGifWnd() = default;
    ~CGifWnd() override;

    BOOL CreateGifWnd(CWnd* pParent, const RECT& rect, int baseWidth, int baseHeight);
    BOOL AddItem(CString path);
    RECT GetItemRect(int index) const;
    void SelectItem(int id);
    void PlayAll(bool start);

    int GetItemCount() const { return (int)m_cells.size(); }
    // The index is not checked: it must be from 0 to GetItemCount() - 1.
    CPictureEx* GetItem(int index) const { return m_cells[index]; }
    CSize GetCellSize() const { return CSize(m_nCellWidth, m_nCellHeight); }
    RECT GetHighlightRect() const { return m_rcHighlight; }

protected:
    afx_msg void OnSize(UINT nType, int cx, int cy);
    afx_msg void OnPaint();
    afx_msg void OnVScroll(UINT nSBCode, UINT nPos, CScrollBar* pScrollBar);
    afx_msg BOOL OnMouseWheel(UINT nFlags, short zDelta, CPoint pt);
    afx_msg void OnLButtonDown(UINT nFlags, CPoint point);
    // Returning TRUE tells Windows the background is done, which avoids flicker but leaves
    // painting the gaps to OnPaint.
    afx_msg BOOL OnEraseBkgnd(CDC*) { return TRUE; }
    afx_msg LRESULT OnCellClicked(WPARAM wParam, LPARAM lParam);

    void RecalcLayout(int cx, int cy);
    void Highlight(CPictureEx* cell);

    // Starts at 1, while positions in m_cells start at 0.
    int m_nNextId = 1;
    std::vector<CPictureEx*> m_cells;
    RECT m_rcClient = {};
    RECT m_rcHighlight = {};
    int m_nCellWidth = 90, m_nCellHeight = 65;
    int m_nBaseWidth = 90, m_nBaseHeight = 65;
    int m_nRowGap = 15;
    int m_nColumnGap = 10;
    int m_nColumns = 0;

    DECLARE_MESSAGE_MAP()
};
