// Resource ids of the skinned menu tests.
#define IDR_MENUBAR 300
#define ID_CMD_OPEN 40001
#define ID_CMD_SAVE 40002
#define ID_CMD_CUT 40003
#define ID_CMD_COPY 40004
#define ID_CMD_PASTE 40005
#define IDR_MENUMAIN 301
#define IDR_MENUACCEL 302
#define ID_CMD_EXIT 40006
