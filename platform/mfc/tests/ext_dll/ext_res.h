// Resource ids of the test extension DLL.
#define IDS_EXT_GREETING 3001
#define IDD_EXT_PANEL 3002
