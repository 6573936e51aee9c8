// CFrameWnd: the accelerator table of a main window.
#include "afx_internal.h"

IMPLEMENT_DYNAMIC(CFrameWnd, CWnd)

// Tables from resources belong to their module: nothing to free.
CFrameWnd::~CFrameWnd() = default;

BOOL CFrameWnd::LoadAccelTable(LPCTSTR lpszResourceName) {
    if (m_hAccelTable != nullptr || lpszResourceName == nullptr) return FALSE;
    HINSTANCE hInst = AfxFindResourceHandle(lpszResourceName, RT_ACCELERATOR);
    m_hAccelTable = ::LoadAccelerators(hInst, lpszResourceName);
    return m_hAccelTable != nullptr;
}
