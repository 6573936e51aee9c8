/*
 * Drives the beauty adapter from seven sliders, a check box and a grid of effects. The kStrengths
 * table ties each slider to its setting key, range, adapter parameter and divisor, and the loops
 * that create, restore and save the sliders all walk it. Initialisation sets the shader, builds
 * the controls and then hands the stored strengths to the adapter. After that a strength changes
 * when a scroll ends, which also saves it, while the check box and the effects are not saved here.
 */
#include "settings/CFaceMaskDlg.h"

#include <algorithm>

#include "log_file.h"
#include "settings/beauty_adapter_calls.h"
#include "settings/dark_page.h"
#include "settings_file.h"

namespace {

const wchar_t* const kSection = L"Beauty";
const wchar_t* const kReadFile = L"./SetInfo.ini";
constexpr COLORREF kLabelColor = RGB(0xA5, 0xA5, 0xA5);

// Turns a slider position into the adapter's scale: position 75 with divisor 100 gives 0.75, and
// the skin slider's end, 400 with divisor 40, gives 10.
float AdapterValue(const BeautyStrength& strength, int position) {
    return (float)((double)(float)position / strength.divisor);
}

// Where each slider sits, from the page's bottom (cy): x and the distance up.
struct SliderPlace {
    UINT id;
    int x, up;
};
// Each id here must also stand in kStrengths, since OnSize uses the result of Slider() without a
// null check.
const SliderPlace kSliderPlaces[] = {
    {4100, 90, 220}, {4101, 90, 175},  {4104, 90, 130},  {4102, 370, 220},
    {4103, 370, 175}, {4105, 370, 130}, {4106, 90, 90},
};

// The labels, each in (left, b - up, right, b - up + 25).
struct LabelPlace {
    const wchar_t* text;
    int left, right, up;
};
// Labels are matched to sliders by position alone, so a moved slider needs its label moved too. In
// the upper three rows a label starts 3 pixels above its slider, as 223 against 220.
const LabelPlace kLabelPlaces[] = {
    {L"美颜", 25, 70, 268},  {L"瘦脸", 25, 70, 223},  {L"下巴", 300, 340, 223}, {L"大眼", 25, 70, 178},
    {L"额头", 300, 340, 178}, {L"磨皮", 25, 70, 133}, {L"白肤", 300, 340, 133}, {L"红润", 25, 70, 88},
};

}  // namespace

// Row i describes m_sliders[i]. The rows are not in id order (4102 comes before 4101), so an index
// must not be worked out from an id; Slider() searches instead.
const BeautyStrength CFaceMaskDlg::kStrengths[kStrengthCount] = {
    {4100, L"thinface", L"瘦脸", 150, 0, 100.0}, {4102, L"thinchin", L"下巴", 150, 1, 100.0},
    {4101, L"bigeye", L"大眼", 150, 3, 100.0},   {4103, L"forehead", L"额头", 150, 2, 100.0},
    {4104, L"skin", L"磨皮", 400, 4, 40.0},      {4105, L"white", L"白肤", 150, 5, 100.0},
    {4106, L"ruddy", L"红润", 150, 6, 100.0},
};

BEGIN_MESSAGE_MAP(CFaceMaskDlg, ZDUI_Dialog)
    ON_WM_ERASEBKGND()
    ON_WM_SIZE()
    ON_MESSAGE(WM_IMAGELIST_CLICK, OnThumbnailClick)
    ON_MESSAGE(WM_HSCROLL, OnHScrollMessage)
END_MESSAGE_MAP()

CFaceMaskDlg::CFaceMaskDlg() : ZDUI_Dialog(IDD), m_pCheckAutoBeauty(nullptr), m_bAutoBeauty(false) {
    // The size is in tenths of a point, so 120 is a 12 point font.
    m_labelFont.CreatePointFont(120, L"黑体");
}

CMySliderCtrl* CFaceMaskDlg::Slider(UINT sliderId) {
    for (int i = 0; i < kStrengthCount; ++i)
        if (kStrengths[i].sliderId == sliderId) return &m_sliders[i];
    return nullptr;
}

