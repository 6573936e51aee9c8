// A picture stretched over the control's rectangle, with a caption on top. The
// picture is named by the "image" attribute, from the manager's resource folder.
#pragma once

#include "skin/ZDST_Image.h"
#include "skin/ZDUI_Control.h"

class AFX_EXT_CLASS ZDUI_ImageControl : public ZDUI_Control {
public:
    ZDUI_ImageControl();
    ZDUI_ImageControl(const ZDUI_ImageControl&) = delete;
    ZDUI_ImageControl& operator=(const ZDUI_ImageControl&) = delete;

    LPCWSTR GetClass() const override;
    void SetAttribute(LPCWSTR name, LPCWSTR value) override;
    void PaintBkImage(CDC* pDC) override;
    void PaintText(CDC* pDC) override;
    void UpdateSkinInfo(LPCWSTR name, LPCWSTR value) override;

protected:
    // "image" and "transcolor", which both readers take; false for other names.
    bool ApplyImageAttribute(LPCWSTR name, LPCWSTR value);

    ZDST_Image m_image;
    COLORREF m_clrTrans;  // 0xFFFFFFFF: no colour key
};
