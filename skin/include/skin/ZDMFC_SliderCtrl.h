// A slider on a static control: a track, the filled part up to the thumb and the
// thumb, from three images or the library's default slider bitmap. Dragging posts
// ZDMFC_SLIDER_MOVING with the new position, every release ZDMFC_SLIDER_RELEASED;
// wParam is the control's id, lParam the position.
#pragma once

#include "afxwin.h"
#include "skin/BitmapFormat.h"
#include "skin/ZDST_Image.h"

#define ZDMFC_SLIDER_MOVING 10449
#define ZDMFC_SLIDER_RELEASED 10450

class AFX_EXT_CLASS ZDMFC_SliderCtrl : public CStatic {
    DECLARE_DYNAMIC(ZDMFC_SliderCtrl)
public:
    ZDMFC_SliderCtrl();
    ~ZDMFC_SliderCtrl() override;

    // The back image always loads with format detection; it and the thumb image size
    // the window (back image's width by thumb image's height).
    void SetBackImage(LPCWSTR path, BitmapFormat format);
    void SetBackImage(LPCWSTR resourceName, HINSTANCE module, BitmapFormat format);
    void SetBackImage(BYTE* data, DWORD length, BitmapFormat format);
    void SetThumbImage(LPCWSTR path, BitmapFormat format);
    void SetThumbImage(LPCWSTR resourceName, HINSTANCE module, BitmapFormat format);
    void SetThumbImage(BYTE* data, DWORD length, BitmapFormat format);
    // The filled part of the track, stretched from the start to the thumb centre.
    void SetBack2Image(LPCWSTR path, BitmapFormat format);
    void SetBack2Image(LPCWSTR resourceName, HINSTANCE module, BitmapFormat format);
    void SetBack2Image(BYTE* data, DWORD length, BitmapFormat format);

    // The position is not adjusted to a new range.
    void SetRange(int minimum, int maximum, BOOL redraw = FALSE);
    void SetRangeMin(int minimum, BOOL redraw = FALSE);
    void SetRangeMax(int maximum, BOOL redraw = FALSE);
    void SetPos(int pos);
    int GetPos() const { return m_nPos; }
    int GetRangeMin() const { return m_nMin; }
    int GetRangeMax() const { return m_nMax; }
    void GetRange(int& minimum, int& maximum) const;
    // 0xFFFFFFFF: no background fill.
    void SetBackColor(COLORREF colour);
    void SetVertical(int vertical);

    // Bitmap 2005 of the library: track, filled track and thumb cells.
    static ZDST_Image m_ImageDefSlider;

protected:
    // The thumb centre's pixel for the current position (the argument is always it).
    int Pos2Pixel(int pos);
    int Pixel2Pos(int pixel);
    void SetBitmap(HBITMAP) {}

    void PreSubclassWindow() override;

    afx_msg int OnCreate(LPCREATESTRUCT lpCreateStruct);
    afx_msg BOOL OnEraseBkgnd(CDC* pDC);
    afx_msg void OnPaint();
    afx_msg void OnLButtonDown(UINT nFlags, CPoint point);
    afx_msg void OnMouseMove(UINT nFlags, CPoint point);
    afx_msg void OnLButtonUp(UINT nFlags, CPoint point);
    afx_msg UINT OnGetDlgCode();
    afx_msg void OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags);
    afx_msg void OnDestroy();
    afx_msg void OnSize(UINT nType, int cx, int cy);

    ZDST_Image m_imageBack;
    ZDST_Image m_imageBack2;
    ZDST_Image m_imageThumb;
    COLORREF m_clrBack;
    int m_nMax;
    int m_nMin;
    int m_nPos;
    int m_nGrabOffset;
    BOOL m_bVertical;
    BOOL m_bDragging;

    DECLARE_MESSAGE_MAP()

private:
    bool ImageMode() const;
    int ThumbExtent() const;
    int LimitToRange(int pos) const;
    int AxisExtent();
    int Along(CPoint point) const { return m_bVertical ? point.y : point.x; }
    void FitDefaultSize(int cx, int cy);
    void FitToImages();
    void RedrawNow();
    void Notify(UINT message);
    void DrawImageMode(CDC& dc, const CRect& client);
    void DrawDefaultMode(CDC& dc, const CRect& client);
};