BOOL CFaceMaskDlg::OnInitDialog() {
    ZDUI_Dialog::OnInitDialog();
    BeautyAdapterCalls& adapter = BeautyAdapter();
    CLogFile::WriteLog(L"shader init");
    adapter.setShader(true);
    CLogFile::WriteLog(L"shader init");
    // Beauty, effect and landmark marks all start off.
    adapter.setVisible(0, true);
    ::Sleep(10);
    adapter.setVisible(0, false);
    adapter.setVisible(1, false);
    adapter.setVisible(2, false);

    m_pCheckAutoBeauty = new ZDUI_CheckBox;
    m_pCheckAutoBeauty->CreateControl(kAutoBeautyId, L"m_CheckAutoBeauty", m_pManager, CRect(), L"美颜", true);
    m_pCheckAutoBeauty->SetImage(L"res//btn_checkbox.png", BMPFMT_BMP, 0xFFFFFFFF);
    m_pManager->AddControl(m_pCheckAutoBeauty);

    for (int i = 0; i < kStrengthCount; ++i) {
        m_sliders[i].Create(WS_VISIBLE | TBS_TOOLTIPS, CRect(0, 0, 0, 0), this, kStrengths[i].sliderId);
        // A trackbar starts with the range 0 to 100 and cuts positions to its range, so this has
        // to come before a stored skin position such as 400 is set.
        m_sliders[i].SetRange(0, kStrengths[i].maximum);
        m_sliders[i].SetPos(0);
    }

    m_effectList.Create(L"", WS_CHILD | WS_VISIBLE | SS_NOTIFY, CRect(0, 0, 0, 0), this, kEffectListId);
    LoadEffectThumbnails(L"../media/packs/QelShaderEff/*.png");

    // Matches m_bAutoBeauty, which starts false, so the first press of the check box turns beauty
    // on.
    adapter.setEngineBeauty(false);
    for (int i = 0; i < kStrengthCount; ++i) {
        const BeautyStrength& strength = kStrengths[i];
        wchar_t text[256] = L"";
        ::GetPrivateProfileStringW(kSection, strength.key, L"0", text, 256, kReadFile);
        // A hand-edited value outside the slider's range would drive the adapter
        // past what the slider can ever set: it gets the slider's end instead.
        const int stored = std::min(std::max(_wtoi(text), 0), strength.maximum);
        m_sliders[i].SetPos(stored);
        // Moving a slider from code sends no scroll message, so the adapter has to be told here. A
        // stored skin value of 500 was cut to 400 and arrives as 10; a missing key or a text that
        // is no number arrives as 0.
        adapter.setBeauty(strength.parameter, AdapterValue(strength, stored));
    }
    return TRUE;
}

void CFaceMaskDlg::LoadEffectThumbnails(CString pattern) {
    m_effectList.DeleteAllItems();
    // ReverseFind gives -1 for a missing separator, so the larger result is the last separator of
    // either kind. It stays in the folder, because the search returns bare file names that are
    // joined to it.
    const int slash = std::max(pattern.ReverseFind(L'/'), pattern.ReverseFind(L'\\'));
    const CString folder = slash >= 0 ? pattern.Left(slash + 1) : CString();
    WIN32_FIND_DATAW found;
    HANDLE find = ::FindFirstFileW(pattern, &found);
    if (find != INVALID_HANDLE_VALUE) {
        do {
            const CString name = found.cFileName;
            if (name == L"." || name == L"..") continue;
            m_effectList.AddItem(folder + name, name);
        } while (::FindNextFileW(find, &found));
        ::FindClose(find);
    }
    m_effectList.Refresh(true);
}

BOOL CFaceMaskDlg::OnEraseBkgnd(CDC*) { return TRUE; }

