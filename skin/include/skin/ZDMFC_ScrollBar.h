// The holder of the shared scroll-bar skin (bitmap 2006 of the library) that the
// skinned list, tree and rich edit register their windows with.
#pragma once

#include "afxwin.h"

class AFX_EXT_CLASS ZDMFC_ScrollBar {
public:
    ZDMFC_ScrollBar();
    virtual ~ZDMFC_ScrollBar();

    // SkinSB_InitH with the window of wnd and the shared bitmap.
    void InitScroolBar(CWnd* wnd);
    // SkinSB_Uninit for the window of wnd: the window's record is freed. The
    // skinned list, tree and rich edit call it when their window is destroyed.
    void ReleaseScrollBar(CWnd* wnd);

    static CBitmap m_bmScrollBar;
};
