// Resource ids of the window tests.
#define IDD_ROUTING 100
#define IDD_PANEL 101
#define IDC_EDIT 1001
#define IDC_OWNERDRAW 1002
#define IDC_LABEL 1003
#define IDC_LIST 1004
#define IDC_SCROLL 1005
#define IDS_GREETING 2001