void CFaceMaskDlg::OnSize(UINT nType, int cx, int cy) {
    ZDUI_Dialog::OnSize(nType, cx, cy);
    // A size message can come before the controls exist. The grid is created after the check box
    // and the sliders, so its window proves that those are there too.
    if (m_effectList.GetSafeHwnd() == nullptr) return;
    // Everything below the grid is placed from the bottom edge: at a height of 600 the grid ends
    // at 330 and the first slider starts at 380.
    m_effectList.MoveWindow(0, 0, cx, cy - 270);
    m_effectList.Refresh(true);
    m_pCheckAutoBeauty->SetPos(90, cy - 271, 30, 30);
    for (const SliderPlace& place : kSliderPlaces) Slider(place.id)->MoveWindow(place.x, cy - place.up, 180, 20);
}

void CFaceMaskDlg::DoPaint(CDC* pDC, const CRect&) {
    CRect client;
    GetClientRect(&client);
    pDC->FillSolidRect(&client, SettingsDarkPage::kPageColor);
    pDC->SetTextColor(kLabelColor);
    // Text is drawn with an opaque background, so it needs the page colour to leave no boxes
    // behind the labels.
    pDC->SetBkColor(SettingsDarkPage::kPageColor);
    CFont* old = pDC->SelectObject(&m_labelFont);
    const int b = client.bottom;
    for (const LabelPlace& label : kLabelPlaces) {
        CRect place(label.left, b - label.up, label.right, b - label.up + 25);
        pDC->DrawText(label.text, -1, &place, DT_SINGLELINE | DT_VCENTER);
    }
    pDC->SelectObject(old);
}

LRESULT CFaceMaskDlg::OnHScrollMessage(WPARAM wParam, LPARAM) {
    // Acting only at the end of a scroll gives one adapter call and one saved value per drag. The
    // slider is found by the keyboard focus; when the focus is elsewhere nothing changes.
    if (LOWORD(wParam) == SB_ENDSCROLL) {
        CWnd* focus = GetFocus();
        for (int i = 0; focus != nullptr && i < kStrengthCount; ++i) {
            if (focus->GetSafeHwnd() != m_sliders[i].GetSafeHwnd()) continue;
            const BeautyStrength& strength = kStrengths[i];
            const int position = m_sliders[i].GetPos();
            BeautyAdapter().setBeauty(strength.parameter, AdapterValue(strength, position));
            // The raw position is saved, not the divided value, because OnInitDialog reads it back
            // as a position.
            CString text;
            text.Format(L"%d", position);
            WriteSetting(BeautyKey(strength.key), text);
        }
    }
    return Default();
}

void CFaceMaskDlg::DuiMessageHandler(UINT nID, ZDUI_Control*) {
    if (nID != kAutoBeautyId) return;
    BeautyAdapterCalls& adapter = BeautyAdapter();
    // The page flips its own flag and does not read the check box; the three calls below then
    // carry the same on or off state.
    m_bAutoBeauty = !m_bAutoBeauty;
    adapter.setEngineBeauty(m_bAutoBeauty);
    adapter.setVisible(0, m_bAutoBeauty);
    adapter.setBeauty(kSkinDetect, m_bAutoBeauty ? 1.0f : 0.0f);
}

// The effect's path is the thumbnail's with its last three letters replaced, so "fox.png" gives
// "fox.enqel"; this relies on a three-letter extension. A null item hides the effects.
LRESULT CFaceMaskDlg::OnThumbnailClick(WPARAM item, LPARAM) {
    const ImageListItem* clicked = reinterpret_cast<const ImageListItem*>(item);
    BeautyAdapterCalls& adapter = BeautyAdapter();
    if (clicked == nullptr) {
        adapter.setVisible(1, false);
        return 0;
    }
    // A ".png" thumbnail stands for the ".enqel" effect of the same name beside it;
    // the adapter takes an effect only while effects are shown.
    const CString effect = clicked->path.Left(clicked->path.GetLength() - 3) + L"enqel";
    adapter.setVisible(1, true);
    adapter.setEffect(effect);
    return 0;
}
