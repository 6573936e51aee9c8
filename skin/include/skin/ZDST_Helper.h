// The library-wide fonts and the hand cursor.
#pragma once

#include "afxwin.h"

class AFX_EXT_CLASS ZDST_Helper {
public:
    // Created on first use and kept to process exit; callers never destroy them.
    static CFont& GetDefaultFont();
    static CFont& GetCaptionFont();
    // The system hand cursor, or a copy of the help program's cursor 106 (the
    // caller's), or NULL.
    static HICON GetSysHandCursor();

    static CFont m_DefaultFont;
    static CFont m_CaptionFont;

private:
    ZDST_Helper();
};
