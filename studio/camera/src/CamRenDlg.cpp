/*
 * Runs the camera and keying window: builds its controls, paints it, and turns button
 * notifications into engine calls, stored settings or curve changes. OnInitDialog has a fixed
 * order: skin buttons, key rows, stored values, source lists, then the watcher thread that fills
 * those lists. g_pCamRenDlg is set at the end of it, and OnSize takes that as the sign that the
 * controls can be placed. Curve editing is passed on to the ColourCurves member. On destruction
 * the watcher is ended first, then the slider positions are saved.
 */
#include "camera/CamRenDlg.h"

#include <windows.h>
#include <gdiplus.h>

#include "camera/engine_calls.h"
#include "libqcap.h"
#include "settings_file.h"
#include "skin/ZDUI_ControlAdding.h"

CCamRenDlg* g_pCamRenDlg = nullptr;

namespace {

// Carries the id of the skin control in wParam, which OnDuiMessage switches on; lParam is ignored
// there.
constexpr UINT WM_SKIN_NOTIFY = 10454;
const COLORREF kLabelColour = RGB(0xA5, 0xA5, 0xA5);
const COLORREF kBackColour = RGB(0x1D, 0x1D, 0x1D);

// The labels drawn on the window besides the rows: text and rectangle.
struct Label {
    const wchar_t* text;
    RECT rect;
};
// Fixed client coordinates that go with the control positions set elsewhere, so a control and its
// label have to be moved together: video1 at y 365 belongs to the first list, created at y 360.
const Label kLabels[] = {
    {L"抠像", {555, 345, 615, 375}},     {L"消色", {855, 345, 915, 375}},
    {L"video1", {15, 365, 65, 395}},     {L"video2", {15, 425, 65, 455}},
    {L"采集格式", {15, 505, 80, 535}},   {L"mpg", {160, 505, 210, 535}},
    {L"mp4", {280, 505, 320, 535}},      {L"码率", {15, 565, 60, 595}},
    {L"高", {160, 565, 200, 595}},       {L"中", {280, 565, 310, 595}},
    {L"低", {400, 565, 430, 595}},       {L"采集路径", {15, 625, 80, 655}},
};

}  // namespace

IMPLEMENT_DYNAMIC(CCamRenDlg, ZDUI_Dialog)

BEGIN_MESSAGE_MAP(CCamRenDlg, ZDUI_Dialog)
    ON_WM_ERASEBKGND()
    ON_WM_LBUTTONDOWN()
    ON_WM_LBUTTONUP()
    ON_WM_RBUTTONDOWN()
    ON_WM_MOUSEMOVE()
    ON_MESSAGE(WM_SKIN_NOTIFY, OnDuiMessage)
    ON_WM_SIZE()
    ON_WM_HSCROLL()
    ON_WM_CTLCOLOR()
    ON_WM_DESTROY()
    ON_CBN_SELCHANGE(6027, OnCamera1Changed)
    ON_CBN_SELCHANGE(6028, OnCamera2Changed)
    ON_CBN_DROPDOWN(6027, OnCamera1DropDown)
    ON_MESSAGE(WM_OPEN_NDI_SOURCE, OnOpenNdiSource)
END_MESSAGE_MAP()

CCamRenDlg::CCamRenDlg(CWnd* pParent) : ZDUI_Dialog(IDD, pParent) {
    // GDI+ must already be started when the window object is constructed; the relative path
    // depends on the current directory.
    m_imgCurveBk.reset(Gdiplus::Image::FromFile(L"res//rgbbk.png"));
    m_font.CreatePointFont(110, L"黑体");
}

CCamRenDlg::~CCamRenDlg() {
    if (g_pCamRenDlg == this) g_pCamRenDlg = nullptr;
    // The watcher thread calls the capture layer, so it has to be finished before
    // LIBQCAP_UNINIT_ALL. After OnDestroy there is no thread left and this returns at once.
    m_watcher.Stop();
    LIBQCAP_UNINIT_ALL();
    m_font.DeleteObject();
    // A window still open here (destroyed with its object) keeps its values too.
    SaveKeyParameters();
}

