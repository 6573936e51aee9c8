// A caption; as a hyperlink it takes the hover colour and an underline under the
// mouse, shows the hand cursor and notifies its host when clicked.
#pragma once

#include "skin/ZDUI_Control.h"

class AFX_EXT_CLASS ZDUI_Label : public ZDUI_Control {
public:
    ZDUI_Label();
    ZDUI_Label(const ZDUI_Label& other) = default;
    ZDUI_Label& operator=(const ZDUI_Label& other) = default;

    LPCWSTR GetClass() const override;
    void SetAttribute(LPCWSTR name, LPCWSTR value) override;
    void PaintText(CDC* pDC) override;
    bool OnMouseMove(const CPoint& point) override;
    bool OnMouseLeave() override;
    bool OnLButtonDown(const CPoint& point) override;
    bool OnLButtonUp(const CPoint& point) override;
    bool OnMouseCursor(const CPoint& point) override;
    void OnClick() override;
    void UpdateSkinInfo(LPCWSTR name, LPCWSTR value) override;

    // Stores the four values without redrawing.
    virtual void SetHyperLink(bool bHyperLink, COLORREF textColor, COLORREF hoverColor, bool bUnderline);

protected:
    bool m_bHyperLink;
    BYTE m_nState;  // 1 while the mouse is over the label or presses it
    bool m_bMouseOver;
    COLORREF m_clrHover;
    bool m_bUnderline;
};
