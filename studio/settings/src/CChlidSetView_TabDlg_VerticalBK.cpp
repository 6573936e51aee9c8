/*
 * Shows the pictures and clips of one folder as a grid and turns clicks, deletions and imports
 * into calls on the background material functions. Initialisation fills the grid and then restores
 * the stored background; the destructor stores the current path for the next start.
 * g_pBackgroundsTab is set as the last step of initialisation, so it also tells OnSize that the
 * grid and both buttons exist. An import runs on its own thread and comes back to the page as a
 * posted message.
 */
#include "settings/CChlidSetView_TabDlg_VerticalBK.h"

#include "background_state.h"
#include "media_import.h"
#include "settings/background_materials.h"
#include "settings/dark_page.h"
#include "settings_file.h"
#include "video/picture_controls.h"

CChlidSetView_TabDlg_VerticalBK* g_pBackgroundsTab = nullptr;

namespace {

const wchar_t kFolder[] = L"Obj\\bk";

}  // namespace

BEGIN_MESSAGE_MAP(CChlidSetView_TabDlg_VerticalBK, ZDUI_Dialog)
    ON_WM_SIZE()
    ON_WM_ERASEBKGND()
    ON_MESSAGE(WM_IMAGELIST_CLICK, OnThumbnailClick)
    ON_MESSAGE(WM_IMAGELIST_DELETE, OnThumbnailDelete)
    ON_MESSAGE(WM_BACKGROUND_IMPORTED, OnBackgroundImported)
END_MESSAGE_MAP()

CChlidSetView_TabDlg_VerticalBK::~CChlidSetView_TabDlg_VerticalBK() {
    WriteSetting(setting::kBackground, BackgroundPath());
    // Cleared only when it still points here, so a page created later keeps its own registration.
    if (g_pBackgroundsTab == this) g_pBackgroundsTab = nullptr;
}

BOOL CChlidSetView_TabDlg_VerticalBK::OnInitDialog() {
    ZDUI_Dialog::OnInitDialog();
    m_pBtnAddBK = AddPictureButton(GetDuiManager(), kAddId, L"m_pBtnAddBK", L"res//btn_tranwnd_open.png");
    m_pBtnDelBK = AddPictureButton(GetDuiManager(), kDeleteId, L"m_pBtnDelBK", L"res//btn_tranwnd_del.png");
    m_bkList.Create(L"", WS_CHILD | WS_VISIBLE | SS_NOTIFY, CRect(0, 0, 0, 0), this, kBackgroundListId);
    m_bkList.EnableDragSelect();

    if (::GetFileAttributesW(kFolder) == INVALID_FILE_ATTRIBUTES) MakeDirectories(kFolder);
    FillBackgroundList(kFolder);

    PictureBackgroundFlag() = 0;
    // The path is kept even when its file is gone; the destructor writes the same path back unless
    // it has changed by then.
    BackgroundPath() = ReadSetting(setting::kBackground);
    // The companion is not restored: the overlay comes back with the next click.
    if (!BackgroundPath().IsEmpty() && ::GetFileAttributesW(BackgroundPath()) != INVALID_FILE_ATTRIBUTES)
        ShowBackgroundMaterial(BackgroundPath(), false);

    g_pBackgroundsTab = this;
    return TRUE;
}

BOOL CChlidSetView_TabDlg_VerticalBK::PreTranslateMessage(MSG* pMsg) {
    // Esc and Enter would end the page and leave a hole in the panel.
    if (pMsg->message == WM_KEYDOWN && (pMsg->wParam == VK_ESCAPE || pMsg->wParam == VK_RETURN)) return TRUE;
    return ZDUI_Dialog::PreTranslateMessage(pMsg);
}

void CChlidSetView_TabDlg_VerticalBK::DoPaint(CDC* pDC, const CRect&) {
    CRect client;
    GetClientRect(&client);
    pDC->FillSolidRect(&client, SettingsDarkPage::kPageColor);
}

BOOL CChlidSetView_TabDlg_VerticalBK::OnEraseBkgnd(CDC*) { return TRUE; }

void CChlidSetView_TabDlg_VerticalBK::OnSize(UINT nType, int cx, int cy) {
    ZDUI_Dialog::OnSize(nType, cx, cy);
    if (g_pBackgroundsTab != this) return;
    // The bottom 70 pixels are left for the buttons. In a 400 x 600 page the grid is 400 x 530,
    // and the buttons start at x 280 and x 330, both at y 552.
    m_bkList.MoveWindow(0, 0, cx, cy - 70);
    m_bkList.Refresh(true);
    m_pBtnAddBK->SetPos(cx - 120, cy - 48, 33, 32);
    m_pBtnDelBK->SetPos(cx - 70, cy - 48, 33, 32);
}

void CChlidSetView_TabDlg_VerticalBK::FillBackgroundList(CString folder) {
    m_bkList.DeleteAllItems();
    for (const BackgroundListEntry& entry : ListBackgroundMaterials(folder)) {
        // Only clips need a made thumbnail, as a picture is its own. An existing one is kept, so
        // the work is done once per clip.
        if (entry.isClip && ::GetFileAttributesW(entry.thumbnail) == INVALID_FILE_ATTRIBUTES)
            MakeClipThumbnail(entry.path, entry.thumbnail);
        m_bkList.AddItem(entry.thumbnail, entry.name);
        // Refreshing inside the loop shows the items as they come, not only after the last missing
        // thumbnail has been made.
        m_bkList.Refresh(true);
    }
}

LRESULT CChlidSetView_TabDlg_VerticalBK::OnThumbnailClick(WPARAM item, LPARAM listId) {
    const ImageListItem* clicked = reinterpret_cast<const ImageListItem*>(item);
    if (listId != (LPARAM)kBackgroundListId || clicked == nullptr) return 0;
    // The path is built from the caption because a clip's item shows its ".bmp" thumbnail: the
    // caption "rain.mpg" gives "Obj\bk\rain.mpg".
    ApplyBackgroundMaterial(CString(kFolder) + L"\\" + clicked->name);
    return 1;
}

LRESULT CChlidSetView_TabDlg_VerticalBK::OnThumbnailDelete(WPARAM item, LPARAM listId) {
    const ImageListItem* deleted = reinterpret_cast<const ImageListItem*>(item);
    if (listId != (LPARAM)kBackgroundListId || deleted == nullptr) return 0;
    // The grid removes its entry itself after this notification.
    DeleteBackgroundMaterial(CString(kFolder) + L"\\" + deleted->name);
    return 1;
}

void CChlidSetView_TabDlg_VerticalBK::DuiMessageHandler(UINT nID, ZDUI_Control*) {
    if (nID == kAddId) {
        // The file dialog and the copying stay off the UI thread; the grid itself is changed only
        // when OnBackgroundImported gets the result.
        AfxBeginThread(&ImportBackgroundThread, this);
    } else if (nID == kDeleteId) {
        const int selected = m_bkList.GetSelectedItem();
        if (selected < 0) return;
        const CString path = m_bkList.GetItemPath(selected);
        m_bkList.DeleteItem(selected);
        DeleteBackgroundMaterial(path);
    }
}
