// A push button drawn from one state strip of four equal cells: normal, hover,
// pressed, disabled. A click sends WM_ZDUI_NOTIFY to the owner window.
#pragma once

#include "skin/ZDST_Image.h"
#include "skin/ZDUI_Control.h"

class AFX_EXT_CLASS ZDUI_Button : public ZDUI_Control {
public:
    enum State : BYTE { StateNormal = 0, StateHover = 1, StatePressed = 2, StateDisabled = 3 };

    ZDUI_Button();
    ZDUI_Button(const ZDUI_Button&) = delete;
    ZDUI_Button& operator=(const ZDUI_Button&) = delete;

    LPCWSTR GetClass() const override;
    void SetEnabled(bool bEnabled, bool bRedraw = true) override;
    void SetAttribute(LPCWSTR name, LPCWSTR value) override;
    void PaintStatusImage(CDC* pDC) override;
    void PaintText(CDC* pDC) override;
    bool OnMouseMove(const CPoint& point) override;
    bool OnMouseLeave() override;
    bool OnLButtonDown(const CPoint& point) override;
    bool OnLButtonUp(const CPoint& point) override;
    void OnClick() override;
    void UpdateSkinInfo(LPCWSTR name, LPCWSTR value) override;

    // Loads the strip from the path as written; transColor 0xFFFFFFFF draws without a key.
    virtual void SetImage(LPCWSTR path, BitmapFormat format = BMPFMT_AUTO, COLORREF transColor = 0xFFFFFFFF);
    // Cells side by side (true, the default) or stacked.
    virtual void SetImageStatus(bool bHorizontal);
    virtual void ResetImageStatus();

protected:
    // Loads an attribute's picture from the manager's resource folder.
    // "image" and "imagetranscolor", which both readers take; false for other names.
    bool ApplyImageAttribute(LPCWSTR name, LPCWSTR value);
    // Draws cell `cell` of `cells` side by side at the control's top-left corner.
    void DrawCell(CDC* pDC, ZDST_Image& image, int cells, int cell, DWORD key);

    bool m_bHorizontal;
    ZDST_Image m_image;
    BYTE m_nState;
    bool m_bMouseOver;
    COLORREF m_clrTrans;
};
