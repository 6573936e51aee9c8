// The settings panel's beautify page (template IDD_BEAUTIFY_TAB): the automatic
// beautification switch, seven beauty strengths kept in the settings file and
// the face effects of the effect pack folder.
#pragma once

#include "controls/ImageListCtrl.h"
#include "controls/MySliderCtrl.h"
#include "settings/settings_resource.h"
#include "skin/ZDUI_CheckBox.h"
#include "skin/ZDUI_Dialog.h"

// One beauty strength: its slider, settings key (section "Beauty"), label, range
// top, the adapter's parameter and the divisor that turns a position into it.
struct BeautyStrength {
    UINT sliderId;
    const wchar_t* key;
    const wchar_t* label;
    int maximum;
    int parameter;
    double divisor;
};

class CFaceMaskDlg : public ZDUI_Dialog {
public:
    enum { IDD = IDD_BEAUTIFY_TAB };
    static constexpr UINT kEffectListId = 0xFFFF;
    static constexpr UINT kAutoBeautyId = 4304;
    static constexpr int kStrengthCount = 7;
    static constexpr int kSkinDetect = 7;
    // In the order they are read at start.
    static const BeautyStrength kStrengths[kStrengthCount];

    CFaceMaskDlg();

    BOOL OnInitDialog() override;
    void DoPaint(CDC* pDC, const CRect& clip) override;
    void DuiMessageHandler(UINT nID, ZDUI_Control* pControl) override;
    // Lists every file matching the pattern (the effect thumbnails).
    void LoadEffectThumbnails(CString pattern);

    CMySliderCtrl* Slider(UINT sliderId);

    CFont m_labelFont;
    ImageListCtrl m_effectList;
    CMySliderCtrl m_sliders[kStrengthCount];  // in the order of kStrengths
    ZDUI_CheckBox* m_pCheckAutoBeauty;
    bool m_bAutoBeauty;

protected:
    afx_msg BOOL OnEraseBkgnd(CDC* pDC);
    afx_msg void OnSize(UINT nType, int cx, int cy);
    afx_msg LRESULT OnThumbnailClick(WPARAM item, LPARAM listId);
    afx_msg LRESULT OnHScrollMessage(WPARAM wParam, LPARAM lParam);
    DECLARE_MESSAGE_MAP()
};
