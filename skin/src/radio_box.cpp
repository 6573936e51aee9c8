/*
 * Keeps a button-like control exclusive within a numbered group. Attributes and clicks lead to
 * SetCheck, which stores the state and, when it turns on, clears the other check boxes in the
 * manager's list for that group. SetGroup and the destructor keep that list in step with m_wGroup.
 */
#include "skin/ZDUI_RadioBox.h"

#include "skin/ZDUI_Manager.h"
#include "skin_values.h"

ZDUI_RadioBox::ZDUI_RadioBox() : m_wGroup(0) {}

ZDUI_RadioBox::~ZDUI_RadioBox() {
    // A box deleted by its owner leaves its group.
    if (m_pManager != nullptr) m_pManager->RemoveGroup(m_wGroup, this);
}

LPCWSTR ZDUI_RadioBox::GetClass() const { return L"DUIRadioBox"; }

void ZDUI_RadioBox::SetAttribute(LPCWSTR name, LPCWSTR value) {
    const CString n(name);
    if (n == L"group")
        SetGroup((WORD)skin::ParseInt(value));
    else if (n == L"checked")
        SetCheck(skin::ParseFlag(value), false);
    else
        ZDUI_Button::SetAttribute(name, value);
}

void ZDUI_RadioBox::OnClick() {
    if (Notify()) SetCheck(true, true);
}

void ZDUI_RadioBox::SetCheck(bool bSelected, bool bRedraw) {
    if (bSelected == m_bSelected) return;
    m_bSelected = bSelected;
    // Fetched only when turning on, so clearing the others doesn't walk the group again from each
    // of them.
    CPtrArray* pGroup = m_bSelected && m_pManager != nullptr ? m_pManager->GetGroup(m_wGroup) : nullptr;
    if (pGroup != nullptr) {
        for (INT_PTR i = 0; i < pGroup->GetSize(); ++i) {
            ZDUI_CheckBox* pOther = dynamic_cast<ZDUI_CheckBox*>(static_cast<ZDUI_Control*>(pGroup->GetAt(i)));
            if (pOther != nullptr && pOther != this) pOther->SetCheck(false, bRedraw);
        }
    }
    Redraw(bRedraw);
}

void ZDUI_RadioBox::SetGroup(WORD group) {
    if (group == m_wGroup) return;
    // Leave under the old number first; once m_wGroup changes, the old list can no longer be
    // found.
    if (m_pManager != nullptr) m_pManager->RemoveGroup(m_wGroup, this);
    m_wGroup = group;
    if (m_pManager != nullptr) m_pManager->AddGroup(m_wGroup, this);
}

WORD ZDUI_RadioBox::GetGroup() const { return m_wGroup; }
