// The settings panel's objects page (template IDD_OBJECTS_TAB): what feeds the
// second video layer (camera 2, a content picture or clip, slide pictures),
// that clip's playback, sound and position presets, the composition's layers
// (whole scene, person, second video, stickers) with the stickers' overlay
// list, and the program's keyboard hot keys.
#pragma once

#include <atomic>
#include <memory>
#include <vector>

#include "controls/ImageListCtrl.h"
#include "controls/MySliderCtrl.h"
#include "import_gate.h"
#include "panel_links.h"
#include "settings/settings_resource.h"
#include "settings/sticker_overlays.h"
#include "skin/ZDUI_Button.h"
#include "skin/ZDUI_CheckBox.h"
#include "skin/ZDUI_Dialog.h"

// An import thread's outcome, posted to the page (lParam: a ContentImport*).
constexpr UINT WM_OBJECTS_IMPORT_DONE = WM_APP + 0x118;
// Sent by an import thread once a file was chosen: the page stops what feeds
// the second video and answers 1.
constexpr UINT WM_OBJECTS_IMPORT_BEGIN = WM_APP + 0x119;

struct ContentImport;

class CChildSetView_TabDlg_ObjSel : public ZDUI_Dialog, public ObjectsTabLink {
public:
    enum { IDD = IDD_OBJECTS_TAB };
    enum : UINT {
        kAddContent = 4007,
        kDeleteContent = 4008,
        kSound = 4009,
        kShowSticker = 4010,
        kPlayClip = 4012,
        kVolume = 4013,
        kDeleteSticker = 4016,
        kCam2Pos1 = 4019,  // to 4022
        kContentList = 4023,
        kLayerList = 4024,
    };
    // The second-source kinds.
    enum : int { kSlides = 0, kCamera2 = 1, kContentClip = 2, kContentPicture = 3 };
    // Fixed layer entries before the stickers'.
    static constexpr int kFirstStickerLayer = 3;

    CChildSetView_TabDlg_ObjSel(CWnd* pParent = nullptr);
    ~CChildSetView_TabDlg_ObjSel() override;

    BOOL OnInitDialog() override;
    void DoPaint(CDC* pDC, const CRect& clip) override;

    LRESULT OnThumbnailClick(ImageListItem* item, UINT listId);
    void ShowSlidePicture(CString path) override;
    void FillContentList(CString folder);
    // Exports the presentation's slides into "PPTImage\<name>" (unless that
    // folder holds slides already) and counts them; blocks, so import threads
    // call it. An export that leaves no picture removes the folder again when it
    // made it. A name that does not make a folder of its own inside "PPTImage"
    // (empty, only dots, a path) is refused: 0 and an empty folder.
    static int ExportSlides(CString path, CString name, CString* folder);
    // The slide state of an export: the first slide is shown when there is one.
    void TakeSlides(const CString& folder, int count);
    static UINT ImportContentThread(LPVOID page);
    // The content imports' turn: one at a time.
    static ImportGate& ImportTurn();
    static LRESULT CALLBACK KeyboardHookProc(int code, WPARAM key, LPARAM flags);

    // ObjectsTabLink.
    int GetSecondSourceKind() const override { return m_nSecondSourceKind.load(); }
    void SetSecondSourceKind(int kind) override { m_nSecondSourceKind.store(kind); }
    void SetClipPlaying(bool playing) override;
    int GetSlideCount() const override { return m_nSlideCount; }
    int GetCurrentSlide() const override { return m_nCurrentSlide; }
    void SetCurrentSlide(int number) override { m_nCurrentSlide = number; }
    CString GetSlideFolder() const override { return m_strSlideFolder; }
    void SetCurrentPicture(const CString& path) override { m_strCurrentPicture = path; }
    int GetContentItemCount() const override;
    int GetSelectedContentItem() const override;
    void SetContentItemSelected(int index, bool selected) override;
    void ClickContentItem(int index) override;

    // The thread keyboard hook of the UI thread, null when it could not be set.
    static HHOOK s_hKeyboardHook;

    ImageListCtrl m_contentList;
    ImageListCtrl m_layerList;
    std::atomic<int> m_nSecondSourceKind;
    CMySliderCtrl m_volumeSlider;
    ZDUI_Button* m_pBtnAddCam2;
    ZDUI_Button* m_pBtnDelCam2;
    ZDUI_CheckBox* m_pCheckBoxPlay;
    ZDUI_CheckBox* m_pCheckBoxVolume;
    ZDUI_Button* m_pBtnCam2Pos[4];
    ZDUI_CheckBox* m_pCheckBoxShowGif;
    ZDUI_Button* m_pBtnDelGif;
    bool m_bClipPlaying;
    bool m_bSoundOn;
    // The stickers with their lock and animation thread, which this page starts
    // and ends; the stickers page adds to them.
    StickerOverlays m_overlays;
    int m_nSlideCount;
    int m_nCurrentSlide;
    CString m_strSlideFolder;
    CString m_strCurrentPicture;

protected:
    afx_msg BOOL OnEraseBkgnd(CDC* pDC);
    afx_msg void OnSize(UINT nType, int cx, int cy);
    afx_msg LRESULT OnImageListClick(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnThumbnailDelete(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnDuiMessage(WPARAM wParam, LPARAM lParam);
    afx_msg void OnHScroll(UINT nSBCode, UINT nPos, CScrollBar* pScrollBar);
    afx_msg LRESULT OnImportDone(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnImportBegin(WPARAM wParam, LPARAM lParam);
    DECLARE_MESSAGE_MAP()

private:
    void CreateControls();
    void LayOutControls(int cx, int cy);
    void ShowContentItem(const CString& path);
    void DeleteSelectedContent();
    // The sticker behind a layer index, or null for the fixed entries and
    // indexes without one.
    GifOverlay* StickerOfLayer(int index);
    void DeleteSticker(int index);
    void ToggleSound();
    void TogglePlay();
    void ApplyImport(const ContentImport& result);
    // Brings the chosen file in (import thread): slides, a picture or a clip.
    static std::unique_ptr<ContentImport> ImportContent(const CString& path, const CString& name);
    bool HotKey(WPARAM key);

    bool m_bReady;  // set at the end of OnInitDialog
};

// The objects page, set at the end of its OnInitDialog.
extern CChildSetView_TabDlg_ObjSel* g_pObjSelDlg;
// The preview's selection mode lives in panel_state.h (g_nSelectMode).
