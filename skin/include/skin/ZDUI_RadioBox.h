// A check box in a numbered group of the manager, of which at most one box is
// selected. A box joins a group through SetGroup (it needs its manager).
#pragma once

#include "skin/ZDUI_CheckBox.h"

class AFX_EXT_CLASS ZDUI_RadioBox : public ZDUI_CheckBox {
public:
    ZDUI_RadioBox();
    ~ZDUI_RadioBox() override;

    LPCWSTR GetClass() const override;
    void SetAttribute(LPCWSTR name, LPCWSTR value) override;
    // Notifies the owner, then selects the box (a selected box stays selected).
    void OnClick() override;
    // Selecting the box deselects the other boxes of its group.
    void SetCheck(bool bSelected, bool bRedraw = true) override;

    virtual void SetGroup(WORD group);
    virtual WORD GetGroup() const;

protected:
    WORD m_wGroup;
};
