/*
 * Builds the video panel, paints it and takes it down again. Initialisation creates the preview
 * and the skin controls, opens the output window and hands it to the keying engine, then starts
 * the microphone, the beautify adapter and a timer whose ticks make the engine grab frames on the
 * UI thread. Wheel turns over the preview become engine calls through the preview's shared editing
 * state, and clicks on the four tiles load saved layouts. Size messages do nothing until
 * g_pVideoDlg is set, and teardown undoes the start-up once, whether the window or the object goes
 * first.
 */
#include "video/ChlidVideoDlg.h"

#include "ICaptureMpeg.h"
#include "Vistamat1080.h"
#include "panel_state.h"
#include "settings_file.h"
#include "skin/DrawHelpers.h"
#include "startup_trace.h"
#include "video/beautify_adapter.h"
#include "video/picture_controls.h"
#include "video/save_frame.h"
#include "video/video_resource.h"

CChlidVideoDlg* g_pVideoDlg = nullptr;

namespace {

constexpr UINT_PTR kFrameClock = 1;
constexpr UINT kFrameClockMs = 40;
// Tiles are 82 x 84 pixels on a 90-pixel pitch: tile index 2 runs from y 184 to 268, and 6 pixels
// stay free below it.
constexpr int kTileLeft = 460, kTileRight = 542, kTileStep = 90, kSaveButton = 25;

// Where the preview stands in the panel.
const CRect kPreview(4, 4, 454, 804);

}  // namespace

BEGIN_MESSAGE_MAP(CChlidVideoDlg, ZDUI_Dialog)
    ON_WM_SIZE()
    ON_WM_MOUSEWHEEL()
    ON_WM_TIMER()
    ON_WM_LBUTTONDOWN()
    ON_WM_DESTROY()
    ON_MESSAGE(WM_VIDEO_SONG_END, OnSongEnd)
END_MESSAGE_MAP()

CChlidVideoDlg::CChlidVideoDlg(CWnd* pParent)
    : ZDUI_Dialog(IDD_VIDEO_PANEL, pParent),
      m_videoView(),
      m_nLyricStartPos(0),
      m_bCompany(true),
      m_bCamHorV(true),
      m_fullScreen(),
      m_nSelectedPos(-1),
      m_pCheckBoxPlayPause(nullptr),
      m_pCheckBoxCompany(nullptr),
      m_pCheckBoxCamHorV(nullptr),
      m_pBtnSavePos{},
      m_pBtnShowCam(nullptr),
      m_pBtnShowCam1(nullptr),
      m_pBtnPrePage(nullptr),
      m_pBtnNextPage(nullptr),
      m_pBtnResetPos(nullptr),
      m_bShowCam(false),
      m_bShowCam1(false),
      m_dCamScaleX(0.0),
      m_dCamScaleY(0.0),
      m_dCamOffsetX(0.0),
      m_dCamOffsetY(0.0),
      m_bAudioStarted(false),
      m_songWatchTicket(0),
      m_regionSize(0, 0),
      m_bTornDown(true) {}

CChlidVideoDlg::~CChlidVideoDlg() {
    // While the derived object is whole, so that OnDestroy runs.
    if (m_hWnd != nullptr) DestroyWindow();
    // Does nothing if OnDestroy has already run it, or if the dialog was never initialised, since
    // m_bTornDown starts true.
    TearDown();
    if (g_pVideoDlg == this) g_pVideoDlg = nullptr;
}

BOOL CChlidVideoDlg::OnInitDialog() {
    ZDUI_Dialog::OnInitDialog();
    m_bTornDown = false;
    m_videoView.Create(IDD_VIDEO_VIEW, this);
    m_videoView.ShowWindow(SW_SHOW);

    CreateControls();
    // Only the exact text "0" keeps the upright state set by the constructor; any other text turns
    // the camera.
    if (ReadSetting(setting::kCamHorV) != L"0") {
        m_bCamHorV = false;
        m_pCheckBoxCamHorV->SetCheck(true, true);
        // The check box shows a turned camera: make the engine's picture match.
        sethorizonpic(0);
    }

    for (int i = 0; i < 4; ++i) {
        m_rcPos[i] = CRect(kTileLeft, 4 + kTileStep * i, kTileRight, 88 + kTileStep * i);
        CString picture;
        picture.Format(L"res//pos%d.png", i + 1);
        m_imgPos[i].LoadFromFile(picture, BMPFMT_AUTO);
        m_pBtnSavePos[i]->SetPos(m_rcPos[i].left, m_rcPos[i].top, kSaveButton, kSaveButton, false);
    }

    // Owned by the panel: a pop-up in screen coordinates on the portrait monitor.
    m_fullScreen.Create(IDD_FULL_SCREEN, this);
    m_fullScreen.MoveWindow(1920, 0, 1080, 1920);
    SetdispFull(m_fullScreen.m_hWnd);
    m_fullScreen.ShowWindow(SW_SHOWNOACTIVATE);

    TraceStartupStep("output window shown");
    m_bAudioStarted = AudioStart(1);
    TraceStartupStep("microphone started");
    savedata(&SaveFrameCallback);
    // Copies the engine's current layout into the panel and the preview's editing state, so that
    // later drags and wheel steps continue from the real values, not from the defaults.
    ReadLayout();
    SetUpBeautifyAdapter();
    SetTimer(kFrameClock, kFrameClockMs);
    RunVolCallBack(&GetVolumeInLeft, &GetVolumeInRight);

    g_pVideoDlg = this;
    // The parent may already have given the panel its final size.
    LayOut();
    return TRUE;
}

