/*
 * Shows the ".gif" and ".png" files of the "Gifs" folder as a grid and lays a clicked one over the
 * composition. A click adds the picture to the shared overlay list, shows its engine layer and
 * adds a row to the objects page's layer list. Both lists belong to the objects page, and until
 * the overlay list is attached clicks do nothing.
 */
#include "settings/ChildSetView_TabDlg_Gif.h"

#include "settings/dark_page.h"
#include "settings/objects_engine.h"

BEGIN_MESSAGE_MAP(ChildSetView_TabDlg_Gif, ZDUI_Dialog)
    ON_WM_SIZE()
    ON_WM_ERASEBKGND()
    ON_MESSAGE(WM_IMAGELIST_CLICK, OnThumbnailClick)
END_MESSAGE_MAP()

BOOL ChildSetView_TabDlg_Gif::OnInitDialog() {
    ZDUI_Dialog::OnInitDialog();
    m_stickerList.Create(L"", WS_CHILD | WS_VISIBLE | SS_NOTIFY, CRect(0, 0, 0, 0), this, kStickerListId);
    m_stickerList.SetItemSize(CSize(75, 60));
    m_stickerList.Refresh(true);
    FillStickerList(L"Gifs");
    return TRUE;
}

BOOL ChildSetView_TabDlg_Gif::PreTranslateMessage(MSG* pMsg) {
    // Esc and Enter would end the page; system keys would reach the menu loop.
    if (pMsg->message == WM_KEYDOWN && (pMsg->wParam == VK_ESCAPE || pMsg->wParam == VK_RETURN)) return TRUE;
    if (pMsg->message == WM_SYSKEYDOWN) return TRUE;
    return ZDUI_Dialog::PreTranslateMessage(pMsg);
}

void ChildSetView_TabDlg_Gif::DoPaint(CDC* pDC, const CRect&) {
    CRect client;
    GetClientRect(&client);
    pDC->FillSolidRect(&client, SettingsDarkPage::kPageColor);
}

BOOL ChildSetView_TabDlg_Gif::OnEraseBkgnd(CDC*) { return TRUE; }

void ChildSetView_TabDlg_Gif::OnSize(UINT nType, int cx, int cy) {
    ZDUI_Dialog::OnSize(nType, cx, cy);
    // A size message can arrive before OnInitDialog has created the grid.
    if (m_stickerList.GetSafeHwnd() != nullptr) m_stickerList.MoveWindow(0, 0, cx, cy);
}

void ChildSetView_TabDlg_Gif::FillStickerList(CString folder) {
    if (folder.Find(L'.') < 0) folder += L"/*";
    const int slash = folder.ReverseFind(L'/');
    const CString base = slash >= 0 ? folder.Left(slash + 1) : CString();
    WIN32_FIND_DATAW found;
    HANDLE find = ::FindFirstFileW(folder, &found);
    if (find != INVALID_HANDLE_VALUE) {
        do {
            const CString name = found.cFileName;
            if (name == L"." || name == L"..") continue;
            const CString path = base + name;
            // Lower-cased so that "CAT.GIF" is accepted as well.
            const CString extension = path.Right(4).MakeLower();
            if (extension == L".gif" || extension == L".png") m_stickerList.AddItem(path, name);
        } while (::FindNextFileW(find, &found));
        ::FindClose(find);
    }
    m_stickerList.Refresh(true);
}

LRESULT ChildSetView_TabDlg_Gif::OnThumbnailClick(WPARAM item, LPARAM listId) {
    const ImageListItem* clicked = reinterpret_cast<const ImageListItem*>(item);
    if (listId != (LPARAM)kStickerListId || clicked == nullptr || m_pOverlays == nullptr) return 0;
    // Ids run from 0 to 19, so below this limit FreeId finds one and does not return -1. With 0, 1
    // and 3 in use the new sticker gets 2.
    if (m_pOverlays->Count() >= StickerOverlays::kMaxStickers) {
        AfxMessageBox(L"添加gif已达上限！", MB_OK);
        return 0;
    }
    const CString caption = clicked->name;
    const CString file = L"Gifs/" + caption;
    const int id = m_pOverlays->FreeId();
    m_pOverlays->Add(file, id);
    // picdispoff takes no id and works on the selected layer, so the selection has to come first.
    ObjectsEngine().selectpicc(id);
    ObjectsEngine().picdispoff(1);
    if (m_pLayerList != nullptr && m_pLayerList->GetSafeHwnd() != nullptr) {
        // Add appends to the overlay list, and the row is appended here too, which keeps both in
        // the same order.
        m_pLayerList->AddItem(file, caption);
        m_pLayerList->Refresh(true);
    }
    return 0;
}
