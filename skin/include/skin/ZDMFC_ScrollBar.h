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

    static CBitmap m_bmScrollBar;
};
