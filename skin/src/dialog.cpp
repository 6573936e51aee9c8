#include "skin/ZDUI_Dialog.h"

#include "dui_host.h"
#include "skin/ZDUI_DialogBuilder.h"

BEGIN_MESSAGE_MAP(ZDUI_Dialog, CDialog)
    SKIN_HOST_MESSAGE_ENTRIES()
END_MESSAGE_MAP()

ZDUI_Dialog::ZDUI_Dialog(UINT nIDTemplate, CWnd* pParent)
    : CDialog(nIDTemplate, pParent), m_pManager(new ZDUI_Manager), m_bTracking(false) {}

ZDUI_Dialog::~ZDUI_Dialog() {
    // With it go the radio groups and every control; when a control's notification
    // destroyed this host, once the manager's mouse handling has ended.
    ZDUI_Manager::Delete(m_pManager);
    m_pManager = nullptr;
}

BOOL ZDUI_Dialog::OnInitDialog() {
    CDialog::OnInitDialog();
    m_pManager->SetOwnerWnd(this);
    ModifyStyle(0, WS_CLIPCHILDREN);
    return TRUE;
}

SKIN_HOST_HANDLERS(ZDUI_Dialog, CDialog)

bool ZDUI_Dialog::LoadSkinXml(LPCWSTR skinFile, LPCWSTR windowName) {
    if (m_pManager == nullptr) return false;
    ZDUI_DialogBuilder builder;
    return builder.Create(skinFile, windowName, m_pManager);
}

bool ZDUI_Dialog::UpdateSkinInfo(LPCWSTR skinFile, LPCWSTR windowName) {
    return m_pManager != nullptr && m_pManager->UpdateSkinInfo(skinFile, windowName);
}
