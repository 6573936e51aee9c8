#include "skin/ZDUI_Wnd.h"

#include "dui_host.h"
#include "skin/ZDUI_DialogBuilder.h"

BEGIN_MESSAGE_MAP(ZDUI_Wnd, CWnd)
    ON_WM_CREATE()
    SKIN_HOST_MESSAGE_ENTRIES()
END_MESSAGE_MAP()

ZDUI_Wnd::ZDUI_Wnd() : m_pManager(new ZDUI_Manager), m_bTracking(false) {}

ZDUI_Wnd::~ZDUI_Wnd() {
    // With it go the radio groups and every control; when a control's notification
    // destroyed this host, once the manager's mouse handling has ended.
    ZDUI_Manager::Delete(m_pManager);
    m_pManager = nullptr;
}

int ZDUI_Wnd::OnCreate(LPCREATESTRUCT lpCreateStruct) {
    if (CWnd::OnCreate(lpCreateStruct) == -1) return -1;
    m_pManager->SetOwnerWnd(this);  // the window style is left as it is
    return 0;
}

SKIN_HOST_HANDLERS(ZDUI_Wnd, CWnd)

bool ZDUI_Wnd::LoadSkinXml(LPCWSTR skinFile, LPCWSTR windowName) {
    if (m_pManager == nullptr) return false;
    ZDUI_DialogBuilder builder;
    return builder.Create(skinFile, windowName, m_pManager);
}

bool ZDUI_Wnd::UpdateSkinInfo(LPCWSTR skinFile, LPCWSTR windowName) {
    return m_pManager != nullptr && m_pManager->UpdateSkinInfo(skinFile, windowName);
}
