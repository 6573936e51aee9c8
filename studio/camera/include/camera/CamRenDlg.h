// CCamRenDlg: the camera and keying settings window. It chooses the two video
// sources (capture devices or network sources, kept current by the device
// watcher), edits the colour curves of the camera picture, holds the seven
// keying parameters, switches keying and colour removal, runs the engine's
// automatic key and opens a media file or picture as the first video.
// The main window owns one, created hidden from template 179.
#pragma once

#include <afxwin.h>

#include <map>
#include <memory>

#include "camera/camera_res.h"
#include "camera/colour_curves.h"
#include "camera/device_watcher.h"
#include "camera/key_parameters.h"
#include "controls/ColorComboBox.h"
#include "controls/MySliderCtrl.h"
#include "controls/SearchEdit.h"
#include "skin/ZDMFC_Edit.h"
#include "skin/ZDUI_Button.h"
#include "skin/ZDUI_CheckBox.h"
#include "skin/ZDUI_Dialog.h"
#include "skin/ZDUI_RadioBox.h"

namespace Gdiplus {
class Image;
}

// Posted by the selection handlers to open a network source: wParam 1 first
// video, 2 second video; lParam the chosen item's tag in the device list (a
// pass may fill the lists anew before the message arrives).
constexpr UINT WM_OPEN_NDI_SOURCE = 2143;

class CCamRenDlg : public ZDUI_Dialog {
    DECLARE_DYNAMIC(CCamRenDlg)

public:
    enum { IDD = IDD_CAMREN_DIALOG };

    explicit CCamRenDlg(CWnd* pParent = nullptr);
    ~CCamRenDlg() override;

    // Colour curves (".//adminset.ini").
    void LoadCurves(CString file);
    void SelectCurveSet(int set);
    void LoadCurvePoints(CString file, CString section, CString key, int set, COLORREF curve);
    void SaveCurves();

    // Gives one of the seven sliders the value of the text and repaints it.
    void SetSliderValue(CMySliderCtrl* slider, CString text);
    // With a slider: stores the value for it and repaints it; with null:
    // applies every stored value again.
    void ApplySliderValues(CMySliderCtrl* slider, int value);
    void OpenMediaAsFirstVideo();
    void ChooseCaptureFolder();

    CMySliderCtrl* Slider(int row) { return &m_sliders[row]; }
    DeviceWatcher& Watcher() { return m_watcher; }
    ColourCurves& Curves() { return m_curves; }
    bool IsKeyingOn() const { return m_bKeyOn; }
    bool IsColourRemovalOn() const { return m_bKeyColor; }
    const CString& FirstVideoNetworkSource() const { return m_strFirstNdiSource; }

    BOOL PreTranslateMessage(MSG* pMsg) override;
    BOOL OnInitDialog() override;
    void DoPaint(CDC* pDC, const CRect& clip) override;

    std::unique_ptr<Gdiplus::Image> m_imgCurveBk;
    CFont m_font;
    CMySliderCtrl m_sliders[kKeyRowCount];
    CSearchEdit m_edits[kKeyRowCount];
    std::map<CMySliderCtrl*, int> m_sliderValues;
    int m_cx = 0, m_cy = 0;
    int m_nRowPitch = 40;
    int m_nRowOffset = -10;
    bool m_bKeyOn = true;
    bool m_bKeyColor = true;

    ZDUI_Button* m_pBtnClose = nullptr;
    ZDUI_Button* m_pBtnColorReset = nullptr;
    ZDUI_Button* m_pBtnAutoKey = nullptr;
    ZDUI_CheckBox* m_pBtnKeyCam = nullptr;
    ZDUI_CheckBox* m_pBtnKeyColor = nullptr;
    ZDUI_Button* m_pBtnSelectCamera = nullptr;
    ZDUI_RadioBox* m_pBtnFormat[2] = {};
    ZDUI_RadioBox* m_pBtnCapBit[3] = {};
    ZDUI_Button* m_pBtnChangeCaptureDir = nullptr;

    HANDLE m_hWatchThread = nullptr;
    CColorComboBox m_cboCamera1;
    CColorComboBox m_cboCamera2;
    ZDMFC_Edit m_editCapturePath;
    // The network source last opened as the first video (what the player was given).
    CString m_strFirstNdiSource;

protected:
    afx_msg BOOL OnEraseBkgnd(CDC* pDC);
    afx_msg void OnLButtonDown(UINT nFlags, CPoint point);
    afx_msg void OnLButtonUp(UINT nFlags, CPoint point);
    afx_msg void OnRButtonDown(UINT nFlags, CPoint point);
    afx_msg void OnMouseMove(UINT nFlags, CPoint point);
    afx_msg LRESULT OnDuiMessage(WPARAM wParam, LPARAM lParam);
    afx_msg void OnSize(UINT nType, int cx, int cy);
    afx_msg void OnHScroll(UINT nSBCode, UINT nPos, CScrollBar* pScrollBar);
    afx_msg HBRUSH OnCtlColor(CDC* pDC, CWnd* pWnd, UINT nCtlColor);
    afx_msg void OnDestroy();
    afx_msg void OnCamera1Changed();
    afx_msg void OnCamera2Changed();
    afx_msg void OnCamera1DropDown();
    afx_msg LRESULT OnOpenNdiSource(WPARAM wParam, LPARAM lParam);

    DECLARE_MESSAGE_MAP()

private:
    void CreateSkinControls();
    void CreateKeyRows();
    void CreateSourceControls();
    void LoadKeyParameters();
    void SendKeyParameters();
    void RunAutomaticKey();
    void PlaceControls();
    void ShowPictureAsFirstVideo(const CString& path);
    // Writes the seven slider positions to the settings file, once.
    void SaveKeyParameters();

    ColourCurves m_curves;
    DeviceWatcher m_watcher;
    CBrush m_brEdit;
    bool m_bInitialised = false;
    bool m_bKeyValuesSaved = false;
    CSize m_regionSize;
};

// The window once its OnInitDialog has finished; null before and after its life.
extern CCamRenDlg* g_pCamRenDlg;
