/* Resource ids shared by programs and their .rc files. */
#pragma once
#ifndef RC_INVOKED
#include <windows.h>
#else
#include <winresrc.h>
#endif
#ifndef IDC_STATIC
#define IDC_STATIC (-1)
#endif
#define AFX_IDS_APP_TITLE 0xE000
#define AFX_IDS_IDLEMESSAGE 0xE001
