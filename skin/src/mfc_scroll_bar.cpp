/*
 * Puts SkinSB scroll bars on a window or takes them off again, with one bitmap that is shared by
 * all instances and loaded by the constructor when missing.
 */
#include "skin/ZDMFC_ScrollBar.h"

#include "resource_ids.h"
#include "skin/SkinScrollBar.h"

CBitmap ZDMFC_ScrollBar::m_bmScrollBar;

ZDMFC_ScrollBar::ZDMFC_ScrollBar() {
    if (m_bmScrollBar.GetSafeHandle() == nullptr) m_bmScrollBar.LoadBitmap(IDB_ZDMFC_SCROLL_BAR);
}

ZDMFC_ScrollBar::~ZDMFC_ScrollBar() = default;

void ZDMFC_ScrollBar::InitScroolBar(CWnd* wnd) {
    SkinSB_InitH(wnd ? wnd->GetSafeHwnd() : nullptr, (HBITMAP)m_bmScrollBar.GetSafeHandle());
}

void ZDMFC_ScrollBar::ReleaseScrollBar(CWnd* wnd) {
    if (wnd != nullptr && wnd->GetSafeHwnd() != nullptr) SkinSB_Uninit(wnd->m_hWnd);
}
