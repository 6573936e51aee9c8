// Build switches and export macros shared by every header of the application layer.
#pragma once

#ifndef UNICODE
#define UNICODE
#endif
#ifndef _UNICODE
#define _UNICODE
#endif
#ifndef NOMINMAX
#define NOMINMAX
#endif

#include <windows.h>
#include <commctrl.h>
#include <shellapi.h>
#include <tchar.h>
#include <stddef.h>
#include <string.h>
#include <wchar.h>
#include <new>

// Names the layer uses for members that <windows.h> also defines as macros.
#undef GetNextWindow
#ifndef GET_X_LPARAM
#define GET_X_LPARAM(lp) ((int)(short)LOWORD(lp))
#endif
#ifndef GET_Y_LPARAM
#define GET_Y_LPARAM(lp) ((int)(short)HIWORD(lp))
#endif

// QELMFC_API marks what the layer's own DLL exports. The 32-bit build links the
// layer statically and defines QELMFC_STATIC.
#if defined(QELMFC_STATIC)
#define QELMFC_API
#elif defined(QELMFC_BUILD)
#define QELMFC_API __declspec(dllexport)
#else
#define QELMFC_API __declspec(dllimport)
#endif

// AFX_EXT_CLASS / AFX_EXT_API / AFX_EXT_DATA: for extension DLLs built on the layer.
// The DLL that defines _AFXEXT while it is compiled exports the marked classes;
// every module that includes the same header without _AFXEXT imports them.
#if defined(QELMFC_STATIC)
#define AFX_EXT_CLASS
#elif defined(_AFXEXT)
#define AFX_EXT_CLASS __declspec(dllexport)
#else
#define AFX_EXT_CLASS __declspec(dllimport)
#endif
#define AFX_EXT_API AFX_EXT_CLASS
#define AFX_EXT_DATA AFX_EXT_CLASS

#define afx_msg
#define AFXAPI __stdcall
#define AFX_CDECL __cdecl

#ifndef ASSERT
#define ASSERT(f) ((void)0)
#endif
#ifndef VERIFY
#define VERIFY(f) ((void)(f))
#endif
#ifndef ASSERT_VALID
#define ASSERT_VALID(p) ((void)0)
#endif
#ifndef TRACE
#define TRACE(...) ((void)0)
#endif
#ifndef UNUSED_ALWAYS
#define UNUSED_ALWAYS(x) ((void)(x))
#endif
#ifndef _countof
#define _countof(a) (sizeof(a) / sizeof((a)[0]))
#endif
#define DEBUG_NEW new

// Opaque position in the list and map collections.
struct __POSITION {};
typedef __POSITION* POSITION;
#define BEFORE_START_POSITION ((POSITION)-1L)
