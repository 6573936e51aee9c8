// The settings panel's backgrounds page (template IDD_BACKGROUNDS_TAB): the
// materials of "Obj\bk" as thumbnails; a click makes one the keying engine's
// background (clip player C, or a still picture) and plays its "_f" companion
// as the front overlay (clip player D). The last background is kept in the
// settings file and shown again at the next start.
#pragma once

#include "controls/ImageListCtrl.h"
#include "import_gate.h"
#include "settings/material_import.h"
#include "settings/settings_resource.h"
#include "skin/ZDUI_Button.h"
#include "skin/ZDUI_Dialog.h"

// Posted by the import thread to the page: lParam a MaterialImport* the page
// takes over.
constexpr UINT WM_BACKGROUND_IMPORTED = WM_APP + 0x322;

class CChlidSetView_TabDlg_VerticalBK : public ZDUI_Dialog {
public:
    enum { IDD = IDD_BACKGROUNDS_TAB };
    static constexpr UINT kBackgroundListId = 4006;
    static constexpr UINT kAddId = 4002;
    static constexpr UINT kDeleteId = 4003;

    CChlidSetView_TabDlg_VerticalBK() : ZDUI_Dialog(IDD) {}
    // Saves the background path to the settings file.
    ~CChlidSetView_TabDlg_VerticalBK() override;

    BOOL OnInitDialog() override;
    BOOL PreTranslateMessage(MSG* pMsg) override;
    void DoPaint(CDC* pDC, const CRect& clip) override;
    void DuiMessageHandler(UINT nID, ZDUI_Control* pControl) override;
    // Lists the folder's clips (without their "_f" companions) and pictures.
    void FillBackgroundList(CString folder);
    // Thread function, parameter the page: asks for a file and brings it into
    // "Obj\bk"; the page adds the item when the thread posts it.
    static UINT ImportBackgroundThread(LPVOID pParam);
    // The background imports' turn: one at a time.
    static ImportGate& ImportTurn();
    // The import's slow work for the chosen file, into "Obj\bk" (see
    // ImportMaterialFile).
    static bool ImportBackgroundFile(const CString& source, MaterialImport* result);

    ImageListCtrl m_bkList;
    ZDUI_Button* m_pBtnAddBK = nullptr;
    ZDUI_Button* m_pBtnDelBK = nullptr;

protected:
    afx_msg void OnSize(UINT nType, int cx, int cy);
    afx_msg BOOL OnEraseBkgnd(CDC* pDC);
    afx_msg LRESULT OnThumbnailClick(WPARAM item, LPARAM listId);
    afx_msg LRESULT OnThumbnailDelete(WPARAM item, LPARAM listId);
    afx_msg LRESULT OnBackgroundImported(WPARAM, LPARAM result);
    DECLARE_MESSAGE_MAP()
};

// The page once its OnInitDialog has run (null before).
extern CChlidSetView_TabDlg_VerticalBK* g_pBackgroundsTab;