// Reached from both OnDestroy and the destructor; the saved flag turns the second call into a
// no-op.
void CCamRenDlg::SaveKeyParameters() {
    // Only sliders that still exist have positions to keep: written once, while
    // the window is being destroyed (the main window takes this owned pop-up
    // down with itself, before its object is deleted).
    if (!m_bInitialised || m_bKeyValuesSaved) return;
    // All seven sliders are checked before the first write, so the file cannot receive some rows
    // from this window and keep old values for the others.
    for (int row = 0; row < kKeyRowCount; ++row) {
        if (!::IsWindow(m_sliders[row].GetSafeHwnd())) return;
    }
    for (int row = 0; row < kKeyRowCount; ++row) WriteSettingInt(*KeyRow(row).key, m_sliders[row].GetPos());
    m_bKeyValuesSaved = true;
}

void CCamRenDlg::LoadCurves(CString file) { m_curves.LoadCurves(file); }

void CCamRenDlg::SelectCurveSet(int set) { m_curves.SelectCurveSet(set); }

void CCamRenDlg::LoadCurvePoints(CString file, CString section, CString key, int set, COLORREF curve) {
    m_curves.LoadCurvePoints(file, section, key, set, curve);
}

void CCamRenDlg::SaveCurves() { m_curves.SaveCurves(); }

BOOL CCamRenDlg::OnInitDialog() {
    ZDUI_Dialog::OnInitDialog();
    LoadCurves(L".//adminset.ini");
    CreateSkinControls();
    CreateKeyRows();
    // Needs both steps before it: the slider ranges set by CreateKeyRows, and m_pBtnKeyCam, which
    // it may tick.
    LoadKeyParameters();
    CreateSourceControls();
    // The thread is handed the window handles of both lists, so they must have been created by
    // now.
    m_hWatchThread = m_watcher.Start(m_cboCamera1.GetSafeHwnd(), m_cboCamera2.GetSafeHwnd(), this);
    m_bInitialised = true;
    g_pCamRenDlg = this;
    return TRUE;
}

DWORD WINAPI DeviceWatchThread(LPVOID window) {
    // The cast is valid because OnInitDialog passes `this` as a CCamRenDlg pointer; the object
    // must outlive the thread, which the Stop calls ensure.
    static_cast<CCamRenDlg*>(window)->Watcher().Run();
    return 0;
}

void CCamRenDlg::CreateSkinControls() {
    m_pBtnColorReset = AddSkinButton(m_pManager, 6026, L"m_pbtnColorReset", L"res//btn_reset.png");
    m_pBtnClose = AddSkinButton(m_pManager, 6059, L"m_btnClose", L"res//btn_close.png");
    m_pBtnAutoKey = AddSkinButton(m_pManager, 5038, L"m_pbtnMattingResetRGB", L"res//btn_autokey.png");
    m_pBtnKeyCam = AddSkinControl<ZDUI_CheckBox>(m_pManager, 5108, L"m_btn_keycam", L"res//btn_checkbox.png", BMPFMT_BMP);
    m_pBtnKeyColor =
        AddSkinControl<ZDUI_CheckBox>(m_pManager, 5105, L"m_btn_keycolor", L"res//btn_checkbox.png", BMPFMT_BMP);
    m_pBtnKeyColor->SetCheck(true, true);
}

void CCamRenDlg::CreateSourceControls() {
    // A combo box rectangle includes the drop-down part, so the height of 180 is mostly the opened
    // list.
    m_cboCamera1.Create(WS_CHILD | WS_VISIBLE, CRect(120, 360, 430, 540), this, 6027);
    m_cboCamera2.Create(WS_CHILD | WS_VISIBLE, CRect(120, 420, 430, 600), this, 6028);
    for (CColorComboBox* box : {&m_cboCamera1, &m_cboCamera2}) {
        box->UseWideImage();
        // Index -1 sets the height of the closed selection field, not that of the list items.
        box->SetItemHeight(-1, 23);
    }
    m_pBtnSelectCamera = AddSkinButton(m_pManager, 5100, L"m_btn_select_camera", L"res//btn_tranwnd_open.png");
    const wchar_t* formatNames[] = {L"m_pbtnFormatMpg", L"m_pbtnFormatMp4"};
    for (int i = 0; i < 2; ++i) {
        m_pBtnFormat[i] = AddSkinControl<ZDUI_RadioBox>(m_pManager, 5109 + i, formatNames[i], L"res//btn_checkbox.png",
                                                        BMPFMT_BMP);
        // Separate groups, 1 for the format and 2 for the bit rate below, so that a choice in one
        // does not clear the other.
        m_pBtnFormat[i]->SetGroup(1);
    }
    const wchar_t* bitNames[] = {L"m_pbtncapbit1", L"m_pbtncapbit2", L"m_pbtncapbit3"};
    for (int i = 0; i < 3; ++i) {
        m_pBtnCapBit[i] =
            AddSkinControl<ZDUI_RadioBox>(m_pManager, 5111 + i, bitNames[i], L"res//btn_checkbox.png", BMPFMT_BMP);
        m_pBtnCapBit[i]->SetGroup(2);
    }
    m_pBtnFormat[0]->SetCheck(true, false);
    m_pBtnCapBit[0]->SetCheck(true, false);
    m_pBtnChangeCaptureDir = AddSkinButton(m_pManager, 5106, L"m_pbtnChangeCaptureDir", L"res//预览.png");
    // Style bits: child, visible, border, tab stop, read-only and horizontal auto-scroll, so the
    // path can be shown but not typed.
    m_editCapturePath.Create(0x50810880, CRect(120, 620, 320, 645), this, 5107);
    m_editCapturePath.SetEnableColor(kLabelColour, kBackColour, RGB(0xFF, 0, 0));
}

