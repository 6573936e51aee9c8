// Bringing a chosen picture or clip into a material folder, as the backgrounds
// and objects pages' imports do: what is brought over, or the name of a file
// that could not be read, for the page to tell.
#pragma once

#include <afxwin.h>

// What an import brought into the folder: the grid item to add; or, for a
// file that could not be read, its name to tell (nothing was brought over).
struct MaterialImport {
    CString thumbnail;  // the picture the grid shows
    CString name;       // the caption (the new file's name), or the chosen file's name
    bool unreadable = false;
};

// The import's slow work (import threads only): a picture (".png", ".jpg") is
// read first and copied into `folder` (which ends with a separator) only when
// it decodes; anything else is imported as a clip, with its thumbnail. False
// when nothing was brought over; then result->unreadable tells a file that
// could not be read from an import the closing program ended.
bool ImportMaterialFile(const CString& source, const CString& folder, MaterialImport* result);

// Tells the page's user that the file could not be read: name + "加载失败！".
void TellUnreadableMaterial(CWnd* page, const CString& name);
