// The keying side of the camera window: the seven parameter rows, the stored
// values, the automatic key and the sliders' end-of-move notifications.
#include "camera/CamRenDlg.h"
#include "camera/engine_calls.h"
#include "settings_file.h"

namespace {

constexpr DWORD kSliderStyle = 0x10000100;  // visible, tooltips
constexpr DWORD kEditStyle = 0x58800801;    // child, visible, disabled, border, read-only, centred

CString NumberText(int value) {
    CString text;
    text.Format(L"%d", value);
    return text;
}

}  // namespace

void CCamRenDlg::CreateKeyRows() {
    for (int row = 0; row < kKeyRowCount; ++row) {
        const KeyParameterRow& info = KeyRow(row);
        const int y = 360 + m_nRowPitch * (row + 1) + m_nRowOffset;
        // A provisional place: PlaceControls moves the slider to x 710 at the first WM_SIZE after
        // OnInitDialog.
        m_sliders[row].Create(kSliderStyle | WS_CHILD, CRect(140, y, 480, y + 18), this, info.sliderId);
        // The range has to be set before any position, because a trackbar limits positions to its
        // current range.
        m_sliders[row].SetRange(info.minimum, info.maximum);
        // This entry registers the slider: SetSliderValue ignores pointers that are not in the
        // map.
        m_sliderValues[&m_sliders[row]] = 0;
        m_edits[row].Create(kEditStyle, CRect(650, y, 700, y + 20), this, info.editId);
    }
}

void CCamRenDlg::LoadKeyParameters() {
    for (int row = 0; row < kKeyRowCount; ++row) {
        const CString text = ReadSetting(*KeyRow(row).key);
        SetSliderValue(&m_sliders[row], text);
        m_edits[row].SetWindowText(text);
    }
    CameraEngine().KeyBlueGreen(ReadSettingInt(setting::kBlue) != 0 ? 1 : 0);
    // Sent after the loop, because it reads the sliders' positions, not the texts.
    SendKeyParameters();
    m_bKeyOn = ReadSettingInt(setting::kKeyOn) != 0;
    CameraEngine().setkeystate(m_bKeyOn ? 1 : 0);
    if (m_bKeyOn) m_pBtnKeyCam->SetCheck(true, true);
}

void CCamRenDlg::SendKeyParameters() {
    int values[kKeyRowCount];
    // Rows list CutLeft and CutRight before CutTop and CutBottom, while the engine wants top and
    // bottom first: values[3], CutTop, comes from row 5.
    for (int i = 0; i < kKeyRowCount; ++i) values[i] = m_sliders[kSetKeyParaOrder[i]].GetPos();
    CameraEngine().SetKeyPara(values[0], values[1], values[2], values[3], values[4], values[5], values[6]);
}

void CCamRenDlg::SetSliderValue(CMySliderCtrl* slider, CString text) {
    if (m_sliderValues.count(slider) == 0) return;
    // Text that is empty or does not start with a number gives 0.
    const int value = _wtoi(text);
    m_sliderValues[slider] = value;
    slider->SetPos(value);
    slider->Invalidate();
}

void CCamRenDlg::ApplySliderValues(CMySliderCtrl* slider, int value) {
    if (slider != nullptr) {
        // Only the stored value changes here; the position follows when this is called with null.
        // The pointer must be one of the window's sliders, as an unknown one would be added to the
        // map and used by that later call.
        m_sliderValues[slider] = value;
        slider->Invalidate();
        return;
    }
    for (auto& [each, stored] : m_sliderValues) {
        each->SetPos(stored);
        each->Invalidate();
    }
}

void CCamRenDlg::RunAutomaticKey() {
    bool blue = false;
    int high = 0, low = 0, rangeMax = 0, rangeMin = 0;
    CameraEngine().autotestkey(&blue, &high, &low, &rangeMax, &rangeMin);
    // Replaces an empty or reversed range: with low and both limits at 40, the slider gets 40 to
    // 41.
    if (rangeMax <= rangeMin) rangeMax = low + 1;
    m_sliders[0].SetRange(rangeMin, rangeMax);
    CameraEngine().KeyBlueGreen(blue ? 1 : 0);
    WriteSetting(setting::kBlue, blue ? L"1" : L"0");
    const CString highText = NumberText(high);
    m_edits[0].SetWindowText(highText);
    SetSliderValue(&m_sliders[0], highText);
    const CString lowText = NumberText(low);
    m_edits[1].SetWindowText(lowText);
    SetSliderValue(&m_sliders[1], lowText);
    // The engine's own high and low are passed back directly, so the slider ranges cannot alter
    // them; the other five come from the sliders in SetKeyPara's order.
    CameraEngine().SetKeyPara(high, low, m_sliders[2].GetPos(), m_sliders[5].GetPos(), m_sliders[6].GetPos(),
                              m_sliders[3].GetPos(), m_sliders[4].GetPos());
}

void CCamRenDlg::OnHScroll(UINT nSBCode, UINT nPos, CScrollBar* pScrollBar) {
    // Acting only at the end of a move spares the engine a call for each drag step. Nothing is
    // stored here; SaveKeyParameters does that on destruction.
    if (nSBCode == SB_ENDSCROLL) {
        // The notification's arguments differ between the slider's own report and
        // the trackbar's: the focused slider is the one that moved.
        CWnd* focus = GetFocus();
        const int row = focus != nullptr ? KeyRowOfSlider(focus->GetDlgCtrlID()) : -1;
        // With the focus elsewhere, row is -1 and no text changes, but all seven values are still
        // sent.
        if (row >= 0) m_edits[row].SetWindowText(NumberText(m_sliders[row].GetPos()));
        SendKeyParameters();
    }
    ZDUI_Dialog::OnHScroll(nSBCode, nPos, pScrollBar);
}
