// Resources of the main program (Qelmora-Video.rc).
#pragma once

#define IDD_QELMORAVIDEO_DIALOG 102  // CQelmoraVideoDlg, the main window
#define IDR_MAINFRAME 128            // the program icon
#define IDR_MENU_HELP 212            // the help menu: one popup "帮助"
#define ID_CHECK_UPDATE 32993        // "检查更新": starts update.exe
#define ID_HELP_DOCUMENT 32994       // "帮助文档": opens the help page
