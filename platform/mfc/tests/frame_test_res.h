// Resource ids of the frame and toolbar tests.
#define IDR_TESTBAR 300
#define IDR_TESTACCEL 301
#define ID_CMD_OPEN 40001
#define ID_CMD_SAVE 40002
#define ID_CMD_CUT 40003
#define ID_CMD_COPY 40004
#define ID_CMD_PASTE 40005
