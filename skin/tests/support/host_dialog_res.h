// Resource ids of the skin test programs.
#define IDD_SKIN_HOST 4100
