// A radio box drawn as a tab: a three-cell strip (normal, hover, selected), an
// optional second three-cell picture over it, and its own caption colour while
// selected.
#pragma once

#include "skin/ZDUI_RadioBox.h"

class AFX_EXT_CLASS ZDUI_TabButton : public ZDUI_RadioBox {
public:
    ZDUI_TabButton();

    LPCWSTR GetClass() const override;
    void SetAttribute(LPCWSTR name, LPCWSTR value) override;
    void PaintStatusImage(CDC* pDC) override;
    void PaintText(CDC* pDC) override;
    void UpdateSkinInfo(LPCWSTR name, LPCWSTR value) override;

    virtual void SetCheckTextColor(COLORREF color, bool bRedraw = true);
    // The second picture (drawn without a colour key: alpha pictures blend).
    virtual void SetImage2(LPCWSTR path, BitmapFormat format = BMPFMT_AUTO);

protected:
    // "image2" and "checktextcolor", which both readers take; false for other names.
    bool ApplyTabAttribute(LPCWSTR name, LPCWSTR value);

    COLORREF m_clrCheckText;
    ZDST_Image m_image2;
};
