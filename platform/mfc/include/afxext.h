// Extension-DLL support (AFX_EXTENSION_MODULE, CDynLinkLibrary), the toolbar and the rest of afxwin.h.
#pragma once
#include "afxwin.h"
#include "qelmfc/toolbar.h"
