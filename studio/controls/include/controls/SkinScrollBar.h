// CSkinScrollBar: a scroll bar drawn entirely from one skin bitmap of 9 x 3 square
// cells (columns: arrows, thumb, track of each direction and the corner box; rows:
// normal, hot, pressed), with thumb dragging and auto-repeat of its own.
#pragma once

#include "afxwin.h"

class CSkinScrollBar : public CScrollBar {
    DECLARE_DYNAMIC(CSkinScrollBar)
public:
    // Part codes, also the scroll codes the bar sends.
    enum { kNone = -1, kLineUp = 0, kLineDown = 1, kPageUp = 2, kPageDown = 3, kThumb = 5 };

    CSkinScrollBar() = default;

    void SetBitmap(HBITMAP hBitmap);
    bool IsVertical() const { return (GetStyle() & SBS_VERT) != 0; }
    bool IsDragging() const { return m_bDragging; }
    int GetCellSize() const { return m_nCell; }
    HBITMAP GetScrollSkinBitmap() const { return m_hBitmap; }
    // The part's rectangle in client coordinates.
    CRect GetPartRect(int part) const;
    int HitTest(CPoint point) const;

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

    struct Geometry {
        int arrow, track, thumb, offset;
    };
    Geometry Measure(bool hitTest) const;
    int Range() const;
    CRect Along(int from, int to) const;
    int AlongCoordinate(CPoint point) const { return IsVertical() ? point.y : point.x; }

    void Paint(HDC hdc);
    void DrawArrow(HDC hdc, int part, int row);
    void DrawThumb(HDC hdc, int row);
    void DrawTracks(HDC hdc);
    void TileTrack(HDC hdc, const CRect& rect);
    void DrawCell(HDC hdc, const CRect& dest, int column, int row);
    void Redraw(int part, int row);

    void OnButtonDown(CPoint point);
    void OnPointerMove(CPoint point);
    void OnButtonUp();
    void OnRepeat(UINT_PTR timer);
    void EndPress();
    void Notify(int code, int position);

    HBITMAP m_hBitmap = nullptr;
    int m_nCell = 16;
    int m_nLength = 0;
    int m_nMin = 0, m_nMax = 0, m_nPage = 0, m_nPos = 0;
    int m_nTrackPos = -1;
    bool m_bDragging = false;
    int m_nGrab = 0, m_nDragStartPos = 0;
    int m_nPressed = kNone;
    bool m_bRepeating = false;
    int m_nHot = kNone;
    bool m_bOutside = false;
    bool m_bTrackingLeave = false;
};
