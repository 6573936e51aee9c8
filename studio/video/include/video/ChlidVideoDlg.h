// The video panel, the left half of the main window: it owns the preview and
// the output window, starts the keying engine's output and the program's frame
// clock (timer 1, 40 ms, grabvideo), starts the microphone, sets up the
// beautify adapter, and carries the buttons for the karaoke song's play
// switch, the accompaniment, the camera orientation, the two sources'
// visibility, slide and content paging, four saved layouts and the layout reset.
#pragma once

#include "skin/ZDST_Image.h"
#include "skin/ZDUI_Button.h"
#include "skin/ZDUI_CheckBox.h"
#include "skin/ZDUI_Dialog.h"
#include "video/ChlidVideoViewDlg.h"
#include "video/FullScreenDlg.h"
#include "video/song_end_watcher.h"

// Posted by the song-end watcher: wParam is the watch's ticket.
constexpr UINT WM_VIDEO_SONG_END = WM_APP + 0x104;

class CChlidVideoDlg : public ZDUI_Dialog {
public:
    // Control ids.
    enum : UINT {
        kShowCam = 5103,
        kShowCam1 = 5104,
        kPlayPause = 6003,
        kCompany = 6004,
        kCamHorV = 6005,
        kNextPage = 6008,
        kPrevPage = 6009,
        kSavePos1 = 6010,
        kSavePos2 = 6012,
        kSavePos3 = 6013,
        kSavePos4 = 6014,
        kResetPos = 6016,
    };

    explicit CChlidVideoDlg(CWnd* pParent = nullptr);
    ~CChlidVideoDlg() override;

    BOOL OnInitDialog() override;
    // One case per control; also called by the objects tab's keyboard hook.
    void DuiMessageHandler(UINT nID, ZDUI_Control* pControl) override;
    void DoPaint(CDC* pDC, const CRect& clip) override;

    // Saved layouts 1 to 4 (the objects tab's keys '1' to '4' load them too);
    // false, with nothing changed, for a layout never saved.
    bool LoadCameraPreset(int number);
    void SaveCameraPreset(int number);

    // The objects tab showed a content item as the second video.
    void MarkSecondSourceShown();

    // 40 ms steps the last song-end watch took.
    int SongWatchSteps() const { return m_songWatcher.StepsTaken(); }

    CChlidVideoViewDlg m_videoView;       // the preview, template 133
    int m_nLyricStartPos;                 // lyric position at play start; nothing changes it
    bool m_bCompany;                      // accompaniment chosen (control 6004)
    bool m_bCamHorV;                      // camera upright (control 6005)
    CFullScreenDlg m_fullScreen;          // the output window, template 188
    CRect m_rcPos[4];                     // the preset tiles
    int m_nSelectedPos;                   // tile with the red frame, -1 none
    ZDST_Image m_imgPos[4];               // "res//pos1.png" to "res//pos4.png"
    ZDUI_CheckBox* m_pCheckBoxPlayPause;  // controls, owned by the control manager
    ZDUI_CheckBox* m_pCheckBoxCompany;
    ZDUI_CheckBox* m_pCheckBoxCamHorV;
    ZDUI_Button* m_pBtnSavePos[4];
    ZDUI_CheckBox* m_pBtnShowCam;
    ZDUI_CheckBox* m_pBtnShowCam1;
    ZDUI_Button* m_pBtnPrePage;
    ZDUI_Button* m_pBtnNextPage;
    ZDUI_Button* m_pBtnResetPos;
    bool m_bShowCam;                      // toggled by 5103 (setdispcap1)
    bool m_bShowCam1;                     // toggled by 5104 (setcap2dist); the objects tab sets it too
    double m_dCamScaleX, m_dCamScaleY;    // the engine's camera scale
    double m_dCamOffsetX, m_dCamOffsetY;  // the engine's camera offset
    bool m_bAudioStarted;                 // AudioStart's answer

protected:
    afx_msg void OnSize(UINT nType, int cx, int cy);
    afx_msg BOOL OnMouseWheel(UINT nFlags, short zDelta, CPoint pt);
    afx_msg void OnTimer(UINT_PTR nIDEvent);
    afx_msg void OnLButtonDown(UINT nFlags, CPoint point);
    afx_msg void OnDestroy();
    afx_msg LRESULT OnSongEnd(WPARAM wParam, LPARAM lParam);

    DECLARE_MESSAGE_MAP()

private:
    void CreateControls();
    // The preview and the controls at their places.
    void LayOut();
    void LayOutControls();
    void ReadLayout();

    void PlayPause();
    void StopPlayback();
    void ApplyTrackChoice();
    void ToggleFirstSource();
    void ToggleSecondSource();
    void TurnPage(bool next);

    void TearDown();

    SongEndWatcher m_songWatcher;
    WPARAM m_songWatchTicket;  // tells the current watch's message from older ones
    CSize m_regionSize;        // client size of the rounded window region
    bool m_bTornDown;
};

// The video panel, set at the end of its OnInitDialog.
extern CChlidVideoDlg* g_pVideoDlg;
