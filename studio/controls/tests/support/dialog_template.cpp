#include "dialog_template.h"

#include <string.h>

DialogTemplate::DialogTemplate(short cx, short cy, DWORD style) : m_data(8, 0) {
    DLGTEMPLATE t = {};
    t.style = style;
    t.cdit = 0;
    t.cx = cx;
    t.cy = cy;
    // The header, then empty menu, class and title (three zero words): all zeros here.
    memcpy(m_data.data(), &t, sizeof(t));
}
