// The studio's current background, shared by the backgrounds tab and the store
// tab (both on the UI thread).
#pragma once

#include <afx.h>

// The path of the background last applied; the backgrounds tab reads it from and
// saves it to [BK] bkpath of ".//SetInfo.ini".
CString& BackgroundPath();
// 1 while a still picture is the background (the background clip player is then
// paused, and is paused again only after a clip was opened), 0 while a clip is.
int& PictureBackgroundFlag();
