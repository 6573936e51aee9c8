// The panel's side bar: filled from a folder and reporting a chosen row to the
// shown page. The program registers no page that uses it.
#include "settings/ChlidSetViewDlg.h"

namespace {

const wchar_t kLyricFolder[] = L"GlyphStage\\GlyphStageFile";
const wchar_t kWrongItem[] = L"SideBar return wrong item!";

// The lyric folder lists its ".textfile" files by the name up to the first ".".
void AddLyricFiles(CMySideBar& sideBar, const CString& folder) {
    // FindNextFile has to run before the finder's attributes can be read, and its result tells
    // whether another entry follows. The last entry is therefore handled in the pass that sets
    // more to false.
    CFileFind finder;
    BOOL more = finder.FindFile(folder + L"\\*.*");
    while (more) {
        more = finder.FindNextFile();
        if (finder.IsDirectory()) continue;
        const CString name = finder.GetFileName();
        // The last dot decides the type, but the caption ends at the first: "a.b.textfile" is
        // listed as "a".
        const int dot = name.ReverseFind(L'.');
        if (dot < 0) continue;
        CString extension = name.Mid(dot + 1);
        extension.MakeLower();
        if (extension == L"textfile") sideBar.AddItem(name.Left(name.Find(L'.')), L"");
    }
}

void AddSubFolders(CMySideBar& sideBar, const CString& folder) {
    CString pattern = folder;
    if (pattern.Find(L'.') < 0) pattern += L"/*";
    const bool mould = folder.CompareNoCase(L"D:\\Mould") == 0;
    CFileFind finder;
    BOOL more = finder.FindFile(pattern);
    while (more) {
        more = finder.FindNextFile();
        if (!finder.IsDirectory() || finder.IsDots()) continue;
        const CString name = finder.GetFileName();
        if (mould && (name == L"Floor" || name == L"Picture")) continue;
        sideBar.AddItem(name, L"");
    }
}

}  // namespace

// The old rows and selection go first, so a row of -1, or one past the new count, leaves nothing
// selected and sends the page no message.
void CChlidSetViewDlg::FillSideBar(CString folder, int row, bool contextMenu) {
    m_sideBar.DeleteAllItems();
    m_sideBar.SetCurSel(-1);
    m_sideBar.Invalidate();
    m_sideBar.EnableContextMenu(contextMenu);
    if (folder == kLyricFolder)
        AddLyricFiles(m_sideBar, folder);
    else
        AddSubFolders(m_sideBar, folder);
    if (row >= 0 && row < m_sideBar.GetCount()) {
        m_sideBar.SetCurSel(row);
        if (m_sideBar.GetCurItemText() != kWrongItem && m_pCurrentPage != nullptr) {
            SideBarItem chosen;
            chosen.name = m_strSideBarFolder + L"\\" + m_sideBar.GetCurItemText();
            // SendMessage returns after the page has handled it, so a pointer to the local item is
            // valid throughout. A posted message would outlive it.
            m_pCurrentPage->SendMessage(WM_SIDEBAR_FOLDER_CHOSEN, reinterpret_cast<WPARAM>(&chosen), 1);
        }
    }
    m_sideBar.Invalidate();
}

LRESULT CChlidSetViewDlg::OnSideBarSelect(WPARAM wParam, LPARAM lParam) {
    if (wParam == 0) return 0;
    // Works on a copy, so the sender's item keeps its bare name while the page receives folder,
    // backslash and name.
    SideBarItem chosen = *reinterpret_cast<const SideBarItem*>(wParam);
    chosen.name = m_strSideBarFolder + L"\\" + chosen.name;
    if (m_pCurrentPage == nullptr) return 1;
    // The row is remembered per page, before the page gets the message.
    m_pageSideBar[m_pCurrentPage] = m_sideBar.GetCurSel();
    ::Sleep(100);
    m_pCurrentPage->SendMessage(WM_SIDEBAR_FOLDER_CHOSEN, reinterpret_cast<WPARAM>(&chosen), lParam);
    return 1;
}
