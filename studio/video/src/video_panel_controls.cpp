// The video panel's buttons: sources, orientation, pages, layouts.
#include <algorithm>

#include "Vistamat1080.h"
#include "clip_players.h"
#include "libqcap.h"
#include "panel_links.h"
#include "video/ChlidVideoDlg.h"
#include "video/camera_presets.h"

namespace {

// The objects tab's second-source kinds.
enum SecondSourceKind { kSlides = 0, kCamera2 = 1, kContentClip = 2, kContentPicture = 3 };

constexpr int kCamera2Slot = 8;
// Both source toggles block the calling thread this long before they switch the layer.
constexpr DWORD kLayerSwitchWaitMs = 50;

}  // namespace

// Entry point for the panel's controls, chosen by control ID; other IDs go to the base class.
// OnSongEnd also calls it with kPlayPause, so a song's end takes the same path as a click.
void CChlidVideoDlg::DuiMessageHandler(UINT nID, ZDUI_Control* pControl) {
    switch (nID) {
        case kShowCam: ToggleFirstSource(); break;
        case kShowCam1: ToggleSecondSource(); break;
        case kPlayPause: PlayPause(); break;
        case kCompany:
            m_bCompany = !m_bCompany;
            m_pCheckBoxCompany->SetCheck(m_bCompany, true);
            ApplyTrackChoice();
            break;
        case kCamHorV:
            // The flag runs opposite to the check box: false with the box checked is the turned
            // picture, true with it unchecked the upright one.
            m_bCamHorV = !m_bCamHorV;
            sethorizonpic(m_bCamHorV);
            break;
        case kNextPage: TurnPage(true); break;
        case kPrevPage: TurnPage(false); break;
        case kSavePos1: SaveCameraPreset(1); break;
        case kSavePos2: SaveCameraPreset(2); break;
        case kSavePos3: SaveCameraPreset(3); break;
        case kSavePos4: SaveCameraPreset(4); break;
        case kResetPos:
            resetall();
            // The preview edits from the engine's values: take the defaults back.
            ReadLayout();
            break;
        default: ZDUI_Dialog::DuiMessageHandler(nID, pControl); break;
    }
}

void CChlidVideoDlg::ToggleFirstSource() {
    m_bShowCam = !m_bShowCam;
    ::Sleep(kLayerSwitchWaitMs);
    setdispcap1(m_bShowCam);
}

// Starts or stops what feeds the second layer, depending on its kind, and then shows or hides the
// layer. Slides and content pictures have nothing to run, so for them, as without an objects tab,
// only the layer changes.
void CChlidVideoDlg::ToggleSecondSource() {
    m_bShowCam1 = !m_bShowCam1;
    if (ObjectsTabLink* tab = g_pObjectsTabLink) {
        const int kind = tab->GetSecondSourceKind();
        if (kind == kCamera2) {
            if (m_bShowCam1)
                LIBQCAP_START(kCamera2Slot);
            else
                LIBQCAP_STOP(kCamera2Slot);
        } else if (kind == kContentClip) {
            if (m_bShowCam1) {
                g_secondVideoPlayer.Resume();
            } else {
                g_secondVideoPlayer.Pause();
                tab->SetClipPlaying(false);
            }
        }
    }
    ::Sleep(kLayerSwitchWaitMs);
    setcap2dist(m_bShowCam1);
}

// Brings the flag and the button in line with a source that is already shown; no engine call is
// made, and the next toggle hides the source.
void CChlidVideoDlg::MarkSecondSourceShown() {
    m_bShowCam1 = true;
    m_pBtnShowCam1->SetCheck(true, true);
}

// Slides are numbered from 1 and content items from 0. Turning past the end shows the same slide
// again, but leaves the content selection untouched.
void CChlidVideoDlg::TurnPage(bool next) {
    ObjectsTabLink* tab = g_pObjectsTabLink;
    if (tab == nullptr) return;
    const int kind = tab->GetSecondSourceKind();
    if (kind == kSlides) {
        // Slides turn only while the second source is shown; content items have no such condition.
        if (!m_bShowCam1) return;
        const int count = tab->GetSlideCount();
        int number = tab->GetCurrentSlide();
        if (next) {
            if (count < 1) return;
            // On slide 5 of 5, min(6, 5) stays at 5; going back from slide 1, max(0, 1) stays at
            // 1.
            number = std::min(number + 1, count);
        } else {
            if (count <= 0) return;
            number = std::max(number - 1, 1);
        }
        tab->SetCurrentSlide(number);
        CString path;
        path.Format(L"%s\\幻灯片%d.JPG", (LPCWSTR)tab->GetSlideFolder(), number);
        tab->SetCurrentPicture(path);
        tab->ShowSlidePicture(path);
    } else if (kind == kContentClip || kind == kContentPicture) {
        const int selected = tab->GetSelectedContentItem();
        // With -1 for no selection, next gives item 0, while previous gives -2 and is turned down
        // below.
        const int target = next ? selected + 1 : selected - 1;
        if (target < 0 || target >= tab->GetContentItemCount()) return;
        if (selected >= 0) tab->SetContentItemSelected(selected, false);
        tab->SetContentItemSelected(target, true);
        tab->ClickContentItem(target);
    }
}

void CChlidVideoDlg::SaveCameraPreset(int number) {
    // Refreshes the layout fields first, so that the preset does not store values from an earlier
    // read.
    ReadLayout();
    CameraPreset preset;
    preset.scaleX = m_dCamScaleX;
    preset.scaleY = m_dCamScaleY;
    preset.offsetX = m_dCamOffsetX;
    preset.offsetY = m_dCamOffsetY;
    preset.roleX = m_videoView.m_edit.roleX;
    preset.roleY = m_videoView.m_edit.roleY;
    preset.roleScale = m_videoView.m_edit.roleScale;
    WriteCameraPreset(number, preset);
}

bool CChlidVideoDlg::LoadCameraPreset(int number) {
    const std::optional<CameraPreset> saved = ReadCameraPreset(number);
    if (!saved) return false;  // a tile never saved leaves the layout as it is
    const CameraPreset& preset = *saved;
    m_dCamScaleX = preset.scaleX;
    m_dCamScaleY = preset.scaleY;
    m_dCamOffsetX = preset.offsetX;
    m_dCamOffsetY = preset.offsetY;
    camresize(static_cast<float>(m_dCamScaleX), static_cast<float>(m_dCamScaleY));
    // The engine gets whole units while the field keeps the fraction: -120.5 is sent as -120.
    cammove(static_cast<int>(m_dCamOffsetX), static_cast<int>(m_dCamOffsetY));
    // The edit state has to follow the engine: the next drag or zoom of the person builds on these
    // values and would otherwise jump back to the old layout.
    PreviewEditState& edit = m_videoView.m_edit;
    edit.roleX = preset.roleX;
    edit.roleY = preset.roleY;
    edit.roleScale = preset.roleScale;
    setrolexy(static_cast<int>(edit.roleX), static_cast<int>(edit.roleY));
    setrolesize(static_cast<float>(edit.roleScale));
    return true;
}
