// Extension-DLL support (AFX_EXTENSION_MODULE, CDynLinkLibrary) and the rest of afxwin.h.
#pragma once
#include "afxwin.h"
