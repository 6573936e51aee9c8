// Dialog templates of the video panel (video_panel.rc).
#pragma once

#define IDD_VIDEO_PANEL 130  // CChlidVideoDlg, the left half of the main window
#define IDD_VIDEO_VIEW 133   // CChlidVideoViewDlg, the preview inside the panel
#define IDD_FULL_SCREEN 188  // CFullScreenDlg, the output window on the portrait monitor