void CChlidVideoDlg::ReadLayout() {
    getresizepara(&m_dCamScaleX, &m_dCamScaleY, &m_dCamOffsetX, &m_dCamOffsetY, &m_videoView.m_edit.roleScale,
                  &m_videoView.m_edit.roleX, &m_videoView.m_edit.roleY);
}

void CChlidVideoDlg::CreateControls() {
    m_pCheckBoxPlayPause =
        AddPictureCheckBox(m_pManager, kPlayPause, L"m_CheckBoxPlayPause", L"res//btn_playpause.png");
    m_pCheckBoxCompany = AddPictureCheckBox(m_pManager, kCompany, L"m_CheckBoxCompany", L"res//btn_company.png");
    m_pCheckBoxCamHorV = AddPictureCheckBox(m_pManager, kCamHorV, L"m_CheckBoxCamHorV", L"res//btn_camvorh.png");
    // The ids have a gap (6010, then 6012 to 6014), so they are listed and not computed from the
    // index.
    const UINT saveIds[4] = {kSavePos1, kSavePos2, kSavePos3, kSavePos4};
    for (int i = 0; i < 4; ++i)
        m_pBtnSavePos[i] = AddPictureButton(m_pManager, saveIds[i], L"btn_savepos", L"res//btn_savepos.png");
    m_pBtnShowCam = AddPictureCheckBox(m_pManager, kShowCam, L"m_btn_showcam", L"res//btn_showcam.png");
    // Checked while the camera is on screen, as the slides button is while the
    // slides are: the camera is shown from the start (a click hides it).
    m_pBtnShowCam->SetCheck(true, false);
    m_pBtnShowCam1 = AddPictureCheckBox(m_pManager, kShowCam1, L"m_btn_showcam1", L"res//btn_showppt.png");
    m_pBtnPrePage = AddPictureButton(m_pManager, kPrevPage, L"m_btn_prepage_ppt", L"res//btn_prepage1.png");
    m_pBtnNextPage = AddPictureButton(m_pManager, kNextPage, L"m_btn_nextpage_ppt", L"res//btn_nextpage1.png");
    m_pBtnResetPos = AddPictureButton(m_pManager, kResetPos, L"m_btn_resetpos", L"res//btn_resetpos.png");
    LayOutControls();
}

// Needs every control to exist, as no pointer is checked. Only the bottom row follows the panel's
// width: at 550 pixels playLeft is 215, which puts the three check boxes at x 215, 295 and 375.
// The right-hand column is fixed.
void CChlidVideoDlg::LayOutControls() {
    CRect client;
    GetClientRect(&client);
    const int playLeft = (client.Width() - 120) / 2;
    m_pCheckBoxPlayPause->SetPos(playLeft, 830, 46, 46, false);
    m_pCheckBoxCompany->SetPos(playLeft + 80, 832, 42, 42, false);
    m_pCheckBoxCamHorV->SetPos(playLeft + 160, 837, 33, 33, false);
    for (int i = 0; i < 4; ++i)
        m_pBtnSavePos[i]->SetPos(kTileLeft, 4 + kTileStep * i, kSaveButton, kSaveButton, false);
    m_pBtnShowCam->SetPos(460, 452, 82, 82, false);
    m_pBtnShowCam1->SetPos(460, 542, 82, 82, false);
    m_pBtnPrePage->SetPos(460, 632, 82, 82, false);
    m_pBtnNextPage->SetPos(460, 722, 82, 82, false);
    m_pBtnResetPos->SetPos(460, 365, 82, 82, false);
}

void CChlidVideoDlg::LayOut() {
    m_videoView.MoveWindow(kPreview.left, kPreview.top, kPreview.Width(), kPreview.Height());
    LayOutControls();
}

void CChlidVideoDlg::OnSize(UINT nType, int cx, int cy) {
    ZDUI_Dialog::OnSize(nType, cx, cy);
    // WM_SIZE can arrive while the dialog is being created, when the control pointers are still
    // null and LayOutControls would dereference them.
    if (g_pVideoDlg == nullptr) return;
    LayOut();
    Invalidate();
}

