// Resource ids of the store's dialog templates (store_tabs.rc).
#pragma once

#define IDD_STORE_TAB 208
#define IDD_LOGIN_DIALOG 209
#define IDC_STORE_BROWSER_PLACE 1012
#define IDC_LOGIN_HTML_VIEW 6060
