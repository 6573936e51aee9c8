// A two-state box with an eight-cell strip (unselected normal, hover, pressed,
// disabled, then the same selected) and its caption to the right of the box.
#pragma once

#include "skin/ZDUI_Button.h"

class AFX_EXT_CLASS ZDUI_CheckBox : public ZDUI_Button {
public:
    ZDUI_CheckBox();

    LPCWSTR GetClass() const override;
    void SetAttribute(LPCWSTR name, LPCWSTR value) override;
    void PaintStatusImage(CDC* pDC) override;
    void PaintText(CDC* pDC) override;
    // Notifies the owner first (its handler sees the old state), then toggles.
    void OnClick() override;

    virtual bool GetCheck() const;
    virtual void SetCheck(bool bSelected, bool bRedraw = true);

protected:
    bool m_bSelected;
};
