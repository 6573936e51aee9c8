// A progress bar with a thumb the user presses and drags. Every value change is
// sent to the host as the skin notification; the host reads GetValue.
#pragma once

#include "skin/ZDUI_Progress.h"

class AFX_EXT_CLASS ZDUI_Slider : public ZDUI_Progress {
public:
    ZDUI_Slider();

    LPCWSTR GetClass() const override;
    void SetAttribute(LPCWSTR name, LPCWSTR value) override;
    void PaintStatusImage(CDC* pDC) override;
    bool OnMouseMove(const CPoint& point) override;
    bool OnMouseLeave() override;
    bool OnLButtonDown(const CPoint& point) override;
    bool OnLButtonUp(const CPoint& point) override;
    void UpdateSkinInfo(LPCWSTR name, LPCWSTR value) override;

    // Three cells side by side (normal, hover, pressed); the cell size comes from it.
    virtual void SetThumbImage(LPCWSTR path, BitmapFormat format = BMPFMT_AUTO, COLORREF transColor = 0xFFFFFFFF);
    virtual CRect GetThumbRect();

protected:
    // The value a point on the track stands for, clamped at both ends.
    int ValueFromPoint(const CPoint& point) const;
    void StartDragging();
    bool ApplyThumbAttribute(LPCWSTR name, LPCWSTR value);

    BYTE m_nThumbState;  // 0 normal, 1 hover, 2 pressed
    ZDST_Image m_imageThumb;
    COLORREF m_clrThumbTrans;
    int m_nThumbWidth;
    int m_nThumbHeight;
    bool m_bThumbHover;
    bool m_bDragging;
};
