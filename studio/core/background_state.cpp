/*
 * Hands callers writable references to one shared path and flag.
 */
#include "background_state.h"

CString& BackgroundPath() {
    static CString path;
    return path;
}

int& PictureBackgroundFlag() {
    static int flag = 0;
    return flag;
}
