// Dialog templates of the music tab.
#pragma once

// The page the settings panel creates the tab from (505 x 543 dialog units).
#define IDD_MUSIC_TAB_PAGE 165
// The template the tab's class names (316 x 183 dialog units).
#define IDD_MUSIC_TAB 210
