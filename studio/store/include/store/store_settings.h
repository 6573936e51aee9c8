// The store's addresses: section [Browser] of ".//SetInfo.ini" (working
// directory), each with a placeholder default; a deployment sets the real ones.
#pragma once

#include <afx.h>

namespace StoreSettings {

// "StoreUrl": the store's start page. Native functions are bound only on its origin.
CString StoreUrl();
// "LoginSuccessUrl": the maker's page shown after a login.
CString LoginSuccessUrl();
// "LoginUrl": the login page of the login dialog.
CString LoginUrl();

}  // namespace StoreSettings