BOOL CCamRenDlg::PreTranslateMessage(MSG* pMsg) {
    // Swallowed here because the dialog's default handling of Enter and Escape would close the
    // window.
    if (pMsg->message == WM_KEYDOWN && (pMsg->wParam == VK_ESCAPE || pMsg->wParam == VK_RETURN)) return TRUE;
    return ZDUI_Dialog::PreTranslateMessage(pMsg);
}

// DoPaint fills the whole client area itself, so a separate erase would only cause flicker.
BOOL CCamRenDlg::OnEraseBkgnd(CDC*) { return TRUE; }

LRESULT CCamRenDlg::OnDuiMessage(WPARAM wParam, LPARAM) {
    switch (wParam) {
    case 5038:
        if (m_bKeyOn) RunAutomaticKey();
        break;
    case 5100: OpenMediaAsFirstVideo(); break;
    case 5105:
        // The flag is flipped, not read from the check box, so flag and box must start out equal;
        // the same holds for m_bKeyOn below.
        m_bKeyColor = !m_bKeyColor;
        CameraEngine().setkeycolor(m_bKeyColor ? 1 : 0);
        break;
    case 5108:
        m_bKeyOn = !m_bKeyOn;
        CameraEngine().setkeystate(m_bKeyOn ? 1 : 0);
        WriteSetting(setting::kKeyOn, m_bKeyOn ? L"1" : L"0");
        break;
    case 6026:
        m_curves.Reset();
        Invalidate(FALSE);
        break;
    case 6030: LIBQCAP_DISPLAY_PROPPAGE(7); break;
    case 6059:
        // Closing only hides the window, so its controls and thread live on. Each pause requested
        // here needs one Resume before the regular passes go on.
        m_watcher.RequestPause();
        ShowWindow(SW_HIDE);
        break;
    default: break;
    }
    return 1;
}

void CCamRenDlg::OnSize(UINT nType, int cx, int cy) {
    ZDUI_Dialog::OnSize(nType, cx, cy);
    m_cx = cx;
    m_cy = cy;
    // Sizes that arrive before OnInitDialog has finished are only stored, because the button
    // pointers used by PlaceControls may still be null.
    if (g_pCamRenDlg == this) PlaceControls();
}

void CCamRenDlg::PlaceControls() {
    for (int row = 0; row < kKeyRowCount; ++row) {
        // With the default pitch 40 and offset -10, row 0 lies at y 390 and row 6 at y 630.
        // CreateKeyRows and DoPaint repeat this formula, so all three must change together.
        const int y = 360 + m_nRowPitch * (row + 1) + m_nRowOffset;
        m_sliders[row].MoveWindow(710, y, 300, 18);
        m_edits[row].MoveWindow(650, y, 50, 20);
    }
    // The one control that follows the window's width: at 1080 it starts at x 1047 and leaves 11
    // pixels to the right edge.
    m_pBtnClose->SetPos(m_cx - 33, 7, 22, 22);
    m_pBtnColorReset->SetPos(1010, 320, 55, 27);
    m_pBtnAutoKey->SetPos(650, 339, 55, 27);
    m_pBtnKeyCam->SetPos(600, 337, 30, 32);
    m_pBtnKeyColor->SetPos(900, 337, 30, 32);
    m_pBtnSelectCamera->SetPos(450, 360, 32, 32);
    m_pBtnFormat[0]->SetPos(120, 500, 30, 30);
    m_pBtnFormat[1]->SetPos(240, 500, 30, 30);
    for (int i = 0; i < 3; ++i) m_pBtnCapBit[i]->SetPos(120 + 120 * i, 560, 30, 30);
    m_pBtnChangeCaptureDir->SetPos(360, 620, 67, 29);
}

