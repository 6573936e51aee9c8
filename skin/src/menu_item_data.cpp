// Item data of the skinned menus and the shortcut text built from accelerator tables.
#include "skin/ZDMFC_MenuItemData.h"

#include <vector>

#include "qelmfc/frame.h"
#include "skin/ZDMFC_MenuIcons.h"

// Holds the text, flags, id and icon reference of one menu item and builds the caption that is
// measured or searched for it. The menu code fills the fields after construction and then asks
// GetString for the caption, which can gain shortcuts read from an accelerator table. The title
// variant adds three colours.
IMPLEMENT_DYNAMIC(ZDMFC_MenuItemData, CObject)
IMPLEMENT_DYNAMIC(ZDMFC_MenuItemDataTitle, ZDMFC_MenuItemData)

ZDMFC_MenuItemData::ZDMFC_MenuItemData()
    : m_nTitleFlags(0), m_nFlags(0), m_nID(0), m_nSyncFlag(0), m_pMenuIcon(nullptr), m_nMenuIconOffset(-1), m_pData(0) {}

ZDMFC_MenuItemData::~ZDMFC_MenuItemData() { m_pMenuIcon->Release(); }

void ZDMFC_MenuItemData::SetString(LPCWSTR text) { m_szMenuText = text; }

void ZDMFC_MenuItemData::SetIcons(ZDMFC_MenuIcons* icons) {
    if (icons == m_pMenuIcon) return;
    icons->AddRef();
    m_pMenuIcon->Release();
    m_pMenuIcon = icons;
}

CString ZDMFC_MenuItemData::GetString(HACCEL accel) {
    int tab = m_szMenuText.Find(L'\t');
    // Popups and calls without a table get only the part before the tab.
    if ((m_nFlags & MF_POPUP) || !accel) return tab >= 0 ? m_szMenuText.Left(tab) : m_szMenuText;
    if (tab >= 0) return m_szMenuText;
    // The handle -1 stands for the default table of the main frame window.
    if (accel == (HACCEL)-1) {
        CWnd* main = AfxGetMainWnd();
        if (!main || !main->IsKindOf(RUNTIME_CLASS(CFrameWnd))) return m_szMenuText;
        accel = ((CFrameWnd*)main)->GetDefaultAccelerator();
        if (!accel) return m_szMenuText;
    }
    int count = ::CopyAcceleratorTableW(accel, nullptr, 0);
    if (count <= 0) return m_szMenuText;
    std::vector<ACCEL> entries(count);
    ::CopyAcceleratorTableW(accel, entries.data(), count);
    CString shortcuts;
    for (const ACCEL& entry : entries) {
        // ACCEL.cmd is a WORD, so the id is cut to its low 16 bits before comparing.
        if (entry.cmd != (WORD)m_nID) continue;
        if (!shortcuts.IsEmpty()) shortcuts += L", ";
        if (entry.fVirt & FALT) shortcuts += L"Alt+";
        if (entry.fVirt & FCONTROL) shortcuts += L"Ctrl+";
        if (entry.fVirt & FSHIFT) shortcuts += L"Shift+";
        if (entry.fVirt & FVIRTKEY) {
            // GetKeyNameTextW expects a scan code from bit 16 up, hence the mapping and the shift.
            wchar_t name[128] = {};
            ::GetKeyNameTextW((LONG)(::MapVirtualKeyW(entry.key, 0) << 16), name, 128);
            shortcuts += name;
        } else {
            shortcuts += (wchar_t)entry.key;
        }
    }
    // "Save" with entries for Ctrl+S and F2 becomes "Save", a tab, then "Ctrl+S, F2".
    return shortcuts.IsEmpty() ? m_szMenuText : m_szMenuText + L"\t" + shortcuts;
}

ZDMFC_MenuItemDataTitle::ZDMFC_MenuItemDataTitle()
    : m_clrTitle(0xFF000000), m_clrLeft(0xFF000000), m_clrRight(0xFF000000) {}
