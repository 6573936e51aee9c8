// The settings panel's stickers page (template IDD_STICKERS_TAB): thumbnails of
// the "Gifs" folder's pictures; a click places one as a sticker on the canvas,
// kept in the objects tab's overlay list and shown in its layer list.
#pragma once

#include "controls/ImageListCtrl.h"
#include "settings/settings_resource.h"
#include "settings/sticker_overlays.h"
#include "skin/ZDUI_Dialog.h"

class ChildSetView_TabDlg_Gif : public ZDUI_Dialog {
public:
    enum { IDD = IDD_STICKERS_TAB };
    static constexpr UINT kStickerListId = 4011;

    ChildSetView_TabDlg_Gif() : ZDUI_Dialog(IDD) {}

    // The objects tab's overlay list and layer list, which a click adds to.
    void AttachObjectsTab(StickerOverlays* overlays, ImageListCtrl* layerList) {
        m_pOverlays = overlays;
        m_pLayerList = layerList;
    }

    BOOL OnInitDialog() override;
    BOOL PreTranslateMessage(MSG* pMsg) override;
    void DoPaint(CDC* pDC, const CRect& clip) override;
    // Lists the ".gif" and ".png" files of the folder (a folder without a "."
    // gets "/*").
    void FillStickerList(CString folder);

    ImageListCtrl m_stickerList;

protected:
    afx_msg void OnSize(UINT nType, int cx, int cy);
    afx_msg BOOL OnEraseBkgnd(CDC* pDC);
    afx_msg LRESULT OnThumbnailClick(WPARAM item, LPARAM listId);
    DECLARE_MESSAGE_MAP()

private:
    StickerOverlays* m_pOverlays = nullptr;
    ImageListCtrl* m_pLayerList = nullptr;
};