HBRUSH CCamRenDlg::OnCtlColor(CDC* pDC, CWnd* pWnd, UINT nCtlColor) {
    HBRUSH brush = ZDUI_Dialog::OnCtlColor(pDC, pWnd, nCtlColor);
    if (nCtlColor != CTLCOLOR_EDIT) return brush;
    pDC->SetTextColor(kLabelColour);
    pDC->SetBkColor(kBackColour);
    // Created once and kept as a member, since Windows goes on using the returned brush after this
    // call; a new one for each message would leak GDI objects.
    if (m_brEdit.GetSafeHandle() == nullptr) m_brEdit.CreateSolidBrush(kBackColour);
    return static_cast<HBRUSH>(m_brEdit.GetSafeHandle());
}

void CCamRenDlg::OnDestroy() {
    // The watcher fills this window's lists: it must end while they still exist.
    m_watcher.Stop();
    m_hWatchThread = nullptr;
    // The sliders are destroyed after this window's own WM_DESTROY.
    SaveKeyParameters();
    ZDUI_Dialog::OnDestroy();
}

void CCamRenDlg::DoPaint(CDC* pDC, const CRect&) {
    CRect client;
    GetClientRect(&client);
    if (m_regionSize != client.Size()) {
        m_regionSize = client.Size();
        // The region excludes its right and bottom edges, hence the + 1. SetWindowRgn hands the
        // region over to the system, so it must not be deleted here.
        HRGN region = ::CreateRoundRectRgn(0, 0, client.Width() + 1, client.Height() + 1, 4, 4);
        ::SetWindowRgn(m_hWnd, region, FALSE);
    }
    pDC->FillSolidRect(&client, kBackColour);
    CPen framePen(PS_SOLID, 1, RGB(0x97, 0x97, 0x97));
    CPen* oldPen = pDC->SelectObject(&framePen);
    CGdiObject* oldBrush = pDC->SelectStockObject(NULL_BRUSH);
    // The null brush leaves the background unfilled. Right and bottom are exclusive: a client
    // width of 100 gives 96, so the right line is drawn at x 95.
    pDC->Rectangle(2, 2, 2 + client.Width() - 6, 2 + client.Height() - 6);
    pDC->SelectObject(oldBrush);
    pDC->SelectObject(oldPen);

    // A null buffer leaves the logo out. Otherwise 6336 bytes are read: 88 pixels of 3 bytes make
    // 264 a row, already the multiple of four a DIB needs, times 24 rows.
    if (const unsigned char* logo = CameraEngine().getlobgr()) {
        BITMAPINFO info{};
        info.bmiHeader.biSize = sizeof(info.bmiHeader);
        info.bmiHeader.biWidth = 88;
        info.bmiHeader.biHeight = 24;  // rows bottom to top
        info.bmiHeader.biPlanes = 1;
        info.bmiHeader.biBitCount = 24;
        info.bmiHeader.biCompression = BI_RGB;
        ::SetDIBitsToDevice(pDC->GetSafeHdc(), 10, 12, 88, 24, 0, 0, 0, 24, logo, &info, DIB_RGB_COLORS);
    }

    m_curves.Draw(pDC, m_imgCurveBk.get(), &m_font);

    CFont* oldFont = pDC->SelectObject(&m_font);
    pDC->SetTextColor(kLabelColour);
    pDC->SetBkMode(TRANSPARENT);
    for (const Label& label : kLabels) {
        // DrawText takes a rectangle it may modify, so the constant table entry is copied.
        CRect rect(label.rect);
        pDC->DrawText(label.text, -1, &rect, DT_SINGLELINE);
    }
    for (int row = 0; row < kKeyRowCount; ++row) {
        const int y = 360 + m_nRowPitch * (row + 1) + m_nRowOffset;
        CRect rect(570, y, 630, y + 20);
        pDC->DrawText(KeyRow(row).label, -1, &rect, DT_SINGLELINE);
    }
    pDC->SelectObject(oldFont);
}
