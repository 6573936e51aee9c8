// A rounded frame with its caption set into the top edge; it never takes the mouse.
#pragma once

#include "skin/ZDUI_Control.h"

class AFX_EXT_CLASS ZDUI_GroupBox : public ZDUI_Control {
public:
    ZDUI_GroupBox();
    // A copy keeps the source's id; give it its own before AddControl, or the manager neither
    // paints nor hit-tests it.
    ZDUI_GroupBox(const ZDUI_GroupBox& other) = default;
    ZDUI_GroupBox& operator=(const ZDUI_GroupBox& other) = default;

    LPCWSTR GetClass() const override;
    void SetAttribute(LPCWSTR name, LPCWSTR value) override;
    // The only paint step overridden, so frame and caption are both drawn here, last in DoPaint,
    // over the background.
    void PaintText(CDC* pDC) override;
    // The manager hit-tests earlier controls first, so a frame added before the controls it
    // surrounds must decline the mouse for them to receive it.
    bool OnMouseMove(const CPoint& point) override;
    bool OnMouseLeave() override;
    bool OnLButtonDown(const CPoint& point) override;
    bool OnLButtonUp(const CPoint& point) override;
    bool OnRButtonDown(const CPoint& point) override;
    bool OnRButtonUp(const CPoint& point) override;
    bool OnMouseCursor(const CPoint& point) override;
    void UpdateSkinInfo(LPCWSTR name, LPCWSTR value) override;

    virtual void SetBorderColor(COLORREF color);

protected:
    // Stored as 0x00BBGGRR: pure red is 0x000000FF.
    COLORREF m_clrBorder;
};
