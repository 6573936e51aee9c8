// Resource identifiers of the updater (update.rc).
#pragma once

#define IDD_QELUPDATER_DIALOG 102
#define IDR_MAINFRAME 128
#define IDB_UPDATE_SIDE 129

#define IDC_FILE_LIST 1001
#define IDC_UPDATE 1002
#define IDC_STATUS 1003
#define IDC_NOTES 1007