void CChlidVideoDlg::DoPaint(CDC* pDC, const CRect&) {
    CRect client;
    GetClientRect(&client);
    pDC->FillSolidRect(&client, RGB(0x33, 0x33, 0x33));
    if (client.Size() != m_regionSize) {
        m_regionSize = client.Size();
        // Set only when the size changes. The system owns the region after this call, so it must
        // not be deleted here; FALSE avoids a repaint from inside painting.
        SetWindowRgn(::CreateRoundRectRgn(0, 0, client.right + 1, client.bottom + 1, 4, 4), FALSE);
    }
    DrawHelpers()->DrawAlphaRect(pDC, client, CColor(0xFF333333));

    CBrush light, dark, red;
    light.CreateSolidBrush(RGB(0x69, 0x69, 0x69));
    dark.CreateSolidBrush(RGB(0x41, 0x41, 0x41));
    red.CreateSolidBrush(RGB(0xFF, 0x00, 0x00));
    if (m_videoView.m_hWnd != nullptr) {
        const CRect frame(3, 3, 456, 806);
        pDC->FrameRect(&frame, &light);
    }
    pDC->FrameRect(&client, &dark);
    for (int i = 0; i < 4; ++i) {
        CRect frame = m_rcPos[i];
        // FrameRect draws inside its right and bottom edges, hence the extra pixel there: the
        // first tile's frame is (459, 3, 544, 90).
        frame.InflateRect(1, 1, 2, 2);
        pDC->FrameRect(&frame, i == m_nSelectedPos ? &red : &light);
        if (m_imgPos[i].IsValid())
            m_imgPos[i].DrawImage(pDC, m_rcPos[i], CRect(0, 0, m_imgPos[i].GetWidth(), m_imgPos[i].GetHeight()));
    }
}

// Windows merges pending timer messages, so a busy UI thread skips frames and does not build up a
// backlog.
void CChlidVideoDlg::OnTimer(UINT_PTR nIDEvent) {
    grabvideo();
    ZDUI_Dialog::OnTimer(nIDEvent);
}

BOOL CChlidVideoDlg::OnMouseWheel(UINT nFlags, short zDelta, CPoint pt) {
    // Over the preview wherever the panel stands on the screen.
    CRect preview;
    if (m_videoView.m_hWnd != nullptr) {
        m_videoView.GetWindowRect(&preview);
        // The wheel point is in screen coordinates, like the window rectangle, so neither is
        // converted. WheelZoom updates the editing state and returns the calls for the engine.
        if (preview.PtInRect(pt)) RunEngineCalls(WheelZoom(zDelta, g_nSelectMode, m_videoView.m_edit));
    }
    return ZDUI_Dialog::OnMouseWheel(nFlags, zDelta, pt);
}

void CChlidVideoDlg::OnLButtonDown(UINT nFlags, CPoint point) {
    for (int i = 0; i < 4; ++i) {
        CRect tile = m_rcPos[i];
        // Cuts a 25-pixel strip off the whole left and top sides, not just the save button's
        // corner. The second tile reacts from (485, 119), so a click at (470, 150) loads nothing.
        tile.left += kSaveButton;
        tile.top += kSaveButton;
        if (!tile.PtInRect(point)) continue;
        if (LoadCameraPreset(i + 1)) {
            m_nSelectedPos = i;
            // Covers all four frames, so the old red frame is repainted along with the new one. A
            // layout never saved leaves the selection as it was.
            InvalidateRect(CRect(458, 3, 545, 650));
        }
        break;
    }
    ZDUI_Dialog::OnLButtonDown(nFlags, point);
}

void CChlidVideoDlg::OnDestroy() {
    TearDown();
    ZDUI_Dialog::OnDestroy();
}

void CChlidVideoDlg::TearDown() {
    if (m_bTornDown) return;
    // Set before the work starts, so a nested or second call returns at once.
    m_bTornDown = true;
    // The frame clock first: nothing paints into the windows going away.
    if (m_hWnd != nullptr) KillTimer(kFrameClock);
    // A set-up still under way ends before the engine does.
    EndBeautifyAdapterCalls();
    // Joins the watch thread first, so it cannot post a song-end message while playback and the
    // window are being taken down.
    m_songWatcher.Stop();
    if (g_bPlaying) StopPlayback();
    AudioEnd();
    for (ZDST_Image& image : m_imgPos) image.DestroyImage();
    if (m_fullScreen.m_hWnd != nullptr) m_fullScreen.DestroyWindow();
    // Only the window goes here. The engine itself ends in m_videoView's destructor, which runs
    // after the panel's destructor body.
    if (m_videoView.m_hWnd != nullptr) m_videoView.DestroyWindow();
    if (g_pVideoDlg == this) g_pVideoDlg = nullptr;
}
