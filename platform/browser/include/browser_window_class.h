// The class of the window that shows a browser's page inside its parent. The
// page takes the keyboard while this window has the focus, so a program's own
// keyboard shortcuts leave those keys alone.
#pragma once

constexpr wchar_t kBrowserWindowClass[] = L"QelBrowserHost";
